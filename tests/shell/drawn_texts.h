// Shell screens drawn offscreen and read back as texts (the glyph capture of the set-up screens).
#pragma once
#include "gfx/palette.h"
#include "support/screen_fixture.h"

// The text run that reads exactly s, or nullptr.
inline const quicktest::Text* drawn_text(const std::vector<quicktest::Text>& all, const std::string& s) {
    for (const quicktest::Text& t : all)
        if (t.s == s) return &t;
    return nullptr;
}

// Whether a text is drawn in a palette colour; COL_HUD_GREEN flickers down to 80 percent.
inline bool drawn_in(const quicktest::Text* t, int index) {
    for (int k = 0; k < 3; k++) {
        float want = col_rgb[index][k], lo = index == COL_HUD_GREEN ? 0.79f * want : want - 0.01f;
        if (t->rgb[k] < lo || t->rgb[k] > want + 0.01f) return false;
    }
    return true;
}

// One text a screen must draw: where its first glyph cell sits (the baseline is 2 units below)
// and its palette colour (-1: the widget's own).
struct DrawnCase {
    std::string text;
    float x, y;
    int colour;
};

template <size_t N>
void expect_drawn(const std::vector<quicktest::Text>& all, const DrawnCase (&cases)[N]) {
    for (const DrawnCase& c : cases) {
        SCOPED_TRACE(c.text);
        const quicktest::Text* got = drawn_text(all, c.text);
        ASSERT_NE(got, nullptr) << quicktest::dump(all);
        EXPECT_EQ(got->x, c.x);
        EXPECT_EQ(got->y, c.y);
        if (c.colour >= 0) {
            EXPECT_TRUE(drawn_in(got, c.colour));
        }
    }
}
