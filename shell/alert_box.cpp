// The alert box behind util_alert, its text layout, and the save prompt.
#include "shell/alert_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "battle/battle_frame.h"
#include "gfx/widgets.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "platform/platform.h"
#include "shell/event_pass.h"
#include "shell/language.h"
#include "shell/window.h"
#include "records/shell_records.h"
#include "shell/qrt_main.h"
#include "util/game_strings.h"
#include "util/numeric.h"

namespace {

int fatal_in_progress = 0;  // the fatal path has begun: never run it twice

// How long a dialog waiting for the player sleeps between passes when nothing happens (ms).
constexpr int DIALOG_IDLE_WAIT_MS = 500;

// Alerts close themselves after a few passes when a test asked the run to end by itself.
int test_auto_press(int& passes) {
    if (g_test_quit_after_frames <= 0) return 0;
    return ++passes >= 3;
}

}  // namespace

int (*g_test_alert_hook)(const char (*line)[500], int type) = nullptr;

void alert_box_reset_fatal() { fatal_in_progress = 0; }

// ---- alerts -----------------------------------------------------------------------------------

// The alert's text inside its frame: below the 40-unit title band, clear of the 30-unit side
// borders, and above the button.  The four lines keep their 40-unit steps while each fits in
// them; a long line that wraps to more rows pushes the lines after it down instead of running
// into them or into the button.  A notice of more lines than the box has room for grows taller.
namespace {
// The text's bounds in the box: ALERT_TOP_GAP below its top (166 in the standard box, 220 high),
// ALERT_BOTTOM above its bottom; the lines at least ALERT_MIN_GAP apart when the box must grow.
constexpr float ALERT_TEXT_X = 24, ALERT_TEXT_RIGHT = 26, ALERT_TOP_GAP = 54, ALERT_BOTTOM = 44, ALERT_MIN_GAP = 10;

float text_width() { return mnw.win_dx - ALERT_TEXT_X - ALERT_TEXT_RIGHT; }

int total_rows(const char (*line)[500], int n) {
    int rows = 0;
    for (int i = 0; i < n; ++i) rows += std::max(1, alert_line_rows(line[i], text_width()));
    return rows;
}
}  // namespace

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

float alert_line_y(const char (*line)[500], int k, int n) {
    n = std::max(2, n);
    const int rows = total_rows(line, n);
    // one row each: 40 units apart; more rows: 10 a row, and the room left shared between the lines
    const float top = mnw.win_dy - ALERT_TOP_GAP, room = top - ALERT_BOTTOM;
    const float gap = std::min(30.0f, std::max(0.0f, (room - (rows - 1) * 10) / float(n - 1)));
    float y = top;
    for (int i = 0; i < k; ++i) {
        y -= std::max(1, alert_line_rows(line[i], text_width())) * 10 + gap;
    }
    return y;
}

float alert_extra_height(const char (*line)[500], int n) {
    n = std::max(2, n);
    const float room = mnw.win_dy - ALERT_TOP_GAP - ALERT_BOTTOM;
    const float need = float(total_rows(line, n) - 1) * 10 + ALERT_MIN_GAP * float(n - 1);
    return std::max(0.0f, need - room);
}

void MACIBM_alert(int close_to, const char* C_string1, const char* C_string2, const char* C_string3,
                  const char* C_string4, int type) {
    const char* const given[4] = {C_string1, C_string2, C_string3, C_string4};
    MACIBM_alert_lines(close_to, given, 4, type);
}

