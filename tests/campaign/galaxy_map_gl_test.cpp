// The galaxy map drawn offscreen: what the set-up preview leaves alone, the tonnage the main map
// writes, and the hover pick with its help line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "campaign/campaign.h"
#include "gfx/gfx_fixture.h"
#include "records/game_records.h"
#include "util/random.h"

namespace {

struct GalaxyMapGL : testing::Test {
    void SetUp() override {
        gfxtest::open_screen();
        gfxtest::pointer(-500, -500);
        rand_set_state(777);
        sta2.size = 2;
        galaxy_set_dimensions();
        generate_galaxy();
        start_galaxy();
        msc.map_dis = 3.8f * sta2.gal_maxDIM;
        msc.map_psi = 20;
        msc.map_the = 30;
        mnw.prd = 0.05f;
        for (int k = 0; k < 200; ++k) display_galaxy(38, 150, 698, 552, -1, 1);  // the camera settles
    }
    void TearDown() override { gfxtest::pointer(-500, -500); }
};

TEST_F(GalaxyMapGL, PreviewLeavesTonnageAloneTheMainMapWritesIt) {
    for (int p = 0; p < sta2.num_pla; ++p) pla[p].fleet_ton = -1;
    display_galaxy(170, 48, 816, 654, -1, 1);
    for (int p = 0; p < sta2.num_pla; ++p) EXPECT_FLOAT_EQ(pla[p].fleet_ton, -1) << p;
    display_galaxy(38, 150, 698, 552, HOME_HUMAN, 1);
    EXPECT_FLOAT_EQ(pla[HOME_ALIEN].fleet_ton, 2 * 80000.0f);  // two class-10 ATAWs at their mass limit
    EXPECT_FLOAT_EQ(pla[HOME_HUMAN].fleet_ton, 0);
}

TEST_F(GalaxyMapGL, HoverNamesTheNearestPlanetAndExplainsItWhenClose) {
    const int p = 5;
    float x, y;
    ASSERT_EQ(galaxy_screen_pos(p, &x, &y), 1);
    // the pointer right on the planet: it is picked and its help line is set
    gfxtest::pointer(x + 2, y - 1);
    int nearest = -1;
    float best = 1e9f;
    for (int q = 0; q < sta2.num_pla; ++q) {
        float qx, qy;
        if (galaxy_screen_pos(q, &qx, &qy) && std::hypot(qx - x - 2, qy - y + 1) < best) {
            best = std::hypot(qx - x - 2, qy - y + 1);
            nearest = q;
        }
    }
    EXPECT_EQ(display_galaxy(38, 150, 698, 552, HOME_HUMAN, 1), nearest);
    static const char* const kind[4] = {"This is a terraformable planet", "This is a metal-rich-planet",
                                        "This is an energy-rich planet", "This is a black hole"};
    EXPECT_EQ(strncmp(mnw.help_message, kind[pla[nearest].type], strlen(kind[pla[nearest].type])), 0)
        << mnw.help_message;
    EXPECT_NE(strstr(mnw.help_message, "weakest defenses"), nullptr);

    // outside the map the selected planet stands, and no help is set
    gfxtest::pointer(900, 100);
    EXPECT_EQ(display_galaxy(38, 150, 698, 552, HOME_HUMAN, 1), HOME_HUMAN);
    EXPECT_STREQ(mnw.help_message, "");

    // a corner of the map far from every planet: the nearest within 999 is still found, without help
    gfxtest::pointer(50, 690);
    float far = 1e9f;
    for (int q = 0; q < sta2.num_pla; ++q) {
        float qx, qy;
        if (galaxy_screen_pos(q, &qx, &qy)) far = std::fmin(far, std::hypot(qx - 50, qy - 690));
    }
    ASSERT_GT(far, 30);
    EXPECT_GE(display_galaxy(38, 150, 698, 552, HOME_HUMAN, 1), 0);
    EXPECT_STREQ(mnw.help_message, "");
}

}  // namespace
