// The harness itself: a seeded battle on a generated planet runs the same to the bit every time,
// and the dynamics invariants hold at every step.
#include <gtest/gtest.h>

#include <cstdint>

#include "records/ataw_records.h"
#include "support/battle_harness.h"

namespace {

// A minute of battle on a planet: two fleets of five, half of each walking at different
// throttles and turns, the rest standing.  Returns the state hash at the end.
uint64_t minute_of_battle(const char* planet, uint32_t seed, std::string* problems) {
    bh::options o;
    o.frame = 0.05f;
    o.seed = seed;
    bh::begin(o);
    const int human[5] = {CLASS_ATLANTIC, CLASS_OLYMPIC, CLASS_AGAMEMNON, CLASS_CYCLONE, CLASS_GALAXY};
    for (int k = 0; k < 5; ++k) {
        bh::build(k, human[k], 0, {WPN_VULCAN, WPN_PULSE, WPN_VULCAN, WPN_PULSE}, 1, 3, 3, 2, 1);
        bh::build(SIDE_SLOTS + k, FIRST_ALIEN_CLASS + k, 1, {});
    }
    EXPECT_TRUE(bh::load_planet(planet));
    for (int k = 0; k < 5; k += 2) {
        ata1[k].thrott_cha_req_RAT = 0.4f + 0.3f * k;
        ata1[k].psidot_cha_req_RAT = 0.1f * (k - 2);
        ata1[10 + k].thrott_cha_req_RAT = 1.25f - 0.2f * k;
    }
    bh::step(int(60 / o.frame));
    *problems = bh::violations();
    const uint64_t h = bh::state_hash();
    bh::end();
    return h;
}

TEST(BattleHarness, SameSeedSameBattleToTheBit) {
    for (const char* planet : {"ter_h_highland", "ter_c_harbour"}) {
        SCOPED_TRACE(planet);
        std::string p1, p2, p3;
        const uint64_t a = minute_of_battle(planet, 77, &p1);
        const uint64_t b = minute_of_battle(planet, 77, &p2);
        const uint64_t c = minute_of_battle(planet, 78, &p3);
        EXPECT_EQ(p1, "");
        EXPECT_EQ(p3, "");
        EXPECT_EQ(a, b);
        EXPECT_NE(a, c);  // another seed places the fleets elsewhere
    }
}

}  // namespace