void MACIBM_alert_lines(int close_to, const char* const* given, int n, int type) {
    n = std::max(1, std::min(n, ALERT_LINES_MAX));
    // Paths are shown as the file system writes them.
    char line[ALERT_LINES_MAX][500] = {};
    for (int k = 0; k < n; ++k) {
        char shown[500];
        C_to_C(util_shown_line(given[k], shown, sizeof shown) ? shown : given[k] ? given[k] : "", line[k]);
    }

    // Fatal while the run is already ending: the log gets the lines, and the process ends at once
    // instead of entering the shutdown a second time.
    if (type == ALERT_FATAL && (fatal_in_progress || MACIBM_finishing_up())) {
        if (xer.is_open())
            for (int k = 0; k < n; ++k) xer << line[k] << "\n";
        xer.flush();
        for (int k = 0; k < n; ++k) fprintf(stderr, "%s\n", line[k]);
        std::_Exit(1);
    }
    if (type == ALERT_FATAL) fatal_in_progress = 1;

    if (type == ALERT_ABOUT) {
        C_to_C(k_product_line, line[0]);
        C_to_C("Every planet, picture, sound and text is made by the game's own generator.", line[1]);
        C_to_C("Updates and notes: see the README that comes with the game.", line[2]);
    } else {
        for (int k = 0; k < n; ++k) xer << line[k] << "\n";
        xer.flush();
    }

    if (MACIBM_ending_on_signal()) {
        // Nobody is left to answer it: the lines are in the log.
    } else if (g_test_alert_hook && g_test_alert_hook(line, type)) {
        // a test answered it
    } else if (!ogl_ready) {
        // The joined text holds four full lines and the separators: far more than one 500-byte
        // string, so it is built without the guarded helpers.
        std::string joined = line[0];
        for (int k = 1; k < n; ++k) joined += std::string("\n\n") + line[k];
        plat_beep();
        plat_message_box("Halvex Message", joined.c_str());
    } else {
        const battle_clock_aside aside;  // an alert of the battle's step: its passes keep the frame's clock
        float save_mx = mnw.mx, save_my = mnw.my;
        const unsigned moves_at_open = MACIBM_pointer_moves();
        int test_passes = 0;
        return_hit = 0;  // the Enter that led here (a browser's pick) is not also this box's answer
        MACIBM_startwind(WIN_ALERT, "alert");
        const float standard_dy = mnw.win_dy;
        const float extra = type == ALERT_LANGUAGE ? 0 : alert_extra_height(line, n);
        while (mnw.top_win == WIN_ALERT) {
            // Taller for more lines, still centred; set every pass, as an expose event opens the
            // box afresh at its standard size.
            if (extra > 0) {
                mnw.win_dy = std::min(standard_dy + extra, 700.0f);
                mnw.win_y = std::max(0.0f, float(intround((768 - mnw.win_dy) * 0.5f)));
            }
            OGL_plot_background();
            BTN_frame2(PANEL_WINDOW, 0, 0, mnw.win_dx, mnw.win_dy, mnw.wind_name);
            const char* label;
            if (type == ALERT_LANGUAGE) {
                const char* names[6] = {"|English", "|French", "|German", "|Italian", "|Spanish", "|Korean"};
                for (int k = 0; k < 6; k++)
                    BTN_is_int(mnw.win_dx / 2 - 25, 170.0f - 20 * k, &mnw.lang, k, names[k], "");
                C_to_C("Language:", mnw.wind_name);
                label = "Accept";
            } else {
                for (int k = 0; k < n; k++)
                    OGL_string(COL_WHITE, ALERT_TEXT_X, alert_line_y(line, k, n), line[k], text_width(), CHARSET_LABEL);
                label = text_or(602, "OK");
            }
            int pressed = BTN_bool_action(mnw.win_dx / 2, 25, 0, 1, label);
            if (test_auto_press(test_passes)) return_hit = 1;
            // A close request answers any alert, also one raised during start-up (which then quits
            // once start-up is over); a termination signal is answered in the event pass.
            if (pressed || return_hit || MACIBM_close_requested() || MACIBM_close_pending()) {
                return_hit = 0;
                if (type == ALERT_FATAL) break;
                MACIBM_startwind(close_to, "alert closed");
                mnw.mx = save_mx;
                mnw.my = save_my;
                // Moved while the box was up: a click that follows without a further movement
                // acts where the pointer is, not on the button that raised the box.
                if (MACIBM_pointer_moves() != moves_at_open) MACIBM_pointer_to_last_move();
            }
            if (mnw.top_win == WIN_ALERT) {
                MACIBM_event_proc();
                // Waiting for the player: sleep until the next event instead of drawing the same
                // box again at once.
                if (mnw.top_win == WIN_ALERT && !mnw.mouse_clicked && !mnw.mouse_lifted && !return_hit &&
                    !mnw.now_dragging && g_test_quit_after_frames <= 0)  // (a test run's alerts press themselves)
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
    MACIBM_startwind(WIN_SAVE_PROMPT, "save prompt");
    while (mnw.top_win == WIN_SAVE_PROMPT) {
        char prompt[500];
        C_plus_C("Save changes to ", C_name, prompt);
        app_C(prompt, " first?");
        OGL_plot_background();
        BTN_frame2(PANEL_WINDOW, 0, 0, mnw.win_dx, mnw.win_dy, mnw.wind_name);
        OGL_string(COL_WHITE, 20, 85, prompt, mnw.win_dx - 40, CHARSET_PROMPT);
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
        if ((can_cancel && BTN_bool_action(mnw.win_dx - 80, 25, 0, 1, text_or(609, "Cancel"))) ||
            MACIBM_close_requested()) {
            MACIBM_startwind(0, "save prompt closed");
            return 3;
        }
        MACIBM_event_proc();
    }
    return 3;
}
