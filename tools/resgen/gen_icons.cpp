// The desktop's icons of the game: an ATAW in the Galaxy's painted skin, striding over the rim of
// a planet from the galaxy map's atlas, against the galaxy map's sky, on a tile with rounded
// corners.  Painted once at 1024 x 1024 and reduced by area to each size (RGBA PNG files), so the
// small ones are the large one seen from afar.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "resgen.h"
#include "world_noise.h"

namespace resgen {
namespace {

using wn::Rgb;

constexpr int MASTER = 1024;   // texels of the painting on a side
constexpr int GALAXY_ROW = 5;  // "06-galaxy" in the skins' table

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

// A picture of the set read with (u, v) in 0..1, v up as the pictures are kept.
Rgb sample(const Image& img, float u, float v) {
    const int x = std::clamp(int(u * float(img.w)), 0, img.w - 1);
    const int y = std::clamp(int(v * float(img.h)), 0, img.h - 1);
    const uint8_t* p = img.at(x, y);
    return {float(p[0]), float(p[1]), float(p[2])};
}

float rounded_box_distance(float u, float v, float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    const float dx = std::max(std::fabs(u - cx) - hx, 0.f), dy = std::max(std::fabs(v - cy) - hy, 0.f);
    return std::hypot(dx, dy) - radius;
}

// Distance from (u, v) to the segment a-b.
float segment_distance(float u, float v, float ax, float ay, float bx, float by) {
    const float px = u - ax, py = v - ay, qx = bx - ax, qy = by - ay;
    const float t = std::clamp((px * qx + py * qy) / (qx * qx + qy * qy), 0.f, 1.f);
    return std::hypot(px - qx * t, py - qy * t);
}

// Inside a convex polygon given anticlockwise.
template <size_t N>
bool in_polygon(float u, float v, const std::array<float, 2 * N>& p) {
    for (size_t k = 0; k < N; ++k) {
        const size_t n = (k + 1) % N;
        const float ex = p[2 * n] - p[2 * k], ey = p[2 * n + 1] - p[2 * k + 1];
        if (ex * (v - p[2 * k + 1]) - ey * (u - p[2 * k]) < 0) return false;
    }
    return true;
}

// What the machine is at (u, v): 0 nothing, else the part, with the skin's s range of that part.
enum Part { NONE, HULL, TURRET, GUN, POD, LEG_FAR, LEG_NEAR, FOOT, WINDOW };

Part machine_part(float u, float v) {
    // The cockpit's window across the turret's front.
    if (in_polygon<4>(u, v, {0.575f, 0.745f, 0.625f, 0.745f, 0.615f, 0.775f, 0.575f, 0.775f})) return WINDOW;
    if (in_polygon<5>(u, v, {0.40f, 0.715f, 0.635f, 0.715f, 0.655f, 0.75f, 0.62f, 0.80f, 0.42f, 0.80f})) return TURRET;
    if (segment_distance(u, v, 0.62f, 0.765f, 0.88f, 0.765f) < 0.022f) return GUN;
    if (segment_distance(u, v, 0.66f, 0.625f, 0.84f, 0.625f) < 0.018f) return GUN;
    if (in_polygon<4>(u, v, {0.29f, 0.70f, 0.39f, 0.70f, 0.39f, 0.775f, 0.30f, 0.775f})) return POD;
    if (in_polygon<6>(u, v, {0.34f, 0.56f, 0.66f, 0.56f, 0.72f, 0.64f, 0.67f, 0.72f, 0.33f, 0.72f, 0.29f, 0.64f}))
        return HULL;
    // The legs bend backwards at the ankle joint, as a bird's do; the near one steps forward.
    if (segment_distance(u, v, 0.56f, 0.55f, 0.49f, 0.43f) < 0.055f ||
        segment_distance(u, v, 0.49f, 0.43f, 0.62f, 0.305f) < 0.04f)
        return LEG_NEAR;
    if (in_polygon<4>(u, v, {0.54f, 0.27f, 0.72f, 0.27f, 0.69f, 0.305f, 0.57f, 0.305f})) return FOOT;
    if (segment_distance(u, v, 0.45f, 0.55f, 0.35f, 0.44f) < 0.05f ||
        segment_distance(u, v, 0.35f, 0.44f, 0.40f, 0.30f) < 0.036f)
        return LEG_FAR;
    if (in_polygon<4>(u, v, {0.31f, 0.265f, 0.48f, 0.265f, 0.45f, 0.30f, 0.34f, 0.30f})) return FOOT;
    return NONE;
}

struct Painting {
    Image sky = galaxy_backdrop_picture();
    Image planets = galaxy_planets_picture();
    Image skin = human_class_skin(GALAXY_ROW);

    Rgb machine(Part part, float u, float v) const {
        if (part == WINDOW) return {96, 200, 120};  // the interface's green
        if (part == GUN) return {58, 64, 72};
        // Where each part takes the skin from, laid over the part's own box (u0..u1, v0..v1): the
        // turret's band for the turret and the pod, the hull's band with its class stripe for the
        // hull, the collars' chevrons for the feet, plain panels for the legs.
        struct Map {
            float s0, s1, t0, t1, u0, u1, v0, v1, light;
        };
        Map m{0.52f, 0.62f, 0.05f, 0.30f, 0.30f, 0.65f, 0.26f, 0.56f, 0.85f};  // the near leg
        switch (part) {
        case TURRET:
        case POD: m = {0.05f, 0.45f, 0.52f, 0.72f, 0.29f, 0.66f, 0.70f, 0.80f, 1.0f}; break;
        case HULL: m = {0.50f, 0.75f, 0.26f, 0.54f, 0.29f, 0.72f, 0.56f, 0.72f, 1.0f}; break;
        case FOOT: m = {0.88f, 0.99f, 0.56f, 0.64f, 0.30f, 0.72f, 0.26f, 0.31f, 1.0f}; break;
        case LEG_FAR: m.light = 0.6f; break;
        default: break;
        }
        const float fu = wn::clamp01((u - m.u0) / (m.u1 - m.u0)), fv = wn::clamp01((v - m.v0) / (m.v1 - m.v0));
        const Rgb c = sample(skin, m.s0 + (m.s1 - m.s0) * fu, m.t0 + (m.t1 - m.t0) * fv);
        // Lit from above and ahead.
        return wn::scale(c, m.light * (0.72f + 0.4f * wn::clamp01((v - 0.3f) / 0.5f) + 0.15f * (u - 0.5f)));
    }

