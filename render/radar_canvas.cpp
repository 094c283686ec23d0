// The radar's lines and points lit by the processor (see radar_canvas.h).
//
// A line goes the way the software renderer takes it, step for step and in the same float
// operations:
//   - its ends under the modelview and projection, multiplied together in the renderer's order,
//     the position taken column by column (a product, then sums);
//   - the ends outside the view's volume moved in along the line to its faces, a line wholly
//     beyond one face dropped;
//   - the ends mapped into the window (its rows counted from the top), an end moved in by the
//     clipping in the renderer's plain arithmetic, the others with one rounding fewer (a fused
//     multiply and add);
//   - the line set up as a one-pixel parallelogram in steps of 1/256 pixel, its start and end
//     pixels chosen by the rule that a line lights a pixel when it leaves the diamond round the
//     pixel's centre;
//   - every pixel whose centre lies strictly inside its four edges lit, an edge's own pixels
//     going to the left and bottom edges.
// Points are squares of whole pixels round the pixel nearest their centre.
#include "render/radar_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kFixedOrder = 8;
constexpr int kFixedOne = 1 << kFixedOrder;

// Rounds half away from zero, as the renderer rounds a coordinate to its steps.
int iround(float f) { return f >= 0.0f ? int(f + 0.5f) : int(f - 0.5f); }
int subpixel_snap(float a) { return iround(float(kFixedOne) * a); }
bool sign_of(float x) { return x >= 0; }
float fracf(float f) { return f - std::floor(f); }

// product = a x b, both column-major, summed in the order the renderer sums them.
void matmul4(float* product, const float* a, const float* b) {
    auto A = [a](int row, int col) { return a[(col << 2) + row]; };
    auto B = [b](int row, int col) { return b[(col << 2) + row]; };
    for (int i = 0; i < 4; ++i) {
        const float ai0 = A(i, 0), ai1 = A(i, 1), ai2 = A(i, 2), ai3 = A(i, 3);
        for (int j = 0; j < 4; ++j)
            product[(j << 2) + i] = ai0 * B(0, j) + ai1 * B(1, j) + ai2 * B(2, j) + ai3 * B(3, j);
    }
}

struct Vertex {
    float clip[4];  // clip-space position
    unsigned mask;  // the faces of the view's volume it lies beyond
    float win[2];   // window position (rows from the top)
};

struct View {
    float mvp[16];
    float scale[2], translate[2];
    // the pixels a primitive may light: the framebuffer, within the scissor box (rows from the top)
    int x0, y0, x1, y1;
};

View view_of(const RadarCanvas& c, const float* modelview, const float* projection) {
    View v{};
    matmul4(v.mvp, projection, modelview);
    const float x = float(c.viewport[0]), y = float(c.viewport[1]);
    const float half_width = 0.5f * float(c.viewport[2]), half_height = 0.5f * float(c.viewport[3]);
    v.scale[0] = half_width;
    v.translate[0] = half_width + x;
    // the window's rows run from the top
    v.scale[1] = -half_height;
    v.translate[1] = float(unsigned(c.fb_h)) - (half_height + y);
    v.x0 = 0, v.y0 = 0, v.x1 = c.fb_w - 1, v.y1 = c.fb_h - 1;
    if (c.scissor) {
        const int sx0 = c.scissor_box[0], sx1 = c.scissor_box[0] + c.scissor_box[2];
        const int sy0 = c.fb_h - (c.scissor_box[1] + c.scissor_box[3]), sy1 = c.fb_h - c.scissor_box[1];
        v.x0 = std::max(v.x0, sx0), v.x1 = std::min(v.x1, sx1 - 1);
        v.y0 = std::max(v.y0, sy0), v.y1 = std::min(v.y1, sy1 - 1);
    }
    return v;
}

