// The atlas layout read back against the drawing code, glyph pixels on screen, and the layout
// rules of strings and numbers (captured as the quads the text calls emit).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/palette.h"
#include "gfx_fixture.h"
#include "gfx/atlas_layout.h"
#include "gfx/text.h"

using namespace gfxtest;

namespace {

bool shared(const char* a, const char* b) {
    for (const auto& s : atlas::SHARED)
        if ((std::string(s.a) == a && std::string(s.b) == b) || (std::string(s.a) == b && std::string(s.b) == a))
            return true;
    return false;
}

// The text a run of quads of a full-map charset shows, with each glyph's position.
struct Glyph {
    float x, y;
    char c;
};
std::vector<Glyph> glyphs(const std::vector<Quad>& quads, float base_s, float base_t) {
    std::vector<Glyph> out;
    std::vector<int> cs = cells(quads, base_s, base_t);
    for (size_t i = 0; i < quads.size(); ++i) {
        int c = cs[i];
        out.push_back({quads[i].x, quads[i].y, c >= 0 && c < atlas::CELLS ? atlas::FULL_MAP[c] : '?'});
    }
    return out;
}

std::string text_of(const std::vector<Glyph>& g) {
    std::string s;
    for (const auto& x : g) s += x.c;
    return s;
}

class Text : public ::testing::Test {
protected:
    void SetUp() override { open_screen(); }
};

}  // namespace

TEST(AtlasLayout, PiecesLieInsideAndOverlapOnlyWhereShared) {
    const int n = int(sizeof atlas::PIECES / sizeof atlas::PIECES[0]);
    for (int i = 0; i < n; ++i) {
        const auto& a = atlas::PIECES[i];
        EXPECT_TRUE(a.s0 >= 0 && a.t0 >= 0 && a.s1 <= 512 && a.t1 <= 512 && a.s0 < a.s1 && a.t0 < a.t1) << a.name;
        for (int j = i + 1; j < n; ++j) {
            const auto& b = atlas::PIECES[j];
            bool overlap = a.s0 < b.s1 && b.s0 < a.s1 && a.t0 < b.t1 && b.t0 < a.t1;
            bool lit_pair = std::string(b.name) == std::string(a.name) + "_lit";
            if (overlap && !lit_pair) {
                EXPECT_TRUE(shared(a.name, b.name)) << a.name << " overlaps " << b.name;
            }
        }
    }
}

// The names the widget code cuts pieces by stand for the pieces the generator draws under them.
TEST(AtlasLayout, PieceIdsNameTheirPieces) {
    const std::pair<atlas::PieceId, const char*> ids[] = {
        {atlas::BAR0_BUTTON, "bar0_button"},
        {atlas::BAR4_THIN_BAR, "bar4_thin_bar"},
        {atlas::PANEL0_TITLE, "panel0_title"},
        {atlas::PANEL6_GLASS, "panel6_glass"},
        {atlas::CHECK_BOX, "check_box"},
        {atlas::VKNOB_LIT, "vknob_lit"},
        {atlas::POINTER, "pointer"},
        {atlas::SPLASH_CELL_LIT, "splash_cell_lit"},
        {atlas::VSLIDER_TRACK, "vslider_track"},
        {atlas::NAME_LIST, "name_list"},
        {atlas::BACKGROUND, "background"},
        {atlas::GLYPHS101_ROW4, "glyphs101_row4"},
    };
    for (const auto& id : ids) EXPECT_STREQ(atlas::piece(id.first).name, id.second);
    EXPECT_FLOAT_EQ(atlas::centre_s(atlas::CHECK_BOX), 499);
    EXPECT_FLOAT_EQ(atlas::centre_t(atlas::CHECK_BOX), 348);
}

