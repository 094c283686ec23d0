#include <gtest/gtest.h>

#include <cmath>

#include "campaign/campaign_turn.h"
#include "campaign_fixture.h"

namespace {
using namespace camptest;

float fraction_sum(int s) {
    const ast_struct& a = ast[s];
    return a.spenrat_ter + a.spenrat_col + a.spenrat_wpn + a.spenrat_cre + a.spenrat_met + a.spenrat_enr;
}

TEST(Economy, PlanetIncome) {
    struct Case {
        int owner, type;
        float env, pop, time_col, inc;
    };
    const Case cases[] = {
        {SIDE_HUMAN, PLA_TERRAFORM, 100, 10000, 1, 1000},        // a settled human colony at its ideal
        {SIDE_ALIEN, PLA_TERRAFORM, 110, 10000, 2, 1000},        // the alien ideal is 110
        {SIDE_HUMAN, PLA_TERRAFORM, 110, 10000, 2, 580},         // ten off the ideal
        {SIDE_HUMAN, PLA_TERRAFORM, 130, 10000, 2, -260},        // beyond 25 off, the colony costs money
        {SIDE_HUMAN, PLA_TERRAFORM, 100, 0.01f, 0, -239.4f},     // a fresh capture pays the start-up cost
        {SIDE_HUMAN, PLA_TERRAFORM, 100, 0.01f, 0.5f, -139.4f},  // half a year on, less of it
        {SIDE_ALIEN, PLA_METAL, 110, 10000, 2, 0},               // mines and energy worlds earn nothing
        {SIDE_HUMAN, PLA_ENERGY, 100, 10000, 2, 0},
        {SIDE_NONE, PLA_TERRAFORM, 100, 10000, 2, 0},  // nobody's planet
    };
    for (const Case& c : cases) {
        clear_galaxy();
        const int p = add_planet(c.owner, c.type, 0, 0, c.env, c.pop, 10000, c.time_col);
        EXPECT_NEAR(planet_income(p), c.inc, 0.2f) << "owner " << c.owner << " type " << c.type << " env " << c.env
                                                   << " pop " << c.pop << " age " << c.time_col;
    }
}

// A human side whose limits all stay open: a colony off its ideal and not full, metal and
// energy worlds large enough that the caps do not bite.
void open_human_side() {
    clear_galaxy();
    add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30);                         // alien home
    add_planet(SIDE_HUMAN, PLA_TERRAFORM, 30, 0, 105, 5000, 10000, 2);  // human colony, off ideal, room to grow
    const int m = add_planet(SIDE_HUMAN, PLA_METAL, 10);
    pla[m].met = 50000;
    const int e = add_planet(SIDE_HUMAN, PLA_ENERGY, 20);
    pla[e].enr = 50000;
}

TEST(Economy, FirstFrameSharesEvenlyAndTheMovedSliderHolds) {
    open_human_side();
    economy_update(BAR_NONE);
    EXPECT_NEAR(ast[SIDE_HUMAN].spenrat_ter, 1.0f / 6, 1e-6f);
    EXPECT_NEAR(ast[SIDE_HUMAN].spenrat_enr, 1.0f / 6, 1e-6f);
    EXPECT_NEAR(fraction_sum(0), 1, 1e-5f);

    ast[SIDE_HUMAN].spenrat_wpn = 0.5f;
    economy_update(BAR_WPN);
    EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].spenrat_wpn, 0.5f);
    for (float f : {ast[SIDE_HUMAN].spenrat_ter, ast[SIDE_HUMAN].spenrat_col, ast[SIDE_HUMAN].spenrat_cre,
                    ast[SIDE_HUMAN].spenrat_met, ast[SIDE_HUMAN].spenrat_enr})
        EXPECT_NEAR(f, 0.1f, 1e-5f);
    EXPECT_NEAR(fraction_sum(0), 1, 1e-5f);

    // The others keep their proportions to one another.
    set_fractions(SIDE_HUMAN, 0.1f, 0.3f, 0.2f, 0.2f, 0.1f, 0.1f);
    economy_update(BAR_CRE);
    EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].spenrat_cre, 0.2f);
    EXPECT_NEAR(ast[SIDE_HUMAN].spenrat_col / ast[SIDE_HUMAN].spenrat_ter, 3, 1e-4f);
}

