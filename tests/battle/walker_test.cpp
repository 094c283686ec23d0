// Walker dynamics in the headless harness: standing, walking, turning, jets, water and landing.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "battle/walker.h"
#include "support/battle_harness.h"
#include "util/numeric.h"

namespace {

class Walker : public testing::Test {
protected:
    static void start(float prd = 0.05f) {
        bh::options o;
        o.frame = prd;
        bh::begin(o);
        bh::flat_ground(100);
        msc.otto = 1;  // the stand-in pilot keeps the demands the tests set
    }
    void TearDown() override { bh::end(); }
};

// Dropped 2 m onto flat ground, an Atlantic comes to rest on its feet: level, with the feet a
// little into the ground, at every step size the game can run.
TEST_F(Walker, DropOnFlatGroundSettlesAtEveryStep) {
    for (float prd : {0.02f, 0.05f, 0.08f}) {
        SCOPED_TRACE(prd);
        start(prd);
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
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

float mean_speed_over(float seconds) {
    const float x0 = ata1[0].x, z0 = ata1[0].z;
    bh::step(int(seconds / mnw.prd));
    return pythag(ata1[0].x - x0, ata1[0].z - z0) / seconds;
}

// Feet push the body at the gait's stance speed, on average (2 / pi) x stride x gait rate.  At a
// fine step (50 frames a second) the machine walks at what the gait gives at every throttle, the
// faster the more throttle.  At the coarse step of 20 frames a second the stiff foot contact makes
// the body bound off its stance foot at mid throttle and slide on the next touch-down, so there
// it only keeps walking forward, never faster than its gait, and reaches the gait's speed at full
// throttle.
TEST_F(Walker, SpeedRisesWithThrottleToWhatTheGaitGives) {
    for (float prd : {0.02f, 0.05f}) {
        float last = 0;
        for (float thr : {0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "prd " << prd << " throttle " << thr);
            start(prd);
            bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
            bh::place(0, 5000, -5000, 0);
            ata1[0].thrott_cha_req_RAT = thr;
            bh::step(int(5 / prd));
            const float z0 = ata1[0].z;
            const float v = mean_speed_over(20);
            const float gait = (2 / 3.1415927f) * thr * ata_step[CLASS_ATLANTIC] * ata2[0].omega;
            EXPECT_LT(ata1[0].z, z0);  // heading 0 walks north (-z)
            EXPECT_GT(v, 0.3f);
            EXPECT_LT(v, 1.3f * gait);
            if (prd < 0.03f) {
                EXPECT_GT(v, 0.8f * gait);
                EXPECT_GT(v, last);
                last = v;
            }
            if (thr == 1.0f) {
                EXPECT_NEAR(v, gait, 0.25f * gait);
            }
            EXPECT_EQ(bh::violations(), "");
            bh::end();
        }
    }
}

TEST_F(Walker, ReverseWalksBackward) {
    start();
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    bh::place(0, 5000, -5000, 0);
    ata2[0].reverse = 1;
    ata1[0].thrott_cha_req_RAT = 1;
    bh::step(100);
    EXPECT_FLOAT_EQ(ata2[0].thro_act, -0.75f);
    EXPECT_LT(ata2[0].omega, 0.0f);
    EXPECT_GT(ata1[0].z, -4990.0f);  // moved south, backward
    EXPECT_EQ(bh::violations(), "");
}

// Turning on the spot: the yaw rate settles near half the commanded rate (90 deg/s standing,
// slowed by the size), and with both gyros failed the demand has (almost) nothing to act through.
TEST_F(Walker, TurningOnTheSpotAndWithoutGyros) {
    for (bool gyros : {true, false}) {
        SCOPED_TRACE(gyros);
        start();
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
        bh::place(0, 5000, -5000, 0);
        bh::step(40);
        ata2[0].fail_gyro1 = ata2[0].fail_gyro2 = gyros ? 0 : 1;
        ata1[0].psidot_cha_req_RAT = 1;  // full right, held by the harness's stand-in pilot
        bh::step(20);
        const float psi0 = ata1[0].psi;
        bh::step(40);
        const float rate = fltwrap(ata1[0].psi - psi0, -180, 180) / 2;
        const float expect = 0.5f * 90 / std::sqrt(0.1f * ata2[0].shield_rad);
        if (gyros) {
            EXPECT_NEAR(rate, expect, 0.35f * expect);
            EXPECT_GT(ata2[0].thro_act, 0.0f);  // a turning machine keeps stepping
        } else {
            EXPECT_LT(std::fabs(rate), 0.1f * expect);
        }
        EXPECT_EQ(bh::violations(), "");
        bh::end();
    }
}

// The player's turret slews finer as the view zooms in; before any view has set the zoom (0, as a
// battle run outside the game's window finds it) it slews as unzoomed, and stays a number.
TEST_F(Walker, PlayersTurretSlewsBeforeAnyZoom) {
    float turned[2];
    for (float zoom : {0.0f, 1.0f}) {
        SCOPED_TRACE(zoom);
        start();
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
        bh::place(0, 5000, -5000, 0);
        con.zoom = con.zoom_req = zoom;
        ata1[0].psipos_tur_req_DEG = 60;
        ata1[0].thepos_tur_req_DEG = 5;
        bh::step(4);
        ASSERT_TRUE(std::isfinite(ata2[0].psi_tur) && std::isfinite(ata2[0].the_tur));
        ASSERT_TRUE(std::isfinite(ata1[0].x) && std::isfinite(ata1[0].y));
        turned[zoom > 0] = ata2[0].psi_tur;
        EXPECT_GT(ata2[0].psi_tur, 1.0f);
        bh::end();
    }
    EXPECT_FLOAT_EQ(turned[0], turned[1]);
}

// Throttle targets of the power stage: one second of slew at prd 1 reaches them.
TEST_F(Walker, ThrottleTarget) {
    struct Case {
        float demand;
        int reverse;
        float rrad;
        float target;
    } cases[] = {
        {0, 0, 2, 0.3f}, {0, 1, 2, -0.3f}, {1, 1, 0, -0.75f}, {0.5f, 0, 1, 0.5f}, {0.1f, 0, -2, 0.3f},
    };
    start(1);
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN}, 0, 7, 7);
    for (const Case& c : cases) {
        ata2[0].thro_act = 0;
        ata1[0].thrott_cha_req_RAT = c.demand;
        ata2[0].reverse = c.reverse;
        ata2[0].Rrad = c.rrad;
        gait_drive g{};
        walker_power_stage(0, g);
        EXPECT_NEAR(ata2[0].thro_act, c.target, 1e-6) << c.demand << " " << c.reverse << " " << c.rrad;
    }
}

TEST_F(Walker, OverdriveDrainAndGaitRate) {
    start(0.05f);
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN}, 1, 7, 7);
    const ata2_struct& s = ata2[0];
    ata1[0].thrott_cha_req_RAT = 1;
    for (int k = 0; k < 20; ++k) {
        gait_drive g{};
        walker_power_stage(0, g);
    }
    const float full = s.omega;
    ata1[0].thrott_cha_req_RAT = 1.25f;
    for (int k = 0; k < 5; ++k) {
        gait_drive g{};
        walker_power_stage(0, g);
    }
    EXPECT_FLOAT_EQ(s.thro_act, 1.25f);
    EXPECT_NEAR(s.bat_rate, rac_rate[7] - 1.875f * eng_rate[s.eng_rate_i], 1e-3);
    EXPECT_NEAR(s.omega, 1.25f * full, 1e-4);
    EXPECT_NEAR(full, std::pow(1.0f, 0.33f) * std::sqrt(eng_rate[s.eng_rate_i] * 10000 / s.config_mass) * 3.5f, 1e-5);
}

