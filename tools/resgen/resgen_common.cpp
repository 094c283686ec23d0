/*
 * Turns pictures and samples held in memory into BMP and WAV files, and holds the pixel operations
 * of Image. Both encoders lay out the whole file in a byte vector with put16 and put32, then pass
 * it to write_file, which makes the parent folders and moves the finished file into place.
 * Failures in the file system come out as std::runtime_error.
 */
#include "resgen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace resgen {

void make_dirs(const std::string& path) {
    std::string cur;
    // The loop runs one step past the end so that the last component is made too: "a/b" makes "a",
    // then "a/b". A leading slash leaves cur empty and is skipped.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!cur.empty() && mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST)
                throw std::runtime_error("cannot create folder " + cur + ": " + strerror(errno));
        }
        if (i < path.size()) cur += path[i];
    }
}

void write_file(const std::string& path, const void* data, size_t n) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) make_dirs(path.substr(0, slash));
    // Writing beside the target and renaming leaves an earlier file at path intact if the write
    // fails halfway.
    std::string tmp = path + ".tmp";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path + ": " + strerror(errno));
    bool ok = fwrite(data, 1, n, f) == n;
    // fclose flushes the buffered bytes and can fail by itself, so its result counts; it comes
    // first in the expression so that the file is closed even after a short write.
    ok = (fclose(f) == 0) && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write " + path);
}

void write_text(const std::string& path, const std::string& text) { write_file(path, text.data(), text.size()); }

Image::Image(int w_, int h_, uint8_t r, uint8_t g, uint8_t b) : w(w_), h(h_), rgb(size_t(w_) * h_ * 3) {
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
}

void Image::set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    // Clipping here lets fill_rect take rectangles that reach past the edges, since at() checks
    // nothing.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = at(x, y);
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

void Image::fill_rect(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) set(x, y, r, g, b);
}

// Low byte first, as both BMP and WAV store their numbers.
static void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(x & 255);
    v.push_back((x >> 8) & 255);
}
static void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xffff);
    put16(v, x >> 16);
}

void write_bmp24(const std::string& path, const Image& img) {
    // Rounds the row up to a multiple of 4: 5 pixels take 15 bytes, stored as 16.
    const uint32_t row = (uint32_t(img.w) * 3 + 3) & ~3u;
    const uint32_t data = row * uint32_t(img.h);
    std::vector<uint8_t> out;
    out.reserve(54 + data);
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + data);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, img.w);
    // A positive height means bottom-up rows, which matches Image, so rows go out unflipped.
    put32(out, img.h);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, data);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const uint8_t* p = img.at(x, y);
            // BMP stores blue, green, red.
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
        }
        for (uint32_t k = uint32_t(img.w) * 3; k < row; ++k) out.push_back(0);
    }
    write_file(path, out.data(), out.size());
}

void write_wav16(const std::string& path, const std::vector<int16_t>& s, int rate) {
    const uint32_t data = uint32_t(s.size()) * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + data);
    for (char c : std::string("RIFF")) out.push_back(c);
    // The RIFF size leaves out its own 8 leading bytes: 44 + data - 8.
    put32(out, 36 + data);
    for (char c : std::string("WAVEfmt ")) out.push_back(c);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    for (char c : std::string("data")) out.push_back(c);
    put32(out, data);
    for (int16_t v : s) put16(out, uint16_t(v));
    write_file(path, out.data(), out.size());
}

}  // namespace resgen
