// The battle's function keys and the game key commands.
#include <cmath>
#include <string>

#include "net/net_services.h"
#include "support/battle_harness.h"
#include "support/net_tap.h"

#include "shell/event_pass.h"
#include "keys_fixture.h"

namespace {

TEST_F(KeysTest, WingmanOrdersAndTheOptionsMenu) {
    occupy(3, CLASS_OLYMPIC, 1);
    occupy(7, CLASS_OLYMPIC, 1);
    occupy(12, CLASS_NIGHTMARE2, 0);
    press(112);  // F1: wingman 1 = slot 3
    EXPECT_EQ(set.strat_up, 1);
    EXPECT_EQ(msc.ataw_command, 3);
    press(112);  // F1 again closes
    EXPECT_EQ(set.strat_up, 0);
    press(113);  // F2: wingman 2 = slot 7
    EXPECT_EQ(msc.ataw_command, 7);
    press(118);  // F7: return to formation, only slot 7
    EXPECT_EQ(ata2[7].attack_mode, 7);
    EXPECT_EQ(ata2[3].attack_mode, 0);
    EXPECT_EQ(set.strat_up, 0);
    press(114);  // F3: there is no wingman 3
    EXPECT_EQ(set.strat_up, 0);

    // F9 arms self-destruct and shows the options; F5 for the whole team then disarms it.
    msc.wing_command = -1;
    press(120);
    EXPECT_EQ(sta2.destruct_consider, 1);
    EXPECT_EQ(set.strat_up, 1);
    msc.wing_command = -1;
    press(116);
    EXPECT_EQ(sta2.destruct_consider, 0);
    for (int a : {0, 3, 7}) EXPECT_EQ(ata2[a].attack_mode, 5) << a;
    EXPECT_EQ(ata2[12].attack_mode, 0);

    // F6 with no target only closes the options.
    set.strat_up = 1;
    press(117);
    EXPECT_EQ(set.strat_up, 0);
    // F9 then F8: disarmed.
    press(120);
    press(119);
    EXPECT_EQ(sta2.destruct_consider, 0);
}

TEST_F(KeysTest, SelfDestructActsOnlyInBattleOnLiveTeamSlots) {
    occupy(3, CLASS_OLYMPIC, 1);
    occupy(12, CLASS_NIGHTMARE2, 0);
    occupy(14, CLASS_NIGHTMARE2, 0);
    for (int a : {0, 3, 12, 14}) {
        ata1[a].integrity = 100;
        ata2[a].integrity_max = 100;
        ata2[a].rank = 8;
    }
    // Apart by more than the blast's 1000 m, except slot 14, 500 m from the player's slot 0.
    ata1[0].x = 1000;
    ata1[3].x = 3000;
    ata1[12].x = 6000;
    ata1[14].x = 1000;
    ata1[14].z = -500;
    mnw.win_mode = SCR_GALAXY;  // planning screen: F9 does nothing there
    press(120);
    press(120);
    EXPECT_EQ(sta2.destruct_consider, 0);
    EXPECT_EQ(ata1[0].integrity, 100);
    mnw.win_mode = SCR_BATTLE;
    press(120);
    EXPECT_EQ(ata1[0].integrity, 100);
    press(120);
    EXPECT_FLOAT_EQ(ata1[0].integrity, DESTROYED_INTEGRITY);
    EXPECT_FLOAT_EQ(ata1[3].integrity, DESTROYED_INTEGRITY);
    EXPECT_EQ(ata1[12].integrity, 100);       // the enemy is not of the team
    EXPECT_FLOAT_EQ(ata1[14].integrity, 50);  // half the blast of slot 0's full integrity at 500 m
    EXPECT_LT(ata2[0].rank, 8);
}

// A line with signs typed as a player types it, on the set-up screens' chat and in the battle's:
// every sign goes into the line, and in the battle none of them zooms or changes the radar range
// while the chat line is open; closed again, - and = zoom once more.
TEST_F(KeysTest, SignsGoIntoTheChatLineAndZoomOnlyInTheBattle) {
    // the keys for "Got it - A_OK! 100% +=?": letter, Shift
    const std::pair<unsigned, int> keys[] = {{'G', 1}, {'O', 0}, {'T', 0}, {' ', 0}, {'I', 0}, {'T', 0},
                                             {' ', 0}, {189, 0}, {' ', 0}, {'A', 1}, {189, 1}, {'O', 1},
                                             {'K', 1}, {'1', 1}, {' ', 0}, {'1', 0}, {'0', 0}, {'0', 0},
                                             {'5', 1}, {' ', 0}, {187, 1}, {187, 0}, {191, 1}};
    sta2.game_type = GAME_TWO_MACHINE;
    for (int screen : {SCR_MULTIPLAYER, SCR_BATTLE}) {
        SCOPED_TRACE(screen);
        mnw.win_mode = screen;
        g_cs_input[0] = 0;
        net.str_mess_snd[0] = 0;
        net.typing_message = 1;
        set.rad_range = 2000;
        for (const auto& [vk, shift] : keys) press(vk, shift);
        EXPECT_EQ(std::string(g_cs_input), "Got it - A_OK! 100% +=?");
        EXPECT_EQ(con.zoom_req, 1);
        EXPECT_EQ(set.rad_range, 2000);
        EXPECT_EQ(ata1[0].thrott_cha_req_RAT, 0) << "the digits set no throttle";
    }
    EXPECT_EQ(std::string(net.str_mess_snd), "Got it - A_OK! 100% +=?");
    net.typing_message = 0;
    press(187);
    EXPECT_EQ(con.zoom_req, 2);
    press(189);
    EXPECT_EQ(con.zoom_req, 1);
    press(187, 1);
    EXPECT_LT(set.rad_range, 2000);
}

TEST_F(KeysTest, ChatLineCarriesTheTypedText) {
    sta2.game_type = GAME_TWO_MACHINE;
    press(123);  // F12 opens the chat line
    EXPECT_EQ(net.typing_message, 1);
    for (unsigned vk = 'H'; vk <= 'I'; ++vk) press(vk);
    EXPECT_STREQ(net.str_mess_snd, "hi");
    // A typed line longer than the chat text is cut to 149 characters, never overrun.
    std::string longline(300, 'q');
    snprintf(g_cs_input, sizeof(g_cs_input), "%s", longline.c_str());
    press('Q', 1);
    EXPECT_EQ(strlen(net.str_mess_snd), 149u);
    int sent_before = g_net_sent.count;
    press(13);  // Enter sends and closes
    EXPECT_EQ(g_net_sent.count, sent_before + 1);
    EXPECT_STREQ(g_net_sent.tag, "MESS");
    EXPECT_EQ(g_net_sent.length, 150);  // the cut text with its terminating zero
    EXPECT_EQ(g_net_sent.slot, 1);
    EXPECT_EQ(g_net_sent.data[0], 'q');
    EXPECT_EQ(net.typing_message, 0);
    EXPECT_EQ(net.str_mess_snd[0], 0);
    EXPECT_EQ(g_cs_input[0], 0);
    // Outside network games Enter opens the team options instead; never in the online world.
    sta2.game_type = GAME_QUICK;
    press(13);
    EXPECT_EQ(set.strat_up, 1);
    EXPECT_EQ(msc.wing_command, -1);
    sta2.game_type = GAME_ONLINE;
    press(13);
    EXPECT_EQ(set.strat_up, 0);
}

// F12 opens the chat line between two machines on every screen, online only in battle, and never
// against the computer.
TEST_F(KeysTest, TheChatOpensBetweenTwoMachinesAndOnlineInBattle) {
    struct Case {
        int game_type, screen;
        int opens;
    };
    const Case cases[] = {
        {GAME_TWO_MACHINE, SCR_BATTLE, 1}, {GAME_TWO_MACHINE, SCR_ARMATAW, 1}, {GAME_ONLINE, SCR_BATTLE, 1},
        {GAME_ONLINE, SCR_ARMATAW, 0},     {GAME_QUICK, SCR_BATTLE, 0},        {GAME_STRATEGIC, SCR_BATTLE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game_type * 100 + c.screen);
        sta2.game_type = c.game_type;
        mnw.win_mode = c.screen;
        net.typing_message = 0;
        press(123);
        EXPECT_EQ(net.typing_message, c.opens);
    }
}

TEST_F(KeysTest, PauseAndSelfDestructSwallowKeys) {
    mnw.paused = 1;
    game_key('w');
    con.view_type = 3;
    game_key('q');
    EXPECT_EQ(con.view_type, 3);
    game_key('P');
    EXPECT_EQ(mnw.paused, 0);
    sta2.game_type = GAME_TWO_MACHINE;
    game_key('p');
    EXPECT_EQ(mnw.paused, 0);  // no pause in network games
    sta2.game_type = GAME_QUICK;
    sta2.destruct_consider = 1;
    game_key('w');
    EXPECT_EQ(sta2.destruct_consider, 0);
    EXPECT_EQ(con.view_type, 3);
}

// F9 arms self-destruct and shows its warning in the options panel; any other key disarms it and
// does nothing else: the panel is as it was before F9, closed when F9 opened it.  The wingman keys
// and the orders (F1 to F8) do their own work on the options, as without F9.
TEST_F(KeysTest, ADisarmingKeyLeavesTheOptionsAsTheyWereBeforeF9) {
    struct Case {
        const char* what;
        int panel_before;
        unsigned vk;
        int shift;
        int panel_after;
    };
    const Case cases[] = {
        {"W, panel closed", 0, 'W', 0, 0},         {"W, panel open", 1, 'W', 0, 1},
        {"Enter, panel closed", 0, 13, 0, 0},      {"an arrow, panel closed", 0, 38, 0, 0},
        {"Shift+F1, panel closed", 0, 112, 1, 0},  {"F11, panel closed", 0, 122, 0, 0},
        {"Insert (F10), panel open", 1, 45, 0, 1}, {"F8 closes the options", 1, 119, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        con.view_type = VIEW_LEFT90;
        set.strat_up = c.panel_before;
        msc.wing_command = -1;
        press(120);  // F9
        EXPECT_EQ(sta2.destruct_consider, 1);
        EXPECT_EQ(set.strat_up, 1);
        press(c.vk, c.shift);
        EXPECT_EQ(sta2.destruct_consider, 0);
        EXPECT_EQ(set.strat_up, c.panel_after);
        EXPECT_EQ(con.view_type, VIEW_LEFT90) << "the key does nothing else";
        EXPECT_EQ(ata1[0].integrity, 0) << "nothing destroyed";
    }
    // F9, then F5: the order goes to the whole team, and the options close.
    set.strat_up = 0;
    press(120);
    press(116);
    EXPECT_EQ(sta2.destruct_consider, 0);
    EXPECT_EQ(set.strat_up, 0);
    EXPECT_EQ(ata2[0].attack_mode, ATTACK_AT_WILL);
}

TEST_F(KeysTest, CamerasZoomAndRadar) {
    const int q_ring[] = {0, 1, 3, 5, 7, 6, 4, 2, 0};
    for (int k = 0; k < 8; ++k) {
        con.view_type = q_ring[k];
        game_key('q');
        EXPECT_EQ(con.view_type, q_ring[k + 1]);
    }
    const int e_ring[] = {0, 2, 4, 6, 7, 5, 3, 1, 0};
    for (int k = 0; k < 8; ++k) {
        con.view_type = e_ring[k];
        game_key('E');
        EXPECT_EQ(con.view_type, e_ring[k + 1]);
    }
    con.view_type = 9;
    game_key('q');
    EXPECT_EQ(con.view_type, 1);
    game_key('|');
    EXPECT_EQ(con.view_type, 8);
    con.circ_dist = 900;
    for (int k = 0; k < 20; ++k) game_key('-');
    EXPECT_EQ(con.circ_dist, 1000);
    game_key('w');
    for (int k = 0; k < 10; ++k) game_key('=');
    EXPECT_EQ(con.zoom_req, 64);
    for (int k = 0; k < 10; ++k) game_key('-');
    EXPECT_EQ(con.zoom_req, 1);
    set.rad_range = 250;
    game_key('+');
    EXPECT_EQ(set.rad_range, 200);
    set.rad_range = 19000;
    game_key('_');
    EXPECT_EQ(set.rad_range, 20000);
    ata2[0].vx_wrl_ave = 0;
    ata2[0].vz_wrl_ave = -10;  // walking north
    ata1[0].x = 1000;
    ata1[0].z = -1000;
    game_key('@');
    EXPECT_EQ(con.view_type, 9);
    EXPECT_FLOAT_EQ(con.spot_y, -999.9f);
    EXPECT_NEAR(std::hypot(con.spot_x - 1000, con.spot_z + 1000), 90, 0.5);
    EXPECT_LT(con.spot_z, -1000);  // ahead of the walker
}

// In the orbit view the arrows turn the camera for as long as they are held (the battle's tick
// turns it, in the battle's time); Shift makes it fast, and letting go stops it.
TEST_F(KeysTest, OrbitCameraArrowsAreHeld) {
    con.view_type = VIEW_ORBIT;
    ata2[0].wpn_sel = 0;
    for (int w = 0; w < 6; ++w) {
        ata2[0].wpn_opt[w] = 1;
        ata2[0].wpn_ammo[w] = 10;
        ata2[0].integrity_wpn[w] = 1;
    }
    struct Case {
        unsigned vk;
        int shift;
        int held;
    };
    const Case cases[] = {
        {37, 0, HELD_ORBIT_LEFT},
        {39, 0, HELD_ORBIT_RIGHT},
        {38, 1, HELD_ORBIT_UP | HELD_ORBIT_FAST},
        {40, 1, HELD_ORBIT_DOWN | HELD_ORBIT_FAST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        mnw.keys_held = mnw.keys_tapped = 0;
        con.circ_psi_rad = 1;
        con.circ_the_rad = 0.2f;
        press(c.vk, c.shift);
        EXPECT_EQ(mnw.keys_held, c.held);
        EXPECT_EQ(mnw.keys_tapped & HELD_ORBIT_ARROWS, c.held & HELD_ORBIT_ARROWS);
        EXPECT_EQ(con.circ_psi_rad, 1);  // the tick turns it, not the press
        EXPECT_EQ(con.circ_the_rad, 0.2f);
        IBM_handlewin(nullptr, PLAT_WM_KEYUP, c.vk, c.shift ? PLAT_KEY_SHIFT : 0);
        EXPECT_EQ(mnw.keys_held & HELD_ORBIT_ARROWS, 0);
    }
    EXPECT_EQ(ata2[0].wpn_sel, 0);  // in orbit view the arrows never move the weapon selection
}

TEST_F(KeysTest, ThrottleTurretJetsAndSwitches) {
    const float thr[] = {1.25f, 0, 0.1f, 0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 0.9f, 1.0f};
    for (int d = 0; d < 10; ++d) {
        game_key(char('0' + d));
        EXPECT_FLOAT_EQ(ata1[0].thrott_cha_req_RAT, thr[d]);
    }
    ata1[0].psipos_tur_req_DEG = 30;
    game_key('.');  // held: the battle's tick turns the demand
    EXPECT_EQ(mnw.keys_held, HELD_TURRET_RIGHT);
    EXPECT_EQ(mnw.keys_tapped, HELD_TURRET_RIGHT);
    game_key('/');
    EXPECT_EQ(ata1[0].psipos_tur_req_DEG, 0);
    APPLICATION_key_released(0, '.');
    EXPECT_EQ(mnw.keys_held, 0);
    mnw.keys_tapped = 0;
    ata2[0].type = CLASS_HURON;  // no turning turret
    game_key(',');
    EXPECT_EQ(mnw.keys_held | mnw.keys_tapped, 0);
    ata2[0].type = CLASS_AGAMEMNON;

    game_key('j');  // no jets fitted
    EXPECT_EQ(ata2[0].jet_mode, JETS_OFF);
    ata2[0].jet_time_i = 1;
    mnw.elapsed_time = 10;
    game_key('j');
    EXPECT_EQ(ata2[0].jet_mode, JETS_UP);
    EXPECT_FLOAT_EQ(ata2[0].jet_timeout, 11);
    mnw.elapsed_time = 10.3f;
    game_key('u');
    EXPECT_EQ(ata2[0].jet_mode, JETS_FORWARD);
    EXPECT_FLOAT_EQ(ata2[0].jet_timeout, 10.8f);

    game_key('l');
    game_key('i');
    EXPECT_EQ(set.inf_red, 1);
    EXPECT_EQ(set.lit_en, 0);
    game_key('s');
    game_key('c');
    game_key('`');
    EXPECT_EQ(ata2[0].shield_on, 1);
    EXPECT_EQ(ata2[0].cloak_on, 1);
    EXPECT_EQ(ata2[0].reverse, 1);
    msc.otto = 1;
    ata1[0].thrott_cha_req_RAT = 1;
    game_key('a');
    EXPECT_EQ(msc.otto, 0);
    EXPECT_EQ(ata1[0].thrott_cha_req_RAT, 0);
    EXPECT_EQ(ata2[0].jet_mode, JETS_OFF);
    game_key(' ');
    EXPECT_EQ(mnw.fire_key_is_down, 1);
}

TEST_F(KeysTest, WeaponSelectionAndTargets) {
    for (int w = 0; w < 6; ++w) {
        ata2[0].wpn_opt[w] = 1;
        ata2[0].wpn_ammo[w] = 10;
        ata2[0].integrity_wpn[w] = 1;
    }
    ata2[0].wpn_sel = 1;
    APPLICATION_handlekey(1, KEY_RIGHT);  // odd mount: Right does nothing
    EXPECT_EQ(ata2[0].wpn_sel, 1);
    APPLICATION_handlekey(1, KEY_UP);  // mount 1: Up does nothing
    EXPECT_EQ(ata2[0].wpn_sel, 1);
    APPLICATION_handlekey(1, KEY_LEFT);
    EXPECT_EQ(ata2[0].wpn_sel, 0);
    APPLICATION_handlekey(1, KEY_DOWN);
    EXPECT_EQ(ata2[0].wpn_sel, 2);
    ata2[0].wpn_opt[4] = 9;  // the shield generator cannot be selected
    APPLICATION_handlekey(1, KEY_DOWN);
    EXPECT_EQ(ata2[0].wpn_sel, 5);  // 2 + 2 fails, 2 + 4 is beyond, then 2 + 3

    // Stepping targets skips friends, the dead and the cloaked.
    occupy(5, CLASS_OLYMPIC, 1);
    occupy(11, CLASS_NIGHTMARE3, 0);
    occupy(13, CLASS_NIGHTMARE3, 0);
    occupy(15, CLASS_NIGHTMARE3, 0);
    ata1[11].integrity = 50;
    ata1[13].integrity = DESTROYED_INTEGRITY;
    ata1[15].integrity = 50;
    ata2[15].cloak_on = 1;
    ata1[5].integrity = 50;
    game_key(']');
    EXPECT_EQ(ata2[0].targ_a, 11);
    game_key(']');
    EXPECT_EQ(ata2[0].targ_a, 11);
    ata2[11].cloak_on = 1;
    game_key('[');
    EXPECT_EQ(ata2[0].targ_a, 0);  // none left: no target

    // Line of sight: enemies beyond 2000 m change nothing.
    ata2[11].cloak_on = 0;
    ata1[11].x = 0;
    ata1[11].z = -2500;
    game_key('\\');
    EXPECT_EQ(ata2[0].targ_a, 0);
    ata1[11].z = -1500;
    game_key('\\');
    EXPECT_EQ(ata2[0].targ_a, 11);
}

// The battle keys as a player types them (the key and Shift, through the translation) that the
// tests above reach only by their characters or not at all: the panels, the radar imaging, the
// shifted forms of the turret and target keys, the other jets, the circle view's distance, the
// chat line of the online world's battle and closed again, F8 closing the options without an order,
// and the trigger let go with another key.
TEST_F(KeysTest, EachBattleKeyAsTypedDoesWhatTheKeyTableSays) {
    for (int w = 0; w < 6; ++w) {
        ata2[0].wpn_opt[w] = 1;
        ata2[0].wpn_ammo[w] = 10;
        ata2[0].integrity_wpn[w] = 1;
    }
    occupy(11, CLASS_NIGHTMARE3, 0);
    occupy(13, CLASS_NIGHTMARE3, 0);
    ata1[11].integrity = ata1[13].integrity = 50;
    ata2[0].jet_time_i = 1;
    struct Case {
        const char* key;
        unsigned vk;
        int shift;
        void (*before)();
        bool (*effect)();
    };
    const Case cases[] = {
        {"V", 'V', 0, [] { set.drive_help_up = 1; }, [] { return set.drive_help_up == 0; }},
        {"V again", 'V', 0, [] { set.drive_help_up = 0; }, [] { return set.drive_help_up == 1; }},
        {"B", 'B', 0, [] { set.brief_up = 1; }, [] { return set.brief_up == 0; }},
        {"R", 'R', 0, [] { set.radhud_up = 0; }, [] { return set.radhud_up == 1; }},
        {"L", 'L', 0,
         [] {
             set.lit_en = 0;
             set.inf_red = 1;
         },
         [] { return set.lit_en == 1 && set.inf_red == 0; }},
        {"<", 188, 1, [] { mnw.keys_held = 0; }, [] { return mnw.keys_held == HELD_TURRET_LEFT; }},
        {">", 190, 1, [] { mnw.keys_held = 0; }, [] { return mnw.keys_held == HELD_TURRET_RIGHT; }},
        {"?", 191, 1, [] { ata1[0].psipos_tur_req_DEG = 30; }, [] { return ata1[0].psipos_tur_req_DEG == 0; }},
        {"M", 'M', 0, [] { ata2[0].jet_mode = JETS_OFF; }, [] { return ata2[0].jet_mode == JETS_BACK; }},
        {"H", 'H', 0, [] { ata2[0].jet_mode = JETS_OFF; }, [] { return ata2[0].jet_mode == JETS_LEFT; }},
        {"K", 'K', 0, [] { ata2[0].jet_mode = JETS_OFF; }, [] { return ata2[0].jet_mode == JETS_RIGHT; }},
        {"= in the circle view", 187, 0,
         [] {
             con.view_type = VIEW_ORBIT;
             con.circ_dist = 100;
         },
         [] { return con.circ_dist < 100 && con.zoom_req == 1; }},
        {"{", 219, 1, [] { ata2[0].targ_a = 0; }, [] { return ata2[0].targ_a == 13; }},
        {"}", 221, 1, [] { ata2[0].targ_a = 0; }, [] { return ata2[0].targ_a == 11; }},
        {"F12 in the online world's battle", 123, 0,
         [] {
             sta2.game_type = GAME_ONLINE;
             net.typing_message = 0;
         },
         [] { return net.typing_message == 1; }},
        {"F12 again", 123, 0,
         [] {
             sta2.game_type = GAME_ONLINE;
             net.typing_message = 1;
             net.str_mess_snd[0] = 'x';
         },
         [] { return net.typing_message == 0 && net.str_mess_snd[0] == 0; }},
        {"F8 with the options open", 119, 0,
         [] {
             set.strat_up = 1;
             msc.wing_command = -1;
             ata2[0].attack_mode = 0;
         },
         [] { return set.strat_up == 0 && ata2[0].attack_mode == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        con.view_type = VIEW_FORWARD;
        con.zoom = con.zoom_req = 1;
        sta2.game_type = GAME_QUICK;
        c.before();
        press(c.vk, c.shift);
        EXPECT_TRUE(c.effect());
        net.typing_message = 0;
    }

    // Space fires while it is held; any key let go ends it, not only Space.
    press(' ');
    EXPECT_EQ(mnw.fire_key_is_down, 1);
    IBM_handlewin(nullptr, PLAT_WM_KEYUP, 'K', 0);
    EXPECT_EQ(mnw.fire_key_is_down, 0);
}

TEST_F(KeysTest, GalaxyMapKeys) {
    mnw.win_mode = SCR_GALAXY;
    msc.map_psi = 2;
    APPLICATION_handlekey(1, KEY_RIGHT);
    EXPECT_FLOAT_EQ(msc.map_psi, 357);
    APPLICATION_handlekey(1, KEY_SHIFT_LEFT);
    EXPECT_FLOAT_EQ(msc.map_psi, 22);
    APPLICATION_handlekey(1, KEY_SHIFT_DOWN);
    EXPECT_FLOAT_EQ(msc.map_the, 25);
    sta2.gal_maxDIM = 40;
    msc.map_dis = 150;
    game_key('-');
    EXPECT_EQ(msc.map_dis, 160);
    game_key('-');
    EXPECT_EQ(msc.map_dis, 160);
    for (int k = 0; k < 10; ++k) game_key('=');
    EXPECT_EQ(msc.map_dis, 0);
}

}  // namespace

namespace {

// A key held down from between two frames for `held` seconds of frames `fps` a second, repeating
// as a keyboard does (after half a second, 30 times a second), let go between two frames.
void hold_key(unsigned vk, float fps, float held) {
    const int frames = int(std::lround(held * fps));
    MACIBM_handlekey(vk, 0);
    float next_repeat = 0.5f;
    for (int f = 1; f <= frames; ++f) {
        bh::step();
        const float t = float(f) / fps;
        for (; next_repeat <= t && f < frames; next_repeat += 1 / 30.0f) MACIBM_handlekey(vk, 0);
    }
    IBM_handlewin(nullptr, PLAT_WM_KEYUP, vk, 0);
}

}  // namespace

// Held down, the turret keys turn the turret's demand at one rate of the battle's time (90 degrees
// a second at zoom 1) and the orbit camera's arrows turn it at theirs, whatever the frame rate and
// however often the keyboard repeats; a tap let go before any tick moves the demand by one tick's
// worth, as a tap did at 60 frames a second.
TEST(HeldKeys, TurnAtOneRateOfTheBattlesTimeAtAnyFrameRate) {
    for (float fps : {20.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        bh::options o;
        o.frame = 1 / fps;
        bh::begin(o);
        bh::flat_ground(100);
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
        bh::place(0, 5000, -5000, 0);
        bh::step(int(fps));
        ASSERT_EQ(ata1[0].psipos_tur_req_DEG, 0);

        hold_key(188, fps, 2);  // ','
        bh::step(int(fps) / 2);
        EXPECT_NEAR(ata1[0].psipos_tur_req_DEG, -2 * TURRET_KEY_RATE, 0.01f * 2 * TURRET_KEY_RATE);

        ata1[0].psipos_tur_req_DEG = 0;
        MACIBM_handlekey(190, 0);  // '.', tapped between two frames
        IBM_handlewin(nullptr, PLAT_WM_KEYUP, 190, 0);
        while (ata1[0].psipos_tur_req_DEG == 0 && bh::time() < 10) bh::step();
        bh::step(int(fps));
        EXPECT_NEAR(ata1[0].psipos_tur_req_DEG, TURRET_KEY_RATE * BATTLE_TICK, 1e-4f);

        con.view_type = VIEW_ORBIT;
        con.circ_psi_rad = 1;
        hold_key(37, fps, 1);  // the left arrow
        bh::step(int(fps) / 2);
        EXPECT_NEAR(con.circ_psi_rad, 1 + ORBIT_KEY_RATE, 0.01f * ORBIT_KEY_RATE);
        bh::end();
    }
}
