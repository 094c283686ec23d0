// ATAW skins "t_ataws:01-genesis" .. "10-titanic" (512 x 256), the alien skin "11-alien", and the
// rank insignia sheet "t_ataws:rank" (4 x 4 cells).
//
// The human skins are mostly pure grey (red = green = blue): the battle loader multiplies every
// grey texel by the planet's camouflage, so those panels take the planet's pattern.  Trim, class
// stripes, lamps and warning marks are coloured and stay as they are.  Along s, 0..0.5 is the
// turret (where the insignia lands), 0.5..0.75 hull and pods, 0.875..1 necks and collars.
#include "resgen.h"
#include "world_noise.h"

#include "records/catalogue.h"

#include <cmath>
#include <string>

namespace resgen {
namespace {

using wn::Rgb;

struct ClassLook {
    const char* file;
    Rgb trim;
    int panels_s, panels_t;
    float grey;
};

// One painted skin for each human class.
const ClassLook kClasses[] = {
    {"01-genesis", {200, 60, 40}, 8, 6, 168},    {"02-atlantic", {40, 110, 200}, 10, 6, 176},
    {"03-agamemnon", {190, 150, 40}, 8, 8, 160}, {"04-tornado", {60, 160, 80}, 12, 6, 172},
    {"05-cyclone", {150, 60, 170}, 10, 8, 164},  {"06-galaxy", {30, 150, 160}, 12, 8, 180},
    {"07-olympic", {210, 120, 30}, 8, 6, 170},   {"08-huron", {170, 40, 60}, 10, 6, 158},
    {"09-marathon", {90, 90, 190}, 12, 10, 166}, {"10-titanic", {200, 170, 60}, 14, 10, 174},
};
QR_ROWS(kClasses, NUM_HUMAN_CLASSES);

Image human_skin(const ClassLook& c, uint32_t seed) {
    const int W = 512, H = 256;
    Image img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float s = x / float(W), t = y / float(H);
            float fs = std::fmod(s * c.panels_s * 2, 1.f), ft = std::fmod(t * c.panels_t, 1.f);
            int ps = int(s * c.panels_s * 2), pt = int(t * c.panels_t);
            float n = wn::tile_fbm(s, t, 16, seed, 3);
            // grey panels with darker seams and rivets
            float g = c.grey * (0.9f + 0.12f * wn::hashf(ps, pt, seed)) * (0.94f + 0.12f * n);
            if (fs < 0.025f || ft < 0.03f) g *= 0.55f;
            else if ((fs < 0.06f || fs > 0.94f) && std::fabs(std::fmod(t * c.panels_t * 6, 1.f) - 0.5f) < 0.1f)
                g *= 0.75f;
            uint8_t v = wn::byte(g);
            Rgb col{float(v), float(v), float(v)};
            bool grey = true;
            // class stripes across the turret and the hull band
            if ((s < 0.5f && std::fabs(t - 0.62f) < 0.025f) ||
                (s >= 0.5f && s < 0.75f && std::fabs(t - 0.4f) < 0.03f)) {
                col = wn::scale(c.trim, 0.9f + 0.2f * n);
                grey = false;
            }
            // warning chevrons on the collars
            if (s >= 0.875f && std::fabs(t - 0.6f) < 0.06f) {
                bool yellow = int((s * 64 + t * 32)) % 2 == 0;
                col = yellow ? Rgb{225, 185, 40} : Rgb{30, 30, 30};
                grey = !yellow;
            }
            // vents on the pods: dark grilles
            if (s >= 0.75f && s < 0.875f && std::fabs(std::fmod(t * 40, 1.f) - 0.5f) < 0.2f && t > 0.55f && t < 0.95f) {
                uint8_t d = 50;
                col = {float(d), float(d), float(d)};
            }
            // lamps
            if (wn::hashf(ps, pt, seed + 7) > 0.93f && fs > 0.45f && fs < 0.55f && ft > 0.45f && ft < 0.55f) {
                col = {255, 200, 60};
                grey = false;
            }
            (void)grey;
            img.set(x, y, wn::byte(col.r), wn::byte(col.g), wn::byte(col.b));
        }
    return img;
}

Image alien_skin() {
    const int W = 512, H = 256;
    Image img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float s = x / float(W), t = y / float(H);
            float cells = wn::tile_fbm(s, t * 0.5f + 0.25f, 12, 501, 4);
            float vein = 1.f - std::fabs(wn::tile_fbm(s, t, 6, 502, 4) - 0.5f) * 6.f;
            Rgb base = wn::mix(Rgb{70, 30, 90}, Rgb{40, 110, 70}, wn::smoothstep(0.35f, 0.65f, cells));
            Rgb c = wn::scale(base, 0.8f + 0.5f * cells);
            if (vein > 0) c = wn::mix(c, Rgb{170, 255, 120}, wn::clamp01(vein) * 0.8f);
            img.set(x, y, wn::byte(c.r), wn::byte(c.g), wn::byte(c.b));
        }
    return img;
}

