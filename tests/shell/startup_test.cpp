// Start-up to the title screen and back out, the graphics-failure reset, and the fatal alert.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "shell/kv_mnw.h"
#include "shell/kv_types.h"
#include "shell/qrt_main.h"
#include "support/shell_fixture.h"

namespace {

int seen_mode = -1, seen_top = -1, last_frame = 0;

void close_box_at_frame_5(int frame) {
    last_frame = frame;
    if (frame == 5) {
        seen_mode = mnw.win_mode;
        seen_top = mnw.top_win;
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

TEST(Startup, ReachesTitleScreenAndQuitsThroughTheCloseBox) {
    std::string dir = make_temp_dir("startup");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::string prefs = dir + "settings/";  // missing: start-up makes it
    setenv("QUARRANT_PREFS_DIR", prefs.c_str(), 1);
    unsetenv("QUARRANT_TEST_FRAMES");

    g_test_frame_hook = close_box_at_frame_5;
    EXPECT_EQ(qrt_main(0, nullptr), 0);
    g_test_frame_hook = nullptr;

    EXPECT_EQ(seen_mode, 10);  // the title screen
    EXPECT_EQ(seen_top, 0);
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
    EXPECT_EQ(sta2.mode_other_guy_waiting_for, 2);
    EXPECT_EQ(lookup_sin[90], 1.0f);
    EXPECT_EQ(lookup_cos[360], lookup_cos[0]);
    EXPECT_EQ(std::string(gen_path), prefs + "Quarrant1.prf");
    EXPECT_EQ(std::string(res_path), prefs + "Quarrant Resolution.prf");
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

TEST(Startup, ACloseRequestDuringStartUpQuitsOnlyOnceTheSettingsAreRead) {
    std::string dir = make_temp_dir("early_close");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::string prefs = dir + "settings/";
    setenv("QUARRANT_PREFS_DIR", prefs.c_str(), 1);
    unsetenv("QUARRANT_TEST_FRAMES");
    g_test_frame_hook = close_box_at_frame_5;
    ASSERT_EQ(qrt_main(0, nullptr), 0);  // a first run leaves a good general preferences file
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
    EXPECT_EQ(qrt_main(0, nullptr), 0);
    g_test_frame_hook = nullptr;
    EXPECT_EQ(gdone, 1);
    EXPECT_EQ(last_frame, 0);
    EXPECT_EQ(sta1.difficulty, 5);
    EXPECT_EQ(le_int(read_file(prefs + "Quarrant1.prf"), 33), 5);
}

TEST(Startup, FailedDisplayModeResetSurvivesTheRestart) {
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
TEST(Startup, AColourDepthThatIsNoNumberStartsAtTheStandardDepth) {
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
TEST(Startup, AWindowLargerThanTheDisplayIsTheGraphicsFailure) {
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

// A negative stored language, or the choose-language switch of play.sh, makes the start ask once;
// the chooser offers the stored language (English for a negative one) and the choice is kept.
TEST(Startup, TheLanguageIsAskedOnceAndTheChoiceIsKept) {
    struct Case { const char* what; int stored; bool choose; int kept; } cases[] = {
        {"negative stored language", -1, false, 0},
        {"--choose-language over Italian", 3, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = make_temp_dir("chooser");
        std::string prefs = dir + "settings/";
        ASSERT_EQ(system(("mkdir -p '" + prefs + "'").c_str()), 0);
        std::string res = prefs + "Quarrant Resolution.prf";
        write_file(res, display_prefs(1024, 768, 16, 1, c.stored));
        // The chooser's button is pressed for us after a few passes.
        std::vector<std::pair<std::string, std::string>> env = {{"QUARRANT_TEST_FRAMES", "3"}};
        if (c.choose) env.push_back({"QUARRANT_CHOOSE_LANGUAGE", "1"});
        ASSERT_EQ(run_game(dir, prefs, env), 0);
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

TEST(Startup, DriverTextsGiveTheFlagsTheNoticeAndTheOwnPointer) {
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
