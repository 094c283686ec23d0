#include <gtest/gtest.h>

#include <vector>

#include "battle/battle_services.h"
#include "campaign/campaign.h"
#include "campaign/campaign_services.h"
#include "campaign/campaign_turn.h"
#include "campaign_fixture.h"
#include "setup/ataw_shapes.h"
#include "records/catalogue.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/campaign_records.h"
#include "support/battle_harness.h"

namespace {
using namespace camptest;

// What a battle saw when it began, and what the test makes of it.
struct battle_seen {
    int dep, des, player;
    int type[ATAW_SLOTS];
    int rank[ATAW_SLOTS];
    int wpn[ATAW_SLOTS][ATAW_MOUNTS];
    int fit[ATAW_SLOTS][5];  // engine, reactor, battery, armour, jets
};
std::vector<battle_seen> battles;
struct outcome {
    int success = 1;
    std::vector<int> dead;        // battle slots destroyed
    std::vector<int> kills_by_0;  // slots the ATAW in slot 0 destroys through the damage model
    int quit = 0, leave = 0, reenter = 0;
    void (*arm)() = nullptr;  // what the player does on Arm ATAW before the battle
};
std::vector<outcome> script;

void scripted_battle() {
    battle_seen b{sta2.crnt_dep, sta2.crnt_des, sta1.a, {}, {}, {}, {}};
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        const ata2_struct& s = ata2[a];
        b.type[a] = s.type;
        b.rank[a] = s.rank;
        for (int m = 0; m < ATAW_MOUNTS; ++m) b.wpn[a][m] = s.wpn_opt[m];
        const int fit[5] = {s.eng_rate_i, s.rac_rate_i, s.bat_stor_i, s.arm_mass_i, s.jet_time_i};
        for (int k = 0; k < 5; ++k) b.fit[a][k] = fit[k];
    }
    battles.push_back(b);
    const outcome o = battles.size() <= script.size() ? script[battles.size() - 1] : outcome();
    if (o.arm) o.arm();
    for (int a : o.kills_by_0) hit_do_damage(0, a, 0, PART_BODY, 1, 0, 1e9f);
    for (int a : o.dead) ata1[a].integrity = DESTROYED_INTEGRITY;
    sta2.success = char(o.success);
    if (o.quit) gdone = 1;
    if (o.leave) {
        mnw.win_mode = SCR_INTRO;
        sta2.game_type = GAME_QUICK;
    }
    if (o.reenter) process_strat_turn();
}

class Turn : public ::testing::Test {
protected:
    void SetUp() override {
        bh::options o;
        o.game_type = GAME_STRATEGIC;
        o.win_mode = SCR_GALAXY;
        bh::begin(o);
        clear_galaxy();
        mnw.win_mode = SCR_GALAXY;
        sta1.difficulty = 3;
        battles.clear();
        script.clear();
        strat_battle_hook = scripted_battle;
        alien = add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 0, 110);  // 0: the alien home
        human = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 30);           // 1: the human home
    }
    void TearDown() override {
        strat_battle_hook = nullptr;
        gdone = 0;
        bh::end();
    }
    static void order(int p, int a, int des) {
        pla[p].fleet_des[a] = des;
        pla[p].fleet_sel[a] = 1;
    }
    static void end_turn() {
        sta2.turn_in_progress = 1;
        process_strat_turn();
    }
    int alien, human;
};

TEST_F(Turn, ABlackHoleSwallowsTheGroupWithoutABattle) {
    add_planet(SIDE_NONE, PLA_BLACKHOLE, 0);  // a black hole between the two homes, radius 15
    station(human, 0, CLASS_ATLANTIC);
    station(human, 1, CLASS_OLYMPIC);
    station(alien, 0, CLASS_NIGHTMARE1);
    order(human, 0, alien);
    order(human, 1, alien);
    end_turn();
    EXPECT_TRUE(battles.empty());
    EXPECT_EQ(fleet_count(human), 0);
    EXPECT_EQ(fleet_count(alien), 1);
    EXPECT_EQ(pla[alien].owner, SIDE_ALIEN);
    EXPECT_EQ(sta2.turn_in_progress, 0);
}