Vertex transform(const View& v, const float* p) {
    Vertex out{};
    const float* m = v.mvp;
    for (int r = 0; r < 4; ++r) {
        float t = p[0] * m[r];
        t = p[1] * m[4 + r] + t;
        t = p[2] * m[8 + r] + t;
        out.clip[r] = 1.0f * m[12 + r] + t;
    }
    const float x = out.clip[0], y = out.clip[1], z = out.clip[2], w = out.clip[3];
    // beyond a face: NaN counts as beyond
    auto beyond = [](float a, float b) { return !(a <= b); };
    out.mask = (beyond(x, w) ? 1u : 0u) | (beyond(0, x + w) ? 2u : 0u) | (beyond(y, w) ? 4u : 0u) |
               (beyond(0, y + w) ? 8u : 0u) | (beyond(0, z + w) ? 16u : 0u) | (beyond(z, w) ? 32u : 0u);
    const float oow = 1.0f / w;
    for (int k = 0; k < 2; ++k) out.win[k] = std::fma(out.clip[k] * oow, v.scale[k], v.translate[k]);
    return out;
}

// The faces of the volume as the clipper takes them: x <= w, x >= -w, y <= w, y >= -w, z >= -w, z <= w.
constexpr float kPlane[6][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, -1, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};

float clip_distance(const Vertex& v, int plane) {
    const float* p = kPlane[plane];
    return v.clip[0] * p[0] + v.clip[1] * p[1] + v.clip[2] * p[2] + v.clip[3] * p[3];
}

// The end moved t of the way from out toward in, mapped into the window by plain arithmetic.
void interpolate(const View& v, float t, const Vertex& out, const Vertex& in, float* win) {
    float pos[4];
    for (int k = 0; k < 4; ++k) pos[k] = out.clip[k] + t * (in.clip[k] - out.clip[k]);
    const float oow = 1.0f / pos[3];
    win[0] = pos[0] * oow * v.scale[0] + v.translate[0];
    win[1] = pos[1] * oow * v.scale[1] + v.translate[1];
}

// The pixels x0..x1 of a row, all in one tile, lit: the tile and its box take them in.
void mark(RadarCanvas& c, int x0, int x1, int row) {
    constexpr int T = RadarCanvas::kTile;
    const size_t at = size_t(row / T) * size_t(c.tiles_x) + size_t(x0 / T);
    const int base = x0 / T * T;
    const uint8_t bx0 = uint8_t(x0 - base), bx1 = uint8_t(x1 - base), by = uint8_t(row % T);
    RadarCanvas::Box& b = c.box[at];
    if (!c.lit[at]) {
        c.lit[at] = 1, ++c.lit_tiles;
        b = {bx0, bx1, by, by};
        return;
    }
    b.x0 = std::min(b.x0, bx0), b.x1 = std::max(b.x1, bx1), b.y0 = std::min(b.y0, by), b.y1 = std::max(b.y1, by);
}

// Lights the pixels x0..x1 of window row y (rows from the top).
void span(RadarCanvas& c, int y, int x0, int x1, uint32_t rgba) {
    if (x0 > x1) return;
    const int row = c.fb_h - 1 - y;
    uint32_t* p = &c.px[size_t(row) * size_t(c.fb_w)];
    for (int x = x0; x <= x1; ++x) p[x] = rgba;
    constexpr int T = RadarCanvas::kTile;
    for (int x = x0; x <= x1; x = (x / T + 1) * T) mark(c, x, std::min(x1, (x / T + 1) * T - 1), row);
}

// floor(num / den) for den > 0, stepped on as num grows by a fixed step: the quotient and the
// remainder are carried from row to row, with no division after the first.
struct FloorSteps {
    int64_t q = 0, r = 0, dq = 0, dr = 0, den = 1;
    static int64_t floor_div(int64_t a, int64_t b) {
        const int64_t q = a / b;
        return (a % b != 0 && a < 0) ? q - 1 : q;
    }
    void start(int64_t num, int64_t d, int64_t step) {
        den = d;
        q = floor_div(num, den), r = num - q * den;
        dq = floor_div(step, den), dr = step - dq * den;
    }
    void next() {
        q += dq, r += dr;
        if (r >= den) r -= den, ++q;
    }
};

