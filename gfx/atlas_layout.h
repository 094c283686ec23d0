// Layout of the 512 x 512 interface atlas "bitmaps/general_interface.BMP": every piece the game
// cuts out of it, in texels (s to the right, t upward from the bottom row, end exclusive).
// The widget and text code cut the pieces where this table puts them and the resource generator
// draws them there; the graphics tests read the generated file back against it.
#pragma once
#include "gfx/charsets.h"

namespace atlas {

constexpr int SIZE = 512;

// Glyph cells: 6 x 11, 21 per row, cell n at (base + (n % 21) * 6, base_t + (n / 21) * 11).
constexpr int CELL_W = 6, CELL_H = 11, CELLS_PER_ROW = 21, CELLS = 91;  // the full map uses 0..90
constexpr int GLYPH_BASELINE = 2;         // text is drawn 2 units below the pen, so row 2 is the baseline
constexpr int POINT_COLUMN = CELL_W / 2;  // the column of the '.' glyph's dot

struct Charset {
    int charset;
    int s, t;
};
constexpr Charset CHARSETS[] = {
    {CHARSET_LABEL, 0, 175},
    {CHARSET_TEXT, 134, 289},  // CHARSET_PROMPT and CHARSET_NUMBERS share these cells
    {CHARSET_MENU, 265, 289},
};

enum PieceKind { PK_BAR, PK_PANEL, PK_ICON, PK_TRACK, PK_LIST, PK_SWATCH, PK_GLYPHS };

struct Piece {
    const char* name;
    int kind;
    int s0, t0, s1, t1;
};

// The pieces by name, in the order of PIECES.
enum PieceId {
    BAR0_BUTTON,
    BAR1_BUTTON_LIT,
    BAR2_SLIDER_TRACK,
    BAR3_BOX_FRAME,
    BAR4_THIN_BAR,
    PANEL0_TITLE,
    PANEL2_PLAIN,
    PANEL3_TITLE,
    PANEL4_INSET,
    PANEL5_DISPLAY,
    PANEL6_GLASS,
    CHECK_BOX,
    CHECK_BOX_LIT,
    CORNER_ICON,
    CORNER_ICON_LIT,
    DIGIT_BOX,
    HKNOB,
    HKNOB_LIT,
    VKNOB,
    VKNOB_LIT,
    POINTER,
    SUBMENU_ARROW,
    MENU_BOX,
    MENU_TICK,
    SPLASH_CELL,
    SPLASH_CELL_LIT,
    VSLIDER_TRACK,
    NAME_LIST,
    BACKGROUND,
    GLYPHS103,
    GLYPHS103_ROW4,
    GLYPHS104,
    GLYPHS104_ROW4,
    GLYPHS101,
    GLYPHS101_ROW4,
    PIECE_COUNT
};

constexpr Piece PIECES[] = {
    // bars of BTN_frame1 (caps and a tiled middle)
    {"bar0_button", PK_BAR, 420, 291, 465, 313},
    {"bar1_button_lit", PK_BAR, 420, 314, 465, 336},
    {"bar2_slider_track", PK_BAR, 327, 360, 372, 382},
    {"bar3_box_frame", PK_BAR, 443, 336, 465, 382},
    {"bar4_thin_bar", PK_BAR, 0, 494, 128, 512},
    // nine-slice panels of BTN_frame2
    {"panel0_title", PK_PANEL, 0, 366, 128, 512},  // panel 1 uses the same piece
    {"panel2_plain", PK_PANEL, 128, 366, 256, 494},
    {"panel3_title", PK_PANEL, 128, 366, 256, 512},
    {"panel4_inset", PK_PANEL, 256, 384, 384, 512},
    {"panel5_display", PK_PANEL, 384, 384, 512, 512},
    {"panel6_glass", PK_PANEL, 0, 238, 128, 366},
    // 22 x 22 icons (lit forms 23 texels higher)
    {"check_box", PK_ICON, 488, 337, 510, 359},
    {"check_box_lit", PK_ICON, 488, 360, 510, 382},
    {"corner_icon", PK_ICON, 396, 291, 418, 313},
    {"corner_icon_lit", PK_ICON, 396, 314, 418, 336},
    {"digit_box", PK_ICON, 419, 336, 441, 382},
    {"hknob", PK_ICON, 465, 337, 487, 359},
    {"hknob_lit", PK_ICON, 465, 360, 487, 382},
    {"vknob", PK_ICON, 465, 291, 487, 313},
    {"vknob_lit", PK_ICON, 465, 314, 487, 336},
    {"pointer", PK_ICON, 327, 337, 349, 359},
    {"submenu_arrow", PK_ICON, 350, 337, 372, 359},
    {"menu_box", PK_ICON, 396, 337, 418, 359},
    {"menu_tick", PK_ICON, 396, 360, 418, 382},
    {"splash_cell", PK_ICON, 488, 291, 510, 313},
    {"splash_cell_lit", PK_ICON, 487, 314, 511, 336},
    // lists
    {"vslider_track", PK_TRACK, 484, 27, 512, 288},
    {"name_list", PK_LIST, 181, 25, 485, 290},
    // the interface background colour is sampled at texel (270, 370)
    {"background", PK_SWATCH, 256, 344, 327, 384},
    // glyph blocks: four full rows of 21 cells and the 7 cells of the fifth
    {"glyphs103", PK_GLYPHS, 0, 175, 126, 219},
    {"glyphs103_row4", PK_GLYPHS, 0, 219, 42, 230},
    {"glyphs104", PK_GLYPHS, 134, 289, 260, 333},
    {"glyphs104_row4", PK_GLYPHS, 134, 333, 176, 344},
    {"glyphs101", PK_GLYPHS, 265, 289, 391, 333},
    {"glyphs101_row4", PK_GLYPHS, 265, 333, 307, 344},
};

// The list slider's arrows: drawn in the outer SLIDER_ARROW_ZONE texels of each 30-texel cap,
// the part that takes the click, in SLIDER_ARROW_RGB.
constexpr int SLIDER_ARROW_ZONE = 15;
constexpr unsigned char SLIDER_ARROW_RGB[3] = {170, 190, 200};

// Title bars of panels 0, 1 and 3: the band of the title is the top TITLE_BAND rows (the thin
// bar's height), its lower edge the top of panel 2; below it the top border is plain body.
constexpr int TITLE_BAND = 18;

static_assert(sizeof PIECES / sizeof PIECES[0] == PIECE_COUNT, "one name for every piece");

constexpr const Piece& piece(PieceId id) { return PIECES[id]; }
// Centre texel of a 22 x 22 icon, as the icon element takes it.
constexpr float centre_s(PieceId id) { return (PIECES[id].s0 + PIECES[id].s1) / 2.0f; }
constexpr float centre_t(PieceId id) { return (PIECES[id].t0 + PIECES[id].t1) / 2.0f; }

constexpr int BACKGROUND_S = 270, BACKGROUND_T = 370;
constexpr unsigned char BACKGROUND_RGB[3] = {34, 42, 50};

// Pieces that share texels on purpose: the thin bar is the top of panel 0's title bar, panel 2 is
// the lower part of panel 3, and the name list's outermost row and column are transparent where the
// glyphs above it and the slider track beside it begin.
struct Shared {
    const char* a;
    const char* b;
};
constexpr Shared SHARED[] = {
    {"bar4_thin_bar", "panel0_title"}, {"panel2_plain", "panel3_title"}, {"name_list", "vslider_track"},
    {"name_list", "glyphs104"},        {"name_list", "glyphs101"},
};

// The characters of the full map in cell order (cell 0 is the space).
constexpr const char FULL_MAP[] =
    " 0123456789AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz!@#$%^&*()-_+=[]|\\':;<.>,?/`";
static_assert(sizeof(FULL_MAP) - 1 == CELLS, "91 cells in the full map");

}  // namespace atlas