TEST(AtlasLayout, GeneratedFileHoldsEveryPiece) {
    const Bmp& img = atlas_file();
    ASSERT_EQ(img.w, 512);
    ASSERT_EQ(img.h, 512);
    for (const auto& p : atlas::PIECES) {
        int ink = 0;
        for (int t = p.t0; t < p.t1; ++t)
            for (int s = p.s0; s < p.s1; ++s) ink += !img.magenta(s, t);
        EXPECT_GT(ink, 0) << p.name << " is empty";
    }
    const uint8_t* bg = img.at(atlas::BACKGROUND_S, atlas::BACKGROUND_T);
    EXPECT_EQ(std::vector<int>(bg, bg + 3), std::vector<int>(atlas::BACKGROUND_RGB, atlas::BACKGROUND_RGB + 3));
    // glyphs: white on magenta, ink in every cell but the space
    for (const auto& cs : atlas::CHARSETS)
        for (int n = 0; n < atlas::CELLS; ++n) {
            int s0 = cs.s + (n % 21) * 6, t0 = cs.t + (n / 21) * 11, ink = 0;
            for (int t = t0; t < t0 + 11; ++t)
                for (int s = s0; s < s0 + 6; ++s) {
                    const uint8_t* p = img.at(s, t);
                    bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
                    EXPECT_TRUE(white || img.magenta(s, t)) << cs.charset << " cell " << n;
                    ink += white;
                }
            if (n == 0) {
                EXPECT_EQ(ink, 0) << "space of " << cs.charset;
            } else {
                EXPECT_GT(ink, 0) << cs.charset << " '" << atlas::FULL_MAP[n] << "'";
            }
        }
}

// The plain panel that frames every screen shows its edge line at its top only: the rest of its
// 30-unit top border is body, so the top row of widgets does not sit on a line.  The dialogs'
// title bar above it keeps the title's band.
TEST(AtlasLayout, PlainPanelTopBorderIsBodyBelowItsEdge) {
    const Bmp& img = atlas_file();
    const atlas::Piece* panel = nullptr;
    for (const auto& p : atlas::PIECES)
        if (std::string(p.name) == "panel2_plain") panel = &p;
    ASSERT_NE(panel, nullptr);
    const int s = (panel->s0 + panel->s1) / 2;
    auto colour = [&](int t) {
        const uint8_t* p = img.at(s, t);
        return std::vector<int>(p, p + 3);
    };
    std::vector<std::vector<int>> body;
    for (int t = panel->t0 + 40; t < panel->t0 + 48; ++t) body.push_back(colour(t));
    for (int t = panel->t1 - 30; t < panel->t1 - 4; ++t)
        EXPECT_NE(std::find(body.begin(), body.end(), colour(t)), body.end())
            << "row " << panel->t1 - t << " from the top";
    // the title band of the dialogs' panel is not body
    EXPECT_EQ(std::find(body.begin(), body.end(), colour(512 - atlas::TITLE_BAND / 2)), body.end());
}

TEST(AtlasLayout, CharacterMapMatchesTheAtlasOrder) {
    for (int n = 0; n < atlas::CELLS; ++n)
        EXPECT_EQ(OGL_char_cell((unsigned char)atlas::FULL_MAP[n], CHARSET_TEXT), n) << n;
    EXPECT_EQ(OGL_char_cell('"', CHARSET_TEXT), 0);
    EXPECT_EQ(OGL_char_cell('~', CHARSET_LABEL), 0);
    EXPECT_EQ(OGL_char_cell(200, CHARSET_LABEL), 0);
    EXPECT_EQ(OGL_char_cell('.', CHARSET_HUD_WIDE_DIGITS), 10);
    EXPECT_EQ(OGL_char_cell(':', CHARSET_HUD_CLOCK), 10);
    EXPECT_EQ(OGL_char_cell(1234, CHARSET_DOUBLE_BYTE), 1234);
    EXPECT_EQ(OGL_charset_advance(CHARSET_MENU), 7);
    EXPECT_EQ(OGL_charset_advance(CHARSET_NUMBERS), 10);
    EXPECT_EQ(OGL_charset_texture(CHARSET_DOUBLE_BYTE), TEX_DOUBLE_BYTE_FONT);
    EXPECT_EQ(OGL_charset_texture(CHARSET_FIRST - 1), 0);
}

