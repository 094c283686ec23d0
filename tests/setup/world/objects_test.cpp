// The object-file reader: one section of each kind, texture words, boxes, hit points and the
// fatal reports for broken files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "support/temp_dir.h"
#include "util/data_file.h"
#include "world_fixture.h"

namespace {

class ObjectFile : public testing::Test {
protected:
    void SetUp() override {
        flat_world(10);
        world_clear_objects();
        objtex_count = 0;
        memset(objtex_name, 0, sizeof objtex_name);
        alerts().install();
    }
    void TearDown() override { AlertLog::remove(); }
    static int place(const char* name, float i, float j, float psi, float h) {
        add_object(name, i, j, psi, h);
        return obj_max_use - 1;
    }
};

const char* kFixture =
    "1 light\n 1 0.5 0.25  10 20 30\n"
    "2 line\n 0.1 0.2 0.3\n 0 0 0  0 40 0\n"
    "4 strip\n1 0\nwall roof night\n"
    " -10 0 -20  10 0 -20  10 0 20  -10 0 20\n"
    " -10 60 -20  10 60 -20  10 60 20  -10 60 20\n"
    "8\n0 1\nwall 0 0\n"
    " 30 0 0  21 0 21  0 0 30  -21 0 21  -30 0 0  -21 0 -21  0 0 -30  21 0 -21\n"
    " 30 100 0  21 100 21  0 100 30  -21 100 21  -30 100 0  -21 100 -21  0 100 -30  21 100 -21\n";

TEST_F(ObjectFile, OneSectionOfEachKind) {
    const int o = place("fixture", 100, 200, 90, 25);
    ASSERT_EQ(world_parse_object(o, kFixture, "fixture"), 1);
    EXPECT_TRUE(alerts().entries.empty());
    ASSERT_EQ(obj_sections[o], 4);
    const int kinds[4] = {SECTION_POINT, SECTION_LINE, SECTION_BOX, SECTION_ROUND};
    for (int s = 0; s < 4; ++s) EXPECT_EQ(obj_sectype[o][s], kinds[s]);
    // point: heading 90 turns model +x into world +z; origin (5000, 25, -10000)
    const float* p = point_xyz_rgb[obj_geo_index[o][0]];
    EXPECT_NEAR(p[0], 5000 - 30, 1e-3);
    EXPECT_NEAR(p[1], 25 + 20, 1e-3);
    EXPECT_NEAR(p[2], -10000 + 10, 1e-3);
    EXPECT_FLOAT_EQ(p[3], 1);
    EXPECT_FLOAT_EQ(p[4], 0.5f);
    EXPECT_FLOAT_EQ(p[5], 0.25f);
    const float* l = line__xyz_rgb[obj_geo_index[o][1]];
    EXPECT_NEAR(l[4], 65, 1e-3);
    EXPECT_FLOAT_EQ(l[8], 0.3f);
    // strip 4: caps, textures, normals outward, one repeat per 50 m
    const int g = obj_geo_index[o][2];
    EXPECT_EQ(strip_TBL[g][0], 1);
    EXPECT_EQ(strip_TBL[g][1], 0);
    EXPECT_EQ(strip_TBL[g][2], 1);
    EXPECT_EQ(strip_tex[g][0], OBJTEX_BASE);
    EXPECT_EQ(strip_tex[g][1], OBJTEX_BASE + 1);
    EXPECT_EQ(strip_tex[g][2], OBJTEX_BASE + 2);
    EXPECT_EQ(objtex_count, 3);
    EXPECT_STREQ(objtex_name[0], "wall");
    // face from vertex 0 to 1 runs along model +x on the north side (model -z): its normal, stored
    // at vertex 1, points north in the model, which heading 90 turns to world +x
    EXPECT_NEAR(strip_nrm_st[g][1][0], 1, 1e-5);
    EXPECT_NEAR(strip_nrm_st[g][1][1], 0, 1e-5);
    EXPECT_EQ(strip_nrm_st[g][0][3], 1);  // 20 m along the ring: at least one repeat
    EXPECT_EQ(strip_nrm_st[g][1][3], 1);  // 40 m
    EXPECT_EQ(strip_nrm_st[g][0][4], 1);  // 60 m high
    const int g8 = obj_geo_index[o][3];
    EXPECT_EQ(strip_tex[g8][0], OBJTEX_BASE);  // "wall" again: no new texture
    EXPECT_EQ(strip_tex[g8][1], 0);
    EXPECT_EQ(strip_TBL[g8][1], 1);
    EXPECT_EQ(strip_nrm_st[g8][0][4], 2);  // 100 m high: two repeats
    // box in model axes over the strips only
    const float box[6] = {-30, 30, 0, 100, -30, 30};
    for (int c = 0; c < 6; ++c) EXPECT_FLOAT_EQ(obj_dxyz[o][c], box[c]);
    EXPECT_FLOAT_EQ(obj_xyzpa[o][4], 30 * 100 * 30 * 0.1f);
}

TEST_F(ObjectFile, HitPointsOfPointOnlyAndRuinedObjects) {
    const int a = place("lamp", 10, 10, 0, -1);
    ASSERT_EQ(world_parse_object(a, "1\n1 1 1 0 5 0\n", "lamp"), 1);
    EXPECT_FLOAT_EQ(obj_xyzpa[a][4], 1);
    EXPECT_GT(obj_dxyz[a][0], obj_dxyz[a][1]);  // empty box
    EXPECT_FLOAT_EQ(obj_xyzpa[a][1], 10);       // on the terrain
    const int b = place("block1_des", 20, 20, 0, -1);
    ASSERT_EQ(world_parse_object(b, kFixture, "block1_des"), 1);
    EXPECT_FLOAT_EQ(obj_xyzpa[b][4], 0);
}

TEST_F(ObjectFile, NewWordNamedTwiceInOneStripTakesTwoIds) {
    const int o = place("x", 10, 10, 0, -1);
    const char* text = "4\n1 1\nsame same 0\n 0 0 0 1 0 0 1 0 1 0 0 1\n 0 1 0 1 1 0 1 1 1 0 1 1\n";
    ASSERT_EQ(world_parse_object(o, text, "x"), 1);
    const int g = obj_geo_index[o][0];
    EXPECT_EQ(strip_tex[g][0], OBJTEX_BASE);
    EXPECT_EQ(strip_tex[g][1], OBJTEX_BASE + 1);
    EXPECT_EQ(objtex_count, 2);
}

TEST_F(ObjectFile, BrokenFilesGiveTheirAlerts) {
    struct Case {
        const char* what;
        std::string text;
        const char* alert;
    } cases[] = {
        {"bad kind", "3\n1 2 3\n", "Must have 1, 2, 4, or 8 verts per section in all objects!"},
        {"unreadable number", "1\n1 1 x 0 0 0\n", "File-scanning error!"},
        {"short strip", "4\n1 0\nwall 0 0\n 0 0 0 1 0 0\n", "File-scanning error!"},
        // numbers no object can hold: their sums would be no numbers at all
        {"number beyond a float", "1\n1 1 1 0 1e39 0\n", "File-scanning error!"},
        {"not a number", "2\n1 1 1 0 0 0 nan 1 1\n", "File-scanning error!"},
        {"strip a thousand km across",
         "4\n1 1\nw w 0\n 0 0 0 3e38 0 0 3e38 0 3e38 0 0 3e38\n"
         " 0 1 0 1 1 0 1 1 1 0 1 1\n",
         "File-scanning error!"},
        {"too many sections", "", "Too many sections in an object!"},
    };
    for (int k = 0; k < 101; ++k) cases[6].text += "1\n1 1 1 0 0 0\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alerts().entries.clear();
        const int o = place("broken", 10, 10, 0, -1);
        EXPECT_EQ(world_parse_object(o, c.text.c_str(), "broken"), 0);
        ASSERT_EQ(alerts().entries.size(), 1u);
        EXPECT_EQ(alerts().entries[0].l1, c.alert);
        EXPECT_EQ(alerts().entries[0].type, 16);
        EXPECT_LE(obj_sections[o], OBJ_SECTIONS);
    }
}

