// Projectile flight: the speed laws, gravity and expiry per type, the proximity fuse, homing,
// blasts and their reach, which box a path hits first, the ground and the battle area.
#include "weapons_fixture.h"

namespace {

class Projectiles : public WeaponsTest {
protected:
    // Projectile w of type t at p flying level at speed v on heading psi, fired by slot 19 with no
    // target.
    static void launch(int w, int t, float x, float y, float z, float v, float psi, float the = 0) {
        wpn_struct& p = wpn[w];
        std::memset(&p, 0, sizeof p);
        p.type = t;
        p.fire_a = p.targ_a = 19;
        p.xyz[0] = x;
        p.xyz[1] = y;
        p.xyz[2] = z;
        p.the = the;
        p.psi = psi;
        p.flame_size = 0.2f;
        p.targ_dis_sqr = 9.9e9f;
        const float d = con.degtorad;
        p.vxyz[0] = v * std::sin(psi * d) * std::cos(the * d);
        p.vxyz[1] = v * std::sin(the * d);
        p.vxyz[2] = -v * std::cos(psi * d) * std::cos(the * d);
        p.time = mnw.elapsed_time + 1;
    }
    static float speed(const wpn_struct& p) { return pythag(p.vxyz[0], p.vxyz[1], p.vxyz[2]); }
};

TEST_F(Projectiles, OneStepOfEachKind) {
    enum Law { CONST, DRAG, THRUST };
    struct Row {
        int type;
        Law law;
        bool gravity, expires;
    };
    const Row rows[] = {
        {1, DRAG, true, false},   {2, THRUST, true, false}, {3, THRUST, false, true},  {4, CONST, false, true},
        {5, CONST, false, true},  {6, DRAG, true, false},   {7, CONST, true, false},   {8, THRUST, true, false},
        {10, CONST, false, true}, {11, CONST, false, true}, {12, CONST, false, true},  {13, THRUST, false, true},
        {14, DRAG, true, false},  {16, CONST, false, true}, {17, THRUST, true, false}, {18, CONST, false, true},
        {23, CONST, false, true}, {24, CONST, true, false}, {25, CONST, true, false},
    };
    const float prd = mnw.prd, v0 = 400;
    for (const Row& r : rows) {
        for (int burning = 0; burning < 2; burning++) {
            SCOPED_TRACE(::testing::Message() << "type " << r.type << " burning " << burning);
            launch(10, r.type, 10000, 3000, -10000, v0, 90);
            wpn[10].time = mnw.elapsed_time + (burning ? 1 : -0.01f);
            const wpn_struct before = wpn[10];
            sub_weapon_update(10);
            if (r.expires && !burning) {
                EXPECT_EQ(wpn[10].type, 0);
                continue;
            }
            ASSERT_EQ(wpn[10].type, r.type);
            float v = v0;
            if (r.law == DRAG) v = v0 - 0.3f * v0 * prd;
            if (r.law == THRUST) v = v0 + prd * (burning ? wpn_acc[r.type] : -0.3f * v0);
            float vel[3] = {wpn[10].vxyz[0], wpn[10].vxyz[1], wpn[10].vxyz[2]};
            if (r.gravity) vel[1] += 9.8f * prd;
            EXPECT_NEAR(pythag(vel[0], vel[1], vel[2]), std::fabs(v), 1e-2);
            for (int i = 0; i < 3; i++)
                EXPECT_NEAR(wpn[10].xyz[i],
                            before.xyz[i] + prd * wpn[10].vxyz[i] + (r.type == 3 ? prd * sta2.wnd_xyz[i] : 0), 1e-2);
            if (r.gravity) {  // the nose follows the path
                EXPECT_NEAR(wpn[10].the,
                            std::atan2(wpn[10].vxyz[1], pythag(wpn[10].vxyz[0], wpn[10].vxyz[2])) * con.radtodeg, 1e-3);
            }
        }
    }
}

TEST_F(Projectiles, VerticalFlightKeepsAFinitePitch) {
    for (float the : {90.0f, -90.0f}) {
        launch(0, 7, 10000, 3000, -10000, 0, 0, the);  // a mortar shell standing still at its apex
        for (int step = 0; step < 3; step++) sub_weapon_update(0);
        EXPECT_FLOAT_EQ(wpn[0].the, -90);
        for (float c : wpn[0].xyz) EXPECT_TRUE(std::isfinite(c));
    }
}

TEST_F(Projectiles, ProximityFuseBurstsOnTheStepAfterTheClosestApproach) {
    // A burnt-out Seeker (no homing, no wobble) flying east passes its target 15 m to the north.
    weapons_place_box_ataw(4, 10000, 3000, -10015, 1);
    ata2[4].bnd_box[PART_WHOLE][0] = ata2[4].bnd_box[PART_WHOLE][4] = -1;
    ata2[4].bnd_box[PART_WHOLE][1] = ata2[4].bnd_box[PART_WHOLE][5] = 1;
    launch(0, 8, 10000 - 60, 3000, -10000, 100, 90);
    wpn[0].time = mnw.elapsed_time - 1;
    wpn[0].targ_a = 4;
    float prev = 9.9e9f;
    int burst_step = -1, grew_step = -1;
    for (int step = 0; step < 40 && wpn[0].type; step++) {
        const float d2 = wpn_dis_to_targ_sqr(0, 4, 0);
        if (d2 > prev && d2 < 400 && grew_step < 0) grew_step = step;
        prev = d2;
        sub_weapon_update(0);
        if (!wpn[0].type) burst_step = step;
    }
    EXPECT_GE(grew_step, 0);
    EXPECT_EQ(burst_step, grew_step);
    EXPECT_LT(ata1[4].integrity, 1000);  // the burst reached it
    EXPECT_GT(ata1[4].integrity, 1000 - wpn_dam[8]);

    // Without a target the fuse stays cold.
    launch(1, 8, 10000 - 60, 3000, -10000, 100, 90);
    wpn[1].time = mnw.elapsed_time - 1;
    for (int step = 0; step < 40; step++) sub_weapon_update(1);
    EXPECT_EQ(wpn[1].type, 8);
}

TEST_F(Projectiles, HomingOnlyWithATarget) {
    // A Lightning bolt (homing 100 deg/s, wobble 15 deg/s) flying north, its target due east.
    weapons_place_box_ataw(5, 12000, 3000, -10000, 1);
    for (int with_target = 0; with_target < 2; with_target++) {
        launch(0, 16, 10000, 3000, -10000, 2500, 0);
        if (with_target) wpn[0].targ_a = 5;
        sub_weapon_update(0);
        const float turn = fltwrap(wpn[0].psi, -180, 180);
        if (with_target) {
            EXPECT_NEAR(turn, 100 * mnw.prd, 15 * mnw.prd + 1e-3);
        } else {
            EXPECT_LE(std::fabs(turn), 15 * mnw.prd + 1e-3);
        }
    }
}

TEST_F(Projectiles, BlastFalloffAndShieldReach) {
    // An Ion Mortar bursting in the air: an ATAW 10 m away loses 750 x (1 - 10²/650²), an object at
    // 10 m 750 x (1 - 10/650); the shooter is not spared.
    weapons_place_box_ataw(2, 10010, 300, -10000, 1);
    weapons_place_box_ataw(19, 10000, 300, -10400, 0);
    weapons_place_object(0, 9990, 300, -10000, 0, 5000);
    weapons_place_object(1, 10700, 300, -10000, 0, 5000);  // out of reach
    launch(0, 7, 10000, 300, -10000, 0, 0);
    weapon_impact(0, -1, 2, 10000, 300, -10000, -1);
    EXPECT_EQ(wpn[0].type, 0);
    EXPECT_NEAR(ata1[2].integrity, 1000 - 750 * (1 - 100.0f / (650 * 650)), 0.01);
    EXPECT_NEAR(ata1[19].integrity, 1000 - 750 * (1 - 400.0f * 400 / (650 * 650)), 0.01);
    EXPECT_NEAR(obj_xyzpa[0][4], 5000 - 750 * (1 - 10.0f / 650), 0.01);
    EXPECT_FLOAT_EQ(obj_xyzpa[1][4], 5000);

    // A Stinger (20 m) reaches a shielded ATAW (shield radius 10 m) 22 m away, not one without.
    weapons_place_box_ataw(3, 10022, 300, -10000, 1);
    ata2[3].shield_on = 1;
    ata1[3].shield_left = 1000;
    weapons_place_box_ataw(6, 10000, 300, -9978, 1);
    launch(1, 2, 10000, 300, -10000, 0, 0);
    weapon_impact(1, -1, 2, 10000, 300, -10000, -1);
    EXPECT_NEAR(ata1[3].shield_left, 1000 - 175 * (1 - (484.0f - 100) / 400), 0.01);
    EXPECT_FLOAT_EQ(ata1[6].integrity, 1000);
}

TEST_F(Projectiles, LowestSlotThenHighestPartTakesTheHit) {
    // Two machines on one path: slot 4 is hit, slot 7 is not.
    weapons_place_box_ataw(4, 10000, 0, -10050, 1);
    weapons_place_box_ataw(7, 10000, 0, -10020, 1);
    launch(0, 4, 10000, 2, -10000, 3000, 0);  // 150 m in this step, through both
    sub_weapon_update(0);
    EXPECT_EQ(wpn[0].type, 0);
    EXPECT_LT(ata1[4].integrity, 1000);
    EXPECT_FLOAT_EQ(ata1[7].integrity, 1000);

    // One machine whose part boxes all overlap: the mount, then a leg, then the turret, then the body.
    weapons_place_box_ataw(9, 11000, 0, -10020, 1);
    ata2_struct& s = ata2[9];
    for (int round = 0; round < 4; round++) {
        SCOPED_TRACE(round);
        const ata2_struct b = s;
        const float body = ata1[9].integrity;
        launch(0, 1, 11000, 0.5f, -10000, 600, 0);
        sub_weapon_update(0);
        ASSERT_EQ(wpn[0].type, 0);
        if (round == 0) {
            EXPECT_FLOAT_EQ(s.integrity_wpn[1], b.integrity_wpn[1] - 60);
            s.integrity_wpn[0] = s.integrity_wpn[1] = 0;
        } else if (round == 1) {
            EXPECT_FLOAT_EQ(s.integrity_leg[1], b.integrity_leg[1] - 60);
            s.integrity_leg[0] = s.integrity_leg[1] = 0;
        } else {
            EXPECT_FLOAT_EQ(ata1[9].integrity, body - 60);  // turret (3) and body (2) both book there
        }
    }
    // The shield box takes the blow for the body.
    s.shield_on = 1;
    ata1[9].shield_left = 500;
    launch(0, 1, 11000, 0.5f, -10000, 600, 0);
    sub_weapon_update(0);
    EXPECT_FLOAT_EQ(ata1[9].shield_left, 440);
}

TEST_F(Projectiles, GroundBattleAreaAndFlame) {
    // A Vulcan shell diving into flat ground: the impact effect on the ground, no damage.
    weapons_flat_world(100);
    launch(0, 1, 10000, 101, -10000, 600, 0, -30);
    sub_weapon_update(0);
    EXPECT_EQ(wpn[0].type, 0);
    int fx = -1;
    for (int k = 0; k < HIT_SLOTS; k++)
        if (hit[k].type == 1) fx = k;
    ASSERT_GE(fx, 0);
    EXPECT_NEAR(hit[fx].xyz[1], 100, 1e-3);

    // Leaving the battle area frees the record without an effect.
    std::memset(hit, 0, sizeof hit);
    launch(1, 1, 25099, 500, -10000, 600, 90);
    sub_weapon_update(1);
    sub_weapon_update(1);
    EXPECT_EQ(wpn[1].type, 0);
    for (const hit_struct& h : hit) EXPECT_EQ(h.type, 0);

    // A flame rides over the ground instead: flame_size above it, pitch 5.
    launch(2, 3, 10000, 100.5f, -10000, 100, 0, -20);
    wpn[2].flame_size = 1;
    sub_weapon_update(2);
    ASSERT_EQ(wpn[2].type, 3);
    EXPECT_NEAR(wpn[2].the, 5, 10 * mnw.prd);  // then drifts a little in the same step
    EXPECT_GT(wpn[2].xyz[1], 100.5f);

    // A flame burns an ATAW it touches and goes on, slowed and thrown off course.
    weapons_place_box_ataw(8, 12000, 200, -12000, 1);
    launch(3, 3, 12000, 202, -11997, 100, 0);
    wpn[3].flame_size = 2;
    sub_weapon_update(3);
    EXPECT_EQ(wpn[3].type, 3);
    EXPECT_LT(ata1[8].integrity, 1000);
    EXPECT_GT(ata1[8].integrity, 1000 - 50 * 5 * mnw.prd - 1e-3);
}

}  // namespace
