// Terrain height by triangle interpolation, and points off the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "battle/battle_services.h"
#include "world_fixture.h"

namespace {

// Linear interpolation has no error on a plane, so any mismatch points to wrong corners or
// weights. At (1010, -2010) the height is 100 + 101 + 100.5 = 301.5.
TEST(Ground, APlaneIsReproducedExactlyInBothTriangles) {
    flat_world(0);
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < GRID_N; ++j) set_height(i, j, 100 + 0.1f * planexyz[i][j][0] - 0.05f * planexyz[i][j][2]);
    msc.over_obs = 0;
    const float pts[][2] = {{1010, -2010}, {1040, -2040}, {1025, -2025}, {25500, -25500}, {0, 0}};
    for (const auto& p : pts)
        EXPECT_NEAR(find_local_y(-1, p[0], p[1], "test"), 100 + 0.1f * p[0] - 0.05f * p[1], 1e-2) << p[0];
}

// The diagonal runs where the fractions across the cell sum to 1. Past it, B rises by 90 * (0.8 +
// 0.8 - 1) = 54 at the last point.
TEST(Ground, TrianglesMeetOnTheDiagonalAndTakeTheRightCorners) {
    flat_world(0);
    // cell (10, 20): a bump at (11, 21) belongs to triangle B only
    set_height(11, 21, 90);
    const float x0 = 500, z0 = -1000;
    EXPECT_NEAR(find_local_y(-1, x0 + 10, z0 - 10, "A"), 0, 1e-4);  // near (10, 20): triangle A
    EXPECT_NEAR(find_local_y(-1, x0 + 25, z0 - 25, "diagonal"), 0, 1e-4);
    EXPECT_NEAR(find_local_y(-1, x0 + 40, z0 - 40, "B"), 90 * 0.6f, 1e-3);
}

// Each axis is clamped separately: x = 30000 becomes column 511 while z = -1000 keeps row 20,
// giving 551. NaN falls back to index 0.
TEST(Ground, PointsOffTheGridTakeTheEdgeHeight) {
    flat_world(0);
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < GRID_N; ++j) set_height(i, j, float(i + 2 * j));
    struct Case {
        float x, z, expect;
    } cases[] = {
        {-5000, -1000, 0 + 2 * 20},    // west of the grid
        {30000, -1000, 511 + 2 * 20},  // east
        {1000, 4000, 20},              // south (z > 0)
        {1000, -99999, 20 + 2 * 511},  // north
        {NAN, NAN, 0},
        {1e30f, -1e30f, 511 + 2 * 511},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(find_local_y(-1, c.x, c.z, "off grid"), c.expect, 1e-2) << c.x << "," << c.z;
}

// With all vertices at the origin the cells have no width, so dividing by vertex spacing would not
// give a finite height.
TEST(Ground, AGridNotYetBuiltGivesItsCornerHeight) {
    memset(planexyz, 0, sizeof planexyz);
    EXPECT_FLOAT_EQ(find_local_y(-1, 12800, -12800, "before any world"), 0);
}

// The roof height applies only to the index held in sta1.a; index 4 at the same point still gets
// the ground.
TEST(Ground, ThePlayerOverABuildingStandsOnItsRoof) {
    flat_world(5);
    sta1.a = 3;
    msc.over_obs = 1;
    msc.obs_elev = 77;
    EXPECT_FLOAT_EQ(find_local_y(3, 100, -100, "y agl"), 77);
    EXPECT_FLOAT_EQ(find_local_y(4, 100, -100, "y agl"), 5);
    // The flag is global and would carry the roof height into later tests.
    msc.over_obs = 0;
}

}  // namespace
