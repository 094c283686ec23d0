// The event pass on a fake clock: the first-paint gate, the pulse flags and the step adaptation;
// and the geometry of the logical windows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/platform.h"
#include "shell/window.h"
#include "shell/event_pass.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "support/shell_fixture.h"
#include "util/game_clock.h"
#include "util/numeric.h"

namespace {

float fake_now = 0;
float fake_clock() { return fake_now; }

// A fresh shell with the game's window size and a GL context, the clock under test control, and
// no screen to draw (screen -1 matches no handler).
void fresh_shell() {
    ASSERT_TRUE(fresh_game_window());
    set.galaxy_help_up = 1;
    fake_now = 100;  // the value is arbitrary (only differences count); small keeps float steps fine
    time_sec_override(fake_clock);
}

void first_paint() { plat_post_message(PLAT_WM_PAINT, 0, 0); }

}  // namespace

// The fake clock goes with the test, however it ends: the game's own clock is back for the next.
struct FakeClockTest : ::testing::Test {
    void TearDown() override { time_sec_override(nullptr); }
};
using EventClock = FakeClockTest;
using LogicalWindows = FakeClockTest;

TEST_F(EventClock, NothingCountsBeforeTheFirstRepaint) {
    fresh_shell();
    mnw.prd = 0.08f;
    for (int k = 0; k < 20; k++) {
        fake_now += 1;
        MACIBM_event_proc();
    }
    EXPECT_EQ(mnw.elapsed_time, 0);
    EXPECT_EQ(mnw.cntr, 0);
    EXPECT_EQ(mnw.puff01 + mnw.puff1 + mnw.puff25, 0);
    EXPECT_EQ(mnw.top_win, 0);  // -1 becomes 0 on the first pass all the same
    mnw.paused = 1;             // a repaint while paused is left to the system
    first_paint();
    MACIBM_event_proc();
    EXPECT_EQ(mnw.cntr, 0);
    mnw.paused = 0;
    first_paint();
    MACIBM_event_proc();
    EXPECT_EQ(mnw.cntr, 1);
    EXPECT_EQ(mnw.elapsed_time, 0);  // the clock's zero is the first pass after the repaint
}

struct pulse_case {
    int flag;  // 0 puff01 .. 8 puff25
    float dt;  // seconds per pass
    int passes;
    int fires;         // how often the flag fired
    float first_fire;  // elapsed_time of its first firing
};

TEST_F(EventClock, PulseFlagsFireOncePerPeriodRearmedFromNow) {
    const pulse_case cases[] = {
        {0, 0.25f, 50, 1, 10.25f},  // puff01 first fires above 10 s
        {3, 0.25f, 50, 9, 1.25f},   // puff1: every 1.25 s, never sooner than its period
        {4, 0.25f, 50, 16, 0.75f},  // puff2
        {8, 0.25f, 50, 49, 0.25f},  // puff25: slower passes than its period: every pass
        {7, 0.06f, 20, 19, 0.06f},  // puff20 at 16 passes a second: every pass
        {6, 0.03f, 40, 9, 0.12f},   // puff10: every 4th pass (0.12 s)
    };
    for (const auto& c : cases) {
        fresh_shell();
        mnw.prd = 0.08f;
        first_paint();
        int fires = 0;
        float first = -1;
        for (int p = 0; p < c.passes; p++) {
            MACIBM_event_proc();
            if (pulse_flag(c.flag)) {
                fires++;
                if (first < 0) first = mnw.elapsed_time;
            }
            fake_now += c.dt;
        }
        EXPECT_EQ(fires, c.fires) << "flag " << c.flag << " dt " << c.dt;
        EXPECT_NEAR(first, c.first_fire, 1e-3) << "flag " << c.flag << " dt " << c.dt;
    }
}

struct step_case {
    float dt;     // real frame time
    float prd0;   // step before the first adaptation
    int top_win;  // 0 main screen, WIN_ALERT an alert
};

