// Readouts of the Arm ATAW screen and the sizing of the quick game's opponents, checked against
// worked examples: own fleets, the machines' speed, power budget, masses and panel texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/palette.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "setup/armataw.h"
#include "util/numeric.h"

namespace {

// ---- Opponent sizing -------------------------------------------------------------------------

struct SizingCase {
    int difficulty;
    std::vector<int> own_classes;
    int aliens;         // expected opponent count
    float opposing;     // expected opposing strength, kg
    int class_at_low;   // alien class at the lowest random share (0.75)
    int class_at_high;  // and at the highest (1.25)
};

TEST(OpponentSizing, CountStrengthAndClassesByDifficulty) {
    const SizingCase cases[] = {
        // five Atlantics on "aluminum": 5 x 0.6111 x 105000 x 2.625, five class-10 aliens
        {3,
         {CLASS_ATLANTIC, CLASS_ATLANTIC, CLASS_ATLANTIC, CLASS_ATLANTIC, CLASS_ATLANTIC},
         5,
         842187.5f,
         CLASS_NIGHTMARE1,
         CLASS_NIGHTMARE1},
        // one Genesis on "playdough": 0.5 x 68000 x 0.25, still one alien
        {1, {CLASS_GENESIS}, 1, 8500.0f, CLASS_NIGHTMARE1, CLASS_NIGHTMARE1},
        // one Titanic on "diamond": 1.5 x 500000 x 5, far above the heaviest alien
        {5, {CLASS_TITANIC}, 1, 3750000.0f, CLASS_TERROR3, CLASS_TERROR3},
        // five Titans on "diamond": 7.5 wanted, five at most
        {5,
         {CLASS_TITANIC, CLASS_TITANIC, CLASS_TITANIC, CLASS_TITANIC, CLASS_TITANIC},
         5,
         18750000.0f,
         CLASS_TERROR3,
         CLASS_TERROR3},
        // no difficulty: nobody to fight
        {0, {CLASS_AGAMEMNON, CLASS_AGAMEMNON}, 0, 0.0f, NO_CLASS, NO_CLASS},
    };
    for (const SizingCase& c : cases) {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty) + ", " + std::to_string(c.own_classes.size()) +
                     " own");
        float strength = 0.0f;
        for (int cls : c.own_classes) strength += arm_strength_of_class(cls);
        const int n = arm_opponent_count((int)c.own_classes.size(), c.difficulty);
        EXPECT_EQ(n, c.aliens);
        if (n == 0) continue;
        const float opposing = strength * arm_opposing_factor(c.difficulty);
        EXPECT_NEAR(opposing, c.opposing, c.opposing * 1e-5f);
        EXPECT_EQ(arm_alien_class(opposing / (float)n * 0.75f), c.class_at_low);
        EXPECT_EQ(arm_alien_class(opposing / (float)n * 1.25f), c.class_at_high);
    }
}

TEST(OpponentSizing, FactorsAndClassLine) {
    const float factor[6] = {0.25f, 0.25f, 1.4375f, 2.625f, 3.8125f, 5.0f};
    for (int d = 1; d <= 5; d++) EXPECT_FLOAT_EQ(arm_opposing_factor(d), factor[d]) << d;
    // one own ATAW: half an alien at "playdough" still makes one, 1.5 at "diamond" makes one
    EXPECT_EQ(arm_opponent_count(1, 1), 1);
    EXPECT_EQ(arm_opponent_count(1, 5), 1);
    EXPECT_EQ(arm_opponent_count(2, 5), 3);
    EXPECT_EQ(arm_opponent_count(4, 2), 3);
    // shares map linearly from 80000 kg (class 10) to 800000 kg (class 15), clamped at both ends
    EXPECT_EQ(arm_alien_class(0.0f), CLASS_NIGHTMARE1);
    EXPECT_EQ(arm_alien_class(79999.0f), CLASS_NIGHTMARE1);
    EXPECT_EQ(arm_alien_class(224000.0f), CLASS_NIGHTMARE2);
    EXPECT_EQ(arm_alien_class(799999.0f), CLASS_TERROR2);
    EXPECT_EQ(arm_alien_class(800000.0f), CLASS_TERROR3);
    EXPECT_EQ(arm_alien_class(1e9f), CLASS_TERROR3);
    // class weights: 0.5 x 68000 for the Genesis, 1.5 x 500000 for the Titanic
    EXPECT_FLOAT_EQ(arm_strength_of_class(CLASS_GENESIS), 34000.0f);
    EXPECT_FLOAT_EQ(arm_strength_of_class(CLASS_TITANIC), 750000.0f);
}

TEST(OpponentSizing, TechnologyFromBestClass) {
    const int expect[NUM_HUMAN_CLASSES] = {1, 2, 4, 6, 8, 9, 11, 13, 15, 17};
    for (int c = 0; c <= LAST_HUMAN_CLASS; c++) EXPECT_EQ(arm_tech_from_class(c), expect[c]) << "class " << c;
}

// ---- Speed, power, masses --------------------------------------------------------------------

