#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "util/random.h"

namespace {

// The game's generator, written out independently.
struct lcg {
    uint32_t state;
    int next() {
        state = state * 1103515245u + 12345u;
        return (int)((state >> 16) & 32767u);
    }
};

}  // namespace

TEST(Random, TableHoldsTheFirstThousandDrawsOnEveryRun) {
    // Before anything else draws, the table takes draws 1..1000 from state 1.
    lcg g{1};
    std::vector<int> first;
    first.reserve(1000);
    for (int i = 0; i < 1000; i++) first.push_back(g.next());
    const int known[5] = {16838, 5758, 10113, 17515, 31051};
    for (int i = 0; i < 5; i++) EXPECT_EQ(first[i], known[i]) << i;

    for (int i = 0; i < 1000; i++) {
        float expect = (float)((double)first[i] * (double)0.9999f * (1.0 / 32767.0));
        ASSERT_EQ(flt_seedrand(0, 1, i), expect) << "entry " << i;
        ASSERT_GE(expect, 0.0f);
        ASSERT_LE(expect, 0.9999f);
    }
    const struct {
        int i;
        float v;
    } given[] = {{0, 0.5138193f}, {1, 0.1757080f}, {2, 0.3086028f},  {3, 0.5344782f},
                 {4, 0.9475355f}, {5, 0.1717105f}, {999, 0.5677096f}};
    for (const auto& c : given) EXPECT_NEAR(flt_seedrand(0, 1, c.i), c.v, 1e-7) << c.i;
}

TEST(Random, DrawsFollowTheGeneratorAndScaleByTheRules) {
    lcg g{rand_state()};
    // intrand over 0..32767 returns the raw draw; a one-value range still costs a draw.
    EXPECT_EQ(intrand(0, 32767), g.next());
    EXPECT_EQ(intrand(5, 5), 5);
    g.next();
    EXPECT_EQ(intrand(0, 32767), g.next());
    for (int k = 0; k < 200; k++) {
        int r = g.next();
        EXPECT_EQ(intrand(0, 1), r < 16384 ? 0 : 1);
        r = g.next();
        EXPECT_EQ(intrand(-3, 7), -3 + r * 11 / 32768);
        r = g.next();
        float f = fltrand(10, 2);  // reversed bounds stay between them
        EXPECT_EQ(f, 10.0f + (float)((double)r * -8.0 * (1.0 / 32767.0)));
        EXPECT_TRUE(f >= 2 && f <= 10);
    }
    // Wide ranges do not overflow: the whole int range stays in range and spreads out.
    bool low = false, high = false;
    for (int k = 0; k < 200; k++) {
        int64_t r = g.next();
        int v = intrand(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        EXPECT_EQ((int64_t)v, (int64_t)std::numeric_limits<int>::min() + r * 4294967296LL / 32768);
        low |= v < -1000000000;
        high |= v > 1000000000;
    }
    EXPECT_TRUE(low && high);
}

TEST(Random, SeededLookupsRepeatAndWrapTheSeed) {
    uint32_t before = rand_state();
    EXPECT_EQ(flt_seedrand(0, 1, 1234), flt_seedrand(0, 1, 234));
    EXPECT_EQ(flt_seedrand(-5, 5, 77), flt_seedrand(-5, 5, 1077));
    EXPECT_EQ(flt_seedrand(2, 4, 3), 2 + 2 * flt_seedrand(0, 1, 3));
    // A negative seed indexes the table from its start, never before it.
    EXPECT_EQ(flt_seedrand(0, 1, -1), flt_seedrand(0, 1, 999));
    EXPECT_EQ(flt_seedrand(0, 1, -1000), flt_seedrand(0, 1, 0));
    EXPECT_EQ(int_seedrand(0, 9, -7), int_seedrand(0, 9, 993));
    for (int s = 0; s < 1000; s++) {
        int v = int_seedrand(3, 8, s);
        ASSERT_TRUE(v >= 3 && v <= 8);
        ASSERT_EQ(v, 3 + (int)(6.0f * flt_seedrand(0, 1, s)));
    }
    EXPECT_EQ(rand_state(), before);  // lookups never draw
}
