// The window and event shell: display mode, window and OpenGL context, the logical windows, the
// event pass with the frame clock and the window procedure, alerts, the save prompt, the start-up
// splash and the log.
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
#include "net/net_services.h"
#include "platform/platform.h"
#include "shell/screen_switch.h"
#include "shell/joystick.h"
#include "shell/keyboard.h"
#include "shell/menus.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "shell/qrt_main.h"
#include "shell/saved_game.h"
#include "sound/sound_buffers.h"
#include "util/game_clock.h"
#include "util/numeric.h"
#include "util/preferences.h"
#include "util/game_strings.h"

int ogl_ready = 0;
int plot_init_lights = 0;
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

// First line of the about box and of the start-up splash.
const char* const k_product_line = "Quarrant 1.0 by the Quarrant team.";

// Text slot of the current language, or a built-in text while the table is not loaded yet.
const char* text_or(int slot, const char* fallback) {
    return mnw.text[slot][0] ? mnw.text[slot] : fallback;
}

int fatal_in_progress = 0;   // the fatal path has begun: never run it twice
int finishup_in_progress = 0;
int main_loop_running = 0;   // start-up is over: a close request takes the Quit path at once
int close_pending = 0;       // a close request came in while start-up was still under way
int close_in_dialog = 0;     // a close request came in while a dialog was up: it closes the dialog
int ending_on_signal = 0;    // a termination signal is being answered: alerts are only logged

// The window position of the pointer's last movement, and how many movements have come in: an
// alert that closes after the pointer moved over it gives the pointer in the window it goes back
// to from where the pointer is now, not from where it was when the box opened.
long last_pointer_pixels = 0;
unsigned pointer_moves = 0;

// The pointer's position in the current logical window from its window pixels.
void set_pointer_from(long pixels) {
    const float x = float(unsigned(pixels) & 0xFFFFu);
    const float y = float((unsigned(pixels) >> 16) & 0xFFFFu);
    mnw.mx = x / mnw.xy_scale - mnw.win_x - mnw.xoff;
    mnw.my = (mnw.yres - y) / mnw.xy_scale - mnw.win_y;
}

// How long a dialog waiting for the player sleeps between passes when nothing happens (ms).
constexpr int DIALOG_IDLE_WAIT_MS = 500;

// Alerts close themselves after a few passes when a test asked the run to end by itself.
int test_auto_press(int& passes) {
    if (g_test_quit_after_frames <= 0) return 0;
    return ++passes >= 3;
}

void draw_help_tip() {
    if (set.galaxy_help_up == 0) mnw.help_message[0] = 0;
    float x, y, w, h;
    if (!MACIBM_help_tip_box(&x, &y, &w, &h)) return;
    BTN_frame2(6, x - 10, y - 10, w + 20, h + 20, "");
    OGL_string(66, x + 3, y + h - 10, mnw.help_message, w - 6, 104);
    OGL_string(66, x + 3, y + 5, "Turn this help on and off in the HELP menu, on the far right.", w - 6, 104);
}

void draw_own_pointer() {
    float x1 = mnw.mx - 7, x2 = mnw.mx + 15, y1 = mnw.my - 18, y2 = mnw.my + 4;
    const atlas::Piece& p = atlas::piece(atlas::POINTER);
    const float k = 1.0f / atlas::SIZE;
    const float s1 = p.s0 * k, s2 = p.s1 * k, t1 = p.t0 * k, t2 = p.t1 * k;
    OGL_2dquad(300, 61, 1, x1, y1, s1, t1, x1, y2, s1, t2, x2, y2, s2, t2, x2, y1, s2, t1, 1, 6, 9);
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
    fatal_in_progress = 0;
}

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
    if (!plat_create_window_gl("Halvex", int(mnw.xres), int(mnw.yres), display_depth())) return 0;
    mnw.wind = plat_window();
    plat_msg m;
    while (!have_created_ibm_win && plat_peek_message(&m)) IBM_handlewin(mnw.wind, m.msg, m.wparam, m.lparam);
    return 1;
}