// An empty battery drops one item per tick: the cloak, then the shield, then the throttle.
TEST_F(Walker, PowerShortfallShedsCloakThenShieldThenThrottle) {
    start(BATTLE_TICK);
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_CLOAK, WPN_SHIELD, WPN_VULCAN, WPN_VULCAN});
    bh::place(0, 5000, -5000, 0);
    ata2_struct& s = ata2[0];
    ASSERT_GT(ata1[0].shield_left, 0.0f);
    s.cloak_on = s.shield_on = 1;
    s.thro_act = 0.5f;
    ata1[0].thrott_cha_req_RAT = 0.5f;
    s.bat_stor = 0;
    bh::step();
    EXPECT_EQ(s.cloak_on, 0);
    EXPECT_EQ(s.shield_on, 1);
    EXPECT_EQ(bh::spoken("Power low. Decloaking!"), 1);
    bh::step();
    EXPECT_EQ(s.shield_on, 0);
    EXPECT_EQ(bh::spoken("Power low. Shields down!"), 1);
    EXPECT_FLOAT_EQ(s.bat_stor, 0);
    const float before = s.thro_act;
    bh::step();
    EXPECT_LT(s.thro_act, before);  // cut back by (1 - prd) after the slew
    EXPECT_GT(msc.time_eng_warn, bh::time());
}

