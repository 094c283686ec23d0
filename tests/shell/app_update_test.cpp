// Per-frame dispatch order and the title music over a silent sound device.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "net/net_services.h"
#include "support/net_tap.h"
#include "shell/app_update.h"
#include "shell/screen_switch.h"
#include "shell/qrt_main.h"
#include "slots_fixture.h"

namespace {

std::vector<int> ran;

// Handlers that only note that they ran.
template <int S>
void plain() {
    ran.push_back(S);
}

template <int S>
void recorder() {
    ran.push_back(S);
    if (S == SCR_QUICKPREFS) BTN_util_switch_screen(-1, -1, SCR_ARMATAW);  // quick game straight on to Arm ATAW
    if (S == SCR_ARMATAW && ran.size() == 2) mnw.win_mode = SCR_BATTLE;    // (as if Arm ATAW launched the battle)
}

struct AppUpdateTest : SlotsTest {
    app_handler_fn saved[NUM_SCREENS];
    void SetUp() override {
        SlotsTest::SetUp();
        memcpy(saved, app_handler, sizeof(saved));
        app_handler_fn rec[NUM_SCREENS] = {recorder<0>, recorder<1>, recorder<2>, recorder<3>, recorder<4>, recorder<5>,
                                           recorder<6>, recorder<7>, recorder<8>, recorder<9>, recorder<10>};
        memcpy(app_handler, rec, sizeof(rec));
        ran.clear();
    }
    void TearDown() override {
        memcpy(app_handler, saved, sizeof(saved));
        SlotsTest::TearDown();
    }
    static void wav(const std::string& path) {
        std::string d(2000, '\0');
        std::string h = "RIFF";
        auto u32 = [&](uint32_t v) { h.append(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { h.append(reinterpret_cast<const char*>(&v), 2); };
        u32(36 + uint32_t(d.size()));
        h += "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(22050);
        u32(44100);
        u16(2);
        u16(16);
        h += "data";
        u32(uint32_t(d.size()));
        write_file(path, h + d);
    }
    void music_folder(std::initializer_list<const char*> tunes, bool subfolder) {
        std::string m = dir + "sounds/music/";
        mkdir((dir + "sounds").c_str(), 0755);
        mkdir(m.c_str(), 0755);
        for (const char* t : tunes) wav(m + t);
        if (subfolder) mkdir((m + "zz_folder").c_str(), 0755);
        snprintf(wav_path, sizeof(wav_path), "%ssounds:", dir.c_str());
    }
    static void plain_handlers() {
        app_handler_fn h[NUM_SCREENS] = {plain<0>, plain<1>, plain<2>, plain<3>, plain<4>, plain<5>,
                                         plain<6>, plain<7>, plain<8>, plain<9>, plain<10>};
        memcpy(app_handler, h, sizeof(h));
    }
    static void passes(int n) {
        for (int k = 0; k < n; ++k) APP_music_step();
    }
};

TEST_F(AppUpdateTest, DispatchOrder) {
    occupy(0, CLASS_ATLANTIC, 1);  // a team ATAW, so Arm ATAW may be entered
    mnw.win_mode = SCR_QUICKPREFS;
    APPLICATION_update();
    EXPECT_EQ(ran, (std::vector<int>{SCR_QUICKPREFS, SCR_ARMATAW}));  // a later screen runs in the same pass
    ran.clear();
    APPLICATION_update();
    EXPECT_EQ(ran, (std::vector<int>{SCR_BATTLE}));  // an earlier one from the next pass
    EXPECT_EQ(app_dispatch_order[6], SCR_BATTLE);
}

// What one pass sends and whether it wakes the link, by game type, screen and pulse.
TEST_F(AppUpdateTest, LinkTrafficOfOnePass) {
    plain_handlers();
    struct Case {
        const char* what;
        int game_type, screen, platform_on;
        bool puff01, puff1, puff10;
        int reinit;        // net_re_init_IPs calls
        const char* sent;  // tag of the one record sent, "" for none
        int length;
    };
    const Case cases[] = {
        {"Set Hardware, platform off", GAME_QUICK, SCR_HARDWARE, 0, true, true, true, 0, "", 0},
        {"Set Hardware, platform on", GAME_QUICK, SCR_HARDWARE, 1, false, false, true, 1, "", 0},
        {"Set Hardware, platform on, between pulses", GAME_QUICK, SCR_HARDWARE, 1, false, true, false, 0, "", 0},
        {"two-machine set-up, 0.1 s pulse", GAME_TWO_MACHINE, SCR_MULTIPLAYER, 0, false, false, true, 1, "", 0},
        {"two-machine set-up, 1 s pulse", GAME_TWO_MACHINE, SCR_MULTIPLAYER, 0, false, true, false, 0, "STA1", 172},
        {"two-machine quick game, 1 s pulse", GAME_TWO_MACHINE, SCR_QUICKPREFS, 0, false, true, false, 0, "STA1", 172},
        {"two-machine Arm ATAW, 1 s pulse", GAME_TWO_MACHINE, SCR_ARMATAW, 0, false, true, true, 0, "STA1", 172},
        {"two-machine strategic set-up", GAME_TWO_MACHINE, SCR_STRATPREFS, 0, false, true, true, 0, "", 0},
        {"online lobby, 1 s pulse", GAME_ONLINE, SCR_VIRTWORLD, 0, false, true, false, 1, "", 0},
        {"online Arm ATAW, 1 s pulse", GAME_ONLINE, SCR_ARMATAW, 0, false, true, false, 1, "", 0},
        {"online lobby, 0.1 s pulse only", GAME_ONLINE, SCR_VIRTWORLD, 0, false, false, true, 0, "", 0},
        {"online Set Hardware", GAME_ONLINE, SCR_HARDWARE, 0, false, true, true, 0, "", 0},
        {"quick game", GAME_QUICK, SCR_QUICKPREFS, 0, true, true, true, 0, "", 0},
        {"two-machine lag ping", GAME_TWO_MACHINE, SCR_GALAXY, 0, true, false, false, 0, "NLAG", 20},
        {"online lag ping", GAME_ONLINE, SCR_BRIEFING, 0, true, false, false, 0, "NLAG", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sta2.game_type = c.game_type;
        mnw.win_mode = c.screen;
        net.use_ip[12] = c.platform_on;
        snprintf(net.str_ipad_us, sizeof(net.str_ipad_us), "%s", "10.1.2.3");
        mnw.elapsed_time = 42.5f;
        mnw.puff01 = c.puff01;
        mnw.puff1 = c.puff1;
        mnw.puff10 = c.puff10;
        g_net_sent = {};
        g_net_reinit_calls = 0;
        APPLICATION_update();
        EXPECT_EQ(g_net_reinit_calls, c.reinit);
        EXPECT_EQ(g_net_sent.count, c.sent[0] ? 1 : 0);
        EXPECT_STREQ(g_net_sent.tag, c.sent);
        if (!c.sent[0]) continue;
        EXPECT_EQ(g_net_sent.length, c.length);
        EXPECT_EQ(g_net_sent.index, 0);
        EXPECT_EQ(g_net_sent.slot, 1);
        if (std::string(c.sent) == "NLAG") {
            EXPECT_STREQ(g_net_sent.data, "10.1.2.3");
            float t;
            memcpy(&t, g_net_sent.data + 16, 4);
            EXPECT_EQ(t, 42.5f);
        }
    }
    mnw.puff01 = mnw.puff1 = mnw.puff10 = 0;
}

// In battle a two-machine game follows the peer's announced screen in the same pass, without a
// click or agreement; an announcement of the battle itself changes nothing.
TEST_F(AppUpdateTest, InBattleTheTwoMachineGameFollowsThePeer) {
    plain_handlers();
    mnw.puff01 = mnw.puff1 = mnw.puff10 = 0;
    sta2.game_type = GAME_TWO_MACHINE;
    net.con_result = 2;
    mnw.win_mode = SCR_BATTLE;
    sta2.mode_other_guy_waiting_for = SCR_BATTLE;
    msc.init_time = 1;
    mnw.elapsed_time = 10;
    mnw.verbal_timeout = 12;
    snprintf(net.str_mess_rcv, sizeof(net.str_mess_rcv), "%s", "incoming!");
    APPLICATION_update();
    EXPECT_EQ(mnw.win_mode, SCR_BATTLE);
    EXPECT_FLOAT_EQ(msc.init_time, 1 + mnw.prd);  // the mission clock runs in battle too
    EXPECT_STREQ(net.str_mess_rcv, "incoming!");  // the caption has not expired yet

    for (int nonsense : {-3, 11, 12345}) {  // a damaged announcement names no screen
        SCOPED_TRACE(nonsense);
        sta2.mode_other_guy_waiting_for = nonsense;
        g_net_sent = {};
        APPLICATION_update();
        EXPECT_EQ(mnw.win_mode, SCR_BATTLE);
        EXPECT_EQ(g_net_sent.count, 0);
    }

    sta2.mode_other_guy_waiting_for = SCR_QUICKPREFS;
    g_net_sent = {};
    ran.clear();
    mnw.elapsed_time = 13;
    APPLICATION_update();
    EXPECT_EQ(mnw.win_mode, SCR_QUICKPREFS);
    EXPECT_EQ(ran, (std::vector<int>{SCR_BATTLE}));  // the quick game's handler runs from the next pass
    EXPECT_STREQ(g_net_sent.tag, "HVLX");
    EXPECT_EQ(g_net_sent.index, 4);
    EXPECT_EQ(net.str_mess_rcv[0], 0);  // the chat line goes with the caption
    ran.clear();
    APPLICATION_update();
    EXPECT_EQ(ran, (std::vector<int>{SCR_QUICKPREFS}));
}

// The battle follows the other machine only to the screens a two-machine game shares (the set-up
// screen, Quick Game, Arm ATAW); an announcement of any other screen (the campaign's, the title,
// the lobby of the online world) is logged once and leaves the battle and the game type alone.
TEST_F(AppUpdateTest, InBattleOnlySharedScreensAreFollowed) {
    plain_handlers();
    const std::string log = dir + "follow.out";
    xer.open(log, std::ios::trunc);
    util_log_kinds_reset();
    struct Case {
        int screen;
        bool followed;
    };
    const Case cases[] = {{SCR_VIRTWORLD, false}, {SCR_MULTIPLAYER, true}, {SCR_STRATPREFS, false},
                          {SCR_QUICKPREFS, true}, {SCR_HARDWARE, false},   {SCR_JOYAXIS, false},
                          {SCR_ARMATAW, true},    {SCR_BRIEFING, false},   {SCR_GALAXY, false},
                          {SCR_INTRO, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        mnw.puff01 = mnw.puff1 = mnw.puff10 = 0;
        sta2.game_type = GAME_TWO_MACHINE;
        net.con_result = 2;
        mnw.win_mode = SCR_BATTLE;
        sta2.mode_other_guy_waiting_for = c.screen;
        g_net_sent = {};
        for (int pass = 0; pass < 3 && mnw.win_mode == SCR_BATTLE; ++pass) APPLICATION_update();
        EXPECT_EQ(mnw.win_mode, c.followed ? c.screen : SCR_BATTLE);
        EXPECT_EQ(sta2.game_type, GAME_TWO_MACHINE);
        // the screen announced; on Arm ATAW also the settings this machine keeps there
        EXPECT_EQ(g_net_sent.count, !c.followed ? 0 : c.screen == SCR_ARMATAW ? 2 : 1);
    }
    xer.close();
    const std::string noted = read_file(log);
    for (int screen : {1, 3, 5, 6, 8, 9, 10}) {
        const std::string line = "asks for screen " + std::to_string(screen) + ",";
        const size_t at = noted.find(line);
        EXPECT_NE(at, std::string::npos) << screen << "\n" << noted;
        EXPECT_EQ(noted.find(line, at + 1), std::string::npos) << "logged once: " << screen;
    }
    for (int screen : {2, 4, 7}) EXPECT_EQ(noted.find("screen " + std::to_string(screen) + ","), std::string::npos);
}

TEST_F(AppUpdateTest, TitleMusicNeverIntroAndNothingWhenNone) {
    mnw.prd = 0.1f;
    struct Case {
        const char* what;
        std::vector<const char*> tunes;
        bool sub;
        bool plays;
    };
    const Case cases[] = {
        {"empty folder", {}, false, false},
        {"intro only", {"intro_0.wav"}, true, false},
        {"tunes and a folder", {"intro_0.wav", "title_1.wav", "title_2.wav"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::string cmd = "rm -rf '" + dir + "sounds'";
        (void)!system(cmd.c_str());
        music_folder({}, false);
        for (const char* t : c.tunes) wav(dir + "sounds/music/" + t);
        if (c.sub) mkdir((dir + "sounds/music/zz_folder").c_str(), 0755);
        app_music.vol = 0;
        app_music.vol_dir = 1;
        app_music.o_mode = -999;
        app_music.playing = 0;
        mnw.win_mode = SCR_INTRO;
        for (int round = 0; round < 5; ++round) {
            snprintf(sta1.pla_name, sizeof(sta1.pla_name), "planet_%d", round);  // a new title planet
            passes(30);
            EXPECT_EQ(app_music.playing, c.plays ? 1 : 0);
            if (c.plays) {
                std::string tune = app_music.tune;
                EXPECT_EQ(tune.find("intro_0"), std::string::npos) << tune;
                EXPECT_EQ(tune.find("zz_folder"), std::string::npos) << tune;
            }
        }
        // The strategic set-up screen fades over to intro_0; any other screen fades out and stops.
        mnw.win_mode = SCR_STRATPREFS;
        snprintf(wrk_path, sizeof(wrk_path), "%s", "a folder the set-up screen listed");
        passes(40);
        EXPECT_STREQ(wrk_path, "a folder the set-up screen listed");  // its tune needs no listing
        EXPECT_EQ(app_music.playing, !c.tunes.empty() ? 1 : 0);
        if (app_music.playing) {
            EXPECT_NE(std::string(app_music.tune).find("intro_0.wav"), std::string::npos);
        }
        mnw.win_mode = SCR_QUICKPREFS;
        passes(40);
        EXPECT_EQ(app_music.playing, 0);
        EXPECT_LT(app_music.vol, 0.01f);
        TearDown();
    }
}

}  // namespace
