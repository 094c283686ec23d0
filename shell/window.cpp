// The window: display mode, window and OpenGL context, the logical windows, the back textures and
// the start-up splash, which draws into the window before the main loop runs.
#include "shell/window.h"

#include <cmath>
#include <cstring>

#include "gfx/display_state.h"
#include "gfx/gl_setup.h"
#include "gfx/widgets.h"
#include "gfx/atlas_layout.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "gfx/texture_ids.h"
#include "platform/platform.h"
#include "shell/event_pass.h"
#include "shell/language.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "util/game_clock.h"
#include "util/numeric.h"
#include "util/game_strings.h"

int ogl_ready = 0;
int plot_init_lights = 0;

// ---- display mode and window -----------------------------------------------------------------

namespace {
// The colour depth is kept as the display file stored it; one that is no depth at all (a damaged
// file) asks for the standard 16 bits instead of a whole number it cannot be.
int display_depth() { return (mnw.cres >= 1 && mnw.cres <= 64) ? int(mnw.cres) : 16; }
}  // namespace

int MACIBM_setres(int on) {
    if (mnw.setres == 0) return 1;
    if (on == 0) {
        plat_restore_display_mode();
        return 1;
    }
    return plat_set_display_mode(int(mnw.xres), int(mnw.yres), display_depth());
}

int MACIBM_getcontext() {
    if (!plat_create_window_gl(GAME_WINDOW_TITLE, int(mnw.xres), int(mnw.yres), display_depth())) return 0;
    mnw.wind = plat_window();
    plat_msg m;
    while (!have_created_ibm_win && plat_peek_message(&m)) IBM_handlewin(mnw.wind, m.msg, m.wparam, m.lparam);
    return 1;
}

namespace {
// The typing line of each window a dialog has opened over.  The alert, the save prompt and the
// browsers type on the one shared line too; when one of them closes, the window under it gets its
// own line back, so a half-typed address or chat line outlives a notice, a save prompt or a
// browser's Cancel (the field it belongs to takes the line again at its next frame).
struct kept_line {
    int win;
    char text[STR_LEN];
};
kept_line kept_lines[4];
int kept_count = 0;

void take_typing_line(int old_topwin, int new_topwin) {
    if (new_topwin != old_topwin && is_dialog_window(old_topwin)) {  // back to a window under the dialog
        for (int k = kept_count - 1; k >= 0; --k) {
            if (kept_lines[k].win != new_topwin) continue;
            memcpy(g_cs_input, kept_lines[k].text, sizeof g_cs_input);
            g_cs_input[sizeof g_cs_input - 1] = 0;
            kept_count = k;
            return;
        }
    }
    if (new_topwin != old_topwin && is_dialog_window(new_topwin)) {         // a dialog opens over the window
        if (kept_count == int(sizeof kept_lines / sizeof kept_lines[0])) {  // never this deep: the oldest goes
            memmove(kept_lines, kept_lines + 1, sizeof kept_lines - sizeof kept_lines[0]);
            --kept_count;
        }
        kept_lines[kept_count].win = old_topwin;
        memcpy(kept_lines[kept_count].text, g_cs_input, sizeof g_cs_input);
        ++kept_count;
        g_cs_input[0] = 0;
        return;
    }
    // A new screen, or the same window set up again: its line starts empty.
    kept_count = 0;
    g_cs_input[0] = 0;
}
}  // namespace

void MACIBM_startwind(int new_topwin, const char* from_str) {
    (void)from_str;
    const int old_topwin = mnw.top_win;
    plot_init_lights = 1;
    con.zoom = 1;
    con.zoom_req = 1;
    OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    mnw.win_dx = mnw.xres;
    mnw.win_dy = mnw.yres;
    mnw.wind_name[0] = 0;
    struct {
        int id;
        float dx, dy;
        int slot;
        const char* fallback;
    } rows[4] = {
        {WIN_ALERT, 400, 220, 600, "Message"},
        {WIN_SAVE_PROMPT, 300, 125, 601, "Quarrant"},
        {WIN_OPEN, 350, 457, 601, "Quarrant"},
        {WIN_SAVE, 353, 457, 601, "Quarrant"},
    };
    for (auto& r : rows) {
        if (new_topwin != r.id) continue;
        mnw.win_dx = r.dx;
        mnw.win_dy = r.dy;
        C_to_C(text_or(r.slot, r.fallback), mnw.wind_name);
    }
    take_typing_line(old_topwin, new_topwin);
    mnw.menu_up = -1;
    mnw.top_win = new_topwin;
    mnw.win_x = fltlim(float(intround((1024 - mnw.win_dx) * 0.5f)), 0, 99999.9f);
    mnw.win_y = fltlim(float(intround((768 - mnw.win_dy) * 0.5f)), 0, 99999.9f);
    mnw.now_dragging = 0;
    mnw.mouse_clicked = 0;
    mnw.mouse_is_joy = 0;
    MACIBM_update_back_texes();
}

