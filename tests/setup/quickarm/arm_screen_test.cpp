// The Arm ATAW screen drawn offscreen and driven with a fake pointer: the weapon columns by mount
// count and technology level, clicks into the loadout and the description panel, the mass and
// power readouts with their colours, the copy button, and the guard on the player's slot.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/palette.h"
#include "support/screen_fixture.h"
#include "setup/armataw.h"
#include "setup/init_ataw.h"
#include "shell/window.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/campaign_records.h"
#include "util/numeric.h"

using namespace quicktest;

namespace {

class ArmScreen : public ScreenTest {
protected:
    ArmScreen() : ScreenTest(handle_armataw) {}
    void SetUp() override {
        ScreenTest::SetUp();
        desc_type = 0;
        desc_wepn = -1;
        desc_ataw = -1;
    }
    // The run of text that starts at the pen position (x, y).
    static const Text* at(const std::vector<Text>& all, float x, float y) {
        for (const Text& t : all)
            if (std::fabs(t.x - x) < 0.5f && std::fabs(t.y - (y - 2)) < 1.5f) return &t;
        return nullptr;
    }
    static std::string digits(float v, int dig) {
        char b[32];
        std::snprintf(b, sizeof b, "%0*d", dig, (int)(std::fabs(v) + 0.5f));
        return b;
    }
};

TEST_F(ArmScreen, WeaponColumnsByMountsAndTechnology) {
    struct {
        int cls, tech, columns;
    } rows[] = {{CLASS_TITANIC, 8, 6}, {CLASS_AGAMEMNON, 2, 4}, {CLASS_ATLANTIC, 17, 2}};
    for (auto& r : rows) {
        SCOPED_TRACE(r.cls);
        for (int a = 0; a < 20; a++) set_ataw_geo(a, NO_CLASS);
        ast[SIDE_HUMAN].tech_wpn = r.tech;
        set_ataw_geo(0, r.cls);
        ASSERT_EQ(ata2[0].wpnDIM, r.columns);
        const auto t = frame();
        // "|-" labels draw the weapon name whole, to the right of the button
        EXPECT_EQ(count(t, wpn_name[r.tech]), r.columns) << dump(t);
        if (r.tech < 17) {
            EXPECT_EQ(count(t, wpn_name[r.tech + 1]), 0);
        }
        EXPECT_EQ(count(t, "none"), r.columns);
        const Text* first = find(t, "none");
        ASSERT_NE(first, nullptr);
        EXPECT_FLOAT_EQ(first->x, 62.0f);  // 12 right of the button at x 50
    }
}

TEST_F(ArmScreen, FitOutColumns) {
    set_ataw_geo(0, CLASS_ATLANTIC);  // an Atlantic carries engines 0..2
    const auto t = frame();
    const Text* reactor = find(t, "REACTOR:");
    ASSERT_NE(reactor, nullptr) << dump(t);
    EXPECT_FLOAT_EQ(reactor->x + 6.0f * reactor->s.size(), 88.0f);  // ends 12 left of the box
    EXPECT_NE(at(t, 112, 250), nullptr);
    EXPECT_EQ(at(t, 112, 250)->s, "20 MW");
    EXPECT_EQ(at(t, 112, 110)->s, "200 MW");
    EXPECT_EQ(at(t, ARM_BATTERY_X + 12, 250)->s, "500 MW-sec");
    EXPECT_EQ(at(t, 502, 50)->s, "30000 kg");
    EXPECT_EQ(at(t, 632, 130)->s, "0 SEC");
    EXPECT_EQ(at(t, 632, 70)->s, "20 SEC");
    EXPECT_NE(at(t, 372, 210), nullptr);
    EXPECT_EQ(at(t, 372, 210)->s, "12 MW");
    EXPECT_EQ(at(t, 372, 190), nullptr);  // no fourth engine for this class
}

// The fit-out texts keep at least a blank apart on every row, and the labels of the bars lie
// inside their box, clear of its borders, with the lowest fit-out rows above it.
TEST_F(ArmScreen, FitOutTextsStayApartAndTheBarLabelsInsideTheirBox) {
    ast[SIDE_HUMAN].tech_wpn = 17;
    set_ataw_geo(0, CLASS_TITANIC);  // a Titanic: every engine row
    desc_ataw = 9;
    desc_wepn = 4;
    const auto t = frame();
    std::vector<const Text*> rows;
    for (const Text& x : t)
        if (x.y < 260 && x.y > 40 && x.x < 690) rows.push_back(&x);
    for (const Text* a : rows)
        for (const Text* b : rows) {
            if (a == b || std::fabs(a->y - b->y) > 1 || a->x > b->x) continue;
            EXPECT_GE(b->x - (a->x + 6.0f * a->s.size()), 6.0f) << a->s << " | " << b->s;
        }
    const float box_bottom = ARM_BARS_BOX_Y, box_top = ARM_BARS_BOX_Y + ARM_BARS_BOX_DY + 8;  // grown 8 upward
    auto exact = [&](const std::string& s) -> const Text* {
        for (const Text& x : t)
            if (x.s == s) return &x;
        return nullptr;
    };
    for (const char* label : {"Payload:", "Speed:", "Range:", "Damage:", "Energy:"}) {
        const Text* l = exact(label);
        ASSERT_NE(l, nullptr) << label << dump(t);
        EXPECT_GE(l->y, box_bottom + 6) << label;    // the glyph cell's bottom
        EXPECT_LE(l->y + 11, box_top - 6) << label;  // and its top
    }
    for (const char* row : {"200 MW", "5000 MW-sec"}) {
        const Text* r = exact(row);
        ASSERT_NE(r, nullptr) << row;
        EXPECT_GE(r->y, box_top + 4) << row;
    }
}

TEST_F(ArmScreen, ClicksEditTheLoadoutAndTheDescription) {
    ast[SIDE_HUMAN].tech_wpn = 17;
    set_ataw_geo(0, CLASS_ATLANTIC);
    set_ataw_geo(1, CLASS_OLYMPIC);
    // mount 1, Pulse Laser (type 4): the button's box is 8 either side, from 4 below to 12 above
    click(200, 690 - 20 * 4 + 4);
    EXPECT_EQ(ata2[0].wpn_opt[1], 4);
    EXPECT_EQ(desc_type, 1);
    EXPECT_EQ(desc_wepn, 4);
    auto t = frame();
    const Text* line1 = find(t, "The pulse laser is a short range weapon");
    EXPECT_TRUE(in_colour(line1, COL_HUD_GREEN)) << dump(t);
    const Text* line4 = find(t,
                             "Cool/Reload time: 1 sec, Energy Required: 40 MW-sec, Damage: 40 MW-sec, "
                             "Range: 1500 m, Mass: 4000 kg.");
    ASSERT_NE(line4, nullptr) << dump(t);
    EXPECT_TRUE(in_colour(line4, COL_YELLOW));
    EXPECT_NE(find(t, "Range:"), nullptr);
    EXPECT_EQ(count_exact(t, "Payload:"), 0);  // no class chosen yet

    // reactor row 5 (100 MW), then the Olympic in slot 1 into battle
    click(100, 250 - 20 * 5 + 4);
    EXPECT_EQ(ata2[0].rac_rate_i, 5);
    click(620, 250 - 20 * 1 + 4);
    EXPECT_EQ(sta1.a, 1);
    EXPECT_EQ(desc_type, 0);
    EXPECT_EQ(desc_ataw, 2);
    t = frame();
    EXPECT_NE(find(t, "Olympic class ATAW: Using new bio-tech emulation"), nullptr) << dump(t);
    EXPECT_NE(find(t, "Approx height: "), nullptr);
    EXPECT_NE(find(t, "Max Payload: 40000 kg, Max Speed: "), nullptr);
    EXPECT_EQ(count_exact(t, "Payload:"), 1);
}

TEST_F(ArmScreen, MassAndPowerReadouts) {
    ast[SIDE_HUMAN].tech_wpn = 17;
    ata2[0].wpn_opt[0] = 1;
    ata2[0].wpn_opt[1] = 4;
    ata2[0].rac_rate_i = 3;
    ata2[0].eng_rate_i = 2;
    ata2[0].bat_stor_i = 1;
    set_ataw_geo(0, CLASS_AGAMEMNON);  // an Agamemnon, four mounts
    auto t = frame();
    ASSERT_NE(at(t, 806, 313), nullptr) << dump(t);
    EXPECT_EQ(at(t, 806, 313)->s, digits(ata2[0].config_mass, 6));
    EXPECT_EQ(at(t, 806, 303)->s, "160000");
    EXPECT_EQ(at(t, 800, 293)->s, digits(ata2[0].config_mass, 7));
    EXPECT_TRUE(in_colour(find(t, "TOTAL MASS    :"), COL_YELLOW));
    EXPECT_EQ(find(t, "MAX FLEET MASS:"), nullptr);  // only the two-machine game has a cap
    EXPECT_EQ(at(t, 912, 85)->s, "0060");
    EXPECT_EQ(at(t, 912, 75)->s, "0041");
    EXPECT_EQ(at(t, 906, 65)->s, " 0011");  // 10.96, with its sign cell
    EXPECT_TRUE(in_colour(find(t, "Power reserve:"), COL_HUD_GREEN));
    EXPECT_EQ(find(t, "Battery can sustain drain for:"), nullptr);

    // a second Pulse Laser: 29.04 MW short, the 1000 MW-sec battery lasts 34 s
    ata2[0].wpn_opt[2] = 4;
    t = frame();
    t = frame();
    EXPECT_EQ(at(t, 906, 65)->s, "-0029");  // a deficit shows its minus sign
    EXPECT_TRUE(in_colour(find(t, "Power reserve:"), COL_PULSE_RED));
    EXPECT_TRUE(in_colour(find(t, "Battery can sustain drain for:"), COL_YELLOW));
    EXPECT_EQ(at(t, 912, 55)->s, "0034");

    // over the class limit: the two own mass lines turn red
    ata2[0].arm_mass_i = 10;
    ata2[0].rac_rate_i = 7;
    frame();
    t = frame();
    ASSERT_GT(ata2[0].config_mass, max_mass[CLASS_AGAMEMNON]);
    EXPECT_TRUE(in_colour(find(t, "TOTAL MASS    :"), COL_ORANGE));
    EXPECT_TRUE(in_colour(find(t, "ALLOWABLE MASS:"), COL_ORANGE));
    EXPECT_TRUE(in_colour(find(t, "FLEET MASS    :"), COL_YELLOW));
}

TEST_F(ArmScreen, TwoMachineFleetCapAndChat) {
    sta2.game_type = GAME_TWO_MACHINE;
    ast[SIDE_HUMAN].tech_wpn = 17;
    for (int a = 0; a < 3; a++) set_ataw_geo(a, CLASS_TITANIC);  // three Titanics, far over 500000 kg
    set_ataw_geo(10, CLASS_TITANIC);                             // the peer's, not counted
    desc_ataw = 9;
    auto t = frame();
    const float fleet = ata2[0].config_mass + ata2[1].config_mass + ata2[2].config_mass;
    EXPECT_EQ(at(t, 800, 293)->s, digits(fleet, 7)) << dump(t);
    EXPECT_TRUE(in_colour(find(t, "FLEET MASS    :"), COL_LIGHT_RED));
    EXPECT_TRUE(in_colour(find(t, "MAX FLEET MASS:"), COL_LIGHT_RED));
    EXPECT_EQ(at(t, 800, 283)->s, "0500000");
    EXPECT_EQ(count_exact(t, "Payload:"), 0);  // the chat takes the bars' place
    EXPECT_EQ(count_exact(t, "Titanic"), 4);   // three battle choices and the preview's caption
}

TEST_F(ArmScreen, BackButtonByGameType) {
    // the campaign goes back to its briefing, every other game to the fleet picker
    struct {
        int game_type;
        const char* back;
        const char* not_back;
    } rows[] = {
        {GAME_QUICK, "Quick Game", "Mission Briefing"},
        {GAME_STRATEGIC, "Mission Briefing", "Quick Game"},
        {GAME_TWO_MACHINE, "Quick Game", "Mission Briefing"},
        {GAME_ONLINE, "Quick Game", "Mission Briefing"},
    };
    set_ataw_geo(0, CLASS_ATLANTIC);
    for (auto& r : rows) {
        SCOPED_TRACE(r.game_type);
        sta2.game_type = r.game_type;
        const auto t = frame();
        EXPECT_NE(find(t, r.back), nullptr) << dump(t);
        EXPECT_EQ(find(t, r.not_back), nullptr);
        EXPECT_NE(find(t, "Launch ATAWs!"), nullptr);
    }
}

TEST_F(ArmScreen, CopyConfigToOthersOfTheSameType) {
    ast[SIDE_HUMAN].tech_wpn = 17;
    set_ataw_geo(0, CLASS_ATLANTIC);
    set_ataw_geo(1, CLASS_HURON);
    set_ataw_geo(2, CLASS_ATLANTIC);
    set_ataw_geo(11, CLASS_ATLANTIC);
    ata2[0].wpn_opt[0] = 11;
    ata2[0].wpn_opt[1] = 9;
    ata2[0].jet_time_i = 2;
    ata2[0].bat_stor_i = 6;
    click(144, 14);
    for (int a : {2, 11}) {
        EXPECT_EQ(ata2[a].wpn_opt[0], 11) << a;
        EXPECT_EQ(ata2[a].wpn_opt[1], 9) << a;
        EXPECT_EQ(ata2[a].jet_time_i, 2) << a;
        EXPECT_EQ(ata2[a].bat_stor_i, 6) << a;
    }
    EXPECT_EQ(ata2[1].wpn_opt[0], 0);
    EXPECT_EQ(ata2[1].bat_stor_i, 0);
}

TEST_F(ArmScreen, PreviewPosesTheMachine) {
    set_ataw_geo(0, CLASS_AGAMEMNON);
    ata1[0].x = 1234.0f;
    ata1[0].phi = 7.0f;
    ata2[0].psi_tur = 30.0f;
    ata2[0].cloak_on = 1;
    ata2[0].cloak_rat = 0.8f;
    const auto t = texts([] { display_ataw(0, 708, 48, 277, 15); });
    EXPECT_NE(find(t, "Agamemnon"), nullptr) << dump(t);
    EXPECT_EQ(ata1[0].x, 0.0f);
    EXPECT_EQ(ata1[0].phi, 0.0f);
    EXPECT_EQ(ata2[0].psi_tur, 0.0f);
    EXPECT_EQ(ata2[0].cloak_on, 0);
    EXPECT_EQ(ata2[0].cloak_rat, 0.0f);
    // the heading turns at 15 degrees per second of frame step
    const float before = ata1[0].psi;
    display_ataw(0, 708, 48, 277, 15);
    EXPECT_NEAR(fltwrap(ata1[0].psi - before, -180, 180), 15.0f * mnw.prd, 1e-4f);
    // an empty slot draws nothing and keeps its pose
    set_ataw_geo(5, NO_CLASS);
    ata1[5].x = 9.0f;
    EXPECT_TRUE(texts([] { display_ataw(5, 708, 48, 277, 15); }).empty());
    EXPECT_EQ(ata1[5].x, 9.0f);
}

using ArmScreenDeathTest = ArmScreen;

TEST_F(ArmScreenDeathTest, PlayerSlotWithoutAHumanClassIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int bad_classes[] = {NO_CLASS, CLASS_NIGHTMARE3};
    for (int bad : bad_classes) {
        set_ataw_geo(0, bad);
        EXPECT_EXIT(
            {
                ogl_ready = 0;
                handle_armataw();
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), "Trying to edit a bad ATAW type!");
    }
}

}  // namespace
