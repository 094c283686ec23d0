// Entering the Arm ATAW screen: the opposing force of a quick game, the emptied slots of the
// network games, the quick game's technology level, and copying a configuration.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/battle_services.h"
#include "gfx/palette.h"
#include "setup/armataw.h"
#include "setup/init_ataw.h"
#include "setup/quick_choice.h"
#include "setup/quickprefs.h"
#include "shell/intro.h"
#include "util/random.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/campaign_records.h"
#include "support/screen_fixture.h"

namespace {

class ArmEntry : public quicktest::SlotsTest {
protected:
    static void fleet(const std::vector<int>& classes) {
        for (size_t i = 0; i < classes.size(); i++) set_ataw_geo((int)i, classes[i]);
    }
    // The other side's ten slots: these classes, then empty ones.
    static std::vector<int> other_side(std::vector<int> classes) {
        classes.resize(SIDE_SLOTS, NO_CLASS);
        return classes;
    }
    static std::vector<int> types(int from, int to) {
        std::vector<int> t;
        for (int a = from; a <= to; a++) t.push_back(ata2[a].type);
        return t;
    }
};

TEST_F(ArmEntry, QuickGameOpposingForce) {
    struct Case {
        int difficulty;
        std::vector<int> own;
        std::vector<int> aliens;  // classes expected in slots 10..19
        int tech;
    } cases[] = {
        {3,
         {CLASS_ATLANTIC, CLASS_ATLANTIC, CLASS_ATLANTIC, CLASS_ATLANTIC, CLASS_ATLANTIC},
         other_side({CLASS_NIGHTMARE1, CLASS_NIGHTMARE1, CLASS_NIGHTMARE1, CLASS_NIGHTMARE1, CLASS_NIGHTMARE1}),
         2},
        {1, {CLASS_GENESIS}, other_side({CLASS_NIGHTMARE1}), 1},
        {5, {CLASS_TITANIC}, other_side({CLASS_TERROR3}), 17},
        {0, {CLASS_AGAMEMNON, CLASS_AGAMEMNON}, other_side({}), 8},
    };
    sta2.game_type = GAME_QUICK;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        for (int a = 0; a < 20; a++) set_ataw_geo(a, NO_CLASS);
        for (int a = 10; a < 20; a++) set_ataw_geo(a, CLASS_NIGHTMARE3);  // last battle's aliens
        fleet(c.own);
        sta1.difficulty = c.difficulty;
        start_armataw();
        EXPECT_EQ(types(10, 19), c.aliens);
        EXPECT_EQ(ast[SIDE_HUMAN].tech_wpn, c.tech);
        EXPECT_EQ(types(0, (int)c.own.size() - 1), c.own);  // the player's fleet is untouched
        for (int a = 10; a < 20; a++)
            if (ata2[a].type != NO_CLASS) {
                EXPECT_EQ(ata2[a].team, 0) << a;
            }
    }
}

TEST_F(ArmEntry, NetworkGamesEmptyTheOtherSide) {
    // two-machine game: the peer fills slots 10..19 itself
    sta2.game_type = GAME_TWO_MACHINE;
    fleet({CLASS_HURON, CLASS_HURON});
    for (int a = 10; a < 14; a++) set_ataw_geo(a, CLASS_MARATHON);
    sta1.difficulty = 5;
    ast[SIDE_HUMAN].tech_wpn = 4;
    start_armataw();
    EXPECT_EQ(types(10, 19), std::vector<int>(10, NO_CLASS));
    EXPECT_EQ(types(0, 1), (std::vector<int>{CLASS_HURON, CLASS_HURON}));
    EXPECT_EQ(ast[SIDE_HUMAN].tech_wpn, 17);  // the whole arsenal between two machines

    // online world: only the local slot 0 stays
    sta2.game_type = GAME_ONLINE;
    for (int a = 0; a < 20; a++) set_ataw_geo(a, a < 3 ? CLASS_GALAXY : NO_CLASS);
    start_armataw();
    EXPECT_EQ(ata2[0].type, CLASS_GALAXY);
    EXPECT_EQ(types(1, 19), std::vector<int>(19, NO_CLASS));
}

