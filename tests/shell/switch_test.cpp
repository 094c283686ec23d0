// Screen switch control: the refusals, the entry bookkeeping and the two-machine agreement.
#include "setup/catalogue.h"
#include "shell/kv_btn_switch.h"
#include "slots_fixture.h"

namespace {

// Each test plants slot and network state by hand, asks for one screen through go(), and reads the
// outcome from mnw, sta1, sta2 and net, which are shared globals that keep their values until
// something resets them.
struct SwitchTest : SlotsTest {
    void SetUp() override {
        // The base set-up runs first so that the two values below stand: slot 0 is the one
        // armed_ataw() fills in most rows, and the 500000 cap is lowered only by the rows that
        // test it.
        SlotsTest::SetUp();
        sta1.a = 0;
        sta1.max_flt_ton = 500000;
    }
    // Slot a on the player's team (1), class cls, mass m, with the given mounts.
    void armed_ataw(int a, int cls, float m, std::initializer_list<int> mounts) {
        // The slot is occupied before its mass and mounts are written, so those override whatever
        // occupy() leaves there. wpnDIM follows the list: {1, 2} gives 2 mounts, and {0, 0} also
        // gives 2, both holding 0.
        occupy(a, cls, 1);
        ata2[a].config_mass = m;
        ata2[a].wpnDIM = int(mounts.size());
        int k = 0;
        for (int w : mounts) ata2[a].wpn_opt[k++] = w;
    }
    // Puts the current screen at from and asks for to with a forced call; the screen reached.
    int go(int from, int to) {
        // The starting screen is assigned directly, so no switch into it takes place; whatever
        // state that screen would need has to be planted by the caller. A refusal shows as the
        // return value still being from.
        mnw.win_mode = from;
        BTN_util_switch_screen(-1, -1, to);
        return mnw.win_mode;
    }
};

TEST_F(SwitchTest, RefusalTable) {
    struct Case {
        const char* what;
        int from, to;
        // A plain function pointer, so the lambdas in the table must not capture anything; the
        // fixture reaches them as the argument.
        void (*arrange)(SwitchTest&);
        bool allowed;
    };
    const float limit = max_mass[4];
    // Static, because a lambda without captures can name a static local but not read the ordinary
    // local limit.
    static float s_limit;
    s_limit = limit;
    const Case cases[] = {
        {"lobby to quick game, link down", 1, 4, [](SwitchTest&) { net.con_result = 1; }, false},
        {"two-machine set-up to quick game, link down", 2, 4, [](SwitchTest&) { net.con_result = 0; }, false},
        {"two-machine set-up to quick game, link up", 2, 4, [](SwitchTest&) { net.con_result = 2; }, true},
        {"quick game to Arm ATAW, no team ATAW", 4, 7, [](SwitchTest& t) { t.occupy(12, 11, 0); }, false},
        {"quick game to Arm ATAW with a team ATAW", 4, 7, [](SwitchTest& t) { t.occupy(3, 1, 1); }, true},
        {"overweight by 1 kg", 7, 0,
         [](SwitchTest& t) { t.armed_ataw(0, 4, s_limit + 1, {1, 2}); }, false},
        {"exactly at the limit", 7, 0, [](SwitchTest& t) { t.armed_ataw(0, 4, s_limit, {1, 2}); }, true},
        {"shield and cloak only is unarmed", 7, 0,
         [](SwitchTest& t) { t.armed_ataw(0, 4, 1000, {9, 15}); }, false},
        {"no weapons at all", 7, 0, [](SwitchTest& t) { t.armed_ataw(0, 4, 1000, {0, 0}); }, false},
        {"an enemy's state does not matter", 7, 0,
         [](SwitchTest& t) {
             t.armed_ataw(0, 4, 1000, {3});
             t.occupy(10, 11, 0);
             ata2[10].config_mass = 1e9f;
         },
         true},
        {"two-machine fleet over the cap", 7, 0,
         [](SwitchTest& t) {
             // go() starts straight on screen 7, so the two-machine game type is set here by hand.
             // Two slots of 100000 make 200000, over the 150000 cap.
             sta2.game_type = 2;
             sta1.max_flt_ton = 150000;
             t.armed_ataw(0, 4, 100000, {1});
             t.armed_ataw(1, 4, 100000, {1});
         },
         false},
        {"two-machine fleet at the cap", 7, 0,
         [](SwitchTest& t) {
             sta2.game_type = 2;
             // The same 200000 total now equals the cap, which pins the comparison: equal passes,
             // only more is refused.
             sta1.max_flt_ton = 200000;
             t.armed_ataw(0, 4, 100000, {1});
             t.armed_ataw(1, 4, 100000, {1});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Run again for each row, since gtest calls it only once per test; otherwise a lowered cap
        // such as 150000 would carry over into the next row.
        SetUp();
        c.arrange(*this);
        int reached = go(c.from, c.to);
        EXPECT_EQ(reached, c.allowed ? c.to : c.from);
    }
}

TEST_F(SwitchTest, QuickGameToArmAtawPicksTheLowestTeamSlot) {
    occupy(6, 1, 1);
    occupy(2, 1, 1);
    occupy(11, 11, 0);
    // The selection starts on slot 6, itself a team slot and filled before slot 2, so the expected
    // 2 can come neither from keeping the selection nor from the order of filling.
    sta1.a = 6;
    ata2[6].team = 1;
    EXPECT_EQ(go(4, 7), 7);
    EXPECT_EQ(sta1.a, 2);
}

TEST_F(SwitchTest, SwitchSetsGameTypeRunsTheHookAndClearsState) {
    net.typing_message = 1;
    mnw.paused = 1;
    // The calls form a chain, each starting on the screen the last one reached, so the game type
    // left by one step is what the next begins with.
    EXPECT_EQ(go(10, 3), 3);
    EXPECT_EQ(sta2.game_type, 1);
    EXPECT_EQ(net.typing_message, 0);
    EXPECT_EQ(mnw.paused, 0);  // a pause never carries into another screen
    EXPECT_EQ(go(3, 2), 2);
    EXPECT_EQ(sta2.game_type, 2);
    EXPECT_EQ(go(2, 1), 1);
    EXPECT_EQ(sta2.game_type, 3);
    EXPECT_EQ(go(1, 5), 5);
    EXPECT_EQ(sta2.game_type, 3);  // unchanged
    EXPECT_EQ(go(5, 10), 10);
    EXPECT_EQ(sta2.game_type, 0);  // set by the title screen's hook
    EXPECT_EQ(go(10, 11), 10);     // no such screen
    // The refused request is still remembered: the screen stays 10 while the awaited one reads 11.
    EXPECT_EQ(BTN_screen_we_are_waiting_for(), 11);
    EXPECT_STREQ(BTN_screen_button_text(4), "   Quick Game    ");
    EXPECT_STREQ(BTN_screen_button_text(10), "     Intro       ");
}

}  // namespace
