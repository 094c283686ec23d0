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

// Pictures of the set that the desktop's icons are painted from (gen_icons.cpp): the galaxy map's
// first backdrop "galaxy1", its planets' atlas "planets", and the skin of the painted human class
// in row k of the skins' table ("01-genesis" is row 0).
Image galaxy_backdrop_picture();
Image galaxy_planets_picture();
Image human_class_skin(int k);

// The desktop's icons of the game, NAME.png in DIR/SxS/apps/ for each size S, painted from the
// pictures above (the generator's --icons mode).
void write_icons(const std::string& dir, const std::string& name, const std::vector<int>& sizes);

}  // namespace resgen
