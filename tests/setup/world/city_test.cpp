// The automatic city on a flat map, its monorail lines, the forests, and the per-rebuild marks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "world_fixture.h"

namespace {

int count_named(const char* n) {
    int c = 0;
    for (int o = 0; o < obj_max_use; ++o) c += strcmp(obj_name[o], n) == 0;
    return c;
}

TEST(City, TowersBlocksAndLandUseOnAFlatMap) {
    flat_world(120);
    world_clear_objects();
    world_auto_city(1);
    // every lattice point whose 20-cell neighbourhood is level has a tower: 50..450 minus the
    // lattice points whose +-10 reaches outside 20..491 (none do)
    EXPECT_EQ(count_named("Vaskor"), 81);
    int blocks = 0;
    for (int o = 0; o < obj_max_use; ++o) {
        const std::string n = obj_name[o];
        if (n == "Vaskor") {
            const int i = int(std::lround(obj_xyzpa[o][0] / 50)), j = int(std::lround(-obj_xyzpa[o][2] / 50));
            EXPECT_EQ(landuse[i][j], LU_TOWER);
            EXPECT_FLOAT_EQ(obj_xyzpa[o][1], 120);
        } else {
            ++blocks;
            const int i = int(std::lround(obj_xyzpa[o][0] / 50)), j = int(std::lround(-obj_xyzpa[o][2] / 50));
            EXPECT_EQ((i - 11) % 4, 0) << n;
            EXPECT_EQ((j - 11) % 4, 0) << n;
            EXPECT_EQ(landuse[i][j], LU_BLOCK) << n;
            EXPECT_TRUE(city_here[i][j]);
        }
    }
    EXPECT_GT(blocks, 1000);
    EXPECT_EQ(landuse[20][20], LU_CITY);
    EXPECT_EQ(landuse[19][300], LU_FLAT);  // outside the tested band
    EXPECT_EQ(landuse[492][300], LU_FLAT);
}

TEST(City, EveryMonorailEndsInAStation) {
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        // a plateau at 120 m inside hills of 300 m, with a low gap across its middle: lines end
        // at the hills, at the gap and after 19 segments
        flat_world(300);
        for (int i = 0; i < GRID_N; ++i)
            for (int j = 0; j < GRID_N; ++j) set_height(i, j, 300.f + float((i + j) % 2));
        for (int i = 180; i < 330; ++i)
            for (int j = 180; j < 330; ++j) set_height(i, j, j >= 240 && j < 250 ? 20.f : 120.f);
        world_clear_objects();
        world_auto_city(type);
        int starts = 0;
        for (int i = 0; i < GRID_N; ++i)
            for (int j = 0; j < GRID_N; ++j) starts += mono_dir[i][j] != 0;
        ASSERT_GT(starts, 0);
        const int before = obj_max_use;
        world_monorails(type);
        const char* station = type == 1 ? "block4" : "block3_des";
        // walk the objects the lines added: pylon, track pairs, then one station per line
        int lines = 0, o = before;
        while (o < obj_max_use) {
            while (o < obj_max_use && strcmp(obj_name[o], "monopylon2") == 0) {
                ASSERT_LT(o + 1, obj_max_use);
                EXPECT_STREQ(obj_name[o + 1], "monotrack2");
                o += 2;
            }
            ASSERT_LT(o, obj_max_use);
            EXPECT_STREQ(obj_name[o], station);
            ++o;
            ++lines;
        }
        EXPECT_EQ(lines, starts);
        EXPECT_LT(obj_max_use, OBJ_MAX);
    }
}

