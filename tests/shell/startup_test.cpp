// Start-up to the title screen and back out, the graphics-failure reset, the fatal alert, the
// program's options, a start without a display, and the game started from where it is installed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "render/land_textures.h"
#include "records/world_records.h"
#include "setup/quick_choice.h"
#include "shell/app_update.h"
#include "shell/alert_box.h"
#include "shell/event_pass.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "shell/qrt_main.h"
#include "shell/saved_game.h"
#include "sound/sound_buffers.h"
#include "support/gl_fixture.h"
#include "support/player_walk.h"
#include "support/shell_fixture.h"
#include "support/spawn.h"
#include "util/random.h"

namespace {

int seen_mode = -1, seen_top = -1, last_frame = 0;
std::string seen_title;

// One run of the game in this process, played by hook under the walk-throughs' watch: an alert
// nobody expects, or a run that does not come to its end, fails the test instead of holding it up.
int run_here(void (*hook)(int frame)) {
    quicktest::Walk watch;
    const int status = quicktest::play_game(watch, hook);
    watch.report();
    return status;
}

void close_box_at_frame_5(int frame) {
    last_frame = frame;
    if (frame == 5) {
        seen_mode = mnw.win_mode;
        seen_top = mnw.top_win;
        // What taskbars and window switchers show.
        seen_title = plat_window() ? SDL_GetWindowTitle(static_cast<SDL_Window*>(plat_window())) : "";
        plat_post_message(PLAT_WM_CLOSE, 0, 0);  // the window's close box
    }
}

std::string display_prefs(float x, float y, float c, int setres, int lang) {
    std::string b = "i";
    int v = 3;
    b.append(reinterpret_cast<const char*>(&v), 4);
    b.append(reinterpret_cast<const char*>(&x), 4);
    b.append(reinterpret_cast<const char*>(&y), 4);
    b.append(reinterpret_cast<const char*>(&c), 4);
    b.append(reinterpret_cast<const char*>(&setres), 4);
    b.append(reinterpret_cast<const char*>(&lang), 4);
    return b;
}

}  // namespace

// The start-up tests run the game in this process from a folder of their own, as a player starts
// it from where it lies: each gives back the working folder and the environment it found, so that
// a test after it neither writes its log into that folder nor finds the folder gone when the
// program's temporary folders are removed.
struct Startup : ::testing::Test {
    char cwd[4096] = {};
    std::vector<std::pair<const char*, std::string>> env;  // the variable and its value; "\1": unset
    void SetUp() override {
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        for (const char* name : {"QUARRANT_PREFS_DIR", "QUARRANT_DATA_DIR", "QUARRANT_TEST_FRAMES"}) {
            const char* v = getenv(name);
            env.push_back({name, v ? v : "\1"});
        }
    }
    void TearDown() override {
        g_test_frame_hook = nullptr;
        EXPECT_EQ(chdir(cwd), 0) << cwd;
        for (const auto& e : env) {
            if (e.second == "\1") unsetenv(e.first);
            else setenv(e.first, e.second.c_str(), 1);
        }
    }
};

namespace {

struct PicturesSeen {
    bool water_in_world = false, water_at_first = false, water_later = false, galaxy_later = false;
    bool tune_chosen = false, tune_playing = false;
    int frames = 0;
} seen_pictures;

bool all_loaded(int first, int last) {
    for (int t = first; t <= last; ++t)
        if (ram.vram[t] <= 0) return false;
    return true;
}

void pictures_at_frames(int frame) {
    seen_pictures.frames = frame;
    if (frame == 1) {
        for (int i = 0; i < GRID_N && !seen_pictures.water_in_world; ++i)
            for (int j = 0; j < GRID_N; ++j) {
                const int t = landuse_to_tex(landuse[i][j]);
                if (t >= 0 && t < LAND_TEX_SLOTS && con.tex_is_water[t]) seen_pictures.water_in_world = true;
            }
        seen_pictures.water_at_first = all_loaded(TEX_SEA_FIRST, TEX_SEA_LAST);
    }
    if (frame == 2) {
        seen_pictures.water_later = all_loaded(TEX_SEA_FIRST, TEX_SEA_LAST);
        seen_pictures.galaxy_later = all_loaded(TEX_GALAXY_BACKDROP, TEX_GALAXY_MARKERS);
        seen_pictures.tune_chosen = mnw.sound_avail && app_music.playing;
        seen_pictures.tune_playing = sound_buffer_playing(SOUND_MUSIC) != 0;
        plat_post_message(PLAT_WM_CLOSE, 0, 0);
    }
}

}  // namespace

// The title screen's first frame comes before the pictures it does not show (the galaxy map's, the
// sea's on a dry world) and before the title tune is read, and those follow right after it.
TEST_F(Startup, TheTitleScreenShowsFirstAndThePicturesItDoesNotShowFollow) {
    std::string dir = make_temp_dir("startup_pictures");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    setenv("QUARRANT_PREFS_DIR", (dir + "settings/").c_str(), 1);
    unsetenv("QUARRANT_TEST_FRAMES");
    seen_pictures = PicturesSeen{};
    EXPECT_EQ(run_here(pictures_at_frames), 0);
    ASSERT_GE(seen_pictures.frames, 2);
    if (seen_pictures.water_in_world) {
        EXPECT_TRUE(seen_pictures.water_at_first) << "the title world's sea";
    }
    EXPECT_TRUE(seen_pictures.water_later);
    EXPECT_TRUE(seen_pictures.galaxy_later);
    if (seen_pictures.tune_chosen) {
        EXPECT_TRUE(seen_pictures.tune_playing) << "the title tune, held over the first frame";
    }
}

