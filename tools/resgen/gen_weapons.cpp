// Weapon and effect sheets "t_weapons:weapon_alpha", "weapon_cases", "weapon_hits",
// "weapon_solid", and the overlays "t_overlay:jetflame", "static", "windamage".
//
// The sprite sheets and overlays are loaded with their brightness as opacity, so black is clear
// and every glow fades out to black at its edges.  Texture coordinates have (0, 0) at the bottom
// left; a cell is named here by its (s, t) corners.
//   weapon_alpha: (0,0)-(.5,.5) flame cloud, (.5,0)-(1,.5) tracer and missile flare,
//                 (0,.5)-(.5,1) ion and alien plasma ball, (.5,.5)-(1,1) beam (s along the beam,
//                 t across it; the laser ribbons and the lightning bolt).
//   weapon_hits:  (0,0)-(.5,.5) torpedo blast, (.5,0)-(1,.5) ion and mortar blast,
//                 (0,.5)-(.5,1) alien plasma splash, (.5,.5)-(.75,.75) smoke and dust puff,
//                 (.75,.5)-(1,.75) missile and wreck fireball, (.5,.75)-(.75,1) laser spark,
//                 (.75,.75)-(1,1) cannon muzzle and impact flash.
//   weapon_cases: the weapon shapes on the mounts; eight columns of s, cases below t 0.5,
//                 barrels above, end plates at (.875,.5)-(1,.75).
//   weapon_solid: missile bodies, wrapping four times around: rows t 0-.25 missile side,
//                 .25-.5 missile nose, .5-.75 torpedo side, .75-1 torpedo nose.
#include "resgen.h"
#include "world_noise.h"

#include <cmath>
#include <string>

