// The menu bar and its drop-down lists.
#include "shell/menu_bar.h"

#include <cstring>

#include "gfx/widgets.h"
#include "gfx/atlas_layout.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "gfx/texture_load.h"
#include "gfx/texture_ids.h"
#include "shell/window.h"
#include "shell/language.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "shell/saved_game.h"
#include "util/alert.h"
#include "util/data_file.h"
#include "util/numeric.h"
#include "util/game_strings.h"

// Keeps the menu bar and its lists in the tables of mnw, where an empty name marks a free slot and
// y grows upwards. The tables are cleared first, then each menu is created and its items appended;
// a submenu must come after its parent, since it copies the rectangle of the item that opens it.
// Laying out the bar afterwards settles the final positions. Clicks and hovering move mnw.menu_up,
// the open list or -1 for none, and opening a list works out its outer box in these four values,
// which drawing then uses for the background and border.
float m_x1, m_y1, m_x2, m_y2;

// The bar menu that the pointer opened by moving onto its title while another list was open.  The
// click that usually follows on that title keeps it open instead of closing it again.
static int hover_opened = -1;

namespace {

// Serves the provisional placing while menus are created; MACIBM_lay_out_bar runs its own cursors
// from both ends and overwrites these x positions.
float title_cursor = 12;  // x where the next bar title starts

// Bar menus that stand at the bar's right end, and their submenus: their lists reach leftwards
// from the title's right edge (set once the whole file is read, MACIBM_lay_out_bar).
bool at_right[MENU_MAX];
// Kept so that the submenu can be put back on its item after the bar's final layout has moved the
// parent list.
int opened_by[MENU_MAX];  // the item of its parent that opens a submenu

// The help tips' menu: a bar menu with a switch of the tips among its items.
bool holds_help_switch(int m) {
    // The answer depends on the items, so it holds only once they have been appended; asked at
    // creation time it would be false for every menu.
    for (int i = 0; i < MENU_ITEMS; ++i)
        if (mnw.item_name[m][i][0] && (mnw.item_code[m][i] == CMD_HELP_ON || mnw.item_code[m][i] == CMD_HELP_OFF))
            return true;
    return false;
}

// Lays out every item of menu m below its title (a submenu: from the item that opens it).
void lay_out_items(int m) {
    // The widest item sets the width of the whole list: a 10-byte name at 7 a byte gives 10 * 7 +
    // 35 = 105. The 35 leaves room for the box on the left and the submenu arrow on the right.
    float dx = 0;
    for (int k = 0; k < MENU_ITEMS; ++k) {
        if (!mnw.item_name[m][k][0]) continue;
        float w = mnw.is_korean[m][k] ? 13.0f : 7.0f;
        dx = fltmax2(dx, float(strlen(mnw.item_name[m][k])) * w + 35);
    }
    const float column_step = at_right[m] ? -dx : dx;  // a list from the right wraps leftwards
    // Empty slots are skipped, so positions chain from the previous named item, not from index k -
    // 1.
    int first = -1, prev = -1;
    for (int k = 0; k < MENU_ITEMS; ++k) {
        const char* name = mnw.item_name[m][k];
        if (!name[0]) continue;
        float h = mnw.is_korean[m][k] ? 13.0f : 12.0f;
        if (first < 0) {
            first = k;
            float top;
            if (mnw.menu_prnt[m] < 0) {
                top = mnw.menuy1[m];
                mnw.itemy2[m][k] = top;
                mnw.itemy1[m][k] = top - h;
            } else {
                // A submenu's first item takes the exact height of the item that opens it, so the
                // list starts over that item instead of below it.
                mnw.itemy2[m][k] = mnw.menuy2[m];
                mnw.itemy1[m][k] = mnw.menuy1[m];
            }
            // A right-hand list is lined up by its right edge: with the title ending at 1012 and
            // dx 105 it runs from 907 to 1012 and stays on the screen.
            mnw.itemx1[m][k] = at_right[m] ? mnw.menux2[m] - dx : mnw.menux1[m];
            mnw.itemx2[m][k] = mnw.itemx1[m][k] + dx;
        } else {
            // A name starting with '-' is a thin divider 2 high; one starting with '=' takes no
            // height, so the next item begins at the same y.
            float step = name[0] == '-' ? 2.0f : name[0] == '=' ? 0.0f : h;
            float top = mnw.itemy1[m][prev];
            mnw.itemx1[m][k] = mnw.itemx1[m][prev];
            mnw.itemx2[m][k] = mnw.itemx2[m][prev];
            mnw.itemy2[m][k] = top;
            mnw.itemy1[m][k] = top - step;
            // With yoff 0 and plain items 12 high, item n has its top at 750 - 12n: item 61 still
            // fits with its top at 18, while item 62 would start at 6 and moves to the next
            // column.
            if (top < 15) {  // next column, at the first item's height
                mnw.itemx1[m][k] += column_step;
                mnw.itemx2[m][k] += column_step;
                mnw.itemy2[m][k] = mnw.itemy2[m][first];
                mnw.itemy1[m][k] = mnw.itemy1[m][first];
            }
        }
        prev = k;
    }
}

// Dividers and empty slots can be neither highlighted nor chosen.
bool selectable(const char* name) { return name[0] && name[0] != '-' && name[0] != '='; }

}  // namespace