TEST(ArmReadouts, Speed) {
    // an Atlantic with engine 2 (rating 12) at 100000 kg
    EXPECT_EQ(intround(arm_speed_kmh(CLASS_ATLANTIC, 2, 100000.0f)), 68);
    EXPECT_NEAR(arm_speed_kmh(CLASS_ATLANTIC, 2, 100000.0f), 68.04f, 1e-3f);
    // a Titanic with its biggest engine at its allowed mass
    EXPECT_NEAR(arm_speed_kmh(CLASS_TITANIC, 7, 500000.0f), 12.6f * 7.0f * 44.0f * 10000.0f / 500000.0f, 1e-3f);
    // an unbuilt slot has no mass: no speed instead of a division by zero
    EXPECT_EQ(arm_speed_kmh(CLASS_ATLANTIC, 2, 0.0f), 0.0f);
}

struct PowerCase {
    const char* what;
    int cls;
    int wpn[6];
    int rac_i, eng_i, bat_i;
    float drain, reserve;
    int battery_shown;
    int battery_shown_sec;  // as the readout shows it, rounded
};

TEST(ArmReadouts, PowerBudget) {
    const PowerCase cases[] = {
        {"Vulcan and Pulse Laser", CLASS_ATLANTIC, {1, 4, 0, 0, 0, 0}, 3, 2, 1, 41.0f, 10.96f, 0, 0},
        {"second Pulse Laser", CLASS_ATLANTIC, {1, 4, 4, 0, 0, 0}, 3, 2, 1, 81.0f, -29.04f, 1, 34},
        {"two shields on 80000 kg count as one", CLASS_ATLANTIC, {9, 9, 0, 0, 0, 0}, 3, 2, 1, 16.0f, 35.96f, 0, 0},
        {"two cloaks count as one", CLASS_OLYMPIC, {15, 15, 1, 0, 0, 0}, 3, 2, 1, 16.0f, 35.96f, 0, 0},
        {"shield, cloak and a second shield", CLASS_HURON, {9, 15, 9, 0, 0, 0}, 0, 0, 7, 25.0f, -9.02f, 1, 554},
        {"unarmed", CLASS_GENESIS, {0, 0, 0, 0, 0, 0}, 0, 0, 0, 0.0f, 15.98f, 0, 0},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const arm_power_t p = arm_power_budget(c.cls, c.wpn, c.rac_i, c.eng_i, c.bat_i);
        EXPECT_NEAR(p.drain, c.drain, 1e-3f);
        EXPECT_NEAR(p.reserve, c.reserve, 1e-3f);
        EXPECT_EQ(p.battery_shown, c.battery_shown);
        if (c.battery_shown) {
            EXPECT_EQ((int)(p.battery_sec + 0.5f), c.battery_shown_sec);
        }
    }
    const arm_power_t p = arm_power_budget(CLASS_ATLANTIC, cases[1].wpn, 3, 2, 1);
    EXPECT_FLOAT_EQ(p.reactor, 60.0f);
    EXPECT_NEAR(p.engine, 8.04f, 1e-5f);
    EXPECT_NEAR(p.battery_sec, 1000.0f / 29.04f, 1e-3f);
}

TEST(ArmReadouts, SmallDeficitCountsAsOneMegawatt) {
    // 20 MW reactor, engine 6 (4.02 MW), cloak 15 + Vulcan 1 + Seeker 0.4: reserve -0.42 MW, which
    // the battery readout takes as a 1 MW deficit.
    const int wpn[6] = {15, 1, 8, 0, 0, 0};
    const arm_power_t p = arm_power_budget(CLASS_ATLANTIC, wpn, 0, 0, 0);
    EXPECT_NEAR(p.reserve, -0.42f, 1e-4f);
    EXPECT_TRUE(p.battery_shown);
    EXPECT_FLOAT_EQ(p.battery_sec, 500.0f);
}

TEST(ArmReadouts, MassColours) {
    EXPECT_EQ(arm_mass_colour(105000.0f, CLASS_ATLANTIC), COL_YELLOW);  // exactly at the limit
    EXPECT_EQ(arm_mass_colour(105001.0f, CLASS_ATLANTIC), COL_ORANGE);  // 1 kg over
    EXPECT_EQ(arm_fleet_colour(2, 500000.0f, 500000.0f), COL_YELLOW);
    EXPECT_EQ(arm_fleet_colour(2, 500001.0f, 500000.0f), COL_LIGHT_RED);
    EXPECT_EQ(arm_fleet_colour(0, 900000.0f, 500000.0f), COL_YELLOW);  // only the two-machine game has a cap
}

TEST(ArmReadouts, WeaponBarFactors) {
    struct {
        int w;
        float kd, ke;
    } rows[] = {
        {1, 5, 10}, {6, 5, 10}, {3, 4, 1},  {14, 15, 15}, {5, 2, 1},  {12, 2, 1}, {10, 5, 5}, {16, 5, 5}, {0, 1, 1},
        {4, 1, 1},  {9, 1, 1},  {17, 1, 1}, {18, 1, 1},   {25, 1, 1}, {-1, 1, 1}, {26, 1, 1},  // the alien weapons; no
                                                                                               // weapon type
    };
    for (auto& r : rows) {
        float kd = 0, ke = 0;
        arm_weapon_factors(r.w, &kd, &ke);
        EXPECT_EQ(kd, r.kd) << r.w;
        EXPECT_EQ(ke, r.ke) << r.w;
    }
}

