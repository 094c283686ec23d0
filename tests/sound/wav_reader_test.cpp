// The WAV reader over crafted files, files cut short anywhere, and files written by sox.
#include "sound/wav_reader.h"
#include "sound_test_util.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using sound_test::make_wav;
using sound_test::WavBytes;

namespace {

// Each test hands the reader a WAV held in memory and checks the result code and, for an accepted
// file, the wav_info it filled. The inputs come from three sources: crafted() builds small files
// field by field, make_wav wraps the samples of ramp, and the last test has sox write files to a
// temporary folder. ramp climbs by 7 from -300, so a sample's value tells its index and a lost
// sign or swapped bytes would show. One test stands apart and checks the alert text that
// wav_alert_lines gives for a result.
std::vector<int16_t> ramp(int n) {
    std::vector<int16_t> s{};
    s.resize(size_t(n));
    for (int i = 0; i < n; ++i) s[size_t(i)] = int16_t(i * 7 - 300);
    return s;
}

// Callers keep b alive while they read info, because info.data points into these bytes.
wav_result parse(const std::vector<uint8_t>& b, wav_info* info) { return wav_parse(b.data(), b.size(), info); }

// want_bytes is compared only when want is WAV_OK; the refused cases carry 0 there as a filler.
struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    wav_result want;
    uint32_t want_bytes;  // sample bytes when accepted
};

std::vector<Case> crafted() {
    std::vector<Case> c;
    c.push_back({"good", make_wav(ramp(100)), WAV_OK, 200});
    c.push_back({"LIST chunk before data", make_wav(ramp(100), 22050, 1, true), WAV_OK, 200});
    c.push_back({"44100 Hz", make_wav(ramp(100), 44100), WAV_NOT_22050, 0});
    c.push_back({"IEEE float tag", make_wav(ramp(100), 22050, 3), WAV_NOT_PCM, 0});
    c.push_back({"empty data", make_wav({}), WAV_DATA_EMPTY, 0});
    // The hand-built files give 4 as their RIFF size whatever their real length, the accepted ones
    // among them, so the reader must go by the byte count it is passed, not by this field.
    c.push_back({"not RIFF", WavBytes().tag("RIFX").u32(4).tag("WAVE").b, WAV_NO_RIFF, 0});
    c.push_back({"not WAVE", WavBytes().tag("RIFF").u32(4).tag("AVI ").b, WAV_NO_WAVE, 0});
    c.push_back({"no fmt", WavBytes().tag("RIFF").u32(4).tag("WAVE").tag("data").u32(2).u16(0).b, WAV_NO_FMT, 0});
    c.push_back({"no data", WavBytes().tag("RIFF").u32(4).tag("WAVE").tag("fmt ").u32(16).fmt16(1, 1, 22050, 16).b,
                 WAV_NO_DATA, 0});
    c.push_back({"format size cut", WavBytes().tag("RIFF").u32(4).tag("WAVE").tag("fmt ").u16(16).b,
                 WAV_FMT_SIZE_UNREADABLE, 0});
    // The fields add up to 2 + 2 + 4 + 4 + 2 = 14 bytes, without the bits per sample. A whole data
    // chunk follows, so a reader that took 16 bytes regardless would run into the next tag without
    // passing the end of the file.
    c.push_back({"format under 16 bytes",
                 WavBytes()
                     .tag("RIFF")
                     .u32(4)
                     .tag("WAVE")
                     .tag("fmt ")
                     .u32(14)
                     .u16(1)
                     .u16(1)
                     .u32(22050)
                     .u32(44100)
                     .u16(2)
                     .tag("data")
                     .u32(2)
                     .u16(5)
                     .b,
                 WAV_FMT_UNREADABLE, 0});
    // A 40-byte format chunk (an extensible header): its first 20 bytes fill the record, the rest
    // is skipped, and the data after it is found.
    c.push_back({"format of 40 bytes",
                 WavBytes()
                     .tag("RIFF")
                     .u32(4)
                     .tag("WAVE")
                     .tag("fmt ")
                     .u32(40)
                     .fmt16(1, 1, 22050, 16)
                     .u16(22)
                     .u16(16)
                     .raw(std::string(20, 'x'))
                     .tag("data")
                     .u32(4)
                     .u16(1)
                     .u16(2)
                     .b,
                 WAV_OK, 4});
    // The 16 bytes present would fill a plain format, but the chunk claims 40, and the claim
    // decides.
    c.push_back({"format of 40 bytes cut short",
                 WavBytes().tag("RIFF").u32(4).tag("WAVE").tag("fmt ").u32(40).fmt16(1, 1, 22050, 16).b,
                 WAV_FMT_UNREADABLE, 0});
    c.push_back(
        {"data size cut",
         WavBytes().tag("RIFF").u32(4).tag("WAVE").tag("fmt ").u32(16).fmt16(1, 1, 22050, 16).tag("data").u16(9).b,
         WAV_DATA_SIZE_UNREADABLE, 0});
    // The samples start at 12 + 8 + 16 + 8 = 44, and 44 + 0xfffffff0 wraps round to 28 in 32 bits,
    // which would seem to fit in this file of 46 bytes. The size check must not rest on such a
    // sum.
    c.push_back({"data claims more than the file holds",
                 WavBytes()
                     .tag("RIFF")
                     .u32(4)
                     .tag("WAVE")
                     .tag("fmt ")
                     .u32(16)
                     .fmt16(1, 1, 22050, 16)
                     .tag("data")
                     .u32(0xfffffff0u)
                     .u16(1)
                     .b,
                 WAV_DATA_UNREADABLE, 0});
    c.push_back({"stereo at 22050 keeps its format",
                 WavBytes()
                     .tag("RIFF")
                     .u32(4)
                     .tag("WAVE")
                     .tag("fmt ")
                     .u32(16)
                     .fmt16(1, 2, 22050, 16)
                     .tag("data")
                     .u32(8)
                     .u32(1)
                     .u32(2)
                     .b,
                 WAV_OK, 8});
    return c;
}

