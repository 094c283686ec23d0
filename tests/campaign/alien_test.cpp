#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "campaign/campaign_turn.h"
#include "campaign_fixture.h"
#include "records/catalogue.h"
#include "records/game_records.h"
#include "records/campaign_records.h"
#include "support/battle_harness.h"

namespace {
using namespace camptest;

class Alien : public ::testing::Test {
protected:
    void SetUp() override {
        bh::options o;
        o.game_type = GAME_STRATEGIC;
        bh::begin(o);
        clear_galaxy();
        alien_reset_run_state();
        home = add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 0, 110);  // 0
        earth = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 30);          // 1
        ast[SIDE_ALIEN].cre = 1e6f;
        ast[SIDE_ALIEN].met = 1e6f;
        ast[SIDE_ALIEN].enr = 1e6f;
    }
    void TearDown() override { bh::end(); }
    static int built_this_turn() {
        int n = 0;
        for (int p = 0; p < sta2.num_pla; ++p)
            for (int a = 0; a < 5; ++a)
                if (pla[p].fleet_typ[a] != NO_CLASS && pla[p].fleet_red[a] == 0) ++n;
        return n;
    }
    // Runs the strategist until its target choice (every third run) has been made.
    static void run_to_target_choice() {
        for (int k = 0; k < 3; ++k) alien_strategist();
    }
    int home, earth;
};

TEST_F(Alien, ACalledOffOffensiveGivesTheEnergyBackExactly) {
    // Two light ATAWs ready at home against a strong human fleet: they are ordered, then called
    // back, since the force falls short; nothing is built (no credits).
    station(home, 0, CLASS_NIGHTMARE1);
    station(home, 1, CLASS_NIGHTMARE1);
    for (int a = 0; a < 3; ++a) station(earth, a, CLASS_TITANIC);
    sta2.pla_best = earth;
    sta2.pla_launch = home;
    ast[SIDE_ALIEN].cre = 0;
    ast[SIDE_ALIEN].enr = 123.456f;
    alien_strategist();
    EXPECT_EQ(ast[SIDE_ALIEN].enr, 123.456f);
    for (int a = 0; a < 2; ++a) {
        EXPECT_EQ(pla[home].fleet_des[a], home);
        EXPECT_EQ(pla[home].fleet_sel[a], 0);
    }
    EXPECT_EQ(sta2.pla_best, earth);  // the target stays for the next turns

    // Enough force but too little energy: called off, refunded, and the next run feeds energy.
    clear_galaxy();
    alien_reset_run_state();
    home = add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 0, 110);
    earth = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 30);
    for (int a = 0; a < 4; ++a) station(home, a, CLASS_TERROR3);
    station(earth, 0, CLASS_GENESIS);
    sta2.pla_best = earth;
    sta2.pla_launch = home;
    ast[SIDE_ALIEN].enr = 10.25f;
    alien_strategist();
    EXPECT_EQ(ast[SIDE_ALIEN].enr, 10.25f);
    for (int a = 0; a < 4; ++a) EXPECT_EQ(pla[home].fleet_des[a], home);
    ast[SIDE_ALIEN].spenrat_enr = 0;
    alien_strategist();
    EXPECT_NEAR(ast[SIDE_ALIEN].spenrat_enr, 0.2f * 0.8f + 1.0f / 30, 1e-5f);
}

TEST_F(Alien, AnOffensiveLeavesOnceTheReadyForceIsEnough) {
    // Threat 50001 at the target, typical force about 49753: three class-10 ATAWs are enough;
    // the first two are sent (the third is not needed to pass the threat), and pay their way.
    for (int a = 0; a < 3; ++a) station(home, a, CLASS_NIGHTMARE1);
    station(home, 3, CLASS_NIGHTMARE1, 0);  // built this turn: never sent
    station(earth, 0, CLASS_GENESIS);
    sta2.pla_best = earth;
    sta2.pla_launch = home;
    ast[SIDE_ALIEN].enr = 1000;
    alien_strategist();
    EXPECT_EQ(pla[home].fleet_des[0], earth);
    EXPECT_EQ(pla[home].fleet_des[1], earth);
    EXPECT_EQ(pla[home].fleet_sel[1], 1);
    EXPECT_EQ(pla[home].fleet_des[2], home);
    EXPECT_EQ(pla[home].fleet_des[3], home);
    EXPECT_NEAR(ast[SIDE_ALIEN].enr, 1000 - 2 * find_enr(10, 60), 1e-3f);
    EXPECT_FLOAT_EQ(ton_this_pla_human[earth], 50001);
    EXPECT_FLOAT_EQ(ton_this_pla_human[home], 1);
}

