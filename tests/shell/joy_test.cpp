// Joystick input over the fake stick backend.
#include <cmath>

#include "platform/plat_joy.h"
#include "shell/kv_joy.h"
#include "slots_fixture.h"

namespace {

struct JoyTest : SlotsTest {
    plat_joy_state st{};
    float out[12];
    float raw[JOY_AXES];

    void SetUp() override {
        SlotsTest::SetUp();
        for (int k = 0; k < JOY_AXES; ++k) {
            mnw.joy_AXIS_use[k] = 0;
            mnw.joy_rev_axis[k] = 0;
            mnw.lo_raw_dat[k] = mnw.hi_raw_dat[k] = 0;  // as with no preferences file
        }
        mnw.joy_AXIS_use[0] = 1;
        mnw.joy_AXIS_use[1] = 2;
        for (int k = 0; k < 3; ++k) {
            mnw.joy_null_rat[k] = 0;
            mnw.joy_sens_rat[k] = 1;
        }
        for (int& b : mnw.joy_BUTN_use) b = 0;
        mnw.mouse_is_joy = 0;
        centre();
        plat_joy_fake(1);
        plat_joy_fake_set(0, st);
        sta1.a = 0;
        occupy(0, 4, 1);
        mnw.win_mode = 0;
    }
    void TearDown() override {
        plat_joy_fake(-1);
        SlotsTest::TearDown();
    }
    void centre() {
        for (float& a : st.axis) a = 32768;
        st.pov = PLAT_JOY_POV_CENTERED;
        st.buttons = 0;
    }
    void set_stick() { plat_joy_fake_set(0, st); }
    void get(int full) {
        for (float& o : out) o = -77;
        JOY_get(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8], &out[9],
                &out[10], &out[11], raw, full);
    }
    // Start-up: the resting outputs of roles 1-3, enlarged by 20 percent, become the dead zones.
    void start_up() {
        JOY_init();
        JOY_get(&mnw.joy_null_rat[0], &mnw.joy_null_rat[1], &mnw.joy_null_rat[2], &out[3], &out[4], &out[5],
                &out[6], &out[7], &out[8], &out[9], &out[10], &out[11], raw, 1);
        for (float& n : mnw.joy_null_rat) n *= 1.2f;
    }
};

TEST_F(JoyTest, NoPreferencesFileLeavesNoDeadZoneAndTheAxesWork) {
    st.axis[0] = 33000;  // resting a little off centre
    set_stick();
    start_up();
    EXPECT_EQ(mnw.has_joy, 1);
    EXPECT_FLOAT_EQ(mnw.joy_null_rat[0], 0);
    EXPECT_FLOAT_EQ(mnw.joy_null_rat[1], 0);
    // The player moves the stick through its travel; pitch then follows it.
    for (float v : {0.0f, 65535.0f}) {
        st.axis[0] = v;
        set_stick();
        get(1);
    }
    st.axis[0] = 65535;
    set_stick();
    get(1);
    EXPECT_FLOAT_EQ(out[0], 1);
    st.axis[0] = 0;
    set_stick();
    get(1);
    EXPECT_FLOAT_EQ(out[0], -1);
}

TEST_F(JoyTest, DeadZoneFromAnOffCentreRestWithAStoredCalibration) {
    for (int k = 0; k < 6; ++k) {
        mnw.lo_raw_dat[k] = 0;
        mnw.hi_raw_dat[k] = 65536;
    }
    st.axis[0] = 32768 + 8192;  // a quarter deflection: shaped 0.25^1.5 = 0.125
    set_stick();
    start_up();
    EXPECT_NEAR(mnw.joy_null_rat[0], 0.15f, 1e-4);
    // Both sides of centre: a small deflection the other way is swallowed too.
    st.axis[0] = 32768 - 3000;
    set_stick();
    get(1);
    EXPECT_EQ(out[0], 0);
    st.axis[0] = 65536;
    set_stick();
    get(1);
    EXPECT_NEAR(out[0], std::pow(0.85f, 1.5f), 1e-4);
}

