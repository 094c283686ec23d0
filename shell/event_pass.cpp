// The event pass: the frame clock, the window procedure, the help tip, the main-loop, shutdown and
// signal marks, the test switches, and the hooks by which the floors below reach the shell.
#include "shell/event_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "campaign/campaign_turn.h"
#include "gfx/gl_setup.h"
#include "gfx/widgets.h"
#include "gfx/atlas_layout.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "gfx/texture_load.h"
#include "gfx/texture_ids.h"
#include "net/net_services.h"
#include "platform/platform.h"
#include "shell/alert_box.h"
#include "shell/screen_switch.h"
#include "shell/joystick.h"
#include "shell/key_input.h"
#include "shell/menu_bar.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "shell/qrt_main.h"
#include "shell/saved_game.h"
#include "shell/window.h"
#include "sound/sound_buffers.h"
#include "util/game_clock.h"
#include "util/numeric.h"
#include "util/preferences.h"
#include "util/game_strings.h"

int have_created_ibm_win = 0;
int g_test_quit_after_frames = 0;

namespace {

// ---- event-pass state kept between passes ------------------------------------------------------
struct event_clock {
    int have_done_first_update = 0;
    int started = 0;
    float start_time = 0;
    pulse_clock pulses = {};
    float last_adapt = 0;
    int adapt_started = 0;
    float prev_mx = 999, prev_my = 999;
};
event_clock ec;

int finishup_in_progress = 0;
int main_loop_running = 0;  // start-up is over: a close request takes the Quit path at once
int close_pending = 0;      // a close request came in while start-up was still under way
int close_in_dialog = 0;    // a close request came in while a dialog was up: it closes the dialog
int ending_on_signal = 0;   // a termination signal is being answered: alerts are only logged

// The window position of the pointer's last movement, and how many movements have come in: an
// alert that closes after the pointer moved over it gives the pointer in the window it goes back
// to from where the pointer is now, not from where it was when the box opened.
long last_pointer_pixels = 0;
unsigned pointer_moves = 0;
unsigned repaints = 0;  // repaint requests handled, the first one among them

// The pointer's position in the current logical window from its window pixels.
void set_pointer_from(long pixels) {
    const float x = float(unsigned(pixels) & 0xFFFFu);
    const float y = float((unsigned(pixels) >> 16) & 0xFFFFu);
    mnw.mx = x / mnw.xy_scale - mnw.win_x - mnw.xoff;
    mnw.my = (mnw.yres - y) / mnw.xy_scale - mnw.win_y;
}

void draw_help_tip() {
    if (set.galaxy_help_up == 0) mnw.help_message[0] = 0;
    float x, y, w, h;
    if (!MACIBM_help_tip_box(&x, &y, &w, &h)) return;
    BTN_frame2(PANEL_GLASS, x - 10, y - 10, w + 20, h + 20, "");
    OGL_string(COL_HUD_GREEN, x + 3, y + h - 10, mnw.help_message, w - 6, CHARSET_TEXT);
    OGL_string(COL_HUD_GREEN, x + 3, y + 5, "Turn this help on and off in the HELP menu, on the far right.", w - 6,
               CHARSET_TEXT);
}

void draw_own_pointer() {
    float x1 = mnw.mx - 7, x2 = mnw.mx + 15, y1 = mnw.my - 18, y2 = mnw.my + 4;
    const atlas::Piece& p = atlas::piece(atlas::POINTER);
    const float k = 1.0f / atlas::SIZE;
    const float s1 = p.s0 * k, s2 = p.s1 * k, t1 = p.t0 * k, t2 = p.t1 * k;
    OGL_2dquad(TEX_INTERFACE_ATLAS, COL_UNLIT_WHITE, 1, x1, y1, s1, t1, x1, y2, s1, t2, x2, y2, s2, t2, x2, y1, s2, t1,
               1, 6, 9);
}

}  // namespace

int MACIBM_help_tip_box(float* x, float* y, float* w, float* h) {
    if (mnw.help_message[0] == 0 || mnw.elapsed_time - mnw.m_move_time <= 1.0f) return 0;
    *w = 400;
    *h = fltlim(20.0f + 10.0f * float(int(strlen(mnw.help_message)) / 50), 60, 200);
    *x = fltlim(mnw.mx - *w, 10 - mnw.win_x, 1014 - mnw.win_x - *w);
    *y = fltlim(mnw.my, 10 - mnw.win_y, 748 - mnw.win_y - *h);
    return 1;
}