// Lights the pixels inside the parallelogram of the four fixed-point corners, within the box
// bx0..bx1 by by0..by1: a pixel (px, py) is inside when c + dcdy py - dcdx px > 0 for every edge.
void fill_planes(RadarCanvas& c, const int* x, const int* y, int bx0, int by0, int bx1, int by1, uint32_t rgba) {
    // per edge, the pixels of a row it lets through run below hi (dcdx > 0) or above lo (dcdx < 0)
    FloorSteps bound[4];
    int kind[4];  // 1: an upper bound, -1: a lower bound, 0: the same for every pixel of a row
    int64_t flat_n[4], flat_step[4];
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) & 3;
        const int64_t dcdy = int64_t(x[i]) - x[j], dcdx = int64_t(y[i]) - y[j];
        int64_t cc = dcdx * x[i] - dcdy * y[i];
        // the window's rows run from the top, so an edge's own pixels go to the bottom edges
        if (dcdx < 0) ++cc;
        else if (dcdx == 0 && dcdy < 0) ++cc;
        const int64_t pdx = dcdx * kFixedOne, pdy = dcdy * kFixedOne;
        const int64_t n0 = cc + pdy * by0;  // c + dcdy py at the first row
        if (pdx > 0) {
            kind[i] = 1;  // pdx px < n: px <= floor((n - 1) / pdx)
            bound[i].start(n0 - 1, pdx, pdy);
        } else if (pdx < 0) {
            kind[i] = -1;  // -pdx px > -n: px >= floor(-n / -pdx) + 1
            bound[i].start(-n0, -pdx, -pdy);
        } else {
            kind[i] = 0;
            flat_n[i] = n0, flat_step[i] = pdy;
        }
    }
    for (int py = by0; py <= by1; ++py) {
        int64_t lo = bx0, hi = bx1;
        for (int i = 0; i < 4; ++i) {
            if (kind[i] > 0) hi = std::min(hi, bound[i].q), bound[i].next();
            else if (kind[i] < 0) lo = std::max(lo, bound[i].q + 1), bound[i].next();
            else {
                if (!(flat_n[i] > 0)) hi = lo - 1;
                flat_n[i] += flat_step[i];
            }
        }
        if (lo <= hi) span(c, py, int(lo), int(hi), rgba);
    }
}

