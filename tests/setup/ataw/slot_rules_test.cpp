/*
 * Checks small battle rules by writing the shared slot and game records directly, then asking one
 * question at a time. The team and mount tests must build machines first, while the rank, grid and
 * quaternion checks build none.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ataw_fixture.h"
#include "battle/battle_services.h"

using SlotRules = AtawTest;

TEST_F(SlotRules, TeamsFollowThePlayersSide) {
    build_slot(0, CLASS_ATLANTIC, {1, 1});
    build_slot(3, CLASS_OLYMPIC, {1, 1});
    build_slot(11, CLASS_NIGHTMARE1);
    sta1.a = 0;
    EXPECT_EQ(is_our_team(0), 1);
    EXPECT_EQ(is_our_team(3), 1);
    EXPECT_EQ(is_our_team(11), 0);
    EXPECT_EQ(is_our_team(5), 0);  // empty slot
    EXPECT_EQ(is_our_team(20), 0);
    EXPECT_EQ(is_our_team(-1), 0);
    // Moving the player to slot 11 flips both answers with no rebuild: a team is ours only
    // relative to sta1.a.
    sta1.a = 11;
    EXPECT_EQ(is_our_team(11), 1);
    EXPECT_EQ(is_our_team(0), 0);
}

TEST_F(SlotRules, SelectableMounts) {
    build_slot(0, CLASS_TITANIC, {1, 9, 15, 0, 17, 8});
    EXPECT_EQ(valid_slot(0), 1);
    EXPECT_EQ(valid_slot(1), 0);  // Shield Generator
    EXPECT_EQ(valid_slot(2), 0);  // Cloaking Pod
    EXPECT_EQ(valid_slot(3), 0);  // none
    EXPECT_EQ(valid_slot(4), 1);
    EXPECT_EQ(valid_slot(6), 0);
    EXPECT_EQ(valid_slot(-1), 0);
    // Mount 4 was selectable above, so the spent ammunition alone must rule it out.
    ata2[0].wpn_ammo[4] = 0;
    EXPECT_EQ(valid_slot(4), 0);
    ata2[0].integrity_wpn[5] = 0;
    EXPECT_EQ(valid_slot(5), 0);
    build_slot(0, CLASS_ATLANTIC, {1, 1});
    EXPECT_EQ(valid_slot(2), 0);  // beyond the class's two mounts
}

TEST_F(SlotRules, RankSteps) {
    struct row {
        int game_type, rank, step, result;
    };
    // Game 1 drops from 9 straight to 5, game 0 one rank at a time. A step of 2 or game type 4
    // changes nothing.
    const row rows[] = {
        {0, 5, -1, 5}, {0, 15, 1, 15}, {0, 7, 1, 8},   {0, 7, -1, 6}, {1, 9, -1, 5}, {1, 15, 1, 15}, {1, 5, 1, 6},
        {2, 0, -1, 0}, {2, 5, -1, 4},  {2, 15, 1, 15}, {3, 3, 1, 4},  {3, 1, -1, 0}, {0, 7, 2, 7},   {4, 7, 1, 7},
    };
    for (const row& r : rows) {
        sta2.game_type = r.game_type;
        int rank = r.rank;
        set_rank(&rank, r.step);
        EXPECT_EQ(rank, r.result) << "game " << r.game_type << " rank " << r.rank << " step " << r.step;
    }
}

TEST_F(SlotRules, GridMetresAndAttitudeQuaternion) {
    EXPECT_EQ(ret_xm(0), 0);
    // 511 cells x 50 m = 25550; z runs the opposite way, hence the minus below.
    EXPECT_EQ(ret_xm(511), 25550);
    EXPECT_EQ(ret_zm(511), -25550);
    EXPECT_EQ(ret_xm(10.5f), 525);

    float q[4];
    init_quaternion(0, 0, 0, q);
    EXPECT_FLOAT_EQ(q[0], 1);
    EXPECT_FLOAT_EQ(q[3], 0);
    init_quaternion(0, 90, 0, q);  // heading 90: a half-turn of 45 degrees about the yaw axis
    EXPECT_NEAR(q[0], std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(q[3], std::sqrt(0.5f), 1e-6);
    // With all three angles set, only unit length is checked.
    init_quaternion(10, 200, -30, q);
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1, 1e-6);
}