TEST(WavReader, CraftedFiles) {
    for (const Case& c : crafted()) {
        wav_info info;
        EXPECT_EQ(parse(c.bytes, &info), c.want) << c.name;
        if (c.want == WAV_OK) {
            EXPECT_EQ(info.bytes, c.want_bytes) << c.name;
            EXPECT_EQ(info.fmt.nSamplesPerSec, 22050u) << c.name;
            // Stops the test on a null pointer, for which the two range checks below mean nothing.
            // The end of the samples may equal the end of the buffer.
            ASSERT_NE(info.data, nullptr) << c.name;
            EXPECT_GE(info.data, c.bytes.data()) << c.name;
            EXPECT_LE(info.data + info.bytes, c.bytes.data() + c.bytes.size()) << c.name;
        }
    }
}

TEST(WavReader, RecordAndSamplesOfAGoodFile) {
    std::vector<uint8_t> b = make_wav(ramp(50), 22050, 1, true);
    wav_info info;
    ASSERT_EQ(parse(b, &info), WAV_OK);
    EXPECT_EQ(info.fmt.wFormatTag, 1);
    EXPECT_EQ(info.fmt.nChannels, 1);
    EXPECT_EQ(info.fmt.nAvgBytesPerSec, 44100u);
    EXPECT_EQ(info.fmt.nBlockAlign, 2);
    EXPECT_EQ(info.fmt.wBitsPerSample, 16);
    EXPECT_EQ(info.fmt.cbSize, 0);
    // Joined low byte first: -300 is stored as 0xd4, 0xfe, which gives 0xfed4, and the cast brings
    // the sign back.
    const int16_t first = int16_t(info.data[0] | info.data[1] << 8);
    // Sample 49, the last of 50, lies at bytes 98 and 99.
    const int16_t last = int16_t(info.data[98] | info.data[99] << 8);
    EXPECT_EQ(first, -300);
    EXPECT_EQ(last, 49 * 7 - 300);
}

TEST(WavReader, TheTagSearchTakesTheFirstDataItMeets) {
    // The tags are found by searching the bytes, so text holding "data" before the real chunk is
    // taken for it: here the four bytes after it ("ABCD") become the size.
    std::vector<uint8_t> b = WavBytes()
                                 .tag("RIFF")
                                 .u32(4)
                                 .tag("WAVE")
                                 .tag("fmt ")
                                 .u32(16)
                                 .fmt16(1, 1, 22050, 16)
                                 .tag("LIST")
                                 .u32(12)
                                 .raw("our dataABCD")
                                 .tag("data")
                                 .u32(2)
                                 .u16(7)
                                 .b;
    wav_info info;
    // Read low byte first, "ABCD" is 0x44434241, more than a thousand million bytes, hence the
    // refusal. The LIST chunk's own size, 12, is right, so a reader that stepped from chunk to
    // chunk would accept this file and fail the test.
    EXPECT_EQ(parse(b, &info), WAV_DATA_UNREADABLE);
}