// One line between two window positions, as the renderer sets up and fills a line one pixel wide.
void setup_line(RadarCanvas& c, const View& v, const float* p1, const float* p2, uint32_t rgba) {
    const float* v1 = p1;
    const float* v2 = p2;
    float dx = v1[0] - v2[0];
    float dy = v1[1] - v2[1];
    const float area = dx * dx + dy * dy;
    if (area == 0) return;
    const float pixel_offset = 0.5f;
    int x[4], y[4];
    float x_offset = 0, y_offset = 0, x_offset_end = 0, y_offset_end = 0;
    float x1diff = v1[0] - std::floor(v1[0]) - 0.5f;
    float y1diff = v1[1] - std::floor(v1[1]) - 0.5f;
    float x2diff = v2[0] - std::floor(v2[0]) - 0.5f;
    float y2diff = v2[1] - std::floor(v2[1]) - 0.5f;
    const int fixed_width = kFixedOne;
    bool draw_start, draw_end;
    if (std::fabs(dx) >= std::fabs(dy)) {
        const float dydx = dy / dx;
        if (y2diff == -0.5f && dy < 0) y2diff = 0.5f;
        if (std::fabs(x1diff) + std::fabs(y1diff) < 0.5f) draw_start = true;
        else if (sign_of(x1diff) == sign_of(-dx)) draw_start = false;
        else if (sign_of(-y1diff) != sign_of(dy)) draw_start = true;
        else {
            const float yintersect = fracf(v1[1]) + x1diff * dydx;
            draw_start = yintersect < 1.0f && yintersect > 0.0f;
        }
        if (std::fabs(x2diff) + std::fabs(y2diff) < 0.5f) draw_end = false;
        else if (sign_of(x2diff) != sign_of(-dx)) draw_end = false;
        else if (sign_of(-y2diff) == sign_of(dy)) draw_end = true;
        else {
            const float yintersect = fracf(v2[1]) + x2diff * dydx;
            draw_end = yintersect < 1.0f && yintersect > 0.0f;
        }
        const bool will_draw_start = sign_of(-x1diff) != sign_of(dx);
        const bool will_draw_end = (sign_of(x2diff) == sign_of(-dx)) || x2diff == 0;
        if (dx < 0) {
            std::swap(v1, v2);
            dx = -dx, dy = -dy;
            if (will_draw_start != draw_start) x_offset_end = -x1diff - 0.5f, y_offset_end = x_offset_end * dydx;
            if (will_draw_end != draw_end) x_offset = -x2diff - 0.5f, y_offset = x_offset * dydx;
        } else {
            if (will_draw_start != draw_start) x_offset = -x1diff + 0.5f, y_offset = x_offset * dydx;
            if (will_draw_end != draw_end) x_offset_end = -x2diff + 0.5f, y_offset_end = x_offset_end * dydx;
        }
        x[0] = subpixel_snap(v1[0] + x_offset - pixel_offset);
        x[1] = subpixel_snap(v2[0] + x_offset_end - pixel_offset);
        x[2] = subpixel_snap(v2[0] + x_offset_end - pixel_offset);
        x[3] = subpixel_snap(v1[0] + x_offset - pixel_offset);
        y[0] = subpixel_snap(v1[1] + y_offset - pixel_offset) - fixed_width / 2;
        y[1] = subpixel_snap(v2[1] + y_offset_end - pixel_offset) - fixed_width / 2;
        y[2] = subpixel_snap(v2[1] + y_offset_end - pixel_offset) + fixed_width / 2;
        y[3] = subpixel_snap(v1[1] + y_offset - pixel_offset) + fixed_width / 2;
    } else {
        const float dxdy = dx / dy;
        if (x2diff == -0.5f && dx < 0) x2diff = 0.5f;
        if (std::fabs(x1diff) + std::fabs(y1diff) < 0.5f) draw_start = true;
        else if (sign_of(-y1diff) == sign_of(dy)) draw_start = false;
        else if (sign_of(x1diff) != sign_of(-dx)) draw_start = true;
        else {
            const float xintersect = fracf(v1[0]) + y1diff * dxdy;
            draw_start = xintersect < 1.0f && xintersect > 0.0f;
        }
        if (std::fabs(x2diff) + std::fabs(y2diff) < 0.5f) draw_end = false;
        else if (sign_of(-y2diff) != sign_of(dy)) draw_end = false;
        else if (sign_of(x2diff) == sign_of(-dx)) draw_end = true;
        else {
            const float xintersect = fracf(v2[0]) + y2diff * dxdy;
            draw_end = xintersect < 1.0f && xintersect >= 0.0f;
        }
        const bool will_draw_start = sign_of(y1diff) == sign_of(dy);
        const bool will_draw_end = (sign_of(-y2diff) == sign_of(dy)) || y2diff == 0;
        if (dy > 0) {
            std::swap(v1, v2);
            dx = -dx, dy = -dy;
            if (will_draw_start != draw_start) y_offset_end = -y1diff + 0.5f, x_offset_end = y_offset_end * dxdy;
            if (will_draw_end != draw_end) y_offset = -y2diff + 0.5f, x_offset = y_offset * dxdy;
        } else {
            if (will_draw_start != draw_start) y_offset = -y1diff - 0.5f, x_offset = y_offset * dxdy;
            if (will_draw_end != draw_end) y_offset_end = -y2diff - 0.5f, x_offset_end = y_offset_end * dxdy;
        }
        x[0] = subpixel_snap(v1[0] + x_offset - pixel_offset) - fixed_width / 2;
        x[1] = subpixel_snap(v2[0] + x_offset_end - pixel_offset) - fixed_width / 2;
        x[2] = subpixel_snap(v2[0] + x_offset_end - pixel_offset) + fixed_width / 2;
        x[3] = subpixel_snap(v1[0] + x_offset - pixel_offset) + fixed_width / 2;
        y[0] = subpixel_snap(v1[1] + y_offset - pixel_offset);
        y[1] = subpixel_snap(v2[1] + y_offset_end - pixel_offset);
        y[2] = subpixel_snap(v2[1] + y_offset_end - pixel_offset);
        y[3] = subpixel_snap(v1[1] + y_offset - pixel_offset);
    }
    // the bounding box in pixels (bottom-edge rule), inclusive
    const int adj = 1;
    int bx0 = (std::min({x[0], x[1], x[2], x[3]}) + (kFixedOne - 1)) >> kFixedOrder;
    int bx1 = ((std::max({x[0], x[1], x[2], x[3]}) + (kFixedOne - 1)) >> kFixedOrder) - 1;
    int by0 = (std::min({y[0], y[1], y[2], y[3]}) + (kFixedOne - 1) + adj) >> kFixedOrder;
    int by1 = ((std::max({y[0], y[1], y[2], y[3]}) + (kFixedOne - 1) + adj) >> kFixedOrder) - 1;
    bx0 = std::max(bx0, v.x0), by0 = std::max(by0, v.y0);
    bx1 = std::min(bx1, v.x1), by1 = std::min(by1, v.y1);
    if (bx0 > bx1 || by0 > by1) return;
    fill_planes(c, x, y, bx0, by0, bx1, by1, rgba);
}

