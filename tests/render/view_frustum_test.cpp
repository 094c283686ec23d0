// The clip volume the drawers cull against: a point passes exactly when it projects inside the
// clip cube, a sphere or box fails only when wholly outside, and with no volume set all pass.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "render/view_frustum.h"

namespace {

// Column-major 4 x 4 product a b.
void mul(const float* a, const float* b, float* out) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[4 * k + r] * b[4 * c + k];
            out[4 * c + r] = s;
        }
}

// A perspective projection as glFrustum builds it, and a camera turned by psi about y and the by
// the about x, placed at eye.
struct Camera {
    float proj[16]{}, view[16]{};
    Camera(float fovx_deg, float aspect, float n, float f, float psi_deg, float the_deg, const float* eye) {
        const float r = n * std::tan(fovx_deg * 0.5f * 3.14159265f / 180), t = r / aspect;
        proj[0] = n / r, proj[5] = n / t, proj[10] = -(f + n) / (f - n), proj[11] = -1, proj[14] = -2 * f * n / (f - n);
        const float p = psi_deg * 3.14159265f / 180, h = the_deg * 3.14159265f / 180;
        const float ry[16] = {std::cos(p), 0, std::sin(p), 0, 0, 1, 0, 0, -std::sin(p), 0, std::cos(p), 0, 0, 0, 0, 1};
        const float rx[16] = {1, 0, 0, 0, 0, std::cos(h), -std::sin(h), 0, 0, std::sin(h), std::cos(h), 0, 0, 0, 0, 1};
        const float tr[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -eye[0], -eye[1], -eye[2], 1};
        float a[16];
        mul(rx, ry, a);
        mul(a, tr, view);
    }
    // whether a world point lands inside the clip cube
    bool sees(float x, float y, float z) const {
        float pv[16], c[4];
        mul(proj, view, pv);
        for (int r = 0; r < 4; ++r) c[r] = pv[r] * x + pv[4 + r] * y + pv[8 + r] * z + pv[12 + r];
        return c[3] > 0 && std::fabs(c[0]) <= c[3] && std::fabs(c[1]) <= c[3] && std::fabs(c[2]) <= c[3];
    }
};

}  // namespace

TEST(ViewFrustum, PointsPassExactlyWhenTheyProjectIntoTheWindow) {
    const float eyes[3][3] = {{0, 0, 0}, {12800, 40, -12800}, {300, 500, -9000}};
    const float turns[3][2] = {{0, 0}, {37, -4}, {-150, -60}};
    std::mt19937 rng(7);
    for (int c = 0; c < 3; ++c) {
        const Camera cam(90, 4.0f / 3, 1, 3111, turns[c][0], turns[c][1], eyes[c]);
        view_frustum_set(cam.view, cam.proj);
        ASSERT_TRUE(view_frustum_active());
        std::uniform_real_distribution<float> d(-2500, 2500);
        int in = 0, out = 0;
        for (int k = 0; k < 20000; ++k) {
            const float x = eyes[c][0] + d(rng), y = eyes[c][1] + d(rng) * 0.3f, z = eyes[c][2] + d(rng);
            const bool sees = cam.sees(x, y, z);
            // a point right on a plane may fall either way by rounding; keep off the edges
            if (sees != view_frustum_sphere(x, y, z, 0)) {
                EXPECT_TRUE(view_frustum_sphere(x, y, z, 0.01f) && !view_frustum_sphere(x, y, z, -0.01f))
                    << "camera " << c << " point " << x << " " << y << " " << z;
            }
            (sees ? in : out)++;
        }
        EXPECT_GT(in, 500) << "camera " << c;
        EXPECT_GT(out, 500) << "camera " << c;
    }
}

