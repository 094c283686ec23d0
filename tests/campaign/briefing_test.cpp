/*
 * Tests how a battle's briefing is put together: the scenery folder that suits the destination,
 * the time of day, the drop distance and the sentences shown. The plain tests call single steps on
 * hand-made planets, with folder names written straight into g_name. The fixture's tests run
 * start_briefing on real folders and check the world loaded, the texts and the recorded alerts.
 * The drop step remembers its previous call, so its cases depend on their order and start from
 * briefing_reset_run_state.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "campaign/campaign_services.h"
#include "campaign/campaign_turn.h"
#include "campaign_fixture.h"
#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/campaign_records.h"
#include "support/battle_harness.h"
#include "util/folder_listing.h"
#include "util/numeric.h"
#include "util/game_strings.h"

namespace {
using namespace camptest;

// The galaxy is cleared each time, so the new planet is the only one and its index is 0.
int planet_of(int type, float env) {
    clear_galaxy();
    return add_planet(SIDE_HUMAN, type, 0, 0, env);
}

TEST(Briefing, SceneryKindByTheDestination) {
    struct Case {
        int type;
        float env;
        const char* name;
        int accepted, city;
    };
    // The ideal band includes its ends: 99 and 101 take the ter_d folders and report a city, while
    // 98.9 takes only the cold kind and 101.1 the hot kind. A black hole accepts none.
    const Case cases[] = {
        {PLA_ENERGY, 180, "enrgy_aurora", 1, 0},       {PLA_ENERGY, 180, "metal_cobalt", 0, 0},
        {PLA_METAL, 100, "metal_cobalt", 1, 0},        {PLA_METAL, 100, "enrgy_aurora", 0, 0},
        {PLA_TERRAFORM, 98.9f, "ter_c_harbour", 1, 0}, {PLA_TERRAFORM, 98.9f, "ter_d_ruin", 0, 0},
        {PLA_TERRAFORM, 101.1f, "ter_h_tundra", 1, 0}, {PLA_TERRAFORM, 101.1f, "ter_c_harbour", 0, 0},
        {PLA_TERRAFORM, 99, "ter_d_ruin", 1, 1},       {PLA_TERRAFORM, 101, "ter_d_ashfall", 1, 1},
        {PLA_TERRAFORM, 100, "enrgy_aurora", 0, 0},    {PLA_TERRAFORM, 100, "proving_grounds", 0, 0},
        {PLA_BLACKHOLE, 0, "ter_d_ruin", 0, 0},        {PLA_BLACKHOLE, 0, "enrgy_aurora", 0, 0},
    };
    for (const Case& c : cases) {
        const int des = planet_of(c.type, c.env);
        // Starts at -1 to prove that the call writes the flag even when it refuses the folder.
        int city = -1;
        EXPECT_EQ(briefing_accepts(c.name, des, &city), c.accepted) << c.name << " type " << c.type << " env " << c.env;
        EXPECT_EQ(city, c.city) << c.name;
    }
    // At the ideal a cold or hot world is taken now and then (one time in five).
    for (float env : {99.0f, 101.0f}) {
        const int des = planet_of(PLA_TERRAFORM, env);
        int cold = 0, hot = 0, city;
        // One in five of 2000 tries is 400, with a standard deviation of about 18, so the margin
        // of 80 rarely fails by chance.
        for (int k = 0; k < 2000; ++k) {
            cold += briefing_accepts("ter_c_harbour", des, &city);
            hot += briefing_accepts("ter_h_tundra", des, &city);
        }
        EXPECT_NEAR(cold, 400, 80) << env;
        EXPECT_NEAR(hot, 400, 80) << env;
    }
}

// Overwrites only the first entries of g_name; later ones keep their old text, so the count passed
// to briefing_pick must match the list.
void listing(const std::vector<std::string>& names) {
    for (size_t k = 0; k < names.size(); ++k) C_to_C(names[k].c_str(), g_name[k]);
}

TEST(Briefing, PickTakesTheFirstMatchElseAnyAndEnds) {
    listing({"enrgy_aurora", "metal_cobalt", "ter_c_harbour", "ter_h_tundra"});
    // The order holds indices into g_name and the pick returns such an index, not a position: for
    // the metal world, folder 3 is refused and folder 1 taken.
    const int order[] = {3, 1, 2, 0};
    const char none[4] = {0, 0, 0, 0};
    int city;
    int des = planet_of(PLA_METAL, 100);
    EXPECT_EQ(briefing_pick(4, order, none, des, &city), 1);
    des = planet_of(PLA_ENERGY, 180);
    EXPECT_EQ(briefing_pick(4, order, none, des, &city), 0);
    // The tried flags go by folder index too. Flag 0 rules out enrgy_aurora, which stands last in
    // the order; read by position it would rule out folder 3 instead.
    const char aurora_tried[4] = {1, 0, 0, 0};
    EXPECT_EQ(briefing_pick(4, order, aurora_tried, des, &city), 3);  // no energy world left: the first of any
    des = planet_of(PLA_BLACKHOLE, 0);                                // a black hole has no scenery of its own
    EXPECT_EQ(briefing_pick(4, order, none, des, &city), 3);
    const char all[4] = {1, 1, 1, 1};
    EXPECT_EQ(briefing_pick(4, order, all, des, &city), -1);

    // A listing of one folder always gives that folder, whatever the destination.
    listing({"metal_cobalt"});
    const int one[] = {0};
    for (int type : {PLA_TERRAFORM, PLA_METAL, PLA_ENERGY, PLA_BLACKHOLE}) {
        des = planet_of(type, 100);
        EXPECT_EQ(briefing_pick(1, one, none, des, &city), 0) << type;
    }
}

TEST(Briefing, TimeOfDay) {
    int away[4] = {0, 0, 0, 0}, city[4] = {0, 0, 0, 0};
    // By day 37/64 of 6400 is 3700; the other 27/64 fall evenly on three times, 900 each. In a
    // city all four are equal, 1600 each.
    const int n = 6400;
    for (int k = 0; k < n; ++k) {
        away[briefing_time_of_day(0)]++;
        city[briefing_time_of_day(1)]++;
    }
    EXPECT_NEAR(away[0], 3700, 200);  // 37/64 by day away from cities
    for (int t = 1; t < 4; ++t) EXPECT_NEAR(away[t], 900, 120) << t;
    for (int t = 0; t < 4; ++t) EXPECT_NEAR(city[t], 1600, 150) << t;
}

TEST(Briefing, DropDistanceAndItsReason) {
    briefing_reset_run_state();
    struct Case {
        int scenery, tech;
        float lo, hi;
        const char* starts;
    };
    // Each row is judged against the one before: row 2 changes nothing, row 3 only the tech, row 4
    // only the scenery, row 5 both. The full range of 2750 to 3750 shrinks to 0.6 of it when
    // nothing changed and to 0.8 when one thing did, so rows can't be reordered alone.
    const Case cases[] = {
        {4, 1, 2750, 3750, "You haven't been to this planet in a while, and we"},  // the first of a run
        {4, 1, 1650, 2250, "You should be used to this type"},
        {4, 2, 2200, 3000, "We have developed some new weapons"},
        {5, 2, 2200, 3000, "You haven't been to this planet in a while, so"},
        {6, 3, 2750, 3750, "You haven't been to this planet in a while, and we"},
    };
    for (const Case& c : cases) {
        briefing_drop(c.scenery, c.tech);
        EXPECT_GE(sta2.drop_dis, c.lo) << c.scenery << "/" << c.tech;
        EXPECT_LE(sta2.drop_dis, c.hi) << c.scenery << "/" << c.tech;
        // A match at position 0 makes this a prefix test, so the rest of the sentence may vary.
        EXPECT_EQ(std::string(briefing_text(2)).rfind(c.starts, 0), 0u) << briefing_text(2);
    }
}

TEST(Briefing, TripSentence) {
    clear_galaxy();
    add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30);
    add_planet(SIDE_HUMAN, PLA_TERRAFORM, 30);
    C_to_C("Centauri", pla[0].name);
    C_to_C("Earth", pla[1].name);
    sta2.crnt_dep = 1;
    sta2.crnt_des = 0;
    // The owner is set at the departure planet's index, here and in the alien trip below.
    trans_fleet_own[1] = SIDE_HUMAN;
    briefing_trip_text();
    EXPECT_STREQ(briefing_text(0), "This mission is from Earth to Centauri.");
    sta2.crnt_dep = 0;
    sta2.crnt_des = 1;
    trans_fleet_own[0] = SIDE_ALIEN;
    briefing_trip_text();
    EXPECT_STREQ(briefing_text(0), "We are defending against an invasion force from Centauri against Earth.");
}

// The briefing's entry on the generated planets and on folders of our own.
class BriefingEntry : public ::testing::Test {
protected:
    void SetUp() override {
        bh::options o;
        o.game_type = GAME_STRATEGIC;
        o.win_mode = SCR_BRIEFING;
        bh::begin(o);
        briefing_reset_run_state();
        clear_galaxy();
        add_planet(SIDE_ALIEN, PLA_TERRAFORM, -30, 0, 110);
        add_planet(SIDE_HUMAN, PLA_TERRAFORM, 30);
        C_to_C(pla_path, saved_pla_path);
    }
    void TearDown() override {
        C_to_C(saved_pla_path, pla_path);
        // An empty top means the test made no folder, and then nothing is deleted.
        if (!top.empty() && std::system(("rm -rf '" + top + "'").c_str()) != 0) ADD_FAILURE() << "cleanup";
        bh::end();
    }
    // A planets folder of our own under the program folder (resource paths live there).
    void own_planets(const std::vector<std::string>& empty, const std::vector<std::string>& copies) {
        // The process id keeps test programs running side by side out of each other's folder. A
        // second call in one test gets the same path and adds to what is there.
        top = std::string(app_path) + "brief_test_planets_" + std::to_string(getpid()) + "/";
        std::string cmd = "mkdir -p '" + top + "'";
        for (const std::string& e : empty) cmd += " && mkdir -p '" + top + e + "'";
        for (const std::string& c : copies)
            cmd += " && cp -r '" + std::string(app_path) + "Quarrant Resources/planets/" + c + "' '" + top + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        C_to_C(top.c_str(), pla_path);
    }
    char saved_pla_path[500];
    std::string top;
};

TEST_F(BriefingEntry, LoadsAWorldOfTheRightKindAndWritesTheTexts) {
    sta2.crnt_dep = 1;
    sta2.crnt_des = 0;
    trans_fleet_own[1] = SIDE_HUMAN;
    pla[0].type = PLA_ENERGY;
    start_briefing();
    EXPECT_TRUE(bh::alerts().empty());
    // The planet still has the env of 110 given in SetUp; for an energy world the type alone
    // decides.
    EXPECT_EQ(std::string(sta1.pla_name).rfind("enrgy", 0), 0u) << sta1.pla_name;
    EXPECT_STREQ(world_built_planet(), sta1.pla_name);
    EXPECT_STREQ(briefing_text(1), sta2.mis_string);
    EXPECT_STREQ(briefing_text(0), "This mission is from Planet1 to Planet0.");
    // The first drop after the reset in SetUp, so the full range applies.
    EXPECT_GE(sta2.drop_dis, 2750);
    EXPECT_TRUE(intrange(sta1.time_of_day, 0, 3));
}

TEST_F(BriefingEntry, TheShuffleReachesEveryFolderOfTheKind) {
    // An ideal colony is fought over in the cities, now and then on a cold or hot world.
    std::map<std::string, int> seen;
    sta2.crnt_des = 1;
    // The first accepted folder in the shuffled order wins, so a cold or hot one gets in only when
    // it comes early and passes its one-in-five chance.
    for (int k = 0; k < 24; ++k) {
        start_briefing();
        seen[sta1.pla_name]++;
    }
    EXPECT_GE(seen["ter_d_ashfall"], 1);
    EXPECT_GE(seen["ter_d_ruin"], 1);
    EXPECT_GE(seen["ter_d_ashfall"] + seen["ter_d_ruin"], 12);
    for (const auto& s : seen) EXPECT_EQ(s.first.rfind("ter_", 0), 0u) << s.first;
    EXPECT_TRUE(bh::alerts().empty());
}

TEST_F(BriefingEntry, NoFolderOfTheKindTakesAnyAndADamagedOneIsSkipped) {
    // The empty energy folder matches by name but can't be loaded. With it tried, no energy folder
    // is left and the metal one is taken.
    own_planets({"enrgy_broken"}, {"metal_cobalt"});
    sta2.crnt_des = 0;
    pla[0].type = PLA_ENERGY;
    start_briefing();
    EXPECT_STREQ(sta1.pla_name, "metal_cobalt");
    EXPECT_STREQ(world_built_planet(), "metal_cobalt");
    for (const auto& a : bh::alerts()) EXPECT_NE(a.type, 15) << a.l1;  // the caught load reports nothing to the player
}

TEST_F(BriefingEntry, NoPlanetsAtAllIsAFatalAlert) {
    own_planets({}, {});
    start_briefing();
    ASSERT_EQ(bh::alerts().size(), 1u);
    EXPECT_EQ(bh::alerts()[0].type, 16);
    EXPECT_EQ(bh::alerts()[0].l1, "There are no planets to fight on!");
    EXPECT_EQ(bh::alerts()[0].l3, std::string(top));

    // Folders that all fail to load end in the same kind of alert, after trying each once.
    bh::clear_records();
    own_planets({"enrgy_broken", "ter_d_broken"}, {});
    start_briefing();
    ASSERT_FALSE(bh::alerts().empty());
    EXPECT_EQ(bh::alerts().back().type, 16);
    EXPECT_EQ(bh::alerts().back().l1, "None of the planets could be loaded for the battle!");
}

}  // namespace
