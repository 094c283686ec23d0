// The drawing's indexed palette: PALETTE_SIZE entries, of which OGL_init_palette writes the fixed
// ones and OGL_pulse_palette the pulsing ones each frame (gfx/draw.cpp holds their values).
// Every colour argument of the drawing calls and widgets is an index into it.  The names say what
// the entry is; only the entries the game draws with are named.
#pragma once

constexpr int PALETTE_SIZE = 114;

// Entries below PALETTE_LIT_END take the palette lighting (r/g/b_manual_lighting); the others keep
// their colour whatever the lighting.
constexpr int PALETTE_LIT_END = 49;

// ---- taking the palette lighting ----------------------------------------------------------------
constexpr int COL_WHITE = 0;
constexpr int COL_LIGHT_GREY = 5;  // 0.8
constexpr int COL_GREEN = 6;
constexpr int COL_RED = 7;
constexpr int COL_BLUE = 9;
constexpr int COL_DARK_RED = 12;  // 0.8 red
constexpr int COL_GREY_40 = 15;   // 0.4
constexpr int COL_BLACK = 24;     // also what an index outside the palette draws
// The menus' blue-grey steel: the lit face, the edges that catch the light (the same colour), the
// face, and the edges in shadow.
constexpr int COL_STEEL_LIGHT = 36;
constexpr int COL_STEEL_HIGHLIGHT = 37;
constexpr int COL_STEEL = 38;
constexpr int COL_STEEL_SHADOW = 39;

// ---- pulsing (OGL_pulse_palette) ------------------------------------------------------------------
constexpr int COL_PULSE_FIRST = 54;
constexpr int COL_PULSE_GREEN = 54;
constexpr int COL_PULSE_GREEN_FAST = 55;
constexpr int COL_PULSE_RED = 56;
constexpr int COL_PULSE_RED_FAST = 57;
constexpr int COL_PULSE_GREY = 58;
constexpr int COL_PULSE_AMBER = 59;
constexpr int COL_PULSE_LAST = 59;

// ---- unlit ----------------------------------------------------------------------------------------
constexpr int COL_UNLIT_WHITE = 61;
constexpr int COL_UNLIT_LIGHT_GREY = 62;  // 0.8
constexpr int COL_UNLIT_GREY = 63;        // 0.5
constexpr int COL_UNLIT_DARK_GREY = 64;   // 0.2
constexpr int COL_UNLIT_BLACK = 65;
// The interface's green, from full to a tenth; the full one flickers outside the battle.
constexpr int COL_HUD_GREEN = 66;
constexpr int COL_HUD_GREEN_80 = 67;
constexpr int COL_HUD_GREEN_60 = 68;
constexpr int COL_HUD_GREEN_40 = 69;
constexpr int COL_HUD_GREEN_20 = 70;
constexpr int COL_HUD_GREEN_10 = 71;
constexpr int COL_LIGHT_RED = 72;
constexpr int COL_ORANGE = 73;
constexpr int COL_ORANGE_60 = 74;
// Sand, from light to dark.
constexpr int COL_SAND_LIGHT = 75;
constexpr int COL_SAND = 76;
constexpr int COL_SAND_DARK = 77;
constexpr int COL_SAND_DARKER = 78;
constexpr int COL_SAND_DARKEST = 79;
constexpr int COL_GOLD = 80;
constexpr int COL_PALE_YELLOW = 84;
constexpr int COL_YELLOW = 85;
constexpr int COL_PURE_YELLOW = 86;
constexpr int COL_DARK_YELLOW = 87;  // 0.6
constexpr int COL_LIGHT_BLUE = 89;
constexpr int COL_DARK_BLUE = 90;