TEST_F(Startup, ReachesTitleScreenAndQuitsThroughTheCloseBox) {
    std::string dir = make_temp_dir("startup");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::string prefs = dir + "settings/";  // missing: start-up makes it
    setenv("QUARRANT_PREFS_DIR", prefs.c_str(), 1);
    const std::string data = dir + "data/";  // and this one too
    setenv("QUARRANT_DATA_DIR", data.c_str(), 1);
    unsetenv("QUARRANT_TEST_FRAMES");

    EXPECT_EQ(run_here(close_box_at_frame_5), 0);

    EXPECT_EQ(seen_mode, 10);  // the title screen
    EXPECT_EQ(seen_top, 0);
    EXPECT_EQ(seen_title, "Quarrant");
    EXPECT_EQ(gdone, 1);
    EXPECT_EQ(last_frame, 6);  // the close was handled in the pass after it was posted

    // Defaults with no preferences files.
    EXPECT_EQ(mnw.xres, 1024);
    EXPECT_EQ(mnw.yres, 768);
    EXPECT_EQ(mnw.cres, 16);
    EXPECT_EQ(mnw.tres, 5);
    EXPECT_EQ(mnw.lang, 0);
    EXPECT_EQ(mnw.setres, 1);
    EXPECT_EQ(mnw.xy_scale, 1);
    EXPECT_EQ(mnw.xoff, 0);
    EXPECT_EQ(mnw.yoff, 0);
    EXPECT_LE(mnw.prd, 0.08f);
    EXPECT_GE(mnw.prd, 0.001f);
    EXPECT_EQ(sta1.difficulty, 3);
    EXPECT_EQ(sta1.max_flt_ton, 500000.0f);
    EXPECT_EQ(sta2.size, 2);
    EXPECT_EQ(sta2.mode_other_guy_waiting_for, SCR_MULTIPLAYER);
    EXPECT_EQ(lookup_sin[90], 1.0f);
    EXPECT_EQ(lookup_cos[360], lookup_cos[0]);
    EXPECT_EQ(std::string(gen_path), prefs + "Quarrant1.prf");
    EXPECT_EQ(std::string(res_path), prefs + "Quarrant Resolution.prf");
    // The browsers open in the player's saved-games folder, outside the program's folder.
    EXPECT_EQ(std::string(gam_path), data + "saved games/");
    struct stat saves;
    EXPECT_TRUE(stat(gam_path, &saves) == 0 && S_ISDIR(saves.st_mode));
    EXPECT_EQ(std::string(wav_path), std::string(app_path) + "Quarrant Resources:sounds:");
    EXPECT_EQ(app_path[strlen(app_path) - 1], '/');

    // Sky stars on the 1000 m sphere, none below the signed square of -1/3 (about -6.4 degrees).
    float lowest = 90;
    for (int i = 0; i < SKY_STARS; i++) {
        float r = sqrtf(starxyz_sky[i][0] * starxyz_sky[i][0] + starxyz_sky[i][1] * starxyz_sky[i][1] +
                        starxyz_sky[i][2] * starxyz_sky[i][2]);
        EXPECT_NEAR(r, 1000.0f, 0.05f);
        lowest = fminf(lowest, asinf(starxyz_sky[i][1] / r) * 57.29578f);
    }
    EXPECT_GT(lowest, -10.01f);

    // The log holds the driver report of the real driver and nothing else on a clean run.
    bool have_log = false;
    std::string log = read_file(dir + "Error.out", &have_log);
    ASSERT_TRUE(have_log);
    EXPECT_EQ(log.rfind("OpenGL Situation:\nOpenGL Vendor    :", 0), 0u) << log;
    for (const char* label : {"\nOpenGL Render    :", "\nOpenGL Version   :", "\nOpenGL Extensions:",
                              "\nfound_opengl_12  :", "\nfound_clamp_SGI  :", "\nfound_clamp_ARB  :",
                              "\nfound_mul_tex    :1\n", "\nfound_env_add    :", "\nnum_tex_units    :"})
        EXPECT_NE(log.find(label), std::string::npos) << label;
    EXPECT_EQ(log.substr(log.size() - 3), "\n\n\n");

    // Quit wrote the general preferences, shutdown the display preferences.
    bool have_gen = false, have_res = false;
    std::string gen = read_file(prefs + "Quarrant1.prf", &have_gen);
    std::string res = read_file(prefs + "Quarrant Resolution.prf", &have_res);
    ASSERT_TRUE(have_gen);
    ASSERT_TRUE(have_res);
    ASSERT_EQ(gen.size(), 549u);
    ASSERT_EQ(res.size(), 25u);
    EXPECT_EQ(gen[0], 'i');
    EXPECT_EQ(le_int(gen, 1), 640);
    EXPECT_EQ(le_int(gen, 5), 1);          // sercom
    EXPECT_EQ(le_int(gen, 33), 3);         // difficulty
    EXPECT_EQ(le_float(gen, 37), 500000);  // fleet mass cap
    EXPECT_EQ(le_int(gen, 41), 2);         // galaxy size
    EXPECT_EQ(le_int(gen, 49), 5);         // texture level
    EXPECT_EQ(le_int(gen, 53), 1);         // axis 0 role
    EXPECT_EQ(le_int(gen, 57), 2);         // axis 1 role
    EXPECT_EQ(res[0], 'i');
    EXPECT_EQ(le_int(res, 1), 3);
    EXPECT_EQ(le_float(res, 5), 1024);
    EXPECT_EQ(le_float(res, 9), 768);
    EXPECT_EQ(le_float(res, 13), 16);
    EXPECT_EQ(le_int(res, 17), 1);
    EXPECT_EQ(le_int(res, 21), 0);
}

