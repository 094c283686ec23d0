// The WAV reader.  See wav_reader.h.
#include "sound/wav_reader.h"

#include <cstring>

namespace {

// Finds the PCM samples in a WAV file already held in memory, and words the alert for each way
// that can fail. wav_parse moves one reader forward through the bytes, tag by tag, with pos never
// passing n, and checks the format before it looks for the samples. It copies no samples: the
// result points into the caller's bytes, which must outlive its use, so fill_buffer frees them
// only after audio_load.
struct reader {
    const uint8_t* p;
    size_t n;
    size_t pos;

    // Reads on byte by byte until the last four bytes read are c1 c2 c3 c4.
    bool find4(char c1, char c2, char c3, char c4) {
        // The first character goes in the top byte because last shifts older bytes upward: RIFF
        // becomes 0x52494646.
        uint32_t want =
            uint32_t(uint8_t(c1)) << 24 | uint32_t(uint8_t(c2)) << 16 | uint32_t(uint8_t(c3)) << 8 | uint8_t(c4);
        uint32_t last = 0;
        int got = 0;
        while (pos < n) {
            last = last << 8 | p[pos++];
            // The count keeps the zero bits that last starts with from passing as bytes read.
            if (++got >= 4 && last == want) return true;
        }
        return false;
    }
    bool u32(uint32_t* v) {
        // Written as a subtraction, which cannot wrap while pos <= n; on failure pos stays where
        // it was.
        if (n - pos < 4) return false;
        *v = uint32_t(p[pos]) | uint32_t(p[pos + 1]) << 8 | uint32_t(p[pos + 2]) << 16 | uint32_t(p[pos + 3]) << 24;
        pos += 4;
        return true;
    }
};

// Built from single bytes, so neither the host's byte order nor the alignment of b matters.
uint16_t le16(const uint8_t* b) { return uint16_t(b[0] | b[1] << 8); }
uint32_t le32(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

}  // namespace

wav_result wav_parse(const uint8_t* p, size_t n, wav_info* out) {
    // Cleared first, so a refusal leaves data null and bytes 0, though fmt may already be filled
    // by then.
    std::memset(out, 0, sizeof *out);
    if (!p) n = 0;
    if (n > WAV_MAX_FILE_BYTES) return WAV_TOO_LARGE;
    reader r{p, n, 0};
    if (!r.find4('R', 'I', 'F', 'F')) return WAV_NO_RIFF;
    if (!r.find4('W', 'A', 'V', 'E')) return WAV_NO_WAVE;
    if (!r.find4('f', 'm', 't', ' ')) return WAV_NO_FMT;

    uint32_t fmt_size = 0;
    if (!r.u32(&fmt_size)) return WAV_FMT_SIZE_UNREADABLE;
    // The record holds 20 bytes: a longer chunk is read up to that and the rest skipped; one too
    // short to hold the PCM fields is refused.
    if (fmt_size < 16 || fmt_size > r.n - r.pos) return WAV_FMT_UNREADABLE;
    // Zeroed so that a 16-byte chunk leaves cbSize and fill at 0.
    uint8_t raw[20] = {};
    std::memcpy(raw, r.p + r.pos, fmt_size < 20 ? fmt_size : 20);
    // Moves by the chunk's full size, not by the bytes copied: with fmt_size 40, 20 bytes are kept
    // and the search for the data tag starts after all 40.
    r.pos += fmt_size;
    wave_fmt_type& f = out->fmt;
    f.wFormatTag = le16(raw);
    f.nChannels = le16(raw + 2);
    f.nSamplesPerSec = le32(raw + 4);
    f.nAvgBytesPerSec = le32(raw + 8);
    f.nBlockAlign = le16(raw + 12);
    f.wBitsPerSample = le16(raw + 14);
    f.cbSize = le16(raw + 16);
    f.fill[0] = raw[18];
    f.fill[1] = raw[19];
    if (f.wFormatTag != 1) return WAV_NOT_PCM;
    if (f.nSamplesPerSec != WAV_RATE) return WAV_NOT_22050;

    if (!r.find4('d', 'a', 't', 'a')) return WAV_NO_DATA;
    uint32_t data_size = 0;
    if (!r.u32(&data_size)) return WAV_DATA_SIZE_UNREADABLE;
    if (data_size == 0) return WAV_DATA_EMPTY;
    // A size beyond the bytes that remain is refused, not shortened: 1000 claimed with 600 left
    // gives WAV_DATA_UNREADABLE.
    if (data_size > r.n - r.pos) return WAV_DATA_UNREADABLE;
    out->data = r.p + r.pos;
    out->bytes = data_size;
    return WAV_OK;
}

// The lines are borrowed pointers, so path must stay valid for as long as they are used.
void wav_alert_lines(wav_result r, const char* path, const char* lines[4]) {
    lines[0] = "";
    lines[1] = path;
    lines[2] = "";
    lines[3] = "";
    switch (r) {
    case WAV_OK: lines[1] = ""; break;
    case WAV_NO_RIFF: lines[0] = "This is not a RIFF file."; break;
    case WAV_NO_WAVE: lines[0] = "This is not a WAVE file."; break;
    case WAV_NO_FMT: lines[0] = "WAVE file has no fmt chunk."; break;
    case WAV_FMT_SIZE_UNREADABLE: lines[0] = "Failed to read format size."; break;
    case WAV_FMT_UNREADABLE: lines[0] = "Failed to read format chunk opening sound."; break;
    case WAV_NOT_PCM:
        lines[0] = "The sound file is not a PCM file!";
        lines[1] = "It must be!";
        lines[3] = path;
        break;
    case WAV_NOT_22050:
        lines[0] =
            "This sound is not saved at 22050 hz! WAVs must be saved at 22050 hz! Open this sound with any "
            "sound editing program and save it with a frequency of 22050 hz!";
        lines[1] =
            "In Windows, you can use SoundRecorder, which comes with windws and can be run from "
            "START:PROGRAMS:ACCESSORIES. Mac users SoundEdit or SoundApp.";
        lines[2] =
            "Notify the designer of this airplane that their sounds are not all saved at 22050 hz, like "
            "they must be!";
        lines[3] = path;
        break;
    case WAV_NO_DATA: lines[0] = "WAVE file has no data chunk."; break;
    case WAV_DATA_SIZE_UNREADABLE: lines[0] = "Failed to read data size."; break;
    case WAV_DATA_EMPTY: lines[0] = "The sound-file data chunk has no data."; break;
    case WAV_DATA_UNREADABLE: lines[0] = "Failed to read data chunk opening sound."; break;
    case WAV_TOO_LARGE:
        lines[0] = "This sound file is too large to play!";
        lines[2] = "A sound may last two minutes at most (at 22050 hz, 16-bit stereo: 10 MB).";
        break;
    default: lines[0] = "Failed to read data chunk opening sound."; break;
    }
}