TEST_F(Walker, ReactorAndBatteryFailuresJetFuelAndJetFailure) {
    start(0.05f);
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN}, 0, 2, 2, 0, 2);
    ata2_struct& s = ata2[0];
    gait_drive g{};
    walker_power_stage(0, g);
    EXPECT_FLOAT_EQ(s.bat_rate, rac_rate[2]);
    s.fail_rac_50 = 1;
    walker_power_stage(0, g);
    EXPECT_FLOAT_EQ(s.bat_rate, rac_rate[2] * 0.5f);
    s.fail_bat_50 = 1;
    walker_power_stage(0, g);
    EXPECT_FLOAT_EQ(s.bat_stor, bat_stor[2] * 0.5f);  // the full store clipped to the new limit
    // fuel: burns a second per second, refills at 0.2
    s.jetsec = 5;
    s.jet_mode = JETS_UP;
    walker_power_stage(0, g);
    EXPECT_NEAR(s.jetsec, 5 - 0.05f + 0.2f * 0.05f, 1e-5);
    s.jet_mode = JETS_OFF;
    walker_power_stage(0, g);
    EXPECT_NEAR(s.jetsec, 5 - 0.05f + 0.4f * 0.05f, 1e-5);
    s.fail_jet = 1;
    s.jet_mode = JETS_FORWARD;
    walker_power_stage(0, g);
    EXPECT_EQ(s.jetsec, 0.0f);
    EXPECT_EQ(s.jet_mode, JETS_OFF);
    // no jet pack: a requested mode is cleared in the same frame
    bh::build(1, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    ata2[1].jet_mode = JETS_UP;
    walker_power_stage(1, g);
    EXPECT_EQ(ata2[1].jet_mode, JETS_OFF);
    EXPECT_EQ(ata2[1].jetsec, 0.0f);
}

// The automatic cut-off: jets lit on the ground burn on; after lifting above 5 m they go out below
// 1 m.  During the battle's first second the arming is cleared.
TEST_F(Walker, JetCutOffHysteresisAndThrust) {
    start();
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN}, 0, 7, 7, 0, 3);
    bh::place(0, 5000, -5000, 0);
    ata2_struct& s = ata2[0];
    msc.init_time = 5;
    const float ground = ata1[0].y;
    const float sole = (s.xyz_leg[0][7][1] + s.xyz_leg[1][7][1]) / 2 - s.len_leg[7];
    struct Row {
        float alt;
        int mode_after;
    } rows[] = {{0.5f, JETS_UP}, {3, JETS_UP}, {6, JETS_UP}, {3, JETS_UP}, {0.5f, JETS_OFF}};
    s.jet_mode = JETS_UP;
    for (const Row& r : rows) {
        ata1[0].y = 100 - sole + r.alt;
        s.fnrml = s.faxil = s.fside = 0;
        walker_jets(0);
        EXPECT_EQ(s.jet_mode, r.mode_after) << r.alt;
    }
    (void)ground;
    // arming cleared in the first second
    s.jet_mode = JETS_UP;
    ata1[0].y = 100 - sole + 6;
    walker_jets(0);
    msc.init_time = 0.5f;
    ata1[0].y = 100 - sole + 0.5f;
    walker_jets(0);
    EXPECT_EQ(s.jet_mode, JETS_UP);
    // thrust by mode, in multiples of the class's mass limit
    const float m = max_mass[CLASS_ATLANTIC];
    struct Thrust {
        int mode;
        float n, a, sd;
    } th[] = {{JETS_UP, 16, 0, 0},
              {JETS_FORWARD, 12, -8, 0},
              {JETS_BACK, 12, 8, 0},
              {JETS_LEFT, 12, 0, -8},
              {JETS_RIGHT, 12, 0, 8}};
    for (const Thrust& t : th) {
        s.jet_mode = t.mode;
        s.fnrml = s.faxil = s.fside = 0;
        walker_jets(0);
        EXPECT_FLOAT_EQ(s.fnrml, t.n * m);
        EXPECT_FLOAT_EQ(s.faxil, t.a * m);
        EXPECT_FLOAT_EQ(s.fside, t.sd * m);
    }
    // a destroyed machine gets none
    ata1[0].integrity = DESTROYED_INTEGRITY;
    s.fnrml = 0;
    walker_jets(0);
    EXPECT_EQ(s.fnrml, 0.0f);
}