TEST_F(Turn, MovesWithoutABattle) {
    // An unowned planet becomes the group's new colony.
    const int free_world = add_planet(SIDE_NONE, PLA_TERRAFORM, 30, 40, 120, 0, 8000, 0);
    station(human, 0, CLASS_HURON, 1, 7);
    order(human, 0, free_world);
    // Defenders built this turn do not fight: the planet falls and they are lost.
    const int fresh = add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 40, 110, 5000, 10000, 3);
    station(fresh, 0, CLASS_NIGHTMARE1, 0);
    station(fresh, 1, CLASS_NIGHTMARE2, 0);
    station(alien, 0, CLASS_NIGHTMARE1);
    station(alien, 1, CLASS_NIGHTMARE1);
    order(alien, 1, free_world + 100);  // a destination outside the galaxy stays home
    station(human, 1, CLASS_GENESIS);
    order(human, 1, fresh);
    end_turn();
    EXPECT_TRUE(battles.empty());
    EXPECT_EQ(pla[free_world].owner, SIDE_HUMAN);
    EXPECT_FLOAT_EQ(pla[free_world].pop, 0.01f);
    EXPECT_FLOAT_EQ(pla[free_world].time_col, 0);
    EXPECT_EQ(pla[free_world].fleet_typ[0], CLASS_HURON);
    EXPECT_EQ(pla[free_world].fleet_ran[0], 7);
    EXPECT_EQ(pla[fresh].owner, SIDE_HUMAN);
    EXPECT_EQ(pla[fresh].fleet_typ[0], CLASS_GENESIS);
    EXPECT_EQ(fleet_count(fresh), 1);
    EXPECT_EQ(fleet_count(alien), 2);
    for (int p = 0; p < sta2.num_pla; ++p)
        for (int a = 0; a < 5; ++a) EXPECT_EQ(pla[p].fleet_red[a], 1) << p << "/" << a;
    EXPECT_EQ(bh::screen_switches().size(), 0u);  // no battle: the next turn begins in place
}

TEST_F(Turn, AGroupArrivingAtItsOwnFullPlanetGoesBack) {
    const int full = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 40, 30);
    for (int a = 0; a < 5; ++a) station(full, a, CLASS_GENESIS);
    station(human, 0, CLASS_AGAMEMNON, 1, 9);
    order(human, 0, full);
    end_turn();
    EXPECT_EQ(fleet_count(full), 5);
    EXPECT_EQ(pla[human].fleet_typ[0], CLASS_AGAMEMNON);
    EXPECT_EQ(pla[human].fleet_ran[0], 9);
}

TEST_F(Turn, ABouncedGroupNeverLandsOnAPlanetTheOtherSideTookMeanwhile) {
    // The aliens take planet a (its fleet has left) before the group from a finds its own
    // planet full: it goes to the nearest human planet with room instead.
    const int a = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 40, 10);
    const int full = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 40, 30);
    for (int k = 0; k < 5; ++k) station(full, k, CLASS_GENESIS);
    station(a, 0, CLASS_CYCLONE, 1, 8);
    order(a, 0, full);
    station(alien, 0, CLASS_NIGHTMARE1);
    order(alien, 0, a);
    end_turn();
    EXPECT_TRUE(battles.empty());
    EXPECT_EQ(pla[a].owner, SIDE_ALIEN);
    EXPECT_EQ(pla[a].fleet_typ[0], CLASS_NIGHTMARE1);
    EXPECT_EQ(pla[human].fleet_typ[0], CLASS_CYCLONE);
    EXPECT_EQ(pla[human].fleet_ran[0], 8);
}

