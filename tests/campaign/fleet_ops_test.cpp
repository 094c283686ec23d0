// Fleet costs, black-hole paths and the build and scrap operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign_fixture.h"
#include "records/game_records.h"
#include "util/alert.h"

namespace {

std::vector<std::string> alerts;
void catch_alert(int, const char* l1, const char*, const char*, const char*, int type) {
    alerts.push_back(std::to_string(type) + " " + l1);
}

struct FleetOps : testing::Test {
    void SetUp() override {
        alerts.clear();
        util_alert_hook = catch_alert;
        camptest::empty_planets(4);
    }
    void TearDown() override { util_alert_hook = nullptr; }
};

TEST_F(FleetOps, CostsOfTheCatalogueClasses) {
    const struct {
        int t;
        float cre, met, enr50;
    } table[] = {
        {CLASS_GENESIS, 700, 250, 62.5f},
        {CLASS_ATLANTIC, 1000, 400, 100},
        {CLASS_TITANIC, 3700, 1750, 437.5f},
        {CLASS_TERROR3, 4200, 2000, 500},
    };
    for (const auto& row : table) {
        EXPECT_FLOAT_EQ(ataw_cre(row.t), row.cre) << row.t;
        EXPECT_FLOAT_EQ(ataw_met(row.t), row.met) << row.t;
        EXPECT_FLOAT_EQ(find_enr(row.t, 50), row.enr50) << row.t;
    }
    EXPECT_FLOAT_EQ(find_enr(CLASS_GENESIS, 100),
                    4 * find_enr(CLASS_GENESIS, 50));  // twice as far, four times the energy
}

TEST_F(FleetOps, BuildAtExactlyTheCostAndOneShort) {
    ast[SIDE_HUMAN].cre = ataw_cre(CLASS_ATLANTIC);
    ast[SIDE_HUMAN].met = ataw_met(CLASS_ATLANTIC);
    pla[2].fleet_typ[1] = CLASS_HURON;  // slots 0 and 2.. free: slot 0 is the one filled
    EXPECT_EQ(build_ataw(SIDE_HUMAN, 2, CLASS_ATLANTIC), 0);
    EXPECT_EQ(pla[2].fleet_typ[0], CLASS_ATLANTIC);
    EXPECT_EQ(pla[2].fleet_ran[0], 5);
    EXPECT_EQ(pla[2].fleet_red[0], 0);
    EXPECT_EQ(pla[2].fleet_des[0], 2);
    EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].cre, 0);
    EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].met, 0);
    EXPECT_TRUE(alerts.empty());

    struct Short {
        float cre, met;
        const char* notice;
    };
    const Short shorts[] = {
        {ataw_cre(CLASS_ATLANTIC) - 1, ataw_met(CLASS_ATLANTIC),
         "15 Sir, we do not have the money for that kind of firepower right now!"},
        {ataw_cre(CLASS_ATLANTIC), ataw_met(CLASS_ATLANTIC) - 1,
         "15 Sir, we do not have the metal for that kind of firepower right now!"},
    };
    for (const Short& s : shorts) {
        alerts.clear();
        ast[SIDE_HUMAN].cre = s.cre;
        ast[SIDE_HUMAN].met = s.met;
        pla_struct before = pla[2];
        EXPECT_EQ(build_ataw(SIDE_HUMAN, 2, CLASS_ATLANTIC), -1);
        EXPECT_EQ(memcmp(&before, &pla[2], sizeof before), 0);
        EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].cre, s.cre);
        EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].met, s.met);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0], s.notice);
    }
}

TEST_F(FleetOps, FullHumanFleetRefusesWithNotice) {
    ast[SIDE_HUMAN].cre = 1e6f;
    ast[SIDE_HUMAN].met = 1e6f;
    for (int a = 0; a < FLEET_USED; ++a) pla[1].fleet_typ[a] = CLASS_GENESIS;
    EXPECT_EQ(find_slot(1), 0);
    EXPECT_EQ(find_slot(2), 1);
    EXPECT_EQ(build_ataw(SIDE_HUMAN, 1, CLASS_GENESIS), -1);
    EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].cre, 1e6f);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "15 Sir, we already have 500 units in this fleet, that is our maximum!");
}

