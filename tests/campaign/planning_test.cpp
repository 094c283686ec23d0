// The planning screen's rules apart from its widgets: fleet order, selection and move orders by
// dragging with their energy, the start of a turn, the build box's figures and the campaign end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign_fixture.h"
#include "records/catalogue.h"
#include "records/game_records.h"
#include "util/alert.h"

namespace {

std::vector<std::string> alerts;
void catch_alert(int, const char* l1, const char* l2, const char*, const char*, int type) {
    alerts.push_back(std::to_string(type) + " " + l1 + "|" + l2);
}

struct Planning : testing::Test {
    void SetUp() override {
        alerts.clear();
        util_alert_hook = catch_alert;
        camptest::empty_planets(4);
        for (int p = 0; p < PLA_MAX; ++p) {
            pla[p].owner = SIDE_NONE;
            pla[p].xyz[0] = 10.0f * p;  // planets 10 units apart along x
        }
        pla[1].owner = SIDE_HUMAN;
    }
    void TearDown() override { util_alert_hook = nullptr; }
    static void station(int p, int a, int t, int ready, int sel = 0, int des = -1) {
        pla[p].fleet_typ[a] = t;
        pla[p].fleet_ran[a] = 5 + a;
        pla[p].fleet_red[a] = ready;
        pla[p].fleet_sel[a] = sel;
        pla[p].fleet_des[a] = des < 0 ? p : des;
    }
};

TEST_F(Planning, SortPutsStayersLightestFirstThenLeaversThenEmpties) {
    station(1, 0, CLASS_TITANIC, 1);         // Titanic staying
    station(1, 2, CLASS_GENESIS, 1, 1, 3);   // Genesis leaving for 3
    station(1, 3, CLASS_CYCLONE, 1);         // Cyclone staying
    station(1, 4, CLASS_ATLANTIC, 1, 1, 2);  // Atlantic leaving for 2
    sort_planet_fleets();
    const int typ[5] = {CLASS_CYCLONE, CLASS_TITANIC, CLASS_GENESIS, CLASS_ATLANTIC, NO_CLASS},
              des[5] = {1, 1, 3, 2, 1};
    for (int a = 0; a < 5; ++a) {
        EXPECT_EQ(pla[1].fleet_typ[a], typ[a]) << a;
        EXPECT_EQ(pla[1].fleet_des[a], des[a]) << a;
    }
    // the other fields travel with their ATAW
    EXPECT_EQ(pla[1].fleet_ran[0], 5 + 3);
    EXPECT_EQ(pla[1].fleet_sel[3], 1);
}

TEST_F(Planning, SortDropsTheOtherSidesATAWsAndResetsTheirSlots) {
    station(1, 1, CLASS_NIGHTMARE3, 1, 1, 3);  // an alien ATAW on a human planet, selected and ordered away
    station(1, 0, CLASS_OLYMPIC, 1);
    pla[2].owner = SIDE_ALIEN;
    station(2, 0, CLASS_AGAMEMNON, 1, 1, 0);  // a human ATAW on an alien planet
    station(2, 1, CLASS_NIGHTMARE2, 1);
    sort_planet_fleets();
    EXPECT_EQ(pla[1].fleet_typ[0], CLASS_OLYMPIC);
    EXPECT_EQ(pla[2].fleet_typ[0], CLASS_NIGHTMARE2);
    for (int p : {1, 2})
        for (int a = 1; a < 5; ++a) {
            EXPECT_EQ(pla[p].fleet_typ[a], NO_CLASS) << p << " " << a;
            EXPECT_EQ(pla[p].fleet_sel[a], 0) << p << " " << a;  // an emptied slot is not selected
            EXPECT_EQ(pla[p].fleet_des[a], p) << p << " " << a;  // and points home
        }
}

TEST_F(Planning, DragCostingTheStockIsAcceptedOneAboveOrdersNothing) {
    station(1, 0, CLASS_GENESIS, 1, 1);  // ready and selected
    station(1, 1, CLASS_ATLANTIC, 1, 1);
    station(1, 2, CLASS_OLYMPIC, 0, 1);       // built this turn: cannot move
    station(1, 3, CLASS_HURON, 1, 0);         // not selected
    station(1, 4, CLASS_AGAMEMNON, 1, 1, 2);  // already ordered elsewhere
    const float cost = find_enr(0, 20) + find_enr(1, 20);
    EXPECT_FLOAT_EQ(drag_energy(1, 3), cost);
    EXPECT_FLOAT_EQ(drag_energy(1, 1), 0);

    ast[SIDE_HUMAN].enr = cost - 0.01f;  // one step short
    EXPECT_EQ(order_drag_move(1, 3), 0);
    EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].enr, cost - 0.01f);
    for (int a = 0; a < 4; ++a) EXPECT_EQ(pla[1].fleet_des[a], 1);

    ast[SIDE_HUMAN].enr = cost;
    EXPECT_EQ(order_drag_move(1, 3), 1);
    EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].enr, 0);
    const int des[5] = {3, 3, 1, 1, 2};
    for (int a = 0; a < 5; ++a) EXPECT_EQ(pla[1].fleet_des[a], des[a]) << a;
}

