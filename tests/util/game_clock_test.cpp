/*
 * Checks that time_sec does not run backwards between calls, starts from a small base, and follows
 * an override until nullptr removes it.
 */
#include <gtest/gtest.h>

#include "util/game_clock.h"

namespace {
float g_fake_now = 0;
float fake_clock() { return g_fake_now; }
}  // namespace

TEST(Clock, MonotonicSecondsAndOverride) {
    float a = time_sec();
    float b = time_sec();
    EXPECT_GE(b, a);
    EXPECT_LT(a, 1000000.0f);  // a small base keeps millisecond steps
    g_fake_now = 42.5f;
    time_sec_override(fake_clock);
    EXPECT_EQ(time_sec(), 42.5f);
    time_sec_override(nullptr);
    EXPECT_GE(time_sec(), b);
}
