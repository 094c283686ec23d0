// Helpers of the sound tests: building WAV files byte by byte, the resource folders, and
// measurements of rendered samples.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sound_test {

// A WAV file assembled from parts, so each test can break exactly one thing.
struct WavBytes {
    std::vector<uint8_t> b;
    WavBytes& tag(const char* t) {
        b.insert(b.end(), t, t + 4);
        return *this;
    }
    WavBytes& u16(uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
        return *this;
    }
    WavBytes& u32(uint32_t v) {
        u16(v & 0xffff);
        return u16(v >> 16);
    }
    WavBytes& raw(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    WavBytes& zeros(size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    // A format chunk body: PCM fields (16 bytes).
    WavBytes& fmt16(uint16_t tag, uint16_t ch, uint32_t rate, uint16_t bits) {
        return u16(tag).u16(ch).u32(rate).u32(rate * ch * bits / 8).u16(uint16_t(ch * bits / 8)).u16(bits);
    }
};

// A complete mono 16-bit file at `rate` holding `samples`, optionally with a LIST chunk between
// the format and the data.
std::vector<uint8_t> make_wav(const std::vector<int16_t>& samples, uint32_t rate = 22050, uint16_t tag = 1,
                              bool with_list = false);

// The folder of the test programs (where "Quarrant Resources" lies), with a trailing '/'.
std::string bin_folder();
// Sets app_path and wav_path the way start-up does.
void set_sound_paths();

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_bytes(const std::string& path);

// Measurements over rendered samples.
int zero_crossings(const std::vector<int16_t>& s);
double rms(const std::vector<int16_t>& s);

}  // namespace sound_test
