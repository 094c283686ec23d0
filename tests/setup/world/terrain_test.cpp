// Elevation, water classification, the water clean-up, hills, the majority filter, the second-flat
// discs and the sky-colour samples, over bitmaps made in the test.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "world_fixture.h"

namespace {

std::vector<unsigned char> grey_map(unsigned char v) { return std::vector<unsigned char>(GRID_N * GRID_N * 3, v); }
void texel(std::vector<unsigned char>& m, int i, int j, unsigned char r, unsigned char g, unsigned char b) {
    unsigned char* p = &m[(size_t(j) * GRID_N + i) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

TEST(Terrain, WaterIsBlueAboveRedAndHeightIsTheGreyLevel) {
    auto m = grey_map(0);
    struct Case {
        int i, j;
        unsigned char r, g, b;
        bool water;
        double height;
    } cases[] = {
        {3, 4, 10, 10, 11, true, 31.0 / 768.0 * 1000},  {5, 4, 11, 10, 10, false, 31.0 / 768.0 * 1000},
        {7, 4, 10, 10, 10, false, 30.0 / 768.0 * 1000}, {9, 4, 255, 255, 255, false, 255.0 / 256.0 * 1000},
        {0, 0, 0, 0, 255, true, 255.0 / 768.0 * 1000},
    };
    for (const Case& c : cases) texel(m, c.i, c.j, c.r, c.g, c.b);
    world_terrain_from_rgb(m.data(), 1000.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "texel " << c.i << "," << c.j);
        EXPECT_EQ(landuse[c.i][c.j], c.water ? LU_WATER : LU_FLAT);
        EXPECT_NEAR(planexyz[c.i][c.j][1], c.height, 1e-3);
        EXPECT_FLOAT_EQ(planexyz[c.i][c.j][0], 50.0f * c.i);
        EXPECT_FLOAT_EQ(planexyz[c.i][c.j][2], -50.0f * c.j);
    }
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(planest[100][200][k][0], corners[k][0]);
        EXPECT_EQ(planest[100][200][k][1], corners[k][1]);
    }
}

TEST(Terrain, SmoothingWorksInPlaceWithClampedNeighbours) {
    flat_world(0);
    set_height(0, 0, 100);
    world_smooth_terrain();
    // (0,0): itself twice through the clamped west and south neighbours
    EXPECT_NEAR(planexyz[0][0][1], 0.2 * (100 + 100 + 0 + 100 + 0), 1e-3);
    // (1,0) sees the already smoothed (0,0) = 60 and its clamped south neighbour (itself)
    EXPECT_NEAR(planexyz[1][0][1], 0.2 * 60, 1e-3);
}

struct CleanupCase {
    const char* what;
    std::vector<std::pair<int, int>> water;
    std::vector<std::pair<int, int>> kept;  // water after the pass (empty: none)
};

TEST(Terrain, WaterCleanUpKeepsOnlyWaterTheScanReachesBeforeLand) {
    std::vector<CleanupCase> cases;
    cases.push_back({"single cell", {{100, 100}}, {}});
    CleanupCase lake{"inland lake", {}, {}};
    for (int i = 200; i < 230; ++i)
        for (int j = 300; j < 320; ++j) lake.water.push_back({i, j});
    cases.push_back(lake);
    // a sea along the south edge, rows 0..9 all across: all but its top row survives
    CleanupCase sea{"south sea", {}, {}};
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < 10; ++j) {
            sea.water.push_back({i, j});
            if (j < 9) sea.kept.push_back({i, j});
        }
    cases.push_back(sea);
    // a south-west bay, columns 0..19 and rows 0..19: each row keeps one cell less than the row
    // below it, because the cell converted at the end of that row makes its neighbour convert
    CleanupCase bay{"south-west bay", {}, {}};
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            bay.water.push_back({i, j});
            if (i < 19 - j) bay.kept.push_back({i, j});
        }
    cases.push_back(bay);
    for (const CleanupCase& c : cases) {
        SCOPED_TRACE(c.what);
        flat_world(0);
        for (auto [i, j] : c.water) landuse[i][j] = LU_WATER;
        world_water_cleanup();
        int water = 0;
        for (int i = 0; i < GRID_N; ++i)
            for (int j = 0; j < GRID_N; ++j) water += landuse[i][j] == LU_WATER;
        EXPECT_EQ(water, int(c.kept.size()));
        for (auto [i, j] : c.kept) EXPECT_EQ(landuse[i][j], LU_WATER) << i << "," << j;
    }
}

