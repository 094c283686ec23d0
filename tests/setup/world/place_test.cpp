// Placement of both sides: formation, computer slots moved apart, the halves of a two-machine
// game, the team notice of the online world, and the drop point when every candidate is poor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "util/game_strings.h"
#include "world_fixture.h"

namespace {

// These tests run world_place_sides on a synthetic map and read back where it put both sides. The
// fixture levels the ground at 40 m, clears the objects and empties the twenty slots, so a test
// fills just the slots, objects and mode flags it needs before the call. Results come back through
// shared globals: sta2.fix_xyz holds the drop point at index 0 and the enemy point at index 1,
// ata1 the machines, msc the landers. World x is the grid column times 50 and world z is minus the
// row times 50, so north is negative z. Where the drop point can vary between calls, the tests
// repeat the placement and check ranges.
class Place : public testing::Test {
protected:
    void SetUp() override {
        fill_degree_tables();
        flat_world(40);
        world_clear_objects();
        for (int a = 0; a < 20; ++a) {
            ata2[a].type = NO_CLASS;
            // The lowest point of the box lies 2.5 m under the machine's origin, so on ground at
            // 40 the origin must come to rest at 42.5.
            ata2[a].bnd_box[0][2] = -2.5f;
            ata1[a].the = ata1[a].phi = 0;
        }
        sta2.game_type = GAME_QUICK;
        sta2.drop_dis = 2500;
        mnw.win_mode = SCR_QUICKPREFS;
        sta1.a = 0;
        msc.over_obs = 0;
        alerts().install();
    }
    void TearDown() override { AlertLog::remove(); }
};

TEST_F(Place, PlayerFleetStandsAbreastFacingTheEnemy) {
    for (int a = 0; a < 5; ++a) ata2[a].type = CLASS_OLYMPIC;
    ata2[10].type = CLASS_HURON;
    // The player flies slot 2, so the line is centred there: slot 0 stands 100 m to the left of
    // the drop point and slot 4 stands 100 m to the right.
    sta1.a = 2;
    world_place_sides();
    const float x0 = sta2.fix_xyz[0][0], z0 = sta2.fix_xyz[0][2];
    const float x1 = sta2.fix_xyz[1][0], z1 = sta2.fix_xyz[1][2];
    EXPECT_NEAR(std::hypot(x1 - x0, z1 - z0), 2500, 0.5);
    const float psi = ata1[2].psi;
    // Heading 0 looks along negative z and grows towards positive x, hence atan2 of dx and minus
    // dz. Adding 360 before fmod brings the result from -180..180 into 0..360.
    EXPECT_NEAR(std::fmod(std::atan2(x1 - x0, z0 - z1) * 180 / M_PI + 360, 360), psi, 1e-2);
    // This is the unit vector to the right of the heading. At heading 0 it is (1, 0), so higher
    // slots stand further east.
    const float rx = float(std::sin((psi + 90) * M_PI / 180)), rz = float(-std::cos((psi + 90) * M_PI / 180));
    for (int a = 0; a < 5; ++a) {
        SCOPED_TRACE(a);
        EXPECT_NEAR(ata1[a].x, x0 + rx * 50 * (a - 2), 1e-2);
        EXPECT_NEAR(ata1[a].z, z0 + rz * 50 * (a - 2), 1e-2);
        EXPECT_NEAR(ata1[a].y, 42.5f, 1e-3);  // ground 40, box floor -2.5
        EXPECT_FLOAT_EQ(ata1[a].psi, psi);
        EXPECT_FLOAT_EQ(msc.lan_x[a], ata1[a].x);
        EXPECT_FLOAT_EQ(msc.lan_y[a], 40);
        // Landers face backwards, and the sum is stored without wrapping: a heading of 270 gives
        // 450, not 90.
        EXPECT_FLOAT_EQ(msc.lan_psi[a], psi + 180);
    }
    EXPECT_FLOAT_EQ(ata1[10].x, x1);
    // The combat centre is midway between slots 0 and 10, even though the player is in slot 2.
    EXPECT_FLOAT_EQ(sta2.combat_cntrX, (ata1[0].x + ata1[10].x) / 2);
    EXPECT_EQ(con.view_type, 0);
    EXPECT_FLOAT_EQ(con.circ_dist, 40);
    EXPECT_TRUE(alerts().entries.empty());
}

TEST_F(Place, ComputerSlotsAtOnePointAreMovedApart) {
    // Both machines start on the enemy point itself, so a distance of zero has to be resolved by
    // moving one of them.
    ata2[10].type = ata2[11].type = CLASS_MARATHON;
    world_place_sides();
    const float x1 = sta2.fix_xyz[1][0], z1 = sta2.fix_xyz[1][2];
    EXPECT_NEAR(ata1[10].x, x1, 1e-3);  // direction 0: x unchanged
    EXPECT_NEAR(ata1[10].z, z1 + 150, 1e-3);
    EXPECT_FLOAT_EQ(ata1[11].x, x1);  // exactly 150 m from slot 10 now: stays
    EXPECT_FLOAT_EQ(ata1[11].z, z1);
    // two-machine games leave the far side where the network puts it
    sta2.game_type = GAME_TWO_MACHINE;
    // An arbitrary marker that placement would overwrite if it touched the far side in this mode.
    ata1[11].x = 1234;
    world_place_sides();
    EXPECT_FLOAT_EQ(ata1[11].x, 1234);
}

TEST_F(Place, TwoMachineHalvesComeFromTheAddressChecksums) {
    // The results differ by 7 when the last digit differs by 1, so that character weighs 7, its
    // position counted from zero: 2 * 7 = 14 and 1 * 7 = 7. In the third string the signs count as
    // 0 and -1, giving -1 + 18 = 17.
    EXPECT_EQ(world_address_checksum("10.0.0.2"), 14);
    EXPECT_EQ(world_address_checksum("10.0.0.1"), 7);
    EXPECT_EQ(world_address_checksum("+-9"), 0 * 1 + -1 * 1 + 9 * 2);
    struct Case {
        const char* us;
        const char* them;
        int win_mode;
        float lo, hi;
    } cases[] = {
        {"10.0.0.2", "10.0.0.1", SCR_BATTLE, 0.525f, 0.6f},
        {"10.0.0.1", "10.0.0.2", SCR_BATTLE, 0.4f, 0.475f},
        {"10.0.0.1", "10.0.0.1", SCR_BATTLE, 0.25f, 0.75f},
        {"10.0.0.2", "10.0.0.1", SCR_QUICKPREFS, 0.25f, 0.75f},  // the Quick Game preview keeps the default
    };
    ata2[0].type = CLASS_ATLANTIC;
    // In battle the larger checksum takes the eastern strip, columns 268 to 307, and the smaller
    // the western, 204 to 243. Both machines can thus work out opposite halves from the same two
    // addresses. Equal sums give no order, so the columns keep the wide range 128 to 384.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.us << " " << c.them << " " << c.win_mode);
        sta2.game_type = GAME_TWO_MACHINE;
        mnw.win_mode = c.win_mode;
        C_to_C(c.us, net.str_ipad_us);
        C_to_C(c.them, net.str_ipad_them[1]);
        for (int k = 0; k < 20; ++k) {
            world_place_sides();
            const float fi = sta2.fix_xyz[0][0] / 50, fj = -sta2.fix_xyz[0][2] / 50;
            EXPECT_GE(fi, int(512 * c.lo));
            EXPECT_LE(fi, int(512 * c.hi));
            // The row range follows the screen mode alone, so even the case with equal addresses
            // is held to rows 204 to 307 in battle.
            const float jlo = c.win_mode == SCR_BATTLE ? 0.4f : 0.25f, jhi = c.win_mode == SCR_BATTLE ? 0.6f : 0.75f;
            EXPECT_GE(fj, int(512 * jlo));
            EXPECT_LE(fj, int(512 * jhi));
        }
    }
}

