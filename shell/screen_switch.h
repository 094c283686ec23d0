// The screen switch control: the only place that changes the current screen mnw.win_mode, and
// the push button that leads to a screen.  Screens draw their navigation buttons by calling it
// every frame with a position; code that must change the screen calls it with (-1, -1, screen).
// Every floor reaches it as BTN_util_switch_screen (gfx/widgets.h), whose hook the shell sets to
// switch_screen_control when the program starts (shell/event_pass.cpp).
#pragma once

#include "gfx/widgets.h"            // BTN_util_switch_screen, the screens' way to it
#include "records/shell_records.h"  // the screen numbers SCR_*

void switch_screen_control(float x, float y, int button_screen);

// The label of a screen's button (17 characters), "" for an unknown screen.
const char* BTN_screen_button_text(int screen);
// The screen this machine last chose (-999 before the first accepted press).
int BTN_screen_we_are_waiting_for();