    Rgba at(float u, float v) const {
        // The tile, its corners rounded and its edge smooth (the reduction does the rest).
        if (rounded_box_distance(u, v, 0.03f, 0.03f, 0.97f, 0.97f, 0.18f) > 0) return {};
        // The machine with a dark outline, so it stands out from any sky.
        const Part p = machine_part(u, v);
        Rgb c;
        if (p != NONE) {
            c = machine(p, u, v);
        } else if (machine_part(u + 0.016f, v) || machine_part(u - 0.016f, v) || machine_part(u, v + 0.016f) ||
                   machine_part(u, v - 0.016f)) {
            c = {16, 20, 26};
        } else {
            // The planet's rim below, the sky above, a thin haze between.
            const float d = std::hypot(u - 0.5f, v + 1.05f) / 1.35f;
            if (d < 1) {
                // An energy world of the atlas, glowing through its cracks (its cell at 256, 83).
                const Rgb ground = sample(planets, (257.f + 126 * u) / 512, (83.f + 12 + 50 * (v / 0.3f)) / 512);
                c = wn::scale(ground, 0.5f + 0.6f * wn::clamp01((1 - d) * 9) * (1.1f - 0.4f * u));
            } else {
                c = wn::scale(sample(sky, 0.12f + 0.5f * u, 0.18f + 0.64f * v), 1.1f);
                c = wn::mix(c, Rgb{255, 190, 130}, 0.55f * wn::clamp01(1 - (d - 1) / 0.035f));
            }
        }
        return {c.r / 255, c.g / 255, c.b / 255, 1};
    }
};

// The painting reduced to size x size by the area each texel covers.
std::vector<Rgba> reduce(const std::vector<Rgba>& master, int size) {
    std::vector<Rgba> out(size_t(size) * size);
    const double step = double(MASTER) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
            Rgba sum;
            double weight = 0;
            for (int my = int(y0); my < int(std::ceil(y1)); ++my) {
                const double wy = std::min(y1, my + 1.0) - std::max(y0, double(my));
                for (int mx = int(x0); mx < int(std::ceil(x1)); ++mx) {
                    const double w = wy * (std::min(x1, mx + 1.0) - std::max(x0, double(mx)));
                    const Rgba& m = master[size_t(my) * MASTER + size_t(mx)];
                    sum.r += float(w) * m.r, sum.g += float(w) * m.g, sum.b += float(w) * m.b, sum.a += float(w) * m.a;
                    weight += w;
                }
            }
            const float k = float(1 / weight);
            out[size_t(y) * size + size_t(x)] = {sum.r * k, sum.g * k, sum.b * k, sum.a * k};
        }
    return out;
}

// ---- PNG, uncompressed (stored deflate blocks) -----------------------------------------------

uint32_t crc32_of(const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFFu) {
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int b = 0; b < 8; ++b) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c;
}

void be32(std::vector<uint8_t>& o, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) o.push_back(uint8_t(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    be32(out, uint32_t(data.size()));
    const size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    be32(out, crc32_of(out.data() + from, out.size() - from) ^ 0xFFFFFFFFu);
}

// Rows from the top, as PNG keeps them; `pixels` has row 0 at the bottom.
void write_png(const std::string& path, const std::vector<Rgba>& pixels, int size) {
    std::vector<uint8_t> raw;
    for (int y = size - 1; y >= 0; --y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < size; ++x) {
            const Rgba& p = pixels[size_t(y) * size + size_t(x)];
            const float a = p.a;
            auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
            raw.push_back(byte(a > 0 ? p.r / a : 0));
            raw.push_back(byte(a > 0 ? p.g / a : 0));
            raw.push_back(byte(a > 0 ? p.b / a : 0));
            raw.push_back(byte(a));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    uint32_t s1 = 1, s2 = 0;
    for (uint8_t b : raw) s1 = (s1 + b) % 65521, s2 = (s2 + s1) % 65521;
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);  // the last block says so
        z.push_back(uint8_t(n)), z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n)), z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    }
    be32(z, (s2 << 16) | s1);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> head;
    be32(head, uint32_t(size));
    be32(head, uint32_t(size));
    head.insert(head.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
    chunk(png, "IHDR", head);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    write_file(path, png.data(), png.size());
}

}  // namespace

void write_icons(const std::string& dir, const std::string& name, const std::vector<int>& sizes) {
    const Painting painting;
    std::vector<Rgba> master(size_t(MASTER) * MASTER);
    for (int y = 0; y < MASTER; ++y)
        for (int x = 0; x < MASTER; ++x)
            master[size_t(y) * MASTER + size_t(x)] = painting.at((x + 0.5f) / MASTER, (y + 0.5f) / MASTER);
    for (int size : sizes) {
        if (size < 1 || size > MASTER) throw std::runtime_error("an icon size of 1 to 1024 pixels");
        std::string path = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        make_dirs(path);
        path += "/" + name + ".png";
        write_png(path, reduce(master, size), size);
    }
}

}  // namespace resgen
