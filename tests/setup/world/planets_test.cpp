// Whole loads through load_mission: every generated planet, a planet folder made here with
// ImageMagick, repeated loads of one planet, and names that are not planet folders.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "battle/battle_services.h"
#include "gfx/draw.h"
#include "gfx/texture_load.h"
#include "render/land_textures.h"
#include "platform/platform.h"
#include "shell/window.h"
#include "support/gl_fixture.h"
#include "support/temp_dir.h"
#include "util/game_clock.h"
#include "util/random.h"
#include "util/game_strings.h"
#include "world_fixture.h"
#include "render/render_services.h"

namespace {

std::string res_root() {
    char app[500];
    plat_app_folder(app, sizeof app);
    return std::string(app) + "Quarrant Resources/";
}

void set_paths(const std::string& planets) {
    char app[500];
    plat_app_folder(app, sizeof app);
    C_to_C(app, app_path);
    C_plus_C(app_path, "Quarrant Resources:bitmaps:", bmp_path);
    C_to_C(planets.c_str(), pla_path);
}

class WorldLoad : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(gl_fixture_open());
        fill_degree_tables();
    }
    void SetUp() override {
        char app[500];
        plat_app_folder(app, sizeof app);
        set_paths(std::string(app) + "Quarrant Resources:planets:");
        mnw.tres = 5;
        mnw.prd = 0.1f;
        mnw.win_mode = SCR_QUICKPREFS;
        sta2.game_type = GAME_QUICK;
        sta2.drop_dis = 2500;
        sta1.a = 0;
        for (int a = 0; a < 20; ++a) ata2[a].type = NO_CLASS;
        for (int a : {0, 1, 2, 10, 11}) {
            ata2[a].type = CLASS_ATLANTIC;
            ata2[a].bnd_box[0][2] = -3;
        }
        alerts().install();
    }
    void TearDown() override { AlertLog::remove(); }
};

std::vector<std::string> planet_folders() {
    std::vector<std::string> out;
    DIR* d = opendir((res_root() + "planets").c_str());
    if (!d) return out;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') out.push_back(e->d_name);
    closedir(d);
    return out;
}

int count_kind(const char* n) {
    int c = 0;
    for (int o = 0; o < obj_max_use; ++o) c += strcmp(obj_name[o], n) == 0;
    return c;
}

void run(const std::string& cmd) { ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd; }

// A planets folder of the test's own next to the program (bitmap paths outside the program folder
// are taken as resource names), removed with its planets at the end, however the test ends.
struct TestPlanets {
    std::string base;  // with a trailing '/'
    explicit TestPlanets(const char* tag) {
        char app[500];
        plat_app_folder(app, sizeof app);
        base = make_temp_dir_in(app, tag);
    }
    ~TestPlanets() { remove_temp_dir(base); }
};

// A planet folder "tiny" under base, made by hand: its elevation, colours and two flat textures,
// and the mission file given.
void make_tiny_planet(const std::string& base, const std::string& mission) {
    const std::string dir = base + "tiny/";
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "terrain").c_str(), 0755);
    const std::string im = "convert -quiet ";
    run(im + "-size 512x512 gradient:gray20-gray60 -type TrueColor BMP3:'" + dir + "tiny_elev.BMP'");
    run(im + "-size 256x256 gradient:skyblue-navy -type TrueColor BMP3:'" + dir + "tiny_colors.BMP'");
    run(im + "-size 128x128 plasma:green-yellow -type TrueColor BMP3:'" + dir + "terrain/tiny_flat1.BMP'");
    run(im + "-size 128x128 plasma:olive-brown -type TrueColor BMP3:'" + dir + "terrain/tiny_flat2.BMP'");
    std::ofstream(dir + "tiny.MIS", std::ios::binary) << mission;
}

// A mission without a single scenery object is a bare world, not a fault.  Declared before every
// other load of the program, so that where the program runs whole in its declared order (the
// sanitizer build) its list of object texts read ahead is an empty one never given memory, whose
// comparison with the new names once handed memcmp a null pointer.
TEST_F(WorldLoad, AMissionWithoutObjectsLoadsABareWorld) {
    TestPlanets planets("world_test_bare");
    make_tiny_planet(planets.base,
                     "I\n3 version\nA bare world\n   Nothing stands here.\n1000\n0.3\n0\n0\n0\n1500\n0\n-1\n");
    set_paths(planets.base);
    C_to_C("tiny", sta1.pla_name);
    world_forget_planet();
    load_mission();
    for (const auto& e : alerts().entries) ADD_FAILURE() << "alert: " << e.l1 << " / " << e.l2;
    EXPECT_STREQ(sta2.mis_string, "Nothing stands here.");
    EXPECT_EQ(obj_max_use, 0);
}

// The scenery's night lights come on when the highest sky band is dark: never in a clear day or
// afternoon sky of any generated planet, always at night.
TEST_F(WorldLoad, DaySkiesLeaveTheNightLightsOffAndNightSkiesTurnThemOn) {
    for (const std::string& name : planet_folders()) {
        SCOPED_TRACE(name);
        C_to_C(name.c_str(), sta1.pla_name);
        load_mission();
        auto top = [](int column) {
            const float* c = con.raw_sky_color[column][9];
            return c[0] + c[1] + c[2];
        };
        EXPECT_GE(top(0), 1.75f) << "day";
        EXPECT_GE(top(1), 1.75f) << "afternoon";
        EXPECT_LT(top(3), 1.75f) << "night";
    }
}