TEST(ViewFrustum, SpheresAndBoxesFailOnlyWhollyOutside) {
    const float eye[3] = {0, 0, 0};
    const Camera cam(90, 1, 1, 1000, 0, 0, eye);  // looking down -z, 45 degrees either side
    view_frustum_set(cam.view, cam.proj);
    struct Case {
        float x, y, z, r;
        bool keep;
        const char* what;
    };
    const Case cases[] = {
        {0, 0, -100, 1, true, "straight ahead"},
        {0, 0, 100, 1, false, "behind"},
        {0, 0, 5, 10, true, "behind but reaching past the eye"},
        {-150, 0, -100, 30, false, "left of the side plane by more than its radius"},
        {-150, 0, -100, 40, true, "left but reaching across the side plane"},
        {0, 0, -1200, 150, false, "beyond the far plane"},
        {0, 0, -1200, 250, true, "straddling the far plane"},
        {0, 90, -100, 5, true, "high but inside"},
    };
    for (const Case& c : cases) EXPECT_EQ(view_frustum_sphere(c.x, c.y, c.z, c.r), c.keep) << c.what;

    const float ahead_lo[3] = {-5, -5, -60}, ahead_hi[3] = {5, 5, -50};
    const float behind_lo[3] = {-5, -5, 20}, behind_hi[3] = {5, 5, 30};
    const float wall_lo[3] = {-500, -1, -20}, wall_hi[3] = {500, 1, 40};              // crosses the view
    const float corner_lo[3] = {-200, -200, -110}, corner_hi[3] = {-130, 200, -100};  // left of the view
    EXPECT_TRUE(view_frustum_box(ahead_lo, ahead_hi));
    EXPECT_FALSE(view_frustum_box(behind_lo, behind_hi));
    EXPECT_TRUE(view_frustum_box(wall_lo, wall_hi));
    EXPECT_FALSE(view_frustum_box(corner_lo, corner_hi));
}

TEST(ViewFrustum, ABoxIsWhollyInsideOnlyWhenEveryPointOfItIs) {
    const float eye[3] = {0, 0, 0};
    const Camera cam(90, 1, 1, 1000, 0, 0, eye);  // looking down -z, 45 degrees either side
    view_frustum_set(cam.view, cam.proj);
    struct Case {
        float lo[3], hi[3];
        bool inside;
        const char* what;
    };
    const Case cases[] = {
        {{-5, -5, -60}, {5, 5, -50}, true, "ahead"},
        {{-5, -5, -60}, {70, 5, -50}, false, "ahead, reaching out to the right"},
        {{-5, -70, -60}, {5, 5, -50}, false, "ahead, reaching out below"},
        {{-5, -5, -60}, {5, 5, 0.5f}, false, "ahead, reaching behind the near plane"},
        {{-5, -5, -1100}, {5, 5, -50}, false, "ahead, reaching beyond the far plane"},
        {{-200, -200, -110}, {-130, 200, -100}, false, "left of the view"},
        {{-500, -1, -20}, {500, 1, 40}, false, "across the view"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view_frustum_box_inside(c.lo, c.hi), c.inside) << c.what;
        if (c.inside) {
            EXPECT_TRUE(view_frustum_box(c.lo, c.hi)) << c.what;
        }
    }
    // a box called inside has all of its corners and points inside
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> d(-1, 1);
    int inside = 0;
    for (int k = 0; k < 5000; ++k) {
        const float c[3] = {300 * d(rng), 300 * d(rng), -520 + 500 * d(rng)},
                    h[3] = {60 * std::fabs(d(rng)), 60 * std::fabs(d(rng)), 60 * std::fabs(d(rng))};
        const float lo[3] = {c[0] - h[0], c[1] - h[1], c[2] - h[2]}, hi[3] = {c[0] + h[0], c[1] + h[1], c[2] + h[2]};
        if (!view_frustum_box_inside(lo, hi)) continue;
        ++inside;
        for (int m = 0; m < 27; ++m) {
            const float p[3] = {lo[0] + (hi[0] - lo[0]) * float(m % 3) / 2,
                                lo[1] + (hi[1] - lo[1]) * float(m / 3 % 3) / 2,
                                lo[2] + (hi[2] - lo[2]) * float(m / 9) / 2};
            ASSERT_TRUE(cam.sees(p[0], p[1], p[2])) << p[0] << " " << p[1] << " " << p[2];
        }
    }
    EXPECT_GT(inside, 500);
    view_frustum_clear();
    const float far_lo[3] = {1e6f, 1e6f, 1e6f}, far_hi[3] = {2e6f, 2e6f, 2e6f};
    EXPECT_TRUE(view_frustum_box_inside(far_lo, far_hi));  // with no volume, nothing is out of it
}

