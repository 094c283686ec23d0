// Start-up, the main loop and shutdown, with the process-wide values that start-up owns.
#pragma once
#include "gfx/display_state.h"  // the display values start-up keeps for the drawing code
#include "shell/event_pass.h"   // the frame hook of the test harnesses

// The game's entry: start-up, the main loop until the quit flag is set, shutdown.  Returns 0; 1
// when there is no display to show the game on (said on the standard error stream).  --help and
// --version print k_game_usage or k_game_version and return 0 at once.
int qrt_main(int argc, char** argv);
extern const char* const k_game_version;  // the build's version ("1.0.0")
extern const char* const k_game_usage;
void MACIBM_init();
void MACIBM_finishup();
// The physical constants, unit factors and the degree sine and cosine tables (part of start-up).
void MACIBM_set_constants();

// Per-frame routine of the game (the current screen's frame) and the fixed game textures.
void APPLICATION_update();
void load_texes();
// The two halves of load_texes: what a battle draws (the title screen's too), and the galaxy map's
// pictures, which start-up loads once the title screen shows.
void load_battle_texes();
void load_galaxy_texes();

extern int active_windstyle;  // show-command of the first show of the window

// What start-up makes of the driver's renderer, version and extension texts: the five logged
// flags, edge-clamped textures, the software-renderer notice (renderer exactly "GENERIC") and the
// game's own pointer (renderer beginning "3Dfx", "3dfx" or "Mesa").
struct driver_flags {
    int found_opengl_12 = 0, found_clamp_SGI = 0, found_clamp_ARB = 0, found_mul_tex = 0, found_env_add = 0;
    int tex_clamp_avail = 0, software_renderer = 0, is_3dfx = 0;
};
driver_flags MACIBM_driver_flags(const char* render, const char* version, const char* ext);

// Set when start-up replaced the display preferences by the bare reset header after a graphics
// failure; shutdown then leaves that file alone so the next start uses the defaults.
extern int display_prefs_reset;