TEST_F(WorldLoad, EveryGeneratedPlanetLoadsWithoutAnAlert) {
    const auto names = planet_folders();
    ASSERT_GE(names.size(), 11u);
    for (const char* prefix : {"enrgy_", "metal_", "ter_c_", "ter_d_", "ter_h_"}) {
        int n = 0;
        for (const auto& s : names) n += s.rfind(prefix, 0) == 0;
        EXPECT_GE(n, 2) << prefix;
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        alerts().entries.clear();
        C_to_C(name.c_str(), sta1.pla_name);
        load_mission();
        for (const auto& e : alerts().entries) ADD_FAILURE() << "alert: " << e.l1 << " / " << e.l2;
        EXPECT_STREQ(world_built_planet(), name.c_str());
        EXPECT_GT(obj_max_use, 0);
        int water = 0, city = 0;
        for (int i = 0; i < GRID_N; ++i)
            for (int j = 0; j < GRID_N; ++j) {
                water += landuse[i][j] == LU_WATER;
                city += landuse[i][j] == LU_CITY || landuse[i][j] == LU_BLOCK || landuse[i][j] == LU_TOWER;
            }
        const bool is_city = name.rfind("ter_c_", 0) == 0 || name.rfind("ter_d_", 0) == 0;
        if (is_city) {
            // the plateau is level enough for a real city
            EXPECT_GT(city, 10000);
            if (name.rfind("ter_c_", 0) == 0) {
                EXPECT_GE(count_kind("Vaskor"), 4);
                EXPECT_GT(count_kind("block4"), 0);
            } else {
                EXPECT_GT(count_kind("block3_des"), 0);
            }
            EXPECT_GT(count_kind("monotrack2"), 0);
        } else {
            EXPECT_EQ(city, 0);
        }
        // every object has its file's geometry; the store and the lists stay within bounds
        for (int o = 0; o < obj_max_use; ++o) {
            if (strcmp(obj_name[o], "tree") != 0) {
                ASSERT_GT(obj_sections[o], 0) << obj_name[o];
            }
        }
        EXPECT_LE(strip_max_use, GEO_MAX);
        // drop point dry and on the grid, enemy point on the grid
        for (int f = 0; f < 2; ++f) {
            EXPECT_GE(sta2.fix_xyz[f][0], 0);
            EXPECT_LE(sta2.fix_xyz[f][0], 25550);
            EXPECT_LE(sta2.fix_xyz[f][2], 0);
            EXPECT_GE(sta2.fix_xyz[f][2], -25550);
        }
        (void)water;
    }
}

TEST_F(WorldLoad, AHandMadePlanetFolderLoads) {
    TestPlanets planets("world_test_planets");
    const std::string& base = planets.base;
    make_tiny_planet(base,
                     "I\n3 version\nA tiny world\n   Hold the ridge.\n1000\n0.3\n1\n0\n2\n1500\n0\n"
                     "block1 100 120 45 -1\nblock1 600 10 0 -1\ncircle 200.5 220 0 30\n-1\n");
    set_paths(base);
    C_to_C("tiny", sta1.pla_name);
    world_forget_planet();
    load_mission();
    for (const auto& e : alerts().entries) ADD_FAILURE() << "alert: " << e.l1 << " / " << e.l2;
    EXPECT_STREQ(sta2.mis_string, "Hold the ridge.");
    EXPECT_FLOAT_EQ(sta2.density, 0.3f);
    EXPECT_FLOAT_EQ(sta2.wnd_xyz[2], 2);
    EXPECT_FLOAT_EQ(sta2.cloud_y, 1500);
    EXPECT_EQ(sta2.has_trees, 0);
    EXPECT_EQ(obj_max_use, 2);  // the line outside the grid is skipped
    EXPECT_STREQ(obj_name[1], "circle");
    EXPECT_FLOAT_EQ(obj_xyzpa[1][1], 30);
    EXPECT_FLOAT_EQ(obj_xyzpa[0][4], 10000);
    int hill = 0;
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < GRID_N; ++j) hill += landuse[i][j] == LU_HILL;
    EXPECT_EQ(hill, 0);  // no "_hill" texture
    // the gradient runs from gray20 at the top of the picture (north) to gray60 at the bottom
    EXPECT_NEAR(planexyz[256][500][1], 0.2 * 1000, 15);
    EXPECT_NEAR(planexyz[256][10][1], 0.6 * 1000, 15);
    EXPECT_NEAR(con.raw_sky_color[0][0][2], 0.5f, 0.5f);
}