namespace resgen {
namespace {

using wn::Rgb;
constexpr float kPi = 3.14159265f;

void put(Image& img, int x, int y, Rgb c) { img.set(x, y, wn::byte(c.r), wn::byte(c.g), wn::byte(c.b)); }

template <class F>
void cell(Image& img, float s1, float t1, float s2, float t2, F f) {
    const int x0 = int(s1 * img.w), x1 = int(s2 * img.w), y0 = int(t1 * img.h), y1 = int(t2 * img.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float u = (x - x0 + 0.5f) / float(x1 - x0), v = (y - y0 + 0.5f) / float(y1 - y0);
            put(img, x, y, f(u, v));
        }
}

float radial(float u, float v) { return std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2; }

// A soft glow: core colour inside, halo colour fading out to black at the edge.
Rgb glow(float r, Rgb core, Rgb halo, float core_r, float power) {
    if (r >= 1) return {0, 0, 0};
    const float h = std::pow(1 - r, power);
    Rgb c = wn::scale(halo, h);
    if (r < core_r) c = wn::mix(c, core, wn::smooth(1 - r / core_r));
    return c;
}

// A cloudy puff: round, ragged at the rim, with noise inside.
float puff(float u, float v, uint32_t seed, float rim) {
    const float r = radial(u, v);
    const float a = std::atan2(v - 0.5f, u - 0.5f);
    const float edge = rim + 0.12f * wn::vnoise(a * 3 + 10, 0.5f, seed, 0) - 0.06f;
    const float n = wn::fbm(u * 6, v * 6, seed + 3, 4);
    const float body = wn::smoothstep(edge, edge * 0.35f, r);
    return wn::clamp01(body * (0.55f + 0.6f * n));
}

Image weapon_alpha() {
    Image img(256, 256);
    // flame cloud: yellow heart, orange body, ragged dark-red rim
    cell(img, 0, 0, 0.5f, 0.5f, [](float u, float v) {
        const float d = puff(u, v, 901, 0.95f);
        const float r = radial(u, v);
        Rgb c = wn::mix(Rgb{200, 50, 10}, Rgb{255, 170, 40}, wn::smoothstep(0.9f, 0.3f, r));
        c = wn::mix(c, Rgb{255, 245, 180}, wn::smoothstep(0.45f, 0.0f, r));
        return wn::scale(c, d);
    });
    // tracer and missile flare: white-hot point in a yellow halo, with a faint cross
    cell(img, 0.5f, 0, 1, 0.5f, [](float u, float v) {
        const float r = radial(u, v);
        Rgb c = glow(r, Rgb{255, 255, 240}, Rgb{255, 190, 70}, 0.25f, 2.2f);
        const float cross = std::fmin(std::fabs(u - 0.5f), std::fabs(v - 0.5f));
        if (cross < 0.02f && r < 0.9f) c = wn::mix(c, Rgb{255, 230, 160}, 0.5f * (1 - r));
        return c;
    });
    // ion and alien plasma ball: violet-blue halo around a pale core, with a swirl
    cell(img, 0, 0.5f, 0.5f, 1, [](float u, float v) {
        const float r = radial(u, v);
        const float a = std::atan2(v - 0.5f, u - 0.5f);
        const float swirl = 0.5f + 0.5f * std::sin(a * 3 + r * 12);
        Rgb c = glow(r, Rgb{235, 235, 255}, Rgb{120, 90, 255}, 0.3f, 1.6f);
        return wn::scale(c, 0.8f + 0.35f * swirl * (1 - r));
    });
    // beam: even along s, a white core across t in a blue-cyan sheath
    cell(img, 0.5f, 0.5f, 1, 1, [](float u, float v) {
        const float d = std::fabs(v - 0.5f) * 2;
        const float core = wn::smoothstep(0.35f, 0.0f, d);
        const float sheath = std::pow(wn::clamp01(1 - d), 1.5f);
        const float ends = wn::smoothstep(0.0f, 0.06f, u) * wn::smoothstep(1.0f, 0.94f, u);
        Rgb c = wn::mix(wn::scale(Rgb{70, 170, 255}, sheath), Rgb{250, 250, 255}, core);
        return wn::scale(c, ends);
    });
    return img;
}

Image weapon_hits() {
    Image img(256, 256);
    // torpedo blast: a huge fireball with a bright rim of shock
    cell(img, 0, 0, 0.5f, 0.5f, [](float u, float v) {
        const float r = radial(u, v);
        const float d = puff(u, v, 911, 0.9f);
        Rgb c = wn::mix(Rgb{190, 60, 10}, Rgb{255, 200, 80}, wn::smoothstep(0.85f, 0.2f, r));
        c = wn::scale(c, d);
        const float ring = wn::smoothstep(0.12f, 0.0f, std::fabs(r - 0.86f));
        return Rgb{c.r + 120 * ring, c.g + 110 * ring, c.b + 90 * ring};
    });
    // ion and mortar blast: blue-violet sphere with lightning-like streaks
    cell(img, 0.5f, 0, 1, 0.5f, [](float u, float v) {
        const float r = radial(u, v);
        const float a = std::atan2(v - 0.5f, u - 0.5f);
        const float streak = std::pow(std::fabs(std::sin(a * 7 + 3 * wn::vnoise(r * 6, a, 917, 0))), 16.f);
        Rgb c = glow(r, Rgb{230, 230, 255}, Rgb{110, 80, 255}, 0.35f, 1.3f);
        if (r < 0.95f) c = wn::mix(c, Rgb{200, 190, 255}, streak * (1 - r));
        return c;
    });
    // alien plasma splash: green-violet ragged splash
    cell(img, 0, 0.5f, 0.5f, 1, [](float u, float v) {
        const float r = radial(u, v);
        const float d = puff(u, v, 921, 0.85f);
        Rgb c = wn::mix(Rgb{120, 40, 200}, Rgb{150, 255, 120}, wn::smoothstep(0.8f, 0.1f, r));
        c = wn::mix(c, Rgb{240, 255, 230}, wn::smoothstep(0.25f, 0.0f, r));
        return wn::scale(c, d);
    });
    // smoke and dust puff (drawn dark; only its density matters)
    cell(img, 0.5f, 0.5f, 0.75f, 0.75f, [](float u, float v) {
        const float d = puff(u, v, 931, 0.9f);
        return Rgb{230 * d, 230 * d, 230 * d};
    });
    // missile and wreck fireball
    cell(img, 0.75f, 0.5f, 1, 0.75f, [](float u, float v) {
        const float r = radial(u, v);
        const float d = puff(u, v, 941, 0.92f);
        Rgb c = wn::mix(Rgb{170, 40, 10}, Rgb{255, 150, 40}, wn::smoothstep(0.9f, 0.35f, r));
        c = wn::mix(c, Rgb{255, 240, 170}, wn::smoothstep(0.35f, 0.0f, r));
        return wn::scale(c, d);
    });
    // laser spark: a cyan-white star
    cell(img, 0.5f, 0.75f, 0.75f, 1, [](float u, float v) {
        const float r = radial(u, v);
        const float a = std::atan2(v - 0.5f, u - 0.5f);
        const float rays = std::pow(std::fabs(std::cos(a * 4)), 24.f) * wn::clamp01(1 - r);
        Rgb c = glow(r, Rgb{245, 255, 255}, Rgb{90, 200, 255}, 0.2f, 3.f);
        return Rgb{c.r + 200 * rays, c.g + 230 * rays, c.b + 255 * rays};
    });
    // cannon flash: a small yellow-white burst with short rays
    cell(img, 0.75f, 0.75f, 1, 1, [](float u, float v) {
        const float r = radial(u, v);
        const float a = std::atan2(v - 0.5f, u - 0.5f);
        const float rays = std::pow(std::fabs(std::cos(a * 3)), 10.f) * wn::clamp01(1 - r * 1.1f);
        Rgb c = glow(r, Rgb{255, 255, 230}, Rgb{255, 170, 50}, 0.25f, 2.5f);
        return Rgb{c.r + 255 * rays, c.g + 200 * rays, c.b + 90 * rays};
    });
    return img;
}

Image weapon_cases() {
    Image img(256, 256);
    // case colours per column of s (0.125 wide)
    static const Rgb kCase[8] = {
        {96, 100, 104},   // cannons and the lightning gun
        {84, 96, 120},    // pulse lasers
        {70, 90, 110},    // gatling laser
        {98, 80, 120},    // ion weapons
        {108, 112, 78},   // stinger and seeker pods, flame thrower case
        {90, 96, 74},     // torpedo case and flame nozzle
        {120, 120, 124},  // shield generator
        {60, 64, 72},     // cloaking pod
    };
    static const Rgb kStripe[8] = {{220, 170, 40}, {60, 200, 255}, {60, 200, 255}, {190, 110, 255},
                                   {230, 60, 40},  {230, 190, 40}, {80, 230, 120}, {140, 140, 160}};
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const float s = (x + 0.5f) / img.w, t = (y + 0.5f) / img.h;
            const int col = int(s * 8);
            const float fs = s * 8 - col;
            const float n = wn::tile_fbm(s, t, 16, 951, 3);
            Rgb c;
            if (t < 0.5f) {  // cases: plates with seams, a coloured stripe and rivets
                const float ft = t * 2;
                c = wn::scale(kCase[col], 0.85f + 0.3f * n);
                if (std::fmod(ft * 4, 1.f) < 0.05f || fs < 0.04f || fs > 0.96f) c = wn::scale(c, 0.55f);
                if (std::fabs(ft - 0.5f) < 0.05f) c = kStripe[col];
                if ((col == 4) && std::fabs(std::fmod(fs * 3, 1.f) - 0.5f) < 0.3f &&
                    std::fabs(std::fmod(ft * 6, 1.f) - 0.5f) < 0.3f)
                    c = Rgb{30, 30, 30};  // missile tubes
                if (col == 6 && std::fabs(std::fmod(ft * 10, 1.f) - 0.5f) < 0.12f) c = Rgb{120, 230, 150};
            } else if (s >= 0.875f && t < 0.75f) {  // end plates: dark with a muzzle ring
                const float u = fs, v = (t - 0.5f) * 4;
                const float r = radial(u, v);
                c = wn::scale(Rgb{50, 52, 56}, 0.9f + 0.2f * n);
                if (std::fabs(r - 0.6f) < 0.08f) c = Rgb{140, 140, 150};
                if (r < 0.3f) c = Rgb{15, 15, 15};
            } else if (col == 4) {  // flame thrower case: hazard stripes
                const bool band = int((s * 64 + t * 64)) % 2 == 0;
                c = band ? Rgb{220, 160, 30} : Rgb{40, 38, 34};
            } else {  // barrels: dark steel with bright edges and bands
                const float ring = std::fmod(t * 24, 1.f);
                c = wn::scale(Rgb{58, 62, 68}, 0.85f + 0.3f * n);
                c = wn::mix(c, Rgb{170, 175, 185}, 0.6f * std::pow(std::fabs(std::sin(fs * kPi)), 6.f));
                if (ring < 0.1f) c = wn::scale(c, 0.6f);
                if (col == 1 || col == 2) c = wn::mix(c, Rgb{60, 160, 220}, ring > 0.9f ? 0.7f : 0.f);
            }
            put(img, x, y, c);
        }
    return img;
}

Image weapon_solid() {
    Image img(256, 256);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const float s = (x + 0.5f) / img.w, t = (y + 0.5f) / img.h;
            const int row = int(t * 4);
            const float ft = t * 4 - row;  // 0 at the tail end of a side, 1 toward the nose
            const float shade = 0.75f + 0.25f * std::cos(s * 2 * kPi);  // one band per quarter turn
            Rgb c;
            switch (row) {
            case 0:  // missile side: white body, red band, black fins at the tail
                c = Rgb{225, 228, 230};
                if (std::fabs(ft - 0.6f) < 0.06f) c = Rgb{200, 40, 30};
                if (ft < 0.25f && std::fabs(s - 0.5f) < 0.12f) c = Rgb{40, 40, 44};
                break;
            case 1:  // missile nose: red cone with a grey tip
                c = ft < 0.7f ? Rgb{205, 45, 35} : Rgb{150, 150, 155};
                break;
            case 2:  // torpedo side: dark grey with yellow bands
                c = Rgb{70, 74, 80};
                if (std::fabs(ft - 0.2f) < 0.05f || std::fabs(ft - 0.75f) < 0.05f) c = Rgb{230, 190, 40};
                break;
            default:  // torpedo nose: black warhead with a yellow ring
                c = ft < 0.15f ? Rgb{230, 190, 40} : Rgb{35, 36, 40};
                break;
            }
            put(img, x, y, wn::scale(c, shade));
        }
    return img;
}