TEST_F(Startup, ACloseRequestDuringStartUpQuitsOnlyOnceTheSettingsAreRead) {
    std::string dir = make_temp_dir("early_close");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::string prefs = dir + "settings/";
    setenv("QUARRANT_PREFS_DIR", prefs.c_str(), 1);
    unsetenv("QUARRANT_TEST_FRAMES");
    ASSERT_EQ(run_here(close_box_at_frame_5), 0);  // a first run leaves a good general preferences file
    std::string gen = read_file(prefs + "Quarrant1.prf");
    ASSERT_EQ(gen.size(), 549u);
    int difficulty = 5;
    gen.replace(33, 4, reinterpret_cast<const char*>(&difficulty), 4);
    write_file(prefs + "Quarrant1.prf", gen);

    // The close box is pressed while start-up still pumps messages: the Quit path waits until the
    // settings are read, so it keeps them, and the run still ends (before any frame is drawn).
    last_frame = 0;
    gdone = 0;  // as in a fresh process
    plat_post_message(PLAT_WM_CLOSE, 0, 0);
    EXPECT_EQ(run_here(close_box_at_frame_5), 0);
    EXPECT_EQ(gdone, 1);
    EXPECT_EQ(last_frame, 0);
    EXPECT_EQ(sta1.difficulty, 5);
    EXPECT_EQ(le_int(read_file(prefs + "Quarrant1.prf"), 33), 5);
}

// The night sky is one on every machine and in every run, whatever the clock and the battle
// before had the game's generator draw: two machines of a network game see the same stars.
TEST_F(Startup, EveryRunHasTheOneStarrySky) {
    std::string dir = make_temp_dir("stars");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    setenv("QUARRANT_PREFS_DIR", (dir + "settings/").c_str(), 1);
    unsetenv("QUARRANT_TEST_FRAMES");
    g_test_frame_hook = close_box_at_frame_5;
    gl_fixture_close();
    std::vector<float> skies[2];
    for (int run = 0; run < 2; ++run) {
        rand_set_state(run ? 12345u : 1u);
        gdone = 0;  // as in a fresh process
        ASSERT_EQ(qrt_main(0, nullptr), 0);
        skies[run].assign(&starxyz_sky[0][0], &starxyz_sky[0][0] + 3 * SKY_STARS);
    }
    g_test_frame_hook = nullptr;
    EXPECT_TRUE(skies[0] == skies[1]);
}

TEST_F(Startup, FailedDisplayModeResetSurvivesTheRestart) {
    std::string dir = make_temp_dir("mode");
    std::string prefs = dir + "settings/";
    ASSERT_EQ(system(("mkdir -p '" + prefs + "'").c_str()), 0);
    std::string res = prefs + "Quarrant Resolution.prf";
    write_file(res, display_prefs(1280, 1024, 32, 1, 0));

    // The display refuses the mode: fatal alert, non-zero exit, the display file reset.
    EXPECT_EQ(run_game(dir, prefs, {{"QUARRANT_TEST_REFUSE_MODE", "1"}, {"QUARRANT_TEST_FRAMES", "3"}}), 1);
    std::string reset = read_file(res);
    ASSERT_EQ(reset.size(), 5u);
    EXPECT_EQ(reset[0], 'i');
    EXPECT_EQ(le_int(reset, 1), -999);
    std::string log = read_file(dir + "Error.out");
    EXPECT_NE(log.find("I could not set up the graphics for Orvida!"), std::string::npos) << log;
    EXPECT_NE(log.find("since I am resetting Orvida to default resolution now.\n"), std::string::npos);
    EXPECT_EQ(log.find("OpenGL Situation:"), std::string::npos);

    // The next start runs at the defaults.
    EXPECT_EQ(run_game(dir, prefs, {{"QUARRANT_TEST_FRAMES", "3"}}), 0);
    log = read_file(dir + "Error.out");
    EXPECT_EQ(log.rfind("OpenGL Situation:", 0), 0u) << log;
    std::string again = read_file(res);
    ASSERT_EQ(again.size(), 25u);
    EXPECT_EQ(le_int(again, 1), 3);
    EXPECT_EQ(le_float(again, 5), 1024);
    EXPECT_EQ(le_float(again, 9), 768);
    EXPECT_EQ(le_float(again, 13), 16);
}

// The colour depth is taken from the display file as stored; one that is no depth at all (a
// damaged file) must not reach the display set-up as a whole number it cannot be.
TEST_F(Startup, AColourDepthThatIsNoNumberStartsAtTheStandardDepth) {
    for (float depth : {std::nanf(""), 1e30f, -1e30f}) {
        SCOPED_TRACE(depth);
        std::string dir = make_temp_dir("depth");
        std::string prefs = dir + "settings/";
        ASSERT_EQ(system(("mkdir -p '" + prefs + "'").c_str()), 0);
        write_file(prefs + "Quarrant Resolution.prf", display_prefs(1024, 768, depth, 1, 0));
        EXPECT_EQ(run_game(dir, prefs, {{"QUARRANT_TEST_FRAMES", "3"}}), 0) << read_file(dir + "Error.out");
    }
}