// A skin belongs to no planet: one that cannot be used (an 8-bit picture, sides that are no powers
// of two, which no texture takes, a FIFO in its place) lets every world load, wearing the stand-in
// of a missing skin, and is named once in the run, not at every load.
TEST_F(WorldLoad, AnUnreadableSkinIsNamedOnceAndAStandInWorn) {
    TestPlanets planets("world_test_skin");
    const std::string& base = planets.base;
    make_tiny_planet(base, "I\n3 version\nSkins\n   Nothing stands here.\n1000\n0.3\n0\n0\n0\n1500\n0\n-1\n");
    set_paths(base);
    const std::string skins = base + "bitmaps/t_ataws/";
    mkdir((base + "bitmaps").c_str(), 0755);
    mkdir(skins.c_str(), 0755);
    run("convert -quiet -size 512x256 gradient:gray10-gray90 -type Palette BMP3:'" + skins + "01-genesis.BMP'");
    run("convert -quiet -size 512x256 gradient:gray10-gray90 -type TrueColor BMP3:'" + skins + "02-atlantic.BMP'");
    run("convert -quiet -size 513x301 gradient:gray10-gray90 -type TrueColor BMP3:'" + skins + "04-tornado.BMP'");
    run("convert -quiet -size 500x500 gradient:gray10-gray90 -type TrueColor BMP3:'" + skins + "05-cyclone.BMP'");
    fifo_trap fifo(skins + "06-galaxy.BMP");
    C_plus_C(base.c_str(), "bitmaps:", bmp_path);
    C_to_C("tiny", sta1.pla_name);
    auto size_of = [](int id) {
        glBindTexture(GL_TEXTURE_2D, GLuint(id));
        OGL_bindtex_forget(id);
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        return std::to_string(w) + "x" + std::to_string(h);
    };
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        world_forget_planet();
        EXPECT_EQ(load_mission(), 1);
        EXPECT_STREQ(world_built_planet(), "tiny");
        // the skins' pictures 1 to 6, under TEX_SKIN_FIRST + 0 to 5
        EXPECT_EQ(size_of(TEX_SKIN_FIRST + 0), "16x16");    // the unreadable skin's stand-in
        EXPECT_EQ(size_of(TEX_SKIN_FIRST + 1), "512x256");  // the good one beside it
        EXPECT_EQ(size_of(TEX_SKIN_FIRST + 2), "16x16");    // a missing one, as before
        for (int k : {3, 4, 5}) EXPECT_EQ(size_of(TEX_SKIN_FIRST + k), "16x16") << k;
    }
    struct Told {
        const char* file;
        const char* l3;
        const char* l4;
    } told[] = {
        {"01-genesis.BMP", "Wrong bitmap color depth for texture!", "We need 24-bit color."},
        {"04-tornado.BMP", "OGL_load_tex: Trying to read a texture that is not a power of 2!",
         "Its sides are 513 x 301 texels; each must be a power of two (such as 256 or 512)."},
        {"05-cyclone.BMP", "OGL_load_tex: Trying to read a texture that is not a power of 2!",
         "Its sides are 500 x 500 texels; each must be a power of two (such as 256 or 512)."},
        {"06-galaxy.BMP", "Can't open bitmap!", "It is not a regular file (a FIFO, a device or a folder)."},
    };
    ASSERT_EQ(alerts().entries.size(), std::size(told));
    for (size_t k = 0; k < std::size(told); ++k) {
        const auto& e = alerts().entries[k];
        SCOPED_TRACE(told[k].file);
        EXPECT_EQ(e.type, 15);
        EXPECT_EQ(e.l1, "An ATAW skin cannot be read, so a checkerboard stands in for it:");
        EXPECT_EQ(e.l2, skins + told[k].file);  // as the file system writes it
        EXPECT_EQ(e.l3, told[k].l3);
        EXPECT_EQ(e.l4, told[k].l4);
    }
}

TEST_F(WorldLoad, TheSamePlanetTwiceRebuildsNothing) {
    C_to_C("ter_h_highland", sta1.pla_name);
    load_mission();
    ASSERT_TRUE(alerts().entries.empty());
    const int objects = obj_max_use;
    obj_xyzpa[1][4] = 0;  // destroyed in the last battle
    const float prd = mnw.prd;
    load_mission();
    EXPECT_EQ(obj_max_use, objects);
    EXPECT_FLOAT_EQ(obj_xyzpa[1][4], 0);
    EXPECT_FLOAT_EQ(mnw.prd, prd * 0.25f);
    EXPECT_TRUE(alerts().entries.empty());
}

TEST_F(WorldLoad, ANameThatIsNoPlanetFolderIsRefusedWithANotice) {
    C_to_C("ter_h_tundra", sta1.pla_name);
    load_mission();
    ASSERT_TRUE(alerts().entries.empty());
    for (const char* bad : {"../planets/ter_h_tundra", "ter_h_tundra/..", "no_such_planet", "", "a\\b", "x:y"}) {
        SCOPED_TRACE(bad);
        alerts().entries.clear();
        C_to_C(bad, sta1.pla_name);
        load_mission();
        ASSERT_EQ(alerts().entries.size(), 1u);
        EXPECT_EQ(alerts().entries[0].type, 15);
        EXPECT_STREQ(world_built_planet(), "ter_h_tundra");
        EXPECT_STREQ(sta1.pla_name, "ter_h_tundra");
    }
}