// The notice comes once the ATAW stands where it is set down: while the player reads it, the
// record the game sends once a second is a record of the battle, not of the set-up screens (the
// server keeps the place of a player in battle).
TEST_F(Place, OnlineTeamsGetTheirHalfAndANotice) {
    sta2.game_type = GAME_ONLINE;
    mnw.win_mode = SCR_BATTLE;
    ata2[0].type = CLASS_GALAXY;
    // Static because the hook is a plain function pointer: the lambda may not capture, but it can
    // reach static storage.
    static float at_notice[3];
    for (int team : {0, 1, 7}) {
        SCOPED_TRACE(team);
        alerts().entries.clear();
        ata2[0].team = team;
        // Without this reset the position left by the previous team could pass for a fresh
        // placement.
        ata1[0].x = ata1[0].y = ata1[0].z = 0;  // as the set-up screens send it
        const util_alert_fn log_alert = util_alert_hook;
        util_alert_hook = [](int close_to, const char* l1, const char* l2, const char* l3, const char* l4, int type) {
            at_notice[0] = ata1[0].x, at_notice[1] = ata1[0].y, at_notice[2] = ata1[0].z;
            alerts().entries.push_back({l1, l2, l3, l4, type});
            (void)close_to;
        };
        world_place_sides();
        // Restored before the assertions, since a failing ASSERT leaves the test at once and the
        // replaced hook would stay in force for later tests.
        util_alert_hook = log_alert;
        if (team == 7) {
            EXPECT_TRUE(alerts().entries.empty());
            continue;
        }
        ASSERT_EQ(alerts().entries.size(), 1u);
        EXPECT_EQ(alerts().entries[0].type, 15);
        EXPECT_EQ(alerts().entries[0].l1,
                  team == 0 ? "You are team Jade, based in the West." : "You are team Wolf, based in the East.");
        const float fi = sta2.fix_xyz[0][0] / 50;
        // These bounds are 0.4 to 0.45 of the 512 columns for team 0 and 0.55 to 0.6 for team 1,
        // cut to whole cells.
        EXPECT_GE(fi, team == 0 ? 204 : 281);
        EXPECT_LE(fi, team == 0 ? 230 : 307);
        EXPECT_EQ(at_notice[0], ata1[0].x) << "placed before the notice";
        EXPECT_EQ(at_notice[1], ata1[0].y);
        EXPECT_EQ(at_notice[2], ata1[0].z);
        // Rules out a notice that came while the machine was still at the zeroed origin, where the
        // equalities above could hold with nothing placed.
        EXPECT_GT(std::fabs(ata1[0].x) + std::fabs(ata1[0].z), 1000);
    }
}