TEST_F(Turn, TwoAttacksAreTwoBattlesInOrderAndTheSlotsAreFittedOut) {
    const int west = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 20, -30);
    const int east = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 20, 30);
    station(alien, 0, CLASS_NIGHTMARE1);
    station(alien, 1, CLASS_NIGHTMARE2);
    station(alien, 2, CLASS_NIGHTMARE3, 0);  // built this turn: stays out of the battles
    station(east, 0, CLASS_OLYMPIC);
    station(west, 0, CLASS_ATLANTIC);
    station(west, 1, CLASS_TITANIC);
    order(east, 0, alien);
    order(west, 0, alien);
    order(west, 1, alien);
    script = {outcome{0, {}, {}}, outcome{1, {10, 11}, {}}};
    end_turn();

    ASSERT_EQ(battles.size(), 2u);
    EXPECT_EQ(battles[0].dep, west);
    EXPECT_EQ(battles[1].dep, east);
    EXPECT_EQ(battles[0].des, alien);
    EXPECT_EQ(battles[0].player, 1);  // the player flies the group's highest slot
    EXPECT_EQ(battles[0].type[0], CLASS_ATLANTIC);
    EXPECT_EQ(battles[0].type[1], CLASS_TITANIC);
    EXPECT_EQ(battles[0].type[10], CLASS_NIGHTMARE1);
    EXPECT_EQ(battles[0].type[11], CLASS_NIGHTMARE2);
    EXPECT_EQ(battles[0].type[12], NO_CLASS);
    EXPECT_EQ(battles[1].type[0], CLASS_OLYMPIC);
    EXPECT_EQ(battles[1].type[1], NO_CLASS);

    // The first attack failed: the group is lost; the second won: the planet changes hands and
    // the ATAW built there this turn is lost with it.
    EXPECT_EQ(pla[alien].owner, SIDE_HUMAN);
    EXPECT_FLOAT_EQ(pla[alien].pop, 0.01f);
    EXPECT_EQ(pla[alien].fleet_typ[0], CLASS_OLYMPIC);
    EXPECT_EQ(fleet_count(alien), 1);
    EXPECT_EQ(fleet_count(west), 0);
    EXPECT_EQ(pla[alien].had_battle, 1);
    EXPECT_NEAR(sta2.vic_human, 1, 1e-6f);
    EXPECT_NEAR(sta2.vic_alien, 0.95f, 1e-6f);
    ASSERT_EQ(bh::screen_switches().size(), 1u);
    EXPECT_EQ(bh::screen_switches()[0], SCR_GALAXY);
}

TEST_F(Turn, BattleSlotsAreWholeMachinesOfTheirSides) {
    // Every human class goes out armed and within its mass limit; both sides on their teams.
    ast[SIDE_HUMAN].tech_wpn = 1;
    for (int t = 0; t < NUM_HUMAN_CLASSES; ++t) {
        campaign_fill_slot(0, t, 6);
        EXPECT_EQ(ata2[0].type, t);
        EXPECT_EQ(ata2[0].rank, 6);
        EXPECT_LE(ata2[0].config_mass, max_mass[t]) << class_name[t];
        bool armed = false;
        for (int m = 0; m < ata2[0].wpnDIM; ++m) armed |= ata2[0].wpn_opt[m] == 1;
        EXPECT_TRUE(armed) << class_name[t];
        EXPECT_GT(ata1[0].integrity, 0);
    }
    for (int t = FIRST_ALIEN_CLASS; t < NUM_CLASSES; ++t) {
        ata2[12].wpn_opt[0] = 99;  // what a previous battle left is not used
        campaign_fill_slot(12, t, 5);
        EXPECT_EQ(ata2[12].type, t);
        EXPECT_GE(ata2[12].wpn_opt[0], WPN_ALIEN_LASER1) << class_name[t];
    }
    sta1.a = 0;
    campaign_fill_slot(0, CLASS_HURON, 5);
    EXPECT_TRUE(is_our_team(0));
    EXPECT_FALSE(is_our_team(12));
    EXPECT_TRUE(bh::alerts().empty());
}