TEST_F(Text, EveryCharsetDrawsFromItsAtlasCells) {
    for (const auto& cs : atlas::CHARSETS) {
        auto q = capture([&] { OGL_string(COL_WHITE, 100, 100, "az", TEXT_NO_WRAP, cs.charset); });
        ASSERT_EQ(q.size(), 2u) << cs.charset;
        // 'a' is cell 12 (column 12, row 0), 'z' cell 62 (column 20, row 2)
        EXPECT_FLOAT_EQ(q[0].s, cs.s + 12 * 6.0f);
        EXPECT_FLOAT_EQ(q[0].t, cs.t);
        EXPECT_FLOAT_EQ(q[1].s, cs.s + 20 * 6.0f);
        EXPECT_FLOAT_EQ(q[1].t, cs.t + 2 * 11.0f);
        EXPECT_FLOAT_EQ(q[0].w, 6);
        EXPECT_FLOAT_EQ(q[0].h, 11);
    }
    // the save prompt and the numbers share the cells of the general text
    for (int charset : {CHARSET_PROMPT, CHARSET_NUMBERS}) {
        auto q = capture([&] { OGL_string(COL_WHITE, 100, 100, "a", TEXT_NO_WRAP, charset); });
        ASSERT_EQ(q.size(), 1u);
        EXPECT_FLOAT_EQ(q[0].s, 134 + 72);
        EXPECT_FLOAT_EQ(q[0].t, 289);
    }
}

TEST_F(Text, Charset103PutsGlyphPixelsWhereTheAtlasHasInk) {
    const Bmp& img = atlas_file();
    OGL_string(COL_WHITE, 100, 100, "Hg@", TEXT_NO_WRAP, CHARSET_LABEL);
    const auto& cs = atlas::CHARSETS[0];
    ASSERT_EQ(cs.charset, CHARSET_LABEL);
    const char* text = "Hg@";
    int ink = 0;
    for (int k = 0; k < 3; ++k) {
        int cell = OGL_char_cell(text[k], CHARSET_LABEL);
        int s0 = cs.s + (cell % 21) * 6, t0 = cs.t + (cell / 21) * 11;
        for (int j = 0; j < 11; ++j)
            for (int i = 0; i < 6; ++i) {
                uint8_t p[3];
                px(100 + 6 * k + i, 98 + j, p);  // glyphs start 2 units below the pen
                bool lit = p[0] > 200 && p[1] > 200 && p[2] > 200;
                bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
                if (img.magenta(s0 + i, t0 + j)) {
                    EXPECT_TRUE(black) << text[k] << " " << i << "," << j;
                } else {
                    EXPECT_TRUE(lit) << text[k] << " " << i << "," << j;
                    ++ink;
                }
            }
    }
    EXPECT_GT(ink, 20);
}

