// The rules the records name for every floor: the kinds of class, what research opens, the fixed
// turrets, which slot is whose and who drives it in each game type, the kinds of view and the
// dialogs' windows.
#include <gtest/gtest.h>

#include <string>

#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/game_records.h"
#include "records/shell_records.h"

TEST(Rules, KindsOfClass) {
    struct Case {
        int t;
        bool ok, human, alien, fixed_turret, hull_pitches;
    };
    const Case cases[] = {
        {NO_CLASS, false, false, false, false, false},
        {CLASS_GENESIS, true, true, false, true, true},
        {CLASS_ATLANTIC, true, true, false, false, false},
        {CLASS_HURON, true, true, false, true, false},
        {CLASS_TITANIC, true, true, false, false, false},     // the last human class
        {CLASS_NIGHTMARE1, true, false, true, false, false},  // the first alien class
        {CLASS_TERROR3, true, false, true, false, false},
        {NUM_CLASSES, false, false, false, false, false},  // past the catalogue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(class_ok(c.t), c.ok);
        EXPECT_EQ(is_human_class(c.t), c.human);
        EXPECT_EQ(is_alien_class(c.t), c.alien);
        EXPECT_EQ(has_fixed_turret(c.t), c.fixed_turret);
        EXPECT_EQ(hull_pitches_with_turret(c.t), c.hull_pitches);
    }
    EXPECT_EQ(NUM_HUMAN_CLASSES + NUM_ALIEN_CLASSES, NUM_CLASSES);
}

// The human side builds its classes 0 to trunc(9 x level / 17), the alien side the class
// trunc(10 + 5 x level / 17); levels beyond the ends hold at the first and the last class.
TEST(Rules, ResearchOpensTheClassesInEvenSteps) {
    EXPECT_EQ(TOP_RESEARCH_LEVEL, 17);
    for (int level = 0; level <= TOP_RESEARCH_LEVEL; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(top_human_class(level), 9 * level / 17);
        EXPECT_EQ(top_alien_class(level), 10 + 5 * level / 17);
    }
    EXPECT_EQ(top_human_class(-3), CLASS_GENESIS);
    EXPECT_EQ(top_alien_class(-3), CLASS_NIGHTMARE1);
    EXPECT_EQ(top_human_class(40), CLASS_TITANIC);
    EXPECT_EQ(top_alien_class(40), CLASS_TERROR3);
}

// Slots 0..9 are the player's side, 10..19 the other; between two machines each numbers the
// other's fleet in its own second half.
TEST(Rules, TheTwoSidesOfTheSlotTable) {
    EXPECT_EQ(SIDE_SLOTS * 2, ATAW_SLOTS);
    const int pairs[][2] = {{0, 10}, {3, 13}, {9, 19}, {12, 2}, {19, 9}};
    for (const auto& p : pairs) EXPECT_EQ(mirror_slot(p[0]), p[1]) << p[0];
    for (int a : {-1, 0, 19, 20}) EXPECT_EQ(is_slot(a), a == 0 || a == 19) << a;
}

// A slot holds an ATAW unless its class is NO_CLASS; a number off the table holds none.
TEST(Rules, AnOccupiedSlot) {
    int kept[ATAW_SLOTS];
    for (int a = 0; a < ATAW_SLOTS; ++a) kept[a] = ata2[a].type, ata2[a].type = NO_CLASS;
    ata2[0].type = CLASS_GENESIS;
    ata2[19].type = CLASS_TERROR3;
    for (int a : {-1, 0, 1, 18, 19, 20}) EXPECT_EQ(slot_occupied(a), a == 0 || a == 19) << a;
    for (int a = 0; a < ATAW_SLOTS; ++a) ata2[a].type = kept[a];
}

// Against the computer this machine drives every slot; between two machines its fleet 0..4 and
// the other machine its half 10..19; online the own ATAW in slot 0 and the other players the rest,
// and the server gives the teams.
TEST(Rules, WhoDrivesWhichSlotInEachGame) {
    struct Case {
        int game_type;
        bool network, computer, teams_by_side;
        int driven;
        std::string peers;
    };
    const Case cases[] = {
        {GAME_QUICK, false, true, true, 20, "...................."},
        {GAME_STRATEGIC, false, true, true, 20, "...................."},
        {GAME_TWO_MACHINE, true, false, true, 5, "..........PPPPPPPPPP"},
        {GAME_ONLINE, true, false, false, 1, ".PPPPPPPPPPPPPPPPPPP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game_type);
        EXPECT_EQ(network_game(c.game_type), c.network);
        EXPECT_EQ(game_against_computer(c.game_type), c.computer);
        EXPECT_EQ(teams_by_side(c.game_type), c.teams_by_side);
        EXPECT_EQ(locally_driven_slots(c.game_type), c.driven);
        std::string peers;
        for (int a = 0; a < ATAW_SLOTS; ++a) {
            EXPECT_EQ(drives_slot(c.game_type, a), a < c.driven) << a;
            peers += peer_slot(c.game_type, a) ? 'P' : '.';
        }
        EXPECT_EQ(peers, c.peers);
        for (int a : {-1, ATAW_SLOTS}) {
            EXPECT_FALSE(drives_slot(c.game_type, a)) << a;
            EXPECT_FALSE(peer_slot(c.game_type, a)) << a;
        }
    }
    EXPECT_EQ(FLEET_USED, 5);
}

// Views 0..7 look out of the cockpit; with the orbit (8) and the ground spot (9) they are the
// battle's own; the preview (10) and the title feed (11) are neither.
TEST(Rules, KindsOfView) {
    for (int v = -1; v <= VIEW_TITLE_FEED + 1; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(is_cockpit_view(v), v >= 0 && v <= 7);
        EXPECT_EQ(is_battle_view(v), v >= 0 && v <= 9);
    }
}

// The dialogs' windows 996..999 are held over the screen; the full screen (0) and none (-1) are not.
TEST(Rules, DialogWindows) {
    for (int w : {-1, 0, 995, 1000}) EXPECT_FALSE(is_dialog_window(w)) << w;
    for (int w : {WIN_ALERT, WIN_SAVE_PROMPT, WIN_OPEN, WIN_SAVE}) EXPECT_TRUE(is_dialog_window(w)) << w;
}