void MACIBM_update_back_texes() {
    OGL_back_texes((unsigned char)int(r_back), (unsigned char)int(g_back), (unsigned char)int(b_back));
}

// ---- start-up splash --------------------------------------------------------------------------

void MACIBM_showinit(const char* init_string) {
    static int counter_active = 0;
    static float prev_call_time = 0;
    static float prev_shown = 0;
    static bool shown_once = false;
    if (plot_init_lights == 0) return;

    if (fabsf(mnw.elapsed_time - prev_call_time) > 0.1f) counter_active = 0;
    prev_call_time = mnw.elapsed_time;

    // Drawn and presented at most every 50 ms: start-up loads a hundred pictures in a second, and
    // presenting the whole window for each one cost more than loading them.  A call in between
    // still moves the lit cell on.
    const float now = time_sec();
    if (shown_once && now >= prev_shown && now - prev_shown < 0.05f) {
        counter_active++;
        return;
    }
    shown_once = true;
    prev_shown = now;

    int saved_to_array = to_array;
    to_array = 0;

    if (mnw.top_win == -1) {
        OGL_plot_background();
    } else {
        OGL_setstate(STATE_2D);
        OGL_clear_color(r_back / 255.0f, g_back / 255.0f, b_back / 255.0f);
    }
    float ox = -mnw.win_x, oy = -mnw.win_y;
    BTN_frame2(PANEL_GLASS, 8 + ox, 30 + oy, 310, 206, "");
    OGL_string(COL_YELLOW, 22 + ox, 215 + oy, k_product_line, 280, CHARSET_TEXT);
    OGL_string(COL_YELLOW, 22 + ox, 195 + oy, "Look on the Quarrant project page for updates.", 280, CHARSET_TEXT);
    OGL_string(COL_UNLIT_LIGHT_GREY, 22 + ox, 165 + oy,
               "Don't know which joystick to get? Ask your dealer for one your system supports. "
               "(Joystick optional... click the mouse in the windscreen if you have no joystick)",
               280, CHARSET_TEXT);
    OGL_string(COL_UNLIT_LIGHT_GREY, 22 + ox, 115 + oy,
               "Don't know which 3-D card to get? Any card with current OpenGL drivers from its maker will do.", 280,
               CHARSET_TEXT);

    for (int i = 0; i <= 100; i++) {
        float x = 12 + 10.0f * i + ox, y = 15 + oy;
        BTN_util_element(x, y, atlas::centre_s(atlas::SPLASH_CELL), atlas::centre_t(atlas::SPLASH_CELL), 0);
        if (i == counter_active || counter_active > 100) {
            // the lit row runs green to white along its cell; two 8-texel windows of it cross-fade
            // as the lit cell moves along the bar
            const atlas::Piece& lit = atlas::piece(atlas::SPLASH_CELL_LIT);
            const float lit_s = atlas::centre_s(atlas::SPLASH_CELL_LIT);
            float t1 = float(lit.t0) / atlas::SIZE, t2 = float(lit.t1) / atlas::SIZE;
            float rat = i / 100.0f;
            float s1, s2, a1;
            if (rat < 0.5f) {
                s1 = lit_s - 8;
                s2 = lit_s;
                a1 = 1 - 2 * rat;
            } else {
                s1 = lit_s;
                s2 = lit_s + 8;
                a1 = 2 - 2 * rat;
            }
            for (int q = 0; q < 2; q++) {
                float s = q == 0 ? s1 : s2;
                float alp = q == 0 ? a1 : 1 - a1;
                float sa = (s - 4) / atlas::SIZE, sb = (s + 4) / atlas::SIZE;
                OGL_2dquad(TEX_INTERFACE_ATLAS, COL_UNLIT_WHITE, alp, x - 4, y - 11, sa, t1, x - 4, y + 11, sa, t2,
                           x + 4, y + 11, sb, t2, x + 4, y - 11, sb, t1, 1, 6, 8);
            }
        }
    }
    counter_active++;

    OGL_string(COL_HUD_GREEN, 22 + ox, 65 + oy, init_string, 280, CHARSET_TEXT);
    OGL_sbuf();
    to_array = saved_to_array;
}