// A window larger than any mode of the display could not be shown whole: the graphics failure,
// and the next start runs at the defaults.
TEST_F(Startup, AWindowLargerThanTheDisplayIsTheGraphicsFailure) {
    std::string dir = make_temp_dir("toolarge");
    std::string prefs = dir + "settings/";
    ASSERT_EQ(system(("mkdir -p '" + prefs + "'").c_str()), 0);
    std::string res = prefs + "Quarrant Resolution.prf";
    write_file(res, display_prefs(1600, 1200, 32, 0, 0));
    const std::pair<const char*, const char*> small = {"QUARRANT_TEST_DISPLAY_MAX", "1280x1024"};
    EXPECT_EQ(run_game(dir, prefs, {small, {"QUARRANT_TEST_FRAMES", "3"}}), 1);
    EXPECT_EQ(le_int(read_file(res), 1), -999);
    std::string log = read_file(dir + "Error.out");
    EXPECT_NE(log.find("I could not set up the graphics for Orvida!"), std::string::npos) << log;
    EXPECT_EQ(run_game(dir, prefs, {small, {"QUARRANT_TEST_FRAMES", "3"}}), 0);
}

// A negative stored language, --choose-language on the program, or the switch in the environment
// makes the start ask once; the chooser offers the stored language (English for a negative one)
// and the choice is kept.
TEST_F(Startup, TheLanguageIsAskedOnceAndTheChoiceIsKept) {
    struct Case {
        const char* what;
        int stored;
        bool choose;
        int kept;
        std::vector<std::string> args;
    } cases[] = {
        {"negative stored language", -1, false, 0, {}},
        {"switch over Italian", 3, true, 3, {}},
        {"--choose-language on the program over Spanish", 4, false, 4, {"--choose-language"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = make_temp_dir("chooser");
        std::string prefs = dir + "settings/";
        ASSERT_EQ(system(("mkdir -p '" + prefs + "'").c_str()), 0);
        std::string res = prefs + "Quarrant Resolution.prf";
        write_file(res, display_prefs(1024, 768, 16, 1, c.stored));
        // The chooser's button is pressed for us after a few passes.
        std::vector<std::pair<std::string, std::string>> vars = {{"QUARRANT_TEST_FRAMES", "3"}};
        if (c.choose) vars.push_back({"QUARRANT_CHOOSE_LANGUAGE", "1"});
        ASSERT_EQ(run_game(dir, prefs, vars, c.args), 0);
        std::string log = read_file(dir + "Error.out");
        size_t report_end = log.find("num_tex_units    :");
        ASSERT_NE(report_end, std::string::npos) << log;
        report_end = log.find("\n\n\n", report_end) + 3;
        EXPECT_EQ(log.substr(report_end), "\n\n\n\n") << "the chooser logs its four empty lines once";
        std::string kept = read_file(res);
        ASSERT_EQ(kept.size(), 25u);
        EXPECT_EQ(le_int(kept, 21), c.kept);
        // The next start knows its language and asks no more.
        ASSERT_EQ(run_game(dir, prefs, {{"QUARRANT_TEST_FRAMES", "3"}}), 0);
        log = read_file(dir + "Error.out");
        EXPECT_EQ(log.find("\n\n\n\n"), std::string::npos) << log;
        EXPECT_EQ(le_int(read_file(res), 21), c.kept);
    }
}

TEST(FatalAlert, BeforeTheWindowExitsNonZeroWithTheWholeJoinedText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Four full 499-character lines: the joined box text is about 2 KB and must come out whole.
    std::string l1(495, 'a'), l2(495, 'b'), l3(495, 'c'), l4(495, 'd');
    l1 += "END1";
    l2 += "END2";
    l3 += "END3";
    l4 += "END4";
    EXPECT_EXIT(MACIBM_alert(0, l1.c_str(), l2.c_str(), l3.c_str(), l4.c_str(), 16), testing::ExitedWithCode(1),
                "END1\n\nb+END2\n\nc+END3\n\nd+END4");
}

TEST(FatalAlert, InTheGameWindowExitsNonZeroAfterShutdown) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test's child runs this test again from the start: it finds the folder in the
    // environment that it inherits.
    const char* known = getenv("QUARRANT_TEST_FATAL_DIR");
    std::string dir = known ? known : make_temp_dir("fatal");
    setenv("QUARRANT_TEST_FATAL_DIR", dir.c_str(), 1);
    auto run = [&]() {
        if (chdir(dir.c_str()) != 0) _exit(3);
        setenv("QUARRANT_PREFS_DIR", (dir + "settings/").c_str(), 1);
        MACIBM_init();
        g_test_quit_after_frames = 1;  // the alert's button is pressed for us
        MACIBM_alert(0, "late failure", "line two", "", "", 16);
        _exit(0);  // never reached
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(1), "");
    std::string log = read_file(dir + "Error.out");
    EXPECT_NE(log.find("OpenGL Situation:"), std::string::npos);
    EXPECT_NE(log.find("\nlate failure\nline two\n\n\n"), std::string::npos) << log;
}

TEST(FatalAlert, RaisedDuringShutdownEndsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = []() {
        MACIBM_mark_finishup(1);
        MACIBM_alert(0, "during shutdown", "", "", "", 16);
        _exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(1), "during shutdown");
}

TEST_F(Startup, DriverTextsGiveTheFlagsTheNoticeAndTheOwnPointer) {
    const char* all_ext =
        "GL_ARB_multitexture GL_SGIS_texture_edge_clamp GL_ARB_texture_edge_clamp GL_EXT_texture_env_add";
    struct {
        const char* render;
        const char* version;
        const char* ext;
        int gl12, sgi, arb, mul, add, clamp, generic, own_pointer;
    } cases[] = {
        {"GENERIC", "1.1.0", "", 0, 0, 0, 0, 0, 0, 1, 0},            // the software renderer: the notice
        {"GENERIC renderer", "1.1.0", "", 0, 0, 0, 0, 0, 0, 0, 0},   // a longer name is no software renderer
        {"Mesa DRI Intel", "1.3 Mesa", "", 0, 0, 0, 0, 0, 0, 0, 1},  // "1.3" is not 1.2; Mesa draws its own pointer
        {"3Dfx Voodoo", "1.2.1", "", 1, 0, 0, 0, 0, 1, 0, 1},        // 1.2 alone gives edge clamping
        {"3dfx Banshee", "1.1", "GL_SGI_texture_edge_clamp", 0, 1, 0, 0, 0, 1, 0, 1},
        {"llvmpipe (LLVM 15)", "4.5 (Compatibility Profile) Mesa", all_ext, 0, 1, 1, 1, 1, 1, 0, 0},
        {"llvmpipe", "1.3", "GL_ARB_texture_env_add", 0, 0, 0, 0, 1, 0, 0, 0},  // no clamping from 1.3
    };
    for (const auto& c : cases) {
        driver_flags f = MACIBM_driver_flags(c.render, c.version, c.ext);
        EXPECT_EQ(f.found_opengl_12, c.gl12) << c.render;
        EXPECT_EQ(f.found_clamp_SGI, c.sgi) << c.render;
        EXPECT_EQ(f.found_clamp_ARB, c.arb) << c.render;
        EXPECT_EQ(f.found_mul_tex, c.mul) << c.render;
        EXPECT_EQ(f.found_env_add, c.add) << c.render;
        EXPECT_EQ(f.tex_clamp_avail, c.clamp) << c.render;
        EXPECT_EQ(f.software_renderer, c.generic) << c.render;
        EXPECT_EQ(f.is_3dfx, c.own_pointer) << c.render;
    }
}

namespace {

// Processor time the process has used so far, in seconds (user and system, all its threads).
double cpu_seconds(pid_t pid) {
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::vector<std::string> f;
    std::string cur;
    for (size_t k = close + 2; k < stat.size(); ++k) {
        if (stat[k] == ' ') {
            f.push_back(cur);
            cur.clear();
        } else {
            cur += stat[k];
        }
    }
    if (f.size() < 13) return -1;
    return double(std::stoll(f[11]) + std::stoll(f[12])) / double(sysconf(_SC_CLK_TCK));  // utime, stime
}

double wall_now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Waits until the child ends, at most `limit` seconds; its exit status, or -1 (still running:
// then it is killed) or -2 (ended by a signal).
int wait_end(pid_t pid, double limit) {
    const double end = wall_now() + limit;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        if (wall_now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(20000);
    }
}

}  // namespace

// The player's view of a start-up notice (a damaged settings file) that nobody answers: the game
// waits for the player without using the processor, and the system's SIGTERM ends it promptly,
// with its settings written.
TEST(Signals, AStartUpNoticeWaitsIdleAndSigtermEndsTheGame) {
    std::string dir = make_temp_dir("term_notice");
    std::string prefs = dir + "settings/";
    ASSERT_EQ(system(("mkdir -p '" + prefs + "'").c_str()), 0);
    write_file(prefs + "Quarrant1.prf", "not a preferences file");
    pid_t pid = start_game(dir, prefs, {});
    ASSERT_GT(pid, 0);
    // The notice is up once its lines are in the log.
    const double give_up = wall_now() + 120;
    while (read_file(dir + "Error.out").find("A preferences file is damaged") == std::string::npos) {
        ASSERT_LT(wall_now(), give_up) << "the notice never came up";
        ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the game ended by itself";
        usleep(50000);
    }
    // The notice's first drawing done, the processor time is taken over three seconds of waiting.
    // A notice that waited busily would take a whole processor; an idle one takes a few percent
    // (more under the sanitizers on a loaded machine, where a fifth was seen).
    usleep(1000000);
    const double cpu0 = cpu_seconds(pid), wall0 = wall_now();
    while (wall_now() < wall0 + 3) usleep(100000);
    const double cpu = cpu_seconds(pid) - cpu0, wall = wall_now() - wall0;
    EXPECT_LT(cpu, 0.3 * wall) << "the waiting notice used " << cpu << " s of processor in " << wall << " s";
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(wait_end(pid, 60), 0);
    const std::string log = read_file(dir + "Error.out");
    EXPECT_NE(log.find("Signal 15"), std::string::npos) << log;
    // The damaged file was written anew while the notice was up; the display file at the end.
    EXPECT_EQ(read_file(prefs + "Quarrant1.prf").size(), 549u);
    EXPECT_EQ(read_file(prefs + "Quarrant Resolution.prf").size(), 25u);
}

// SIGTERM or Ctrl-C while an unsaved campaign's save prompt waits (a shutdown while the player is
// away): the game ends with status 0 at once, the settings are written, the saved game on disk is
// left as it was and no temporary file is made.
TEST(Signals, ASignalAtTheSavePromptEndsTheGameWithTheSettingsWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* known = getenv("QUARRANT_TEST_SIGNAL_DIR");
    std::string dir = known ? known : make_temp_dir("term_prompt");
    setenv("QUARRANT_TEST_SIGNAL_DIR", dir.c_str(), 1);
    // The death test's child runs the test again from the start: nothing here may stop it before
    // its own case (no ASSERT), and each case has a folder of its own.
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const std::string prefs = dir + "settings" + std::to_string(sig) + "/";
        const std::string saved = dir + "campaign" + std::to_string(sig);
        auto run = [&]() {
            if (chdir(dir.c_str()) != 0) _exit(3);
            setenv("QUARRANT_PREFS_DIR", prefs.c_str(), 1);
            plat_catch_termination();
            MACIBM_init();
            snprintf(gam_path, sizeof gam_path, "%s", dir.c_str());
            sta2.game_type = GAME_STRATEGIC;  // a campaign with a turn not saved
            msc.game_dirty = 1;
            sta1.difficulty = 4;
            ata2[0].type = CLASS_TITANIC;  // a Quick Game fleet chosen earlier in the run
            quick_choice_keep();
            MACIBM_set_main_loop(1);
            raise(sig);  // noted; the prompt's first pass answers it
            APPLICATION_handlemenu(CMD_QUIT);
            _exit(7);  // never reached: the prompt does not come back
        };
        write_file(saved, "the saved campaign");
        EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
        const std::string gen = read_file(prefs + "Quarrant1.prf");
        EXPECT_EQ(gen.size(), 549u) << read_file(dir + "Error.out");
        EXPECT_EQ(le_int(gen, 33), 4);
        EXPECT_EQ(read_file(prefs + "Quarrant Resolution.prf").size(), 25u);
        const std::string quick = read_file(prefs + "Quarrant Quick Game.prf");  // kept as Quit keeps it
        EXPECT_EQ(quick.size(), QUICK_CHOICE_BYTES);
        EXPECT_EQ(le_int(quick, 5), 9);
        EXPECT_EQ(read_file(saved), "the saved campaign");
        struct stat st;
        EXPECT_NE(stat((dir + ".campaign" + std::to_string(sig) + " (saving\xE2\x80\xA6)").c_str(), &st), 0);
        EXPECT_NE(read_file(dir + "Error.out").find("Signal " + std::to_string(sig)), std::string::npos);
    }
}

// A settings folder where neither preferences file can be written (folders stand in their
// place): Quit and shutdown both refuse, the player is told once, the log says why for each.
TEST_F(Startup, UnwritableSettingsAreToldOnceAtQuit) {
    std::string dir = make_temp_dir("unwritable");
    std::string prefs = dir + "settings/";
    ASSERT_EQ(system(("mkdir -p '" + prefs + "Quarrant1.prf' '" + prefs + "Quarrant Resolution.prf'").c_str()), 0);
    EXPECT_EQ(run_game(dir, prefs, {{"QUARRANT_TEST_FRAMES", "3"}}), 0);
    const std::string log = read_file(dir + "Error.out");
    size_t told = 0;
    for (size_t at = log.find("I could not save the file!"); at != std::string::npos;
         at = log.find("I could not save the file!", at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << log;
    for (const char* name : {"Quarrant1.prf (", "Quarrant Resolution.prf ("})
        EXPECT_NE(log.find("Could not write " + prefs + name), std::string::npos) << log;
}

// A limit on the size of the files the game may write (ulimit -f) is a disk that refuses, not a
// kill: the game runs to its end and exits as usual, the log stops at the limit, the settings
// file too large for it keeps what it held, the smaller one is written, and no temporary file stays.
TEST_F(Startup, AFileSizeLimitRefusesWritesWithoutEndingTheGame) {
    std::string dir = make_temp_dir("file_size_limit");
    std::string prefs = dir + "settings/";
    ASSERT_EQ(run_game(dir, prefs, {{"QUARRANT_TEST_FRAMES", "3"}}), 0);
    const std::string gen_before = read_file(prefs + "Quarrant1.prf");
    ASSERT_EQ(gen_before.size(), 549u);
    remove((prefs + "Quarrant Resolution.prf").c_str());
    // The limit is inherited by the game: set for the start only, then put back for this process.
    constexpr rlim_t LIMIT = 500;
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit lim = old;
    lim.rlim_cur = LIMIT;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    const pid_t pid = start_game(dir, prefs, {{"QUARRANT_TEST_FRAMES", "3"}});
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_end(pid, 120), 0) << "the game did not end by itself (-2: a signal ended it)";
    const std::string log = read_file(dir + "Error.out");
    EXPECT_LE(log.size(), size_t(LIMIT));
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(read_file(prefs + "Quarrant1.prf"), gen_before);
    EXPECT_EQ(read_file(prefs + "Quarrant Resolution.prf").size(), 25u);
    struct stat st;
    EXPECT_NE(stat((prefs + "Quarrant1.prf.tmp").c_str(), &st), 0) << "a temporary file is left";
}

// The log is opened by name in the folder the game runs in: a link placed there (to a file of the
// player's, or to none yet) is left alone with what it points to, and a FIFO (whose plain open
// waits for a reader for ever) too; the game runs its course without the log.  Each start is given
// two minutes, so a game that waits ends the test all the same.
TEST_F(Startup, AnErrorOutThatIsALinkOrAFifoIsLeftAlone) {
    for (const char* kind : {"link", "dangling link", "fifo"}) {
        SCOPED_TRACE(kind);
        const std::string dir = make_temp_dir("log_in_place");
        const std::string prefs = dir + "settings/";
        const std::string log = dir + "Error.out";
        write_file(dir + "precious", "the player's own");
        if (std::string(kind) == "fifo") ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
        else ASSERT_EQ(symlink((dir + (kind[0] == 'l' ? "precious" : "nowhere")).c_str(), log.c_str()), 0);
        const pid_t pid = start_game(dir, prefs, {{"QUARRANT_TEST_FRAMES", "3"}});
        ASSERT_GT(pid, 0);
        EXPECT_EQ(wait_end(pid, 120), 0) << "-1: the game waited at the log until it was killed";
        EXPECT_EQ(read_file(dir + "precious"), "the player's own");
        struct stat st;
        EXPECT_NE(lstat((dir + "nowhere").c_str(), &st), 0) << "a file was made where the link points";
        ASSERT_EQ(lstat(log.c_str(), &st), 0);
        EXPECT_EQ(std::string(kind) == "fifo" ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode), true);
        EXPECT_EQ(read_file(prefs + "Quarrant1.prf").size(), 549u) << "the run went to its end";
    }
}

// Without a sound device the game says once, in the log and on the standard error stream, that it
// runs silent; what the sound libraries say about the missing device goes to the log, not to the
// terminal the game was started from.  The device is surely missing here: OpenAL is held to ALSA,
// and ALSA reads a configuration that names no device.  With a device (OpenAL's null one) nothing
// of the kind is said.
TEST_F(Startup, WithoutASoundDeviceTheGameSaysOnceThatItRunsSilent) {
    const std::string silent = "No sound device could be opened: the game runs silent.";
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    for (const bool device : {false, true}) {
        SCOPED_TRACE(device ? "a device" : "no device");
        const std::string dir = make_temp_dir("no_sound");
        write_file(dir + "asound.conf", "");
        quicktest::spawn_setup run;
        run.folder = dir;
        run.env = {{"SDL_VIDEODRIVER", "offscreen"},
                   {"ALSOFT_DRIVERS", device ? "null" : "alsa"},
                   {"ALSA_CONFIG_PATH", dir + "asound.conf"},
                   {"QUARRANT_PREFS_DIR", dir + "settings/"},
                   {"QUARRANT_TEST_FRAMES", "3"}};
        run.out = dir + "stdout.txt";
        run.err = dir + "stderr.txt";
        char app[500];
        plat_app_folder(app, sizeof app);
        const std::string exe = std::string(app) + "quarrant";
        const pid_t pid = quicktest::spawn_program(exe, {exe}, run);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(wait_end(pid, 120), 0);
        const std::string err = read_file(dir + "stderr.txt"), log = read_file(dir + "Error.out");
        EXPECT_EQ(count(err, silent), device ? 0u : 1u) << err;
        EXPECT_EQ(count(log, silent), device ? 0u : 1u) << log;
        EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
        EXPECT_EQ(err.find("AL lib"), std::string::npos) << err;
        if (!device) {
            EXPECT_NE(log.find("The sound library said: "), std::string::npos) << log;
        }
    }
}
namespace {

struct Ran {
    int status = -1;  // -1: still running after the limit (then killed)
    std::string out, err;
    double seconds = 0;
};

// The program `exe` run in the folder `cwd` with `env` laid over this process's environment (the
// game takes an empty setting as none), its output kept in files of a folder of their own.
Ran run_program(const std::string& exe, const std::string& cwd,
                const std::vector<std::pair<std::string, std::string>>& env, const std::vector<std::string>& args,
                double limit) {
    const std::string outs = make_temp_dir("program_output");
    quicktest::spawn_setup run;
    run.folder = cwd;
    run.env = {{"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"}};
    run.env.insert(run.env.end(), env.begin(), env.end());
    run.out = outs + "out";
    run.err = outs + "err";
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    Ran r;
    const double start = wall_now();
    const pid_t pid = quicktest::spawn_program(exe, argv, run);
    if (pid < 0) return r;
    r.status = wait_end(pid, limit);
    r.seconds = wall_now() - start;
    r.out = read_file(run.out);
    r.err = read_file(run.err);
    return r;
}

std::string game_program() { return program_folder() + "quarrant"; }

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The log after the driver's report: empty on a run without an alert.
std::string logged_after_report(const std::string& log) {
    const size_t at = log.find("num_tex_units    :");
    if (at == std::string::npos) return "(no driver report) " + log;
    const size_t end = log.find('\n', at);
    std::string rest = end == std::string::npos ? "" : log.substr(end + 1);
    rest.erase(0, rest.find_first_not_of('\n'));
    return rest;
}

}  // namespace

// --help and --version answer on the standard output and end well, before the game reads or writes
// anything; an unknown option is named and the game starts all the same.
TEST(Options, HelpAndVersionAnswerWithoutStartingTheGame) {
    struct Case {
        std::vector<std::string> args;
        const char* out_begins;
        bool starts;
    } cases[] = {
        {{"--help"}, "usage: quarrant [--choose-language] [--help] [--version]\n", false},
        {{"--version"}, "quarrant ", false},
        {{"--choose-language", "--version"}, "quarrant ", false},
        {{"--bogus"}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const std::string dir = make_temp_dir("options");
        const std::string prefs = dir + "settings/";
        const Ran r = run_program(game_program(), dir, {{"QUARRANT_PREFS_DIR", prefs}, {"QUARRANT_TEST_FRAMES", "3"}},
                                  c.args, 120);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.compare(0, strlen(c.out_begins), c.out_begins), 0) << r.out;
        EXPECT_EQ(exists(dir + "Error.out"), c.starts);
        EXPECT_EQ(exists(prefs), c.starts) << "the settings' folder";
        if (c.starts) {
            EXPECT_NE(r.err.find("quarrant: unknown option '--bogus' ignored (quarrant --help lists the options)"),
                      std::string::npos)
                << r.err;
            continue;
        }
        EXPECT_EQ(r.err, "");
        if (c.args.back() == "--help") {
            for (const char* line : {"\n  --choose-language  ", "\n  --help  ", "\n  --version  "})
                EXPECT_NE(r.out.find(line), std::string::npos) << line << " in " << r.out;
        } else {
            // One line: the name and the build's version, numbers and dots.
            EXPECT_EQ(r.out.find_first_not_of("0123456789.", strlen("quarrant ")), r.out.size() - 1) << r.out;
            EXPECT_EQ(r.out.back(), '\n');
            EXPECT_GT(r.out.size(), strlen("quarrant 1.0\n") - 1) << r.out;
        }
    }
}

// With no display to show the window on, the game would run unseen: it says so on the standard
// error stream and ends at once with a failure, having written nothing (neither the log nor the
// settings).  The video system's fallback to a window that shows nothing does not count unless it
// is asked for (the tests' SDL_VIDEODRIVER=offscreen).
TEST(Options, WithoutADisplayTheGameSaysSoAndEndsAtOnce) {
    for (const char* driver : {"", "x11"}) {
        SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + driver);
        const std::string dir = make_temp_dir("no_display");
        const std::string prefs = dir + "settings/";
        ASSERT_EQ(mkdir((dir + "runtime").c_str(), 0700), 0);
        const Ran r = run_program(game_program(), dir,
                                  {{"SDL_VIDEODRIVER", driver},
                                   {"DISPLAY", ""},
                                   {"WAYLAND_DISPLAY", ""},
                                   {"XDG_RUNTIME_DIR", dir + "runtime"},
                                   {"QUARRANT_PREFS_DIR", prefs},
                                   {"QUARRANT_TEST_FRAMES", ""}},
                                  {}, 30);
        EXPECT_EQ(r.status, 1) << "-1: it ran on unseen until it was killed";
        EXPECT_NE(r.err.find("quarrant: there is no display to show the game on"), std::string::npos) << r.err;
        EXPECT_LT(r.seconds, 15) << "it should end at once";
        EXPECT_FALSE(exists(dir + "Error.out"));
        EXPECT_FALSE(exists(prefs));
    }
}

