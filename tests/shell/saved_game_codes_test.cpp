// The codes a saved game holds, pinned as the saved game's version means them.  A save is the
// records as they lie in memory: a planet's fleet slots hold class codes, an account its research
// level (which opens the human weapons up to its code), a planet its owner's and its kind's codes,
// and each place of the player's fleet its fit-out in the link record's digits.  Should one of
// these change, every save written before would load as something else; these tests then fail
// and say what to do.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <sstream>
#include <vector>

#include "records/ataw_records.h"
#include "records/campaign_records.h"
#include "records/catalogue.h"
#include "records/game_records.h"
#include "shell/saved_game.h"

namespace {

// The version whose codes stand below.
constexpr int PINNED_VERSION = 1;

const char* const kRaise =
    "\nA save written before this change would load as something else.  Raise SAVED_VERSION "
    "(shell/saved_game.h), write under \"Saved-game versions\" in docs/maintaining.md what a save "
    "of the older version becomes (the load refuses it, unless you convert it there), and pin the "
    "new version's codes in this test.";

// The classes by code.
const char* const kClasses[] = {"Genesis",    "Atlantic", "Olympic", "Huron",   "Agamemnon",  "Marathon",
                                "Cyclone",    "Tornado",  "Galaxy",  "Titanic", "Nightmare1", "Nightmare2",
                                "Nightmare3", "Terror1",  "Terror2", "Terror3"};
// The human arsenal by code: a mount's weapon digit, and what each research level opens.
const char* const kHumanWeapons[] = {"none",           "Vulcan Autocannon",  "Stinger 300-pack",   "Flame Thrower",
                                     "Pulse Laser",    "Pulse Laser 2-pack", "Quad-Vulcan Cannon", "Ion Mortar",
                                     "Seeker 80-pack", "Shield Generator",   "Gatling Laser",      "Hi-Cap Laser",
                                     "Hi-Cap 2-pack",  "Guided Ion Cannon",  "Guided Machine Gun", "Cloaking Pod",
                                     "Lightning Gun",  "Torpedo 9-pack"};

TEST(SavedGameCodes, AreTheSavedGamesVersion) {
    ASSERT_EQ(SAVED_VERSION, PINNED_VERSION)
        << "The codes pinned in this test are version " << PINNED_VERSION << "'s: pin those of version "
        << SAVED_VERSION << " here, and keep in docs/maintaining.md what a save of an older version becomes.";
}

// Every class and human weapon keeps its code; one inserted before another moves it.
TEST(SavedGameCodes, ClassesAndHumanWeaponsKeepTheirCodes) {
    for (int k = 0; k < int(std::size(kClasses)); ++k) {
        const char* now = k < NUM_CLASSES ? class_name[k] : "(no class)";
        EXPECT_STREQ(now, kClasses[k]) << "Class code " << k << " is the " << kClasses[k] << " in saves of version "
                                       << PINNED_VERSION << "." << kRaise;
    }
    for (int w = 0; w < int(std::size(kHumanWeapons)); ++w) {
        const char* now = w < NUM_WPN_TYPES ? wpn_name[w] : "(no weapon)";
        EXPECT_STREQ(now, kHumanWeapons[w]) << "Weapon code " << w << " is the " << kHumanWeapons[w]
                                            << " in saves of version " << PINNED_VERSION << "." << kRaise;
    }
    struct Code {
        const char* name;
        int now, pinned;
    };
    const Code codes[] = {
        {"NO_CLASS (an empty fleet slot)", NO_CLASS, -1},
        {"FIRST_ALIEN_CLASS (where the alien classes begin)", FIRST_ALIEN_CLASS, 10},
        {"NUM_HUMAN_WPN_TYPES (the base of a mount's weapon digit)", NUM_HUMAN_WPN_TYPES, 18},
        {"TOP_RESEARCH_LEVEL", TOP_RESEARCH_LEVEL, 17},
        {"NUM_PLANTS (the reactor, battery and engine steps)", NUM_PLANTS, 8},
        {"NUM_ARMOUR (the armour steps)", NUM_ARMOUR, 11},
        {"NUM_JETS (the jump-jet steps)", NUM_JETS, 4},
        {"ATAW_MOUNTS", ATAW_MOUNTS, 6},
        {"FLEET_USED (the places whose fit-out is kept)", FLEET_USED, 5},
        {"GAME_STRATEGIC", GAME_STRATEGIC, 1},
        {"SIDE_HUMAN", SIDE_HUMAN, 0},
        {"SIDE_ALIEN", SIDE_ALIEN, 1},
        {"SIDE_NONE", SIDE_NONE, 2},
        {"PLA_TERRAFORM", PLA_TERRAFORM, 0},
        {"PLA_METAL", PLA_METAL, 1},
        {"PLA_ENERGY", PLA_ENERGY, 2},
        {"PLA_BLACKHOLE", PLA_BLACKHOLE, 3},
    };
    for (const Code& c : codes)
        EXPECT_EQ(c.now, c.pinned) << c.name << " is " << c.pinned << " in saves of version " << PINNED_VERSION << "."
                                   << kRaise;
}

// A fit-out is kept as the two integers version 1 wrote for it, and those integers read back as it.
TEST(SavedGameCodes, FitOutsPackAsTheVersionWroteThem) {
    struct Fit {
        int32_t wpn[ATAW_MOUNTS], rac, bat, eng, arm, jet;
        int32_t ata1_ints, ata2_ints;  // as version 1 holds them
    };
    const Fit fits[] = {
        {{0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0, 0, 0},
        {{1, 0, 0, 0, 0, 0}, 0, 3, 0, 0, 1, 1057, 1889568},
        {{2, 3, 5, 7, 11, 13}, 1, 2, 3, 4, 2, 3670, 4125703},
        {{10, 8, 0, 14, 6, 0}, 6, 0, 5, 9, 1, 17153, 19740132},
        {{17, 16, 9, 15, 4, 2}, 7, 7, 7, 10, 3, 22527, 33859694},  // every digit at its top
    };
    for (const Fit& f : fits) {
        std::ostringstream what;
        what << "the fit-out of weapons";
        for (int32_t w : f.wpn) what << ' ' << w;
        what << ", reactor " << f.rac << ", battery " << f.bat << ", engine " << f.eng << ", armour " << f.arm
             << ", jets " << f.jet;
        SCOPED_TRACE(what.str());
        ata2_struct s{};
        for (int k = 0; k < ATAW_MOUNTS; ++k) s.wpn_opt[k] = f.wpn[k];
        s.rac_rate_i = f.rac, s.bat_stor_i = f.bat, s.eng_rate_i = f.eng, s.arm_mass_i = f.arm, s.jet_time_i = f.jet;
        ata1_struct packed{};
        ata1_pack_fit_out(&packed, &s);
        EXPECT_EQ(packed.ATA1_ints, f.ata1_ints) << "A save of version " << PINNED_VERSION << " holds it so." << kRaise;
        EXPECT_EQ(packed.ATA2_ints, f.ata2_ints) << "A save of version " << PINNED_VERSION << " holds it so." << kRaise;

        ata1_struct saved{};
        saved.ATA1_ints = f.ata1_ints;
        saved.ATA2_ints = f.ata2_ints;
        ata2_struct back{};
        EXPECT_TRUE(ata1_unpack_fit_out(&saved, &back)) << kRaise;
        for (int k = 0; k < ATAW_MOUNTS; ++k)
            EXPECT_EQ(back.wpn_opt[k], f.wpn[k])
                << "mount " << k << " of a version " << PINNED_VERSION << " save" << kRaise;
        EXPECT_EQ(
            (std::vector<int32_t>{back.rac_rate_i, back.bat_stor_i, back.eng_rate_i, back.arm_mass_i, back.jet_time_i}),
            (std::vector<int32_t>{f.rac, f.bat, f.eng, f.arm, f.jet}))
            << "the steps of a version " << PINNED_VERSION << " save" << kRaise;
    }
}

}  // namespace
