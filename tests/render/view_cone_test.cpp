// The view cone's test of a whole rectangle: whatever it answers for the rectangle, in_cone must
// answer for every point of it, up to the last rounding at the cone's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "render/view_cone.h"
#include "util/numeric.h"

namespace {

struct Cone {
    const char* what;
    float x[4], z[4], buffer;
};

void set(const Cone& c) {
    x0_cone = c.x[0], x1_cone = c.x[1], x2_cone = c.x[2], x3_cone = c.x[3];
    z0_cone = c.z[0], z1_cone = c.z[1], z2_cone = c.z[2], z3_cone = c.z[3];
    set_cone(c.buffer);
}

// The footprint of a level look from (5000, -5000) along heading psi (degrees, 0 north, 90 east):
// a trapezoid from 1 m to len ahead, corners clockwise from above as the cone keeps them.
Cone level(const char* what, float psi, float fov, float len, float buffer) {
    const float d = 3.14159265f / 180, l = (psi - fov / 2) * d, r = (psi + fov / 2) * d;
    const float far = len / std::cos(fov / 2 * d);
    return Cone{what,
                {5000 + std::sin(l), 5000 + far * std::sin(l), 5000 + far * std::sin(r), 5000 + std::sin(r)},
                {-5000 - std::cos(l), -5000 - far * std::cos(l), -5000 - far * std::cos(r), -5000 - std::cos(r)},
                buffer};
}

// in_cone answers as the region test of each edge in turn, clockwise, with the margin: for cones
// of every turn, edges along the axes and the diagonals, a corner twice over, and points all round.
TEST(ViewCone, APointIsInsideExactlyWhenEachEdgesRegionTestSaysSo) {
    std::vector<Cone> cones;
    for (float psi = 0; psi < 360; psi += 7.5f) cones.push_back(level("turned", psi, 100, 2000, 500));
    cones.push_back({"looking down", {4800, 4800, 5200, 5200}, {-4700, -5300, -5300, -4700}, 250});
    cones.push_back({"diagonal edges", {5000, 4000, 6000, 5002}, {-5000, -6000, -6000, -5000}, 100});
    // an edge of no length holds nothing inside it
    cones.push_back({"a corner twice over", {5000, 4000, 6000, 5000}, {-5000, -6000, -6000, -5000}, 50});
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> at(-2600, 2600);
    for (const Cone& c : cones) {
        set(c);
        int in = 0;
        for (int n = 0; n < 3000; ++n) {
            float x = 5000 + at(rng), z = -5000 + at(rng);
            if (n % 5 == 0) x = std::round(x), z = std::round(z);  // on the lattice the corners lie on
            bool want = x >= x_lo_cone && x <= x_hi_cone && z >= z_lo_cone && z <= z_hi_cone;
            for (int e = 0; e < 4 && want; ++e)
                want = inside_cw_reg(c.x[e], c.z[e], c.x[(e + 1) % 4], c.z[(e + 1) % 4], x, z, c.buffer) != 0;
            ASSERT_EQ(in_cone(x, z), want ? 1 : 0) << c.what << " at " << x << " " << z;
            in += want;
        }
        if (std::string(c.what) == "a corner twice over") EXPECT_EQ(in, 0);
        else EXPECT_GT(in, 20) << c.what;
    }
}

TEST(ViewCone, ARectangleIsWhollyInOrOutOnlyWhenEveryPointOfItIs) {
    const Cone cones[] = {
        level("looking north", 0, 100, 2000, 500),
        level("looking east of north-east", 71, 100, 2500, 500),
        level("looking south-west", 225, 100, 2000, 100),
        level("looking west, narrow", 270, 30, 2400, 250),
        // looking straight down: a rectangle round the eye, its edges along the axes
        {"looking down", {4800, 4800, 5200, 5200}, {-4700, -5300, -5300, -4700}, 250},
        {"looking down, no margin", {4000, 4000, 6000, 6000}, {-4000, -6000, -6000, -4000}, 0},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(0, 1);
    for (const Cone& c : cones) {
        set(c);
        int whole[3] = {0, 0, 0};  // answers -1, 0 and 1
        for (int n = 0; n < 4000; ++n) {
            const float w = n % 4 == 0 ? 256 : 1 + 600 * at(rng), h = n % 4 == 0 ? 256 : 1 + 600 * at(rng);
            float x0 = 2500 + 5000 * at(rng), z0 = -7500 + 5000 * at(rng);
            if (n % 4 == 0) x0 = std::floor(x0 / 256) * 256, z0 = std::floor(z0 / 256) * 256;  // grid cells
            const float x1 = x0 + w, z1 = z0 + h;
            const int got = in_cone_rect(x0, z0, x1, z1);
            ASSERT_TRUE(got >= -1 && got <= 1);
            ++whole[got + 1];
            if (got < 0) continue;
            // the corners, the edges and a lattice inside, and points at random
            for (int k = 0; k <= 16; ++k)
                for (int m = 0; m <= 16; ++m) {
                    const float x = k == 16 ? x1 : x0 + w * float(k) / 16, z = m == 16 ? z1 : z0 + h * float(m) / 16;
                    ASSERT_EQ(in_cone(x, z), got)
                        << c.what << ": " << x0 << " " << z0 << " " << x1 << " " << z1 << " at " << x << " " << z;
                }
            for (int k = 0; k < 32; ++k) {
                const float x = std::fmin(x1, x0 + w * at(rng)), z = std::fmin(z1, z0 + h * at(rng));
                ASSERT_EQ(in_cone(x, z), got) << c.what << " at " << x << " " << z;
            }
        }
        // every answer comes up, so the above tested something
        EXPECT_GT(whole[0], 50) << c.what;
        EXPECT_GT(whole[1], 50) << c.what;
        EXPECT_GT(whole[2], 50) << c.what;
    }
}

}  // namespace
