// The occlusion map of the frame (see occlusion_map.h).
#include "render/occlusion_map.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr float kNearest = 1;                            // eye depth (m) a quad or box must lie beyond, everywhere
constexpr float kMinOccluder = 1 * OcclusionMap::kTile;  // px, the least width and height of an occluder

static_assert(OcclusionMap::kTile == 8, "a tile's row of pixels is a byte of its mask");

// The pixels of a tile (bit 8 r + q for row r, column q) where a linear function, e0 at the first
// pixel centre and rising by ax a column and ay a row, is above 0: four columns at a time.
unsigned long long inside_mask(float e0, float ax, float ay) {
    unsigned long long in = 0;
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    const __m128 left = _mm_mul_ps(_mm_set1_ps(ax), _mm_setr_ps(0, 1, 2, 3));
    const __m128 right = _mm_mul_ps(_mm_set1_ps(ax), _mm_setr_ps(4, 5, 6, 7));
    for (int r = 0; r < OcclusionMap::kTile; ++r) {
        const __m128 e = _mm_set1_ps(e0 + ay * float(r));
        const unsigned row = unsigned(_mm_movemask_ps(_mm_cmpgt_ps(_mm_add_ps(e, left), zero))) |
                             unsigned(_mm_movemask_ps(_mm_cmpgt_ps(_mm_add_ps(e, right), zero))) << 4;
        in |= (unsigned long long)row << (8 * r);
    }
#else
    for (int r = 0; r < OcclusionMap::kTile; ++r) {
        const float e = e0 + ay * float(r);
        for (int q = 0; q < OcclusionMap::kTile; ++q)
            if (e + ax * float(q) > 0) in |= 1ull << (8 * r + q);
    }
#endif
    return in;
}

}  // namespace

void OcclusionMap::begin(const float* clip, int w, int h) {
    std::copy(clip, clip + 16, clip_);
    w_ = std::max(w, 0), h_ = std::max(h, 0);
    tw_ = (w_ + kTile - 1) / kTile, th_ = (h_ + kTile - 1) / kTile;
    const size_t n = size_t(tw_) * size_t(th_);
    near_.assign(n, 0.0f);
    part_mask_.assign(n, 0ull);
    part_near_.assign(n, 1e30f);
    if (outside_.size() == n && outside_w_ == w_ && outside_h_ == h_) return;
    outside_w_ = w_, outside_h_ = h_;
    outside_.assign(n, 0ull);
    for (int j = 0; j < th_; ++j)
        for (int i = 0; i < tw_; ++i) {
            unsigned long long m = 0;
            for (int b = 0; b < kTile * kTile; ++b)
                if (i * kTile + b % kTile >= w_ || j * kTile + b / kTile >= h_) m |= 1ull << b;
            outside_[size_t(j) * size_t(tw_) + size_t(i)] = m;
        }
}

bool OcclusionMap::project(const float* p, float* x, float* y, float* inv_w) const {
    const float* c = clip_;
    const float w = c[3] * p[0] + c[7] * p[1] + c[11] * p[2] + c[15];
    if (!(w > kNearest)) return false;
    *inv_w = 1 / w;
    *x = ((c[0] * p[0] + c[4] * p[1] + c[8] * p[2] + c[12]) * *inv_w + 1) * 0.5f * float(w_);
    *y = ((c[1] * p[0] + c[5] * p[1] + c[9] * p[2] + c[13]) * *inv_w + 1) * 0.5f * float(h_);
    return true;
}

