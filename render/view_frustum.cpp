// Clip planes of the frame's world (see view_frustum.h).
#include "render/view_frustum.h"

#include <algorithm>
#include <cmath>

namespace {

float plane[6][4];
float clip_m[16];
bool active = false;

}  // namespace

void view_clip_matrix(const float* m, const float* p, float* clip) {
    // with column-major storage row r of a matrix A is A[r], A[4 + r], A[8 + r], A[12 + r]
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += p[4 * k + r] * m[4 * col + k];
            clip[4 * col + r] = s;
        }
}

void view_frustum_set(const float* m, const float* p) {
    float* c = clip_m;
    view_clip_matrix(m, p, c);
    // left, right, bottom, top, near, far: w + x, w - x, w + y, w - y, w + z, w - z >= 0
    for (int k = 0; k < 6; ++k) {
        const int axis = k / 2;
        const float sign = k % 2 == 0 ? 1.0f : -1.0f;
        float len = 0;
        for (int col = 0; col < 4; ++col) {
            plane[k][col] = c[4 * col + 3] + sign * c[4 * col + axis];
            if (col < 3) len += plane[k][col] * plane[k][col];
        }
        len = std::sqrt(len);
        if (len > 0)
            for (float& v : plane[k]) v /= len;
    }
    active = true;
    for (const auto& q : plane)
        for (float v : q)
            if (!std::isfinite(v)) active = false;  // a degenerate camera culls nothing
}

void view_frustum_clear() { active = false; }

bool view_frustum_active() { return active; }

bool view_frustum_sphere(float x, float y, float z, float r) {
    if (!active) return true;
    for (const auto& q : plane)
        if (q[0] * x + q[1] * y + q[2] * z + q[3] < -r) return false;
    return true;
}

void view_cell_box(const float (*xyz)[GRID_N][3], int i, int j, float lift, float* lo, float* hi) {
    for (int k = 0; k < 3; ++k) lo[k] = 1e30f, hi[k] = -1e30f;
    for (int di = 0; di <= 1; ++di)
        for (int dj = 0; dj <= 1; ++dj)
            for (int k = 0; k < 3; ++k) {
                const float q = xyz[i + di][j + dj][k] + (k == 1 ? lift : 0);
                lo[k] = std::min(lo[k], q - 1), hi[k] = std::max(hi[k], q + 1);
            }
}

bool view_frustum_box(const float* lo, const float* hi) {
    if (!active) return true;
    for (const auto& q : plane) {
        // the corner furthest along the plane's normal
        const float x = q[0] >= 0 ? hi[0] : lo[0], y = q[1] >= 0 ? hi[1] : lo[1], z = q[2] >= 0 ? hi[2] : lo[2];
        if (q[0] * x + q[1] * y + q[2] * z + q[3] < 0) return false;
    }
    return true;
}

bool view_frustum_box_inside(const float* lo, const float* hi) {
    if (!active) return true;
    for (const auto& q : plane) {
        // the corner least far along the plane's normal
        const float x = q[0] >= 0 ? lo[0] : hi[0], y = q[1] >= 0 ? lo[1] : hi[1], z = q[2] >= 0 ? lo[2] : hi[2];
        if (!(q[0] * x + q[1] * y + q[2] * z + q[3] >= 0)) return false;
    }
    return true;
}

namespace {

// A world point in normalised device units; false at or behind the eye.
bool to_window(const float* c, const float* p, float* x, float* y) {
    const float w = c[3] * p[0] + c[7] * p[1] + c[11] * p[2] + c[15];
    if (!(w > 1e-3f)) return false;
    *x = (c[0] * p[0] + c[4] * p[1] + c[8] * p[2] + c[12]) / w;
    *y = (c[1] * p[0] + c[5] * p[1] + c[9] * p[2] + c[13]) / w;
    return true;
}

}  // namespace

bool view_box_extent(const float* lo, const float* hi, float* dx, float* dy) {
    if (!active) return false;
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (int k = 0; k < 8; ++k) {
        const float p[3] = {k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]};
        float x, y;
        if (!to_window(clip_m, p, &x, &y)) return false;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    *dx = x1 - x0, *dy = y1 - y0;
    return true;
}

bool view_box_diagonal_extent(const float* lo, const float* hi, float* dx, float* dy) {
    float xa, ya, xb, yb;
    if (!active || !to_window(clip_m, lo, &xa, &ya) || !to_window(clip_m, hi, &xb, &yb)) return false;
    *dx = std::max(xa, xb) - std::min(xa, xb), *dy = std::max(ya, yb) - std::min(ya, yb);
    return true;
}
