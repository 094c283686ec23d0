// Bitmap-font text: one textured quad per glyph, fixed advance per charset.
#include "gfx/text.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/atlas_layout.h"
#include "gfx/draw.h"
#include "gfx/texture_ids.h"
#include "records/shell_records.h"

namespace {

enum Map { MAP_FULL, MAP_DIGITS, MAP_CLOCK, MAP_NUMERIC, MAP_DOUBLE };

struct Charset {
    int texture;
    float s, t;
    int advance;
    int map;
    int width_adjust;
};

// Where a charset's glyph cells start in the interface atlas.
constexpr atlas::Charset atlas_cells(int charset) {
    for (const auto& cs : atlas::CHARSETS)
        if (cs.charset == charset) return cs;
    return atlas::CHARSETS[0];
}
constexpr atlas::Charset MENU_CELLS = atlas_cells(CHARSET_MENU), LABEL_CELLS = atlas_cells(CHARSET_LABEL),
                         TEXT_CELLS = atlas_cells(CHARSET_TEXT);
static_assert(MENU_CELLS.charset == CHARSET_MENU && LABEL_CELLS.charset == CHARSET_LABEL &&
                  TEXT_CELLS.charset == CHARSET_TEXT,
              "atlas glyph sets");

const Charset CHARSETS[CHARSET_LAST - CHARSET_FIRST + 1] = {
    {TEX_INTERFACE_ATLAS, TEXT_CELLS.s, TEXT_CELLS.t, 6, MAP_FULL, 0},    // CHARSET_PROMPT
    {TEX_INTERFACE_ATLAS, MENU_CELLS.s, MENU_CELLS.t, 7, MAP_FULL, 0},    // CHARSET_MENU
    {TEX_DOUBLE_BYTE_FONT, 0, 0, 14, MAP_DOUBLE, 0},                      // CHARSET_DOUBLE_BYTE
    {TEX_INTERFACE_ATLAS, LABEL_CELLS.s, LABEL_CELLS.t, 6, MAP_FULL, 0},  // CHARSET_LABEL
    {TEX_INTERFACE_ATLAS, TEXT_CELLS.s, TEXT_CELLS.t, 6, MAP_FULL, 0},    // CHARSET_TEXT
    {TEX_INTERFACE_ATLAS, TEXT_CELLS.s, TEXT_CELLS.t, 10, MAP_FULL, 0},   // CHARSET_NUMBERS
    {TEX_HUD_FONT, 1, 450, 6, MAP_FULL, 0},                               // 106 CHARSET_HUD_FIRST
    {TEX_HUD_FONT, 1, 387, 6, MAP_FULL, 0},                               // 107
    {TEX_HUD_FONT, 1, 324, 6, MAP_FULL, 0},                               // 108
    {TEX_HUD_FONT, 1, 178, 10, MAP_DIGITS, 0},                            // 109 CHARSET_HUD_WIDE_DIGITS
    {TEX_HUD_FONT, 1, 158, 10, MAP_DIGITS, 0},                            // 110
    {TEX_HUD_FONT, 1, 261, 10, MAP_FULL, 0},                              // 111
    {TEX_HUD_FONT, 1, 178, 6, MAP_DIGITS, 0},                             // 112 CHARSET_HUD_DIGITS
    {TEX_HUD_FONT, 1, 158, 6, MAP_DIGITS, 0},                             // 113
    {TEX_HUD_FONT, 1, 261, 6, MAP_FULL, 0},                               // 114
    {TEX_HUD_FONT, 1, 138, 6, MAP_CLOCK, 0},                              // 115 CHARSET_HUD_CLOCK
    {TEX_HUD_NUMERIC_FONT, 25.5f, 148, 6, MAP_NUMERIC, -1},               // 116
    {TEX_HUD_NUMERIC_FONT, 25.5f, 130, 6, MAP_NUMERIC, 1},                // 117 CHARSET_LAST
};

const Charset* charset_of(int charset) {
    if (charset < CHARSET_FIRST || charset > CHARSET_LAST) return nullptr;
    return &CHARSETS[charset - CHARSET_FIRST];
}

// The full map is the atlas's order of glyph cells; a character it lacks takes the blank cell 0.
int full_cell(int c) {
    if (c <= 0 || c > 126) return 0;
    const char* p = std::strchr(atlas::FULL_MAP, c);
    return p ? int(p - atlas::FULL_MAP) : 0;
}

int small_cell(int c, int map) {
    if (c >= '0' && c <= '9') return c - '0';
    switch (map) {
    case MAP_DIGITS: return c == '.' ? 10 : c == '_' ? 11 : c == '-' ? 12 : c == ' ' ? 13 : c == ':' ? 14 : 0;
    case MAP_CLOCK: return c == ':' ? 10 : c == 'C' ? 11 : c == 'F' ? 12 : c == '-' ? 13 : 0;
    default: return c == '.' ? 10 : 0;
    }
}

bool is_break(char c) { return c == ' ' || c == '-' || c == '/' || c == ':'; }

float round_away(float v) { return v < 0 ? -std::floor(-v + 0.5f) : std::floor(v + 0.5f); }

// The glyphs of a text run waiting to go out: per corner s t, x y, r g b a.
struct GlyphVtx {
    float st[2], xy[2], rgba[4];
};
struct TextRun {
    bool open = false;
    int texture = -1;              // the font texture of the glyphs waiting
    float rgba[4] = {1, 1, 1, 1};  // the colour of the text being laid out
    bool coloured = false;         // a text of the run has set its colour
    std::vector<GlyphVtx> v;
    void flush() {
        if (v.empty()) return;
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, sizeof(GlyphVtx), v[0].xy);
        glTexCoordPointer(2, GL_FLOAT, sizeof(GlyphVtx), v[0].st);
        glColorPointer(4, GL_FLOAT, sizeof(GlyphVtx), v[0].rgba);
        glDrawArrays(GL_QUADS, 0, GLsizei(v.size()));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        v.clear();
    }
};
TextRun run;

