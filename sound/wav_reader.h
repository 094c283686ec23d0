// The WAV reader: finds the RIFF, WAVE, "fmt " and data tags by a byte search over the file's
// bytes, the way the game has always read its sounds, and checks what the sound buffers need
// (PCM at 22050 Hz).  It works on bytes in memory and never reads past them.
#pragma once
#include <cstddef>
#include <cstdint>

// The format record, 20 bytes, as the file's format chunk holds it (little-endian).
struct wave_fmt_type {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
    uint8_t fill[2];
};
static_assert(sizeof(wave_fmt_type) == 20, "wave_fmt_type is 20 bytes");

// The sample rate of every sound the game plays.
constexpr uint32_t WAV_RATE = 22050;
// The largest sound file the game plays: two minutes at that rate in the widest frames it plays
// (16-bit stereo, 4 bytes), and room for the headers and chunks around the samples.  The longest
// sound it has, a tune, lasts a minute in 16-bit mono; a larger file is refused from its size,
// before it is read.
constexpr uint32_t WAV_MAX_SECONDS = 120;
constexpr uint32_t WAV_MAX_FRAME_BYTES = 4;
constexpr size_t WAV_MAX_FILE_BYTES = size_t(WAV_MAX_SECONDS) * WAV_RATE * WAV_MAX_FRAME_BYTES + 65536;

enum wav_result {
    WAV_OK = 0,
    WAV_NO_RIFF,
    WAV_NO_WAVE,
    WAV_NO_FMT,
    WAV_FMT_SIZE_UNREADABLE,
    WAV_FMT_UNREADABLE,  // cut short, or a format chunk under 16 bytes
    WAV_NOT_PCM,
    WAV_NOT_22050,
    WAV_NO_DATA,
    WAV_DATA_SIZE_UNREADABLE,
    WAV_DATA_EMPTY,
    WAV_DATA_UNREADABLE,  // fewer sample bytes in the file than the data chunk claims
    WAV_TOO_LARGE,        // a file of more than WAV_MAX_FILE_BYTES
    WAV_RESULT_COUNT
};

struct wav_info {
    wave_fmt_type fmt;
    const uint8_t* data;  // points into the bytes given to wav_parse
    uint32_t bytes;
};

// Reads the sound in p[0..n).  On WAV_OK `out` holds the format and the sample bytes.
wav_result wav_parse(const uint8_t* p, size_t n, wav_info* out);

// The four lines of the fatal alert for a failed read of the file at `path`.
void wav_alert_lines(wav_result r, const char* path, const char* lines[4]);