// An alert box repaints the window background when it opens and when it closes.  Raised while
// the loader still holds the elevation pixels in the work canvas, it must not paint over them:
// the terrain comes out the same as without the notice.
TEST_F(WorldLoad, ANoticeRaisedWhileLoadingLeavesTheWorldIdentical) {
    const std::string elev = std::string(pla_path) + "ter_h_highland\\ter_h_highland_elev";
    std::vector<float> plain, noticed;
    for (std::vector<float>* heights : {&plain, &noticed}) {
        int dx = 0, dy = 0;
        world_texbmp(BMP_TO_TEXTURE, TEX_ELEVATION, BMP_FILTER_PLAIN, elev.c_str(), &dx, &dy);
        ASSERT_EQ(dx, GRID_N);
        if (heights == &noticed) {
            MACIBM_startwind(WIN_ALERT, "alert");
            MACIBM_startwind(0, "alert closed");
        }
        world_terrain_from_rgb(scratch_array, 1000.0);
        world_smooth_terrain();
        for (int i = 0; i < GRID_N; ++i)
            for (int j = 0; j < GRID_N; ++j) heights->push_back(planexyz[i][j][1]);
    }
    EXPECT_TRUE(alerts().entries.empty());
    ASSERT_EQ(plain.size(), noticed.size());
    EXPECT_TRUE(plain == noticed);
    EXPECT_NE(*std::min_element(plain.begin(), plain.end()), *std::max_element(plain.begin(), plain.end()));
}

}  // namespace