TEST_F(Alien, DefenceByPlanetKind) {
    // The human's one Genesis (50000 kg) far away makes the typical force about 49753 kg; each
    // alien planet builds class-10 ATAWs (40000 kg) toward its requirement.
    pla[earth].xyz[0] = 200;
    station(earth, 0, CLASS_GENESIS);
    const int colony = add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 10, 110);
    const int mine = add_planet(SIDE_ALIEN, PLA_METAL, -30, 20, 110);
    const int power = add_planet(SIDE_ALIEN, PLA_ENERGY, -30, -10, 110);
    alien_strategist();
    EXPECT_EQ(fleet_count(home), 5);    // x4: 199012
    EXPECT_EQ(fleet_count(mine), 5);    // x4
    EXPECT_EQ(fleet_count(power), 3);   // x2: 99506
    EXPECT_EQ(fleet_count(colony), 2);  // x1: 49753
    EXPECT_EQ(pla[colony].fleet_typ[0], CLASS_NIGHTMARE1);
    EXPECT_EQ(pla[colony].fleet_red[0], 0);

    // A human fleet next door raises the requirement of the planets near it.
    clear_galaxy();
    alien_reset_run_state();
    ast[SIDE_ALIEN].cre = ast[SIDE_ALIEN].met = ast[SIDE_ALIEN].enr = 1e6f;
    home = add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 0, 110);
    const int near_colony = add_planet(SIDE_ALIEN, PLA_TERRAFORM, 30, 0, 110);
    const int border = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 40, 0);
    for (int a = 0; a < 2; ++a) station(border, a, CLASS_TITANIC);  // 700001 kg of threat, 10 units away
    alien_strategist();
    EXPECT_EQ(fleet_count(near_colony), 5);
    EXPECT_TRUE(bh::alerts().empty());
}

TEST_F(Alien, ACreditShortBuildStopsEveryLaterBuild) {
    station(earth, 0, CLASS_GENESIS);
    add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 10, 110);
    add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 20, 110);
    ast[SIDE_ALIEN].cre = ataw_cre(CLASS_NIGHTMARE1) + 100;  // one build
    alien_strategist();
    EXPECT_EQ(built_this_turn(), 1);
    EXPECT_EQ(fleet_count(home), 1);
    EXPECT_TRUE(bh::alerts().empty());  // the strategist checks the stocks, so no notice comes up
    // The next run saves more.
    const float before = ast[SIDE_ALIEN].spenrat_cre;
    alien_strategist();
    EXPECT_GT(ast[SIDE_ALIEN].spenrat_cre, before * 0.8f + 1.0f / 30 + 0.19f);
}

TEST_F(Alien, TargetChoice) {
    ast[SIDE_ALIEN].avrg_del = 0;
    ast[SIDE_ALIEN].inc = 1000;
    // A black hole sits on the only path to the human home.
    const int hole = add_planet(SIDE_NONE, PLA_BLACKHOLE, 0);
    run_to_target_choice();
    EXPECT_EQ(closest_p(earth), NO_PLANET);
    EXPECT_EQ(sta2.pla_best, -1);

    // Without it the home is the target, attacked from the nearest alien planet.
    pla[hole].xyz[2] = 100;
    run_to_target_choice();
    EXPECT_EQ(closest_p(earth), home);
    EXPECT_EQ(sta2.pla_best, earth);
    EXPECT_EQ(sta2.pla_launch, home);

    // Unsettled colonies or a thin income choose nothing.
    ast[SIDE_ALIEN].inc = 400;
    run_to_target_choice();
    EXPECT_EQ(sta2.pla_best, -1);
}

