// Screen switch control: the refusals, the entry bookkeeping and the two-machine agreement.
#include "records/catalogue.h"
#include "shell/screen_switch.h"
#include "util/alert.h"
#include "slots_fixture.h"
#include "support/gl_fixture.h"
#include "net/net_internal.h"
#include "net/net_services.h"
#include "platform/plat_net.h"
#include "support/net_tap.h"

namespace {

struct SwitchTest : SlotsTest {
    void SetUp() override {
        SlotsTest::SetUp();
        sta1.a = 0;
        sta1.max_flt_ton = 500000;
    }
    // Slot a on the player's team (1), class cls, mass m, with the given mounts.
    static void armed_ataw(int a, int cls, float m, std::initializer_list<int> mounts) {
        occupy(a, cls, 1);
        ata2[a].config_mass = m;
        ata2[a].wpnDIM = int(mounts.size());
        int k = 0;
        for (int w : mounts) ata2[a].wpn_opt[k++] = w;
    }
    // Puts the current screen at from and asks for to with a forced call; the screen reached.
    static int go(int from, int to) {
        mnw.win_mode = from;
        BTN_util_switch_screen(-1, -1, to);
        return mnw.win_mode;
    }
};

TEST_F(SwitchTest, RefusalTable) {
    struct Case {
        const char* what;
        int from, to;
        void (*arrange)(SwitchTest&);
        bool allowed;
    };
    const float limit = max_mass[CLASS_AGAMEMNON];
    static float s_limit;
    s_limit = limit;
    const Case cases[] = {
        {"lobby to quick game, link down", SCR_VIRTWORLD, SCR_QUICKPREFS, [](SwitchTest&) { net.con_result = 1; },
         false},
        {"two-machine set-up to quick game, link down", SCR_MULTIPLAYER, SCR_QUICKPREFS,
         [](SwitchTest&) { net.con_result = 0; }, false},
        {"two-machine set-up to quick game, link up", SCR_MULTIPLAYER, SCR_QUICKPREFS,
         [](SwitchTest&) { net.con_result = 2; }, true},
        {"quick game to Arm ATAW, no team ATAW", SCR_QUICKPREFS, SCR_ARMATAW,
         [](SwitchTest& t) { SwitchTest::occupy(12, CLASS_NIGHTMARE2, 0); }, false},
        {"quick game to Arm ATAW with a team ATAW", SCR_QUICKPREFS, SCR_ARMATAW,
         [](SwitchTest& t) { SwitchTest::occupy(3, CLASS_ATLANTIC, 1); }, true},
        {"overweight by 1 kg", SCR_ARMATAW, SCR_BATTLE,
         [](SwitchTest& t) {
             SwitchTest::armed_ataw(0, CLASS_AGAMEMNON, s_limit + 1, {1, 2});
         },
         false},
        {"exactly at the limit", SCR_ARMATAW, SCR_BATTLE,
         [](SwitchTest& t) {
             SwitchTest::armed_ataw(0, CLASS_AGAMEMNON, s_limit, {1, 2});
         },
         true},
        {"shield and cloak only is unarmed", SCR_ARMATAW, SCR_BATTLE,
         [](SwitchTest& t) {
             SwitchTest::armed_ataw(0, CLASS_AGAMEMNON, 1000, {9, 15});
         },
         false},
        {"no weapons at all", SCR_ARMATAW, SCR_BATTLE,
         [](SwitchTest& t) {
             SwitchTest::armed_ataw(0, CLASS_AGAMEMNON, 1000, {0, 0});
         },
         false},
        {"an enemy's state does not matter", SCR_ARMATAW, SCR_BATTLE,
         [](SwitchTest& t) {
             SwitchTest::armed_ataw(0, CLASS_AGAMEMNON, 1000, {3});
             SwitchTest::occupy(10, CLASS_NIGHTMARE2, 0);
             ata2[10].config_mass = 1e9f;
         },
         true},
        {"two-machine fleet over the cap", SCR_ARMATAW, SCR_BATTLE,
         [](SwitchTest& t) {
             sta2.game_type = GAME_TWO_MACHINE;
             sta1.max_flt_ton = 150000;
             SwitchTest::armed_ataw(0, CLASS_AGAMEMNON, 100000, {1});
             SwitchTest::armed_ataw(1, CLASS_AGAMEMNON, 100000, {1});
         },
         false},
        {"two-machine fleet at the cap", SCR_ARMATAW, SCR_BATTLE,
         [](SwitchTest& t) {
             sta2.game_type = GAME_TWO_MACHINE;
             sta1.max_flt_ton = 200000;
             SwitchTest::armed_ataw(0, CLASS_AGAMEMNON, 100000, {1});
             SwitchTest::armed_ataw(1, CLASS_AGAMEMNON, 100000, {1});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.arrange(*this);
        int reached = go(c.from, c.to);
        EXPECT_EQ(reached, c.allowed ? c.to : c.from);
    }
}

// A refusal of the battle names the machines it means below its own lines, one line each: their
// wing and class, and for the over-weight ones the mass against the class's limit.  The weight
// notice comes first; an unarmed machine is named once its fleet's weights are right.
TEST_F(SwitchTest, RefusalsOfTheBattleNameTheMachinesTheyMean) {
    const std::string log_path = dir + "Error.out";
    const bool was_open = xer.is_open();
    if (was_open) xer.close();
    xer.open(log_path, std::ios::out | std::ios::trunc);
    const auto logged = [&] {
        xer.flush();
        std::string text = read_file(log_path);
        xer.close();
        xer.open(log_path, std::ios::out | std::ios::trunc);
        return text;
    };
    armed_ataw(0, CLASS_AGAMEMNON, 167500, {WPN_VULCAN});
    armed_ataw(1, CLASS_HURON, 1000, {WPN_SHIELD, WPN_CLOAK});
    armed_ataw(3, CLASS_GALAXY, 240001, {WPN_NONE});
    armed_ataw(4, CLASS_GENESIS, 1000, {WPN_NONE, WPN_NONE});
    armed_ataw(12, CLASS_NIGHTMARE2, 1e9f, {WPN_NONE});  // the other side's: never named
    ata2[12].team = 0;
    EXPECT_EQ(go(SCR_ARMATAW, SCR_BATTLE), SCR_ARMATAW);
    EXPECT_EQ(logged(),
              "Some ATAWs in this fleet are over their maximum allowable weight!\n"
              "Structural limitations make this configuration impossible for battle operations!\n"
              "Watch your total mass and maximum allowable mass to be sure you keep your ATAWs within weight "
              "limits!\n"
              "Wing 1: Agamemnon, 167500 kg of 160000 kg allowed.\n"
              "Wing 4: Galaxy, 240001 kg of 240000 kg allowed.\n");
    ata2[0].config_mass = ata2[3].config_mass = 1000;
    EXPECT_EQ(go(SCR_ARMATAW, SCR_BATTLE), SCR_ARMATAW);
    EXPECT_EQ(logged(),
              "Some ATAWs in this fleet have NO weapons!\n"
              "At least ONE weapon is required on each ATAW for the fire-control computers to interface with!\n"
              "Put at least ONE weapon on each ATAW.\n"
              "Wing 2: Huron\n"
              "Wing 4: Galaxy\n"
              "Wing 5: Genesis\n");
    xer.close();
    if (was_open) xer.open(log_path, std::ios::out | std::ios::app);
}

TEST_F(SwitchTest, QuickGameToArmAtawPicksTheLowestTeamSlot) {
    occupy(6, CLASS_ATLANTIC, 1);
    occupy(2, CLASS_ATLANTIC, 1);
    occupy(11, CLASS_NIGHTMARE2, 0);
    sta1.a = 6;
    ata2[6].team = 1;
    EXPECT_EQ(go(SCR_QUICKPREFS, SCR_ARMATAW), SCR_ARMATAW);
    EXPECT_EQ(sta1.a, 2);
}

TEST_F(SwitchTest, SwitchSetsGameTypeRunsTheHookAndClearsState) {
    net.typing_message = 1;
    mnw.paused = 1;
    EXPECT_EQ(go(SCR_INTRO, SCR_STRATPREFS), SCR_STRATPREFS);
    EXPECT_EQ(sta2.game_type, GAME_STRATEGIC);
    EXPECT_EQ(net.typing_message, 0);
    EXPECT_EQ(mnw.paused, 0);  // a pause never carries into another screen
    EXPECT_EQ(go(SCR_STRATPREFS, SCR_MULTIPLAYER), SCR_MULTIPLAYER);
    EXPECT_EQ(sta2.game_type, GAME_TWO_MACHINE);
    EXPECT_EQ(go(SCR_MULTIPLAYER, SCR_VIRTWORLD), SCR_VIRTWORLD);
    EXPECT_EQ(sta2.game_type, GAME_ONLINE);
    EXPECT_EQ(go(SCR_VIRTWORLD, SCR_HARDWARE), SCR_HARDWARE);
    EXPECT_EQ(sta2.game_type, GAME_ONLINE);  // unchanged
    EXPECT_EQ(go(SCR_HARDWARE, SCR_INTRO), SCR_INTRO);
    EXPECT_EQ(sta2.game_type, GAME_QUICK);             // set by the title screen's hook
    EXPECT_EQ(go(SCR_INTRO, NUM_SCREENS), SCR_INTRO);  // no such screen
    EXPECT_EQ(BTN_screen_we_are_waiting_for(), NUM_SCREENS);
    EXPECT_STREQ(BTN_screen_button_text(SCR_QUICKPREFS), "   Quick Game    ");
    EXPECT_STREQ(BTN_screen_button_text(SCR_INTRO), "     Intro       ");
}

// A linked two-machine game: the machine that comes to Arm ATAW sends the settings it comes with
// and keeps them there; what the other machine's record says is only noted, and the battle starts
// from the settings both agree on, the fleet cap that lets a fleet in among them.
TEST_F(SwitchTest, TwoMachinesGoIntoBattleWithTheSettingsBothAgreeOn) {
    sta2.game_type = GAME_TWO_MACHINE;
    net.con_result = 2;
    net.use_ip[1] = 1;
    snprintf(net.str_ipad_them[1], 16, "%s", "127.0.0.2");
    net_resolve_slots();
    uint32_t peer = 0;
    ASSERT_TRUE(plat_ipv4_of_text("127.0.0.2", &peer));
    net_retry_link();  // nothing heard of the other machine's settings yet
    armed_ataw(0, CLASS_AGAMEMNON, 150000, {1});
    snprintf(sta1.pla_name, sizeof sta1.pla_name, "%s", "ter_h_highland");
    sta1.time_of_day = 2;
    sta1.max_flt_ton = 500000;
    sta1.difficulty = 3;
    sta2.mode_other_guy_waiting_for = SCR_ARMATAW;
    g_net_sent = {};
    ASSERT_EQ(go(SCR_QUICKPREFS, SCR_ARMATAW), SCR_ARMATAW);
    EXPECT_STREQ(g_net_sent.tag, "STA1");
    EXPECT_EQ(g_net_sent.length, int(sizeof(sta1_struct)));
    EXPECT_STREQ(g_net_sent.data, "ter_h_highland");

    // The other machine's record, sent as this machine's crossed it: afternoon, and a cap below
    // this fleet's mass.
    sta1_struct other = sta1;
    other.time_of_day = 1;
    other.max_flt_ton = 140000;
    other.a = 0;
    std::vector<unsigned char> d(sizeof other + 23, 0);
    memcpy(d.data(), "STA1", 4);
    d[5] = d[6 + sizeof other] = '0';
    memcpy(d.data() + 6, &other, sizeof other);
    net_inject(d.data(), int(d.size()), peer);
    net_listen();
    EXPECT_EQ(sta1.time_of_day, 2) << "kept on Arm ATAW";
    EXPECT_EQ(sta1.max_flt_ton, 500000.0f);
    EXPECT_EQ(sta1.a_them, 10);

    sta2.mode_other_guy_waiting_for = SCR_BATTLE;
    EXPECT_EQ(go(SCR_ARMATAW, SCR_BATTLE), SCR_ARMATAW) << "over the agreed cap";
    other.max_flt_ton = 160000;
    memcpy(d.data() + 6, &other, sizeof other);
    net_inject(d.data(), int(d.size()), peer);
    net_listen();
    EXPECT_EQ(go(SCR_ARMATAW, SCR_BATTLE), SCR_BATTLE);
    EXPECT_EQ(sta1.time_of_day, 1) << "the battle starts from the agreed settings";
    EXPECT_EQ(sta1.max_flt_ton, 160000.0f);
    EXPECT_EQ(sta1.a, 0);
    net_retry_link();
}

// Machine A's side of a linked two-machine game.  The peer's wish is put where the link receiver
// stores an "HVLX" announcement; what A announces is read from what it sends.
TEST_F(SwitchTest, TwoMachinesChangeOnlyWhenBothWishTheSameScreen) {
    ASSERT_TRUE(gl_fixture_open());
    sta2.game_type = GAME_TWO_MACHINE;
    net.con_result = 2;
    mnw.win_mode = SCR_INTRO;
    sta2.mode_other_guy_waiting_for = SCR_INTRO;
    mnw.puff10 = 0;
    // One frame of the screen drawing its button for screen to at (862, 14), clicked or not.
    auto frame = [](int to, bool click, bool puff = false) {
        mnw.mx = 862 + 72;
        mnw.my = 14;
        mnw.mouse_clicked = click ? 1 : 0;
        mnw.puff10 = puff ? 1 : 0;
        BTN_util_switch_screen(862, 14, to);
        mnw.mouse_clicked = 0;
        mnw.puff10 = 0;
    };
    auto expect_announced = [](int screen, int count) {
        EXPECT_EQ(g_net_sent.count, count);
        EXPECT_STREQ(g_net_sent.tag, "HVLX");
        EXPECT_EQ(g_net_sent.index, screen);
        EXPECT_EQ(g_net_sent.length, 15);
        EXPECT_EQ(g_net_sent.slot, 1);
        EXPECT_EQ(std::string(g_net_sent.data, 15), "Our mode is now");
    };
    g_net_sent = {};

    // A click only records the wish; the announcing pass then sends it, and nothing changes.
    frame(SCR_HARDWARE, true);
    EXPECT_EQ(mnw.win_mode, SCR_INTRO);
    EXPECT_EQ(BTN_screen_we_are_waiting_for(), SCR_HARDWARE);
    EXPECT_EQ(g_net_sent.count, 0);
    frame(SCR_JOYAXIS, true);  // another click replaces the wish
    EXPECT_EQ(BTN_screen_we_are_waiting_for(), SCR_JOYAXIS);
    frame(SCR_HARDWARE, true);
    EXPECT_EQ(BTN_screen_we_are_waiting_for(), SCR_HARDWARE);
    EXPECT_EQ(mnw.win_mode, SCR_INTRO);
    frame(SCR_HARDWARE, false, true);
    expect_announced(SCR_HARDWARE, 1);
    frame(SCR_HARDWARE, false);
    EXPECT_EQ(g_net_sent.count, 1);  // only announcing passes send
    EXPECT_EQ(mnw.win_mode, SCR_INTRO);

    // The peer wishes the same screen: the next drawing of the button changes, announcing once more.
    sta2.mode_other_guy_waiting_for = SCR_HARDWARE;
    frame(SCR_HARDWARE, false);
    EXPECT_EQ(mnw.win_mode, SCR_HARDWARE);
    expect_announced(SCR_HARDWARE, 2);

    // While the peer waits for a third screen, a click (and a forced call) does nothing.
    sta2.mode_other_guy_waiting_for = SCR_JOYAXIS;
    frame(SCR_INTRO, true);
    BTN_util_switch_screen(-1, -1, SCR_INTRO);
    EXPECT_EQ(mnw.win_mode, SCR_HARDWARE);
    EXPECT_EQ(BTN_screen_we_are_waiting_for(), SCR_HARDWARE);
    EXPECT_EQ(g_net_sent.count, 2);

    // The peer wished first: the click records ours, and the following frame changes.
    sta2.mode_other_guy_waiting_for = SCR_INTRO;
    frame(SCR_INTRO, true);
    EXPECT_EQ(mnw.win_mode, SCR_HARDWARE);
    EXPECT_EQ(BTN_screen_we_are_waiting_for(), SCR_INTRO);
    frame(SCR_INTRO, false);
    EXPECT_EQ(mnw.win_mode, SCR_INTRO);
    // The title screen leaves the two-machine game: after its announcement the other machine is
    // told that this one leaves, and the link ends here.
    EXPECT_EQ(g_net_sent.count, 4);
    EXPECT_STREQ(g_net_sent.tag, "HVLX");
    EXPECT_EQ(std::string(g_net_sent.data, 15), "I am leaving!  ");
    EXPECT_EQ(net.con_result, 0);
}

// Outside a linked two-machine game a click switches at once and nothing is announced, whatever
// screen the peer last named.
TEST_F(SwitchTest, AClickSwitchesAtOnceWhenNotLinked) {
    ASSERT_TRUE(gl_fixture_open());
    struct Case {
        const char* what;
        int game_type, con_result;
    };
    const Case cases[] = {
        {"quick game", GAME_QUICK, 2},
        {"strategic campaign", GAME_STRATEGIC, 2},
        {"two-machine game, link not up", GAME_TWO_MACHINE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sta2.game_type = c.game_type;
        net.con_result = c.con_result;
        mnw.win_mode = SCR_INTRO;
        sta2.mode_other_guy_waiting_for = SCR_JOYAXIS;
        g_net_sent = {};
        mnw.mx = 862 + 72;
        mnw.my = 14;
        mnw.mouse_clicked = 1;
        mnw.puff10 = 1;
        BTN_util_switch_screen(862, 14, SCR_HARDWARE);
        mnw.mouse_clicked = 0;
        mnw.puff10 = 0;
        EXPECT_EQ(mnw.win_mode, SCR_HARDWARE);
        EXPECT_EQ(g_net_sent.count, 0);
    }
}

}  // namespace