// A slot keeps the weapons and fit-out it was given, fitted to the class it holds now; only a
// machine that could not go into battle with them (no weapon, or over its class's mass) is refitted
// with autocannons.
TEST_F(Turn, HumanATAWsKeepTheirFitOutUnlessItCannotGoIntoBattle) {
    struct Case {
        const char* name;
        int type;
        int wpn[ATAW_MOUNTS];
        int fit[5];  // engine, reactor, battery, armour, jets as the slot holds them
        bool refitted;
        int wpn_after[ATAW_MOUNTS];
        int fit_after[5];
    } cases[] = {
        {"an Agamemnon as the player armed it",
         CLASS_AGAMEMNON,
         {8, 11, 9, 1, 0, 0},
         {3, 4, 3, 2, 1},
         false,
         {8, 11, 9, 1, 0, 0},
         {3, 4, 3, 2, 1}},
        {"fitted to the class: its two mounts, its engines and the weapons research",
         CLASS_ATLANTIC,
         {17, 1, 4, 4, 0, 0},
         {7, 1, 1, 0, 0},
         false,
         {11, 1, 0, 0, 0, 0},
         {2, 1, 1, 0, 0}},
        {"two shield generators but no weapon",
         CLASS_AGAMEMNON,
         {9, 9, 0, 0, 0, 0},
         {3, 5, 3, 2, 1},
         true,
         {1, 1, 1, 1, 0, 0},
         {1, 3, 3, 0, 0}},
        {"over the class's mass",
         CLASS_GENESIS,
         {4, 4, 0, 0, 0, 0},
         {0, 7, 7, 10, 3},
         true,
         {1, 1, 0, 0, 0, 0},
         {0, 1, 1, 0, 0}},
        {"a slot never fitted out",
         CLASS_CYCLONE,
         {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0},
         true,
         {1, 1, 0, 0, 0, 0},
         {1, 3, 3, 0, 0}},
    };
    ast[SIDE_HUMAN].tech_wpn = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ata2_struct& s = ata2[2];
        for (int m = 0; m < ATAW_MOUNTS; ++m) s.wpn_opt[m] = c.wpn[m];
        s.eng_rate_i = c.fit[0], s.rac_rate_i = c.fit[1], s.bat_stor_i = c.fit[2], s.arm_mass_i = c.fit[3],
        s.jet_time_i = c.fit[4];
        campaign_fill_slot(2, c.type, 7);
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.rank, 7);
        const int fit[5] = {s.eng_rate_i, s.rac_rate_i, s.bat_stor_i, s.arm_mass_i, s.jet_time_i};
        for (int m = 0; m < ATAW_MOUNTS; ++m) EXPECT_EQ(s.wpn_opt[m], c.wpn_after[m]) << "mount " << m;
        for (int k = 0; k < 5; ++k) EXPECT_EQ(fit[k], c.fit_after[k]) << "fit-out index " << k;
        EXPECT_TRUE(ataw_armed(2));
        EXPECT_FALSE(ataw_over_mass(2));
        EXPECT_GT(ata1[2].integrity, 0);
        if (!c.refitted) {
            EXPECT_FLOAT_EQ(s.jetsec, jet_time[c.fit_after[4]]);
        }
    }
    EXPECT_TRUE(bh::alerts().empty());
}

// What the player sets on Arm ATAW before one battle is what the slot goes out with in the next.
TEST_F(Turn, TheFleetGoesIntoTheNextBattleAsThePlayerArmedIt) {
    const int second = add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 40, 110);
    ast[SIDE_HUMAN].tech_wpn = 17;
    station(human, 0, CLASS_AGAMEMNON);
    station(human, 1, CLASS_OLYMPIC);
    station(alien, 0, CLASS_NIGHTMARE1);
    station(second, 0, CLASS_NIGHTMARE2);
    order(human, 0, alien);
    order(human, 1, alien);
    auto arm = [] {
        const int w0[ATAW_MOUNTS] = {2, 13, 9, 16, 0, 0}, w1[ATAW_MOUNTS] = {10, 10, 0, 0, 0, 0};
        for (int m = 0; m < ATAW_MOUNTS; ++m) ata2[0].wpn_opt[m] = w0[m], ata2[1].wpn_opt[m] = w1[m];
        ata2[0].rac_rate_i = 4, ata2[0].bat_stor_i = 2, ata2[0].eng_rate_i = 2, ata2[0].arm_mass_i = 1;
        ata2[0].jet_time_i = 2;
        ata2[1].rac_rate_i = 4, ata2[1].jet_time_i = 1;
    };
    script = {outcome{1, {10}, {}, 0, 0, 0, arm}};
    end_turn();
    ASSERT_EQ(battles.size(), 1u);
    ASSERT_EQ(pla[alien].owner, SIDE_HUMAN);
    for (int a = 0; a < 2; ++a) {
        order(alien, a, second);
        pla[alien].fleet_red[a] = 1;
    }
    end_turn();
    ASSERT_EQ(battles.size(), 2u);
    const battle_seen& b = battles[1];
    ASSERT_EQ(b.type[0], CLASS_AGAMEMNON);
    ASSERT_EQ(b.type[1], CLASS_OLYMPIC);
    const int w0[ATAW_MOUNTS] = {2, 13, 9, 16, 0, 0}, w1[ATAW_MOUNTS] = {10, 10, 0, 0, 0, 0};
    for (int m = 0; m < ATAW_MOUNTS; ++m) {
        EXPECT_EQ(b.wpn[0][m], w0[m]) << m;
        EXPECT_EQ(b.wpn[1][m], w1[m]) << m;
    }
    EXPECT_EQ(std::vector<int>(b.fit[0], b.fit[0] + 5), (std::vector<int>{2, 4, 2, 1, 2}));
    EXPECT_EQ(b.fit[1][1], 4);
    EXPECT_EQ(b.fit[1][4], 1);
}

