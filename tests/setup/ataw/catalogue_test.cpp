/*
 * Pins the catalogue's constant tables to literal numbers, so that a changed entry or formula
 * shows up at once. Two values are checked while compiling, the others when the tests run, by
 * walking the tables by weapon type, plant index or class number. The tests only read, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "records/catalogue.h"

// The derived columns must be exact before any code runs: they are compile-time constants.
static_assert(wpn_ran[1] == 600.0f, "Vulcan range");
static_assert(rac_mass[7] == 30000.0f, "largest reactor mass");

TEST(Catalogue, DerivedWeaponRanges) {
    struct row {
        int type;
        float range;
    };
    const row rows[] = {
        {0, 0},     {1, 600},     {2, 675},   {3, 168.75f},     {4, 1500},  {5, 1500},  {6, 600},
        {7, 1800},  {8, 1312.5f}, {9, 0},     {10, 900.00006f}, {11, 2400}, {12, 2400}, {13, 1218.75f},
        {14, 1000}, {15, 0},      {16, 1000}, {17, 1260},       {18, 600},  {19, 825},  {20, 1000},
        {21, 1125}, {22, 1200},   {23, 1225}, {24, 1800},       {25, 2000},
    };
    // Stops before the loop when a weapon type is added without a row; it compares counts only,
    // not whether each type appears once.
    ASSERT_EQ(sizeof rows / sizeof rows[0], static_cast<size_t>(NUM_WPN_TYPES));
    for (const row& r : rows) EXPECT_EQ(wpn_ran[r.type], r.range) << wpn_name[r.type];
    // the Gatling Laser's range is the float nearest 900.00006, not 900
    EXPECT_NE(wpn_ran[10], 900.0f);
}

TEST(Catalogue, PowerPlantMasses) {
    const float rac[8] = {3000, 4500, 6000, 9000, 12000, 15000, 22500, 30000};
    const float bat[8] = {2500, 5000, 7500, 10000, 12500, 15000, 20000, 25000};
    const float eng[8] = {3000, 4500, 6000, 8000, 10000, 12000, 16000, 22000};
    // The expected arrays hold eight entries, so NUM_PLANTS must not grow past 8 without extending
    // them.
    for (int k = 0; k < NUM_PLANTS; k++) {
        EXPECT_EQ(rac_mass[k], rac[k]) << k;
        EXPECT_EQ(bat_mass[k], bat[k]) << k;
        EXPECT_EQ(eng_mass[k], eng[k]) << k;
    }
}

TEST(Catalogue, ClassAndEquipmentRows) {
    EXPECT_STREQ(class_name[CLASS_GENESIS], "Genesis");
    EXPECT_STREQ(class_name[CLASS_TITANIC], "Titanic");
    EXPECT_STREQ(class_name[CLASS_TERROR3], "Terror3");
    EXPECT_STREQ(wpn_name[9], "Shield Generator");
    EXPECT_STREQ(wpn_name[15], "Cloaking Pod");
    EXPECT_STREQ(wpn_name[25], "sel_amor2");
    EXPECT_EQ(max_mass[CLASS_TITANIC], 500000.0f);                // the default fleet mass cap
    EXPECT_EQ(max_mass[CLASS_TERROR1], emp_mass[CLASS_TERROR1]);  // Terror1 allows nothing above its empty mass
    EXPECT_EQ(jet_mass[3] * emp_mass[CLASS_TITANIC], 14000.0f);   // a Titanic with 20 s of jets
    // The product is rounded, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(wpn_enr[9] * emp_mass[CLASS_GENESIS] * 0.00001f, 10.0f);  // shield drain of a 50-tonne class
    EXPECT_EQ(arm_mass[10], 30000.0f);
    const int engi[NUM_CLASSES] = {0, 2, 3, 2, 3, 4, 3, 3, 4, 7, 1, 2, 3, 4, 5, 6};
    for (int c = 0; c < NUM_CLASSES; c++) {
        EXPECT_EQ(max_engi[c], engi[c]) << c;
        // Equality is allowed because Terror1's limit is its empty mass.
        EXPECT_LE(emp_mass[c], max_mass[c]) << c;
        // Strictly less, which leaves room for the terminator.
        EXPECT_LT(std::strlen(class_name[c]), static_cast<size_t>(CAT_STR_LEN));
    }
    // The table holds the last index, 511, so the count is one more.
    EXPECT_EQ(regn_imax[0] + 1, 512);
    EXPECT_EQ(regn_jmax[1], 511);
}