void OcclusionMap::add_quad(const float corner[4][3]) {
    if (tw_ == 0) return;
    float x[4], y[4], iw[4];
    for (int k = 0; k < 4; ++k)
        if (!project(corner[k], &x[k], &y[k], &iw[k])) return;
    const float x0 = std::min({x[0], x[1], x[2], x[3]}), x1 = std::max({x[0], x[1], x[2], x[3]});
    const float y0 = std::min({y[0], y[1], y[2], y[3]}), y1 = std::max({y[0], y[1], y[2], y[3]});
    // a quad narrower or lower than a tile covers hardly a tile whole (a long one a tile or two
    // high, such as a bridge's deck far off, still hides much behind it)
    if (x1 - x0 < kMinOccluder || y1 - y0 < kMinOccluder) return;
    // the winding in the window, and 1 / depth over the window as a plane through three corners
    // (1 / depth of a flat surface is affine in window coordinates)
    float area = 0;
    for (int k = 0; k < 4; ++k) area += x[k] * y[(k + 1) % 4] - x[(k + 1) % 4] * y[k];
    if (!(std::fabs(area) > 1)) return;
    const float s = area > 0 ? 1.0f : -1.0f;
    int a = 0, b = 1, c = 2;
    {
        // the three corners spanning the largest triangle give the steadiest plane
        float best = -1;
        for (int skip = 0; skip < 4; ++skip) {
            const int i = (skip + 1) % 4, j = (skip + 2) % 4, k = (skip + 3) % 4;
            const float t = std::fabs((x[j] - x[i]) * (y[k] - y[i]) - (x[k] - x[i]) * (y[j] - y[i]));
            if (t > best) best = t, a = i, b = j, c = k;
        }
    }
    const float det = (x[b] - x[a]) * (y[c] - y[a]) - (x[c] - x[a]) * (y[b] - y[a]);
    if (!(std::fabs(det) > 1e-3f)) return;
    const float gx = ((iw[b] - iw[a]) * (y[c] - y[a]) - (iw[c] - iw[a]) * (y[b] - y[a])) / det;
    const float gy = ((x[b] - x[a]) * (iw[c] - iw[a]) - (x[c] - x[a]) * (iw[b] - iw[a])) / det;
    const float iw_lo = std::min({iw[0], iw[1], iw[2], iw[3]});
    const float iw_hi = std::max({iw[0], iw[1], iw[2], iw[3]});  // the quad's nearest point
    auto inv_w_at = [&](float px, float py) { return iw[a] + gx * (px - x[a]) + gy * (py - y[a]); };
    // Edge k (from corner k to the next) as a function of a pixel centre, positive inside: a pixel
    // centre is inside the quad when it lies on the inner side of all four edges, by a margin.
    struct Edge {
        float x, y, dx, dy, margin;
    };
    Edge edge[4];
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        edge[k] = Edge{x[k], y[k], x[n] - x[k], y[n] - y[k], 0.01f * (std::fabs(x[n] - x[k]) + std::fabs(y[n] - y[k]))};
    }
    auto edge_at = [&](const Edge& e, float px, float py) { return s * (e.dx * (py - e.y) - e.dy * (px - e.x)); };
    float edge_down[4], edge_up[4];  // what the steps across a tile could take from and add to each edge
    for (int k = 0; k < 4; ++k) {
        const float across = -s * edge[k].dy * (kTile - 1), up = s * edge[k].dx * (kTile - 1);
        edge_down[k] = std::min(0.0f, across) + std::min(0.0f, up);
        edge_up[k] = std::max(0.0f, across) + std::max(0.0f, up);
    }
    // how far the steps through a tile, or a block of tiles, could round edge e at pixel (px, py)
    auto slack_at = [](const Edge& e, float px, float py) {
        return 1e-5f * (std::fabs(e.dx) * (std::fabs(py - e.y) + kTile) +
                        std::fabs(e.dy) * (std::fabs(px - e.x) + kTile) + e.margin) +
               1e-6f;
    };
    // the tile t whole under the quad, or the part of it in mask
    // (1 / depth is affine over the window: its least over a tile's corner pixels is at the first
    // one, moved by each step across the tile that lowers it)
    const float iw_down = std::min(0.0f, gx * (kTile - 1)) + std::min(0.0f, gy * (kTile - 1));
    auto cover = [&](size_t t, unsigned long long mask, float px0, float py0) {
        const float far_all = std::max(iw_lo, inv_w_at(px0, py0) + iw_down) * (1 - 1e-4f);
        mask |= outside_[t];
        if (mask == ~0ull) {
            // the farthest point of the quad over the tile, never beyond its farthest corner
            near_[t] = std::max(near_[t], far_all);
            return;
        }
        // a part of the tile: pooled with the other parts at the farthest of them
        part_mask_[t] |= mask;
        part_near_[t] = std::min(part_near_[t], far_all);
        if (part_mask_[t] == ~0ull) {
            near_[t] = std::max(near_[t], part_near_[t]);
            part_mask_[t] = 0, part_near_[t] = 1e30f;
        }
    };
    // one tile: each edge at the tile's corners; all four inside, the edge holds the whole tile.
    // Otherwise the edge is stepped through pixel by pixel, unless all four corners lie surely
    // inside or surely outside it, by more than the steps could round to.
    auto tile = [&](int i, int j) {
        const size_t t = size_t(j) * size_t(tw_) + size_t(i);
        // a tile covered whole by a surface nearer than all of the quad can take nothing from it
        if (near_[t] >= iw_hi) return;
        // the tile's first pixel centre
        const float px0 = float(i * kTile) + 0.5f, py0 = float(j * kTile) + 0.5f;
        bool whole = true, cut[4] = {false, false, false, false};
        for (int k = 0; k < 4; ++k) {
            // the edge at the tile's corner pixels: its value at the first, and the least and the
            // most the steps across the tile add to it (an edge is affine over the window)
            const Edge& e = edge[k];
            const float c0 = edge_at(e, px0, py0);
            const float lo_c = c0 + edge_down[k], hi_c = c0 + edge_up[k];
            const float lo = lo_c - e.margin, hi = hi_c - e.margin;
            const float slack = slack_at(e, px0, py0);
            if (!(lo_c > e.margin)) whole = false;
            if (hi < -slack) return;
            cut[k] = !(lo > slack);
        }
        unsigned long long mask = ~0ull;
        if (!whole) {
            for (int k = 0; k < 4 && mask; ++k) {
                if (!cut[k]) continue;
                // edge k as a linear function over the tile, at each pixel centre of it
                const Edge& g = edge[k];
                mask &= inside_mask(edge_at(g, px0, py0) - g.margin, -s * g.dy, s * g.dx);
            }
            if (!mask) return;
        }
        cover(t, mask, px0, py0);
    };
    // The tiles in blocks of kBlock x kBlock: a block whose corners lie surely inside every edge
    // is covered whole, tile by tile, without testing them; one whose corners lie surely outside
    // one edge is passed over; the others are gone through tile by tile.
    constexpr int kBlock = 8;
    const int i0 = std::max(0, int(std::floor(x0 / kTile))), i1 = std::min(tw_ - 1, int(std::floor(x1 / kTile)));
    const int j0 = std::max(0, int(std::floor(y0 / kTile))), j1 = std::min(th_ - 1, int(std::floor(y1 / kTile)));
    for (int bj = j0; bj <= j1; bj += kBlock)
        for (int bi = i0; bi <= i1; bi += kBlock) {
            const int bi1 = std::min(bi + kBlock - 1, i1), bj1 = std::min(bj + kBlock - 1, j1);
            const float qx[2] = {float(bi * kTile) + 0.5f, float(bi1 * kTile) + 0.5f + kTile - 1};
            const float qy[2] = {float(bj * kTile) + 0.5f, float(bj1 * kTile) + 0.5f + kTile - 1};
            bool inside_all = true, outside_one = false;
            for (int k = 0; k < 4 && !outside_one; ++k) {
                const Edge& e = edge[k];
                float lo = 1e30f, hi = -1e30f, slack = 0;
                for (int q = 0; q < 4; ++q) {
                    const float v = edge_at(e, qx[q & 1], qy[q >> 1]) - e.margin;
                    lo = std::min(lo, v), hi = std::max(hi, v);
                    slack = std::max(slack, slack_at(e, qx[q & 1], qy[q >> 1]));
                }
                if (!(lo > slack)) inside_all = false;
                if (hi < -slack) outside_one = true;
            }
            if (outside_one) continue;
            for (int j = bj; j <= bj1; ++j)
                for (int i = bi; i <= bi1; ++i) {
                    if (inside_all)
                        cover(size_t(j) * size_t(tw_) + size_t(i), ~0ull, float(i * kTile) + 0.5f,
                              float(j * kTile) + 0.5f);
                    else tile(i, j);
                }
        }
}