// Rank insignia: a 4 x 4 sheet, rank r in column r mod 4 and row r div 4 (row 0 at the bottom).
// The sheet modulates the turret skin, so each cell is white with its mark in darker colours:
// the five ranks below the start (a broken shield, a white flag, a dartboard, a crossbow target,
// a target), the starting rank's thin bar, then belts with one to three white, silver and gold
// stripes, and the black belt.
Image rank_sheet() {
    const int S = 256, C = 64;
    Image img(S, S, 255, 255, 255);
    for (int r = 0; r < 16; ++r) {
        const int cx = (r % 4) * C, cy = (r / 4) * C;
        for (int y = 0; y < C; ++y)
            for (int x = 0; x < C; ++x) {
                const float u = (x + 0.5f) / C - 0.5f, v = (y + 0.5f) / C - 0.5f;
                const float rr = std::sqrt(u * u + v * v);
                Rgb c{255, 255, 255};
                const Rgb ink{40, 36, 30}, red{190, 40, 30};
                auto ring = [&](float at, float w) { return std::fabs(rr - at) < w; };
                if (r == 0) {  // a broken shield: outline with a crack
                    const bool shield = std::fabs(u) < 0.3f && v < 0.3f && v > -0.35f + std::fabs(u) * 0.8f;
                    const bool inner = std::fabs(u) < 0.24f && v < 0.24f && v > -0.27f + std::fabs(u) * 0.8f;
                    if (shield && !inner) c = ink;
                    if (inner && std::fabs(u - 0.12f * std::sin(v * 20)) < 0.025f) c = ink;
                } else if (r == 1) {  // a white flag on a pole
                    if (std::fabs(u + 0.2f) < 0.025f && std::fabs(v) < 0.35f) c = ink;
                    const bool flag = u > -0.2f && u < 0.25f && v > 0.05f && v < 0.33f;
                    const bool edge = flag && !(u > -0.17f && u < 0.22f && v > 0.08f && v < 0.3f);
                    if (edge) c = ink;
                } else if (r == 2) {  // dartboard
                    if (rr < 0.42f) c = (int(rr * 14) % 2) ? Rgb{230, 225, 205} : ink;
                    if (rr < 0.05f) c = red;
                } else if (r == 3) {  // crossbow target: rings with a bolt through them
                    if (ring(0.36f, 0.03f) || ring(0.22f, 0.03f) || rr < 0.07f) c = red;
                    if (std::fabs(u + v) < 0.025f && rr < 0.45f) c = ink;
                    if (u < -0.26f && u > -0.4f && std::fabs(u - v) < 0.08f && std::fabs(u + v + 0.0f) < 0.3f) c = ink;
                } else if (r == 4) {  // target: a crosshair circle
                    if (ring(0.33f, 0.03f)) c = ink;
                    if ((std::fabs(u) < 0.02f || std::fabs(v) < 0.02f) && rr < 0.43f && rr > 0.1f) c = ink;
                } else if (r == 5) {  // the starting rank: a thin bar
                    if (std::fabs(v) < 0.03f && std::fabs(u) < 0.25f) c = Rgb{120, 120, 120};
                } else {  // belts
                    const bool belt = std::fabs(v) < 0.1f && std::fabs(u) < 0.46f;
                    if (belt) c = Rgb{70, 62, 50};
                    if (belt && (std::fabs(v) > 0.08f || std::fabs(u) > 0.43f)) c = ink;
                    if (r == 15) {  // the black belt with its knot
                        if (belt) c = Rgb{28, 26, 24};
                        if (std::fabs(u) < 0.05f && std::fabs(v) < 0.18f) c = Rgb{28, 26, 24};
                    } else {
                        const int group = (r - 6) / 3, count = (r - 6) % 3 + 1;
                        const Rgb stripe = group == 0   ? Rgb{250, 250, 245}
                                           : group == 1 ? Rgb{175, 190, 205}
                                                        : Rgb{235, 185, 40};
                        for (int k = 0; k < count; ++k) {
                            const float xc = 0.25f - 0.12f * float(k);
                            if (belt && std::fabs(u - xc) < 0.035f && std::fabs(v) < 0.07f) c = stripe;
                        }
                    }
                }
                img.set(cx + x, cy + y, wn::byte(c.r), wn::byte(c.g), wn::byte(c.b));
            }
    }
    return img;
}

void gen_skins(const std::string& root) {
    const std::string d = root + "/bitmaps/t_ataws/";
    for (int k = 0; k < NUM_HUMAN_CLASSES; ++k) write_bmp24(d + kClasses[k].file + ".BMP", human_class_skin(k));
    write_bmp24(d + "11-alien.BMP", alien_skin());
    write_bmp24(d + "rank.BMP", rank_sheet());
}

}  // namespace

Image human_class_skin(int k) { return human_skin(kClasses[k], 700 + uint32_t(k)); }

RESGEN_REGISTER(skins, 42, gen_skins);

}  // namespace resgen