TEST(City, MonorailLookAheadOffTheGridEndsTheLine) {
    flat_world(300);
    world_clear_objects();
    memset(mono_dir, 0, sizeof mono_dir);
    memset(mono_y, 0, sizeof mono_y);
    // a line toward the east edge from a block near it: its look-ahead reaches past column 511
    mono_dir[499][101] = 2;
    mono_y[499][101] = 250;
    world_monorails(1);
    ASSERT_GE(obj_max_use, 1);
    EXPECT_STREQ(obj_name[obj_max_use - 1], "block4");
    for (int o = 0; o < obj_max_use; ++o) EXPECT_LE(obj_xyzpa[o][0], 50.0f * 511);
}

TEST(City, SuspendedBlocksNeedTheirSideCells) {
    flat_world(0);
    world_clear_objects();
    world_auto_city(1);
    for (int o = 0; o < obj_max_use; ++o) {
        if (strcmp(obj_name[o], "suspended") != 0 && strcmp(obj_name[o], "boookends") != 0) continue;
        const int i = int(std::lround(obj_xyzpa[o][0] / 50)), j = int(std::lround(-obj_xyzpa[o][2] / 50));
        for (int a : {-2, -1, 1, 2}) EXPECT_EQ(avail[i + a][j], 0);
    }
}

TEST(City, MarksAreClearedForEachRebuildAndForestsAvoidCitiesAndWater) {
    flat_world(0);
    world_clear_objects();
    add_object("block1", 100, 100, 0, -1);
    EXPECT_EQ(city_here[100][100], 1);
    world_clear_objects();  // the next world
    EXPECT_EQ(city_here[100][100], 0);

    // a mission object, water, and city ground: no tree on any of them
    add_object("Vaskor", 250, 250, 0, -1);
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < 120; ++j) landuse[i][j] = LU_WATER;
    for (int i = 300; i < 400; ++i)
        for (int j = 300; j < 400; ++j)
            landuse[i][j] = (i + j) % 3 == 0 ? LU_CITY : (i + j) % 3 == 1 ? LU_BLOCK : LU_TOWER;
    world_forests();
    int trees = 0;
    for (int o = 1; o < obj_max_use; ++o) {
        ASSERT_STREQ(obj_name[o], "tree");
        ++trees;
        const int i = int(std::lround(obj_xyzpa[o][0] / 50)), j = int(std::lround(-obj_xyzpa[o][2] / 50));
        // the tree stands within a cell of a permitted cell
        bool near_ok = false;
        for (int a = -1; a <= 1; ++a)
            for (int b = -1; b <= 1; ++b) {
                const int u = landuse[i + a][j + b];
                if ((u == LU_FLAT || u == LU_HILL || u == LU_FLAT2) && !city_here[i + a][j + b]) near_ok = true;
            }
        EXPECT_TRUE(near_ok);
        EXPECT_FLOAT_EQ(obj_xyzpa[o][4], 1);
        EXPECT_FLOAT_EQ(obj_dxyz[o][3], 20);
    }
    EXPECT_GT(trees, 100);
    EXPECT_EQ(city_here[250][250], 1);  // trees do not mark
}

}  // namespace

namespace {

TEST(Camouflage, LargeBitmapsStayInsideThePaintedArea) {
    // a 300 x 300 pattern: only its first 256 x 256 texels are laid, twice side by side
    std::vector<unsigned char> camo(300 * 300 * 3);
    for (int j = 0; j < 300; ++j)
        for (int i = 0; i < 300; ++i) {
            unsigned char* p = &camo[(size_t(j) * 300 + i) * 3];
            p[0] = (unsigned char)(i % 256);
            p[1] = (unsigned char)(j % 256);
            p[2] = 255;
        }
    world_camo_from_rgb(camo.data(), 300, 300);
    EXPECT_FLOAT_EQ(camo_paint[10][20][0], 10 / 255.0f);
    EXPECT_FLOAT_EQ(camo_paint[256 + 10][20][0], 10 / 255.0f);
    EXPECT_FLOAT_EQ(camo_paint[255][255][1], 255 / 255.0f);
    // a 640 x 300 skin: grey texels inside 512 x 256 are painted, the rest keep their colour
    std::vector<unsigned char> skin(640 * 300 * 3, 200);
    skin[(size_t(5) * 640 + 7) * 3 + 0] = 90;  // one coloured texel
    world_camo_paint_skin(skin.data(), 640, 300);
    EXPECT_EQ(skin[(size_t(20) * 640 + 10) * 3 + 0], int(200 * (10 / 255.0f)));
    EXPECT_EQ(skin[(size_t(20) * 640 + 10) * 3 + 2], 200);
    EXPECT_EQ(skin[(size_t(5) * 640 + 7) * 3 + 0], 90);
    EXPECT_EQ(skin[(size_t(280) * 640 + 10) * 3 + 0], 200);
    EXPECT_EQ(skin[(size_t(20) * 640 + 600) * 3 + 0], 200);
}

}  // namespace