// The game as a package installs it: the program in PREFIX/games/, the resources in
// PREFIX/share/games/quarrant/, started from a folder elsewhere.  It reads its resources there
// (the title screen comes up without an alert), writes its log into the player's state folder
// (a relative XDG_STATE_HOME ignored) and its settings and saves into the player's XDG folders, and
// writes nothing into the folder it starts in or its installed folders (a saved game of an old
// build found among the resources stays where it is).
TEST(InstalledGame, ReadsItsInstalledResourcesAndWritesOnlyInThePlayersFolders) {
    const std::string top = make_temp_dir("installed");
    const std::string games = top + "usr/games/", res = top + "usr/share/games/quarrant/Quarrant Resources/";
    const std::string work = top + "elsewhere/", home = top + "home";
    ASSERT_EQ(system(("mkdir -p '" + games + "' '" + res + "saved games' '" + work + "' '" + home + "'").c_str()), 0);
    ASSERT_EQ(system(("cp '" + game_program() + "' '" + games + "quarrant'").c_str()), 0);
    const std::string built = program_folder() + "Quarrant Resources/";
    for (const char* part : {"bitmaps", "menus", "objects", "planets", "sounds", "text"})
        ASSERT_EQ(symlink((built + part).c_str(), (res + part).c_str()), 0) << part;
    write_file(res + "saved games/old campaign", "saved by an old build");

    const Ran r = run_program(games + "quarrant", work,
                              {{"HOME", home},
                               {"QUARRANT_PREFS_DIR", ""},
                               {"QUARRANT_DATA_DIR", ""},
                               {"XDG_CONFIG_HOME", ""},
                               {"XDG_DATA_HOME", ""},
                               {"XDG_STATE_HOME", "relative/state"},
                               {"QUARRANT_TEST_FRAMES", "3"}},
                              {}, 120);
    EXPECT_EQ(r.status, 0) << r.err;
    bool logged = false;
    const std::string log = read_file(home + "/.local/state/quarrant/Error.out", &logged);
    EXPECT_TRUE(logged) << "the log is not in ~/.local/state/quarrant/";
    EXPECT_EQ(logged_after_report(log), "") << "an alert or a problem was logged";
    EXPECT_TRUE(exists(home + "/.config/quarrant/Quarrant1.prf"));
    EXPECT_TRUE(exists(home + "/.local/share/quarrant/saved games"));
    EXPECT_FALSE(exists(home + "/.local/share/quarrant/saved games/old campaign"));
    EXPECT_EQ(read_file(res + "saved games/old campaign"), "saved by an old build");
    EXPECT_FALSE(exists(work + "Error.out"));
    EXPECT_FALSE(exists(work + "relative")) << "the relative XDG_STATE_HOME was used";
    EXPECT_FALSE(exists(games + "Error.out"));
}
