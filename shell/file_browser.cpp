// The modal open/save browser (MACIBM_opensave) over the folder listing of util/folder_listing.
#include "shell/file_browser.h"

#include <cstring>

#include "gfx/widgets.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "records/shell_records.h"
#include "shell/window.h"
#include "shell/event_pass.h"
#include "util/folder_listing.h"
#include "util/data_file.h"
#include "util/game_strings.h"

namespace {

struct Browser {
    int open_save = WIN_OPEN, file_type = 8, return_win = 0;
    int shortest = 0, file_selected = 0;
    char* file = nullptr;
    char* path = nullptr;
};

// The folder path as a staircase: one step per folder named in wrk_path.
void draw_staircase() {
    const size_t n = strlen(wrk_path);
    int k = 0;
    for (size_t start = 0; start < n;) {
        size_t end = start;
        while (end < n && wrk_path[end] != '/') ++end;
        if (end >= n) break;  // a folder's name ends with its separator
        if (end == start) {   // the root of an absolute path has no name
            start = end + 1;
            continue;
        }
        char name[500];
        size_t len = std::min(end - start, sizeof name - 1);
        memcpy(name, wrk_path + start, len);
        name[len] = 0;
        ++k;
        OGL_string(COL_YELLOW, 15.0f + 10 * k, 420.0f - 10 * k, name, TEXT_NO_WRAP, CHARSET_TEXT);
        start = end + 1;
    }
}

// One pass of the browser: -1 while it stays open, else its result.
int browser_pass(Browser& b) {
    OGL_plot_background();
    BTN_frame2(PANEL_WINDOW, 0, 0, mnw.win_dx, mnw.win_dy, mnw.wind_name);
    BTN_frame2(PANEL_DISPLAY, 12, 308, 302, 120, "");
    int count = GetDirItems(b.file_type);
    int picked =
        BTN_big_name_list(28, 168, g_name[0], g_id[0], &b.file_selected, 0, count - 1, b.open_save, g_cs_input, 0);
    BTN_frame1(FRAME_BOX, 164, 20, 305);
    const bool save = mnw.top_win == WIN_SAVE;
    if (save) {
        g_cs_input[30] = 0;
        const float n = float(strlen(g_cs_input));
        OGL_line(COL_PULSE_GREEN_FAST, 1.0f, 6 * n + 21, 16, 6 * n + 26, 16);
        OGL_string(COL_HUD_GREEN, 20, 17, g_cs_input, 510, CHARSET_TEXT);
    } else if (count > 0) {
        OGL_string(COL_HUD_GREEN, 20, 17, g_name[b.file_selected], 510, CHARSET_TEXT);
    }
    draw_staircase();

    if (int(strlen(wrk_path)) - 2 > b.shortest && BTN_bool_action(163, 287, 0, 0, mnw.text[605])) {
        for (int i = int(strlen(wrk_path)) - 2; i >= b.shortest && wrk_path[i] != '/'; --i) wrk_path[i] = 0;
        count = GetDirItems(b.file_type);
        b.file_selected = count / 2;
        picked = 0;  // the listing under the pointer is gone
    }
    if (BTN_bool_action(163, 52, 0, 1, mnw.text[606]) || MACIBM_close_requested()) {
        MACIBM_startwind(b.return_win, "from opensave Cancel");
        return 0;
    }
    if (save && return_hit) {
        C_to_C(g_cs_input, b.file);
        C_plus_C(wrk_path, g_cs_input, b.path);
        MACIBM_startwind(b.return_win, "from opensave win_save return_hit");
        return 1;
    }
    // A pick or Enter acts on the highlighted entry; with an empty listing there is none.
    if ((picked || return_hit) && count > 0 && b.file_selected >= 0 && b.file_selected < count) {
        const int sel = b.file_selected;
        if (g_is_folder[sel]) {
            C_to_C(g_path[sel], wrk_path);  // wrk_path + the entry's full name + separator
            b.file_selected = GetDirItems(b.file_type) / 2;
        } else if (!save) {
            C_to_C(g_name[sel], b.file);
            C_to_C(g_path[sel], b.path);
            MACIBM_startwind(b.return_win, "from opensave win_open return_hit");
            return 1;
        }
    }
    return -1;
}

}  // namespace

int MACIBM_opensave(int open_save, int file_type, char* file, char* path) {
    Browser b;
    b.open_save = open_save, b.file_type = file_type, b.file = file, b.path = path;
    b.return_win = mnw.top_win;
    if (file_type == 8) C_to_C(gam_path, wrk_path);
    set_dir_chars(wrk_path);
    b.shortest = int(strlen(wrk_path));
    b.file_selected = GetDirItems(file_type) / 2;
    MACIBM_startwind(open_save, "from opensave");
    C_to_C(file, g_cs_input);
    // The Enter that led here (the one that named a save just before a load) is no pick here.
    return_hit = 0;
    while (mnw.top_win == open_save && !gdone) {
        int r = browser_pass(b);
        if (r >= 0) return r;
        MACIBM_event_proc();
    }
    return 0;
}

// One pass of a browser whose state the caller keeps (the tests drive the dialog pass by pass).
int MACIBM_opensave_pass(int open_save, int file_type, int shortest, int* file_selected, char* file, char* path,
                         int return_win) {
    Browser b;
    b.open_save = open_save, b.file_type = file_type, b.shortest = shortest, b.file_selected = *file_selected;
    b.file = file, b.path = path, b.return_win = return_win;
    int r = browser_pass(b);
    *file_selected = b.file_selected;
    return r;
}
