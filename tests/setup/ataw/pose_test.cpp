#include <gtest/gtest.h>

#include <cmath>

#include "ataw_fixture.h"
#include "battle/battle_services.h"
#include "records/catalogue.h"

using Pose = AtawTest;

namespace {
// rest angle of the hip (degrees) and outward offset of knees and feet, by class
float rest_hip_deg(int type) {
    if (type == CLASS_GENESIS || type >= CLASS_NIGHTMARE1)
        return 0;  // the spinning classes at phase 0, the small aliens
    if (type == CLASS_OLYMPIC || type == CLASS_HURON || type == CLASS_MARATHON) return 220;
    return 180;
}
float foot_offset(int type) {
    if (type == CLASS_GENESIS) return 0.5f;
    if (type >= CLASS_TERROR1) return 1.8f;
    if (type >= CLASS_NIGHTMARE1) return 0.8f;
    return 0;
}
}  // namespace

TEST_F(Pose, StandingPoseOfEveryClass) {
    for (int c = 0; c < NUM_CLASSES; c++) {
        SCOPED_TRACE(class_name[c]);
        build_slot(3, c);
        const ata2_struct& s = ata2[3];
        // each leg adjusts the ride height in turn, so right after a build the two legs of a
        // machine may stand up to a couple of sink steps (0.1 m/s x prd) apart
        const float tol = 2 * 0.1f * mnw.prd + 0.01f;
        EXPECT_FLOAT_EQ(ata1[3].cycle, con.pi / 2);
        EXPECT_EQ(s.omega, 0);
        for (int l = 0; l < 2; l++) {
            const float side = l == 0 ? -1.0f : 1.0f;
            const auto& j = s.xyz_leg[l];
            // hip at the class's rest angle, on its side of the body
            EXPECT_NEAR(s.ang_leg_rad[l][0], rest_hip_deg(c) * con.degtorad, 1e-5) << "leg " << l;
            EXPECT_FLOAT_EQ(j[0][0], side * s.leg_dx);
            EXPECT_EQ(j[0][1], 0);
            EXPECT_EQ(j[0][2], 0);
            // feet flat, straight under the ankle: ankle, foot and sole joints in one vertical line
            for (int k = 5; k <= 7; k++) EXPECT_FLOAT_EQ(s.ang_leg_rad[l][k], con.pi);
            EXPECT_FLOAT_EQ(j[5][0], side * (s.leg_dx + foot_offset(c)));
            for (int k = 6; k <= 7; k++) {
                EXPECT_FLOAT_EQ(j[k][0], j[5][0]);
                EXPECT_NEAR(j[k][2], j[5][2], 1e-5);
            }
            EXPECT_EQ(j[5][2], 0);
            EXPECT_NEAR(j[6][1], j[5][1] - s.len_leg[5], 1e-5);
            EXPECT_NEAR(j[7][1], j[6][1] - s.len_leg[6], 1e-5);
            EXPECT_NEAR(j[5][1], -s.ellipse_y, tol);
            EXPECT_LT(j[7][1], j[0][1]);
            // the lower struts reach from the knees to the anchors above the ankle
            EXPECT_FLOAT_EQ(j[3][0], j[1][0]);
            EXPECT_FLOAT_EQ(j[4][0], j[2][0]);
            EXPECT_FLOAT_EQ(s.ang_leg_rad[l][1], s.ang_leg_rad[l][3]);
            EXPECT_FLOAT_EQ(s.ang_leg_rad[l][2], s.ang_leg_rad[l][4]);
            for (int k = 0; k < 8; k++)
                for (int x = 0; x < 3; x++) EXPECT_TRUE(std::isfinite(j[k][x]));
        }
        // legs mirror each other across the body's centre plane; once the height has settled
        // (no time passing, so no sinking) exactly
        for (int settle = 0; settle < 2; settle++) {
            const float t = settle ? 1e-4f : tol;
            for (int k = 0; k < 8; k++) {
                EXPECT_NEAR(s.xyz_leg[0][k][0], -s.xyz_leg[1][k][0], 1e-5) << "joint " << k;
                EXPECT_NEAR(s.xyz_leg[0][k][1], s.xyz_leg[1][k][1], t) << "joint " << k;
                EXPECT_NEAR(s.xyz_leg[0][k][2], s.xyz_leg[1][k][2], t) << "joint " << k;
            }
            mnw.prd = 0;
            for (int n = 0; n < 10; n++) update_ataw(3, 0);
        }
        mnw.prd = 0.1f;
    }
}