TEST_F(Text, NewlinesAndWrapping) {
    struct Case {
        const char* text;
        float dx;
        std::vector<std::pair<float, float>> at;
    };  // pen-relative x, y
    const Case cases[] = {
        {"AB\nCD", TEXT_NO_WRAP, {{0, 0}, {6, 0}, {0, -10}, {6, -10}}},
        {"\nAB", TEXT_NO_WRAP, {{0, 0}, {6, 0}}},      // a leading newline is skipped
        {"A\n\nB", TEXT_NO_WRAP, {{0, 0}, {0, -20}}},  // one empty line
        {"aaaa bbbbbbb",
         60,
         {{0, 0},
          {6, 0},
          {12, 0},
          {18, 0},
          {24, 0},
          {0, -10},
          {6, -10},
          {12, -10},
          {18, -10},
          {24, -10},
          {30, -10},
          {36, -10}}},
        {"aaaa bbbb", 60, {{0, 0}, {6, 0}, {12, 0}, {18, 0}, {24, 0}, {30, 0}, {36, 0}, {42, 0}, {48, 0}}},
        {"ab-cdefghij",
         40,
         {{0, 0},
          {6, 0},
          {12, 0},
          {0, -10},
          {6, -10},
          {12, -10},
          {18, -10},
          {24, -10},
          {30, -10},
          {36, -10},
          {42, -10}}},  // '-' stays at the end of its line
    };
    for (const auto& c : cases) {
        auto q = capture([&] { OGL_string(COL_WHITE, 200.4f, 300.6f, c.text, c.dx, CHARSET_TEXT); });
        ASSERT_EQ(q.size(), c.at.size()) << c.text;
        for (size_t i = 0; i < q.size(); ++i) {
            EXPECT_FLOAT_EQ(q[i].x - 200, c.at[i].first) << c.text << " glyph " << i;
            EXPECT_FLOAT_EQ(q[i].y - 299, c.at[i].second) << c.text << " glyph " << i;  // rounded 301, 2 lower
        }
    }
}

TEST_F(Text, DialogOriginMovesText) {
    mnw.win_x = 300, mnw.win_y = 200;
    auto q = capture([&] { OGL_string(COL_WHITE, 10, 20, "A", TEXT_NO_WRAP, CHARSET_LABEL); });
    mnw.win_x = mnw.win_y = 0;
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].x, 310);
    EXPECT_FLOAT_EQ(q[0].y, 218);
}

TEST_F(Text, NumbersInTheirFields) {
    struct Case {
        float v;
        int dig, dec, sign, charset;
        const char* cells;
        std::vector<float> xs;
    };
    // xs: pen-relative x of each quad in drawing order (sign first, digits, then point and commas)
    const Case cases[] = {
        {7, 3, 0, 0, CHARSET_TEXT, "007", {0, 6, 12}},
        {3.14159f, 4, 2, 0, CHARSET_TEXT, "0314.", {0, 6, 12, 18, 9}},
        {-2.5f, 2, 1, 1, CHARSET_TEXT, "-25.", {-6, 0, 6, 3}},
        {-0.04f, 2, 1, 1, CHARSET_TEXT, " 00.", {-6, 0, 6, 3}},
        {-277, 4, 0, 1, CHARSET_TEXT, "-0277", {-6, 0, 6, 12, 18}},  // a deficit keeps its minus sign
        {1234567, 9, 0, 0, CHARSET_NUMBERS, "001234567,,", {0, 10, 20, 30, 40, 50, 60, 70, 80, 55, 25}},
        {123456, 4, 0, 0, CHARSET_TEXT, "1.23x5", {0, 3, 6, 12, 18, 24}},
        {500, 2, 0, 0, CHARSET_TEXT, "5.00x2", {0, 3, 6, 12, 18, 24}},
        {999.6f, 2, 0, 0, CHARSET_TEXT, "1.00x3", {0, 3, 6, 12, 18, 24}},
        // a billion and more keeps its leading digit, and overflows a field that is one short
        {1234567936.0f, 10, 0, 0, CHARSET_TEXT, "1234567936", {0, 6, 12, 18, 24, 30, 36, 42, 48, 54}},
        {1234567936.0f, 9, 0, 0, CHARSET_TEXT, "1.23x9", {0, 3, 6, 12, 18, 24}},
        {1.0e12f, 4, 0, 0, CHARSET_TEXT, "1.00x0", {0, 3, 6, 12, 18, 24}},
        // a value that never comes down to three digits still ends in the overflow form
        {INFINITY, 4, 0, 1, CHARSET_TEXT, " 9.99x0", {-6, 0, 3, 6, 12, 18, 24}},
        {-INFINITY, 4, 0, 0, CHARSET_TEXT, "9.99x0", {0, 3, 6, 12, 18, 24}},
        {NAN, 4, 0, 0, CHARSET_TEXT, "9.99x0", {0, 3, 6, 12, 18, 24}},
    };
    for (const auto& c : cases) {
        auto q = capture([&] { OGL_number(COL_HUD_GREEN, 100, 200, c.v, c.dig, c.dec, c.sign, c.charset); });
        auto g = glyphs(q, 134, 289);
        EXPECT_EQ(text_of(g), c.cells) << c.v;
        ASSERT_EQ(g.size(), c.xs.size()) << c.v;
        for (size_t i = 0; i < g.size(); ++i) {
            EXPECT_FLOAT_EQ(g[i].x - 100, c.xs[i]) << c.v << " glyph " << i;
            bool lowered = g[i].c == '.';
            EXPECT_FLOAT_EQ(g[i].y, lowered ? 197 : 198) << c.v << " glyph " << i;
        }
    }
}