// The callers in this file still return after the alert, so a bad index or an overlong name is
// never written to the tables.
void menu_alert(const char* line1, const char* line4) { util_alert(0, line1, "", "", line4, ALERT_FATAL); }

// Must run before a menus file is read: a name left from an earlier, longer file would count as a
// live menu or item. The -9999 corners keep unused rectangles away from the pointer.
void MACIBM_clear_menus() {
    for (int m = 0; m < MENU_MAX; ++m) {
        mnw.menu_name[m][0] = 0;
        mnw.menu_prnt[m] = -1;
        mnw.menux1[m] = mnw.menuy1[m] = mnw.menux2[m] = mnw.menuy2[m] = -9999;
        for (int i = 0; i < MENU_ITEMS; ++i) {
            mnw.item_name[m][i][0] = 0;
            mnw.item_code[m][i] = 0;
            mnw.is_korean[m][i] = 0;
            mnw.itemx1[m][i] = mnw.itemy1[m][i] = mnw.itemx2[m][i] = mnw.itemy2[m][i] = -9999;
        }
    }
    mnw.menu_up = -1;
    m_x1 = m_y1 = m_x2 = m_y2 = 0;
    title_cursor = 12;
    for (int m = 0; m < MENU_MAX; ++m) at_right[m] = false, opened_by[m] = 0;
}

// The number i tells where the menu hangs: 0 or less makes a bar menu, otherwise it is parent *
// 100 + item, so 203 means item 3 of menu 2. Since 0 means the bar, item 0 of menu 0 cannot open a
// submenu.
void MACIBM_create_menu(int m, int i, const char* C_string) {
    if (m < 0 || m >= MENU_MAX) {
        menu_alert("Menu index out of range in create_menu!", C_string);
        return;
    }
    int L = int(strlen(C_string));
    // The title's width counts characters, and each takes two bytes in a double-byte language.
    if (is_double_byte_lang()) L /= 2;
    if (i == 0) i = -1;
    // The limit is in bytes, so at most 39 pass, whatever the language.
    if (strlen(C_string) >= 40) {
        menu_alert("menu name too long in MACIBM_create_menu!", C_string);
        return;
    }
    int pm = i / 100, pi = i % 100;
    // The parent's item rectangle is copied below, so a parent with the same or a higher index
    // would supply coordinates that are not set yet.
    if (i > 0 && (pm >= m || pm >= MENU_MAX)) {
        // The opening item must belong to a menu read earlier.
        menu_alert("Parent menu index out of range in create_menu!", C_string);
        return;
    }
    C_to_C(C_string, mnw.menu_name[m]);
    if (i < 0) {
        mnw.menu_prnt[m] = -1;
        at_right[m] = false;  // until the whole bar is laid out
        if (m == 0) title_cursor = 12;
        float w = is_double_byte_lang() ? 14.0f : 7.0f;
        mnw.menux1[m] = title_cursor;
        mnw.menux2[m] = title_cursor + L * w;
        mnw.menuy1[m] = 750 + mnw.yoff;  // the window's top strip
        mnw.menuy2[m] = 768 + mnw.yoff;
        title_cursor += L * w + 12;
    } else {
        mnw.menu_prnt[m] = pm;
        opened_by[m] = pi;
        at_right[m] = at_right[pm];
        mnw.menux1[m] = mnw.itemx1[pm][pi];
        mnw.menuy1[m] = mnw.itemy1[pm][pi];
        mnw.menux2[m] = mnw.itemx2[pm][pi];
        mnw.menuy2[m] = mnw.itemy2[pm][pi];
    }
}

