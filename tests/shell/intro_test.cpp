// The title screen's set-up of its background battle.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "battle/battle_services.h"
#include "drawn_texts.h"
#include "gfx/palette.h"
#include "records/catalogue.h"
#include "setup/init_ataw.h"
#include "setup/init_mission.h"
#include "shell/intro.h"
#include "shell/screen_switch.h"
#include "shell/qrt_main.h"
#include "slots_fixture.h"
#include "support/gl_fixture.h"
#include "util/random.h"

namespace {

void run_copy(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

using IntroTest = SlotsTest;

TEST_F(IntroTest, BackgroundBattleOnAScenicPlanet) {
    sta2.tickle_new_planet = 1;
    start_intro();
    EXPECT_EQ(sta2.tickle_new_planet, 0);
    EXPECT_EQ(sta2.game_type, 0);
    EXPECT_EQ(con.view_type, 11);
    EXPECT_EQ(msc.otto, 1);
    EXPECT_GE(num_ataws, 1);
    EXPECT_LE(num_ataws, 5);
    std::string planet = sta1.pla_name;
    bool scenic = false;
    for (const char* p : {"enrgy_", "metal_", "ter_c_", "ter_d_", "ter_h_"}) scenic |= planet.rfind(p, 0) == 0;
    EXPECT_TRUE(scenic) << planet;
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        bool human = a < num_ataws, alien = a >= 10 && a < num_ataws + 10;
        EXPECT_EQ(ata2[a].type != NO_CLASS, human || alien) << a;
        if (human) {
            EXPECT_EQ(ata2[a].eng_rate_i, max_engi[ata2[a].type]);
            EXPECT_LE(ata2[a].config_mass, max_mass[ata2[a].type] * 1.0001f);
        }
    }
    // Re-entering by the button keeps the planet.
    start_intro();
    EXPECT_EQ(planet, std::string(sta1.pla_name));
}

TEST_F(IntroTest, FitOutIsBoundedAndKeepsTheClosest) {
    for (int cls = 0; cls < NUM_HUMAN_CLASSES; ++cls) {
        SCOPED_TRACE(cls);
        intro_fit_out(0, cls);
        EXPECT_EQ(ata2[0].type, cls);
        EXPECT_EQ(ata2[0].eng_rate_i, max_engi[cls]);
        EXPECT_GT(ata2[0].config_mass, 0);
    }
}

// As the title screen fits them out (weapons technology at its top): every human class lands in
// 90..100 percent of its mass limit with the largest engine it allows.
TEST_F(IntroTest, EveryHumanFitOutLandsInItsMassWindow) {
    ast[SIDE_HUMAN].tech_wpn = ast[SIDE_ALIEN].tech_wpn = 17;
    for (int cls = 0; cls < NUM_HUMAN_CLASSES; ++cls) {
        for (int run = 0; run < 25; ++run) {
            SCOPED_TRACE(testing::Message() << "class " << cls << ", run " << run);
            ASSERT_EQ(intro_fit_out(1, cls), 1);
            EXPECT_EQ(ata2[1].eng_rate_i, max_engi[cls]);
            EXPECT_GE(ata2[1].config_mass, 0.9f * max_mass[cls]);
            EXPECT_LE(ata2[1].config_mass, max_mass[cls]);
        }
    }
}

// Without weapons technology the heaviest class never reaches 90 percent: the draw gives up and
// keeps the heaviest fit it found (single draws mostly weigh 80 to 87 percent).  Now and then a
// draw does reach the window (90.1 percent was seen), so the generator starts from a state whose
// draws all fall short, whatever the tests before this one drew.
TEST_F(IntroTest, UnreachableWindowKeepsTheClosestFit) {
    rand_set_state(1);
    ast[SIDE_HUMAN].tech_wpn = 0;
    EXPECT_EQ(intro_fit_out(0, CLASS_TITANIC), 0);
    const float kept = ata2[0].config_mass;
    EXPECT_LT(kept, 0.9f * max_mass[CLASS_TITANIC]);
    EXPECT_GT(kept, 0.885f * max_mass[CLASS_TITANIC]);
    EXPECT_EQ(ata2[0].type, CLASS_TITANIC);
    EXPECT_EQ(ata2[0].eng_rate_i, max_engi[CLASS_TITANIC]);
    set_ataw_geo(0, CLASS_TITANIC);  // the slot holds the kept fit itself, not the last draw
    EXPECT_EQ(ata2[0].config_mass, kept);
}

TEST_F(IntroTest, FleetsOfOneAndOfFive) {
    sta2.tickle_new_planet = 1;
    start_intro();  // a planet for the fleets below
    const int alien_class[5] = {CLASS_NIGHTMARE1, CLASS_NIGHTMARE1, CLASS_NIGHTMARE2, CLASS_NIGHTMARE2,
                                CLASS_NIGHTMARE3};
    for (int n : {1, 5}) {
        SCOPED_TRACE(n);
        num_ataws = n;
        start_intro();
        EXPECT_EQ(num_ataws, n) << "the fleet size stays without a new planet";
        EXPECT_EQ(sta1.a, 0);
        EXPECT_EQ(scn.view_ataw, 0);
        for (int a = 0; a < ATAW_SLOTS; ++a) {
            SCOPED_TRACE(a);
            EXPECT_GE(ata2[a].rank, 6);
            EXPECT_LE(ata2[a].rank, 15);
            if (a < n) {
                EXPECT_GE(ata2[a].type, CLASS_GENESIS);
                EXPECT_LT(ata2[a].type, FIRST_ALIEN_CLASS);
                EXPECT_GE(ata2[a].config_mass, 0.9f * max_mass[ata2[a].type]);
                EXPECT_LE(ata2[a].config_mass, max_mass[ata2[a].type]);
            } else if (a >= 10 && a < 10 + n) {
                EXPECT_EQ(ata2[a].type, alien_class[a - 10]);
            } else {
                EXPECT_EQ(ata2[a].type, NO_CLASS);
            }
        }
    }
}

// The camera director over many shots: with one ATAW a side it never leaves slot 0, with four it
// moves among the human ATAWs only; with the ATAW at the map's corner heading off the grid the
// camera still finds the ground.
TEST_F(IntroTest, CameraDirectorStaysOnTheHumanSideAndOnTheGrid) {
    ASSERT_TRUE(gl_fixture_open());
    // The angle tables, as start-up fills them before the title screen opens: the loader spreads
    // the aliens by them, and without them every alien stands on one spot, rams the others to
    // wrecks within a second and the title battle starts over with another fleet.
    MACIBM_set_constants();
    sta2.tickle_new_planet = 1;
    start_intro();
    mnw.win_mode = SCR_INTRO;
    mnw.mouse_clicked = 0;
    mnw.mx = mnw.my = 900;  // away from the buttons
    mnw.prd = 0.08f;
    for (int n : {1, 4}) {
        SCOPED_TRACE(n);
        num_ataws = n;
        start_intro();
        ata1[0].x = 10;
        ata1[0].z = -10;
        // standing on the ground there, not buried in it (or dropped onto it) and wrecked at once
        ata1[0].y = find_local_y(-1, 10, -10, "test") - ata2[0].bnd_box[0][2];
        ata2[0].vx_wrl_ave = -30;
        ata2[0].vz_wrl_ave = 30;
        bool switched = false;
        for (int frame = 0; frame < 200; ++frame) {
            mnw.elapsed_time += 2;  // a new shot every 3 to 5 frames
            handle_intro();
            ASSERT_EQ(mnw.win_mode, SCR_INTRO);
            ASSERT_EQ(num_ataws, n) << "the title battle started over at frame " << frame;
            ASSERT_GE(scn.view_ataw, 0);
            ASSERT_LT(scn.view_ataw, n);
            switched |= scn.view_ataw != 0;
            ASSERT_GE(con.zoom_req, 1);
            ASSERT_LE(con.zoom_req, 5);
            for (float c : con.view_xyz) ASSERT_TRUE(std::isfinite(c));
        }
        EXPECT_EQ(switched, n > 1);
    }
}

// Behind the buttons the two fleets walk and fight under their computer pilots (on an open
// planet, four a side, where nothing keeps them out of each other's sight for long).
TEST_F(IntroTest, TheBackgroundBattleFights) {
    ASSERT_TRUE(gl_fixture_open());
    MACIBM_set_constants();
    const std::string top = std::string(app_path) + "intro_fight_planets_" + std::to_string(getpid()) + "/";
    mkdir(top.c_str(), 0755);
    const std::string real = std::string(app_path) + "Quarrant Resources/planets/ter_h_highland";
    ASSERT_EQ(system(("cp -r '" + real + "' '" + top + "'").c_str()), 0);
    snprintf(pla_path, sizeof(pla_path), "%s", top.c_str());
    sta2.tickle_new_planet = 1;
    start_intro();
    num_ataws = 4;
    start_intro();
    mnw.win_mode = SCR_INTRO;
    mnw.mouse_clicked = 0;
    mnw.mx = mnw.my = 900;
    mnw.prd = 0.08f;
    bool walked = false, fired = false;
    for (int frame = 0; frame < 3000 && !(walked && fired); ++frame) {  // up to four minutes
        mnw.elapsed_time += mnw.prd;
        handle_intro();
        ASSERT_EQ(mnw.win_mode, SCR_INTRO);
        for (int a = 0; a < ATAW_SLOTS; ++a) {
            if (ata2[a].type == NO_CLASS) continue;
            walked |= ata2[a].V > 5;
            fired |= ata2[a].visible_time > 0;  // every shot shows the shooter for 10 s
            ASSERT_TRUE(std::isfinite(ata1[a].x) && std::isfinite(ata1[a].z)) << a;
        }
    }
    ASSERT_EQ(system(("rm -rf '" + top + "'").c_str()), 0);
    EXPECT_TRUE(walked);
    EXPECT_TRUE(fired);
}

// The buttons down the left edge and the panel's three lines, as drawn.
TEST_F(IntroTest, ButtonsAndPanelAsDrawn) {
    gfxtest::open_screen();
    gfxtest::pointer(-500, -500);
    sta2.tickle_new_planet = 1;
    start_intro();
    mnw.win_mode = SCR_INTRO;
    const DrawnCase cases[] = {
        {"Massive MultiPlay", 49, 434, -1},
        {" Single MultiPlay", 49, 404, -1},
        {"  Strategic Game", 49, 344, -1},
        {"   Quick Game", 49, 314, -1},
        {"  Set Hardware", 49, 254, -1},
        {"  Set Joystick", 49, 224, -1},
        {"Visit the Quarrant web site for information about the game and for new versions.", 50, 188, COL_HUD_GREEN},
        {"Quarrant: the old surveyors' word for a quarter of the sky, and for the ground beneath it", 50, 68,
         COL_HUD_GREEN},
        {"that a walking battle group was sworn to hold against all comers.", 50, 58, COL_HUD_GREEN},
    };
    expect_drawn(quicktest::texts(handle_intro), cases);
}

// Damaged planet folders among good ones: the title battle never ends the run on one; each is
// skipped with a line in the log naming it and what is wrong, and a good planet is drawn instead.
TEST_F(IntroTest, ABrokenPlanetFolderIsSkippedAndAnotherDrawn) {
    // Bitmap paths outside the program folder are taken as resource names: the folder goes there.
    const std::string top = std::string(app_path) + "intro_test_planets_" + std::to_string(getpid()) + "/";
    mkdir(top.c_str(), 0755);
    const std::string real = std::string(app_path) + "Quarrant Resources/planets/ter_h_tundra";
    ASSERT_EQ(system(("cp -r '" + real + "' '" + top + "'").c_str()), 0);
    // a malformed mission file, a missing elevation bitmap, a missing sky-colour bitmap
    for (const char* b : {"ter_d_garbled", "ter_c_noelev", "metal_nosky"}) mkdir((top + b).c_str(), 0755);
    const std::string head = "I\n3 version\nx\nBroken.\n1000\n0.2\n0\n0\n0\n1000\n50\n-1\n";
    write_file(top + "ter_d_garbled/ter_d_garbled.MIS", "I\n3 version\nx\nBroken.\nten\n");
    write_file(top + "ter_c_noelev/ter_c_noelev.MIS", head);
    run_copy(real + "/ter_h_tundra_colors.BMP", top + "ter_c_noelev/ter_c_noelev_colors.BMP");
    write_file(top + "metal_nosky/metal_nosky.MIS", head);
    snprintf(pla_path, sizeof(pla_path), "%s", top.c_str());
    const std::string log = dir + "title.out";
    xer.open(log, std::ios::trunc);
    std::string noted;
    for (int start = 0; start < 40; ++start) {
        sta2.tickle_new_planet = 1;
        start_intro();
        ASSERT_STREQ(sta1.pla_name, "ter_h_tundra");
        ASSERT_STREQ(world_built_planet(), "ter_h_tundra");
        std::ifstream in(log);
        noted.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (noted.find("metal_nosky,") != std::string::npos && noted.find("ter_c_noelev,") != std::string::npos &&
            noted.find("ter_d_garbled,") != std::string::npos)
            break;
    }
    xer.close();
    ASSERT_EQ(system(("rm -rf '" + top + "'").c_str()), 0);
    const char* const expected[] = {
        "skipped the planet ter_d_garbled, whose world does not load: Can't open mission file!",
        "Line 5 (elevation scale): \"ten\" is not a number.",
        "skipped the planet ter_c_noelev, whose world does not load: Elevation bitmap wrong dimensions!",
        "skipped the planet metal_nosky, whose world does not load: Can't open bitmap!",
    };
    for (const char* e : expected) EXPECT_NE(noted.find(e), std::string::npos) << e << "\n" << noted;
}

using IntroDeathTest = IntroTest;

// No usable planet folder: an empty listing goes straight to the fatal alert; folders without the
// scenery prefixes (and a file that has one) end in it after the draws run out.
TEST_F(IntroDeathTest, NoPlanetsIsTheFatalAlert) {
    struct Case {
        const char* name;
        std::vector<const char*> folders, files;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"unscenic", {"proving_grounds", "arena", "ter_x_plain"}, {"ter_c_file", "metal_notes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string top = dir + c.name + "/";
        mkdir(top.c_str(), 0755);
        for (const char* f : c.folders) mkdir((top + f).c_str(), 0755);
        for (const char* f : c.files) write_file(top + f, "x");
        snprintf(pla_path, sizeof(pla_path), "%s%s:", dir.c_str(), c.name);
        sta2.tickle_new_planet = 1;
        EXPECT_EXIT(
            {
                start_intro();
                exit(0);
            },
            ended_badly, "I cannot find any planets to fight on!");
    }
}

}  // namespace