// A number's point lands in the blank column between its units and tenths digits, one row below
// the baseline, so 18.12 never reads as 1812.
TEST_F(Text, NumberPointStandsClearOfTheDigits) {
    // cells 0 1 8 1 2 from x 100, glyphs from y 198
    OGL_number(COL_HUD_GREEN, 100, 200, 18.12f, 5, 2, 0, CHARSET_TEXT);
    auto lit = [](int x, int y) {
        uint8_t p[3];
        px(x, y, p);
        return p[1] > 100;
    };
    const int gap = 100 + 3 * 6;  // first column of the tenths cell, blank in every digit
    EXPECT_TRUE(lit(gap, 198 + atlas::GLYPH_BASELINE - 1));
    for (int y = 198 + atlas::GLYPH_BASELINE; y < 198 + 11; ++y) EXPECT_FALSE(lit(gap, y)) << y;
    for (int y = 196; y < 198 + atlas::GLYPH_BASELINE; ++y) EXPECT_FALSE(lit(gap - 1, y)) << "units digit " << y;
    // the digits themselves keep their ink on both sides of the point
    int ink8 = 0, ink1 = 0;
    for (int y = 198; y < 209; ++y)
        for (int x = 0; x < 6; ++x) ink8 += lit(112 + x, y), ink1 += lit(118 + x, y);
    EXPECT_GT(ink8, 10);
    EXPECT_GT(ink1, 6);
}

TEST_F(Text, DoubleByteTextTakesPairsAndStopsAtAnOddEnd) {
    // glyph (c1 - 1) * 127 + (c2 - 1): bytes 2, 3 give 129 (column 9, row 3 of 13 x 13 cells)
    auto q = capture([&] { OGL_string(COL_WHITE, 50, 50, "\x02\x03\x01\x02\x05", TEXT_NO_WRAP, CHARSET_DOUBLE_BYTE); });
    ASSERT_EQ(q.size(), 2u);  // the fifth byte has no partner
    EXPECT_FLOAT_EQ(q[0].s, 9 * 13.0f);
    EXPECT_FLOAT_EQ(q[0].t, 3 * 13.0f);
    EXPECT_FLOAT_EQ(q[1].s, 1 * 13.0f);
    EXPECT_FLOAT_EQ(q[1].x - q[0].x, 14);
    EXPECT_FLOAT_EQ(q[0].w, 13);
    auto single = capture([&] { OGL_string(COL_WHITE, 50, 50, "\x07", TEXT_NO_WRAP, CHARSET_DOUBLE_BYTE); });
    EXPECT_TRUE(single.empty());
    // a newline is a pair too: the text stays in step, and the line starts again below
    auto lines =
        capture([&] { OGL_string(COL_WHITE, 50, 50, "\x02\x03\n\x05\x01\x02\n", TEXT_NO_WRAP, CHARSET_DOUBLE_BYTE); });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[1].s, 1 * 13.0f);  // glyph 1 from the bytes 1, 2
    EXPECT_FLOAT_EQ(lines[1].t, 0);
    EXPECT_FLOAT_EQ(lines[1].x, lines[0].x);
    EXPECT_FLOAT_EQ(lines[1].y, lines[0].y - 10);
}