TEST_F(ArmEntry, NetworkGamesOfferTheWholeArsenalWhateverWasPlayedBefore) {
    // the level an earlier game leaves: a new campaign's 1, a quick game with an Agamemnon's 8
    struct Case {
        int game_type;
        int left;
        bool fleet_screen;  // entering the fleet screen, else the loadout screen
    } cases[] = {
        {GAME_TWO_MACHINE, 1, true}, {GAME_TWO_MACHINE, 8, false}, {GAME_ONLINE, 1, true}, {GAME_ONLINE, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "game type " << c.game_type << ", left " << c.left);
        sta2.game_type = c.game_type;
        for (int a = 0; a < 20; a++) set_ataw_geo(a, NO_CLASS);
        ast[SIDE_HUMAN].tech_wpn = c.left;
        if (c.fleet_screen) start_quickprefs();
        else start_armataw();
        EXPECT_EQ(ast[SIDE_HUMAN].tech_wpn, 17);
        // the top weapon fitted to the player's machine survives the rebuild of every frame
        set_ataw_geo(0, CLASS_AGAMEMNON);
        ata2[0].wpn_opt[0] = 17;
        set_ataw_geo(0, CLASS_AGAMEMNON);
        EXPECT_EQ(ata2[0].wpn_opt[0], 17);
    }
    // a quick game and a campaign keep their own levels
    sta2.game_type = GAME_STRATEGIC;
    ast[SIDE_HUMAN].tech_wpn = 3;
    start_quickprefs();
    EXPECT_EQ(ast[SIDE_HUMAN].tech_wpn, 3);
}

TEST_F(ArmEntry, CampaignChangesNothing) {
    sta2.game_type = GAME_STRATEGIC;
    fleet({CLASS_AGAMEMNON, CLASS_OLYMPIC});
    set_ataw_geo(10, CLASS_TERROR1);
    set_ataw_geo(11, CLASS_TERROR2);
    ast[SIDE_HUMAN].tech_wpn = 6;
    start_armataw();
    EXPECT_EQ(types(10, 12), (std::vector<int>{CLASS_TERROR1, CLASS_TERROR2, NO_CLASS}));
    EXPECT_EQ(ast[SIDE_HUMAN].tech_wpn, 6);
}

TEST_F(ArmEntry, CopyConfigToSameClassOnBothSides) {
    sta2.game_type = GAME_TWO_MACHINE;
    ast[SIDE_HUMAN].tech_wpn = 17;
    fleet({CLASS_ATLANTIC, CLASS_OLYMPIC, CLASS_ATLANTIC});
    set_ataw_geo(12, CLASS_ATLANTIC);  // the peer's Atlantic on this machine
    ata2[0].wpn_opt[0] = 4;
    ata2[0].wpn_opt[1] = 9;
    ata2[0].wpn_opt[2] = 17;
    ata2[0].wpn_opt[3] = 1;
    ata2[0].rac_rate_i = 6;
    ata2[0].bat_stor_i = 5;
    ata2[0].eng_rate_i = 2;
    ata2[0].arm_mass_i = 10;
    ata2[0].jet_time_i = 3;
    ata2[1].wpn_opt[0] = 7;
    arm_copy_config(0);
    for (int a : {2, 12}) {
        SCOPED_TRACE(a);
        for (int m = 0; m < ata2[a].wpnDIM; m++) EXPECT_EQ(ata2[a].wpn_opt[m], ata2[0].wpn_opt[m]) << m;
        EXPECT_EQ(ata2[a].rac_rate_i, 6);
        EXPECT_EQ(ata2[a].bat_stor_i, 5);
        EXPECT_EQ(ata2[a].eng_rate_i, 2);
        EXPECT_EQ(ata2[a].arm_mass_i, 10);
        EXPECT_EQ(ata2[a].jet_time_i, 3);
    }
    EXPECT_EQ(ata2[1].wpn_opt[0], 7);  // the Olympic keeps its own
    EXPECT_EQ(ata2[1].rac_rate_i, 0);
}

