// Walker dynamics in the headless harness: standing, walking, turning, jets, water and landing.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "shell/kv_types.h"
#include "support/battle_harness.h"

namespace {

class Walker : public testing::Test {
protected:
    void start(float prd = 0.05f) {
        bh::options o;
        o.prd = prd;
        bh::begin(o);
        bh::flat_ground(100);
    }
    void TearDown() override { bh::end(); }
};

// Dropped 2 m onto flat ground, an Atlantic comes to rest on its feet: level, with the feet a
// little into the ground, at every step size the game can run.
TEST_F(Walker, DropOnFlatGroundSettlesAtEveryStep) {
    for (float prd : {0.02f, 0.05f, 0.08f}) {
        SCOPED_TRACE(prd);
        start(prd);
        bh::build(0, 1, 0, {1, 1});
        bh::place(0, 5000, -5000, 0, 2);
        bh::step(int(20 / prd));
        EXPECT_EQ(bh::violations(), "");
        const ata2_struct& s = ata2[0];
        EXPECT_LT(std::fabs(s.vy_wrl), 0.05f);
        EXPECT_LT(std::fabs(ata1[0].the), 1.0f);
        EXPECT_LT(std::fabs(ata1[0].phi), 1.0f);
        for (int l = 0; l < 2; ++l) {
            const float sole = ata1[0].y + s.xyz_leg[l][7][1] - s.len_leg[7];
            EXPECT_GT(100 - sole, 0.0f) << "foot " << l << " touches";
            EXPECT_LT(100 - sole, 0.3f) << "foot " << l << " penetration";
        }
        // the body stays clear of the ground
        EXPECT_GT(ata1[0].y + s.bnd_box[2][2], 100.0f);
        bh::end();
    }
}

}  // namespace