// One line between two points of the world: clipped to the view's volume as the renderer clips it.
void line(RadarCanvas& c, const View& v, const Vertex& a, const Vertex& b, uint32_t rgba) {
    const unsigned mask = a.mask | b.mask;
    if (mask == 0) {
        setup_line(c, v, a.win, b.win, rgba);
        return;
    }
    if (a.mask & b.mask) return;
    float t0 = 0, t1 = 0;
    for (int plane = 0; plane < 6; ++plane) {
        if (!(mask & (1u << plane))) continue;
        const float dp0 = clip_distance(a, plane), dp1 = clip_distance(b, plane);
        if (!std::isfinite(dp0) || !std::isfinite(dp1)) return;
        if (dp1 < 0.0f) t1 = std::max(t1, dp1 / (dp1 - dp0));
        if (dp0 < 0.0f) t0 = std::max(t0, dp0 / (dp0 - dp1));
        if (t0 + t1 >= 1.0f) return;
    }
    float wa[2] = {a.win[0], a.win[1]}, wb[2] = {b.win[0], b.win[1]};
    if (a.mask) interpolate(v, t0, a, b, wa);
    if (b.mask) interpolate(v, t1, b, a, wb);
    setup_line(c, v, wa, wb, rgba);
}

}  // namespace

uint32_t radar_canvas_rgba(const float* colour) {
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const float f = std::min(std::max(colour[k], 0.0f), 1.0f) * 255.0f;
        out |= uint32_t(std::nearbyint(f)) << (8 * k);
    }
    return out | 0xff000000u;
}

