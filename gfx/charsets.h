// The charsets of the bitmap-font text (the last argument of OGL_string and OGL_number): each one
// a font texture, a glyph map and an advance (gfx/text.cpp holds the table).
#pragma once

constexpr int CHARSET_FIRST = 100;
constexpr int CHARSET_PROMPT = 100;       // the save prompt
constexpr int CHARSET_MENU = 101;         // the menu bar
constexpr int CHARSET_DOUBLE_BYTE = 102;  // double-byte text (texture 301), a byte pair a character
constexpr int CHARSET_LABEL = 103;        // widget labels, panel titles, alert lines
constexpr int CHARSET_TEXT = 104;         // general text
constexpr int CHARSET_NUMBERS = 105;      // numbers with commas between the thousands
// 106..117: the cockpit's fonts (textures 302 and 304): full maps, digits, a clock, numerals.
constexpr int CHARSET_HUD_FIRST = 106;
constexpr int CHARSET_HUD_WIDE_DIGITS = 109;  // digits and '.', '_', '-', ' ', ':', 10 units apart
constexpr int CHARSET_HUD_DIGITS = 112;       // the same digits 6 units apart
constexpr int CHARSET_HUD_CLOCK = 115;        // digits and ':', 'C', 'F', '-'
constexpr int CHARSET_LAST = 117;