namespace {

// Mission files that break in each way the loader reports, on a copy of a generated planet.
TEST_F(WorldLoad, BrokenMissionFilesGiveTheirAlerts) {
    TestPlanets planets("world_test_broken");
    const std::string& base = planets.base;
    const std::string dir = base + "broken/";
    const std::string src = res_root() + "planets/ter_h_tundra/ter_h_tundra";
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "terrain").c_str(), 0755);
    run("cp '" + src + "_colors.BMP' '" + dir + "broken_colors.BMP'");
    run("cp '" + src + "_elev.BMP' '" + dir + "broken_elev.BMP'");
    for (const char* t : {"_flat1", "_flat2"})
        run("cp '" + res_root() + "planets/ter_h_tundra/terrain/ter_h_tundra" + t + ".BMP' '" + dir + "terrain/broken" +
            t + ".BMP'");
    const std::string head = "I\n3 version\nx\nBroken.\n1000\n0.2\n0\n0\n0\n1000\n";
    // A mission file that opens but does not read as one says what is wrong and on which line.
    const char* const cant = "Can't open mission file!";
    struct Case {
        const char* what;
        std::string mis;
        const char* alert;
        const char* why;
        int objects;
    } cases[] = {
        {"good", head + "50\nblock1 100 100 0 -1\n-1\n", nullptr, "", 1},
        {"no line end after the city word", head + "50\nauto_gen_city_des", nullptr, "", -1},
        {"no closing -1", head + "50\nblock1 100 100 0 -1\n", cant,
         "Line 13: the object list ends without its closing line \"-1\".", -1},
        {"unreadable number", head + "fifty\n-1\n", cant, "Line 11 (thunderstorm chance): \"fifty\" is not a number.",
         -1},
        {"no terrain at that height", "I\n3 version\nx\nBroken.\n-1e30\n0.2\n0\n0\n0\n1000\n50\nauto_gen_city\n", cant,
         "Line 5 (elevation scale): \"-1e30\" is beyond 100000.", -1},
        {"no air that thick", "I\n3 version\nx\nBroken.\n1000\n1e4\n0\n0\n0\n1000\n50\n-1\n", cant,
         "Line 6 (atmosphere density): \"1e4\" is beyond 100.", -1},
        {"short object line", head + "50\nblock1 100 x\n-1\n", cant,
         "Line 12 (object block1): four numbers (i, j, heading, height) are needed.", -1},
        {"cut after the title", "I\n3 version\nx\n", cant, "Line 4: the file ends before the mission's text.", -1},
        {"no text mark", "3 version\n", cant, "Line 1: the file does not begin with the text mark I or A.", -1},
        {"no version number", "I\nthree\n", cant, "Line 2: \"three\" is not a version number.", -1},
        {"wrong version", "I\n2 version\n", "The following file is the wrong version for this version of Orvida:", "",
         -1},
        // Past the bounds of a text file the file is refused before any of it is read.
        {"a mission text of 5000 characters",
         "I\n3 version\nx\n" + std::string(5000, 'A') + "\n1000\n0.2\n0\n0\n0\n1000\n50\n-1\n", cant,
         "Line 4: longer than 4096 characters, far more than a line of such a file holds.", -1},
        {"a file of 2 MB",
         [&] {
             std::string m = head + "50\n";
             while (m.size() < 2000000) m += "block1 -3 100 0 -1\n";
             return m + "-1\n";
         }(),
         cant, "The file is larger than 1048576 bytes", -1},
        {"path in an object name", head + "50\n../objects/block1 100 100 0 -1\n-1\n", "Could not open object file!", "",
         -1},
        {"unknown object", head + "50\nno_such_object 100 100 0 -1\n-1\n", "Could not open object file!", "", -1},
        {"off the grid only", head + "50\nblock1 -3 100 0 -1\nblock1 100 9999 0 -1\nblock1 1e30 5 0 -1\n-1\n", nullptr,
         "", 0},
        // Numbers far outside what a planet can hold name their line, as the elevation scale does.
        {"heading of 2e38", head + "50\nblock1 100 100 2e38 -1\n-1\n", cant,
         "Line 12 (object block1): the heading 2e+38 is beyond 3600.", -1},
        {"heading of minus ten and a half turns", head + "50\nblock1 100 100 -3780 -1\n-1\n", cant,
         "Line 12 (object block1): the heading -3780 is beyond 3600.", -1},
        {"object height of 1e30", head + "50\nblock1 100 100 0 1e30\n-1\n", cant,
         "Line 12 (object block1): the height 1e+30 is beyond 100000.", -1},
        {"heading that is no number", head + "50\nblock1 100 100 nan -1\n-1\n", cant,
         "Line 12 (object block1): four numbers (i, j, heading, height) are needed.", -1},
        {"wind of 3e38", "I\n3 version\nx\nBroken.\n1000\n0.2\n3e38\n0\n0\n1000\n50\n-1\n", cant,
         "Line 7 (wind x): \"3e38\" is beyond 500.", -1},
        {"upward wind beyond sound", "I\n3 version\nx\nBroken.\n1000\n0.2\n0\n-600\n0\n1000\n50\n-1\n", cant,
         "Line 8 (wind y): \"-600\" is beyond 500.", -1},
        {"clouds at 3e38", "I\n3 version\nx\nBroken.\n1000\n0.2\n0\n0\n0\n3e38\n50\n-1\n", cant,
         "Line 10 (cloud height): \"3e38\" is beyond 100000.", -1},
        {"storm chance of 1e9", "I\n3 version\nx\nBroken.\n1000\n0.2\n0\n0\n0\n1000\n1e9\n-1\n", cant,
         "Line 11 (thunderstorm chance): \"1e9\" is beyond 1000.", -1},
        {"the strongest sane numbers",
         "I\n3 version\nx\nBroken.\n1000\n0.2\n500\n-500\n500\n100000\n1000\n"
         "block1 100 100 3600 100000\nblock1 100 120 -3600 -100000\n-1\n",
         nullptr, "", 2},
        // A planet of skipped lines: the first few are logged, the rest only counted.
        {"a flood of lines off the grid",
         [&] {
             std::string m = head + "50\n";
             for (int k = 0; k < 20000; ++k) m += "block1 -3 100 0 -1\n";
             return m + "-1\n";
         }(),
         nullptr, "", 0},
    };
    set_paths(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::ofstream m(dir + "broken.MIS", std::ios::binary);
            m << c.mis;
        }
        alerts().entries.clear();
        world_forget_planet();
        C_to_C("broken", sta1.pla_name);
        const std::string log = base + "world_notes.out";
        xer.open(log, std::ios::trunc);
        util_log_kinds_reset();  // each file as the first of a run
        // A damaged folder fails the load without ending the run, and the world is forgotten.
        EXPECT_EQ(load_mission(), c.alert ? 0 : 1);
        xer.close();
        if (c.alert) {
            EXPECT_STREQ(world_built_planet(), "");
        }
        std::ifstream notes(log);
        const std::string noted((std::istreambuf_iterator<char>(notes)), std::istreambuf_iterator<char>());
        if (std::string(c.what) == "a flood of lines off the grid") {
            size_t shown = 0;
            for (size_t at = noted.find("Object line skipped"); at != std::string::npos;
                 at = noted.find("Object line skipped", at + 1))
                ++shown;
            EXPECT_EQ(shown, size_t(LOG_KIND_SHOWN));
            EXPECT_NE(noted.find("19990 more lines of the kind \"object line outside the grid\""), std::string::npos)
                << noted;
            EXPECT_LT(noted.size(), 10000u);
        }
        if (std::string(c.what) == "off the grid only") {
            EXPECT_NE(noted.find("Object line skipped (outside the grid): block1 -3 100"), std::string::npos) << noted;
            EXPECT_NE(noted.find("block1 100 9999"), std::string::npos) << noted;
        }
        if (!c.alert) {
            for (const auto& e : alerts().entries) ADD_FAILURE() << "alert: " << e.l1;
        } else {
            ASSERT_FALSE(alerts().entries.empty());
            EXPECT_EQ(alerts().entries[0].l1, c.alert);
            EXPECT_EQ(alerts().entries[0].l3.substr(0, strlen(c.why)), c.why);
            EXPECT_EQ(alerts().entries[0].type, 16);
            EXPECT_EQ(util_fatal_caught().line[0], std::string(c.alert));
            EXPECT_NE(noted.find(c.alert), std::string::npos) << "the log has the alert";
        }
        if (c.objects >= 0) {
            EXPECT_EQ(obj_max_use, c.objects);
        }
        EXPECT_LE(obj_max_use, OBJ_MAX);
    }
    // A mission file of one sparse line of 64 GB, and one that is a link to an endless file of the
    // system, are refused at once (read whole, they took 4 GB and tens of seconds).
    FILE* pagemap = fopen("/proc/self/pagemap", "rb");
    const bool has_pagemap = pagemap && fgetc(pagemap) != EOF;
    if (pagemap) fclose(pagemap);
    for (const bool sparse : {true, false}) {
        SCOPED_TRACE(sparse ? "a sparse line of 64 GB" : "a link to /proc/self/pagemap");
        const std::string mis = dir + "broken.MIS";
        std::remove(mis.c_str());
        if (sparse) {
            std::ofstream(mis, std::ios::binary) << "I\n3 version\nx\n";
            ASSERT_EQ(truncate(mis.c_str(), 64LL << 30), 0);
        } else if (!has_pagemap) {
            continue;
        } else {
            ASSERT_EQ(symlink("/proc/self/pagemap", mis.c_str()), 0);
        }
        alerts().entries.clear();
        world_forget_planet();
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(load_mission(), 0);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 5);
        ASSERT_FALSE(alerts().entries.empty());
        EXPECT_EQ(alerts().entries[0].l1, cant);
        EXPECT_EQ(alerts().entries[0].l3.substr(0, 5), "Line ") << alerts().entries[0].l3;
        std::remove(mis.c_str());
    }
    // a missing mission file and an elevation map of the wrong size
    alerts().entries.clear();
    run("rm -f '" + dir + "broken.MIS'");
    world_forget_planet();
    EXPECT_FALSE(world_planet_name_ok("broken"));
    {
        std::ofstream m(dir + "broken.MIS", std::ios::binary);
        m << head << "50\n-1\n";
    }
    run("convert -quiet -size 512x511 xc:gray50 -type TrueColor BMP3:'" + dir + "broken_elev.BMP'");
    world_forget_planet();
    load_mission();
    EXPECT_TRUE(alerts().has("Elevation bitmap wrong dimensions!"));
}

}  // namespace