bool OcclusionMap::points_hidden(const float (*p)[3], int n) const {
    if (tw_ == 0) return false;
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f, iw_hi = 0;
    for (int k = 0; k < n; ++k) {
        float x, y, iw;
        if (!project(p[k], &x, &y, &iw)) return false;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        iw_hi = std::max(iw_hi, iw);
    }
    iw_hi *= 1 + 1e-4f;
    // every tile the outline could reach, a pixel more all round for rounding
    const int i0 = std::max(0, int(std::floor((x0 - 1) / kTile))),
              i1 = std::min(tw_ - 1, int(std::floor((x1 + 1) / kTile)));
    const int j0 = std::max(0, int(std::floor((y0 - 1) / kTile))),
              j1 = std::min(th_ - 1, int(std::floor((y1 + 1) / kTile)));
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            if (!(near_[size_t(j) * size_t(tw_) + size_t(i)] > iw_hi)) return false;
    return true;
}

bool OcclusionMap::hidden(const float* lo, const float* hi) const {
    float p[8][3];
    for (int k = 0; k < 8; ++k)
        p[k][0] = k & 1 ? hi[0] : lo[0], p[k][1] = k & 2 ? hi[1] : lo[1], p[k][2] = k & 4 ? hi[2] : lo[2];
    return points_hidden(p, 8);
}

bool OcclusionMap::hidden_quad(const float corner[4][3]) const { return points_hidden(corner, 4); }

bool OcclusionMap::may_cover(const float* lo, const float* hi) const {
    if (tw_ == 0) return false;
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (int k = 0; k < 8; ++k) {
        const float p[3] = {k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]};
        float x, y, iw;
        if (!project(p, &x, &y, &iw)) return true;  // a quad of it could still lie wholly beyond
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // The box lies beyond the eye's plane, so each quad inside it shows inside the outline of its
    // corners; a pixel's margin for rounding.
    return x1 - x0 >= kMinOccluder - 1 && y1 - y0 >= kMinOccluder - 1;
}
