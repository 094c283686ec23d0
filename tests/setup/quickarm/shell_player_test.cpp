// As a player would: from the title screen to Set Hardware and back, to Set Joystick and back,
// then a lower texture resolution on Set Hardware, Quit, and a second start that finds the
// setting kept.  Clicks are posted as window messages, as a real mouse sends them.
#include "support/player_walk.h"
#include "shell/screen_switch.h"

using namespace quicktest;

namespace {

Walk walk;
int tres_before = -1, tres_chosen = -1, tres_after_restart = -1;

// Waits for screen `on`, then clicks (x, y).
bool click_on(int frame, int on, float x, float y) {
    if (mnw.win_mode != on || walk.since(frame) < 15) return false;
    click(x, y);
    walk.next(frame);
    return true;
}

void first_run(int frame) {
    if (walk.timed_out(frame, 400)) return;
    switch (walk.step) {
    case 0: click_on(frame, SCR_INTRO, 28 + 72, 260); break;     // "  Set Hardware   "
    case 1: click_on(frame, SCR_HARDWARE, 862 + 72, 14); break;  // back to the title
    case 2: click_on(frame, SCR_INTRO, 28 + 72, 230); break;     // "  Set Joystick   "
    case 3: click_on(frame, SCR_JOYAXIS, 862 + 72, 14); break;   // back to the title
    case 4: click_on(frame, SCR_INTRO, 28 + 72, 260); break;
    case 5:  // the lower arrow of the texture resolution list
        if (mnw.win_mode == SCR_HARDWARE && walk.since(frame) >= 15) tres_before = mnw.tres;
        click_on(frame, SCR_HARDWARE, 254, 629 - 8);
        break;
    case 6:
        if (walk.since(frame) < 10) break;
        tres_chosen = mnw.tres;
        park_pointer();
        plat_post_message(PLAT_WM_CLOSE, 0, 0);  // the Quit path
        walk.next(frame);
        break;
    default: break;
    }
}

void second_run(int frame) {
    if (frame < 10) return;
    tres_after_restart = mnw.tres;
    walk.check(mnw.win_mode == SCR_INTRO, "the second start is on the title screen");
    gdone = 1;
}

}  // namespace

using ShellPlayer = quicktest::WalkTest;

TEST_F(ShellPlayer, HardwareAndJoystickPagesAndASettingKeptOverQuit) {
    play_walk(walk, first_run, 7);
    ASSERT_GE(tres_before, 0);
    EXPECT_EQ(tres_chosen, tres_before == 0 ? 5 : tres_before - 1) << "the click lowers the texture resolution";

    walk.problems.clear();
    play_walk(walk, second_run);
    EXPECT_EQ(tres_after_restart, tres_chosen) << "the texture resolution survives Quit and a new start";
}