namespace {

// Mission objects with no height of their own stand on the terrain of the world they are loaded
// into, not on the terrain of the planet loaded before (their lines are read before the elevation).
TEST_F(WorldLoad, MissionObjectsStandOnTheNewPlanetsTerrain) {
    for (const char* first : {"ter_h_tundra", "metal_ferrum"}) {
        C_to_C(first, sta1.pla_name);
        load_mission();
        ASSERT_TRUE(alerts().entries.empty());
    }
    C_to_C("enrgy_cinder", sta1.pla_name);
    load_mission();
    ASSERT_TRUE(alerts().entries.empty());
    int checked = 0;
    for (int o = 0; o < obj_max_use; ++o) {
        if (strcmp(obj_name[o], "tree") == 0) continue;
        SCOPED_TRACE(testing::Message() << o << " " << obj_name[o]);
        EXPECT_NEAR(obj_xyzpa[o][1], find_local_y(-1, obj_xyzpa[o][0], obj_xyzpa[o][2], "test"), 1e-2);
        ++checked;
    }
    EXPECT_GT(checked, 5);
}

}  // namespace

namespace {

// The next draw of the shared generator, without drawing.
int next_draw() { return int(((rand_state() * 1103515245u + 12345u) >> 16) & 32767u); }
// Draws until the next draw is (or is not) zero.
void advance_until_next_draw_zero(bool zero) {
    while ((next_draw() == 0) != zero) (void)intrand(0, 1);
}

// The storm is drawn on every load, also of the planet built last: chance 100 always has one, and
// chance 0 has one only when the draw is exactly 0.
TEST_F(WorldLoad, TheThunderstormIsDrawnOnEveryLoad) {
    TestPlanets planets("world_test_storm");
    const std::string& base = planets.base;
    const std::string dir = base + "storm/";
    const std::string src = res_root() + "planets/ter_h_tundra/";
    run("rm -rf '" + dir + "' && cp -r '" + src + "' '" + dir + "'");
    for (const char* f : {"_colors.BMP", "_elev.BMP", "_camo.BMP"})
        // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a command a file
        run("mv '" + dir + "ter_h_tundra" + f + "' '" + dir + "storm" + f + "'");
    run("cd '" + dir + "terrain' && for f in ter_h_tundra*; do mv \"$f\" \"storm${f#ter_h_tundra}\"; done");
    set_paths(base);
    auto write_mission = [&](const char* chance) {
        std::ofstream m(dir + "storm.MIS", std::ios::binary);
        m << "I\n3 version\nx\nStorm.\n1000\n0.2\n0\n0\n0\n1000\n" << chance << "\n-1\n";
    };
    C_to_C("storm", sta1.pla_name);
    world_forget_planet();
    write_mission("100");
    for (int k = 0; k < 20; ++k) {
        load_mission();
        EXPECT_EQ(sta2.tstorm, 1) << k;
    }
    write_mission("0");
    struct Case {
        bool zero_draw;
        int storm;
    } cases[] = {{true, 1}, {false, 0}, {true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zero_draw);
        advance_until_next_draw_zero(c.zero_draw);
        load_mission();  // the same planet: the storm is the load's first draw
        EXPECT_EQ(sta2.tstorm, c.storm);
    }
    EXPECT_STREQ(world_built_planet(), "storm");
    for (const auto& e : alerts().entries) ADD_FAILURE() << "alert: " << e.l1 << " / " << e.l2;
}

}  // namespace