// Whether this text's glyphs join the open run (not in canvas mode, where text draws as it comes).
bool gathering() { return run.open && !to_array; }

// Text preset, colour, the charset's texture; the caller then opens its quad batch (in a run the
// glyphs are gathered instead, with the colour).
const Charset* begin_text(int color, int charset) {
    OGL_setstate(STATE_2D_KEYED);
    const Charset* cs = charset_of(charset);
    if (gathering()) {
        // the colour goes with the glyphs; the texture changes only once those of the old one are out
        if (OGL_colorINDEX_value(color, 1, run.rgba)) run.coloured = true;
        if (cs && cs->texture != run.texture) {
            run.flush();
            run.texture = cs->texture;
        }
    } else {
        OGL_setcolorINDEX(color, 1);
    }
    if (cs) OGL_bindtex(cs->texture, 1);
    return cs;
}

// The four corners of glyph n at (x, y): texture s t and position x y.
bool glyph_corners(float x, float y, int n, int charset, float out[4][4]) {
    const Charset* cs = charset_of(charset);
    if (!cs) return false;
    int cell = OGL_char_cell(n, charset);
    bool dbl = cs->map == MAP_DOUBLE;
    float w = dbl ? 13.0f : 6.0f, h = dbl ? 13.0f : 11.0f;
    int per_row = dbl ? 40 : 21;
    float s = cs->s + float(cell % per_row) * w, t = cs->t + float(cell / per_row) * h;
    float adj = float(cs->width_adjust);
    const float k = 1.0f / 512.0f;
    const float c[4][4] = {{s * k, t * k, x, y},
                           {s * k, (t + h) * k, x, y + h},
                           {(s + w) * k, (t + h) * k, x + w + adj, y + h},
                           {(s + w) * k, t * k, x + w + adj, y}};
    for (int p = 0; p < 4; ++p)
        for (int e = 0; e < 4; ++e) out[p][e] = c[p][e];
    return true;
}

// One glyph of a text: into the run, or straight into the caller's quad batch.
void glyph(float x, float y, int n, int charset) {
    if (!gathering()) {
        OGL_char(x, y, n, charset);
        return;
    }
    float c[4][4];
    if (!glyph_corners(x, y, n, charset, c)) return;
    for (const auto& p : c) {
        GlyphVtx g{{p[0], p[1]}, {p[2], p[3]}, {run.rgba[0], run.rgba[1], run.rgba[2], run.rgba[3]}};
        run.v.push_back(g);
    }
}

// The quad batch of one text, when it is not gathered into a run.
void text_begin() {
    if (!gathering()) glBegin(GL_QUADS);
}
void text_end() {
    if (!gathering()) glEnd();
}

}  // namespace

int OGL_charset_texture(int charset) {
    const Charset* cs = charset_of(charset);
    return cs ? cs->texture : 0;
}

int OGL_charset_advance(int charset) {
    const Charset* cs = charset_of(charset);
    return cs ? cs->advance : 0;
}

int OGL_char_cell(int n, int charset) {
    const Charset* cs = charset_of(charset);
    if (!cs) return 0;
    switch (cs->map) {
    case MAP_DOUBLE: return n;
    case MAP_FULL: return full_cell(n);
    default: return small_cell(n, cs->map);
    }
}