TEST_F(EventClock, StepFollowsTheFrameTimeDampedAndBounded) {
    const step_case cases[] = {
        {0.05f, 0.08f, 0},          // 20 frames a second: the step shrinks toward 0.05
        {2.0f, 0.05f, 0},           // 2 s frames: ratio limited to 5, step never above 0.08
        {0.0001f, 0.01f, 0},        // very fast frames: ratio limited to 0.2, step never below 0.001
        {0.05f, 0.08f, WIN_ALERT},  // an alert is up: the step is held
    };
    for (const auto& c : cases) {
        fresh_shell();
        mnw.prd = c.prd0;
        first_paint();
        MACIBM_event_proc();  // handles the repaint: top_win becomes 0 with the main window
        mnw.top_win = c.top_win;
        // The pass that handled the repaint is counted pass 1 at elapsed 0.
        for (int p = 2; p <= 20; p++) {
            fake_now += c.dt;
            MACIBM_event_proc();
            if (p == 10 && c.top_win == 0) {
                float r1 = fltlim((9 * c.dt + 10 * c.prd0) / (10 * c.prd0), 0.2f, 5);
                EXPECT_NEAR(mnw.rtrat, r1, 1e-4f * r1) << c.dt;
                EXPECT_NEAR(mnw.prd, fltlim(c.prd0 * powf(r1, 0.25f), 0.001f, 0.08f), 1e-6f) << c.dt;
            }
        }
        if (c.top_win == 0) {
            // Pass 20 measures pass 10 to 20 against the step set at pass 10.
            float p1 =
                fltlim(c.prd0 * powf(fltlim((9 * c.dt + 10 * c.prd0) / (10 * c.prd0), 0.2f, 5), 0.25f), 0.001f, 0.08f);
            float r2 = fltlim(10 * c.dt / (10 * p1), 0.2f, 5);
            EXPECT_NEAR(mnw.rtrat, r2, 1e-3f * r2) << c.dt;
            EXPECT_NEAR(mnw.prd, fltlim(p1 * powf(r2, 0.25f), 0.001f, 0.08f), 1e-5f) << c.dt;
            EXPECT_GE(mnw.prd, 0.001f);
            EXPECT_LE(mnw.prd, 0.08f);
        } else {
            EXPECT_EQ(mnw.prd, c.prd0);
            // Back on the main screen, the first adaptation measures only passes since then.
            mnw.top_win = 0;
            while (mnw.cntr % 10 != 9) {
                fake_now += c.dt;
                MACIBM_event_proc();
            }
            fake_now += c.dt;
            MACIBM_event_proc();
            EXPECT_LT(mnw.rtrat, 1.0f);
        }
    }
}

struct wind_case {
    int top_win;
    float xres, yres;
    float win_x, win_y, win_dx, win_dy;
    const char* title;  // with no text table loaded: the built-in titles
};

TEST_F(LogicalWindows, StartwindCentresEachWindowInTheLogicalScreen) {
    const wind_case cases[] = {
        {-1, 1024, 768, 0, 0, 1024, 768, ""},
        {0, 1024, 768, 0, 0, 1024, 768, ""},
        {0, 1280, 1024, 0, 0, 1280, 1024, ""},  // a larger screen: still at the origin
        {WIN_ALERT, 1024, 768, 312, 274, 400, 220, "Message"},
        {WIN_ALERT, 1280, 1024, 312, 274, 400, 220, "Message"},
        {WIN_SAVE_PROMPT, 1024, 768, 362, 322, 300, 125, "Quarrant"},  // 321.5 rounds away from zero
        {WIN_OPEN, 1024, 768, 337, 156, 350, 457, "Quarrant"},
        {WIN_SAVE, 1024, 768, 336, 156, 353, 457, "Quarrant"},
        {5, 1024, 768, 0, 0, 1024, 768, ""},  // any other number: the full screen
    };
    for (const auto& c : cases) {
        fresh_shell();
        mnw.xres = c.xres;
        mnw.yres = c.yres;
        mnw.menu_up = 7;
        mnw.mouse_clicked = mnw.now_dragging = mnw.mouse_is_joy = 1;
        con.zoom = con.zoom_req = 9;
        strcpy(g_cs_input, "typed");
        MACIBM_startwind(c.top_win, "test");
        EXPECT_EQ(mnw.top_win, c.top_win);
        EXPECT_EQ(mnw.win_x, c.win_x) << c.top_win;
        EXPECT_EQ(mnw.win_y, c.win_y) << c.top_win;
        EXPECT_EQ(mnw.win_dx, c.win_dx) << c.top_win;
        EXPECT_EQ(mnw.win_dy, c.win_dy) << c.top_win;
        EXPECT_STREQ(mnw.wind_name, c.title);
        EXPECT_EQ(mnw.menu_up, -1);
        EXPECT_EQ(mnw.mouse_clicked + mnw.now_dragging + mnw.mouse_is_joy, 0);
        EXPECT_EQ(con.zoom, 1);
        EXPECT_EQ(con.zoom_req, 1);
        EXPECT_EQ(g_cs_input[0], 0);
        EXPECT_EQ(plot_init_lights, 1);
    }
    // With the text table loaded the titles come from slots 600 and 601.
    strcpy(mnw.text[600], "Alert!");
    strcpy(mnw.text[601], "Dialog");
    MACIBM_startwind(WIN_ALERT, "test");
    EXPECT_STREQ(mnw.wind_name, "Alert!");
    MACIBM_startwind(WIN_OPEN, "test");
    EXPECT_STREQ(mnw.wind_name, "Dialog");
}

