// The spatial index of the scenery objects hands out exactly the objects of the literal scan, in
// the same order, and projectiles fly the same through either.
#include <vector>

#include "weapons_fixture.h"
#include "util/random.h"

namespace {

class ObjIndex : public WeaponsTest {
protected:
    void TearDown() override {
        wpn_use_obj_index = 1;
        WeaponsTest::TearDown();
    }
    static std::vector<int> literal(float x1, float x2, float z1, float z2) {
        std::vector<int> v;
        set_obj_range(x1, x2, z1, z2);
        for (int o = 0; o < obj_max_use; o++)
            if (obj_in_range(o)) v.push_back(o);
        return v;
    }
    static std::vector<int> indexed(float x1, float x2, float z1, float z2) {
        static int out[OBJ_MAX];
        const int n = obj_index_collect(x1, x2, z1, z2, out);
        return std::vector<int>(out, out + n);
    }
};

TEST_F(ObjIndex, RectanglesGiveTheLiteralScansObjectsInOrder) {
    // Clusters, objects on cell edges and on the query's edges, off the grid and a broken position.
    int o = 0;
    for (; o < 3000; o++) weapons_place_object(o, fltrand(0, 25600), 0, fltrand(-25600, 0), 0, 10);
    for (; o < 3400; o++) weapons_place_object(o, 5000 + float(o % 7) * 200, 0, -5000 - float(o % 5) * 200, 0, 10);
    weapons_place_object(o++, -300, 0, 200, 0, 10);
    weapons_place_object(o++, 40000, 0, -40000, 0, 10);
    weapons_place_object(o++, NAN, 0, -1000, 0, 10);
    weapons_place_object(o++, 6000, 0, INFINITY, 0, 10);
    struct Q {
        float x1, x2, z1, z2;
    };
    std::vector<Q> qs = {{4800, 6400, -6000, -4800},     {5000, 5000, -5000, -5000},     {-1000, 0, 0, 1000},
                         {39000, 41000, -41000, -39000}, {-1e30f, 1e30f, -1e30f, 1e30f}, {10, 5, 0, 1}};
    for (int k = 0; k < 300; k++) {
        const float x = fltrand(-1000, 27000), z = fltrand(-27000, 1000), r = fltrand(0, 1500);
        qs.push_back({x - r, x + r, z - r, z + r});
    }
    for (const Q& q : qs) {
        SCOPED_TRACE(::testing::Message() << q.x1 << " " << q.x2 << " " << q.z1 << " " << q.z2);
        EXPECT_EQ(indexed(q.x1, q.x2, q.z1, q.z2), literal(q.x1, q.x2, q.z1, q.z2));
    }
    // A world with fewer objects is seen at once (the index follows the object count).
    obj_max_use = 1000;
    EXPECT_EQ(indexed(-1e30f, 1e30f, -1e30f, 1e30f), literal(-1e30f, 1e30f, -1e30f, 1e30f));
}

// The reach the index reports covers every corner of every box as the hit test turns it, at any
// heading: along x, along z and over the ground (a square of 8 m half-sides turned 45 degrees
// reaches 11.3 m along x).
TEST_F(ObjIndex, TheReachCoversEveryTurnedBox) {
    weapons_place_object(0, 5000, 0, -5000, 45, 10, {-8, 8, 0, 10, -8, 8});
    EXPECT_GE(obj_index_reach(), 8 * std::sqrt(2.0f) - 1e-3f);
    for (int o = 1; o < 200; o++) {
        const float x0 = fltrand(-30, 5), z0 = fltrand(-30, 5);
        weapons_place_object(o, fltrand(1000, 20000), 0, fltrand(-20000, -1000), fltrand(0, 360), 10,
                             {x0, x0 + fltrand(0.5f, 40), 0, 10, z0, z0 + fltrand(0.5f, 40)});
    }
    const float reach = obj_index_reach();
    for (int o = 0; o < obj_max_use; o++) {
        float c[8][3];
        ASSERT_TRUE(hit_box_corners(1, o, -1, c));
        for (const auto& k : c) {
            const float ex = k[0] - obj_xyzpa[o][0], ez = k[2] - obj_xyzpa[o][2];
            EXPECT_LE(std::sqrt(ex * ex + ez * ez), reach + 1e-3f) << o;
        }
    }
}

TEST_F(ObjIndex, TheLowestObjectOnThePathTakesTheHit) {
    weapons_place_object(2, 10000, 0, -10040, 0, 100, {-2, 2, -2, 2, -2, 2});
    weapons_place_object(5, 10000, 0, -10010, 0, 100, {-2, 2, -2, 2, -2, 2});
    for (int mode = 0; mode < 2; mode++) {
        wpn_use_obj_index = mode;
        obj_xyzpa[2][4] = obj_xyzpa[5][4] = 100;
        wpn[0] = {};
        wpn[0].type = WPN_PULSE;
        wpn[0].fire_a = wpn[0].targ_a = 19;
        wpn[0].xyz[0] = 10000;
        wpn[0].xyz[2] = -10000;
        wpn[0].vxyz[2] = -3000;
        wpn[0].time = mnw.elapsed_time + 1;
        weapon_update();
        EXPECT_EQ(wpn[0].type, 0);
        EXPECT_FLOAT_EQ(obj_xyzpa[2][4], 0) << mode;  // 400 damage on 100 hit points
        EXPECT_FLOAT_EQ(obj_xyzpa[5][4], 100) << mode;
    }
}

TEST_F(ObjIndex, ProjectilesFlyTheSameThroughTheIndexAndTheLiteralScan) {
    weapons_flat_world(0);
    // Buildings, boxes off their positions, thin walls, and a few that reach past the hit test's
    // 200 m rejection, all turned at random.
    for (int o = 0; o < 4000; o++) {
        const float x = fltrand(9000, 11000), z = fltrand(-11000, -9000);
        if (o % 4 == 0) {
            weapons_place_object(o, x, 0, z, fltrand(0, 360), fltrand(50, 3000), {-8, 8, 0, 30, -8, 8});
        } else {
            const float big = o % 97 == 0 ? 300.0f : 40.0f;
            const float x0 = fltrand(-big, 10), z0 = fltrand(-big, 10), y0 = fltrand(-5, 20);
            weapons_place_object(
                o, x, 0, z, fltrand(0, 360), fltrand(50, 3000),
                {x0, x0 + fltrand(0.2f, big), y0, y0 + fltrand(0.5f, 40), z0, z0 + fltrand(0.2f, big)});
        }
    }
    // Kinds whose flight draws no random numbers (the draws of the effects differ between the runs;
    // the alien lasers' wobble follows their random roll, and the flame drifts at random).
    const int kinds[] = {1, 2, 4, 7, 8, 11, 13, 16, 17, 14, 25};
    for (int w = 0; w < WPN_SLOTS; w++) {
        wpn_struct& p = wpn[w];
        p.type = kinds[w % 11];
        p.fire_a = p.targ_a = 19;
        p.xyz[0] = fltrand(8500, 11500);
        p.xyz[1] = fltrand(5, 60);
        p.xyz[2] = fltrand(-11500, -8500);
        p.psi = fltrand(0, 360);
        p.the = fltrand(-5, 10);
        p.phi = fltrand(0, 360);
        const float v = std::fmax(wpn_vin[p.type], 100.0f);
        p.vxyz[0] = v * std::sin(p.psi * con.degtorad) * std::cos(p.the * con.degtorad);
        p.vxyz[1] = v * std::sin(p.the * con.degtorad);
        p.vxyz[2] = -v * std::cos(p.psi * con.degtorad) * std::cos(p.the * con.degtorad);
        p.time = mnw.elapsed_time + fltrand(0, 2);
        p.targ_dis_sqr = 9.9e9f;
    }
    static wpn_struct start_wpn[WPN_SLOTS], lit_wpn[WPN_SLOTS];
    static float start_hp[OBJ_MAX], lit_hp[OBJ_MAX];
    std::memcpy(start_wpn, wpn, sizeof wpn);
    for (int o = 0; o < obj_max_use; o++) start_hp[o] = obj_xyzpa[o][4];
    const float t0 = mnw.elapsed_time;

    auto run = [&](int mode) {
        wpn_use_obj_index = mode;
        std::memcpy(wpn, start_wpn, sizeof wpn);
        for (int o = 0; o < obj_max_use; o++) obj_xyzpa[o][4] = start_hp[o];
        mnw.elapsed_time = t0;
        int live = 0;
        for (int step = 0; step < 30; step++) {
            mnw.puff20 = step % 2;
            weapon_update();
            mnw.elapsed_time += mnw.prd;
        }
        for (const auto& p : wpn) live += p.type != WPN_NONE;
        return live;
    };
    const int live_literal = run(0);
    std::memcpy(lit_wpn, wpn, sizeof wpn);
    for (int o = 0; o < obj_max_use; o++) lit_hp[o] = obj_xyzpa[o][4];
    const int live_indexed = run(1);

    EXPECT_EQ(live_indexed, live_literal);
    EXPECT_LT(live_literal, WPN_SLOTS);  // the scene has impacts
    // Everything but the roll of the spinning kinds (a random spin) is the same, bit for bit.
    for (int w = 0; w < WPN_SLOTS; w++) {
        wpn_struct a = wpn[w], b = lit_wpn[w];
        a.phi = b.phi = 0;
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << w;
    }
    int ruined = 0;
    for (int o = 0; o < obj_max_use; o++) {
        EXPECT_EQ(obj_xyzpa[o][4], lit_hp[o]) << o;
        ruined += lit_hp[o] < start_hp[o];
    }
    EXPECT_GT(ruined, 20);
}

}  // namespace