TEST(Economy, LimitsOnTheFractions) {
    // All colonies at the ideal: nothing to terraform; all full: nothing to colonise.
    open_human_side();
    pla[1].env = 100;
    pla[1].pop = pla[1].maxpop;
    economy_update(BAR_NONE);
    EXPECT_EQ(ast[SIDE_HUMAN].spenrat_ter, 0);
    EXPECT_EQ(ast[SIDE_HUMAN].spenrat_col, 0);
    EXPECT_EQ(ast[SIDE_HUMAN].avrg_del, 0);
    // The share of a zeroed fraction goes to the others on the next frame.
    economy_update(BAR_NONE);
    EXPECT_NEAR(fraction_sum(0), 1, 1e-5f);
    EXPECT_NEAR(ast[SIDE_HUMAN].spenrat_wpn, 0.25f, 1e-5f);

    // Research at the top level takes no money.
    open_human_side();
    ast[SIDE_HUMAN].tech_wpn = 17;
    economy_update(BAR_NONE);
    EXPECT_EQ(ast[SIDE_HUMAN].spenrat_wpn, 0);

    // Energy and mining are capped by what the side's planets yield.
    open_human_side();
    pla[2].met = 10;
    pla[3].enr = 5;
    economy_update(BAR_NONE);
    const float inc = ast[SIDE_HUMAN].inc;
    ASSERT_GT(inc, 0);
    EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].spenrat_enr, ast[SIDE_HUMAN].enr_in_pla * 10 / inc);
    EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].spenrat_met, ast[SIDE_HUMAN].met_in_pla * 2 / inc);

    // A side in deficit only saves.
    open_human_side();
    pla[1].env = 140;
    economy_update(BAR_NONE);
    ASSERT_LT(ast[SIDE_HUMAN].inc, 0);
    EXPECT_EQ(ast[SIDE_HUMAN].spenrat_cre, 1);
    for (float f : {ast[SIDE_HUMAN].spenrat_ter, ast[SIDE_HUMAN].spenrat_col, ast[SIDE_HUMAN].spenrat_wpn,
                    ast[SIDE_HUMAN].spenrat_met, ast[SIDE_HUMAN].spenrat_enr})
        EXPECT_EQ(f, 0);
}

TEST(Economy, NothingToDivideByGivesZeroAveragesAndNoCap) {
    // The human side owns only a metal world: no colonies, no income.
    clear_galaxy();
    add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30);
    add_planet(SIDE_HUMAN, PLA_METAL, 30);
    economy_update(BAR_NONE);
    EXPECT_EQ(ast[SIDE_HUMAN].inc, 0);
    EXPECT_EQ(ast[SIDE_HUMAN].avrg_del, 0);
    EXPECT_EQ(ast[SIDE_HUMAN].avrg_inc, 0);
    for (float f : {ast[SIDE_HUMAN].spenrat_cre, ast[SIDE_HUMAN].spenrat_met, ast[SIDE_HUMAN].spenrat_enr,
                    ast[SIDE_HUMAN].spenrat_wpn})
        EXPECT_TRUE(std::isfinite(f) && f > 0 && f <= 1) << f;
    // A side with no planet at all.
    pla[1].owner = SIDE_NONE;
    economy_update(BAR_NONE);
    EXPECT_TRUE(std::isfinite(fraction_sum(0)));
    EXPECT_EQ(ast[SIDE_HUMAN].avrg_inc, 0);
}

TEST(Economy, ResearchCost) {
    clear_galaxy();
    struct Case {
        int tech, kills;
        float vic_h, vic_a, human, alien;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 4000, 4000},  // (1 x 400 + 600) x 4 with no kills
        {1, 1, 0, 0, 2000, 2000}, {1, 2, 0, 0, 1000, 1000},    {1, 3, 0, 0, 500, 500},   {1, 4, 0, 0, 250, 250},
        {1, 9, 0, 0, 250, 250},   {16, 2, 0, 0, 26200, 26200}, {1, 2, 12, 0, 2000, 500},  // the winning side pays more:
                                                                                          // sqrt(16 / 4)
    };
    for (const Case& c : cases) {
        for (int s = 0; s < 2; ++s) {
            ast[s].tech_wpn = c.tech;
            ast[s].numkills = c.kills;
        }
        sta2.vic_human = c.vic_h;
        sta2.vic_alien = c.vic_a;
        EXPECT_NEAR(research_cost(SIDE_HUMAN), c.human, 0.05f) << "tech " << c.tech << " kills " << c.kills;
        EXPECT_NEAR(research_cost(SIDE_ALIEN), c.alien, 0.05f) << "tech " << c.tech << " kills " << c.kills;
    }
}

