/*
 * Supplies the sound tests with both ends of a check: WAV bytes built in memory and written to
 * disk for loading, and two figures, sign changes for pitch and RMS for loudness, taken from what
 * was rendered.
 */
#include "sound_test_util.h"

#include "records/shell_records.h"
#include "util/game_strings.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace sound_test {

std::vector<uint8_t> make_wav(const std::vector<int16_t>& samples, uint32_t rate, uint16_t tag, bool with_list) {
    const uint32_t data = uint32_t(samples.size() * 2);
    WavBytes w;
    // The RIFF size leaves out its own 8-byte header; the 26 is the LIST chunk, 8 bytes of header
    // and 18 of body.
    w.tag("RIFF").u32(36 + data + (with_list ? 26 : 0)).tag("WAVE");
    w.tag("fmt ").u32(16).fmt16(tag, 1, rate, 16);
    if (with_list) w.tag("LIST").u32(18).tag("INFO").tag("ISFT").u32(6).raw("resgn").zeros(1);
    w.tag("data").u32(data);
    for (int16_t v : samples) w.u16(uint16_t(v));
    return w.b;
}

std::string bin_folder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    std::string p(buf, size_t(n));
    // Keeps the slash, since callers append names directly.
    return p.substr(0, p.rfind('/') + 1);
}

void set_sound_paths() {
    C_to_C(bin_folder().c_str(), app_path);
    // Needs app_path already set, as wav_path is built from it.
    C_plus_C(app_path, "Quarrant Resources:sounds:", wav_path);
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + got);
    std::fclose(f);
    return out;
}

// Zero counts as positive. A sine crosses twice per cycle, so half a second at 441 Hz gives about
// 441.
int zero_crossings(const std::vector<int16_t>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

double rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

}  // namespace sound_test