TEST_F(Place, ThePoorestDropPointStillBeatsTheCorner) {
    // a city everywhere: every candidate scores far above 9999
    for (int k = 0; k < 40; ++k) {
        add_object("block1", 128 + 7.f * k, 256, 0, -1);
        obj_dxyz[k][0] = obj_dxyz[k][4] = -100;
        obj_dxyz[k][1] = obj_dxyz[k][5] = 100;
    }
    // Heights run from 0 to 14700 m in steps of 300, and neighbouring cells differ by at least
    // 2100 m, so no candidate finds level ground.
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < GRID_N; ++j) planexyz[i][j][1] = float((i * 7 + j * 13) % 50) * 300;
    // The corner lies outside the 128 to 384 range checked below, so a search that accepted no
    // candidate and left the point alone would fail.
    sta2.fix_xyz[0][0] = sta2.fix_xyz[0][2] = 0;  // what an earlier battle may have left
    ata2[0].type = CLASS_ATLANTIC;
    ata2[10].type = CLASS_ATLANTIC;
    world_place_sides();
    const float fi = sta2.fix_xyz[0][0] / 50, fj = -sta2.fix_xyz[0][2] / 50;
    EXPECT_GE(fi, 128);
    EXPECT_LE(fi, 384);
    EXPECT_GE(fj, 128);
    EXPECT_LE(fj, 384);
    for (int f = 0; f < 2; ++f) {
        EXPECT_GE(sta2.fix_xyz[f][0], 0);
        // 25550 is 511 * 50, the last grid line.
        EXPECT_LE(sta2.fix_xyz[f][0], 25550);
        EXPECT_LE(sta2.fix_xyz[f][2], 0);
        EXPECT_GE(sta2.fix_xyz[f][2], -25550);
    }
}

TEST_F(Place, TheEnemyPointStaysOnTheGridAndOffTheWater) {
    ata2[0].type = CLASS_ATLANTIC;
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < GRID_N; ++j)
            if (i < 200) landuse[i][j] = LU_WATER;
    // 3000 m is 60 cells, so a drop point at column 230 with the enemy due west would put the
    // enemy at column 170, in the water.
    sta2.drop_dis = 3000;
    for (int k = 0; k < 30; ++k) {
        world_place_sides();
        const int i = int(sta2.fix_xyz[1][0] / 50), j = int(-sta2.fix_xyz[1][2] / 50);
        // This must be an ASSERT, because the indices are used on landuse in the next statement.
        ASSERT_TRUE(i >= 0 && i < GRID_N && j >= 0 && j < GRID_N);
        EXPECT_NE(landuse[i][j], LU_WATER);
    }
}

