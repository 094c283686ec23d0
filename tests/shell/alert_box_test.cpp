// Alerts and the save prompt in the game window, the log they write, and the help tip's box.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "gfx/texture_load.h"
#include "gfx/draw.h"
#include "gfx/texture_ids.h"
#include "platform/platform.h"
#include "shell/window.h"
#include "shell/alert_box.h"
#include "shell/event_pass.h"
#include "records/shell_records.h"
#include "shell/qrt_main.h"
#include "support/shell_fixture.h"
#include "support/gl_fixture.h"
#include "shell/file_browser.h"
#include "util/folder_listing.h"
#include "util/game_clock.h"
#include "util/game_strings.h"

namespace {

std::string log_path;

// The game window's state after start-up, with the log in a folder of the test's own; the dialogs
// press their own button after a few passes.
void window_up() {
    ASSERT_TRUE(fresh_game_window());
    MACIBM_startwind(0, "test");
    ogl_ready = 1;
    g_test_quit_after_frames = 1;
    log_path = make_temp_dir("alert") + "Error.out";
    if (xer.is_open()) xer.close();
    xer.open(log_path, std::ios::out | std::ios::trunc);
}

std::string log_text() {
    xer.flush();
    return read_file(log_path);
}

// The alert tests raise the game window's flags (the window is up, dialogs press themselves or
// wait for posted input); each test gives back the ones it found, so that a test run after them
// in the same process sees no box waiting for a click that never comes.
struct WindowFlags : ::testing::Test {
    int ogl_ready_was = 0, quit_after_frames_was = 0;
    void SetUp() override {
        ogl_ready_was = ogl_ready;
        quit_after_frames_was = g_test_quit_after_frames;
    }
    void TearDown() override {
        ogl_ready = ogl_ready_was;
        g_test_quit_after_frames = quit_after_frames_was;
    }
};

}  // namespace

struct Alerts : WindowFlags {};
struct HelpTip : WindowFlags {};
struct Splash : WindowFlags {};

struct alert_case {
    int type;
    const char* l1;
    const char* l3;
    const char* logged;  // what the log holds afterwards
};

TEST_F(Alerts, NoticesLogTheirLinesAndGiveBackTheWindowPointerAndTypedLine) {
    const alert_case cases[] = {
        {15, "Notice one", "third line", "Notice one\n\nthird line\n\n"},
        {15, "", "", "\n\n\n\n"},                     // four empty lines still log four empty lines
        {12, "", "", "\n\n\n\n"},                     // the language chooser logs its empty lines
        {14, "caller", "lines", ""},                  // the about box writes nothing
        {3, "other type", "", "other type\n\n\n\n"},  // any other type is a notice
    };
    for (const auto& c : cases) {
        window_up();
        mnw.mx = 123;
        mnw.my = 456;
        mnw.lang = 0;
        strcpy(g_cs_input, "127.0.0.");  // a field's half-typed line under the box
        MACIBM_alert(0, c.l1, "", c.l3, "", c.type);
        EXPECT_EQ(mnw.top_win, 0) << c.type;
        EXPECT_STREQ(g_cs_input, "127.0.0.") << c.type;
        EXPECT_EQ(mnw.mx, 123);
        EXPECT_EQ(mnw.my, 456);
        EXPECT_EQ(mnw.lang, 0);
        EXPECT_EQ(log_text(), c.logged) << c.type;
    }
}

// The pointer comes back from an alert as it left it when it did not move over the box; moved
// there, it comes back where it now is, in the window the box returns to, so that a click after
// an Enter that closed the box does not press the button that raised it.
TEST_F(Alerts, APointerMovedOverTheBoxComesBackWhereItIs) {
    window_up();
    g_test_quit_after_frames = 0;  // only the posted input answers
    mnw.mx = 123;
    mnw.my = 456;
    const long at = long(700 | ((768 - 40) << 16));  // window pixels of (700, 40) in window 0
    plat_post_message(PLAT_WM_MOUSEMOVE, 0, at);
    plat_post_message(PLAT_WM_KEYDOWN, 13, 0);
    MACIBM_alert(0, "Not enough credits", "", "", "", 15);
    EXPECT_EQ(mnw.top_win, 0);
    EXPECT_FLOAT_EQ(mnw.mx, 700);
    EXPECT_FLOAT_EQ(mnw.my, 40);
}

