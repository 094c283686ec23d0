// Small noise and colour helpers shared by the world generators (planets, objects, skins).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace resgen {
namespace wn {

inline uint32_t hash3(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}
inline float hashf(int x, int y, uint32_t seed) { return float(hash3(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF); }
inline float smooth(float t) { return t * t * (3.f - 2.f * t); }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
inline float smoothstep(float e0, float e1, float x) { return smooth(clamp01((x - e0) / (e1 - e0))); }

// Value noise on a lattice; with period > 0 the lattice wraps, so the pattern tiles every
// `period` lattice steps.  Result 0..1.
inline float vnoise(float x, float y, uint32_t seed, int period = 0, int period_y = -1) {
    if (period_y < 0) period_y = period;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = smooth(x - x0), fy = smooth(y - y0);
    auto at = [&](int ix, int iy) {
        if (period > 0) ix = ((ix % period) + period) % period;
        if (period_y > 0) iy = ((iy % period_y) + period_y) % period_y;
        return hashf(ix, iy, seed);
    };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return lerp(lerp(a, b, fx), lerp(c, d, fx), fy);
}

// Fractal sum of octaves, 0..1.  (u, v) in tile units when period > 0: the result tiles over
// u, v in 0..1 with `base` lattice steps on the first octave.
inline float fbm(float x, float y, uint32_t seed, int octaves, int period = 0, float gain = 0.5f) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * vnoise(x, y, seed + uint32_t(o) * 7919u, period);
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        if (period > 0) period *= 2;
    }
    return sum / norm;
}
// Tileable fractal noise over (u, v) in 0..1 with `base` cells on the first octave.
inline float tile_fbm(float u, float v, int base, uint32_t seed, int octaves, float gain = 0.5f) {
    return fbm(u * base, v * base, seed, octaves, base, gain);
}
// Tileable fractal noise with different lattice counts across and along (streaks).
inline float tile_fbm2(float u, float v, int bx, int by, uint32_t seed, int octaves) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * vnoise(u * bx, v * by, seed + uint32_t(o) * 7919u, bx, by);
        norm += amp;
        amp *= 0.5f;
        bx *= 2;
        by *= 2;
    }
    return sum / norm;
}
// Ridged fractal: sharp crests where the noise crosses its middle.
inline float ridged(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        float n = 1.f - std::fabs(vnoise(x, y, seed + uint32_t(o) * 104729u) * 2.f - 1.f);
        sum += amp * n * n;
        norm += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
    }
    return sum / norm;
}

struct Rgb {
    float r, g, b;
};
inline Rgb mix(Rgb a, Rgb b, float t) { return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t)}; }
inline Rgb scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline uint8_t byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 255.f))); }

}  // namespace wn
}  // namespace resgen
