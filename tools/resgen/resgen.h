// The default-resource generator: shared writers and the registry of generators.
//
// Each part of the resource set (interface atlas, menus, planets, sounds, ...) lives in its own
// source file under tools/resgen and registers itself with RESGEN_REGISTER; main.cpp runs them all
// in order.  Images are kept with row 0 at the bottom, the way the game and BMP files store them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

using GenFn = void (*)(const std::string& root);
int register_generator(const char* name, int order, GenFn fn);

#define RESGEN_REGISTER(name, order, fn) \
    [[maybe_unused]] static const int resgen_registered_##name = ::resgen::register_generator(#name, order, fn)

// Paths inside the resource root use '/'.
void make_dirs(const std::string& path);
void write_file(const std::string& path, const void* data, size_t n);
void write_text(const std::string& path, const std::string& text);

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;  // w*h*3, row 0 at the bottom
    Image() = default;
    Image(int w_, int h_, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0);
    uint8_t* at(int x, int y) { return &rgb[(size_t(y) * w + x) * 3]; }
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b);
    void fill_rect(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b);  // inclusive-exclusive
};

// 24-bit uncompressed BMP, 54-byte header, bottom-up rows padded to 4 bytes.
void write_bmp24(const std::string& path, const Image& img);

// RIFF/WAVE, PCM 16-bit mono, 16-byte "fmt " chunk, no other chunks.
void write_wav16(const std::string& path, const std::vector<int16_t>& samples, int rate = 22050);

}  // namespace resgen
