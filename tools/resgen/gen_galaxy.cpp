// The galaxy map's pictures: three backdrops of the sky around the galaxy, the planet atlas
// (one surface per environment and kind) and the marker sheet (black-hole disc, ownership veil,
// weak-defence pointers and the tube colours).
#include <cmath>
#include <string>

#include "resgen.h"
#include "world_noise.h"

namespace resgen {
namespace {

using wn::Rgb;

constexpr float kPi = 3.14159265f;

void put(Image& img, int x, int y, Rgb c) { img.set(x, y, wn::byte(c.r), wn::byte(c.g), wn::byte(c.b)); }

// ---- backdrops ---------------------------------------------------------------------------------
// The picture is laid on a sphere around the galaxy: x runs over half the longitude (the sphere
// mirrors it onto the other half), y from the south pole to the north pole.  A bright band of
// dust crosses the equator; coloured nebulae drift over it.
Image backdrop(uint32_t seed, Rgb neb_a, Rgb neb_b) {
    const int W = 512, H = 256;
    Image img(W, H);
    for (int y = 0; y < H; ++y) {
        const float v = (float(y) + 0.5f) / H;  // 0 south .. 1 north
        const float lat = (v - 0.5f) * kPi;
        for (int x = 0; x < W; ++x) {
            const float u = (float(x) + 0.5f) / W;
            // Noise sampled on the sphere's surface direction keeps the poles free of streaks.
            const float lon = u * kPi;
            const float dx = std::cos(lat) * std::sin(lon), dy = std::sin(lat), dz = std::cos(lat) * std::cos(lon);
            const float nx = dx * 3 + dz * 1.7f, ny = dy * 3 + dz * 2.3f;
            const float band_off = 0.12f * (wn::fbm(nx, ny, seed + 11, 3) - 0.5f);
            const float band = std::exp(-std::pow((dy - band_off) / 0.22f, 2.0f));
            const float dust = wn::fbm(nx * 2.2f, ny * 2.2f, seed + 3, 5);
            const float lanes = wn::ridged(nx * 1.6f, ny * 4.0f, seed + 5, 4);
            const float neb1 = wn::smoothstep(0.45f, 0.85f, wn::fbm(nx * 0.9f, ny * 0.9f, seed + 7, 5));
            const float neb2 = wn::smoothstep(0.5f, 0.9f, wn::fbm(nx * 1.3f + 5, ny * 1.3f, seed + 9, 5));
            Rgb c{6, 6, 14};
            const float glow = band * (0.35f + 0.65f * dust) * (1.0f - 0.55f * lanes * band);
            c = wn::mix(c, Rgb{215, 200, 175}, wn::clamp01(glow * 0.85f));
            c = wn::mix(c, neb_a, neb1 * 0.55f);
            c = wn::mix(c, neb_b, neb2 * 0.45f * (0.4f + 0.6f * band));
            // a faint grain of distant stars; the bright ones are the map's own points
            const float h = wn::hashf(x, y, seed + 21);
            if (h < 0.002f + 0.01f * band) c = wn::mix(c, Rgb{200, 200, 215}, 0.35f);
            put(img, x, y, c);
        }
    }
    return img;
}

// ---- planet atlas --------------------------------------------------------------------------------
// 18 cells in a 512 x 512 sheet, cell c in column c / 6 and row c % 6 (128 x 83 texels, the
// surface in the 126 x 62 inside).  A cell holds half the longitude and all of the latitude.
//   0..10 terraformable, from frozen (environment 50) through earth-like (100) to scorched (150)
//   12..14 energy-rich, more molten as the environment rises
//   15..17 metal-rich, bare cratered metal, rustier toward the hot end
Rgb terraformable(float k, float u, float v, uint32_t seed) {
    // k 0 frozen .. 0.5 temperate .. 1 scorched
    const float lat = std::fabs(v - 0.5f) * 2;  // 0 equator .. 1 pole
    const float h = wn::fbm(u * 6, v * 3, seed, 5);
    const float sea = k < 0.5f ? 0.32f + 0.2f * (k / 0.5f) : 0.52f - 0.46f * ((k - 0.5f) / 0.5f);
    // ice from this latitude up: nearly everywhere on a frozen world, caps on a temperate one,
    // none on a scorched one
    const float ice = k < 0.5f ? 0.1f + 0.7f * (k / 0.5f) : 0.8f + 0.8f * (k - 0.5f);
    Rgb land;
    if (k < 0.5f) land = wn::mix(Rgb{150, 160, 150}, Rgb{60, 120, 50}, k / 0.5f);
    else
        land = wn::mix(wn::mix(Rgb{70, 120, 50}, Rgb{190, 150, 80}, wn::clamp01((k - 0.5f) * 3)), Rgb{150, 60, 35},
                       wn::clamp01((k - 0.75f) * 4));
    const Rgb ocean = wn::mix(Rgb{30, 70, 150}, Rgb{20, 50, 110}, wn::clamp01(1 - h * 2));
    Rgb c = h < sea ? ocean : wn::scale(land, 0.75f + 0.5f * (h - sea));
    if (lat > ice - 0.15f * (h - 0.5f)) c = wn::mix(c, Rgb{235, 240, 250}, 0.9f);
    // clouds, fewer on the frozen and the scorched worlds
    const float cloud_amount = 0.55f - 0.45f * std::fabs(k - 0.5f) * 2;
    const float cl = wn::fbm(u * 8 + 3, v * 5, seed + 77, 4);
    c = wn::mix(c, Rgb{245, 245, 245}, wn::smoothstep(1 - cloud_amount * 0.6f, 1.0f, cl + 0.2f) * 0.8f);
    return c;
}

Rgb energy_rich(float k, float u, float v, uint32_t seed) {
    const float crust = wn::fbm(u * 7, v * 4, seed, 5);
    const float cracks = wn::ridged(u * 6, v * 3, seed + 5, 4);
    const Rgb rock = wn::mix(Rgb{50, 30, 25}, Rgb{90, 55, 35}, crust);
    const Rgb lava = wn::mix(Rgb{255, 120, 20}, Rgb{255, 230, 120}, k);
    const float molten = wn::smoothstep(0.55f - 0.25f * k, 0.85f - 0.2f * k, cracks);
    return wn::mix(rock, lava, molten);
}

Rgb metal_rich(float k, float u, float v, uint32_t seed) {
    const float base = wn::fbm(u * 9, v * 5, seed, 5);
    Rgb c = wn::mix(Rgb{95, 100, 110}, Rgb{175, 180, 190}, base);
    c = wn::mix(c, Rgb{150, 90, 55}, k * 0.6f * wn::fbm(u * 5, v * 3, seed + 9, 3));
    // craters: dark floors with bright rims
    for (int i = 0; i < 14; ++i) {
        const float cx = wn::hashf(i, 1, seed), cy = 0.15f + 0.7f * wn::hashf(i, 2, seed);
        const float r = 0.03f + 0.07f * wn::hashf(i, 3, seed);
        const float d = std::hypot((u - cx) * 2, v - cy) / r;
        if (d < 1) c = wn::scale(c, 0.65f + 0.2f * d);
        else if (d < 1.25f) c = wn::mix(c, Rgb{215, 220, 225}, 0.5f);
    }
    return c;
}

Image planet_atlas() {
    Image img(512, 512, 0, 0, 0);
    for (int c = 0; c < 18; ++c) {
        if (c == 11) continue;
        const int x0 = 128 * (c / 6), y0 = 83 * (c % 6);
        for (int y = 0; y < 83; ++y)
            for (int x = 0; x < 128; ++x) {
                // the whole cell, border included, so filtering at the window's edge stays on the planet
                const float u = wn::clamp01((float(x) - 1) / 126), v = wn::clamp01((float(y) - 1) / 62);
                Rgb col;
                if (c <= 10) col = terraformable(float(c) / 10, u, v, 300 + uint32_t(c));
                else if (c <= 14) col = energy_rich(float(c - 12) / 2, u, v, 400 + uint32_t(c));
                else col = metal_rich(float(c - 15) / 2, u, v, 500 + uint32_t(c));
                if (y0 + y < 512) put(img, x0 + x, y0 + y, col);
            }
    }
    return img;
}

// ---- marker sheet ----------------------------------------------------------------------------
// Read with brightness as opacity: black is clear.
Image marker_sheet() {
    Image img(512, 512, 0, 0, 0);
    // lower left: the black hole, a bright swirling ring around a clear eye
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float dx = (float(x) - 127.5f) / 128, dy = (float(y) - 127.5f) / 128;
            const float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
            const float swirl = 0.5f + 0.5f * std::sin(a * 3 + r * 14);
            const float ring = std::exp(-std::pow((r - 0.5f) / 0.18f, 2.0f));
            const float halo = std::exp(-std::pow((r - 0.55f) / 0.4f, 2.0f)) * 0.35f;
            const float b = r < 0.28f ? 0 : wn::clamp01(ring * (0.55f + 0.45f * swirl) + halo) * (r < 1 ? 1 : 0);
            put(img, x, y, Rgb{255 * b, 235 * b, 220 * b});
        }
    // upper left: the ownership veil, a soft glowing ring
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float dx = (float(x) - 127.5f) / 128, dy = (float(y) - 127.5f) / 128;
            const float r = std::hypot(dx, dy);
            const float b = r >= 1 ? 0 : wn::clamp01(std::exp(-std::pow((r - 0.72f) / 0.12f, 2.0f)) + 0.18f * (1 - r));
            put(img, x, 256 + y, Rgb{255 * b, 255 * b, 255 * b});
        }
    // lower right: four pointers aimed at the planet in the middle
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float dx = (float(x) - 127.5f) / 128, dy = (float(y) - 127.5f) / 128;
            // fold onto the right-hand arrow: along its axis a, across it c
            float a, c;
            if (std::fabs(dx) >= std::fabs(dy)) {
                a = std::fabs(dx);
                c = std::fabs(dy);
            } else {
                a = std::fabs(dy);
                c = std::fabs(dx);
            }
            // an arrowhead whose tip points inward at a = 0.55 and whose back is at a = 0.95
            const float inside = (a > 0.55f && a < 0.95f && c < (a - 0.55f) * 0.6f) ? 1.0f : 0.0f;
            put(img, 256 + x, y, Rgb{255 * inside, 240 * inside, 120 * inside});
        }
    // upper right: the tube colours, one block each
    const Rgb tubes[2][2] = {
        {Rgb{90, 230, 110}, Rgb{230, 200, 140}},  // (0.625, 0.625) not ours, (0.875, 0.625) ours
        {Rgb{255, 70, 50}, Rgb{120, 235, 255}}};  // (0.625, 0.875) short of energy, (0.875, 0.875) covered
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) put(img, 256 + 128 * col + x, 256 + 128 * row + y, tubes[row][col]);
    return img;
}

void gen_galaxy(const std::string& root) {
    const std::string d = root + "/bitmaps/t_galaxy/";
    make_dirs(d);
    write_bmp24(d + "galaxy1.BMP", galaxy_backdrop_picture());
    write_bmp24(d + "galaxy2.BMP", backdrop(602, Rgb{200, 80, 50}, Rgb{80, 60, 200}));
    write_bmp24(d + "galaxy3.BMP", backdrop(603, Rgb{40, 160, 150}, Rgb{160, 70, 200}));
    write_bmp24(d + "planets.BMP", planet_atlas());
    write_bmp24(d + "markers.BMP", marker_sheet());
}

}  // namespace

Image galaxy_backdrop_picture() { return backdrop(601, Rgb{60, 90, 200}, Rgb{200, 60, 140}); }
Image galaxy_planets_picture() { return planet_atlas(); }

RESGEN_REGISTER(galaxy, 44, gen_galaxy);

}  // namespace resgen