// "Jets low!" is spoken to the player every two seconds while the fuel is below 2.5 s, whether or
// not the jets burn, as the fuel refills at 0.2 s a second; never to a machine without a jet pack,
// nor for another slot.
TEST_F(Walker, JetsLowEveryTwoSecondsWhileTheFuelIsLow) {
    struct Case {
        const char* name;
        int slot, jet;
        float fuel;
        int times;  // in 7 s standing
    } cases[] = {
        {"landed nearly empty: at 2, 4 and 6 s", 0, 1, 0.5f, 3},
        {"refilled past 2.5 s after 2.5 s: once", 0, 1, 2.0f, 1},
        {"fuel enough", 0, 1, 3, 0},
        {"the largest pack nearly empty", 0, 3, 1, 3},
        {"no jet pack", 0, 0, 0, 0},
        {"a wingman's jets", 1, 1, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN}, 0, 0, 0, 0, c.slot == 0 ? c.jet : 0);
        bh::place(0, 5000, -5000, 0);
        bh::build(1, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN}, 0, 0, 0, 0, c.slot == 1 ? c.jet : 0);
        bh::place(1, 5100, -5000, 0);
        ata2[c.slot].jetsec = c.fuel;
        bh::step(140);
        EXPECT_EQ(ata2[c.slot].jet_mode, JETS_OFF);
        EXPECT_EQ(bh::spoken("Jets low!"), c.times);
        TearDown();
    }
}

// In water only the feet touch, on springs at 4 %: the machine stands deeper.
TEST_F(Walker, WaterSinksTheFeetDeeper) {
    float depth[2];
    for (int water = 0; water < 2; ++water) {
        start();
        bh::flat_ground(100, water ? LU_WATER : LU_FLAT);
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
        bh::place(0, 5000, -5000, 0);
        bh::step(400);
        EXPECT_EQ(ata2[0].in_water, water);
        const ata2_struct& s = ata2[0];
        depth[water] = 100 - (ata1[0].y + s.xyz_leg[0][7][1] - s.len_leg[7]);
        bh::end();
    }
    EXPECT_GT(depth[1], 5 * depth[0]);
}

// Standing in water costs 5 % of the full integrity on every one-second pulse while a foot
// touches; on dry ground the same minute costs nothing.  The player hears each blow.
TEST_F(Walker, WaterDamagesFivePercentASecond) {
    for (int water = 0; water < 2; ++water) {
        SCOPED_TRACE(water);
        start();
        bh::flat_ground(100, water ? LU_WATER : LU_FLAT);
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
        bh::place(0, 5000, -5000, 0);
        bh::step(60);  // 3 s to settle into the water
        const float full = ata2[0].integrity_max;
        const float before = ata1[0].integrity;
        EXPECT_LE(before, full);
        bh::clear_records();
        bh::step(200);  // 10 s: ten pulses
        const float lost = before - ata1[0].integrity;
        if (water) {
            EXPECT_NEAR(lost, 10 * 0.05f * full, 0.051f * full);
            EXPECT_GE(lost, 9 * 0.05f * full - 1e-3f * full);
            EXPECT_GE(bh::played(7), 9);
        } else {
            EXPECT_EQ(lost, 0.0f);
            EXPECT_EQ(bh::played(7), 0);
        }
        EXPECT_EQ(bh::violations(), "");
        bh::end();
    }
    // a machine in water but in the air (jets) takes nothing
    start();
    bh::flat_ground(100, LU_WATER);
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    bh::place(0, 5000, -5000, 0, 50);
    ata2[0].in_water = 1;
    bh::step(20);
    EXPECT_FLOAT_EQ(ata1[0].integrity, ata2[0].integrity_max);
}

// A blow to the feet above 750 m/s2 does 1 % of the full integrity for every 10 m/s2 of excess;
// jets alone stay far below the threshold.
TEST_F(Walker, HardLandingDamageInProportionToTheExcess) {
    struct Case {
        float load;
        float lost_share;
    } cases[] = {{700, 0}, {750, 0}, {760, 0.01f}, {800, 0.05f}, {900, 0.15f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        start();
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
        bh::place(0, 5000, -5000, 0, 100);  // high in the air: nothing touches
        ata2_struct& s = ata2[0];
        const float full = s.integrity_max;
        gait_drive g{};
        s.fnrml = c.load * s.config_mass;
        walker_contact_stage(0, g);
        EXPECT_NEAR(full - ata1[0].integrity, c.lost_share * full, 2e-3f * full);
        bh::end();
    }
    start();
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN}, 0, 7, 7, 0, 3);
    bh::place(0, 5000, -5000, 0, 100);
    ata2[0].jetsec = 20;
    ata2[0].jet_mode = JETS_UP;
    bh::step(10);
    EXPECT_FLOAT_EQ(ata1[0].integrity, ata2[0].integrity_max);
    EXPECT_LT(16 * max_mass[CLASS_ATLANTIC] / ata2[0].config_mass, 750.0f);
}

