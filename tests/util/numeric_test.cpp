/*
 * Checks the numeric helpers mostly by tables whose rows hold a label, a computed result and the
 * expected value, so one loop reports a failing row by name. Floats in the tables are compared
 * exactly, so a new row needs inputs whose result is exact. The region test instead keeps the
 * arguments in its table and makes the call in the loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "util/numeric.h"
#include "util/game_strings.h"

TEST(MathHelpers, EdgeCases) {
    // interp takes two points, x and a flag: at x = 15 on the line from (0, 0) to (10, 100) flag 0
    // holds the end value 100 and flag 1 runs on to 150; equal x values give the mean of 10 and
    // 20. fltwrap moves by a single turn, so 800 becomes 440, still out of range.
    const struct {
        const char* what;
        float got, want;
    } f[] = {
        {"interp flat x", interp(2, 10, 2, 20, -7, 1), 15},
        {"interp flat x2", interp(2, 10, 2, 20, 99, 0), 15},
        {"interp clamps", interp(0, 0, 10, 100, 15, 0), 100},
        {"interp extrapolates", interp(0, 0, 10, 100, 15, 1), 150},
        {"interp reversed x", interp(10, 100, 0, 0, -5, 0), 0},
        {"interp middle", interp(0, 0, 10, 100, 2.5f, 0), 25},
        {"fltwrap", fltwrap(370, 0, 360), 10},
        {"fltwrap one step", fltwrap(800, 0, 360), 440},
        {"fltwrap below", fltwrap(-10, 0, 360), 350},
        {"fltlim low", fltlim(-1, 0, 1), 0},
        {"fltlim high", fltlim(2, 0, 1), 1},
        {"fltnear down", fltnear(7, 5), 5},
        {"fltnear half", fltnear(7.5f, 5), 10},
        {"sign 0", sign(0.0f), 1},
        {"sign -0", sign(-0.0f), 1},
        {"sign neg", sign(-3), -1},
        {"signsqr", signsqr(-3), -9},
        {"signsqr pos", signsqr(3), 9},
        {"fallout mid", fallout(5, 0, 10), 10},
        {"fallout low", fallout(4.9f, 0, 10), 0},
        {"fallout outside", fallout(-1, 0, 10), -1},
        {"closer_assymp", closer_assymp(0, 10, 0.25f), 2.5f},
        {"closer jump", closer_assymp(3, 10, 1), 10},
        {"closer hold", closer_assymp(3, 10, 0), 3},
        {"fastfabs", fastfabs(-2.5f), 2.5f},
        {"fast_abs", fast_abs(-7), 7},
        {"fast_abs min", fast_abs(std::numeric_limits<int>::min()), 2147483648.0f},
        {"pythag2", pythag(3, 4), 5},
        {"pythag3", pythag(2, 3, 6), 7},
        {"min3", fltmin3(3, 1, 2), 1},
        {"max3", fltmax3(3, 1, 5), 5},
        {"min4", fltmin4(4, 3, 2, 9), 2},
        {"max4", fltmax4(4, 3, 2, 9), 9},
    };
    for (const auto& c : f) EXPECT_EQ(c.got, c.want) << c.what;

    // intwrap counts both ends, so its turn is 360 steps: -1 + 360 = 359. With the limits the
    // wrong way round intlim lifts 5 to 10 and stops there. intround takes halves away from zero;
    // intnear rounds the quotient, -8 / 5 = -1.6 to -2, and gives -10.
    const struct {
        const char* what;
        int got, want;
    } i[] = {
        {"intwrap below", intwrap(-1, 0, 359), 359},
        {"intwrap above", intwrap(360, 0, 359), 0},
        {"intwrap one step", intwrap(800, 0, 359), 440},
        {"intlim min first", intlim(5, 10, 0), 10},
        {"intlim then max", intlim(15, 10, 0), 0},
        {"intround 0.5", intround(0.5f), 1},
        {"intround -0.5", intround(-0.5f), -1},
        {"intround -0.4", intround(-0.4f), 0},
        {"intround 2.5", intround(2.5f), 3},
        {"intround -2.5", intround(-2.5f), -3},
        {"intnear", intnear(-8, 5), -10},
        {"intnear up", intnear(13, 5), 15},
        {"intrange in", intrange(3, 3, 5), 1},
        {"intrange reversed", intrange(4, 5, 3), 0},
        {"fltrange edge", fltrange(5, 3, 5), 1},
        {"intbox", intbox(1, 2, 0, 0, 2, 2), 1},
        {"intbox out", intbox(1, 3, 0, 0, 2, 2), 0},
        {"fltbox", fltbox(0.5f, 0, 0, 0, 1, 1), 1},
        {"intmin2", intmin2(-2, 4), -2},
        {"intmax2", intmax2(-2, 4), 4},
    };
    for (const auto& c : i) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(MathHelpers, NormalsAndExchange) {
    float a[3] = {1, 0, 0}, b[3] = {0, 0, 1}, n[3];
    find_normal_vects(a, b, n);
    EXPECT_EQ(n[0], 0);
    EXPECT_EQ(n[1], -1);
    EXPECT_EQ(n[2], 0);
    float c[3] = {2, 4, 6};
    // Parallel vectors have a zero cross product that cannot be scaled to length 1, so the result
    // falls back to (0, 1, 0).
    find_normal_vects(a, a, n);
    EXPECT_EQ(n[1], 1);
    find_normal_vects(c, c, n);
    EXPECT_TRUE(n[0] == 0 && n[1] == 1 && n[2] == 0);
    float d[3] = {0, 3, 0};
    // The cross product is (-18, 0, 6), about 19 long, so a length of 1 shows that it was scaled.
    find_normal_vects(c, d, n);
    EXPECT_NEAR(pythag(n[0], n[1], n[2]), 1, 1e-6);

    int x = 1, y = 2;
    int_switch(&x, &y);
    EXPECT_EQ(x * 10 + y, 21);
    float p = 1.5f, q = -2;
    flt_switch(&p, &q);
    EXPECT_TRUE(p == -2 && q == 1.5f);
    char s[500] = "first", t[500] = "second";
    str_switch(s, t);
    EXPECT_STREQ(s, "second");
    EXPECT_STREQ(t, "first");
    chr_switch(&s[0], &t[0]);
    EXPECT_TRUE(s[0] == 'f' && t[0] == 's');
}

TEST(MathHelpers, ClockwiseRegion) {
    // The region lies to the right of the edge from (x1, z1) to (x2, z2). A mainly east-west edge
    // compares z with the edge's z at that x (zc), a steeper one compares x with xc: on (0, 0) to
    // (10, 20) at z = 10, xc is 5, so 4 is inside and 6 is not. dis moves the edge outwards: with
    // 2 the line z = 0 becomes z = -2 and takes in z = -1.
    const struct {
        float x1, z1, x2, z2, x, z, dis;
        int want;
    } c[] = {
        {3, 3, 3, 3, 3, 3, 0, 0},                                        // a point is no edge
        {0, 0, 10, 0, 5, 1, 0, 1},                                       // east edge: inside is south (z grows)
        {0, 0, 10, 0, 5, -1, 0, 0},      {0, 0, 10, 0, 5, -1, 2, 1},     // widened by 2
        {10, 0, 0, 0, 5, -1, 0, 1},                                      // west edge: inside is north
        {10, 0, 0, 0, 5, 1, 0, 0},       {0, 0, 0, 10, -1, 5, 0, 1},     // south edge: inside is west
        {0, 0, 0, 10, 1, 5, 0, 0},       {0, 10, 0, 0, 1, 5, 0, 1},      // north edge: inside is east
        {0, 10, 0, 0, -1, 5, 0, 0},      {0, 0, 10, 10, 5, 6, 0, 1},     // diagonal ties take the z test: z > zc
        {0, 0, 10, 10, 5, 4, 0, 0},      {0, 0, 10, 20, 4, 10, 0, 1},    // mainly south: x < xc
        {0, 0, 10, 20, 6, 10, 0, 0},     {0, 0, 10, -20, 6, -10, 0, 1},  // mainly north: x > xc
        {0, 0, -10, 20, -6, 10, 0, 1},                                   // west, mainly south: x < xc
        {0, 0, -10, -20, -4, -10, 0, 1},                                 // west, mainly north: x > xc
    };
    for (const auto& e : c)
        EXPECT_EQ(inside_cw_reg(e.x1, e.z1, e.x2, e.z2, e.x, e.z, e.dis), e.want)
            << e.x1 << "," << e.z1 << " -> " << e.x2 << "," << e.z2 << " at " << e.x << "," << e.z;
}