// Texts gathered into a run draw the very pixels they draw one by one: each glyph keeps its own
// text's colour (palette lighting included), a change of font texture sends the glyphs before it
// out first, and the last text's colour is left current.
TEST_F(Text, RunDrawsTheSamePixelsAsTextByText) {
    // a second font texture under the id of the cockpit charsets: stripes of ink and clear texels
    static uint8_t tex[512 * 512 * 4];
    for (int t = 0; t < 512; ++t)
        for (int s = 0; s < 512; ++s) {
            uint8_t* p = tex + 4 * (t * 512 + s);
            const bool ink = (s + t) % 3 != 0;
            p[0] = uint8_t(s), p[1] = uint8_t(t), p[2] = 200, p[3] = ink ? 255 : 0;
        }
    glBindTexture(GL_TEXTURE_2D, TEX_HUD_FONT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 512, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    OGL_bindtex_forget(TEX_HUD_FONT);
    OGL_bindtex(TEX_HUD_FONT, 1);  // the bind cache holds what is bound
    r_manual_lighting = 0.5f, g_manual_lighting = 0.75f, b_manual_lighting = 1;

    auto texts = [] {
        OGL_string(COL_HUD_GREEN, 100, 700, "THROT:    %", TEXT_NO_WRAP, CHARSET_TEXT);
        OGL_number(COL_HUD_GREEN, 202, 700, 87.5f, 3, 0, 0, CHARSET_TEXT);
        // a lit palette entry, then the other texture
        OGL_string(COL_DARK_RED, 100, 680, "a long line that wraps at its width", 120, CHARSET_TEXT);
        OGL_number(COL_PULSE_GREEN, 300, 600, 123.25f, 5, 2, 1, CHARSET_HUD_WIDE_DIGITS);
        OGL_number(COL_PULSE_GREEN_FAST, 300, 580, -4, 3, 0, 1, CHARSET_HUD_DIGITS);
        OGL_string(COL_ORANGE, 100, 560, "back on the atlas, F1: 340 m", TEXT_NO_WRAP, CHARSET_LABEL);
        OGL_number(COL_HUD_GREEN_60, 100, 540, 12345678, 4, 0, 0, CHARSET_NUMBERS);  // too wide: the short form
    };
    auto frame = [](bool in_run, const std::function<void()>& draw, std::vector<uint8_t>* px_out, float* colour) {
        gl_fixture_clear(0.2f, 0.1f, 0.3f);
        if (in_run) OGL_text_run_begin();
        draw();
        if (in_run) OGL_text_run_end();
        glGetFloatv(GL_CURRENT_COLOR, colour);
        px_out->assign(size_t(1024) * 768 * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, px_out->data());
    };
    std::vector<uint8_t> one_by_one, gathered;
    float c1[4], c2[4];
    frame(false, texts, &one_by_one, c1);
    frame(true, texts, &gathered, c2);
    size_t ink = 0, differ = 0;
    for (size_t k = 0; k < one_by_one.size(); k += 4) {
        ink += one_by_one[k] != gathered[0] || one_by_one[k + 1] != gathered[1];
        differ += std::memcmp(&one_by_one[k], &gathered[k], 4) != 0;
    }
    EXPECT_GT(ink, 500u) << "the texts drew";
    EXPECT_EQ(differ, 0u) << "pixels the run drew otherwise";
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(c2[k], c1[k]) << "current colour " << k;

    // a run that holds no text leaves the current colour alone
    glColor4f(0.25f, 0.5f, 0.75f, 1);
    OGL_text_run_begin();
    OGL_text_run_end();
    glGetFloatv(GL_CURRENT_COLOR, c2);
    EXPECT_FLOAT_EQ(c2[0], 0.25f);
    EXPECT_FLOAT_EQ(c2[2], 0.75f);
    r_manual_lighting = g_manual_lighting = b_manual_lighting = 1;
}
