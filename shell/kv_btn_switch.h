// The screen switch control: the only place that changes the current screen mnw.win_mode, and
// the push button that leads to a screen.  Screens draw their navigation buttons by calling it
// every frame with a position; code that must change the screen calls it with (-1, -1, screen).
#pragma once

enum {
    SCR_BATTLE = 0, SCR_VIRTWORLD = 1, SCR_MULTIPLAYER = 2, SCR_STRATPREFS = 3, SCR_QUICKPREFS = 4,
    SCR_HARDWARE = 5, SCR_JOYAXIS = 6, SCR_ARMATAW = 7, SCR_BRIEFING = 8, SCR_GALAXY = 9, SCR_INTRO = 10
};

void BTN_util_switch_screen(float x, float y, int button_screen);

// The label of a screen's button (17 characters), "" for an unknown screen.
const char* BTN_screen_button_text(int screen);
// The screen this machine last chose (-999 before the first accepted press).
int BTN_screen_we_are_waiting_for();