// Stores the item at its own index, so gaps are allowed. A nonzero is_name marks the text as
// single-byte even in a double-byte language, which changes both its width and the character set
// it is drawn with.
void MACIBM_append_menu(int m, int i, int code, const char* C_string, int is_name) {
    if (m < 0 || m >= MENU_MAX) {
        menu_alert("Menu index out of range in append_menu!", C_string);
        return;
    }
    if (i < 0 || i >= MENU_ITEMS) {
        menu_alert("Item index out of range in append_menu!", C_string);
        return;
    }
    if (strlen(C_string) >= 40) {
        menu_alert("Menu name too long in append_menu!", C_string);
        return;
    }
    C_to_C(C_string, mnw.item_name[m][i]);
    mnw.item_code[m][i] = code;
    mnw.is_korean[m][i] = (is_double_byte_lang() && is_name == 0) ? 1 : 0;

    // The whole list is laid out again because a longer name widens all the items before it too.
    lay_out_items(m);
}

// Runs after the last item is read, when it is known which menus belong at the right. It goes by
// rising index, so a parent's items have their final place before a submenu copies them. Titles
// keep the heights set at creation.
void MACIBM_lay_out_bar() {
    float left = 12, right = 1024 - 12;
    for (int m = 0; m < MENU_MAX; ++m) {
        if (!mnw.menu_name[m][0]) continue;
        const int pm = mnw.menu_prnt[m];
        if (pm < 0) {
            at_right[m] = holds_help_switch(m);
            int L = int(strlen(mnw.menu_name[m]));
            if (is_double_byte_lang()) L /= 2;
            const float w = float(L) * (is_double_byte_lang() ? 14.0f : 7.0f);
            float& cursor = at_right[m] ? right : left;
            // The right cursor marks a title's right edge, so the width comes off first: a
            // 4-letter title fills 984 to 1012 and the next one ends at 972. The first right-hand
            // menu in the file therefore stands outermost.
            if (at_right[m]) cursor -= w;
            mnw.menux1[m] = cursor;
            mnw.menux2[m] = cursor + w;
            cursor = at_right[m] ? cursor - 12 : cursor + w + 12;
        } else if (pm < m) {
            // a submenu stands on the item that opens it, read (and laid out) before it
            const int pi = opened_by[m];
            at_right[m] = at_right[pm];
            mnw.menux1[m] = mnw.itemx1[pm][pi];
            mnw.menuy1[m] = mnw.itemy1[pm][pi];
            mnw.menux2[m] = mnw.itemx2[pm][pi];
            mnw.menuy2[m] = mnw.itemy2[pm][pi];
        }
        lay_out_items(m);
    }
}

// Acts on the pointer position in mnw. In a window other than 0 that is no dialog, it closes the
// window from either upper corner, or from anywhere when enter_close is 1, and ignores other
// clicks. In window 0 titles are tried before items.
void MACIBM_handleclick(int enter_close) {
    float mx = mnw.mx, my = mnw.my;
    int tw = mnw.top_win;
    if (tw != 0 && !is_dialog_window(tw)) {
        bool in_box = (fltbox(mx, my, 5, mnw.win_dy - 20, 25, mnw.win_dy) ||
                       fltbox(mx, my, mnw.win_dx - 25, mnw.win_dy - 20, mnw.win_dx - 5, mnw.win_dy));
        if (in_box || enter_close == 1) {
            BTN_zap_boxes(1);
            OGL_sbuf();
            MACIBM_startwind(0, "MACIBM_handleclick, close the window");
        }
        return;
    }
    if (tw == 0) {
        for (int m = 0; m < MENU_MAX; ++m) {
            if (!mnw.menu_name[m][0]) continue;
            // A submenu answers only while its parent's list is open. Its rectangle equals that of
            // the opening item, and being tested first it opens the submenu instead of running
            // that item's code.
            bool candidate = mnw.menu_prnt[m] == -1 || (mnw.menu_up >= 0 && mnw.menu_prnt[m] == mnw.menu_up);
            if (!candidate) continue;
            if (!fltbox(mx, my, mnw.menux1[m], mnw.menuy1[m], mnw.menux2[m], mnw.menuy2[m])) continue;
            // The list is already open from hovering, so this click just uses up the mark; the
            // next click on the title closes it.
            if (mnw.menu_up == m && hover_opened == m) {
                hover_opened = -1;
            } else if (mnw.menu_up == m) {
                mnw.menu_up = -1;
            } else {
                mnw.menu_up = m;
                // The outer box spans all named items, dividers and further columns included, and
                // stays as it is until another list opens.
                bool any = false;
                for (int i = 0; i < MENU_ITEMS; ++i) {
                    if (!mnw.item_name[m][i][0]) continue;
                    if (!any) {
                        m_x1 = mnw.itemx1[m][i];
                        m_y1 = mnw.itemy1[m][i];
                        m_x2 = mnw.itemx2[m][i];
                        m_y2 = mnw.itemy2[m][i];
                        any = true;
                    } else {
                        m_x1 = fltmin2(m_x1, mnw.itemx1[m][i]);
                        m_y1 = fltmin2(m_y1, mnw.itemy1[m][i]);
                        m_x2 = fltmax2(m_x2, mnw.itemx2[m][i]);
                        m_y2 = fltmax2(m_y2, mnw.itemy2[m][i]);
                    }
                }
                if (!any) m_x1 = m_y1 = m_x2 = m_y2 = 0;
            }
            return;
        }
        if (mnw.menu_up >= 0) {
            int m = mnw.menu_up;
            for (int i = 0; i < MENU_ITEMS; ++i) {
                if (!selectable(mnw.item_name[m][i])) continue;
                if (!fltbox(mx, my, mnw.itemx1[m][i], mnw.itemy1[m][i], mnw.itemx2[m][i], mnw.itemy2[m][i])) continue;
                // The command runs while the list still counts as open; afterwards the list is
                // closed and the click and drag flags are cleared, so this press does not linger
                // in them.
                APPLICATION_handlemenu(mnw.item_code[m][i]);
                mnw.menu_up = -1;
                mnw.mouse_clicked = 0;
                mnw.now_dragging = 0;
                return;
            }
        }
    }
    // Reached when the click hit no title or selectable item, so a click on a divider or beside
    // the list closes it. Without a joystick, such a click in the middle 200 x 200 of window 0
    // also switches mouse flying on or off.
    mnw.menu_up = -1;
    if (tw == 0 && enter_close == 0 && !mnw.has_joy &&
        fltbox(mx, my, 412, mnw.yres / 2 - 100, 612, mnw.yres / 2 + 100))  // round the screen's middle
        mnw.mouse_is_joy = !mnw.mouse_is_joy;
}

