// Part hit boxes: the slab test against object and ATAW boxes, the entry point, the quick
// rejection, and the agreement of the test with the boxes as they are drawn.
#include "setup/init_ataw.h"
#include "util/random.h"
#include "weapons_fixture.h"

namespace {

class HitBox : public WeaponsTest {};

TEST_F(HitBox, SegmentAgainstAnObjectBox) {
    weapons_place_object(0, 0, 0, 0, 0, 100);
    struct Case {
        const char* what;
        float p[3], d[3];
        int hit;
        float moved[3];  // where the point ends (the start when missed)
    };
    const Case cases[] = {
        {"enters in this step", {0, 0, 5}, {0, 0, -10}, 1, {0, 0, 1}},
        {"box still ahead", {0, 0, 5}, {0, 0, -3}, 0, {0, 0, 5}},
        {"starts inside: back to the entry face", {0, 0, 0}, {0, 0, -10}, 1, {0, 0, 1}},
        {"box behind the start", {0, 0, -5}, {0, 0, -10}, 0, {0, 0, -5}},
        {"passes beside", {1.5f, 0, 5}, {0, 0, -10}, 0, {1.5f, 0, 5}},
        {"diagonal through a corner region", {-3, -3, 0}, {6, 6, 0}, 1, {-1, -1, 0}},
        // Parallel to a face: on the face is outside, strictly between the faces inside.
        {"along the x face", {1, 0, 5}, {0, 0, -10}, 0, {1, 0, 5}},
        {"along the y face", {0, -1, 5}, {0, 0, -10}, 0, {0, -1, 5}},
        {"parallel, just inside", {0.999f, 0, 5}, {0, 0, -10}, 1, {0.999f, 0, 1}},
        {"standing still inside", {0.5f, 0.5f, 0.5f}, {0, 0, 0}, 1, {0.5f, 0.5f, 0.5f}},
        {"standing still on a face", {1, 0.5f, 0.5f}, {0, 0, 0}, 0, {1, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float x = c.p[0], y = c.p[1], z = c.p[2];
        EXPECT_EQ(hit_test(1, 0, -1, &x, c.d[0], &y, c.d[1], &z, c.d[2], 1), c.hit);
        EXPECT_NEAR(x, c.moved[0], 1e-5);
        EXPECT_NEAR(y, c.moved[1], 1e-5);
        EXPECT_NEAR(z, c.moved[2], 1e-5);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(z));
    }
}

TEST_F(HitBox, TurnedObjectAndFarRejection) {
    // A long wall along x (20 m by 2 m) turned to heading 90 lies along z.
    weapons_place_object(0, 5000, 0, -5000, 90, 100, {-10, 10, 0, 10, -1, 1});
    float x = 5000 - 5, y = 5, z = -5000 + 8;
    EXPECT_EQ(hit_test(1, 0, -1, &x, 10, &y, 0, &z, 0, 1), 1);
    EXPECT_NEAR(x, 5000 - 1, 1e-3);
    x = 5000 - 5, z = -5000 + 12;  // beyond the turned wall's end
    EXPECT_EQ(hit_test(1, 0, -1, &x, 10, &y, 0, &z, 0, 1), 0);

    // A huge box is still only tested within 200 m of its owner's position in x and z.
    weapons_place_object(1, 10000, 0, -10000, 0, 100, {-1000, 1000, -10, 100, -1000, 1000});
    x = 10000 + 250, y = 5, z = -10000 + 50;
    EXPECT_EQ(hit_test(1, 1, -1, &x, 0, &y, 0, &z, -100, 1), 0);
    x = 10000 + 150;
    EXPECT_EQ(hit_test(1, 1, -1, &x, 0, &y, 0, &z, -100, 1), 1);
    // ... a path that spans the window on x counts, though both ends lie outside it
    x = 10000 - 300, z = -10000;
    EXPECT_EQ(hit_test(1, 1, -1, &x, 600, &y, 0, &z, 0, 1), 1);
}

TEST_F(HitBox, WholeBoxLeavesThePointShieldAndPartBoxesMoveIt) {
    weapons_place_box_ataw(3, 3000, 0, -3000, 0);
    for (int b : {PART_WHOLE, PART_SHIELD, PART_BODY}) {
        SCOPED_TRACE(b);
        float x = 3000, y = 2, z = -3000 + 30;
        ASSERT_EQ(hit_test(0, 3, b, &x, 0, &y, 0, &z, -40, 1), 1);
        const float face = ata2[3].bnd_box[b][5];
        EXPECT_FLOAT_EQ(z, b == PART_WHOLE ? -3000 + 30 : -3000 + face);
    }
    float x = 0, y = 0, z = 0;
    EXPECT_EQ(hit_test(0, 20, PART_BODY, &x, 1, &y, 1, &z, 1, 1), 0);  // no such slot
    EXPECT_EQ(hit_test(0, 3, 27, &x, 1, &y, 1, &z, 1, 1), 0);          // no such part
    EXPECT_EQ(hit_test(1, OBJ_MAX, -1, &x, 1, &y, 1, &z, 1, 1), 0);    // no such object
}

TEST_F(HitBox, TurretPointToWorld) {
    weapons_place_box_ataw(0, 1000, 20, -2000, 0);
    ata2[0].tur_dy = 3;
    float x, y, z;
    wpn_lcl_to_wrl(0, 0, 0, &x, &y, &z, 0);
    EXPECT_NEAR(x, 1000, 1e-4);
    EXPECT_NEAR(y, 23, 1e-4);
    EXPECT_NEAR(z, -2000, 1e-4);
    ata2[0].psi_tur = 90;
    wpn_lcl_to_wrl(0, 0, -5, &x, &y, &z, 0);
    EXPECT_NEAR(x, 1005, 1e-4);
    EXPECT_NEAR(y, 23, 1e-4);
    EXPECT_NEAR(z, -2000, 1e-4);
    // Turret level, body pitched up 30 degrees: the pivot tilts back and a point 10 m ahead of it
    // rises 5 m above it.
    ata2[0].psi_tur = 0;
    ata1[0].the = 30;
    cache_attitude(0);
    wpn_lcl_to_wrl(0, 0, -10, &x, &y, &z, 0);
    const float c30 = std::cos(30 * con.degtorad);
    EXPECT_NEAR(y, 20 + 3 * c30 + 5, 1e-3);
    EXPECT_NEAR(z, -2000 + 3 * 0.5f - 10 * c30, 1e-3);
}

// Every point inside a part box as drawn tests as inside the box, and a point just outside a face
// moving away does not, for a built machine in random attitudes, turret angles and leg poses.
TEST_F(HitBox, PointsInsideTheDrawnBoxesAreHits) {
    sta2.game_type = GAME_QUICK;
    ast[SIDE_HUMAN].tech_wpn = TOP_RESEARCH_LEVEL;
    for (int k = 0; k < ATAW_MOUNTS; k++) ata2[5].wpn_opt[k] = WPN_VULCAN;
    set_ataw_geo(5, CLASS_AGAMEMNON);
    ASSERT_GE(ata2[5].wpnDIM, 2);
    for (int rep = 0; rep < 40; rep++) {
        ata1[5].x = fltrand(2000, 20000);
        ata1[5].y = fltrand(0, 300);
        ata1[5].z = fltrand(-20000, -2000);
        ata1[5].the = fltrand(-40, 40);
        ata1[5].psi = fltrand(0, 360);
        ata1[5].phi = fltrand(-40, 40);
        ata2[5].psi_tur = fltrand(-180, 180);
        ata2[5].the_tur = fltrand(-30, 30);
        for (int l = 0; l < 2; l++)
            for (int s = 0; s < 8; s++) ata2[5].ang_leg_rad[l][s] = fltrand(-1.5f, 1.5f);
        cache_attitude(5);
        for (int b = PART_BODY; b < PART_MOUNT0 + ata2[5].wpnDIM; b++) {
            SCOPED_TRACE(b);
            const float* bx = ata2[5].bnd_box[b];
            if (bx[1] - bx[0] < 0.05f || bx[3] - bx[2] < 0.05f || bx[5] - bx[4] < 0.05f) continue;
            float c[8][3];
            ASSERT_EQ(hit_box_corners(0, 5, b, c), 1);
            // Corners c7 (lo, lo, lo), c6 (+x), c4 (+y), c3 (+z) span the placed box.
            const float u = fltrand(0.05f, 0.95f), v = fltrand(0.05f, 0.95f), w = fltrand(0.05f, 0.95f);
            float p[3], ex[3], ey[3], ez[3];
            for (int i = 0; i < 3; i++) {
                ex[i] = c[6][i] - c[7][i];
                ey[i] = c[4][i] - c[7][i];
                ez[i] = c[3][i] - c[7][i];
                p[i] = c[7][i] + u * ex[i] + v * ey[i] + w * ez[i];
            }
            float x = p[0], y = p[1], z = p[2];
            EXPECT_EQ(hit_test(0, 5, b, &x, 0.01f, &y, 0.01f, &z, 0.01f, 1), 1);
            // Beyond the +x face, moving further out along the face normal.
            for (int i = 0; i < 3; i++) p[i] = c[7][i] + 1.1f * ex[i] + v * ey[i] + w * ez[i];
            x = p[0], y = p[1], z = p[2];
            EXPECT_EQ(hit_test(0, 5, b, &x, ex[0], &y, ex[1], &z, ex[2], 1), 0);
        }
    }
}

}  // namespace