namespace {

TEST(Camouflage, ASmallPatternCoversTheWholeAreaAndLeavesNothingOfTheLastPlanet) {
    // what the previous planet left
    for (int i = 0; i < CAMO_W; ++i)
        for (int j = 0; j < CAMO_H; ++j)
            for (int c = 0; c < 3; ++c) camo_paint[i][j][c] = 0.5f;
    // a 16 x 16 pattern, such as the stand-in of a missing "_camo" bitmap
    std::vector<unsigned char> camo(16 * 16 * 3);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 3; ++c) camo[(size_t(j) * 16 + i) * 3 + c] = (unsigned char)((i + j) % 2 ? 200 : 100);
    world_camo_from_rgb(camo.data(), 16, 16);
    const int at[][2] = {{0, 0}, {1, 0}, {16, 0}, {17, 3}, {255, 255}, {256, 0}, {300, 200}, {511, 255}, {511, 254}};
    for (const auto& p : at) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        const float want = ((p[0] + p[1]) % 2 ? 200 : 100) / 255.0f;
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(camo_paint[p[0]][p[1]][c], want);
    }
}

}  // namespace

namespace {

// A line whose look-ahead leaves the height band in its third round: two pylon-and-track segments
// 4 cells apart, then the station 2 cells past the second one, all at the line's height.
TEST(City, AMonorailCutShortInItsThirdRound) {
    struct Case {
        int dir;
        float heading;
        int di, dj;
    } cases[] = {
        {1, 0, 0, 1},
        {2, 90, 1, 0},
        {3, 180, 0, -1},
        {4, 270, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        flat_world(100);
        world_clear_objects();
        memset(mono_dir, 0, sizeof mono_dir);
        memset(mono_y, 0, sizeof mono_y);
        const int i0 = 201, j0 = 201;
        mono_dir[i0][j0] = c.dir;
        mono_y[i0][j0] = 50;  // band 25..125 around the line
        // round 2 stands at 201 + 2 + 8 = 211 cells along the line and looks 6 cells further
        const int li = i0 + 16 * c.di, lj = j0 + 16 * c.dj;
        set_height(li, lj, 200);
        set_height(li + 1, lj + 1, 200);
        world_monorails(1);
        ASSERT_EQ(obj_max_use, 5);
        const char* names[5] = {"monopylon2", "monotrack2", "monopylon2", "monotrack2", "block4"};
        const int at[5] = {2, 2, 6, 6, 8};  // cells from the block, counted in 2-cell steps
        for (int o = 0; o < 5; ++o) {
            SCOPED_TRACE(o);
            EXPECT_STREQ(obj_name[o], names[o]);
            EXPECT_FLOAT_EQ(obj_xyzpa[o][0], 50.0f * float(i0 + at[o] * c.di));
            EXPECT_FLOAT_EQ(obj_xyzpa[o][2], -50.0f * float(j0 + at[o] * c.dj));
            EXPECT_FLOAT_EQ(obj_xyzpa[o][1], 50);
            EXPECT_FLOAT_EQ(obj_xyzpa[o][3], c.heading);
        }
    }
}

}  // namespace