TEST_F(Planning, SelectDragDeselectRestoresTheEnergyExactly) {
    station(1, 0, CLASS_MARATHON, 1);
    station(1, 1, CLASS_GALAXY, 1);
    ast[SIDE_HUMAN].enr = 1234.5f;
    toggle_fleet_select(1, 0);
    toggle_fleet_select(1, 1);
    EXPECT_EQ(pla[1].fleet_sel[0], 1);
    ASSERT_EQ(order_drag_move(1, 2), 1);
    EXPECT_LT(ast[SIDE_HUMAN].enr, 1234.5f);
    toggle_fleet_select(1, 0);
    toggle_fleet_select(1, 1);
    EXPECT_FLOAT_EQ(ast[SIDE_HUMAN].enr, 1234.5f);
    EXPECT_EQ(pla[1].fleet_sel[0], 0);
    EXPECT_EQ(pla[1].fleet_des[0], 1);
    EXPECT_EQ(pla[1].fleet_des[1], 1);
    toggle_fleet_select(1, 3);  // an empty slot cannot be selected
    EXPECT_EQ(pla[1].fleet_sel[3], 0);
}

TEST_F(Planning, StartOfATurnClearsOrdersAndArmsTheStrategist) {
    station(1, 0, CLASS_MARATHON, 1, 1, 3);
    station(3, 2, CLASS_NIGHTMARE2, 1, 1, 0);
    done_ai = 1;
    start_galaxy();
    EXPECT_EQ(done_ai, 0);
    EXPECT_EQ(pla[1].fleet_sel[0], 0);
    EXPECT_EQ(pla[1].fleet_des[0], 1);
    EXPECT_EQ(pla[3].fleet_des[2], 3);
    EXPECT_EQ(pla[1].fleet_typ[0], CLASS_MARATHON);  // the fleets themselves stay
}

TEST_F(Planning, BuildBoxFigures) {
    const struct {
        int tech, max_class;
    } classes[] = {{0, CLASS_GENESIS},   {1, CLASS_GENESIS}, {2, CLASS_ATLANTIC},
                   {8, CLASS_AGAMEMNON}, {16, CLASS_GALAXY}, {17, CLASS_TITANIC}};
    for (const auto& c : classes) {
        ast[SIDE_HUMAN].tech_wpn = c.tech;
        EXPECT_EQ(human_max_class(), c.max_class) << c.tech;
    }
    EXPECT_NEAR(cost_ratio(700, 1000), 70, 1e-3);
    EXPECT_NEAR(cost_ratio(700, 0), 700 / 0.001f * 100, 1);
    EXPECT_FLOAT_EQ(cost_ratio(700, -5), 999);
}

TEST_F(Planning, CampaignEndIsAnnouncedOnce) {
    warned = 0;
    pla[0].owner = SIDE_ALIEN;
    EXPECT_EQ(check_campaign_end(), 0);
    EXPECT_TRUE(alerts.empty());
    pla[0].owner = SIDE_NONE;  // the aliens hold nothing now
    EXPECT_EQ(check_campaign_end(), 1);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "15 Well, that certainly sucked.|For THEM!");
    pla[1].owner = SIDE_NONE;
    EXPECT_EQ(check_campaign_end(), 2);
    EXPECT_EQ(alerts.size(), 1u);  // never a second notice in the same run
}

}  // namespace