TEST_F(FleetOps, ScrapRefunds) {
    pla[3].fleet_typ[2] = CLASS_TITANIC;
    pla[3].fleet_red[2] = 0;  // built this turn: everything back
    pla[3].fleet_sel[2] = 1;
    pla[3].fleet_des[2] = 1;
    scrap_ataw(SIDE_HUMAN, 3, 2);
    EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].cre, 3700);
    EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].met, 1750);
    EXPECT_EQ(pla[3].fleet_typ[2], NO_CLASS);
    EXPECT_EQ(pla[3].fleet_sel[2], 0);
    EXPECT_EQ(pla[3].fleet_des[2], 3);

    pla[3].fleet_typ[0] = CLASS_TITANIC;
    pla[3].fleet_red[0] = 1;  // an older ATAW: a tenth of the credits, most of the metal
    scrap_ataw(SIDE_HUMAN, 3, 0);
    EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].cre, 3700 + 370);
    EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].met, 1750 + 0.95f * 1750);
}

TEST_F(FleetOps, BlackHolePaths) {
    sta2.num_pla = 2;
    pla[0].type = PLA_TERRAFORM;
    pla[1].type = PLA_BLACKHOLE;
    pla[1].size = 1;
    pla[1].xyz[0] = 50.5f;  // between the samples at 50 and 51 of a path from 0 to 100
    pla[1].xyz[1] = 0.9f;
    const float from[3] = {0, 0, 0}, to[3] = {100, 0, 0};
    EXPECT_EQ(found_blackhole(from, to), 0);  // grazes the radius between two samples: clear
    pla[1].xyz[1] = 0.5f;
    EXPECT_EQ(found_blackhole(from, to), 1);  // a sample inside
    pla[1].xyz[1] = 0;
    pla[1].xyz[0] = 100.5f;
    EXPECT_EQ(found_blackhole(from, to), 1);  // the end point inside the radius
    const float inside[3] = {100, 0, 0}, away[3] = {200, 0, 0};
    EXPECT_EQ(found_blackhole(inside, away), 1);  // starting inside one
    pla[1].type = PLA_METAL;
    EXPECT_EQ(found_blackhole(inside, away), 0);  // only black holes swallow
}

TEST_F(FleetOps, FullAlienPlanetScrapsAtMostOneWeakATAW) {
    // tech 8: the weakest acceptable class is 10 + 5 x 8 / 17 = 12, CLASS_NIGHTMARE3
    ast[SIDE_ALIEN].tech_wpn = 8;
    ast[SIDE_ALIEN].cre = 1e6f;
    ast[SIDE_ALIEN].met = 1e6f;
    ast[SIDE_ALIEN].enr = 0;  // nothing can be sent away
    const int fleet[FLEET_USED] = {CLASS_NIGHTMARE3, CLASS_TERROR2, CLASS_NIGHTMARE2, CLASS_NIGHTMARE1, CLASS_TERROR1};
    for (int a = 0; a < FLEET_USED; ++a) {
        pla[0].fleet_typ[a] = fleet[a];
        pla[0].fleet_red[a] = 1;
        pla[0].owner = SIDE_ALIEN;
    }
    EXPECT_EQ(build_ataw(SIDE_ALIEN, 0, CLASS_NIGHTMARE3), -1);
    EXPECT_TRUE(alerts.empty());
    const int after[FLEET_USED] = {CLASS_NIGHTMARE3, CLASS_TERROR2, NO_CLASS, CLASS_NIGHTMARE1,
                                   CLASS_TERROR1};  // the first one below it only
    for (int a = 0; a < FLEET_USED; ++a) EXPECT_EQ(pla[0].fleet_typ[a], after[a]) << a;
    EXPECT_FLOAT_EQ(ast[SIDE_ALIEN].cre, 1e6f + 0.1f * ataw_cre(CLASS_NIGHTMARE2));

    // a fleet of nothing below the weakest acceptable class is left alone
    const int strong[FLEET_USED] = {CLASS_NIGHTMARE3, CLASS_TERROR2, CLASS_NIGHTMARE3, CLASS_TERROR3, CLASS_TERROR1};
    for (int a = 0; a < FLEET_USED; ++a) pla[0].fleet_typ[a] = strong[a];
    EXPECT_EQ(build_ataw(SIDE_ALIEN, 0, CLASS_NIGHTMARE3), -1);
    for (int a = 0; a < FLEET_USED; ++a) EXPECT_EQ(pla[0].fleet_typ[a], strong[a]);

    // with the room made, the next build takes the freed slot
    pla[0].fleet_typ[3] = NO_CLASS;
    EXPECT_EQ(build_ataw(SIDE_ALIEN, 0, CLASS_NIGHTMARE3), 3);
}

}  // namespace