TEST_F(Alien, ACapturedLaunchPlanetSendsNothing) {
    // The humans took the launch planet since the target was chosen: its ATAWs are human now.
    const int taken = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 0, 30);
    station(taken, 0, CLASS_AGAMEMNON);
    station(taken, 1, CLASS_MARATHON);
    sta2.pla_best = earth;
    sta2.pla_launch = taken;
    ast[SIDE_ALIEN].cre = 0;
    ast[SIDE_ALIEN].enr = 77.5f;
    const float human_enr = ast[SIDE_HUMAN].enr = 12;
    alien_strategist();
    EXPECT_EQ(pla[taken].fleet_des[0], taken);
    EXPECT_EQ(pla[taken].fleet_des[1], taken);
    EXPECT_EQ(pla[taken].fleet_sel[0], 0);
    EXPECT_EQ(ast[SIDE_ALIEN].enr, 77.5f);
    EXPECT_EQ(ast[SIDE_HUMAN].enr, human_enr);
    EXPECT_EQ(fleet_count(taken), 2);
    EXPECT_EQ(sta2.pla_best, -1);

    // A target index from a damaged file is no target either.
    sta2.pla_best = 60;
    sta2.pla_launch = home;
    alien_strategist();
    EXPECT_EQ(sta2.pla_best, -1);
}

TEST_F(Alien, SpendingNudges) {
    // Balanced stocks, nothing lacking: an even split stays even.
    station(home, 0, CLASS_NIGHTMARE1);  // defended enough: no build is refused
    ast[SIDE_ALIEN].cre = 100;
    ast[SIDE_ALIEN].met = 50;
    ast[SIDE_ALIEN].enr = 10;
    set_fractions(SIDE_ALIEN, 1.0f / 6, 1.0f / 6, 1.0f / 6, 1.0f / 6, 1.0f / 6, 1.0f / 6);
    alien_strategist();
    for (float f : {ast[SIDE_ALIEN].spenrat_ter, ast[SIDE_ALIEN].spenrat_col, ast[SIDE_ALIEN].spenrat_wpn,
                    ast[SIDE_ALIEN].spenrat_cre, ast[SIDE_ALIEN].spenrat_met, ast[SIDE_ALIEN].spenrat_enr})
        EXPECT_NEAR(f, 1.0f / 6, 1e-6f);
    // Colonies off their ideal get more terraforming; the scarcest stock is fed.
    set_fractions(SIDE_ALIEN, 1.0f / 6, 1.0f / 6, 1.0f / 6, 1.0f / 6, 1.0f / 6, 1.0f / 6);
    ast[SIDE_ALIEN].avrg_del = 5;
    ast[SIDE_ALIEN].enr = 0;
    alien_strategist();
    EXPECT_NEAR(ast[SIDE_ALIEN].spenrat_ter, (1.0f / 6 + 0.2f) * 0.8f + 1.0f / 30, 1e-6f);
    EXPECT_NEAR(ast[SIDE_ALIEN].spenrat_enr, (1.0f / 6 + 0.05f) * 0.8f + 1.0f / 30, 1e-6f);
    EXPECT_NEAR(ast[SIDE_ALIEN].spenrat_wpn, 1.0f / 6, 1e-6f);
}

TEST_F(Alien, SendingAnOldATAWOut) {
    station(home, 0, CLASS_NIGHTMARE1);
    for (float& t : ton_this_pla_human) t = 1;
    ast[SIDE_ALIEN].enr = 1000;
    ASSERT_EQ(send_old_ATAW_out(home, 0), 1);
    EXPECT_EQ(pla[home].fleet_des[0], earth);
    EXPECT_EQ(pla[home].fleet_sel[0], 1);
    EXPECT_NEAR(ast[SIDE_ALIEN].enr, 1000 - find_enr(10, 60), 1e-3f);
    // Not without the energy, and never to a metal or energy world, a black hole or its own.
    ast[SIDE_ALIEN].enr = find_enr(10, 60);
    pla[home].fleet_des[0] = home;
    EXPECT_EQ(send_old_ATAW_out(home, 0), 0);
    EXPECT_EQ(pla[home].fleet_des[0], home);
    ast[SIDE_ALIEN].enr = 1000;
    pla[earth].type = PLA_METAL;
    EXPECT_EQ(send_old_ATAW_out(home, 0), 0);
}

}  // namespace
