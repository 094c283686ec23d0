// The menu bar, its drop-down lists and the numbered interface strings of the chosen language.
// The tables live in mnw (shell_records.h); they are read once at start-up from the language's
// menus file and text file ("Quarrant.txt" under the menus and text folders).
#pragma once

// Folder word of language 0..5 ("english:" ... "korean:").
const char* MACIBM_lang_folder(int lang);

void MACIBM_setupforlang(int hard_reset);
void MACIBM_read_menus(const char* name);
void MACIBM_create_menu(int m, int i, const char* C_string);
void MACIBM_append_menu(int m, int i, int code, const char* C_string, int is_name);
void MACIBM_handleclick(int enter_close);

// Drawn by the event pass after the screen's frame: the bar (main window or a list open) and the
// open list.
void MACIBM_draw_menus();
// While a list is open, moving onto another bar title opens that one (start of every event pass).
void MACIBM_menu_hover();

// Bounding box of the open menu's items (all 0 when it has none).
extern float m_x1, m_y1, m_x2, m_y2;