namespace {

// The land textures and their masks are loaded again only for a slot that is out of video memory
// or whose path changed; the normals and the cell tables are worked out on every call.
TEST_F(WorldLoad, LandTexturesReloadOnlyWhenOutOfMemoryOrMoved) {
    C_to_C("ter_h_highland", sta1.pla_name);
    world_forget_planet();
    load_mission();
    ASSERT_TRUE(alerts().entries.empty());
    const int flat = 1, hill = 3;
    const int flat_mask = BORDER_CELL + 14 * flat, hill_mask = BORDER_CELL + 14 * hill + 13;
    char other[500];
    C_to_C(con.tex_path[flat], other);
    other[strlen(other) - 1] = '2';  // "_flat1" -> "_flat2"
    struct Step {
        const char* what;
        int action;
        bool flat_kept, hill_kept;
    } steps[] = {
        {"nothing changed", 0, true, true},
        {"the flat slot's path changed", 1, false, true},
        {"the hill slot out of video memory", 2, true, false},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        for (int t : {flat, hill, flat_mask, hill_mask}) gl_fixture_mark_texture(t);
        if (st.action == 1) C_to_C(other, con.tex_path[flat]);
        if (st.action == 2) ram.vram[hill] = 0;
        // a cell changed since the last call, and a steeper vertex
        landuse[300][300] = LU_HILL;
        landuse[300][301] = landuse[301][301] = landuse[301][300] = LU_FLAT;
        planexyz[200][200][1] += 500;
        prep_border_texes();
        EXPECT_EQ(gl_fixture_texture_marked(flat), st.flat_kept);
        EXPECT_EQ(gl_fixture_texture_marked(flat_mask), st.flat_kept);
        EXPECT_EQ(gl_fixture_texture_marked(hill), st.hill_kept);
        EXPECT_EQ(gl_fixture_texture_marked(hill_mask), st.hill_kept);
        EXPECT_EQ(PLOT_planetex[300][300], BORDER_CELL);
        EXPECT_EQ(BORD_planetex[300][300][0], flat);
        EXPECT_EQ(BORD_planetex[300][300][1], hill);
        EXPECT_EQ(BORD_alphatex[300][300][1], BORDER_CELL + 14 * hill + 7 - 1);  // south-west corner
        EXPECT_LT(planenrml[199][200][0], -0.5f);
        planexyz[200][200][1] -= 500;
    }
    EXPECT_STREQ(con.tex_path_INRAM[flat], other);
    EXPECT_TRUE(alerts().entries.empty());
}

}  // namespace

namespace {

// Every record a load leaves, one fingerprint for each table.
std::vector<uint64_t> world_fingerprints() {
    auto fnv = [](const void* p, size_t n) {
        uint64_t h = 1469598103934665603ull;
        for (size_t k = 0; k < n; ++k) h = (h ^ static_cast<const unsigned char*>(p)[k]) * 1099511628211ull;
        return h;
    };
    const int counts[] = {obj_max_use, point_max_use, line_max_use, strip_max_use, objtex_count};
    return {fnv(counts, sizeof counts),
            fnv(planexyz, sizeof planexyz),
            fnv(planenrml, sizeof planenrml),
            fnv(planest, sizeof planest),
            fnv(landuse, sizeof landuse),
            fnv(obj_name, sizeof obj_name),
            fnv(obj_xyzpa, sizeof obj_xyzpa),
            fnv(obj_dxyz, sizeof obj_dxyz),
            fnv(obj_sections, sizeof obj_sections),
            fnv(obj_sectype, sizeof obj_sectype),
            fnv(obj_geo_index, sizeof obj_geo_index),
            fnv(point_xyz_rgb, sizeof point_xyz_rgb),
            fnv(line__xyz_rgb, sizeof line__xyz_rgb),
            fnv(strip_xyz, sizeof strip_xyz),
            fnv(strip_nrm_st, sizeof strip_nrm_st),
            fnv(strip_tex, sizeof strip_tex),
            fnv(strip_TBL, sizeof strip_TBL),
            fnv(objtex_name, sizeof objtex_name),
            fnv(objtex_numb, sizeof objtex_numb),
            fnv(avail, sizeof avail),
            fnv(city_here, sizeof city_here),
            fnv(mono_dir, sizeof mono_dir),
            fnv(mono_y, sizeof mono_y),
            fnv(camo_paint, sizeof camo_paint)};
}

// A city places each object file hundreds of times; read once and placed again and again, the
// files give the very world that reading the text anew for every placement gives.
TEST_F(WorldLoad, ObjectFilesReadOnceGiveTheSameWorldAsReadForEveryPlacement) {
    for (const char* planet : {"ter_c_harbour", "ter_d_ruin", "metal_cobalt"}) {
        SCOPED_TRACE(planet);
        // a load first, for whatever an earlier test left behind to be cleared by a load
        C_to_C(planet, sta1.pla_name);
        load_mission();
        std::vector<uint64_t> each, once;
        for (std::vector<uint64_t>* print : {&each, &once}) {
            world_objects_read_each = print == &each;
            world_forget_planet();
            rand_set_state(777);
            C_to_C(planet, sta1.pla_name);
            load_mission();
            *print = world_fingerprints();
        }
        world_objects_read_each = 0;
        EXPECT_TRUE(alerts().entries.empty());
        EXPECT_GT(strip_max_use, 0);
        ASSERT_EQ(each.size(), once.size());
        for (size_t k = 0; k < each.size(); ++k) EXPECT_EQ(each[k], once[k]) << "table " << k;
    }
}

}  // namespace

namespace {

// Every texture id a world may use: its levels read back, with their sizes and parameters.
uint64_t texture_fingerprint() {
    uint64_t h = 1469598103934665603ull;
    auto add = [&](const void* p, size_t n) {
        for (size_t k = 0; k < n; ++k) h = (h ^ static_cast<const unsigned char*>(p)[k]) * 1099511628211ull;
    };
    std::vector<unsigned char> texels(1024 * 1024 * 4);
    for (int id = 0; id < VRAM_IDS; ++id) {
        if (!glIsTexture(GLuint(id))) continue;
        glBindTexture(GL_TEXTURE_2D, GLuint(id));
        OGL_bindtex_forget(id);
        GLint p[4];
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, p + 0);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, p + 1);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, p + 2);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, p + 3);
        add(&id, sizeof id), add(p, sizeof p);
        for (int level = 0; level < 12; ++level) {
            GLint wh[3] = {0, 0, 0};
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, wh + 0);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, wh + 1);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_INTERNAL_FORMAT, wh + 2);
            if (wh[0] <= 0 || wh[1] <= 0 || wh[0] > 1024 || wh[1] > 1024) break;
            add(wh, sizeof wh);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            add(texels.data(), size_t(wh[0]) * wh[1] * 4);
        }
    }
    return h;
}