Image jetflame() {
    Image img(128, 256);
    // t 1 at the nozzle (top), t 0 at the flame's far end; s across
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const float s = (x + 0.5f) / img.w, t = (y + 0.5f) / img.h;
            const float along = 1 - t;  // 0 at the nozzle
            const float width = 0.42f * (0.3f + 0.7f * std::sqrt(along)) * (1 - 0.7f * along * along);
            const float d = std::fabs(s - 0.5f) / std::fmax(width, 0.01f);
            const float n = wn::fbm(s * 8, t * 4, 961, 3);
            if (d >= 1) {
                put(img, x, y, {0, 0, 0});
                continue;
            }
            const float fade = std::pow(1 - along, 0.9f) * (1 - d * d * d);
            Rgb c = wn::mix(Rgb{255, 110, 20}, Rgb{255, 235, 150}, wn::smoothstep(0.7f, 0.05f, along) * (1 - 0.6f * d));
            c = wn::mix(c, Rgb{200, 230, 255}, wn::smoothstep(0.25f, 0.0f, along) * wn::smoothstep(0.6f, 0.0f, d));
            put(img, x, y, wn::scale(c, fade * (0.75f + 0.4f * n)));
        }
    return img;
}

Image static_noise() {
    Image img(256, 256);
    for (int y = 0; y < img.h; ++y) {
        const float line = wn::hashf(0, y, 971) < 0.08f ? 1.5f : 1.0f;  // a few bright scan lines
        for (int x = 0; x < img.w; ++x) {
            const float v = wn::hashf(x, y, 972);
            const float g = std::pow(v, 1.6f) * 255 * line;
            put(img, x, y, {g, g, g});
        }
    }
    return img;
}