TEST_F(Turn, LossesRanksAndTheDefendedPlanet) {
    // An alien attack on a human planet: the humans defend and win, one defender is lost, the
    // one that made the kill keeps its new rank.
    station(human, 0, CLASS_GENESIS);
    station(human, 1, CLASS_ATLANTIC);
    station(human, 2, CLASS_OLYMPIC, 0);  // built this turn: no part in it
    station(alien, 0, CLASS_NIGHTMARE1);
    station(alien, 1, CLASS_NIGHTMARE1);
    order(alien, 0, human);
    order(alien, 1, human);
    script = {outcome{1, {1}, {10, 11}}};
    end_turn();
    ASSERT_EQ(battles.size(), 1u);
    EXPECT_EQ(battles[0].player, 1);
    EXPECT_EQ(battles[0].type[10], CLASS_NIGHTMARE1);
    EXPECT_EQ(battles[0].type[2], NO_CLASS);
    EXPECT_EQ(pla[human].owner, SIDE_HUMAN);
    EXPECT_EQ(pla[human].fleet_typ[0], CLASS_GENESIS);
    EXPECT_EQ(pla[human].fleet_ran[0], 7);  // two kills
    EXPECT_EQ(pla[human].fleet_typ[1], NO_CLASS);
    EXPECT_EQ(pla[human].fleet_typ[2], CLASS_OLYMPIC);
    EXPECT_EQ(fleet_count(alien), 0);  // the lost attack does not come home
    EXPECT_EQ(ast[SIDE_HUMAN].numkills, 2);

    // A human attack that wins keeps its survivors and their ranks on the new planet.
    station(human, 3, CLASS_MARATHON, 1, 5);
    order(human, 0, alien);
    order(human, 3, alien);
    station(alien, 0, CLASS_NIGHTMARE1);
    script = {outcome{1, {}, {10}}};
    battles.clear();
    end_turn();
    ASSERT_EQ(battles.size(), 1u);
    EXPECT_EQ(battles[0].player, 3);
    EXPECT_EQ(pla[alien].owner, SIDE_HUMAN);
    EXPECT_EQ(pla[alien].fleet_typ[0], CLASS_GENESIS);
    EXPECT_EQ(pla[alien].fleet_ran[0], 8);
    EXPECT_EQ(pla[alien].fleet_typ[1], CLASS_MARATHON);
}

TEST_F(Turn, VictoryTallies) {
    station(alien, 0, CLASS_NIGHTMARE1);
    for (int a = 0; a < 2; ++a) station(human, a, CLASS_GENESIS);
    order(human, 0, alien);
    script = {outcome{1, {10}, {}}};
    end_turn();
    EXPECT_FLOAT_EQ(sta2.vic_human, 1);
    EXPECT_FLOAT_EQ(sta2.vic_alien, 0);
    // The next one is lost.
    pla[alien].owner = SIDE_ALIEN;
    for (int a = 0; a < 5; ++a) pla[alien].fleet_typ[a] = NO_CLASS;
    station(alien, 0, CLASS_NIGHTMARE1);
    order(human, 1, alien);
    battles.clear();
    script = {outcome{0, {0}, {}}};
    end_turn();
    ASSERT_EQ(battles.size(), 1u);
    EXPECT_FLOAT_EQ(sta2.vic_human, 0.95f);
    EXPECT_FLOAT_EQ(sta2.vic_alien, 1);
}