// ---- Description panel -----------------------------------------------------------------------

TEST(ArmDescription, WeaponLines) {
    char lines[4][500];
    arm_describe_weapon(4, lines);
    EXPECT_STREQ(lines[0],
                 "The pulse laser is a short range weapon that cools very rapidly, allowing for close-combat.");
    EXPECT_STREQ(lines[2], "");  // the single Pulse Laser has no third line
    EXPECT_STREQ(lines[3],
                 "Cool/Reload time: 1 sec, Energy Required: 40 MW-sec, Damage: 40 MW-sec, "
                 "Range: 1500 m, Mass: 4000 kg. ");
    arm_describe_weapon(1, lines);
    EXPECT_STREQ(lines[3],
                 "Cool/Reload time: 0 sec, Energy Required: 0 MW-sec, Damage: 6 MW-sec, "
                 "Range: 600 m, Mass: 2000 kg. ");
    arm_describe_weapon(3, lines);  // the Flame Thrower's range rounds from 168.75
    EXPECT_NE(std::strstr(lines[3], "Range: 169 m, "), nullptr);
    arm_describe_weapon(0, lines);
    EXPECT_STREQ(lines[0], "");
    EXPECT_STREQ(lines[3],
                 "Cool/Reload time: 0 sec, Energy Required: 0 MW-sec, Damage: 0 MW-sec, "
                 "Range: 0 m, Mass: 0 kg. ");
}

TEST(ArmDescription, SharedWeaponTexts) {
    // the 2-pack repeats the single laser's first two lines, the Hi-Cap 2-pack the Hi-Cap's last
    // two, and the Guided Machine Gun borrows the Vulcan's second line
    EXPECT_STREQ(arm_weapon_text(5, 1), arm_weapon_text(4, 1));
    EXPECT_STREQ(arm_weapon_text(5, 2), arm_weapon_text(4, 2));
    EXPECT_STREQ(arm_weapon_text(5, 3), "The 2-pack delivers twice the punch of the single.");
    EXPECT_STREQ(arm_weapon_text(12, 2), arm_weapon_text(11, 2));
    EXPECT_STREQ(arm_weapon_text(12, 3), arm_weapon_text(11, 3));
    EXPECT_STRNE(arm_weapon_text(12, 1), arm_weapon_text(11, 1));
    EXPECT_STREQ(arm_weapon_text(14, 3), arm_weapon_text(1, 2));
    EXPECT_STREQ(arm_weapon_text(17, 3),
                 "If you are within 500 meters of your target, your ATAW will be damaged "
                 "by the detonation as well! This option packs 9.");
    EXPECT_STREQ(arm_weapon_text(18, 1), "");
    EXPECT_STREQ(arm_weapon_text(-1, 1), "");
    // every weapon's three lines, joined with blanks, fit the panel's 500-byte line
    for (int w = 1; w <= 17; w++) {
        size_t len = 2;
        for (int l = 1; l <= 3; l++) {
            len += std::strlen(arm_weapon_text(w, l));
            if (!(w == 4 && l == 3)) {
                EXPECT_GT(std::strlen(arm_weapon_text(w, l)), 0u) << w << " " << l;
            }
        }
        EXPECT_LT(len, 500u) << w;
    }
}

TEST(ArmDescription, ClassLines) {
    char lines[4][500];
    arm_describe_class(CLASS_ATLANTIC, 12.4f, 100000.0f, 68.04f, lines);
    EXPECT_STREQ(lines[0], "Atlantic class ATAW:");
    EXPECT_STREQ(lines[1],
                 "The Atlantic-class ATAW is our first ground up-design, and is a formiddable "
                 "general-purpous platform.");
    EXPECT_STREQ(lines[2],
                 "With well-balanced weapons, battery, and engine storage, this platform will do well "
                 "in battle.");
    EXPECT_STREQ(lines[3], "Approx height: 12 m, Current Mass: 100000 kg, Max Payload: 25000 kg, Max Speed: 68 k/hr. ");
    arm_describe_class(CLASS_TITANIC, 30.5f, 499999.5f, 0.0f, lines);
    EXPECT_STREQ(lines[0], "Titanic class ATAW:");
    EXPECT_STREQ(lines[3], "Approx height: 31 m, Current Mass: 500000 kg, Max Payload: 150000 kg, Max Speed: 0 k/hr. ");
    for (int c = 0; c <= LAST_HUMAN_CLASS; c++) {
        EXPECT_GT(std::strlen(arm_class_text(c, 2)), 0u) << c;
        EXPECT_GT(std::strlen(arm_class_text(c, 3)), 0u) << c;
    }
    EXPECT_STREQ(arm_class_text(CLASS_NIGHTMARE1, 2), "");
}

}  // namespace
