#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gfx/palette.h"
#include "gfx/widgets.h"
#include "gfx_fixture.h"

namespace {
using namespace gfxtest;

// Draws one bar into the work canvas and returns the first and last lit texel of its middle row.
std::pair<int, int> bar_span(float rat, float pwr, int col = COL_HUD_GREEN_20) {
    memset(scratch_array, 0, 4 * 1024 * 16);
    to_array = 1;
    ratio_bar(10, 2, 100, 8, &rat, col, pwr, "help");
    to_array = 0;
    int first = -1, last = -1;
    for (int x = 0; x < 200; ++x)
        if (scratch_array[4 * (1024 * 5 + x) + 3]) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

TEST(RatioBar, LengthAlignmentAndLimits) {
    open_screen();
    pointer(-100, -100);
    struct Case {
        float rat, pwr;
        int first, last;
    };
    const Case cases[] = {
        {0.25f, 1, 10, 34},    // a quarter of 100 units from the left
        {0.25f, 2, 10, 59},    // square root: half
        {0.25f, -1, 85, 109},  // negative power: right-aligned
        {0.0f, 1, 10, 11},     // never shorter than 2
        {4.0f, 1, 10, 109},    // never longer than the width
    };
    for (const Case& c : cases) {
        auto span = bar_span(c.rat, c.pwr);
        EXPECT_EQ(span.first, c.first) << c.rat << " " << c.pwr;
        EXPECT_EQ(span.second, c.last) << c.rat << " " << c.pwr;
    }
}

TEST(RatioBar, ColoursByLetterAndHoverHelp) {
    open_screen();
    pointer(-100, -100);
    bar_span(0.5f, 1, COL_HUD_GREEN_20);
    const unsigned char* fill = scratch_array + 4 * (1024 * 5 + 30);
    EXPECT_EQ(fill[0], (unsigned char)std::lround(col_rgb[COL_HUD_GREEN_40][0] * 255));
    EXPECT_EQ(fill[1], (unsigned char)std::lround(col_rgb[COL_HUD_GREEN_40][1] * 255));
    const unsigned char* bottom = scratch_array + 4 * (1024 * 2 + 30);
    EXPECT_EQ(bottom[1], (unsigned char)std::lround(col_rgb[COL_HUD_GREEN_10][1] * 255));  // light bottom edge
    EXPECT_STREQ(mnw.help_message, "");

    pointer(2, 5);  // within 10 units left of the bar
    bar_span(0.5f, 1);
    EXPECT_STREQ(mnw.help_message, "help");
    pointer(125, 5);  // beyond the right margin
    bar_span(0.5f, 1);
    EXPECT_STREQ(mnw.help_message, "");
}

}  // namespace