// After the first repaint, a repaint (the window uncovered, or shown again) only has the window
// drawn again: the window, the line being typed, the zoom, a drag and the mouse-as-joystick mode
// stay as they were, on the screen and in a dialog alike.
TEST_F(LogicalWindows, ALaterRepaintKeepsTheWindowAsItIs) {
    for (const int win : {0, int(WIN_ALERT), int(WIN_OPEN)}) {
        SCOPED_TRACE(win);
        fresh_shell();
        first_paint();
        MACIBM_event_proc();
        ASSERT_EQ(mnw.cntr, 1);
        MACIBM_startwind(win, "test");
        const float win_x = mnw.win_x, win_y = mnw.win_y;
        strcpy(g_cs_input, "127.0.0.3");
        con.zoom = con.zoom_req = 4;
        mnw.now_dragging = mnw.mouse_is_joy = 1;
        const unsigned before = MACIBM_repaints();
        first_paint();
        first_paint();
        fake_now += 0.02f;
        MACIBM_event_proc();
        EXPECT_EQ(MACIBM_repaints(), before + 2);
        EXPECT_EQ(mnw.top_win, win);
        EXPECT_EQ(mnw.win_x, win_x);
        EXPECT_EQ(mnw.win_y, win_y);
        EXPECT_STREQ(g_cs_input, "127.0.0.3");
        EXPECT_EQ(con.zoom, 4);
        EXPECT_EQ(con.zoom_req, 4);
        EXPECT_EQ(mnw.now_dragging, 1);
        EXPECT_EQ(mnw.mouse_is_joy, 1);
        EXPECT_EQ(mnw.cntr, 2);  // the pass went on and drew
        mnw.now_dragging = mnw.mouse_is_joy = 0;
        con.zoom = con.zoom_req = 1;
    }
    time_sec_override(nullptr);
}

// A dialog types on the one shared line; closing, it gives the window under it that window's
// line back, however the dialogs nest, and a window set up anew (a new screen) starts empty.
TEST_F(LogicalWindows, ADialogGivesTheWindowUnderItItsTypedLineBack) {
    fresh_shell();
    MACIBM_startwind(0, "test");
    struct Step {
        int win;
        const char* found;  // the line the window opens with
        const char* typed;  // what is typed there then
    };
    const Step steps[] = {
        {0, "", "127.0.0."},          {WIN_SAVE_PROMPT, "", "y"},    // the save prompt over the screen
        {0, "127.0.0.", "127.0.0.3"}, {WIN_SAVE, "", "campaign 4"},  // a browser, then a notice over it
        {WIN_ALERT, "", "x"},         {WIN_SAVE, "campaign 4", nullptr},
        {0, "127.0.0.3", nullptr},    {0, "", nullptr},  // the same window set up again, as a new screen is: empty
    };
    for (const Step& s : steps) {
        MACIBM_startwind(s.win, "test");
        EXPECT_STREQ(g_cs_input, s.found) << "window " << s.win << " opened";
        if (s.typed) strcpy(g_cs_input, s.typed);
    }
    time_sec_override(nullptr);
}

TEST_F(LogicalWindows, PointerIsMappedIntoTheCurrentWindow) {
    fresh_shell();
    mnw.xres = 1280;
    mnw.yres = 1024;
    mnw.xoff = 128;
    mnw.yoff = 256;
    MACIBM_startwind(WIN_ALERT, "test");
    IBM_handlewin(nullptr, PLAT_WM_MOUSEMOVE, 0, long(640 | (100 << 16)));
    EXPECT_EQ(mnw.mx, 640 - 312 - 128);
    EXPECT_EQ(mnw.my, 1024 - 100 - 274);  // the margin lies above: nothing to take off y
    // A right-button press acts like a left one and keeps the last movement's position.
    IBM_handlewin(nullptr, PLAT_WM_RBUTTONDOWN, 0, long(5 | (5 << 16)));
    EXPECT_EQ(mnw.mouse_clicked, 1);
    EXPECT_EQ(mnw.now_dragging, 1);
    EXPECT_EQ(mnw.mx, 640 - 312 - 128);
    IBM_handlewin(nullptr, PLAT_WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(mnw.mouse_lifted, 1);
    EXPECT_EQ(mnw.now_dragging, 0);
    // A pass in which the button goes down and up again reports both; the next pass neither.
    MACIBM_startwind(0, "test");
    plat_post_message(PLAT_WM_LBUTTONDOWN, 0, 0);
    plat_post_message(PLAT_WM_LBUTTONUP, 0, 0);
    MACIBM_event_proc();
    EXPECT_EQ(mnw.mouse_clicked, 1);
    EXPECT_EQ(mnw.mouse_lifted, 1);
    MACIBM_event_proc();
    EXPECT_EQ(mnw.mouse_clicked + mnw.mouse_lifted, 0);
}
