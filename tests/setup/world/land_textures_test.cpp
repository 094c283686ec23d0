// Land-use texturing: normals, the cell classes, border codes and the land-bridge diagonal.
#include <gtest/gtest.h>

#include "render/land_textures.h"
#include "world_fixture.h"

namespace {

// The slot numbers set here are what the tests expect as base and overlay textures, and slot order
// decides which texture lies underneath.
void standard_slots() {
    const int code[7] = {LU_WATER, LU_FLAT, LU_FLAT2, LU_HILL, LU_CITY, LU_BLOCK, LU_TOWER};
    for (int s = 0; s < 7; ++s) {
        con.tex_of_use[code[s]] = s;
        con.tex_is_water[s] = char(s == 0);
    }
    con.num_land_texes = 7;
}

// corners 0..3 of cell (100, 100): (i, j), (i, j+1), (i+1, j+1), (i+1, j)
void corners(int c0, int c1, int c2, int c3) {
    // The corners run round the cell, so 0 and 2 are opposite, as are 1 and 3.
    landuse[100][100] = c0;
    landuse[100][101] = c1;
    landuse[101][101] = c2;
    landuse[101][100] = c3;
}

// The lowest slot among the corners becomes the base, and each higher slot is laid over it in
// ascending order with a code for the corners it holds. A single corner 1, 2 or 3 gives 8, 5 or 6,
// as the four-texture case shows.
TEST(MapTex, BorderCodesAndOverlays) {
    standard_slots();
    struct Case {
        const char* what;
        int c[4];
        int base;
        int over[3];
        int codes[3];
    } cases[] = {
        {"flat west, hill east", {LU_FLAT, LU_FLAT, LU_HILL, LU_HILL}, 1, {3, NO_TEX, NO_TEX}, {4, 0, 0}},
        {"one city corner", {LU_FLAT, LU_FLAT, LU_CITY, LU_FLAT}, 1, {4, NO_TEX, NO_TEX}, {5, 0, 0}},
        {"four textures", {LU_FLAT, LU_FLAT2, LU_HILL, LU_TOWER}, 1, {2, 3, 6}, {8, 5, 6}},
        {"water under land", {LU_WATER, LU_FLAT, LU_FLAT, LU_WATER}, 0, {1, NO_TEX, NO_TEX}, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flat_world(0);
        corners(c.c[0], c.c[1], c.c[2], c.c[3]);
        map_tex_normals();
        map_tex_classify();
        EXPECT_EQ(PLOT_planetex[100][100], BORDER_CELL);
        EXPECT_EQ(BORD_planetex[100][100][0], c.base);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(BORD_planetex[100][100][k + 1], c.over[k]);
            if (c.over[k] != NO_TEX) {
                // Each slot owns 14 consecutive border images and codes start at 1, hence the - 1.
                // Hill in slot 3 with code 4 gives BORDER_CELL + 42 + 3.
                EXPECT_EQ(BORD_alphatex[100][100][k + 1], BORDER_CELL + 14 * c.over[k] + c.codes[k] - 1);
            }
        }
        EXPECT_EQ(PLOT_planetex[150][150], 1);  // a plain cell takes its corner-0 slot
    }
}

// Land on two opposite corners can be one diagonal strip or two separate tips. The 3 x 3 vertices
// around (100, 100) decide: with 5 of 9 water the strip stays, with only the 2 water corners it is
// split.
TEST(MapTex, DiagonalStaysOnlyOverALandBridge) {
    standard_slots();
    for (bool bridge : {true, false}) {
        SCOPED_TRACE(bridge);
        // A fresh map for each pass keeps the first pass's extra water out of the second count.
        flat_world(0);
        corners(LU_WATER, LU_FLAT, LU_WATER, LU_FLAT);  // land on corners 1 and 3: code 13
        if (bridge) {
            landuse[99][99] = landuse[99][100] = landuse[100][99] = LU_WATER;  // 5 of 9 water
        }
        map_tex_normals();
        map_tex_classify();
        EXPECT_EQ(BORD_planetex[100][100][0], 0);
        if (bridge) {
            EXPECT_EQ(BORD_alphatex[100][100][1], BORDER_CELL + 14 + 13 - 1);
            EXPECT_EQ(BORD_planetex[100][100][2], NO_TEX);
        } else {
            // The same land texture fills both overlay layers, once for corner 1 (code 8) and once
            // for corner 3 (code 6).
            EXPECT_EQ(BORD_planetex[100][100][1], 1);
            EXPECT_EQ(BORD_planetex[100][100][2], 1);
            EXPECT_EQ(BORD_alphatex[100][100][1], BORDER_CELL + 14 + 8 - 1);
            EXPECT_EQ(BORD_alphatex[100][100][2], BORDER_CELL + 14 + 6 - 1);
        }
    }
}

TEST(MapTex, FixedTextureCodesAndNormals) {
    standard_slots();
    flat_world(0);
    // Code 120 has no slot in the table, and at corner 0 it is passed through unchanged, even
    // though the other corners mix flat and hill and would otherwise make a border cell.
    corners(120, LU_FLAT, LU_HILL, LU_FLAT);
    set_height(200, 200, 50);
    map_tex_normals();
    map_tex_classify();
    EXPECT_EQ(PLOT_planetex[100][100], 120);
    // The last row and column have no further neighbour to take a slope from, so their normals
    // point straight up.
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(planenrml[511][300][k], k == 1 ? 1.f : 0.f);
        EXPECT_FLOAT_EQ(planenrml[300][511][k], k == 1 ? 1.f : 0.f);
    }
    // the vertex below a bump leans away from it (heights steepened four times)
    EXPECT_LT(planenrml[199][200][0], 0);
    // At the peak itself the neighbours on both sides are equally low, so a centred difference
    // would give 0 here; the positive x shows the slope is taken towards i + 1.
    EXPECT_GT(planenrml[200][200][0], 0);
    // At the grid corner the surrounding 3 x 3 block would reach index -1, so the answer is false
    // even for a diagonal code.
    EXPECT_TRUE(is_land_bridge(0, 0, 14) == false);
    // The first four arguments are the corner textures in order and the last is the one being
    // coded: corners 2 and 3 give 4, the opposite pair 0 and 2 gives 14.
    EXPECT_EQ(which_border_index(1, 1, 3, 3, 3), 4);
    EXPECT_EQ(which_border_index(3, 1, 3, 1, 3), 14);
}

}  // namespace