// Once a list is open, moving onto another bar title switches to that one; with no list open,
// hovering opens nothing.
void MACIBM_menu_hover() {
    if (mnw.menu_up < 0) {
        hover_opened = -1;
        return;
    }
    const auto on_title = [](int m) {
        return fltbox(mnw.mx, mnw.my, mnw.menux1[m], mnw.menuy1[m], mnw.menux2[m], mnw.menuy2[m]);
    };
    // The mark lasts only while the pointer stays on that title. After leaving and coming back, a
    // click closes the list as usual.
    if (hover_opened >= 0 && (hover_opened != mnw.menu_up || !on_title(hover_opened))) hover_opened = -1;
    for (int m = 0; m < MENU_MAX; ++m) {
        if (m == mnw.menu_up || !mnw.menu_name[m][0] || mnw.menu_prnt[m] != -1) continue;
        if (on_title(m)) {
            // Reuses the click path, which also works out the new list's box. The check after it
            // sets the mark only if this title really was the one that opened.
            MACIBM_handleclick(0);
            if (mnw.menu_up == m) hover_opened = m;
        }
    }
}

namespace {

// A 22 x 22 icon of the interface atlas over (x1, y1)-(x2, y2).
void atlas_icon(float x1, float y1, float x2, float y2, atlas::PieceId id, int col) {
    const atlas::Piece& p = atlas::piece(id);
    // The atlas positions are in pixels; dividing by the atlas size turns them into the 0 to 1
    // range of texture coordinates.
    const float k = 1.0f / atlas::SIZE;
    const float s1 = p.s0 * k, s2 = p.s1 * k, t1 = p.t0 * k, t2 = p.t1 * k;
    OGL_2dquad(TEX_INTERFACE_ATLAS, col, 1, x1, y1, s1, t1, x1, y2, s1, t2, x2, y2, s2, t2, x2, y1, s2, t1, 1, 6, 9);
}

}  // namespace