// Cracks radiating from an impact point, with a few rings between them: white on black (drawn
// in black, so white is where the glass is broken).
Image windamage() {
    Image img(256, 256);
    const int kRays = 11;
    float ang[kRays], len[kRays];
    for (int k = 0; k < kRays; ++k) {
        ang[k] = (k + 0.6f * wn::hashf(k, 0, 981)) * 2 * kPi / kRays;
        len[k] = 0.55f + 0.45f * wn::hashf(k, 1, 981);
    }
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const float u = (x + 0.5f) / img.w - 0.5f, v = (y + 0.5f) / img.h - 0.5f;
            const float r = std::sqrt(u * u + v * v) * 2, a = std::atan2(v, u);
            float crack = 0;
            for (int k = 0; k < kRays; ++k) {
                // each ray wanders a little along its length
                const float wander = 0.08f * (wn::vnoise(r * 8, float(k), 982, 0) - 0.5f);
                float da = std::fabs(std::remainder(a - ang[k] - wander, 2 * kPi));
                const float dist = da * r;  // distance from the ray in the image's half-size
                const float w = 0.012f * (1.2f - r);
                if (r < len[k] && dist < w) crack = std::fmax(crack, 1 - dist / w);
            }
            for (float ring : {0.18f, 0.34f, 0.52f}) {
                const float gap = wn::vnoise(a * 4, ring * 10, 983, 0);
                if (gap > 0.45f && std::fabs(r - ring) < 0.008f) crack = std::fmax(crack, 0.8f);
            }
            if (r < 0.06f) crack = std::fmax(crack, 0.9f * (1 - r / 0.06f) + 0.1f);  // crushed centre
            const float g = 255 * wn::clamp01(crack);
            put(img, x, y, {g, g, g});
        }
    return img;
}

void gen_weapons(const std::string& root) {
    const std::string w = root + "/bitmaps/t_weapons/", o = root + "/bitmaps/t_overlay/";
    make_dirs(w);
    make_dirs(o);
    write_bmp24(w + "weapon_alpha.BMP", weapon_alpha());
    write_bmp24(w + "weapon_hits.BMP", weapon_hits());
    write_bmp24(w + "weapon_cases.BMP", weapon_cases());
    write_bmp24(w + "weapon_solid.BMP", weapon_solid());
    write_bmp24(o + "jetflame.BMP", jetflame());
    write_bmp24(o + "static.BMP", static_noise());
    write_bmp24(o + "windamage.BMP", windamage());
}

}  // namespace

RESGEN_REGISTER(weapons, 43, gen_weapons);

}  // namespace resgen
