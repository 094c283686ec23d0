// Shell tests of the joystick: the fake stick backend with one stick at rest, the roles and commands
// cleared.
#pragma once

#include "platform/plat_joy.h"
#include "shell/joystick.h"
#include "slots_fixture.h"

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
        occupy(0, CLASS_AGAMEMNON, 1);
        mnw.win_mode = SCR_BATTLE;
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
    void set_stick() const { plat_joy_fake_set(0, st); }
    void get(int full) {
        for (float& o : out) o = -77;
        JOY_get(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8], &out[9], &out[10],
                &out[11], raw, full);
    }
    // Start-up: the resting outputs of roles 1-3, enlarged by 20 percent, become the dead zones.
    void start_up() {
        JOY_init();
        JOY_get(&mnw.joy_null_rat[0], &mnw.joy_null_rat[1], &mnw.joy_null_rat[2], &out[3], &out[4], &out[5], &out[6],
                &out[7], &out[8], &out[9], &out[10], &out[11], raw, 1);
        for (float& n : mnw.joy_null_rat) n *= 1.2f;
    }
};