// A path in the game's notation (the program folder, then folders parted by ':' or '\\') is shown
// on the screen and in the log as the file system writes it, with the real case of a file's name;
// other lines, and paths outside the program folder, stay as given.  So it is for the shell's
// alert box, for alerts routed to it and for fatal alerts caught during a load.
TEST_F(Alerts, PathsAreShownAsTheFileSystemWritesThem) {
    window_up();
    char app[500];
    plat_app_folder(app, sizeof app);
    C_to_C(app, app_path);
    const std::string top = make_temp_dir_in(app, "alert_paths");  // ends in '/'
    const std::string game = std::string(app) + top.substr(strlen(app), top.size() - strlen(app) - 1);
    mkdir((top + "Sub Folder").c_str(), 0755);
    write_file(top + "Sub Folder/Real.BMP", "x");
    struct Case {
        std::string given, shown;
    };
    const Case cases[] = {
        {game + ":Sub Folder:Real.BMP", top + "Sub Folder/Real.BMP"},
        {game + ":sub folder\\real.bmp", top + "Sub Folder/Real.BMP"},  // the file's own name
        {game + ":Sub Folder\\missing.wav", top + "Sub Folder/missing.wav"},
        {"Line 5 (elevation scale): \"ten\" is not a number.", "Line 5 (elevation scale): \"ten\" is not a number."},
        {"C:Quarrant Resources:menus:", "C:Quarrant Resources:menus:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        window_up();
        MACIBM_alert(0, "Notice", c.given.c_str(), "", "", 15);
        EXPECT_EQ(log_text(), "Notice\n" + c.shown + "\n\n\n");
        window_up();
        util_alert(0, "Routed", "", c.given.c_str(), "", 15);
        EXPECT_EQ(log_text(), "Routed\n\n" + c.shown + "\n\n");
        window_up();
        util_catch_fatal(1);
        util_alert(0, "Caught", "", "", c.given.c_str(), 16);
        EXPECT_EQ(util_fatal_caught().line[3], c.shown);
        util_catch_fatal(0);
        EXPECT_EQ(log_text(), "Caught\n\n\n" + c.shown + "\n");
    }
    remove_temp_dir(top);
}

TEST_F(Alerts, SavePromptAlwaysReturnsToTheMainWindow) {
    window_up();
    MACIBM_startwind(WIN_OPEN, "a browser");
    EXPECT_EQ(MACIBM_nuke_alert("the current game", 0), 1);
    EXPECT_EQ(mnw.top_win, 0);
    EXPECT_EQ(log_text(), "");
}

TEST_F(Alerts, EnterClosesANoticeButNotTheSavePrompt) {
    window_up();
    g_test_quit_after_frames = 0;  // only the posted input answers
    plat_post_message(PLAT_WM_KEYDOWN, 13, 0);
    MACIBM_alert(0, "Press Enter", "", "", "", 15);
    EXPECT_EQ(mnw.top_win, 0);
    EXPECT_EQ(return_hit, 0);

    // The prompt takes Enter and a click on its second button in one pass: only the click counts.
    MACIBM_startwind(0, "test");
    const long at = long((362 + 80) | ((768 - (322 + 25)) << 16));  // "Don't Save" in window pixels
    plat_post_message(PLAT_WM_KEYDOWN, 13, 0);
    plat_post_message(PLAT_WM_MOUSEMOVE, 0, at);
    plat_post_message(PLAT_WM_LBUTTONDOWN, 0, at);
    EXPECT_EQ(MACIBM_nuke_alert("the current game", 1), 2);
    EXPECT_EQ(mnw.top_win, 0);
}

struct tip_case {
    const char* what;
    int length;    // characters of help text
    float mx, my;  // pointer
    int win;       // logical window
    float still;   // seconds since the pointer last moved
    int shown;
    float x, y, h;
};

TEST_F(HelpTip, SitsLeftOfThePointerInsideTheScreen) {
    const tip_case cases[] = {
        {"short text, tall enough to read", 49, 800, 300, 0, 2, 1, 400, 300, 60},
        {"long text", 450, 800, 300, 0, 2, 1, 400, 300, 110},
        {"near the left edge", 49, 300, 300, 0, 2, 1, 10, 300, 60},
        {"near the top", 49, 800, 740, 0, 2, 1, 400, 688, 60},
        {"in the alert window", 49, 0, -300, WIN_ALERT, 2, 1, -302, -264, 60},
        {"pointer moved just now", 49, 800, 300, 0, 0.5f, 0, 0, 0, 0},
        {"no help text", 0, 800, 300, 0, 2, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        window_up();
        MACIBM_startwind(c.win, "test");
        memset(mnw.help_message, 0, sizeof mnw.help_message);
        memset(mnw.help_message, 'h', size_t(c.length));
        mnw.mx = c.mx;
        mnw.my = c.my;
        mnw.elapsed_time = 100;
        mnw.m_move_time = 100 - c.still;
        float x = 0, y = 0, w = 0, h = 0;
        EXPECT_EQ(MACIBM_help_tip_box(&x, &y, &w, &h), c.shown) << c.what;
        if (!c.shown) continue;
        EXPECT_EQ(w, 400) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

// The splash presents at most every 50 ms of the game's clock: the tests step a clock of their own.
float splash_clock_now = 1000;
float splash_clock() { return splash_clock_now; }
struct SplashClock {
    SplashClock() {
        splash_clock_now += 1000;  // long after any splash of an earlier test
        time_sec_override(splash_clock);
    }
    ~SplashClock() { time_sec_override(nullptr); }
};

TEST_F(Splash, DrawsOnlyOnceALogicalWindowExists) {
    window_up();
    SplashClock clock;
    plot_init_lights = 0;
    gl_fixture_clear(1, 0, 0);
    MACIBM_showinit("Will init sound.");
    unsigned char px[3];
    gl_fixture_read(100, 150, px);  // inside the splash panel
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    MACIBM_startwind(0, "test");
    gl_fixture_clear(1, 0, 0);
    MACIBM_showinit("Will init sound.");
    gl_fixture_read(100, 150, px);
    EXPECT_FALSE(px[0] == 255 && px[1] == 0 && px[2] == 0);
}

namespace {

// The splash's progress cell i as it shows on screen: the strip just left of where the next
// cell's element starts, which the lit overlay covers when the cell is lit.
void cell_strip(int i, unsigned char rgb[3]) { gl_fixture_read(12 + 10 * i - 3, 15, rgb); }

bool same(const unsigned char a[3], const unsigned char b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// The interface atlas the splash's progress cells are cut from, loaded as start-up loads it (the
// load is itself a splash call).
void load_interface_atlas() {
    char app[500];
    plat_app_folder(app, sizeof app);
    C_to_C(app, app_path);
    C_plus_C(app_path, "Quarrant Resources:bitmaps:", bmp_path);
    int dx = 0, dy = 0;
    ASSERT_EQ(OGL_texbmp(BMP_TO_TEXTURE, TEX_INTERFACE_ATLAS, BMP_FILTER_KEYED, "general_interface", &dx, &dy), 1);
}

}  // namespace

TEST_F(Splash, BackToBackCallsStepTheLitCellAndAPauseStartsAgain) {
    window_up();
    r_manual_lighting = g_manual_lighting = b_manual_lighting = 1;
    OGL_init_palette();
    SplashClock clock;
    load_interface_atlas();
    MACIBM_startwind(0, "test");

    mnw.elapsed_time = 50;  // more than 0.1 s after the load's call: a new burst
    for (int call = 0; call < 10; call++) {
        splash_clock_now += 0.06f;
        MACIBM_showinit("Will init sound.");
        unsigned char lit[3], other[3];
        cell_strip(call, lit);
        cell_strip(call + 20, other);  // a cell that is not lit in this call
        EXPECT_FALSE(same(lit, other)) << "call " << call << " lights cell " << call;
        if (call > 0) {
            unsigned char before[3];
            cell_strip(call - 1, before);
            EXPECT_TRUE(same(before, other)) << "call " << call << " leaves cell " << call - 1 << " dark";
        }
    }
    mnw.elapsed_time = 50.05f;  // still the same burst
    splash_clock_now += 0.06f;
    MACIBM_showinit("Will init speech synthesis.");
    unsigned char c0[3], c10[3], dark[3];
    cell_strip(10, c10);
    cell_strip(30, dark);
    EXPECT_FALSE(same(c10, dark));
    mnw.elapsed_time = 50.2f;  // more than 0.1 s after the previous call: cell 0 again
    splash_clock_now += 0.06f;
    MACIBM_showinit("Loading bitmap x.");
    cell_strip(0, c0);
    cell_strip(10, c10);
    cell_strip(30, dark);
    EXPECT_FALSE(same(c0, dark));
    EXPECT_TRUE(same(c10, dark));
}

// Calls within 50 ms of the last splash shown leave the window as it is, yet move the lit cell
// on: the next one shown lights the cell of its call.
TEST_F(Splash, CallsWithin50MillisecondsOfTheLastOneShownAreNotDrawn) {
    window_up();
    r_manual_lighting = g_manual_lighting = b_manual_lighting = 1;
    OGL_init_palette();
    SplashClock clock;
    load_interface_atlas();
    MACIBM_startwind(0, "test");
    splash_clock_now += 0.06f;  // past the load's own splash
    mnw.elapsed_time = 70;
    MACIBM_showinit("Loading bitmap a.");  // cell 0, shown
    unsigned char px[3], dark[3], lit[3];
    for (int call = 1; call <= 3; call++) {
        gl_fixture_clear(1, 0, 0);
        splash_clock_now += 0.01f;
        MACIBM_showinit("Loading bitmap b.");
        gl_fixture_read(100, 150, px);
        EXPECT_TRUE(px[0] == 255 && px[1] == 0 && px[2] == 0) << "call " << call << " drew";
    }
    splash_clock_now += 0.03f;  // 60 ms after the one shown
    MACIBM_showinit("Loading bitmap c.");
    gl_fixture_read(100, 150, px);
    EXPECT_FALSE(px[0] == 255 && px[1] == 0 && px[2] == 0);
    cell_strip(4, lit);
    cell_strip(30, dark);
    EXPECT_FALSE(same(lit, dark)) << "the fifth call lights cell 4";
}

// The Enter that picked a bad file in the browser is that pass's key press: the alert it raises
// stays up for the player to read instead of taking the same key press as its answer.
TEST_F(Alerts, TheEnterThatRaisedAnAlertDoesNotCloseIt) {
    window_up();
    mnw.fire_key_is_down = 1;
    plat_post_message(PLAT_WM_KEYUP, 13, 0);  // taken in by the first pass the alert runs
    return_hit = 1;                           // set by the key translator in the pass that opened the alert
    MACIBM_alert(0, "Could not load saved game!", "", "", "", 15);
    EXPECT_EQ(mnw.top_win, 0);
    EXPECT_EQ(mnw.fire_key_is_down, 0) << "the alert was up for passes of its own";
}

// Closing the window while a dialog is up answers the dialog (OK, Cancel) instead of waiting
// for it, and then quits as the close box does.
TEST_F(Alerts, ACloseRequestAnswersTheDialogsAndThenQuits) {
    window_up();
    g_test_quit_after_frames = 0;  // only the close request answers
    const std::string prefs = make_temp_dir("close_prefs");
    snprintf(gen_path, sizeof gen_path, "%sQuarrant1.prf", prefs.c_str());
    snprintf(gam_path, sizeof gam_path, "%s", prefs.c_str());  // the browser's folder
    MACIBM_set_main_loop(1);
    gdone = 0;
    plat_post_message(PLAT_WM_CLOSE, 0, 0);
    MACIBM_alert(0, "Close me", "", "", "", 15);
    EXPECT_EQ(mnw.top_win, 0);
    EXPECT_EQ(gdone, 0) << "the quit waits until the dialog is gone";
    ASSERT_EQ(MACIBM_close_requested(), 1);
    EXPECT_EQ(MACIBM_nuke_alert("the current game", 1), 3);  // Cancel
    char file[500] = "", path[500] = "";
    EXPECT_EQ(MACIBM_opensave(WIN_OPEN, 8, file, path), 0);  // Cancel
    EXPECT_EQ(mnw.top_win, 0);
    g_test_quit_after_frames = 1;
    MACIBM_event_proc();
    EXPECT_EQ(gdone, 1);
    EXPECT_EQ(MACIBM_close_requested(), 0);
    MACIBM_set_main_loop(0);
    gdone = 0;
}

// The long notice of a settings folder that cannot be written keeps all its rows inside the box:
// below the title band and above the OK button.
TEST_F(Alerts, TheUnwritableFileNoticeFitsItsBox) {
    window_up();
    MACIBM_startwind(WIN_ALERT, "test");
    char line[4][500];
    C_to_C(
        "I could not save the file! Could the directory that the file sits in be missing? "
        "Or flagged as READ-ONLY by the operating system? (Windows machines typically do this).",
        line[0]);
    C_to_C("/home/player/.config/quarrant/Quarrant1.prf", line[1]);
    C_to_C("Could the file be flagged as read-only? This happens in Windows if you copy it from a CD!", line[2]);
    C_to_C(
        "Try putting this app in the background and then flag the file as NOT read-only, or "
        "creating the folder listed in the path above.",
        line[3]);
    const float width = mnw.win_dx - 24 - 26;
    const float band_bottom = mnw.win_dy + 8 - 18, button_top = 25 + 11;
    float above = band_bottom;
    for (int k = 0; k < 4; ++k) {
        const float top = alert_line_y(line, k) - 2 + 11;  // glyphs start 2 below the pen
        const float bottom = alert_line_y(line, k) - 2 - 10 * (alert_line_rows(line[k], width) - 1);
        EXPECT_LE(top, above) << "line " << k;
        EXPECT_GE(bottom, button_top) << "line " << k;
        above = bottom;
    }
    MACIBM_startwind(0, "test");
}

// A notice that names the machines it means below its own three lines (the refusal of a battle
// with five machines over their weight) grows taller, still centred, and keeps every row of its
// eight lines inside: below the title band, above the OK button, none over another.  The log has
// every line.  A notice of four lines keeps the standard box.
TEST_F(Alerts, ANoticeOfEightLinesGrowsToHoldThem) {
    window_up();
    MACIBM_startwind(WIN_ALERT, "test");
    const float standard = mnw.win_dy;
    char four[4][500] = {"One", "Two", "Three", "Four"};
    EXPECT_EQ(alert_extra_height(four, 4), 0);
    const char* given[8] = {
        "Some ATAWs in this fleet are over their maximum allowable weight!",
        "Structural limitations make this configuration impossible for battle operations!",
        "Watch your total mass and maximum allowable mass to be sure you keep your ATAWs within weight limits!",
        "Wing 1: Titanic, 512000 kg of 500000 kg allowed.",
        "Wing 2: Agamemnon, 167500 kg of 160000 kg allowed.",
        "Wing 3: Marathon, 181000 kg of 180000 kg allowed.",
        "Wing 4: Galaxy, 240001 kg of 240000 kg allowed.",
        "Wing 5: Genesis, 69000 kg of 68000 kg allowed."};
    char line[8][500];
    for (int k = 0; k < 8; ++k) C_to_C(given[k], line[k]);
    const float extra = alert_extra_height(line, 8);
    EXPECT_GT(extra, 0);
    mnw.win_dy = standard + extra;
    const float width = mnw.win_dx - 24 - 26;
    const float band_bottom = mnw.win_dy + 8 - 18, button_top = 25 + 11;
    float above = band_bottom;
    for (int k = 0; k < 8; ++k) {
        const float top = alert_line_y(line, k, 8) - 2 + 11;
        const float bottom = alert_line_y(line, k, 8) - 2 - 10 * (alert_line_rows(line[k], width) - 1);
        EXPECT_LE(top, above) << "line " << k;
        EXPECT_GE(bottom, button_top) << "line " << k;
        above = bottom;
    }

    // the box as the notice shows it: grown by that much, centred
    static float shown_dy, shown_y;
    shown_dy = shown_y = 0;
    g_before_swap_hook = [] {
        if (mnw.top_win == WIN_ALERT) shown_dy = mnw.win_dy, shown_y = mnw.win_y;
    };
    window_up();
    plat_post_message(PLAT_WM_PAINT, 0, 0);  // drawn passes; an expose opens the box afresh
    MACIBM_alert_lines(0, given, 8, 15);
    g_before_swap_hook = nullptr;
    EXPECT_EQ(shown_dy, standard + extra);
    EXPECT_NEAR(shown_y, (768 - shown_dy) / 2, 0.5f);
    std::string all;
    for (const char* l : given) all += std::string(l) + "\n";
    EXPECT_EQ(log_text(), all);
    EXPECT_EQ(mnw.top_win, 0);
}

// The close box pressed while a start-up notice waits (the main loop not yet running) answers the
// notice at once, and the request is still there for start-up to quit on once the settings are in.
TEST_F(Alerts, ACloseRequestDuringStartUpAnswersTheNotice) {
    window_up();
    g_test_quit_after_frames = 0;  // only the close request answers
    MACIBM_set_main_loop(0);
    gdone = 0;
    plat_post_message(PLAT_WM_CLOSE, 0, 0);
    const double t0 = time_sec();
    MACIBM_alert(0, "A preferences file is damaged, so the standard settings are used instead:", "", "", "", 15);
    EXPECT_EQ(mnw.top_win, 0);
    EXPECT_LT(time_sec() - t0, 60.0);
    EXPECT_EQ(gdone, 0);
    EXPECT_EQ(MACIBM_set_main_loop(1), 1) << "the close request waits for the main loop";
    MACIBM_set_main_loop(0);
}