// Reading the planet's bitmaps ahead on worker threads (and painting the skins by table) builds
// the very world, the very textures and the same draws from the generators (the battle's and the
// drawing's, which the mipmaps draw from) as reading each in its turn.  The textures of the first load are deleted, so
// that each load makes its own.
TEST_F(WorldLoad, BitmapsReadAheadGiveTheSameWorldAndTexturesAsReadInTurn) {
    for (const char* planet : {"ter_c_harbour", "ter_h_highland"}) {
        SCOPED_TRACE(planet);
        std::vector<uint64_t> in_turn, ahead;
        for (std::vector<uint64_t>* print : {&in_turn, &ahead}) {
            world_load_in_turn = print == &in_turn;
            for (int id = 0; id < VRAM_IDS; ++id) {
                const GLuint name = GLuint(id);
                if (glIsTexture(name)) glDeleteTextures(1, &name);
                OGL_bindtex_forget(id);
            }
            world_forget_planet();
            rand_set_state(991);
            look_rand_set_state(991);
            C_to_C(planet, sta1.pla_name);
            ASSERT_EQ(load_mission(), 1);
            *print = world_fingerprints();
            print->push_back(rand_state());
            print->push_back(look_rand_state());
            print->push_back(texture_fingerprint());
        }
        world_load_in_turn = 0;
        EXPECT_TRUE(alerts().entries.empty());
        ASSERT_EQ(in_turn.size(), ahead.size());
        for (size_t k = 0; k < in_turn.size(); ++k) EXPECT_EQ(in_turn[k], ahead[k]) << "table " << k;
    }
}

float still_clock() { return 500; }
float fast_clock_now = 1000;
float fast_clock() { return fast_clock_now += 1; }

// The start-up splash shows the loader's progress as often as the machine's speed lets it; the
// world the load builds is the same however often that is.
TEST_F(WorldLoad, HowOftenTheSplashIsDrawnLeavesTheWorldAlone) {
    MACIBM_startwind(0, "test");  // from now on the splash draws
    mnw.elapsed_time = 30;
    std::vector<uint64_t> seldom, always;
    for (std::vector<uint64_t>* print : {&seldom, &always}) {
        time_sec_override(print == &seldom ? still_clock : fast_clock);
        world_forget_planet();
        rand_set_state(4242);
        C_to_C("ter_c_meridian", sta1.pla_name);
        load_mission();
        *print = world_fingerprints();
    }
    time_sec_override(nullptr);
    EXPECT_TRUE(alerts().entries.empty());
    ASSERT_EQ(seldom.size(), always.size());
    for (size_t k = 0; k < seldom.size(); ++k) EXPECT_EQ(seldom[k], always[k]) << "table " << k;
}

// Two machines build one planet alike, whatever their battle's generators held before the load:
// the same world (the second flat ground's patches, a city's blocks, the forests) and, in a network
// game, the same weather at each time of day.  Against the computer the weather is drawn afresh for
// each battle, a storm now and then.
TEST_F(WorldLoad, APlanetIsBuiltAlikeWhateverTheBattlesGeneratorHeld) {
    for (const char* planet : {"ter_c_harbour", "enrgy_aurora"}) {
        SCOPED_TRACE(planet);
        std::vector<uint64_t> prints[2];
        for (int copy = 0; copy < 2; ++copy) {
            world_forget_planet();
            rand_set_state(copy ? 31337u : 5u);
            C_to_C(planet, sta1.pla_name);
            ASSERT_EQ(load_mission(), 1);
            prints[copy] = world_fingerprints();
        }
        for (size_t k = 0; k < prints[0].size(); ++k) EXPECT_EQ(prints[0][k], prints[1][k]) << "table " << k;
    }
    // enrgy_aurora: a thunderstorm at 15 in 100 battles
    sta2.game_type = GAME_TWO_MACHINE;
    for (int tod = 0; tod < 4; ++tod) {
        sta1.time_of_day = tod;
        int storm[2];
        for (int copy = 0; copy < 2; ++copy) {
            rand_set_state(copy ? 3u : 2u);  // the next draws: 54 and 2.8 in 100
            ASSERT_EQ(load_mission(), 1);
            storm[copy] = sta2.tstorm;
        }
        EXPECT_EQ(storm[0], storm[1]) << "time of day " << tod;
    }
    sta2.game_type = GAME_QUICK;
    sta1.time_of_day = 0;
    int storms = 0;
    for (uint32_t s = 1; s <= 40; ++s) {
        rand_set_state(s * 7919u);
        ASSERT_EQ(load_mission(), 1);
        storms += sta2.tstorm;
    }
    EXPECT_GT(storms, 0);
    EXPECT_LT(storms, 20);
    EXPECT_TRUE(alerts().entries.empty());
}

}  // namespace
