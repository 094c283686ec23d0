// As a player would: from the title screen to Set Hardware and back, to Set Joystick and back,
// then a lower texture resolution on Set Hardware, Quit, and a second start that finds the
// setting kept.  Clicks are posted as window messages, as a real mouse sends them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "player_input.h"
#include "shell/kv_btn_switch.h"
#include "shell/kv_types.h"
#include "shell/qrt_main.h"

using namespace quicktest;

namespace {

std::vector<std::string> problems;
int step = 0, step_frame = 0;
int tres_before = -1, tres_chosen = -1, tres_after_restart = -1;

void next(int frame)
{
    step++;
    step_frame = frame;
}

// Waits for screen `on`, then clicks (x, y).
bool click_on(int frame, int on, float x, float y)
{
    if (mnw.win_mode != on || frame - step_frame < 15) return false;
    click(x, y);
    next(frame);
    return true;
}

void first_run(int frame)
{
    if (frame - step_frame > 400) {
        problems.push_back("step " + std::to_string(step) + " timed out on screen " + std::to_string(mnw.win_mode));
        gdone = 1;
        return;
    }
    switch (step) {
    case 0: click_on(frame, SCR_INTRO, 28 + 72, 260); break;        // "  Set Hardware   "
    case 1: click_on(frame, SCR_HARDWARE, 862 + 72, 14); break;     // back to the title
    case 2: click_on(frame, SCR_INTRO, 28 + 72, 230); break;        // "  Set Joystick   "
    case 3: click_on(frame, SCR_JOYAXIS, 862 + 72, 14); break;      // back to the title
    case 4: click_on(frame, SCR_INTRO, 28 + 72, 260); break;
    case 5:  // the lower arrow of the texture resolution list
        if (mnw.win_mode == SCR_HARDWARE && frame - step_frame >= 15) tres_before = mnw.tres;
        click_on(frame, SCR_HARDWARE, 254, 629 - 8);
        break;
    case 6:
        if (frame - step_frame < 10) break;
        tres_chosen = mnw.tres;
        park_pointer();
        plat_post_message(PLAT_WM_CLOSE, 0, 0);  // the Quit path
        next(frame);
        break;
    default: break;
    }
}

void second_run(int frame)
{
    if (frame < 10) return;
    tres_after_restart = mnw.tres;
    if (mnw.win_mode != SCR_INTRO) problems.push_back("the second start is not on the title screen");
    gdone = 1;
}

}  // namespace

TEST(ShellPlayer, HardwareAndJoystickPagesAndASettingKeptOverQuit)
{
    char dir[] = "/tmp/qr_shell_player_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    setenv("QUARRANT_PREFS_DIR", (std::string(dir) + "/settings/").c_str(), 1);
    unsetenv("QUARRANT_TEST_FRAMES");

    g_test_frame_hook = first_run;
    EXPECT_EQ(qrt_main(0, nullptr), 0);
    EXPECT_EQ(step, 7) << "the walk-through stopped early";
    for (const std::string& p : problems) ADD_FAILURE() << p;
    ASSERT_GE(tres_before, 0);
    EXPECT_EQ(tres_chosen, tres_before == 0 ? 5 : tres_before - 1) << "the click lowers the texture resolution";

    problems.clear();
    g_test_frame_hook = second_run;
    EXPECT_EQ(qrt_main(0, nullptr), 0);
    g_test_frame_hook = nullptr;
    for (const std::string& p : problems) ADD_FAILURE() << p;
    EXPECT_EQ(tres_after_restart, tres_chosen) << "the texture resolution survives Quit and a new start";
}