void MACIBM_reset_event_clock() {
    ec = event_clock();
    alert_box_reset_fatal();
    close_in_dialog = 0;  // a dialog of an earlier run in this process took it
}

// ---- event pass ---------------------------------------------------------------------------------

void MACIBM_clock_pass() {
    if (!ec.started) {
        ec.start_time = time_sec();
        ec.started = 1;
    }
    mnw.elapsed_time = time_sec() - ec.start_time;

    pulse_pass(ec.pulses, mnw.elapsed_time);

    mnw.cntr += 1;
}

int MACIBM_close_requested() { return close_in_dialog; }
int MACIBM_close_pending() { return close_pending; }
int MACIBM_ending_on_signal() { return ending_on_signal; }
int MACIBM_finishing_up() { return finishup_in_progress; }
unsigned MACIBM_pointer_moves() { return pointer_moves; }
unsigned MACIBM_repaints() { return repaints; }
void MACIBM_pointer_to_last_move() { set_pointer_from(last_pointer_pixels); }

// A termination signal (the system shutting down, kill, Ctrl-C in the terminal) ends the game
// from wherever the pass was called: no save prompt and no alert waits for an answer, the settings
// are written as Quit writes them, and no saved game is touched.  The general preferences are
// written only once start-up has read them (before that they would be the bare defaults).
void MACIBM_end_on_signal(int sig) {
    if (ending_on_signal) return;
    ending_on_signal = 1;
    char line[120];
    snprintf(line, sizeof line, "Signal %d: the game ends without asking, as a shutdown needs.", sig);
    util_log(line);
    if (finishup_in_progress) return;  // the shutdown under way goes on, its alerts only logged
    if (main_loop_running) SAVED_write_settings();
    gdone = 1;
    MACIBM_finishup();
    std::exit(0);
}

void MACIBM_event_proc() {
    if (const int sig = plat_termination_signal()) MACIBM_end_on_signal(sig);
    // The dialog a close request answered is gone: quit as the close box does.
    if (close_in_dialog && !is_dialog_window(mnw.top_win) && main_loop_running) {
        close_in_dialog = 0;
        if (!gdone) APPLICATION_handlemenu(CMD_QUIT);
    }
    // Enter and the list arrows count for the pass in which they were pressed: an arrow pressed in
    // the battle must not move the planet list of the next screen that draws one.
    return_hit = 0;
    arrow_up_hit = 0;
    arrow_dn_hit = 0;
    mnw.mouse_clicked = 0;
    mnw.mouse_lifted = 0;
    if (mnw.top_win == -1) mnw.top_win = 0;

    if (mnw.menu_up >= 0) MACIBM_menu_hover();

    plat_msg m;
    while (plat_peek_message(&m)) IBM_handlewin(mnw.wind, m.msg, m.wparam, m.lparam);

    net_listen();

    if (!ec.have_done_first_update) return;

    MACIBM_clock_pass();

    if (!ec.adapt_started) {
        ec.last_adapt = mnw.elapsed_time - 10.0f * mnw.prd;
        ec.adapt_started = 1;
    }
    if (mnw.top_win == 0) {
        if (mnw.cntr % 10 == 0) {
            mnw.rtrat = fltlim((mnw.elapsed_time - ec.last_adapt) / (10.0f * mnw.prd), 0.2f, 5.0f);
            mnw.prd = fltlim(mnw.prd * powf(mnw.rtrat, 0.25f), 0.001f, 0.08f);
            ec.last_adapt = mnw.elapsed_time;
        }
    } else {
        ec.last_adapt = mnw.elapsed_time;
    }

    if (fabsf(mnw.mx - ec.prev_mx) > 0.5f || fabsf(mnw.my - ec.prev_my) > 0.5f) mnw.m_move_time = mnw.elapsed_time;

    if (mnw.mouse_clicked) play_buffer(SOUND_CLICK, 0, 1, 1);

    ec.prev_mx = mnw.mx;
    ec.prev_my = mnw.my;
    mnw.help_message[0] = 0;

    if (mnw.now_dragging) mnw.delay_dragging = (mnw.elapsed_time - mnw.m_down_time > 0.5f) ? 1 : 0;

    OGL_pulse_palette(mnw.elapsed_time);

    bool dialog_up = is_dialog_window(mnw.top_win);
    if (!dialog_up) {
        if (!(mnw.win_mode == SCR_BATTLE && mnw.top_win == 0)) OGL_plot_background();
        APPLICATION_update();
    } else {
        // a dialog runs its own loop without the screens: the link is kept up here
        net_keep_alive();
        if (g_test_dialog_hook) g_test_dialog_hook();
    }

    MACIBM_draw_menus();

    if (is_3dfx) draw_own_pointer();

    draw_help_tip();

    OGL_sbuf();
}