TEST_F(Place, MachinesStartClearOfTheBuildingsOfACity) {
    // a town of 100 m blocks with 50 m streets over the middle of the map: the drop point and the
    // enemy point fall among them, and each machine must find a street near its own point
    for (int i = 100; i <= 420; i += 3)
        for (int j = 100; j <= 420; j += 3) {
            // The next free index is taken before the call, as it becomes the new object's own.
            // The hit points and box are then filled in by hand in place of an object file.
            const int o = obj_max_use;
            add_object("block1", float(i), float(j), 0, -1);
            obj_xyzpa[o][4] = 1000;
            obj_dxyz[o][0] = obj_dxyz[o][4] = -50;
            obj_dxyz[o][1] = obj_dxyz[o][5] = 50;
            obj_dxyz[o][2] = 0;
            obj_dxyz[o][3] = 40;
        }
    for (int a = 0; a < 20; ++a) {
        const float box[6] = {-6, 6, -2.5f, 10, -6, 6};
        for (int k = 0; k < 6; ++k) ata2[a].bnd_box[0][k] = ata2[a].bnd_box[1][k] = box[k];
    }
    struct Case {
        int game_type;
        const char* us;
        // Swapping the two addresses tries both the western and the eastern strip, which lie
        // within the town's columns 100 to 418.
        const char* them;
    } cases[] = {
        {GAME_QUICK, "", ""}, {GAME_TWO_MACHINE, "10.0.0.1", "10.0.0.2"}, {GAME_TWO_MACHINE, "10.0.0.2", "10.0.0.1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "game type " << c.game_type << " " << c.us);
        sta2.game_type = c.game_type;
        mnw.win_mode = SCR_BATTLE;
        C_to_C(c.us, net.str_ipad_us);
        C_to_C(c.them, net.str_ipad_them[1]);
        for (int a = 0; a < 20; ++a)
            ata2[a].type = (a < 5 || (c.game_type == GAME_QUICK && a >= 10 && a < 15)) ? CLASS_ATLANTIC : NO_CLASS;
        sta1.a = 2;
        for (int round = 0; round < 5; ++round) {
            world_place_sides();
            const float psi = ata1[2].psi;
            for (int a = 0; a < 20; ++a) {
                if (ata2[a].type == NO_CLASS) continue;
                SCOPED_TRACE(testing::Message() << "slot " << a);
                const float x = ata1[a].x, z = ata1[a].z;
                for (int o = 0; o < obj_max_use; ++o) {
                    const float* d = obj_dxyz[o];
                    // Overlap of the 12 m wide footprint with the building, both taken as
                    // unrotated; touching a wall does not count.
                    const bool inside = x + 6 > obj_xyzpa[o][0] + d[0] && x - 6 < obj_xyzpa[o][0] + d[1] &&
                                        z + 6 > obj_xyzpa[o][2] + d[4] && z - 6 < obj_xyzpa[o][2] + d[5];
                    ASSERT_FALSE(inside) << "inside building " << o;
                }
                for (int t = 0; t < a; ++t)
                    if (ata2[t].type != NO_CLASS) {
                        // Twice the half width of 6 m, so two footprints may touch but not
                        // overlap.
                        EXPECT_GE(std::hypot(ata1[t].x - x, ata1[t].z - z), 12.0f);
                    }
                if (a < 5) {
                    // near its place in the line abreast, with its lander beside it
                    const float k = 50.0f * (a - 2);
                    const float fx = sta2.fix_xyz[0][0] + std::sin((psi + 90) * 0.0174533f) * k;
                    const float fz = sta2.fix_xyz[0][2] - std::cos((psi + 90) * 0.0174533f) * k;
                    // The search for a street may shift a machine from its exact place, so the
                    // formation holds only to within 100 m here.
                    EXPECT_LT(std::hypot(x - fx, z - fz), 100.0f);
                    EXPECT_FLOAT_EQ(msc.lan_x[a], x);
                    EXPECT_FLOAT_EQ(msc.lan_z[a], z);
                } else {
                    // The far side has no line to keep; its machines start around one point and
                    // are spread out, hence the wider limit.
                    EXPECT_LT(std::hypot(x - sta2.fix_xyz[1][0], z - sta2.fix_xyz[1][2]), 400.0f);
                }
            }
        }
    }
}

}  // namespace
