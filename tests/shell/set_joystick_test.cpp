// The Set Joystick page, over the fake stick backend.
#include <fstream>
#include <sstream>

#include "shell/screen_switch.h"
#include "shell/set_joystick.h"
#include "joy_fixture.h"
#include "support/gl_fixture.h"

namespace {

// The Set Joystick page, frame by frame, with the pointer where a player would put it.
struct JoyPageTest : JoyTest {
    const float H = 768;
    void SetUp() override {
        JoyTest::SetUp();
        ASSERT_TRUE(gl_fixture_open());
        snprintf(mnw.text[0], sizeof(mnw.text[0]), "none|turret pitch|turn|turret yaw|throttle");
        snprintf(mnw.text[6], sizeof(mnw.text[6]), "|reversed");
        mnw.win_mode = SCR_JOYAXIS;
        mnw.joy_AXIS_use[0] = mnw.joy_AXIS_use[1] = 0;
    }
    // One frame of the page; with a click at (x, y) when x >= 0.
    static void frame(float x = -1, float y = -1) {
        mnw.mx = x < 0 ? 1000 : x;
        mnw.my = y < 0 ? 400 : y;
        mnw.mouse_clicked = x >= 0;
        JOY_assign_axis();
        mnw.mouse_clicked = 0;
    }
    void step_role(int axis) const { frame(93, H - 117 - 40 * axis + 10); }
    void command(int c) const { frame(545, H - 80 - 20 * c + 4); }
    void slot(int k) const { frame(k < 32 ? 430 : 495, H - 75 - 20 * (k % 32)); }
};

TEST_F(JoyPageTest, EnteringFromTheTitleScreenChangesNoRole) {
    mnw.win_mode = SCR_INTRO;
    mnw.mx = 28 + 72;  // the title screen's "Set Joystick" button, over axis 11's role selector
    mnw.my = 230;
    mnw.mouse_clicked = 1;
    BTN_util_switch_screen(28, 230, SCR_JOYAXIS);
    EXPECT_EQ(mnw.win_mode, SCR_JOYAXIS);
    for (int i = 0; i < JOY_AXES; ++i) EXPECT_EQ(mnw.joy_AXIS_use[i], 0) << i;
}

TEST_F(JoyPageTest, APressedButtonOrHatSelectsItsSlotForTheCommandList) {
    plat_joy_fake(2);
    JOY_init();
    struct Case {
        int stick;
        unsigned pov;
        uint32_t buttons;
        int slot;
    };
    const Case cases[] = {
        {0, PLAT_JOY_POV_CENTERED, 1, 31},
        {1, PLAT_JOY_POV_CENTERED, 1, 63},
        {0, 0, 0, 0},
        {1, 0, 0, 32},
        {0, 9000, 0, 3},
        {1, PLAT_JOY_POV_CENTERED, 1u << 25, 38},
    };
    int c = 5;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.slot);
        plat_joy_state s{};
        for (float& a : s.axis) a = 32768;
        s.pov = k.pov;
        s.buttons = k.buttons;
        plat_joy_fake_set(k.stick, s);
        frame();
        command(++c);
        EXPECT_EQ(mnw.joy_BUTN_use[k.slot], c);
        s.pov = PLAT_JOY_POV_CENTERED;
        s.buttons = 0;
        plat_joy_fake_set(k.stick, s);
        frame();
    }
    int set = 0;
    for (int b : mnw.joy_BUTN_use) set += b != 0;
    EXPECT_EQ(set, 6);  // no other slot was given a command

    // A click on a slot's button selects it too; command 0 then makes that button do nothing.
    slot(31);
    command(0);
    EXPECT_EQ(mnw.joy_BUTN_use[31], 0);
    EXPECT_EQ(mnw.joy_BUTN_use[63], 7);
    st.buttons = 1;
    set_stick();
    mnw.win_mode = SCR_BATTLE;
    mnw.key_pressed = -1;
    mnw.fire_key_is_down = 0;
    get(1);
    EXPECT_EQ(mnw.key_pressed, -1);
    EXPECT_EQ(mnw.fire_key_is_down, 0);
}

TEST_F(JoyPageTest, ANewRoleEmptiesTheAxisRangeAndMovingFillsItAgain) {
    JOY_init();
    for (int k = 0; k < 6; ++k) {
        mnw.lo_raw_dat[k] = 0;
        mnw.hi_raw_dat[k] = 65535;
    }
    st.axis[2] = 40000;
    set_stick();
    step_role(2);
    EXPECT_EQ(mnw.joy_AXIS_use[2], 1);
    EXPECT_EQ(mnw.lo_raw_dat[2], JOY_RESET_LO);
    EXPECT_EQ(mnw.hi_raw_dat[2], JOY_RESET_HI);
    EXPECT_EQ(mnw.hi_raw_dat[3], 65535);  // the other axes keep theirs
    frame();
    EXPECT_EQ(mnw.lo_raw_dat[2], 40000);
    EXPECT_EQ(mnw.hi_raw_dat[2], 40000);
    st.axis[2] = 50000;
    set_stick();
    frame();
    EXPECT_EQ(mnw.lo_raw_dat[2], 40000);
    EXPECT_EQ(mnw.hi_raw_dat[2], 50000);
    frame(330, H - 117 - 80);  // the reversal box of the same row
    EXPECT_EQ(mnw.joy_rev_axis[2], 1);
}

TEST_F(JoyPageTest, WithoutAStickRolesAndCommandsCanStillBeSet) {
    plat_joy_fake(0);
    JOY_init();
    EXPECT_EQ(mnw.has_joy, 0);
    step_role(14);
    step_role(14);
    EXPECT_EQ(mnw.joy_AXIS_use[14], 2);
    slot(40);
    command(30);
    EXPECT_EQ(mnw.joy_BUTN_use[40], 30);
    frame();
    for (int i = 0; i < JOY_AXES; ++i) {  // nothing moves: the ranges stay empty
        EXPECT_EQ(mnw.lo_raw_dat[i], JOY_RESET_LO) << i;
        EXPECT_EQ(mnw.hi_raw_dat[i], JOY_RESET_HI) << i;
    }
}

// The page's texts in every language: role names fit the role box (16 characters), and the
// reversal label is drawn right of its check box (the gauge covers its left).
TEST(JoyPageTexts, FitThePageInEveryLanguage) {
    for (const char* lang : {"english", "french", "german", "italian", "spanish", "korean"}) {
        SCOPED_TRACE(lang);
        std::ifstream f(program_folder() + "Quarrant Resources/text/" + lang + "/Quarrant.txt");
        ASSERT_TRUE(f.good());
        std::string line, roles, reversed;
        while (std::getline(f, line)) {
            if (line.rfind("0 ", 0) == 0) roles = line.substr(2);
            if (line.rfind("6 ", 0) == 0) reversed = line.substr(2);
        }
        std::stringstream list(roles);
        int n = 0;
        for (std::string item; std::getline(list, item, '|'); ++n) EXPECT_LE(item.size(), 16u) << item;
        EXPECT_GE(n, 5);  // none and the four roles the battle reads
        ASSERT_FALSE(reversed.empty());
        EXPECT_EQ(reversed[0], '|');
        EXPECT_GT(reversed.size(), 1u);
    }
}

}  // namespace
