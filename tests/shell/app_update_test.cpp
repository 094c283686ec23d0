// Per-frame dispatch order and the title music over a silent sound device.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "shell/app_update.h"
#include "shell/kv_btn_switch.h"
#include "shell/qrt_main.h"
#include "slots_fixture.h"

namespace {

std::vector<int> ran;

template <int S>
void recorder() {
    ran.push_back(S);
    if (S == 4) BTN_util_switch_screen(-1, -1, 7);  // quick game straight on to Arm ATAW
    if (S == 7 && ran.size() == 2) mnw.win_mode = 0;  // (as if Arm ATAW launched the battle)
}

struct AppUpdateTest : SlotsTest {
    app_handler_fn saved[11];
    void SetUp() override {
        SlotsTest::SetUp();
        memcpy(saved, app_handler, sizeof(saved));
        app_handler_fn rec[11] = {recorder<0>, recorder<1>, recorder<2>, recorder<3>, recorder<4>, recorder<5>,
                                  recorder<6>, recorder<7>, recorder<8>, recorder<9>, recorder<10>};
        memcpy(app_handler, rec, sizeof(rec));
        ran.clear();
    }
    void TearDown() override {
        memcpy(app_handler, saved, sizeof(saved));
        SlotsTest::TearDown();
    }
    void wav(const std::string& path) {
        std::string d(2000, '\0');
        std::string h = "RIFF";
        auto u32 = [&](uint32_t v) { h.append(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { h.append(reinterpret_cast<const char*>(&v), 2); };
        u32(36 + uint32_t(d.size()));
        h += "WAVEfmt ";
        u32(16); u16(1); u16(1); u32(22050); u32(44100); u16(2); u16(16);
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
    void passes(int n) {
        for (int k = 0; k < n; ++k) APP_music_step();
    }
};

TEST_F(AppUpdateTest, DispatchOrder) {
    occupy(0, 1, 1);  // a team ATAW, so Arm ATAW may be entered
    mnw.win_mode = 4;
    APPLICATION_update();
    EXPECT_EQ(ran, (std::vector<int>{4, 7}));  // a later screen runs in the same pass
    ran.clear();
    APPLICATION_update();
    EXPECT_EQ(ran, (std::vector<int>{0}));  // an earlier one from the next pass
    EXPECT_EQ(app_dispatch_order[6], 0);
}

TEST_F(AppUpdateTest, TitleMusicNeverIntroAndNothingWhenNone) {
    mnw.prd = 0.1f;
    struct Case { const char* what; std::vector<const char*> tunes; bool sub; bool plays; };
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
        mnw.win_mode = 10;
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
        mnw.win_mode = 3;
        passes(40);
        EXPECT_EQ(app_music.playing, c.tunes.size() > 0 ? 1 : 0);
        if (app_music.playing) {
            EXPECT_NE(std::string(app_music.tune).find("intro_0.wav"), std::string::npos);
        }
        mnw.win_mode = 4;
        passes(40);
        EXPECT_EQ(app_music.playing, 0);
        EXPECT_LT(app_music.vol, 0.01f);
        TearDown();
    }
}

}  // namespace