// Object files are read within the bounds of the game's text files: a file past them is refused
// before any of it is read, with the reader's message and the reason, and one within them reads.
TEST_F(ObjectFile, AFilePastTheBoundsOfATextFileIsRefused) {
    const std::string root = make_temp_dir("objects");
    char keep_app[sizeof app_path];
    memcpy(keep_app, app_path, sizeof app_path);
    snprintf(app_path, sizeof app_path, "%s", root.c_str());
    mkdir((root + "Quarrant Resources").c_str(), 0755);
    mkdir((root + "Quarrant Resources/objects").c_str(), 0755);
    const std::string lamp = "1\n1 1 1 0 5 0\n";
    struct Case {
        const char* what;
        std::string text;
        const char* why;  // "" when it reads
    };
    const Case cases[] = {
        {"a lamp", lamp, ""},
        {"a lamp after a comment line of 4096 characters", std::string(TEXT_LINE_MAX, ' ') + "\n" + lamp, ""},
        {"a line of 4097 characters", lamp + std::string(TEXT_LINE_MAX + 1, ' ') + "\n",
         "Line 3: longer than 4096 characters, far more than a line of such a file holds."},
        {"a file of 2 MB",
         [&] {
             std::string t = lamp;
             while (t.size() < 2000000) t += "\n";
             return t;
         }(),
         "The file is larger than 1048576 bytes, far more than a file of its kind holds."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(root + "Quarrant Resources/objects/lamp", std::ios::binary) << c.text;
        world_clear_objects();
        alerts().entries.clear();
        add_object("lamp", 10, 10, 0, -1);
        world_read_object_files();
        if (!c.why[0]) {
            EXPECT_TRUE(alerts().entries.empty());
            EXPECT_EQ(obj_sections[0], 1);
            continue;
        }
        ASSERT_EQ(alerts().entries.size(), 1u);
        EXPECT_EQ(alerts().entries[0].l1, "Could not open object file!");
        EXPECT_EQ(alerts().entries[0].l3, c.why);
        EXPECT_EQ(alerts().entries[0].type, 16);
    }
    memcpy(app_path, keep_app, sizeof app_path);
    remove_temp_dir(root);
}

TEST_F(ObjectFile, TheHundredAndFirstTextureWordIsFatal) {
    std::string text;
    for (int k = 0; k < 34; ++k) {
        char buf[200];
        snprintf(buf, sizeof buf, "4\n0 0\nw%da w%db w%dc\n 0 0 0 1 0 0 1 0 1 0 0 1\n 0 1 0 1 1 0 1 1 1 0 1 1\n", k, k,
                 k);
        text += buf;
    }
    const int o = place("many", 10, 10, 0, -1);
    EXPECT_EQ(world_parse_object(o, text.c_str(), "many"), 0);
    EXPECT_TRUE(alerts().has("Too many object textures! Re-use some existing textures in your new objects!"));
    EXPECT_EQ(objtex_count, 100);
}

TEST_F(ObjectFile, AFullGeometryListIsFatalBeforeItOverruns) {
    point_max_use = GEO_MAX;
    const int o = place("lamp", 10, 10, 0, -1);
    EXPECT_EQ(world_parse_object(o, "1\n1 1 1 0 5 0\n", "lamp"), 0);
    EXPECT_TRUE(alerts().has("Too much total object geometry!"));
    EXPECT_EQ(point_max_use, GEO_MAX);
}

TEST_F(ObjectFile, TheStoreStopsAtFifteenThousand) {
    for (int k = 0; k < OBJ_MAX + 10; ++k) add_object("tree", 10, 10, 0, -1);
    EXPECT_EQ(obj_max_use, OBJ_MAX);
    EXPECT_STREQ(obj_name[OBJ_MAX - 1], "tree");
    // the arrays' neighbours are untouched: the next object's name would have gone past the end
    add_object("block1", 20, 20, 0, -1);
    EXPECT_EQ(obj_max_use, OBJ_MAX);
    EXPECT_EQ(city_here[20][20], 0);
}

}  // namespace