// The span of a box's two opposite corners in the window is a lower bound of the whole box's,
// worked out the same way: whenever both are known the diagonal's is never the larger, and it is
// the same for a box seen so that those two corners are its outermost.
TEST(ViewFrustum, TwoOppositeCornersNeverSpanMoreThanTheBox) {
    const float eye[3] = {12800, 40, -12800};
    const Camera cam(90, 4.0f / 3, 1, 3111, 37, -4, eye);
    view_frustum_set(cam.view, cam.proj);
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> d(-1, 1);
    int both = 0;
    for (int k = 0; k < 20000; ++k) {
        const float c[3] = {eye[0] + 1500 * d(rng), eye[1] + 100 * d(rng), eye[2] + 1500 * d(rng)};
        const float h[3] = {80 * std::fabs(d(rng)), 60 * std::fabs(d(rng)), 80 * std::fabs(d(rng))};
        const float lo[3] = {c[0] - h[0], c[1] - h[1], c[2] - h[2]}, hi[3] = {c[0] + h[0], c[1] + h[1], c[2] + h[2]};
        float dx, dy, ddx, ddy;
        const bool box = view_box_extent(lo, hi, &dx, &dy), diagonal = view_box_diagonal_extent(lo, hi, &ddx, &ddy);
        if (box) {
            ASSERT_TRUE(diagonal);
        }  // every corner in front of the eye, the two as well
        if (!box || !diagonal) continue;
        ++both;
        ASSERT_LE(ddx, dx) << k;
        ASSERT_LE(ddy, dy) << k;
    }
    EXPECT_GT(both, 5000);
    // a flat square facing the eye straight ahead: lo and hi are its outermost corners
    const Camera ahead(90, 1, 1, 1000, 0, 0, std::array<float, 3>{0, 0, 0}.data());
    view_frustum_set(ahead.view, ahead.proj);
    const float lo[3] = {-10, -5, -100}, hi[3] = {10, 5, -100};
    float dx, dy, ddx, ddy;
    ASSERT_TRUE(view_box_extent(lo, hi, &dx, &dy));
    ASSERT_TRUE(view_box_diagonal_extent(lo, hi, &ddx, &ddy));
    EXPECT_EQ(ddx, dx);
    EXPECT_EQ(ddy, dy);
    EXPECT_NEAR(dx, 0.2f, 1e-5f);
    view_frustum_clear();
    EXPECT_FALSE(view_box_diagonal_extent(lo, hi, &dx, &dy));
}

TEST(ViewFrustum, NoVolumeOrADegenerateCameraCullsNothing) {
    view_frustum_clear();
    EXPECT_FALSE(view_frustum_active());
    EXPECT_TRUE(view_frustum_sphere(0, 0, 1e6f, 0));
    const float lo[3] = {1e6f, 1e6f, 1e6f}, hi[3] = {2e6f, 2e6f, 2e6f};
    EXPECT_TRUE(view_frustum_box(lo, hi));

    const float eye[3] = {0, 0, 0};
    Camera cam(90, 1, 1, 1000, 0, 0, eye);
    cam.proj[0] = std::nanf("");
    view_frustum_set(cam.view, cam.proj);
    EXPECT_FALSE(view_frustum_active());
    EXPECT_TRUE(view_frustum_sphere(0, 0, 1e6f, 0));
}
