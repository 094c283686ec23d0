// The language's set-up: the menus file into the menu bar, and the numbered interface strings.
#include "shell/language.h"

#include <cstring>

#include "gfx/texture_load.h"
#include "gfx/texture_ids.h"
#include "shell/menu_bar.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "shell/saved_game.h"
#include "util/alert.h"
#include "util/data_file.h"
#include "util/numeric.h"
#include "util/game_strings.h"

namespace {

const char* const lang_folders[6] = {"english:", "french:", "german:", "italian:", "spanish:", "korean:"};

// Splits "123 some text" into the number before the first blank and the text after the blanks.
int split_number(const char* line, char* text) {
    char num[STR_LEN];
    int k = 0;
    while (line[k] && line[k] != ' ' && line[k] != '\t' && k < STR_LEN - 1) {
        num[k] = line[k];
        ++k;
    }
    num[k] = 0;
    while (line[k] == ' ' || line[k] == '\t') ++k;
    C_to_C(line + k, text);
    return str_to_int(num);
}

}  // namespace

bool is_double_byte_lang() { return mnw.lang == 5; }

const char* text_or(int slot, const char* fallback) { return mnw.text[slot][0] ? mnw.text[slot] : fallback; }

const char* MACIBM_lang_folder(int lang) { return lang_folders[intlim(lang, 0, 5)]; }

// Opens file `name` of the chosen language's folder under `kind_path` (the menus or the texts) for
// reading; its path goes to label, for the reader's messages.  A file that does not open is the
// fatal alert (line1, path, line3).
static bool open_language_file(const char* kind_path, const char* name, char* label, const char* line1,
                               const char* line3) {
    char path[STR_LEN];
    C_plus_C(kind_path, MACIBM_lang_folder(mnw.lang), path);
    app_C(path, name);
    C_to_C(path, label);
    inf_use = 0;
    if (inf_open(path, 0, 1, 1)) return true;
    util_alert(0, line1, label, line3, inf_refusal(), ALERT_FATAL);
    return false;
}

void MACIBM_read_menus(const char* name) {
    MACIBM_clear_menus();

    char label[STR_LEN];
    if (!open_language_file(men_path, name, label, "Cannot open file!", "Trash this copy and re-install Orvida."))
        return;
    char line[STR_LEN], text[STR_LEN];
    strscan(line, STR_LEN);  // the comment line
    for (int m = 0;; ++m) {
        strscan(line, STR_LEN);
        if (!line[0]) break;
        if (m >= MENU_MAX) {
            menu_alert("Too many menus in the menus file!", label);
            break;
        }
        int parent = split_number(line, text);
        if (is_double_byte_lang()) char_string_to_int_string(text);
        MACIBM_create_menu(m, parent, text);
        for (int i = 0;; ++i) {
            strscan(line, STR_LEN);
            if (!line[0]) break;
            int code = split_number(line, text);
            if (i >= MENU_ITEMS) {
                menu_alert("Item index out of range in append_menu!", text);
                continue;
            }
            if (!text[0]) continue;  // keeps its index, makes no item
            if (is_double_byte_lang()) char_string_to_int_string(text);
            MACIBM_append_menu(m, i, code, text, 0);
        }
    }
    inf[inf_use].close();
    MACIBM_lay_out_bar();
}

void MACIBM_setupforlang(int hard_reset) {
    if (mnw.lang == 5) {
        char sheet[STR_LEN];
        C_plus_C(men_path, "Korean:menu_text", sheet);
        int dx, dy;
        OGL_texbmp(BMP_TO_TEXTURE, TEX_DOUBLE_BYTE_FONT, BMP_FILTER_KEYED, sheet, &dx, &dy);
    }
    MACIBM_read_menus("Quarrant.txt");

    memset(mnw.text, 0, sizeof(mnw.text));
    char label[STR_LEN];
    if (!open_language_file(txt_path, "Quarrant.txt", label, "Could not open text file!", "")) return;
    for (;;) {
        int k = intscan(label);
        // A slot number that does not read has been reported; the reader stops there rather than
        // reading the same line again.
        if (k < 0 || !inf[inf_use]) break;
        if (k >= TEXT_SLOTS) {
            util_alert(0, "Too many text strings!", "", "", label, ALERT_FATAL);
            break;
        }
        if (mnw.text[k][0]) {
            util_alert(0, "Duplicate string readin!", "I already have:", mnw.text[k], label, ALERT_FATAL);
            break;
        }
        strscan(mnw.text[k], STR_LEN);
    }
    inf[inf_use].close();
}