TEST_F(Pose, RideHeightSettlesWhereTheRearStrutHasItsLength) {
    for (int c : {CLASS_GENESIS, CLASS_ATLANTIC, CLASS_OLYMPIC, CLASS_MARATHON, CLASS_TITANIC, CLASS_NIGHTMARE2,
                  CLASS_TERROR2}) {
        SCOPED_TRACE(class_name[c]);
        build_slot(2, c);
        ata2_struct& s = ata2[2];
        const float lonsep = (c == CLASS_OLYMPIC) ? 0.5f : (c == CLASS_MARATHON || c == CLASS_TITANIC) ? 0.7f : 0.0f;
        const float ref = 0.75f * s.len_leg[5] + s.len_leg[2];
        auto rear_strut = [&](int l) {  // from the rear knee to its anchor above the ankle
            const auto& j = s.xyz_leg[l];
            const float a5 = s.ang_leg_rad[l][5];
            const float y = j[5][1] - std::sin(a5) * lonsep - 0.5f * s.len_leg[5];
            const float z = j[5][2] - std::cos(a5) * lonsep;
            return std::hypot(j[2][2] - z, y - j[2][1]);
        };
        // a body hanging too low on its legs sinks 0.1 m/s per leg: 2 x 0.1 x prd per pose call
        s.ellipse_y += 0.5f;
        const float before = s.ellipse_y;
        update_ataw(2, 0);
        EXPECT_NEAR(s.ellipse_y, before - 2 * 0.1f * mnw.prd, 1e-4);
        // a body pulled up too far is pushed down by the shortfall of the rear strut at once and
        // settles where that strut has its reference length
        s.ellipse_y = 0;
        mnw.prd = 0;
        float last = s.ellipse_y;
        for (int n = 0; n < 40; n++) {
            update_ataw(2, 0);
            EXPECT_GE(s.ellipse_y, last);
            last = s.ellipse_y;
        }
        EXPECT_NEAR(rear_strut(0), ref, 1e-3);
        EXPECT_NEAR(rear_strut(1), ref, 1e-3);
        mnw.prd = 0.1f;
    }
}

TEST_F(Pose, PoseOnlyStepMovesNothingButFadesCorrectionsAndClearsSums) {
    build_slot(1, CLASS_AGAMEMNON, {1, 1, 1, 1});
    ata2_struct& s = ata2[1];
    ata1[1].x = 1000;
    ata1[1].psi = 90;
    s.vx_wrl = 3;
    s.Rrad = 0;
    s.fside = 5;
    s.N = 7;
    s.vx_netcor = 1;
    s.omega_netcor = 2;
    s.psi_tur = 30;
    update_ataw(1, 0);
    EXPECT_EQ(ata1[1].x, 1000);
    EXPECT_EQ(s.vx_wrl, 3);
    EXPECT_EQ(s.fside, 0);
    EXPECT_EQ(s.N, 0);
    EXPECT_FLOAT_EQ(s.vx_netcor, 0.9f);
    EXPECT_FLOAT_EQ(s.omega_netcor, 1.8f);
    EXPECT_NEAR(s.sinpsi, 1, 1e-6);
    EXPECT_NEAR(s.cospsi, 0, 1e-6);
    EXPECT_NEAR(s.sin_psi_tur, 0.5f, 1e-6);
    EXPECT_NEAR(s.costhe, 1, 1e-6);
}

TEST_F(Pose, TurningOnTheSpotSwingsTheHips) {
    // a yaw rate alone gives a turn amplitude: hips swing off their rest angle, feet stay put
    build_slot(1, CLASS_ATLANTIC);
    ata2[1].Rrad = 1;
    update_ataw(1, 0);
    const float rest = 180 * con.degtorad;
    const float swing = std::sin(0.1f * 2 * con.pi) * -45 * 0.5f * con.degtorad;
    EXPECT_NEAR(ata2[1].ang_leg_rad[0][0], rest + swing, 1e-5);
    EXPECT_EQ(ata2[1].xyz_leg[0][5][2], 0);
}