TEST_F(JoyTest, ScalingMidpointsReversalAndWidening) {
    for (int k = 0; k < 6; ++k) {
        mnw.lo_raw_dat[k] = 1000;
        mnw.hi_raw_dat[k] = 3000;
    }
    mnw.joy_AXIS_use[2] = 4;  // throttle
    mnw.joy_AXIS_use[3] = 7;
    JOY_init();
    for (float& a : st.axis) a = 2000;
    set_stick();
    get(0);
    EXPECT_FLOAT_EQ(out[0], 0);
    EXPECT_FLOAT_EQ(out[3], 0.5f);
    EXPECT_FLOAT_EQ(out[6], 0.5f);
    mnw.joy_rev_axis[2] = 1;
    st.axis[2] = 1000;
    set_stick();
    get(0);
    EXPECT_FLOAT_EQ(out[3], 1);  // a reversed throttle at its low end
    st.axis[1] = 9000;           // beyond the range: the range widens first
    set_stick();
    get(0);
    EXPECT_EQ(mnw.hi_raw_dat[1], 9000);
    EXPECT_FLOAT_EQ(out[1], 1);
    EXPECT_EQ(raw[1], 9000);
    EXPECT_EQ(out[10], -77);  // never written
}

TEST_F(JoyTest, ButtonsPlayTheirCommandOncePerPress) {
    JOY_init();
    mnw.joy_BUTN_use[31] = 1;  // button 1: fire
    mnw.joy_BUTN_use[0] = 20;  // hat forward: view straight
    mnw.joy_BUTN_use[30] = 26; // button 2: throttle idle
    con.view_type = 5;
    st.buttons = 1;
    set_stick();
    get(1);
    EXPECT_EQ(mnw.fire_key_is_down, 1);
    EXPECT_EQ(JOY_slot_pressed(31), 1);
    mnw.fire_key_is_down = 0;
    get(1);  // held: played once only
    EXPECT_EQ(mnw.fire_key_is_down, 0);
    mnw.fire_key_is_down = 1;
    st.buttons = 0;
    set_stick();
    get(1);  // released: firing ends
    EXPECT_EQ(mnw.fire_key_is_down, 0);
    st.pov = 4500;  // diagonals press nothing
    set_stick();
    get(1);
    EXPECT_EQ(con.view_type, 5);
    st.pov = 0;
    st.buttons = 2;
    ata1[0].thrott_cha_req_RAT = 1;
    set_stick();
    get(1);
    EXPECT_EQ(con.view_type, 0);
    EXPECT_EQ(ata1[0].thrott_cha_req_RAT, 0);
    // The Set Joystick page reads the stick without playing commands.
    st.pov = PLAT_JOY_POV_CENTERED;
    st.buttons = 0;
    set_stick();
    get(0);
    st.buttons = 1;
    set_stick();
    mnw.fire_key_is_down = 0;
    get(0);
    EXPECT_EQ(mnw.fire_key_is_down, 0);
    EXPECT_EQ(JOY_slot_pressed(31), 1);
}

TEST_F(JoyTest, SlotsOfTheSecondStick) {
    plat_joy_fake(2);
    JOY_init();
    plat_joy_state s2{};
    for (float& a : s2.axis) a = 100;
    s2.pov = 27000;
    s2.buttons = 1u << 25;  // button 26
    plat_joy_fake_set(1, s2);
    get(0);
    EXPECT_EQ(JOY_slot_pressed(32 + 2), 1);  // hat left
    EXPECT_EQ(JOY_slot_pressed(32 + 6), 1);  // button 26
    EXPECT_EQ(JOY_slot_pressed(32 + 31), 0);
    EXPECT_EQ(raw[6], 100);
}

TEST_F(JoyTest, MouseFlyingWithoutAStick) {
    plat_joy_fake(0);
    JOY_init();
    EXPECT_EQ(mnw.has_joy, 0);
    get(1);
    for (float o : out) EXPECT_EQ(o, -77);  // nothing written
    mnw.mouse_is_joy = 1;
    mnw.mx = 612;
    mnw.my = mnw.yres / 2;
    get(1);
    EXPECT_FLOAT_EQ(out[1], 1);
    EXPECT_FLOAT_EQ(out[0], 0);
}

}  // namespace