// Falling onto flat ground: each contact point bears at most ten times the weight, so a drop of a
// few metres is harmless and only a fall that buries the hull deep enough for many points to bear
// at once breaks the machine, the more the faster it comes down; nothing non-finite either way.
TEST_F(Walker, FallsDamageOnlyWhenHard) {
    float lost[3];
    const float heights[3] = {2, 300, 1500};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(heights[k]);
        start();
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
        bh::place(0, 5000, -5000, 0, heights[k]);
        bh::step(int((std::sqrt(2 * heights[k] / con.g) + 5) / mnw.prd));
        lost[k] = ata2[0].integrity_max - ata1[0].integrity;
        EXPECT_EQ(bh::violations(), "");
        bh::end();
    }
    EXPECT_EQ(lost[0], 0.0f);
    EXPECT_GT(lost[1], 0.0f);
    EXPECT_GT(lost[2], lost[1]);
}

TEST(WalkerFrames, HeightOnATiltedPlaneAndAlongACellDiagonal) {
    bh::begin();
    bh::plane_ground(200, 0.01f, -0.02f);
    for (float x : {510.0f, 777.7f, 12345.6f, 25000.0f})
        for (float z : {-510.0f, -3333.3f, -20000.1f})
            EXPECT_NEAR(find_local_y(-1, x, z, "test"), 200 + 0.01f * x - 0.02f * z, 2e-3) << x << " " << z;
    // one cell with four unrelated corner heights: along its diagonal the height runs straight
    // between the diagonal's two vertices
    planexyz[20][30][1] = 10;
    planexyz[21][30][1] = 50;
    planexyz[20][31][1] = 30;
    planexyz[21][31][1] = 90;
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f}) {
        const float x = 1000 + 50 * t, z = -1550 + 50 * t;  // from (20, 31) to (21, 30)
        EXPECT_NEAR(find_local_y(-1, x, z, "test"), 30 + (50 - 30) * t, 1e-3) << t;
    }
    bh::end();
}

TEST(WalkerFrames, RotationsRoundTripAndPointTheRightWay) {
    bh::begin();
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    ata2_struct& s = ata2[0];
    auto attitude = [&](float the, float psi, float phi) {
        ata1[0].the = the;
        ata1[0].psi = psi;
        ata1[0].phi = phi;
        update_ataw(0, 0);
        (void)s;
    };
    for (float the : {-40.0f, 0.0f, 25.0f})
        for (float psi : {0.0f, 90.0f, 213.0f})
            for (float phi : {-15.0f, 0.0f, 60.0f}) {
                attitude(the, psi, phi);
                float wx, wy, wz, bx, by, bz;
                lcl_to_wrl(1.5f, -2, 3.25f, &wx, &wy, &wz, 0);
                wrl_to_lcl(wx, wy, wz, &bx, &by, &bz, 0);
                EXPECT_NEAR(bx, 1.5f, 1e-4);
                EXPECT_NEAR(by, -2, 1e-4);
                EXPECT_NEAR(bz, 3.25f, 1e-4);
            }
    float x, y, z;
    attitude(0, 90, 0);
    lcl_to_wrl(0, 0, -1, &x, &y, &z, 0);  // forward at heading 90 is east
    EXPECT_NEAR(x, 1, 1e-6);
    attitude(30, 0, 0);
    lcl_to_wrl(0, 0, -1, &x, &y, &z, 0);  // nose up
    EXPECT_NEAR(y, 0.5f, 1e-6);
    attitude(0, 0, 30);
    lcl_to_wrl(1, 0, 0, &x, &y, &z, 0);  // positive roll lowers the right side
    EXPECT_NEAR(y, -0.5f, 1e-6);
    bh::end();
}

TEST(WalkerFrames, QuaternionFromAnglesAndBack) {
    bh::begin();
    struct Angles {
        float the, psi, phi, psi_back;
    } cases[] = {{0, 0, 0, 0}, {10, 45, -20, 45}, {-35, -30, 50, 330}, {60, 359, 5, 359}};
    for (const Angles& c : cases) {
        float q[4];
        init_quaternion(c.the, c.psi, c.phi, q);
        float the, psi, phi;
        update_quaternion(0, 0, 0, &the, &psi, &phi, q);
        EXPECT_NEAR(the, c.the, 2e-3);
        EXPECT_NEAR(psi, c.psi_back, 2e-3);
        EXPECT_NEAR(phi, c.phi, 2e-3);
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1, 1e-6);
    }
    bh::end();
}

}  // namespace
