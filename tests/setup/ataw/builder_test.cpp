/*
 * Builds machines in the global slot records ata1 and ata2 and compares the results with literal
 * numbers or the catalogue tables. Most tests follow one path: a class and a fit-out go into a
 * slot, the build runs, and the derived fields are read back. Both records take part: position,
 * integrity, shield and address are read from ata1, the fit-out, masses and mesh from ata2.
 * Settings such as the technology level, the game type or the own address must be in place before
 * the build that uses them. Tests of leftovers build the same slot twice, so their order of calls
 * matters.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstring>

#include "ataw_fixture.h"
#include "records/catalogue.h"

namespace {

// Works on raw bytes: padding inside a struct has to be zero too, and a float of -0.0 counts as
// non-zero. With n = 0 the answer is true.
bool all_zero(const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; i++)
        if (b[i]) return false;
    return true;
}

}  // namespace

using Builder = AtawTest;

TEST_F(Builder, MountCountsAndUnusedMountsCleared) {
    // Indexed by class number. A class added without an entry here would get 0 from the
    // initializer and be expected to have no mounts.
    const int mounts[NUM_CLASSES] = {2, 2, 2, 2, 4, 4, 2, 2, 4, 6, 4, 4, 4, 4, 4, 4};
    for (int c = 0; c < NUM_CLASSES; c++) {
        build_slot(3, c, {1, 1, 1, 1, 1, 1});
        const ata2_struct& s = ata2[3];
        EXPECT_EQ(s.wpnDIM, mounts[c]) << c;
        // All six mounts were configured with weapon 1, so the build itself has to clear the rest:
        // with two mounts in use, mounts 2 to 5 must come back as 0.
        for (int k = s.wpnDIM; k < 6; k++) {
            EXPECT_EQ(s.wpn_opt[k], 0) << c << " mount " << k;
            EXPECT_EQ(s.wpn_ammo[k], 0) << c << " mount " << k;
        }
        // only the mounts in use count toward the mass
        float mass = emp_mass[c] + rac_mass[s.rac_rate_i] + bat_mass[s.bat_stor_i] + eng_mass[s.eng_rate_i] +
                     arm_mass[s.arm_mass_i] + jet_mass[s.jet_time_i] * emp_mass[c];
        for (int k = 0; k < s.wpnDIM; k++) mass += wpn_mas[s.wpn_opt[k]];
        // EXPECT_EQ on floats is exact and float addition depends on order, so regrouping the sum
        // above could fail on the last bit.
        EXPECT_EQ(s.config_mass, mass) << c;
    }
}

TEST_F(Builder, HumanEngineClamp) {
    struct row {
        int type, eng_in, eng_out;
    };
    // An engine outside the class's range moves to the nearer end: the Marathon lifts 0 to 2 and
    // lowers 6 to 4. Inputs stay within 0..7 because 8 ends the program instead of being clamped.
    const row rows[] = {
        {CLASS_GENESIS, 5, 0},  {CLASS_GENESIS, 0, 0},                          // max_engi 0
        {CLASS_TITANIC, 0, 3},  {CLASS_TITANIC, 7, 7},  {CLASS_TITANIC, 5, 5},  // 3..7
        {CLASS_ATLANTIC, 0, 1}, {CLASS_ATLANTIC, 7, 2},                         // 1..2
        {CLASS_MARATHON, 0, 2}, {CLASS_MARATHON, 6, 4},                         // 2..4
    };
    for (const row& r : rows) {
        build_slot(2, r.type, {1, 1}, r.eng_in);
        EXPECT_EQ(ata2[2].eng_rate_i, r.eng_out) << "class " << r.type << " engine " << r.eng_in;
    }
}

TEST_F(Builder, HumanWeaponsHeldToTechnologyLevel) {
    // Has to be set before the build. Level 4 acts as a ceiling on the type number: 17 drops to 4,
    // while 4, 1 and 0 pass unchanged.
    ast[SIDE_HUMAN].tech_wpn = 4;
    build_slot(0, CLASS_GALAXY, {17, 4, 1, 0});
    EXPECT_EQ(ata2[0].wpn_opt[0], 4);
    EXPECT_EQ(ata2[0].wpn_opt[1], 4);
    EXPECT_EQ(ata2[0].wpn_opt[2], 1);
    EXPECT_EQ(ata2[0].wpn_opt[3], 0);
    // reactor, battery, armour and jets are taken as configured
    build_slot(0, CLASS_AGAMEMNON, {2, 3}, 3, 6, 5, 9, 2);
    EXPECT_EQ(ata2[0].rac_rate_i, 6);
    EXPECT_EQ(ata2[0].bat_stor_i, 5);
    EXPECT_EQ(ata2[0].arm_mass_i, 9);
    EXPECT_EQ(ata2[0].jet_time_i, 2);
}

TEST_F(Builder, AlienFitOutReplacesTheConfiguration) {
    struct row {
        int type, eng, rac, bat, arm, w0, w1, w2, w3;
        float shield;
    };
    const row rows[] = {
        {CLASS_NIGHTMARE1, 1, 3, 3, 3, 18, 18, 18, 18, 8000},  {CLASS_NIGHTMARE2, 2, 3, 3, 4, 19, 19, 19, 24, 16000},
        {CLASS_NIGHTMARE3, 3, 4, 4, 5, 20, 20, 20, 24, 32000}, {CLASS_TERROR1, 4, 5, 5, 7, 21, 21, 21, 25, 0},
        {CLASS_TERROR2, 5, 6, 6, 8, 22, 22, 22, 25, 0},        {CLASS_TERROR3, 6, 7, 7, 10, 23, 23, 23, 25, 0},
    };
    for (const row& r : rows) {
        // The input asks for shield generators (type 9) and jets, so the zero shield of the Terror
        // classes and the zero jets of every row show that the request was dropped.
        build_slot(12, r.type, {9, 9, 9, 9, 9, 9}, 0, 7, 0, 1, 3);
        const ata2_struct& s = ata2[12];
        EXPECT_EQ(s.eng_rate_i, r.eng) << r.type;
        EXPECT_EQ(s.rac_rate_i, r.rac) << r.type;
        EXPECT_EQ(s.bat_stor_i, r.bat) << r.type;
        EXPECT_EQ(s.arm_mass_i, r.arm) << r.type;
        EXPECT_EQ(s.jet_time_i, 0) << r.type;
        EXPECT_EQ(s.wpn_opt[0], r.w0) << r.type;
        EXPECT_EQ(s.wpn_opt[1], r.w1) << r.type;
        EXPECT_EQ(s.wpn_opt[2], r.w2) << r.type;
        EXPECT_EQ(s.wpn_opt[3], r.w3) << r.type;
        EXPECT_EQ(s.wpn_opt[4], 0) << r.type;
        EXPECT_EQ(ata1[12].shield_left, r.shield) << r.type;
        EXPECT_EQ(s.jetsec, 0) << r.type;
        for (int k = 0; k < 4; k++) EXPECT_EQ(s.wpn_ammo[k], 1) << r.type;
    }
}

TEST_F(Builder, IntegrityOfAFullyArmouredGenesis) {
    // Armour 10 is the highest index accepted. The expected legs hold 80% of the hull's 32500,
    // which is 26000, and each mount 40%, which is 13000.
    build_slot(0, CLASS_GENESIS, {1, 1}, 0, 0, 0, 10);
    const ata2_struct& s = ata2[0];
    EXPECT_EQ(s.integrity_max, 32500.0f);
    EXPECT_EQ(ata1[0].integrity, 32500.0f);
    for (int l = 0; l < 2; l++) {
        EXPECT_EQ(s.integrity_max_leg[l], 26000.0f);
        EXPECT_EQ(s.integrity_leg[l], 26000.0f);
    }
    for (int k = 0; k < 6; k++) {  // all six mounts, whatever wpnDIM
        EXPECT_EQ(s.integrity_max_wpn[k], 13000.0f);
        EXPECT_EQ(s.integrity_wpn[k], 13000.0f);
    }
}

TEST_F(Builder, ShieldFromGenerators) {
    struct row {
        int type;
        // The list does not own its elements. They live as long as rows does, so a row copied out
        // must not outlive the table.
        std::initializer_list<int> weapons;
        float shield;
    };
    // Each generator on a mount in use is worth 10000, so the Titanic's five give 50000 and the
    // weapon 1 among them adds nothing.
    const row rows[] = {
        {CLASS_ATLANTIC, {9, 9}, 20000},
        {CLASS_ATLANTIC, {9, 1}, 10000},
        {CLASS_ATLANTIC, {1, 1}, 0},
        {CLASS_TITANIC, {9, 9, 9, 1, 9, 9}, 50000},
        {CLASS_OLYMPIC, {1, 1, 9, 9, 9, 9}, 0},  // generators on mounts the class lacks count for nothing
    };
    for (const row& r : rows) {
        build_slot(1, r.type, r.weapons);
        EXPECT_EQ(ata1[1].shield_left, r.shield) << "class " << r.type;
    }
}

TEST_F(Builder, AmmunitionPerWeaponType) {
    int rounds[NUM_WPN_TYPES];
    for (int t = 0; t < NUM_WPN_TYPES; t++) rounds[t] = 1;
    rounds[WPN_VULCAN] = 600;
    rounds[WPN_QUAD_VULCAN] = 950;
    rounds[WPN_GUIDED_MG] = 600;
    rounds[WPN_STINGER] = 300;
    rounds[WPN_FLAME] = 600;
    rounds[WPN_ION_MORTAR] = 20;
    rounds[WPN_SEEKER] = 80;
    rounds[WPN_TORPEDO] = 9;
    // The Titanic uses all six mounts, so every mount is checked for each type. Type 0 on a mount
    // in use still gets one round, whereas mounts beyond wpnDIM get none.
    for (int t = 0; t < NUM_HUMAN_WPN_TYPES; t++) {
        build_slot(0, CLASS_TITANIC, {t, t, t, t, t, t});
        for (int k = 0; k < 6; k++) EXPECT_EQ(ata2[0].wpn_ammo[k], rounds[t]) << "type " << t;
    }
}

TEST_F(Builder, StoresPilotTeamAndFreshState) {
    // Names slot 2 before anything is built; of the three slots below, only that one is expected
    // to get attack mode 5 instead of 7.
    sta1.a = 2;
    build_slot(2, CLASS_HURON, {1, 1}, 0, 2, 4, 0, 3);
    build_slot(7, CLASS_CYCLONE, {1, 1});
    build_slot(14, CLASS_NIGHTMARE1);
    EXPECT_EQ(ata2[2].attack_mode, 5);
    EXPECT_EQ(ata2[7].attack_mode, 7);
    EXPECT_EQ(ata2[14].attack_mode, 7);
    EXPECT_EQ(ata2[2].bat_stor, bat_stor[4]);
    EXPECT_EQ(ata2[2].jetsec, 20.0f);
    // A fresh slot targets itself: targ_a equals its own slot number.
    EXPECT_EQ(ata2[2].targ_a, 2);
    EXPECT_EQ(ata2[14].targ_a, 14);
    EXPECT_EQ(ata2[2].team, 1);
    EXPECT_EQ(ata2[14].team, 0);
    EXPECT_EQ(ata2[2].is_bod_start[0], 1);
    EXPECT_EQ(ata2[2].ellipse_y > 0, true);

    // the online world keeps the server's team
    sta2.game_type = GAME_ONLINE;
    // The teams set here and for slot 15 are the opposite of what slots 2 and 14 were given above,
    // so a build that still assigned teams would be noticed.
    ata2[4].team = 0;
    build_slot(4, CLASS_ATLANTIC, {1, 1});
    EXPECT_EQ(ata2[4].team, 0);
    ata2[15].team = 1;
    build_slot(15, CLASS_ATLANTIC, {1, 1});
    EXPECT_EQ(ata2[15].team, 1);
}

TEST_F(Builder, RebuildWipesBattleStateAndClassMinusOneEmptiesTheSlot) {
    std::strcpy(net.str_ipad_us, "10.1.2.3");
    ata2[0].rank = 9;
    build_slot(0, CLASS_AGAMEMNON, {5, 6, 7, 8}, 3, 2, 1, 4, 1);
    EXPECT_STREQ(ata1[0].ip_add, "10.1.2.3");

    // Spoils fields in both records by hand. The rebuild gets only slot and class, so it takes the
    // fit-out already stored in ata2[0] while resetting everything spoilt here.
    ata1[0].x = 1234;
    ata1[0].integrity = DESTROYED_INTEGRITY;
    ata2[0].fail_gyro1 = 1;
    ata2[0].vx_wrl = 5;
    ata2[0].wpn_ammo[0] = 3;
    set_ataw_geo(0, CLASS_AGAMEMNON);
    EXPECT_EQ(ata1[0].x, 0);
    EXPECT_EQ(ata1[0].integrity, ata2[0].integrity_max);
    EXPECT_EQ(ata2[0].fail_gyro1, 0);
    EXPECT_EQ(ata2[0].vx_wrl, 0);
    EXPECT_EQ(ata2[0].wpn_ammo[0], 1);

    // Emptying treats the records differently: ata1 is zeroed whole, address included, while ata2
    // keeps team, rank and fit-out and loses only what was derived from them.
    set_ataw_geo(0, NO_CLASS);
    const ata2_struct& s = ata2[0];
    EXPECT_EQ(s.type, NO_CLASS);
    EXPECT_TRUE(all_zero(&ata1[0], sizeof ata1[0]));
    EXPECT_EQ(s.team, 1);
    EXPECT_EQ(s.rank, 9);
    const int kept[6] = {5, 6, 7, 8, 0, 0};
    for (int k = 0; k < 6; k++) EXPECT_EQ(s.wpn_opt[k], kept[k]);
    EXPECT_EQ(s.eng_rate_i, 3);
    EXPECT_EQ(s.rac_rate_i, 2);
    EXPECT_EQ(s.bat_stor_i, 1);
    EXPECT_EQ(s.arm_mass_i, 4);
    EXPECT_EQ(s.jet_time_i, 1);
    EXPECT_EQ(s.geo_max, 0);
    EXPECT_EQ(s.wpnDIM, 0);
    EXPECT_EQ(s.config_mass, 0);
    EXPECT_TRUE(all_zero(s.bnd_box, sizeof s.bnd_box));
    EXPECT_TRUE(all_zero(s.xyzG, sizeof s.xyzG));
    EXPECT_TRUE(all_zero(s.xyz_leg, sizeof s.xyz_leg));
}

TEST_F(Builder, ASmallerRebuildLeavesNoStaleQuads) {
    build_slot(8, CLASS_TITANIC, {14, 14, 14, 14, 14, 14});
    const int big = ata2[8].geo_max;
    build_slot(8, CLASS_GENESIS, {1, 1});
    const ata2_struct& s = ata2[8];
    // Without a smaller second mesh there would be no stale quads to find, and the checks below
    // would prove nothing.
    ASSERT_LT(s.geo_max, big);
    const size_t n = ATAW_GEO_MAX - s.geo_max;
    EXPECT_TRUE(all_zero(&s.is_bod_start[s.geo_max], n * sizeof(int32_t)));
    EXPECT_TRUE(all_zero(&s.is_str_start[s.geo_max], n * sizeof(int32_t)));
    EXPECT_TRUE(all_zero(&s.is_str_finis[s.geo_max], n * sizeof(int32_t)));
    EXPECT_TRUE(all_zero(&s.body[s.geo_max], n * sizeof(int32_t)));
    EXPECT_TRUE(all_zero(&s.has_rank[s.geo_max], n * sizeof(int32_t)));
    EXPECT_TRUE(all_zero(&s.st[s.geo_max], n * sizeof s.st[0]));
    EXPECT_TRUE(all_zero(&s.xyzG[s.geo_max], n * sizeof s.xyzG[0]));
    EXPECT_TRUE(all_zero(&s.xyzN[s.geo_max], n * sizeof s.xyzN[0]));
    // Boxes are kept per part, not per quad, so the checks from geo_max onward do not cover them.
    for (int p = 22; p <= 26; p++) EXPECT_TRUE(all_zero(s.bnd_box[p], sizeof s.bnd_box[p])) << p;
}

TEST_F(Builder, OwnAddressIsCutToItsSixteenBytes) {
    std::memset(net.str_ipad_us, '7', sizeof net.str_ipad_us);  // no terminator at all
    build_slot(0, CLASS_GENESIS, {1, 1});
    EXPECT_EQ(std::strlen(ata1[0].ip_add), 15u);
    // A valid address is present, so the empty string in slot 5 is due to the slot number alone.
    std::strcpy(net.str_ipad_us, "1.2.3.4");
    build_slot(5, CLASS_GENESIS, {1, 1});
    EXPECT_STREQ(ata1[5].ip_add, "");  // only slot 0 carries the address
}

TEST_F(Builder, BadArgumentsAreFatal) {
    // This style runs each death test in a freshly started copy of the test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Accepts any end except a normal exit with 0, so both a non-zero exit code and a signal such
    // as abort count.
    auto failed = [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); };
    struct row {
        const char* what;
        void (*setup)();
        int a, type;
    };
    // Each row breaks one value, mostly by a single step past its limit. The bad weapon sits on
    // mount 5, which the Genesis does not use, so unused mounts must be checked as well.
    const row rows[] = {
        {"slot", [] {}, 20, CLASS_GENESIS},
        {"negative slot", [] {}, -1, CLASS_GENESIS},
        {"class", [] {}, 0, NUM_CLASSES},
        {"class below -1", [] {}, 0, -2},
        {"team", [] { ata2[0].team = 2; }, 0, CLASS_GENESIS},
        {"rank", [] { ata2[0].rank = 16; }, 0, CLASS_GENESIS},
        {"weapon", [] { ata2[0].wpn_opt[5] = 26; }, 0, CLASS_GENESIS},
        {"engine", [] { ata2[0].eng_rate_i = 8; }, 0, CLASS_GENESIS},
        {"reactor", [] { ata2[0].rac_rate_i = -1; }, 0, CLASS_GENESIS},
        {"battery", [] { ata2[0].bat_stor_i = 8; }, 0, CLASS_GENESIS},
        {"armour", [] { ata2[0].arm_mass_i = 11; }, 0, CLASS_GENESIS},
        {"jets", [] { ata2[0].jet_time_i = 4; }, 0, CLASS_GENESIS},
    };
    for (const row& r : rows) {
        // The setup runs in the child, leaving the parent's slot 0 good for the final build. If a
        // bad value were accepted, the child would exit with 0 and failed would reject it.
        EXPECT_EXIT(
            {
                r.setup();
                set_ataw_geo(r.a, r.type);
                std::exit(0);
            },
            failed, "Invalid set_ataw arg!")
            << r.what;
    }
    // the same checks pass for an emptying build with a good configuration
    set_ataw_geo(0, NO_CLASS);
    EXPECT_EQ(ata2[0].type, NO_CLASS);
}
