// The bitmap-font text: charsets, glyph cells and text runs.
#pragma once
#include "gfx/charsets.h"

// ---- text --------------------------------------------------------------------------------------------
// Charsets CHARSET_FIRST..CHARSET_LAST (gfx/charsets.h).  Lines are 10 units apart.
void OGL_char(float x, float y, int n, int charset);
// A text from (x, y), wrapped at its breaks to the width dx; TEXT_NO_WRAP (or wider) never wraps.
constexpr float TEXT_NO_WRAP = 9999;
void OGL_string(int color, float x, float y, const char* input, float dx, int charset);
void OGL_number(int color, float x, float y, float input, int dig, int dec, int sign, int charset);
// A text run: from OGL_text_run_begin to OGL_text_run_end the glyphs of OGL_string and OGL_number
// are gathered, each with its text's colour, and go out in their order in one draw for each
// stretch of the same font texture; the picture is the same as drawn text by text.  Nothing but
// text may be drawn inside a run.  The end leaves the last text's colour current, as before.
void OGL_text_run_begin();
void OGL_text_run_end();
// The glyph cell that character code n takes in a charset's map (CHARSET_DOUBLE_BYTE: n itself).
int OGL_char_cell(int n, int charset);
// Texture and advance of a charset; 0 for charsets outside CHARSET_FIRST..CHARSET_LAST.
int OGL_charset_texture(int charset);
int OGL_charset_advance(int charset);