TEST(Terrain, HillsNeedTheHillTextureAndASteepStep) {
    for (bool tex : {false, true}) {
        flat_world(0);
        // a ramp of 6 m per cell toward the east and 6 m per cell toward the north from (100,100)
        for (int i = 0; i < GRID_N; ++i)
            for (int j = 0; j < GRID_N; ++j)
                set_height(i, j, float((i > 100 ? (i - 100) * 6 : 0) + (j > 100 ? (j - 100) * 6 : 0)));
        landuse[300][300] = LU_WATER;
        world_hills(tex);
        EXPECT_EQ(landuse[150][150], tex ? LU_HILL : LU_FLAT);  // 6 + 6 m > 10 m
        EXPECT_EQ(landuse[150][50], LU_FLAT);                   // only 6 m
        EXPECT_EQ(landuse[300][300], LU_WATER);
        EXPECT_EQ(landuse[510][150], LU_FLAT);  // column 510 is never tested
    }
}

TEST(Terrain, MajorityFilterBlocks) {
    struct Case {
        const char* what;
        int flat, hill, water;
        int expect;
    } cases[] = {
        {"13 flat 12 hill", 13, 12, 0, LU_FLAT},
        {"12 flat 13 hill", 12, 13, 0, LU_HILL},
        {"one water", 12, 12, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flat_world(0);
        // block at (40, 40): cells 40..44; neighbouring blocks share row/column 44 and 40, so use
        // the block's own inner pattern and check its centre
        int k = 0;
        for (int a = 0; a < 5; ++a)
            for (int b = 0; b < 5; ++b, ++k)
                landuse[40 + a][40 + b] = k < c.flat ? LU_FLAT : (k < c.flat + c.hill ? LU_HILL : LU_WATER);
        // keep the neighbouring blocks from overwriting the shared cells: fill them with water
        for (int a = 35; a <= 49; ++a)
            for (int b = 35; b <= 49; ++b)
                if (a < 40 || a > 44 || b < 40 || b > 44) landuse[a][b] = LU_WATER;
        const int before = landuse[42][42];
        world_majority_filter();
        EXPECT_EQ(landuse[42][42], c.expect == -1 ? before : c.expect);
        if (c.expect != -1) {
            for (int a = 41; a <= 43; ++a)
                for (int b = 41; b <= 43; ++b) EXPECT_EQ(landuse[a][b], c.expect);
        }
    }
    flat_world(0);
    for (int j = 0; j < GRID_N; ++j) landuse[510][j] = landuse[j][509] = LU_HILL;
    world_majority_filter();
    for (int j = 0; j < GRID_N; ++j) {
        EXPECT_EQ(landuse[510][j], LU_HILL);
        EXPECT_EQ(landuse[j][509], LU_HILL);
    }
}

TEST(Terrain, SecondFlatDiscsOnlyOnFlatGround) {
    flat_world(0);
    for (int i = 0; i < GRID_N; ++i) landuse[i][256] = LU_HILL;
    world_flat2_discs();
    int flat2 = 0;
    for (int i = 0; i < GRID_N; ++i) {
        EXPECT_EQ(landuse[i][256], LU_HILL);
        for (int j = 0; j < GRID_N; ++j) flat2 += landuse[i][j] == LU_FLAT2;
    }
    // 500 discs of at least ~113 cells each, overlapping: a good share of the map
    EXPECT_GT(flat2, 30000);
    EXPECT_LT(flat2, GRID_N * GRID_N);
}

TEST(Terrain, SkyColoursComeFromTheSampledTexels) {
    memset(scratch_array, 0, sizeof scratch_array);
    auto put = [](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
        unsigned char* p = scratch_array + (size_t(x) + 1024 * size_t(y)) * 4;
        p[0] = r;
        p[1] = g;
        p[2] = b;
    };
    const int rows[10] = {33, 57, 82, 106, 131, 155, 180, 204, 229, 254};
    for (int s = 0; s < 10; ++s) {
        for (int b = 0; b < 10; ++b) put(14 * s + 7, rows[b], (unsigned char)(s * 20), (unsigned char)(b * 25), 255);
        put(14 * s + 4, 19, 51, 0, 0);
        put(14 * s + 10, 19, 0, 102, 0);
        put(14 * s + 7, 12, 0, 0, 153);
    }
    world_sample_sky();
    for (int s = 0; s < 10; ++s) {
        for (int b = 0; b < 10; ++b) {
            EXPECT_FLOAT_EQ(con.raw_sky_color[s][b][0], s * 20 / 255.0f);
            EXPECT_FLOAT_EQ(con.raw_sky_color[s][b][1], b * 25 / 255.0f);
            EXPECT_FLOAT_EQ(con.raw_sky_color[s][b][2], 1.0f);
        }
        EXPECT_FLOAT_EQ(con.raw_lit_color[s][0][0], 0.2f);
        EXPECT_FLOAT_EQ(con.raw_lit_color[s][1][1], 0.4f);
        EXPECT_FLOAT_EQ(con.raw_wat_color[s][2], 0.6f);
    }
}

}  // namespace