void MACIBM_startwind(int new_topwin, const char* from_str) {
    (void)from_str;
    plot_init_lights = 1;
    con.zoom = 1;
    con.zoom_req = 1;
    OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    mnw.win_dx = mnw.xres;
    mnw.win_dy = mnw.yres;
    mnw.wind_name[0] = 0;
    struct { int id; float dx, dy; int slot; const char* fallback; } rows[4] = {
        {996, 400, 220, 600, "Message"},
        {997, 300, 125, 601, "Quarrant"},
        {998, 350, 457, 601, "Quarrant"},
        {999, 353, 457, 601, "Quarrant"},
    };
    for (auto& r : rows) {
        if (new_topwin != r.id) continue;
        mnw.win_dx = r.dx;
        mnw.win_dy = r.dy;
        C_to_C(text_or(r.slot, r.fallback), mnw.wind_name);
    }
    g_cs_input[0] = 0;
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
    if (close_in_dialog && !(mnw.top_win >= 996 && mnw.top_win <= 999) && main_loop_running) {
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

    bool dialog_up = mnw.top_win >= 996 && mnw.top_win <= 999;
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
        case PLAT_WM_CREATE:
            have_created_ibm_win = 1;
            break;
        case PLAT_WM_DESTROY:
            MACIBM_startwind(0, "from update event");
            break;
        case PLAT_WM_PAINT:
            if (mnw.paused == 0) {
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
            else if (mnw.top_win >= 996 && mnw.top_win <= 999) close_in_dialog = 1;
            else if (!gdone) APPLICATION_handlemenu(CMD_QUIT);
            break;
        case PLAT_WM_KEYDOWN:
            MACIBM_handlekey(wparam, lparam);
            break;
        case PLAT_WM_KEYUP:
            mnw.fire_key_is_down = 0;
            break;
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
        default:
            break;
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
    if (g_test_frame_hook) g_test_frame_hook(mnw.cntr);
}
}  // namespace
[[maybe_unused]] const bool strat_pass_routed = (strat_event_pass_hook = strat_event_pass, true);

// ---- alerts -----------------------------------------------------------------------------------

// The alert's text inside its frame: below the 40-unit title band, clear of the 30-unit side
// borders, and above the button.  The four lines keep their 40-unit steps while each fits in
// them; a long line that wraps to more rows pushes the lines after it down instead of running
// into them or into the button.
namespace {
constexpr float ALERT_TEXT_X = 24, ALERT_TEXT_RIGHT = 26, ALERT_TOP = 166, ALERT_BOTTOM = 44;
}

int alert_line_rows(const char* text, float width) {
    // the wrapping of OGL_string, counted: 6 units a character, breaks after ' ', '-', '/', ':'
    const float adv = 6;
    auto is_break = [](char c) { return c == ' ' || c == '-' || c == '/' || c == ':'; };
    int rows = text[0] ? 1 : 0;
    float pen = 0;
    for (int p = 0; text[p];) {
        if (text[p] != '\n') pen += adv;
        ++p;
        float word = 0;
        for (int q = p; text[q] && !is_break(text[q]); ++q) word += adv;
        if (is_break(text[p - 1]) && width < pen + word && text[p]) {
            pen = 0;
            ++rows;
        }
        if (text[p] == '\n') {
            pen = 0;
            ++rows;
        }
    }
    return rows;
}

float alert_line_y(const char (*line)[500], int k) {
    const float width = mnw.win_dx - ALERT_TEXT_X - ALERT_TEXT_RIGHT;
    int rows = 0;
    for (int i = 0; i < 4; ++i) rows += std::max(1, alert_line_rows(line[i], width));
    // one row each: 40 units apart; more rows: 10 a row, and the room left shared between the lines
    const float room = ALERT_TOP - ALERT_BOTTOM;
    const float gap = std::min(30.0f, std::max(0.0f, (room - (rows - 1) * 10) / 3));
    float y = ALERT_TOP;
    for (int i = 0; i < k; ++i) {
        y -= std::max(1, alert_line_rows(line[i], width)) * 10 + gap;
    }
    return y;
}

void MACIBM_alert(int close_to, const char* C_string1, const char* C_string2, const char* C_string3,
                  const char* C_string4, int type) {
    // Paths are shown as the file system writes them.
    char line[4][500];
    const char* const given[4] = {C_string1, C_string2, C_string3, C_string4};
    for (int k = 0; k < 4; ++k) {
        char shown[500];
        C_to_C(util_shown_line(given[k], shown, sizeof shown) ? shown : given[k] ? given[k] : "", line[k]);
    }

    // Fatal while the run is already ending: the log gets the lines, and the process ends at once
    // instead of entering the shutdown a second time.
    if (type == ALERT_FATAL && (fatal_in_progress || finishup_in_progress)) {
        if (xer.is_open()) xer << line[0] << "\n" << line[1] << "\n" << line[2] << "\n" << line[3] << "\n";
        xer.flush();
        fprintf(stderr, "%s\n%s\n%s\n%s\n", line[0], line[1], line[2], line[3]);
        std::_Exit(1);
    }
    if (type == ALERT_FATAL) fatal_in_progress = 1;

    if (type == ALERT_ABOUT) {
        C_to_C(k_product_line, line[0]);
        C_to_C("Every planet, picture, sound and text is made by the game's own generator.", line[1]);
        C_to_C("Updates and notes: see the README that comes with the game.", line[2]);
    } else {
        for (auto& l : line) xer << l << "\n";
        xer.flush();
    }

    if (ending_on_signal) {
        // Nobody is left to answer it: the lines are in the log.
    } else if (!ogl_ready) {
        // The joined text holds four full lines and the separators: far more than one 500-byte
        // string, so it is built without the guarded helpers.
        std::string joined = std::string(line[0]) + "\n\n" + line[1] + "\n\n" + line[2] + "\n\n" + line[3];
        plat_beep();
        plat_message_box("Halvex Message", joined.c_str());
    } else {
        const battle_clock_aside aside;  // an alert of the battle's step: its passes keep the frame's clock
        float save_mx = mnw.mx, save_my = mnw.my;
        const unsigned moves_at_open = pointer_moves;
        int test_passes = 0;
        return_hit = 0;  // the Enter that led here (a browser's pick) is not also this box's answer
        MACIBM_startwind(996, "alert");
        while (mnw.top_win == 996) {
            OGL_plot_background();
            BTN_frame2(3, 0, 0, mnw.win_dx, mnw.win_dy, mnw.wind_name);
            const char* label;
            if (type == ALERT_LANGUAGE) {
                const char* names[6] = {"|English", "|French", "|German", "|Italian", "|Spanish", "|Korean"};
                for (int k = 0; k < 6; k++) BTN_is_int(mnw.win_dx / 2 - 25, 170.0f - 20 * k, &mnw.lang, k, names[k], "");
                C_to_C("Language:", mnw.wind_name);
                label = "Accept";
            } else {
                for (int k = 0; k < 4; k++)
                    OGL_string(0, ALERT_TEXT_X, alert_line_y(line, k), line[k], mnw.win_dx - ALERT_TEXT_X - ALERT_TEXT_RIGHT, 103);
                label = text_or(602, "OK");
            }
            int pressed = BTN_bool_action(mnw.win_dx / 2, 25, 0, 1, label);
            if (test_auto_press(test_passes)) return_hit = 1;
            // A close request answers any alert, also one raised during start-up (which then quits
            // once start-up is over); a termination signal is answered in the event pass.
            if (pressed || return_hit || close_in_dialog || close_pending) {
                return_hit = 0;
                if (type == ALERT_FATAL) break;
                MACIBM_startwind(close_to, "alert closed");
                mnw.mx = save_mx;
                mnw.my = save_my;
                // Moved while the box was up: a click that follows without a further movement
                // acts where the pointer is, not on the button that raised the box.
                if (pointer_moves != moves_at_open) set_pointer_from(last_pointer_pixels);
            }
            if (mnw.top_win == 996) {
                MACIBM_event_proc();
                // Waiting for the player: sleep until the next event instead of drawing the same
                // box again at once.
                if (mnw.top_win == 996 && !mnw.mouse_clicked && !mnw.mouse_lifted && !return_hit && !mnw.now_dragging &&
                    g_test_quit_after_frames <= 0)  // (a test run's alerts press themselves)
                    plat_wait_message(DIALOG_IDLE_WAIT_MS);
            }
        }
    }

    if (type == ALERT_FATAL) {
        gdone = 1;
        MACIBM_finishup();
        std::exit(1);
    }
}

int MACIBM_nuke_alert(const char* C_name, int can_cancel) {
    int test_passes = 0;
    MACIBM_startwind(997, "save prompt");
    while (mnw.top_win == 997) {
        char prompt[500];
        C_plus_C("Save changes to ", C_name, prompt);
        app_C(prompt, " first?");
        OGL_plot_background();
        BTN_frame2(3, 0, 0, mnw.win_dx, mnw.win_dy, mnw.wind_name);
        OGL_string(0, 20, 85, prompt, mnw.win_dx - 40, 100);
        // A run that ends by itself saves where it can, and elsewhere (where the prompt offers to
        // stay) goes on without saving.
        const int auto_answer = test_auto_press(test_passes);
        const int auto_save = auto_answer && !can_cancel, auto_discard = auto_answer && can_cancel;
        if (BTN_bool_action(80, 60, 0, 1, text_or(607, "Save")) || auto_save) {
            MACIBM_startwind(0, "save prompt closed");
            return 1;
        }
        if (BTN_bool_action(80, 25, 0, 1, text_or(608, "Don't Save")) || auto_discard) {
            MACIBM_startwind(0, "save prompt closed");
            return 2;
        }
        if ((can_cancel && BTN_bool_action(mnw.win_dx - 80, 25, 0, 1, text_or(609, "Cancel"))) || close_in_dialog) {
            MACIBM_startwind(0, "save prompt closed");
            return 3;
        }
        MACIBM_event_proc();
    }
    return 3;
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
    BTN_frame2(6, 8 + ox, 30 + oy, 310, 206, "");
    OGL_string(85, 22 + ox, 215 + oy, k_product_line, 280, 104);
    OGL_string(85, 22 + ox, 195 + oy, "Look on the Quarrant project page for updates.", 280, 104);
    OGL_string(62, 22 + ox, 165 + oy,
               "Don't know which joystick to get? Ask your dealer for one your system supports. "
               "(Joystick optional... click the mouse in the windscreen if you have no joystick)",
               280, 104);
    OGL_string(62, 22 + ox, 115 + oy,
               "Don't know which 3-D card to get? Any card with current OpenGL drivers from its maker will do.",
               280, 104);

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
                s1 = lit_s - 8; s2 = lit_s; a1 = 1 - 2 * rat;
            } else {
                s1 = lit_s; s2 = lit_s + 8; a1 = 2 - 2 * rat;
            }
            for (int q = 0; q < 2; q++) {
                float s = q == 0 ? s1 : s2;
                float alp = q == 0 ? a1 : 1 - a1;
                float sa = (s - 4) / atlas::SIZE, sb = (s + 4) / atlas::SIZE;
                OGL_2dquad(300, 61, alp, x - 4, y - 11, sa, t1, x - 4, y + 11, sa, t2, x + 4, y + 11, sb, t2,
                           x + 4, y - 11, sb, t1, 1, 6, 8);
            }
        }
    }
    counter_active++;

    OGL_string(66, 22 + ox, 65 + oy, init_string, 280, 104);
    OGL_sbuf();
    to_array = saved_to_array;
}

void MACIBM_mark_finishup(int on) { finishup_in_progress = on; }

int MACIBM_set_main_loop(int on) {
    main_loop_running = on;
    int pending = close_pending;
    close_pending = 0;
    return pending;
}
