// The title screen's set-up of its background battle.
#include "setup/catalogue.h"
#include "shell/intro.h"
#include "slots_fixture.h"

namespace {

using IntroTest = SlotsTest;

TEST_F(IntroTest, BackgroundBattleOnAScenicPlanet) {
    sta2.tickle_new_planet = 1;
    start_intro();
    EXPECT_EQ(sta2.tickle_new_planet, 0);
    EXPECT_EQ(sta2.game_type, 0);
    EXPECT_EQ(con.view_type, 11);
    EXPECT_EQ(msc.otto, 1);
    EXPECT_GE(num_ataws, 1);
    EXPECT_LE(num_ataws, 5);
    std::string planet = sta1.pla_name;
    bool scenic = false;
    for (const char* p : {"enrgy_", "metal_", "ter_c_", "ter_d_", "ter_h_"}) scenic |= planet.rfind(p, 0) == 0;
    EXPECT_TRUE(scenic) << planet;
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        bool human = a < num_ataws, alien = a >= 10 && a < num_ataws + 10;
        EXPECT_EQ(ata2[a].type != -1, human || alien) << a;
        if (human) {
            EXPECT_EQ(ata2[a].eng_rate_i, max_engi[ata2[a].type]);
            EXPECT_LE(ata2[a].config_mass, max_mass[ata2[a].type] * 1.0001f);
        }
    }
    // Re-entering by the button keeps the planet.
    start_intro();
    EXPECT_EQ(planet, std::string(sta1.pla_name));
}

TEST_F(IntroTest, FitOutIsBoundedAndKeepsTheClosest) {
    for (int cls = 0; cls < 10; ++cls) {
        SCOPED_TRACE(cls);
        intro_fit_out(0, cls);
        EXPECT_EQ(ata2[0].type, cls);
        EXPECT_EQ(ata2[0].eng_rate_i, max_engi[cls]);
        EXPECT_GT(ata2[0].config_mass, 0);
    }
}

using IntroDeathTest = IntroTest;

TEST_F(IntroDeathTest, NoPlanetsIsTheFatalAlert) {
    snprintf(pla_path, sizeof(pla_path), "%sempty:", dir.c_str());
    mkdir((dir + "empty").c_str(), 0755);
    sta2.tickle_new_planet = 1;
    EXPECT_EXIT({ start_intro(); exit(0); }, ended_badly, "");
}

}  // namespace
