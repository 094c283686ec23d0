// The menu bar and its drop-down lists.  The tables live in mnw (shell_records.h); the language's
// set-up (shell/language.h) fills them from the menus file.
#pragma once

void MACIBM_create_menu(int m, int i, const char* C_string);
void MACIBM_append_menu(int m, int i, int code, const char* C_string, int is_name);
// The bar once the whole menus file is read: its titles from the left in the file's order, 12
// units apart, but for the Help menu (the one that switches the help tips on and off, as every tip
// says), which stands at the bar's right end, its list reaching leftwards from its title's right
// edge; every list and submenu laid out again from its title.
void MACIBM_lay_out_bar();
void MACIBM_handleclick(int enter_close);

// Drawn by the event pass after the screen's frame: the bar (main window or a list open) and the
// open list.
void MACIBM_draw_menus();
// While a list is open, moving onto another bar title opens that one (start of every event pass).
void MACIBM_menu_hover();

// Bounding box of the open menu's items (all 0 when it has none).
extern float m_x1, m_y1, m_x2, m_y2;

// For the reading of the menus file: every menu and item emptied, none open, the bar's titles
// start again at its left; and the fatal alert of a menu or item that does not fit.
void MACIBM_clear_menus();
void menu_alert(const char* line1, const char* line4);
