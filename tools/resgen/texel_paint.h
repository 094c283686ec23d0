// Painting a texture texel by texel: the loop over the texels shared by every generated texture.
#pragma once
#include "resgen.h"
#include "world_noise.h"

namespace resgen {

// A w x h image whose every texel takes colour(u, v), with (u, v) = (x / w, y / h) the texel's
// lower-left corner in the texture's unit square (where the tiling noise repeats).
template <class Colour>
Image paint(int w, int h, Colour colour) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const wn::Rgb c = colour(x / float(w), y / float(h));
            img.set(x, y, wn::byte(c.r), wn::byte(c.g), wn::byte(c.b));
        }
    return img;
}

// The same for a grey picture (a cloud's alpha, a mask): grey(u, v) is the level 0..255.
template <class Grey>
Image paint_grey(int w, int h, Grey grey) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t g = wn::byte(grey(x / float(w), y / float(h)));
            img.set(x, y, g, g, g);
        }
    return img;
}

}  // namespace resgen