TEST(WavReader, EveryCutOfAGoodFileIsRefused) {
    const std::vector<uint8_t> full = make_wav(ramp(40), 22050, 1, true);
    // The error changes with the place of the cut, so the test only demands something other than
    // WAV_OK.
    for (size_t n = 0; n < full.size(); ++n) {
        // A copy of exactly n bytes, so any read past it would leave the allocation.
        std::vector<uint8_t> cut(full.begin(), full.begin() + long(n));
        wav_info info;
        // The cut at 0 passes a null pointer with length 0, which must be refused without reading
        // from it.
        EXPECT_NE(wav_parse(cut.empty() ? nullptr : cut.data(), cut.size(), &info), WAV_OK) << "cut at " << n;
    }
    wav_info info;
    EXPECT_EQ(parse(full, &info), WAV_OK);
}

TEST(WavReader, AlertLines) {
    const char* l[4];
    wav_alert_lines(WAV_NO_RIFF, "P", l);
    EXPECT_STREQ(l[0], "This is not a RIFF file.");
    EXPECT_STREQ(l[1], "P");
    EXPECT_STREQ(l[3], "");
    wav_alert_lines(WAV_NOT_PCM, "P", l);
    EXPECT_STREQ(l[0], "The sound file is not a PCM file!");
    EXPECT_STREQ(l[1], "It must be!");
    EXPECT_STREQ(l[2], "");
    EXPECT_STREQ(l[3], "P");
    wav_alert_lines(WAV_NOT_22050, "P", l);
    // rfind with position 0 can match only at the start, so the rest of the line is left open.
    EXPECT_EQ(std::string(l[0]).rfind("This sound is not saved at 22050 hz!", 0), 0u);
    EXPECT_EQ(std::string(l[2]).rfind("Notify the designer", 0), 0u);
    EXPECT_STREQ(l[3], "P");
    wav_alert_lines(WAV_DATA_EMPTY, "P", l);
    EXPECT_STREQ(l[0], "The sound-file data chunk has no data.");
    wav_alert_lines(WAV_FMT_UNREADABLE, "P", l);
    EXPECT_STREQ(l[0], "Failed to read format chunk opening sound.");
    wav_alert_lines(WAV_DATA_UNREADABLE, "P", l);
    EXPECT_STREQ(l[0], "Failed to read data chunk opening sound.");
}

// Files written by an independent tool.
TEST(WavReader, FilesWrittenBySox) {
    if (std::system("sox --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    const std::string dir = make_temp_dir("sox");
    // args are sox's options for the output file. channels and bits are read only for accepted
    // cases, so the refused ones hold 0.
    struct SoxCase {
        const char* args;
        wav_result want;
        int channels, bits;
    } cases[] = {
        {"-r 22050 -b 16 -c 1", WAV_OK, 1, 16},
        {"-r 22050 -b 16 -c 2", WAV_OK, 2, 16},
        {"-r 22050 -b 8 -c 1", WAV_OK, 1, 8},
        {"-r 44100 -b 16 -c 1", WAV_NOT_22050, 0, 0},
        {"-r 22050 -b 24 -c 1", WAV_NOT_PCM, 0, 0},  // sox writes 24-bit as an extensible format
        {"-r 22050 -e floating-point -b 32 -c 1", WAV_NOT_PCM, 0, 0},
    };
    int k = 0;
    for (const SoxCase& c : cases) {
        const std::string path = dir + "sox_case_" + std::to_string(k++) + ".wav";
        const std::string cmd = std::string("sox -n ") + c.args + " '" + path + "' synth 0.25 sine 440 2> /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::vector<uint8_t> b = sound_test::read_bytes(path);
        wav_info info;
        EXPECT_EQ(parse(b, &info), c.want) << c.args;
        if (c.want == WAV_OK) {
            EXPECT_EQ(info.fmt.nChannels, c.channels) << c.args;
            EXPECT_EQ(info.fmt.wBitsPerSample, c.bits) << c.args;
            // 0.25 s at 22050 is 5512.5 frames, of which 5512 are expected: 11024 bytes for 16-bit
            // mono, 22048 for stereo, 5512 for 8-bit.
            EXPECT_EQ(info.bytes, uint32_t(5512 * c.channels * c.bits / 8)) << c.args;  // 0.25 s
        }
    }
}

}  // namespace
