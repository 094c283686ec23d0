// The Quick Game screen drawn offscreen and driven with a fake pointer: the fleet rows in each game
// type, the planet list over a temporary planets folder (an empty one included), the mission text
// and the two-machine fleet mass line.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_services.h"
#include "gfx/palette.h"
#include "net/net_services.h"
#include "support/net_tap.h"
#include "support/screen_fixture.h"
#include "support/temp_dir.h"
#include "setup/armataw.h"
#include "setup/init_ataw.h"
#include "setup/init_mission.h"
#include "platform/platform.h"
#include "setup/quickprefs.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "util/folder_listing.h"
#include "util/game_strings.h"

using namespace quicktest;

namespace {

class QuickScreen : public ScreenTest {
protected:
    QuickScreen() : ScreenTest(handle_quickprefs) {}
    void SetUp() override {
        ScreenTest::SetUp();
        C_to_C(pla_path, saved_pla_path);
        sta1.difficulty = 3;
        con.degtorad = 3.14159265f / 180.0f;
        root = make_temp_dir("planets");
        C_to_C(root.c_str(), pla_path);
        world_forget_planet();  // no world built yet: a failed load has none to fall back on
    }
    void TearDown() override {
        world_forget_planet();  // the world came from the folder that goes now
        C_to_C(saved_pla_path, pla_path);
        restore_resources();
        remove_temp_dir(root);
        ScreenTest::TearDown();
    }
    void planet(const char* name) { mkdir((root + name).c_str(), 0755); }
    // Points the resource paths at the program's own generated set (bitmap paths outside the
    // program folder are taken as resource names) until restore_resources() or the test's end;
    // gives the program folder.
    std::string program_resources() {
        char app[500];
        plat_app_folder(app, sizeof app);
        if (!swapped_) C_to_C(app_path, saved_app_), C_to_C(bmp_path, saved_bmp_), swapped_ = true;
        C_to_C(app, app_path);
        C_plus_C(app_path, "Quarrant Resources:bitmaps:", bmp_path);
        return app;
    }
    void restore_resources() {
        if (swapped_) C_to_C(saved_app_, app_path), C_to_C(saved_bmp_, bmp_path), swapped_ = false;
    }
    char saved_pla_path[500], saved_app_[500], saved_bmp_[500];
    bool swapped_ = false;
    std::string root;
};

TEST_F(QuickScreen, FleetRowsPickClassesAndThePlayersSlot) {
    planet("alpha");
    auto t = frame();
    EXPECT_EQ(count(t, "WING  :"), 5) << dump(t);
    EXPECT_EQ(count_exact(t, "Titanic"), 5);
    EXPECT_NE(find(t, "playdough"), nullptr);
    EXPECT_NE(find(t, "night"), nullptr);
    // row 3 (x 250), Huron (y 600)
    click(250, 604);
    EXPECT_EQ(ata2[2].type, CLASS_HURON);
    EXPECT_EQ(sta1.a, 2);
    // row 4 "|none" empties the slot and still makes it the player's
    ata2[3].type = CLASS_MARATHON;
    click(350, 684);
    EXPECT_EQ(ata2[3].type, NO_CLASS);
    EXPECT_EQ(sta1.a, 3);
    // difficulty "diamond", time "sunset"
    click(775, 344);
    click(920, 384);
    EXPECT_EQ(sta1.difficulty, 5);
    EXPECT_EQ(sta1.time_of_day, 2);
}

// A wing added on the Quick Game screen, or given another class, goes into battle as it stands,
// also through Arm ATAW at the research level its fleet opens: a row never fitted out (no weapon)
// and one whose fit-out is too heavy for its new class get the standard fit-out; one whose
// fit-out suits the new class keeps it.  So does another wing that the change of research level
// leaves without a weapon.
TEST_F(QuickScreen, AWingAddedOrChangedGoesIntoBattleAsItStands) {
    planet("alpha");
    struct Case {
        const char* what;
        int row, from_class, to_class;
        int wpn0, arm;  // the row's fit-out before: its first mount and its armour
        bool kept;      // the fit-out stays as it was
    };
    const Case cases[] = {
        {"an empty row, never fitted out, becomes an Agamemnon", 1, NO_CLASS, CLASS_AGAMEMNON, WPN_NONE, 0, false},
        {"a Titanic in full armour becomes a Huron", 2, CLASS_TITANIC, CLASS_HURON, WPN_TORPEDO, NUM_ARMOUR - 1, false},
        {"an Atlantic with a flame thrower becomes an Olympic", 3, CLASS_ATLANTIC, CLASS_OLYMPIC, WPN_FLAME, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int a = 0; a < 20; a++) set_ataw_geo(a, NO_CLASS);
        sta2.game_type = GAME_QUICK;
        set_ataw_geo(0, CLASS_GENESIS);
        ata2[0].wpn_opt[0] = WPN_VULCAN;
        ata2[c.row].team = 1;
        for (int& w : ata2[c.row].wpn_opt) w = WPN_NONE;
        ata2[c.row].wpn_opt[0] = c.wpn0;
        ata2[c.row].arm_mass_i = c.arm;
        if (c.from_class != NO_CLASS) set_ataw_geo(c.row, c.from_class);
        click(50 + 100.0f * c.row, 660 - 20.0f * c.to_class + 4);
        ASSERT_EQ(ata2[c.row].type, c.to_class);
        EXPECT_TRUE(ataw_battle_ready(c.row)) << ata2[c.row].config_mass << " kg of " << max_mass[c.to_class];
        EXPECT_EQ(ata2[c.row].wpn_opt[0] == c.wpn0 && ata2[c.row].arm_mass_i == c.arm, c.kept);
        start_armataw();
        frame();
        EXPECT_TRUE(ataw_battle_ready(c.row)) << "on Arm ATAW: " << ata2[c.row].config_mass << " kg";
    }

    // and a wing the change leaves unable to go: the Titanic gone, the research level falls below
    // the Galaxy's torpedo, which becomes the cloak (no weapon)
    for (int a = 0; a < 20; a++) set_ataw_geo(a, NO_CLASS);
    set_ataw_geo(0, CLASS_GENESIS);
    ata2[0].wpn_opt[0] = WPN_VULCAN;
    set_ataw_geo(1, CLASS_TITANIC);
    ast[SIDE_HUMAN].tech_wpn = arm_quick_research_level();
    for (int& w : ata2[2].wpn_opt) w = WPN_NONE;
    ata2[2].wpn_opt[0] = WPN_TORPEDO;
    ata2[2].team = ata2[1].team = 1;
    set_ataw_geo(2, CLASS_GALAXY);
    frame();
    ASSERT_TRUE(ataw_battle_ready(2));
    click(50 + 100.0f * 1, 680 + 4);  // wing 2: none
    ASSERT_EQ(ata2[1].type, NO_CLASS);
    frame();  // built at the level the fleet left opens
    EXPECT_TRUE(ataw_battle_ready(2)) << "the Galaxy: " << ata2[2].config_mass << " kg of " << max_mass[CLASS_GALAXY];
}

TEST_F(QuickScreen, EmptiedRowNeverBuiltStaysOnThePlayersSide) {
    // Rows 4 and 5 were never built (side 0, as at start-up), the aliens of the last battle stand
    // in slots 10 and 11.  Emptying row 5 makes it the player's slot: the aliens must not become
    // the player's team, or the way on to Arm ATAW pilots an alien and the fleet mass counts them.
    planet("alpha");
    for (int gt : {GAME_QUICK, GAME_TWO_MACHINE}) {
        SCOPED_TRACE(gt);
        sta2.game_type = gt;
        for (int a = 0; a < 20; a++) {
            set_ataw_geo(a, NO_CLASS);
            ata2[a].team = 0;
        }
        set_ataw_geo(0, CLASS_ATLANTIC);
        set_ataw_geo(10, CLASS_NIGHTMARE3);
        set_ataw_geo(11, CLASS_NIGHTMARE3);
        click(450, 684);  // row 5 "|none"
        ASSERT_EQ(sta1.a, 4);
        EXPECT_EQ(ata2[4].type, NO_CLASS);
        EXPECT_EQ(is_our_team(0), 1);
        EXPECT_EQ(is_our_team(10), 0);
        EXPECT_EQ(is_our_team(11), 0);
        if (gt == 2) {
            EXPECT_FLOAT_EQ(quick_fleet_mass(), max_mass[CLASS_ATLANTIC] * 0.99f);
        }
    }
}

TEST_F(QuickScreen, OnlineWorldOffersOneAtawAndNothingElse) {
    sta2.game_type = GAME_ONLINE;
    // the lobby's planet, from the game's own planets (read, not changed)
    C_plus_C(app_path, "Quarrant Resources:planets:", pla_path);
    C_to_C("proving_grounds", sta1.pla_name);
    ata2[0].type = CLASS_GALAXY;
    set_ataw_geo(0, CLASS_GALAXY);
    auto t = frame();
    EXPECT_EQ(count(t, "WING  :"), 1) << dump(t);
    EXPECT_EQ(count_exact(t, "Titanic"), 0);
    EXPECT_EQ(find(t, "playdough"), nullptr);
    EXPECT_EQ(find(t, "afternoon"), nullptr);
    EXPECT_STREQ(sta1.pla_name, "proving_grounds");    // no list: the lobby's planet stays
    EXPECT_NE(find(t, "Massive MultiPlay"), nullptr);  // back leads to the online-world lobby
    EXPECT_EQ(find(t, "Intro"), nullptr);
    click(50, 484);  // where the Titanic would be
    EXPECT_EQ(ata2[0].type, CLASS_GALAXY);
    click(150, 604);  // where row 2 would be
    EXPECT_EQ(ata2[1].type, NO_CLASS);
}

TEST_F(QuickScreen, PlanetListFollowsTheFolder) {
    planet("beta");
    planet("alpha");
    planet("gamma");
    FILE* f = std::fopen((root + "a_file").c_str(), "w");  // files are not planets
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    C_to_C("gamma", sta1.pla_name);
    C_to_C("The dunes of the south are held by the enemy.", sta2.mis_string);
    auto t = frame();
    EXPECT_STREQ(sta1.pla_name, "gamma");
    EXPECT_NE(find(t, "alpha"), nullptr) << dump(t);
    EXPECT_NE(find(t, "beta"), nullptr);
    EXPECT_EQ(find(t, "a_file"), nullptr);
    EXPECT_TRUE(in_colour(find(t, "The dunes of the south"), COL_HUD_GREEN));
    EXPECT_EQ(con.view_type, 10);  // the fly-by runs over the chosen planet

    // a click two rows above the centre row picks "alpha"
    click(700, 573 + 20 + 5);
    EXPECT_STREQ(sta1.pla_name, "alpha");
    frame();
    EXPECT_STREQ(sta1.pla_name, "alpha");

    // the listing shrinks under the remembered position: the last entry is shown, never a stale one
    C_to_C("gamma", sta1.pla_name);
    frame();
    std::string cmd = "rm -rf '" + root + "gamma' '" + root + "beta'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    frame();
    EXPECT_STREQ(sta1.pla_name, "alpha");
}

// A folder name longer than the list's rows is shown cut but taken whole, so it loads as itself.
TEST_F(QuickScreen, ALongFolderNameIsTakenWhole) {
    const std::string longname = "ter_h_the_long_and_winding_tundra_of_the_north";  // 46 characters
    planet("alpha");
    planet(longname.c_str());
    C_to_C(longname.c_str(), sta1.pla_name);
    auto t = frame();
    EXPECT_STREQ(sta1.pla_name, longname.c_str());
    EXPECT_NE(find(t, longname.substr(0, DIR_NAME_LEN - 1)), nullptr) << dump(t);
    click(700, 573 + 10 + 5);  // the row above: alpha
    EXPECT_STREQ(sta1.pla_name, "alpha");
    click(700, 573 - 10 + 5);  // and back down to the long one
    EXPECT_STREQ(sta1.pla_name, longname.c_str());
}

TEST_F(QuickScreen, EmptyPlanetsFolderShowsNoPlanet) {
    C_to_C("gamma", sta1.pla_name);
    C_to_C("Stale mission text.", sta2.mis_string);
    std::strcpy(g_name[0], "stale");  // left by an earlier listing
    con.view_type = 0;
    auto t = frame();
    EXPECT_STREQ(sta1.pla_name, "");
    EXPECT_EQ(find(t, "stale"), nullptr) << dump(t);
    EXPECT_EQ(find(t, "Stale mission text."), nullptr);
    EXPECT_EQ(con.view_type, 0);  // no fly-by without a planet
    click(700, 573 + 20 + 5);     // a click into the empty list picks nothing
    EXPECT_STREQ(sta1.pla_name, "");
    // the way back and on are still drawn
    EXPECT_NE(find(t, "Intro"), nullptr);
    EXPECT_NE(find(t, "Arm ATAW"), nullptr);
}

TEST_F(QuickScreen, TwoMachineFleetMassLine) {
    sta2.game_type = GAME_TWO_MACHINE;
    planet("alpha");
    ata2[0].type = CLASS_HURON;
    ata2[1].type = CLASS_HURON;
    frame();
    auto t = frame();
    const Text* total = find(t, "APPROX TOTAL FLEET MASS:");
    EXPECT_TRUE(in_colour(total, COL_YELLOW)) << dump(t);
    EXPECT_TRUE(in_colour(find(t, "MAX ALLOWABLE FLEET MASS:"), COL_YELLOW));
    EXPECT_NE(find(t, "0158400"), nullptr);
    EXPECT_NE(find(t, "0500000"), nullptr);
    EXPECT_TRUE(in_colour(find(t, "You have selected a total fleet weight that is well below"), COL_PULSE_GREEN));
    EXPECT_EQ(find(t, "Intro"), nullptr);  // back leads to the two-machine set-up
    EXPECT_NE(find(t, "Single MultiPlay"), nullptr);

    ata2[2].type = CLASS_TITANIC;
    frame();
    t = frame();
    EXPECT_TRUE(in_colour(find(t, "APPROX TOTAL FLEET MASS:"), COL_LIGHT_RED));
    EXPECT_TRUE(in_colour(find(t, "MAX ALLOWABLE FLEET MASS:"), COL_LIGHT_RED));
    EXPECT_NE(find(t, "0653400"), nullptr);
    EXPECT_TRUE(in_colour(find(t, "You have selected too many or too heavy ATAWs."), COL_PULSE_GREEN));

    // the quick game has no cap to show
    sta2.game_type = GAME_QUICK;
    t = frame();
    EXPECT_EQ(find(t, "APPROX TOTAL FLEET MASS:"), nullptr);
}

TEST_F(QuickScreen, TwoMachinePlanetChangeSendsTheSettingsOnce) {
    sta2.game_type = GAME_TWO_MACHINE;
    planet("alpha");
    planet("beta");
    C_to_C("beta", sta1.pla_name);
    frame();  // whatever this screen loaded before, beta is loaded now
    g_net_sent = {};
    frame();
    frame();
    EXPECT_EQ(g_net_sent.count, 0);  // the same planet again sends nothing

    click(700, 573 + 20 + 5);  // the row above the centre: alpha
    EXPECT_STREQ(sta1.pla_name, "alpha");
    EXPECT_EQ(g_net_sent.count, 1);
    EXPECT_STREQ(g_net_sent.tag, "STA1");
    EXPECT_EQ(g_net_sent.length, 172);
    EXPECT_EQ(g_net_sent.slot, 1);
    EXPECT_STREQ(g_net_sent.data, "alpha");  // the record leads with the new planet's name
    frame();
    EXPECT_EQ(g_net_sent.count, 1);

    // the quick game has no peer to tell
    sta2.game_type = GAME_QUICK;
    g_net_sent = {};
    click(700, 573 - 20 + 5);
    EXPECT_STREQ(sta1.pla_name, "beta");
    EXPECT_EQ(g_net_sent.count, 0);
}

// A damaged planet folder picked in the list: the player gets the loader's alert as a notice, the
// run goes on, and the screen stays on the world shown before (the list goes back to it).
TEST_F(QuickScreen, ADamagedPlanetIsANoticeAndThePreviousWorldStays) {
    const std::string app = program_resources();
    // bitmap paths outside the program folder are taken as resource names: the folder goes there
    bool made = false;
    const std::string top = make_temp_dir_in(app, "quick_test_planets", &made);
    ASSERT_TRUE(made);
    ASSERT_EQ(std::system(("mkdir -p '" + top + "ter_d_garbled' && cp -r '" + app +
                           "Quarrant Resources/planets/ter_h_tundra' '" + top + "'")
                              .c_str()),
              0);
    {
        FILE* f = std::fopen((top + "ter_d_garbled/ter_d_garbled.MIS").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("I\n3 version\nx\nGarbled.\n1000\n0.2\nwindy\n", f);
        std::fclose(f);
    }
    C_to_C(top.c_str(), pla_path);
    static std::vector<std::string> seen;
    seen.clear();
    util_alert_hook = [](int, const char* l1, const char*, const char* l3, const char*, int type) {
        seen.push_back(std::to_string(type) + " " + l1 + " / " + l3);
    };
    C_to_C("ter_h_tundra", sta1.pla_name);
    frame();
    ASSERT_STREQ(world_built_planet(), "ter_h_tundra");
    seen.clear();
    click(700, 573 + 20 + 5);  // the row above the centre: ter_d_garbled
    util_alert_hook = nullptr;
    restore_resources();
    remove_temp_dir(top);
    const std::string fault = "Can't open mission file! / Line 7 (wind x): \"windy\" is not a number.";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "16 " + fault);  // caught while loading
    EXPECT_EQ(seen[1], "15 " + fault);  // the notice the player sees
    EXPECT_STREQ(sta1.pla_name, "ter_h_tundra");
    EXPECT_STREQ(world_built_planet(), "ter_h_tundra");
    seen.clear();
    frame();
    EXPECT_TRUE(seen.empty()) << "the damaged planet is not tried again on every frame";
}

// Back on the screen after the title has drawn another planet (as it does after each of its
// battles), the chosen planet is built again: the preview and its description are of the planet
// the list shows, not of the title's; and then it is not loaded again frame after frame.
TEST_F(QuickScreen, TheChosenPlanetIsBuiltAgainAfterTheTitleBuiltAnother) {
    program_resources();
    C_plus_C(app_path, "Quarrant Resources:planets:", pla_path);
    C_to_C("ter_h_tundra", sta1.pla_name);
    frame();
    ASSERT_STREQ(world_built_planet(), "ter_h_tundra");
    const std::string tundra = sta2.mis_string;
    C_to_C("ter_h_highland", sta1.pla_name);  // the title screen's next planet
    ASSERT_EQ(load_mission(), 1);
    ASSERT_NE(sta2.mis_string, tundra);
    C_to_C("ter_h_tundra", sta1.pla_name);  // the player's Quick Game choices come back
    frame();
    EXPECT_STREQ(world_built_planet(), "ter_h_tundra");
    EXPECT_EQ(sta2.mis_string, tundra);
    sta2.mis_string[0] = 0;  // a load would read it again
    frame();
    EXPECT_STREQ(sta2.mis_string, "");
}

TEST_F(QuickScreen, PreviewOnlyForAnOccupiedPlayersSlot) {
    planet("alpha");
    ata2[0].type = CLASS_AGAMEMNON;
    auto t = frame();
    t = frame();
    EXPECT_EQ(count_exact(t, "Agamemnon"), 6) << dump(t);  // five row labels and the preview's caption
    EXPECT_EQ(ata1[0].x, 0.0f);                            // posed for the preview
    sta1.a = 1;
    t = frame();
    EXPECT_EQ(count_exact(t, "Agamemnon"), 5);
}

}  // namespace