// Draws from back to front: bar, list background, highlight, border, then the items and icons. The
// order matters, as a later fill would cover the texts.
void MACIBM_draw_menus() {
    bool kor = is_double_byte_lang();
    if (mnw.top_win == 0 || mnw.menu_up != -1) {
        BTN_frame1(FRAME_MENU_BAR, 512, 759 + mnw.yoff, 1024);
        for (int m = 0; m < MENU_MAX; ++m)
            if (mnw.menu_name[m][0] && mnw.menu_prnt[m] == -1)
                OGL_string(COL_LIGHT_GREY, mnw.menux1[m], mnw.menuy1[m] + 5, mnw.menu_name[m], TEXT_NO_WRAP,
                           kor ? CHARSET_DOUBLE_BYTE : CHARSET_MENU);
    }
    int m = mnw.menu_up;
    if (m < 0 || m >= MENU_MAX) return;

    int hovered = -1;
    // The top edge is lowered by 1 so that the line shared with the item above does not count for
    // both.
    for (int i = 0; i < MENU_ITEMS; ++i)
        if (selectable(mnw.item_name[m][i]) &&
            fltbox(mnw.mx, mnw.my, mnw.itemx1[m][i], mnw.itemy1[m][i], mnw.itemx2[m][i], mnw.itemy2[m][i] - 1))
            hovered = i;
    OGL_fillrect(COL_STEEL, 1, m_x1, m_y1, m_x2 - m_x1, m_y2 - m_y1);
    if (hovered >= 0)
        OGL_fillrect(COL_STEEL_LIGHT, 1, mnw.itemx1[m][hovered], mnw.itemy1[m][hovered],
                     mnw.itemx2[m][hovered] - mnw.itemx1[m][hovered], mnw.itemy2[m][hovered] - mnw.itemy1[m][hovered]);
    OGL_line(COL_STEEL_HIGHLIGHT, 1, m_x1, m_y1 - 1, m_x1, m_y2);
    OGL_line(COL_STEEL_HIGHLIGHT, 1, m_x1, m_y2, m_x2, m_y2);
    OGL_line(COL_STEEL_SHADOW, 1, m_x2, m_y1 - 1, m_x2, m_y2);
    OGL_line(COL_STEEL_SHADOW, 1, m_x1, m_y1 - 1, m_x2, m_y1 - 1);

    int prev = -1;
    for (int i = 0; i < MENU_ITEMS; ++i) {
        const char* name = mnw.item_name[m][i];
        if (!name[0]) continue;
        // A change of x between neighbouring items means a new column, so a two-tone line is drawn
        // down the full height of the box.
        if (prev >= 0 && mnw.itemx1[m][i] != mnw.itemx1[m][prev]) {
            OGL_line(COL_STEEL_SHADOW, 1, mnw.itemx1[m][i] - 1, m_y1 - 1, mnw.itemx1[m][i] - 1, m_y2);
            OGL_line(COL_STEEL_HIGHLIGHT, 1, mnw.itemx1[m][i], m_y1 - 1, mnw.itemx1[m][i], m_y2);
        }
        prev = i;
        if (name[0] == '-') {
            OGL_line(COL_STEEL_SHADOW, 1, mnw.itemx1[m][i], mnw.itemy1[m][i] + 1, mnw.itemx2[m][i] - 1,
                     mnw.itemy1[m][i] + 1);
            OGL_line(COL_STEEL_HIGHLIGHT, 1, mnw.itemx1[m][i], mnw.itemy1[m][i], mnw.itemx2[m][i] - 1,
                     mnw.itemy1[m][i]);
            continue;
        }
        if (name[0] == '=') continue;
        OGL_string(i == hovered ? COL_WHITE : COL_LIGHT_GREY, mnw.itemx1[m][i] + 18, mnw.itemy1[m][i] + (kor ? 3 : 2),
                   name, TEXT_NO_WRAP, mnw.is_korean[m][i] ? CHARSET_DOUBLE_BYTE : CHARSET_MENU);
        int code = mnw.item_code[m][i];
        if (code == CMD_HELP_ON || code == CMD_HELP_OFF) {
            // The two switches show opposite states of one setting: with galaxy_help_up nonzero
            // the CMD_HELP_ON item is ticked, with 0 the CMD_HELP_OFF item.
            int on = code == CMD_HELP_ON ? set.galaxy_help_up : !set.galaxy_help_up;
            float cx = mnw.itemx1[m][i] + 8, cy = mnw.itemy1[m][i] + 6;
            atlas_icon(cx - 11, cy - 11, cx + 11, cy + 11, atlas::MENU_BOX, COL_WHITE);
            if (on) atlas_icon(cx - 11, cy - 11, cx + 11, cy + 11, atlas::MENU_TICK, COL_UNLIT_WHITE);
        }
    }
    // A submenu's rectangle is that of its opening item, so menux2 puts the arrow at that item's
    // right end, from 19 inside to 3 beyond it.
    for (int s = 0; s < MENU_MAX; ++s) {
        if (!mnw.menu_name[s][0] || mnw.menu_prnt[s] != m) continue;
        atlas_icon(mnw.menux2[s] - 19, mnw.menuy1[s] - 5, mnw.menux2[s] + 3, mnw.menuy1[s] + 17, atlas::SUBMENU_ARROW,
                   COL_WHITE);
    }
}