void OGL_char(float x, float y, int n, int charset) {
    float c[4][4];
    if (!glyph_corners(x, y, n, charset, c)) return;
    for (const auto& p : c) glTexCoord2f(p[0], p[1]), glVertex2f(p[2], p[3]);
}

void OGL_text_run_begin() {
    run.flush();
    run.open = true;
    run.texture = -1;
    run.coloured = false;
}

void OGL_text_run_end() {
    if (!run.open) return;
    run.flush();
    run.open = false;
    // the last text's colour stays current, as if the texts had gone out one by one
    if (run.coloured) glColor4fv(run.rgba);
    run.coloured = false;
}

void OGL_string(int color, float x, float y, const char* input, float dx, int charset) {
    float pen_x = round_away(x + mnw.win_x), pen_y = round_away(y + mnw.win_y) - 2;
    const float x1 = pen_x;
    const Charset* cs = begin_text(color, charset);
    if (!cs || !input) return;
    const bool dbl = cs->map == MAP_DOUBLE;
    const float adv = float(cs->advance);
    const bool wrap = dx < TEXT_NO_WRAP;
    text_begin();
    int p = 0;
    while (input[p]) {
        // double-byte text moves in byte pairs, a newline pair included: an odd last byte has no
        // partner and ends the text
        if (dbl && !input[p + 1]) break;
        if (input[p] != '\n') {
            int code;
            if (dbl) code = (int((unsigned char)input[p]) - 1) * 127 + (int((unsigned char)input[p + 1]) - 1);
            else code = (unsigned char)input[p];
            glyph(pen_x, pen_y, code, charset);
            pen_x += adv;
        }
        p += dbl ? 2 : 1;
        if (wrap) {
            float word = 0;
            for (int q = p; input[q] && !is_break(input[q]); ++q) word += adv;
            if (is_break(input[p - 1]) && x1 + dx < pen_x + word) {
                pen_x = x1;
                pen_y -= 10;
            }
        }
        if (input[p] == '\n') {
            pen_x = x1;
            pen_y -= 10;
        }
    }
    text_end();
}

void OGL_number(int color, float x, float y, float input, int dig, int dec, int sign, int charset) {
    float pen_x = round_away(x + mnw.win_x), pen_y = round_away(y + mnw.win_y) - 2;
    const Charset* cs = begin_text(color, charset);
    if (!cs) return;
    const float a = float(cs->advance);
    const bool neg = input < 0;
    double v = std::fabs(double(input));
    if (dec < 0) dec = 0;
    if (dec > 9) dec = 9;
    // The scaled integer is kept in 64 bits so that values of a billion and more keep every digit.
    double scaled = v * std::pow(10.0, dec) + 0.5;
    int64_t N = scaled < 9.0e18 ? int64_t(scaled) : INT64_MAX;
    int r = 1;
    for (int64_t q = N; q >= 10 && r < 19; q /= 10) ++r;

    text_begin();
    if (sign) glyph(pen_x - 6, pen_y, (neg && N != 0) ? '-' : ' ', charset);
    if (r > dig || dig > 18) {
        int e = 2;
        double m = std::fabs(double(input));
        // an infinite or undefined value would never come down to three digits: show the largest form
        if (!std::isfinite(m)) m = 999, e = 10;
        while (m > 999) {
            m /= 10;
            ++e;
        }
        int mi = int(round_away(float(m)));
        glyph(pen_x, pen_y, '0' + (mi / 100) % 10, charset);
        glyph(pen_x + a / 2, pen_y - 1, '.', charset);
        glyph(pen_x + a, pen_y, '0' + (mi / 10) % 10, charset);
        glyph(pen_x + 2 * a, pen_y, '0' + mi % 10, charset);
        glyph(pen_x + 3 * a, pen_y, 'x', charset);
        glyph(pen_x + 4 * a, pen_y, e <= 9 ? '0' + e : '0', charset);
        text_end();
        return;
    }
    int64_t place = 1;
    for (int k = 1; k < dig; ++k) place *= 10;
    for (int i = 0; i < dig; ++i, place /= 10) glyph(pen_x + float(i) * a, pen_y, '0' + int((N / place) % 10), charset);
    // cell i shows position dig - 1 - i
    auto cell_x = [&](int position) { return pen_x + float(dig - 1 - position) * a; };
    if (dec >= 1) glyph(cell_x(dec) + a / 2, pen_y - 1, '.', charset);
    if (charset == CHARSET_NUMBERS) {
        if (dig - dec >= 4) glyph(cell_x(dec + 3) + 5, pen_y, ',', charset);
        if (dig - dec >= 7) glyph(cell_x(dec + 6) + 5, pen_y, ',', charset);
    }
    text_end();
}