TEST(Economy, SettlingTheTurn) {
    open_human_side();
    economy_update(BAR_NONE);
    const float inc = ast[SIDE_HUMAN].inc, cre = ast[SIDE_HUMAN].cre, met = ast[SIDE_HUMAN].met,
                enr = ast[SIDE_HUMAN].enr;
    const float f = 1.0f / 6;
    economy_settle_turn();
    EXPECT_NEAR(ast[SIDE_HUMAN].cre, cre + inc * f, 0.01f);
    EXPECT_NEAR(ast[SIDE_HUMAN].met, met + inc * f * 0.5f, 0.01f);
    EXPECT_NEAR(ast[SIDE_HUMAN].enr, enr + inc * f * 0.1f, 0.01f);
    EXPECT_NEAR(ast[SIDE_HUMAN].cre_in_wpn, inc * f, 0.01f);
    EXPECT_NEAR(sta2.date, 0.1f, 1e-6f);
    EXPECT_EQ(sta2.turn_in_progress, 1);
    EXPECT_EQ(msc.game_dirty, 1);
    EXPECT_NEAR(pla[1].time_col, 2.1f, 1e-5f);
    EXPECT_NEAR(pla[0].time_col, 2.1f, 1e-5f);  // the alien colonies age too

    // Research: one level at most, the surplus is not carried over, and 17 is the top.
    open_human_side();
    ast[SIDE_HUMAN].tech_wpn = 16;
    ast[SIDE_HUMAN].numkills = 4;
    ast[SIDE_HUMAN].cre_in_wpn = 1e9f;
    economy_update(BAR_NONE);
    economy_settle_turn();
    EXPECT_EQ(ast[SIDE_HUMAN].tech_wpn, 17);
    EXPECT_EQ(ast[SIDE_HUMAN].cre_in_wpn, 0);
    EXPECT_EQ(ast[SIDE_HUMAN].numkills, 0);
    ast[SIDE_HUMAN].cre_in_wpn = 1e9f;
    economy_update(BAR_NONE);
    economy_settle_turn();
    EXPECT_EQ(ast[SIDE_HUMAN].tech_wpn, 17);

    // A deficit draws the credits down by itself.
    open_human_side();
    pla[1].env = 140;
    ast[SIDE_HUMAN].cre = 1000;
    economy_update(BAR_NONE);
    const float deficit = ast[SIDE_HUMAN].inc;
    ASSERT_LT(deficit, 0);
    economy_settle_turn();
    EXPECT_NEAR(ast[SIDE_HUMAN].cre, 1000 + deficit, 0.01f);
}

TEST(Economy, TerraformingAndColonisationTargets) {
    // 103 with a step of 5 lands on the ideal, not past it; the worst colony is the one worked on.
    struct Case {
        float env_a, env_b, step, after_a, after_b;
    };
    const Case cases[] = {
        {103, 101, 5, 100, 101},
        {96, 99, 3, 99, 99},
        {100, 150, 4, 100, 146},
        {10, 100, 5, 25, 100},  // held to the 25..200 range
    };
    for (const Case& c : cases) {
        clear_galaxy();
        add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 0, 110);
        const int a = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 30, 0, c.env_a);
        const int b = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 20, 0, c.env_b);
        ast[SIDE_HUMAN].inc = c.step / 0.0125f;
        set_fractions(SIDE_HUMAN, 1, 0, 0, 0, 0, 0);
        economy_settle_turn();
        EXPECT_FLOAT_EQ(pla[a].env, c.after_a) << c.env_a << " / " << c.env_b;
        EXPECT_FLOAT_EQ(pla[b].env, c.after_b) << c.env_a << " / " << c.env_b;
    }

    // With every colony at the ideal nothing is terraformed, least of all the other side's home.
    clear_galaxy();
    add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 0, 120);
    add_planet(SIDE_HUMAN, PLA_TERRAFORM, 30, 0, 100);
    ast[SIDE_HUMAN].inc = 400;
    set_fractions(SIDE_HUMAN, 1, 0, 0, 0, 0, 0);
    economy_settle_turn();
    EXPECT_FLOAT_EQ(pla[0].env, 120);
    EXPECT_FLOAT_EQ(pla[1].env, 100);

    // Colonisation goes to the least populated colony that still has room.
    clear_galaxy();
    add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 0, 110, 10, 20);  // the alien's: never the human's to settle
    const int full = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 30, 0, 100, 50, 50);
    const int room = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 20, 0, 100, 1000, 10000);
    const int big = add_planet(SIDE_HUMAN, PLA_TERRAFORM, 10, 0, 100, 4000, 10000);
    ast[SIDE_HUMAN].inc = 5000;
    set_fractions(SIDE_HUMAN, 0, 1, 0, 0, 0, 0);
    economy_settle_turn();
    EXPECT_FLOAT_EQ(pla[full].pop, 50);
    EXPECT_FLOAT_EQ(pla[room].pop, 1050);
    EXPECT_FLOAT_EQ(pla[big].pop, 4000);
    EXPECT_FLOAT_EQ(pla[0].pop, 10);
    // The step is at most 100 and never past the limit.
    ast[SIDE_HUMAN].inc = 1e7f;
    pla[room].pop = 9950;
    pla[big].pop = 9990;
    economy_settle_turn();
    EXPECT_FLOAT_EQ(pla[room].pop, 10000);
}

}  // namespace