void radar_canvas_begin(RadarCanvas& c, int fb_w, int fb_h, const int viewport[4], bool scissor,
                        const int scissor_box[4]) {
    fb_w = std::max(fb_w, 0), fb_h = std::max(fb_h, 0);
    const int tiles_x = (fb_w + RadarCanvas::kTile - 1) / RadarCanvas::kTile;
    const int tiles_y = (fb_h + RadarCanvas::kTile - 1) / RadarCanvas::kTile;
    if (fb_w != c.fb_w || fb_h != c.fb_h) {
        c.fb_w = fb_w, c.fb_h = fb_h;
        c.px.assign(size_t(fb_w) * size_t(fb_h), 0u);
        c.tiles_x = tiles_x, c.tiles_y = tiles_y;
        c.lit.assign(size_t(tiles_x) * size_t(tiles_y), 0);
        c.box.assign(size_t(tiles_x) * size_t(tiles_y), RadarCanvas::Box{});
    } else if (c.lit_tiles > 0) {
        // only what the last frame lit needs clearing: the boxes of its lit tiles
        for (int ty = 0; ty < tiles_y; ++ty)
            for (int tx = 0; tx < tiles_x; ++tx) {
                const size_t at = size_t(ty) * size_t(tiles_x) + size_t(tx);
                if (!c.lit[at]) continue;
                c.lit[at] = 0;
                const RadarCanvas::Box& b = c.box[at];
                const int x0 = tx * RadarCanvas::kTile + b.x0, n = b.x1 - b.x0 + 1;
                for (int r = ty * RadarCanvas::kTile + b.y0; r <= ty * RadarCanvas::kTile + b.y1; ++r)
                    std::memset(&c.px[size_t(r) * size_t(fb_w) + size_t(x0)], 0, size_t(n) * sizeof(uint32_t));
            }
    }
    c.lit_tiles = 0;
    std::memcpy(c.viewport, viewport, sizeof c.viewport);
    c.scissor = scissor;
    std::memcpy(c.scissor_box, scissor_box, sizeof c.scissor_box);
}

void radar_canvas_lines(RadarCanvas& c, const float* modelview, const float* projection, const float* xyz,
                        const unsigned* ix, size_t n_ix, uint32_t rgba) {
    if (c.px.empty()) return;
    const View v = view_of(c, modelview, projection);
    for (size_t k = 0; k + 1 < n_ix; k += 2) {
        const Vertex a = transform(v, &xyz[3 * size_t(ix[k])]);
        const Vertex b = transform(v, &xyz[3 * size_t(ix[k + 1])]);
        line(c, v, a, b, rgba);
    }
}

void radar_canvas_points(RadarCanvas& c, const float* modelview, const float* projection, const float* xyz,
                         size_t n_points, float size, uint32_t rgba) {
    if (c.px.empty()) return;
    const View v = view_of(c, modelview, projection);
    const int adj = 1;
    const int fixed_width = std::max(kFixedOne, (subpixel_snap(size) + kFixedOne / 2 - 1) & ~(kFixedOne - 1));
    const int width = fixed_width >> kFixedOrder;
    for (size_t k = 0; k < n_points; ++k) {
        const Vertex p = transform(v, &xyz[3 * k]);
        if (p.mask) continue;  // a point outside the view's volume is not drawn at all
        const int x0 = subpixel_snap(p.win[0]), y0 = subpixel_snap(p.win[1]) - adj;
        int bx0, by0;
        if (width == 1) {
            bx0 = x0 >> kFixedOrder, by0 = y0 >> kFixedOrder;
        } else if (width & 1) {
            bx0 = (x0 >> kFixedOrder) - (width - 1) / 2, by0 = (y0 >> kFixedOrder) - (width - 1) / 2;
        } else {
            bx0 = ((x0 + kFixedOne / 2) >> kFixedOrder) - width / 2,
            by0 = ((y0 + kFixedOne / 2) >> kFixedOrder) - width / 2;
        }
        const int bx1 = std::min(bx0 + width - 1, v.x1), by1 = std::min(by0 + width - 1, v.y1);
        bx0 = std::max(bx0, v.x0), by0 = std::max(by0, v.y0);
        for (int y = by0; y <= by1; ++y) span(c, y, bx0, bx1, rgba);
    }
}