TEST_F(Turn, QuitLeaveAndReentry) {
    const int other = add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 40, 110);
    station(alien, 0, CLASS_NIGHTMARE1);
    station(other, 0, CLASS_NIGHTMARE2);
    station(human, 0, CLASS_GENESIS);
    station(human, 1, CLASS_ATLANTIC);
    order(human, 0, alien);
    order(human, 1, other);

    // Quitting in the first battle ends the resolution where it stands.
    script = {outcome{1, {10}, {}, 1}};
    end_turn();
    EXPECT_EQ(battles.size(), 1u);
    EXPECT_EQ(pla[alien].owner, SIDE_ALIEN);
    EXPECT_EQ(pla[alien].fleet_typ[0], CLASS_NIGHTMARE1);
    gdone = 0;
}

TEST_F(Turn, LeavingForTheTitleScreenPutsTheFleetsBackAndEndsTheTurn) {
    const int other = add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 40, 110);
    station(alien, 0, CLASS_NIGHTMARE1);
    station(other, 0, CLASS_NIGHTMARE2);
    station(human, 0, CLASS_GENESIS, 1, 6);
    station(human, 1, CLASS_ATLANTIC);
    order(human, 0, alien);
    order(human, 1, other);
    script = {outcome{1, {}, {}, 0, 1}};
    end_turn();
    EXPECT_EQ(battles.size(), 1u);
    EXPECT_EQ(sta2.turn_in_progress, 0);
    EXPECT_EQ(fleet_count(human), 2);
    EXPECT_EQ(pla[human].fleet_ran[0], 6);
    EXPECT_EQ(pla[human].fleet_des[0], human);
    EXPECT_EQ(pla[alien].owner, SIDE_ALIEN);
    EXPECT_EQ(pla[other].owner, SIDE_ALIEN);
    // A later strategic game does not find a turn of this one waiting.
    sta2.game_type = GAME_STRATEGIC;
    mnw.win_mode = SCR_GALAXY;
    battles.clear();
    process_strat_turn();
    EXPECT_TRUE(battles.empty());
}

TEST_F(Turn, TheTurnIsNotEnteredFromInsideItsOwnBattle) {
    station(alien, 0, CLASS_NIGHTMARE1);
    station(human, 0, CLASS_GENESIS);
    order(human, 0, alien);
    script = {outcome{1, {10}, {}, 0, 0, 1}};
    end_turn();
    EXPECT_EQ(battles.size(), 1u);
    EXPECT_EQ(pla[alien].owner, SIDE_HUMAN);
    EXPECT_EQ(pla[alien].fleet_typ[0], CLASS_GENESIS);
    EXPECT_EQ(sta2.turn_in_progress, 0);
}

TEST_F(Turn, NothingHappensOutsideTheCampaignOrBetweenTurns) {
    station(human, 0, CLASS_GENESIS);
    order(human, 0, alien);
    process_strat_turn();  // no turn in progress
    sta2.game_type = GAME_QUICK;
    sta2.turn_in_progress = 1;
    process_strat_turn();  // not the campaign
    EXPECT_EQ(pla[human].fleet_typ[0], CLASS_GENESIS);
    EXPECT_TRUE(battles.empty());
}

TEST_F(Turn, PlanningDistances) {
    add_planet(SIDE_HUMAN, PLA_TERRAFORM, 30, 50);   // 50 from the human home
    add_planet(SIDE_HUMAN, PLA_TERRAFORM, 30, -20);  // 20 from it
    end_turn();
    EXPECT_FLOAT_EQ(sta2.draw_plan_dist[0], 50);   // the farthest of the nearest neighbours
    EXPECT_FLOAT_EQ(sta2.draw_plan_dist[1], 999);  // a single planet
}

}  // namespace