// On a run's first Quick Game the title's fleet is the player's.  The title fits its machines out
// from the whole arsenal, a quick game's research opens the weapons of its best class only, and a
// weapon held back to that level may weigh more (a Hi-Cap Laser held to a Seeker pack) or no
// longer fire (held to the Shield Generator).  Whatever the title drew, the fleet goes on through
// Arm ATAW as it stands and into battle: every machine armed and within its class's mass.
TEST_F(ArmEntry, TheTitlesFleetLaunchesFromAQuickGameAsItStands) {
    sta1.difficulty = 3;
    const auto rebuild = [] {  // as the shell does after each frame of the two screens
        for (int a = 0; a < ATAW_SLOTS; a++)
            if (slot_occupied(a)) set_ataw_geo(a, ata2[a].type);
    };
    for (int draw = 0; draw < 60; ++draw) {
        SCOPED_TRACE(testing::Message() << "fleet " << draw);
        rand_set_state(1000 + draw);
        for (int a = 0; a < ATAW_SLOTS; a++) set_ataw_geo(a, NO_CLASS);
        ast[SIDE_HUMAN].tech_wpn = ast[SIDE_ALIEN].tech_wpn = TOP_RESEARCH_LEVEL;  // as the title screen has it
        sta2.game_type = GAME_QUICK;
        const int n = intrand(1, QUICK_CHOICE_ROWS);
        for (int a = 0; a < n; ++a) intro_fit_out(a, intrand(0, LAST_HUMAN_CLASS));
        quick_choice_forget();  // nothing kept from an earlier run
        start_quickprefs();
        rebuild();
        start_armataw();
        rebuild();
        for (int a = 0; a < n; ++a)
            EXPECT_TRUE(ataw_battle_ready(a))
                << "wing " << a + 1 << ", " << class_name[ata2[a].type] << ": " << ata2[a].config_mass << " kg of "
                << max_mass[ata2[a].type] << ", armed " << ataw_armed(a);
    }
    quick_choice_forget();
}

// The standard fit-out keeps every human class within its mass and armed, at every research level.
TEST_F(ArmEntry, TheStandardFitOutGoesIntoBattleInEveryClass) {
    for (int tech : {1, 8, TOP_RESEARCH_LEVEL})
        for (int cls = 0; cls <= LAST_HUMAN_CLASS; ++cls) {
            SCOPED_TRACE(testing::Message() << "class " << cls << ", research " << tech);
            ast[SIDE_HUMAN].tech_wpn = tech;
            for (int& w : ata2[0].wpn_opt) w = WPN_TORPEDO;  // far too heavy for most
            ata2[0].arm_mass_i = NUM_ARMOUR - 1;
            ataw_standard_fit_out(0, cls);
            EXPECT_EQ(ata2[0].type, cls);
            EXPECT_TRUE(ataw_battle_ready(0)) << ata2[0].config_mass << " kg of " << max_mass[cls];
            EXPECT_EQ(ata2[0].wpn_opt[0], WPN_VULCAN);
        }
}

TEST_F(ArmEntry, QuickFleetMassCountsOnlyThePlayersTeam) {
    sta2.game_type = GAME_TWO_MACHINE;
    fleet({CLASS_HURON, CLASS_HURON});
    set_ataw_geo(10, CLASS_TITANIC);  // the peer's Titanic is not ours
    EXPECT_FLOAT_EQ(quick_fleet_mass(), 158400.0f);
    set_ataw_geo(2, CLASS_TITANIC);
    EXPECT_FLOAT_EQ(quick_fleet_mass(), 653400.0f);
    EXPECT_EQ(quick_fleet_colour(quick_fleet_mass(), 500000.0f), COL_LIGHT_RED);
}

}  // namespace
