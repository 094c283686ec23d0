// The window: display mode, window and OpenGL context, the logical windows (the main window 0
// and the dialogs 996-999), the back textures and the start-up splash.
#pragma once

// The window's title, which taskbars and window switchers show: the game's name.
constexpr const char* GAME_WINDOW_TITLE = "Quarrant";

int MACIBM_setres(int on);  // 1 set mnw.xres x mnw.yres x mnw.cres, 0 restore the desktop
int MACIBM_getcontext();    // window GAME_WINDOW_TITLE with its OpenGL context; 1 on success
void MACIBM_startwind(int new_topwin, const char* from_str);
void MACIBM_update_back_texes();
// Start-up splash with the caller's current task, presented at once.
void MACIBM_showinit(const char* init_string);

extern int ogl_ready;         // 1 once the OpenGL window and its fixed state are ready
extern int plot_init_lights;  // 1 once a logical window exists (the splash draws from then on)

// First line of the about box and of the start-up splash.
constexpr const char* k_product_line = "Quarrant 1.0 by the Quarrant team.";