long IBM_handlewin(void* wind, unsigned uMsg, unsigned wparam, long lparam) {
    (void)wind;
    switch (uMsg) {
    case PLAT_WM_CREATE: have_created_ibm_win = 1; break;
    case PLAT_WM_DESTROY: MACIBM_startwind(0, "from update event"); break;
    case PLAT_WM_PAINT:
        // The first repaint sets the window up, and the clock starts with it.  A later one (the
        // window uncovered, or shown again) only asks for the window to be drawn again, which the
        // next pass does whole: the screen or dialog under it goes on as it was, with what was
        // typed, chosen, dragged or zoomed, and with its link.
        ++repaints;
        if (mnw.paused == 0 && !ec.have_done_first_update) {
            MACIBM_startwind(mnw.top_win, "from update event");
            ec.have_done_first_update = 1;
        }
        break;
    case PLAT_WM_CLOSE:
        // The close box takes the Quit command's path: save prompt, preferences, quit flag.  During
        // start-up the general preferences are not read yet (Quit would write them over with the
        // bare defaults) and the quit flag is still to be cleared, so the request waits.
        // While an alert, save prompt or file browser is up, the close box answers it with
        // its Cancel (or OK) and the Quit path follows once it has closed.
        if (!main_loop_running) close_pending = 1;
        else if (is_dialog_window(mnw.top_win)) close_in_dialog = 1;
        else if (!gdone) APPLICATION_handlemenu(CMD_QUIT);
        break;
    case PLAT_WM_KEYDOWN: MACIBM_handlekey(wparam, lparam); break;
    case PLAT_WM_KEYUP: MACIBM_handlekeyup(wparam, lparam); break;
    case PLAT_WM_MOUSEMOVE:
        last_pointer_pixels = lparam;
        ++pointer_moves;
        set_pointer_from(lparam);
        break;
    case PLAT_WM_LBUTTONDOWN:
    case PLAT_WM_RBUTTONDOWN:
        mnw.mouse_clicked = 1;
        mnw.now_dragging = 1;
        mnw.m_move_time = mnw.elapsed_time;
        mnw.m_down_time = mnw.elapsed_time;
        MACIBM_handleclick(0);
        break;
    case PLAT_WM_LBUTTONUP:
    case PLAT_WM_RBUTTONUP:
        mnw.mouse_lifted = 1;
        mnw.now_dragging = 0;
        mnw.delay_dragging = 0;
        break;
    case PLAT_WM_SOCKET:
        if (lparam == 1) net_interrupt(1);
        else if (lparam == 2) net_interrupt(2);
        break;
    default: break;
    }
    return 0;
}

// ---- the hooks of the floors below ------------------------------------------------------------
// What the floors below reach of the shell, set when the program starts: this unit holds the event
// pass, so every program that runs the shell has them.

// Every util_alert goes to the alert box unless a test hook takes it.
[[maybe_unused]] const bool alert_routed = (util_alert_route(MACIBM_alert), true);
// The start-up tasks of the modules below the shell show on the splash.
[[maybe_unused]] const bool progress_routed = (util_progress_route(MACIBM_showinit), true);
// The screens' navigation buttons and every change of screen.
[[maybe_unused]] const bool switch_routed = (btn_switch_screen_hook = switch_screen_control, true);
// The stick of the battle's player controls.
[[maybe_unused]] const bool stick_routed = (battle_stick_hook = JOY_get, true);

namespace {
// The end of a battle leaves for the next screen as a navigation button does.
void leave_battle(int screen) { switch_screen_control(-1, -1, screen); }
}  // namespace
[[maybe_unused]] const bool leave_routed = (battle_switch_hook = leave_battle, true);

namespace {
// A campaign turn's battle loop: one event pass and the frame hook, as the main loop runs them.
void strat_event_pass() {
    MACIBM_event_proc();
    if (g_test_frame_hook) g_test_frame_hook(int(mnw.cntr));
}
}  // namespace
[[maybe_unused]] const bool strat_pass_routed = (strat_event_pass_hook = strat_event_pass, true);

void MACIBM_mark_finishup(int on) { finishup_in_progress = on; }

int MACIBM_set_main_loop(int on) {
    main_loop_running = on;
    int pending = close_pending;
    close_pending = 0;
    return pending;
}
