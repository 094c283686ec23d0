// Joystick input over the fake stick backend (and the SDL backend over virtual sticks).
#include <SDL.h>

#include <cmath>

#include "joy_fixture.h"

namespace {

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

// Stored ranges that describe no stick start empty; a real one is kept.
TEST_F(JoyTest, StoredRangesThatAreNoRangeStartEmpty) {
    const float inf = INFINITY, nan = NAN;
    struct Case {
        float lo, hi;
        bool kept;
    };
    const Case cases[] = {{0, 0, false},      {9.9e9f, -9.9e9f, false}, {40000, 20000, false}, {nan, nan, false},
                          {-inf, inf, false}, {0, inf, false},          {0, 65536, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lo);
        SCOPED_TRACE(c.hi);
        for (int k = 0; k < JOY_AXES; ++k) {
            mnw.lo_raw_dat[k] = c.lo;
            mnw.hi_raw_dat[k] = c.hi;
        }
        for (float& n : mnw.joy_null_rat) n = 0;
        st.axis[0] = 33000;
        set_stick();
        start_up();
        EXPECT_EQ(mnw.lo_raw_dat[0], c.kept ? c.lo : 33000);
        EXPECT_EQ(mnw.hi_raw_dat[0], c.kept ? c.hi : 33000);
        EXPECT_TRUE(std::isfinite(mnw.joy_null_rat[0]));
        if (!c.kept) {
            EXPECT_EQ(mnw.joy_null_rat[0], 0);
            EXPECT_EQ(mnw.lo_raw_dat[12], JOY_RESET_LO);  // no stick feeds it: still empty
        }
    }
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
    mnw.joy_BUTN_use[31] = 1;   // button 1: fire
    mnw.joy_BUTN_use[0] = 20;   // hat forward: view straight
    mnw.joy_BUTN_use[30] = 26;  // button 2: throttle idle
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
    // full deflection 100 units from the middle of the screen, which a taller window moves up
    // into its top margin
    struct Case {
        float yres, mx, my, roll, pitch;
    } cases[] = {
        {768, 612, 384, 1, 0},          {768, 512, 284, 0, 1},  {1024, 612, 512, 1, 0},
        {1024, 462, 562, -0.5f, -0.5f}, {1024, 512, 384, 0, 1},
    };
    const float yres = mnw.yres;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yres);
        mnw.yres = c.yres;
        mnw.mx = c.mx;
        mnw.my = c.my;
        get(1);
        EXPECT_FLOAT_EQ(out[1], c.roll);
        EXPECT_FLOAT_EQ(out[0], c.pitch);
    }
    mnw.yres = yres;
}

TEST_F(JoyTest, DeadZoneIsTheSameWhicheverWayTheStickRested) {
    for (float rest : {8192.0f, -8192.0f}) {
        SCOPED_TRACE(rest);
        for (int k = 0; k < 6; ++k) {
            mnw.lo_raw_dat[k] = 0;
            mnw.hi_raw_dat[k] = 65536;
        }
        for (float& n : mnw.joy_null_rat) n = 0;
        centre();
        st.axis[0] = 32768 + rest;  // a quarter deflection either way: shaped +-0.125
        set_stick();
        start_up();
        EXPECT_NEAR(std::fabs(mnw.joy_null_rat[0]), 0.15f, 1e-4);
        for (float side : {1.0f, -1.0f}) {
            st.axis[0] = 32768 + side * 3000;  // small deflections on both sides are swallowed
            set_stick();
            get(1);
            EXPECT_EQ(out[0], 0);
            st.axis[0] = 32768 + side * 32768;
            set_stick();
            get(1);
            EXPECT_NEAR(out[0], side * std::pow(0.85f, 1.5f), 1e-4);
        }
    }
}

// Every button command and the key it plays.  On the galactic map the arrow keys turn the map, so
// the key codes of commands 2-5 show there; every played key is also kept as the last key.
TEST_F(JoyTest, EveryButtonCommandPlaysItsKey) {
    mnw.win_mode = SCR_GALAXY;
    struct Case {
        int use;
        int key;         // the last key it leaves (-1: none played)
        float psi, the;  // the map turned by an arrow key
    };
    const Case cases[] = {
        {0, -1, 0, 0},   {1, ' ', 0, 0},  {2, 0, 5, 0},    {3, 0, -5, 0},   {4, 0, 0, -5},   {5, 0, 0, 5},
        {6, '\\', 0, 0}, {7, '[', 0, 0},  {8, ']', 0, 0},  {9, 'j', 0, 0},  {10, 'u', 0, 0}, {11, 'm', 0, 0},
        {12, 'h', 0, 0}, {13, 'k', 0, 0}, {14, 's', 0, 0}, {15, 'c', 0, 0}, {16, 'r', 0, 0}, {17, 'l', 0, 0},
        {18, '=', 0, 0}, {19, '-', 0, 0}, {20, 'w', 0, 0}, {21, 'q', 0, 0}, {22, 'e', 0, 0}, {23, ',', 0, 0},
        {24, '.', 0, 0}, {25, '/', 0, 0}, {26, '1', 0, 0}, {27, '9', 0, 0}, {28, '0', 0, 0}, {29, '`', 0, 0},
        {30, 'a', 0, 0}, {31, -1, 0, 0},  {-1, -1, 0, 0},  {263, -1, 0, 0},  // stray values from a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        mnw.key_pressed = -1;
        msc.map_psi = msc.map_the = 100;
        JOY_press_one(c.use);
        EXPECT_EQ(mnw.key_pressed, c.key);
        EXPECT_FLOAT_EQ(msc.map_psi, 100 + c.psi);
        EXPECT_FLOAT_EQ(msc.map_the, 100 + c.the);
        mnw.fire_key_is_down = 1;
        JOY_release_one(c.use);
        EXPECT_EQ(mnw.fire_key_is_down, c.use == 1 ? 0 : 1);  // only releasing fire ends firing
    }
}

// The SDL backend: axes -32768..32767 read as 0..65535, the hat as hundredths of a degree, the
// buttons as a mask; a stick with fewer axes and no hat reads centred.
TEST(JoyPlatform, SdlSticksReadInTheGamesRanges) {
    plat_joy_fake(-1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    plat_joy_count();  // the backend's own start, with its hints
    if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real controller is plugged in";
    int full = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 6, 32, 1);
    int small = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    ASSERT_EQ(full, 0) << SDL_GetError();
    ASSERT_EQ(small, 1) << SDL_GetError();
    EXPECT_EQ(plat_joy_count(), 2);
    SDL_Joystick* j0 = SDL_JoystickOpen(full);
    SDL_Joystick* j1 = SDL_JoystickOpen(small);
    ASSERT_TRUE(j0 && j1);

    struct Case {
        Sint16 axis;
        Uint8 hat;
        float raw;
        unsigned pov;
    };
    const Case cases[] = {
        {-32768, SDL_HAT_CENTERED, 0, PLAT_JOY_POV_CENTERED},
        {0, SDL_HAT_UP, 32768, 0},
        {32767, SDL_HAT_RIGHT, 65535, 9000},
        {-1, SDL_HAT_DOWN, 32767, 18000},
        {1, SDL_HAT_LEFT, 32769, 27000},
        {100, SDL_HAT_RIGHTUP, 32868, 4500},
        {0, SDL_HAT_LEFTDOWN, 32768, 22500},
    };
    plat_joy_state st{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        for (int k = 0; k < 6; ++k) SDL_JoystickSetVirtualAxis(j0, k, Sint16(k == 3 ? 0 : c.axis));
        SDL_JoystickSetVirtualHat(j0, 0, c.hat);
        ASSERT_EQ(plat_joy_poll(0, &st), 1);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(st.axis[k], k == 3 ? 32768 : c.raw) << k;
        EXPECT_EQ(st.pov, c.pov);
    }
    SDL_JoystickSetVirtualButton(j0, 0, 1);   // button 1
    SDL_JoystickSetVirtualButton(j0, 25, 1);  // button 26
    SDL_JoystickSetVirtualButton(j0, 31, 1);  // button 32
    ASSERT_EQ(plat_joy_poll(0, &st), 1);
    EXPECT_EQ(st.buttons, 1u | 1u << 25 | 1u << 31);

    SDL_JoystickSetVirtualAxis(j1, 1, 32767);
    SDL_JoystickSetVirtualButton(j1, 2, 1);
    ASSERT_EQ(plat_joy_poll(1, &st), 1);
    const float want[6] = {32768, 65535, 32768, 32768, 32768, 32768};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(st.axis[k], want[k]) << k;
    EXPECT_EQ(st.pov, PLAT_JOY_POV_CENTERED);
    EXPECT_EQ(st.buttons, 1u << 2);
    EXPECT_EQ(plat_joy_poll(2, &st), 0);

    // Through the game's reader: button 1 of each stick is its slot 31, the hat of stick 0 slot 3.
    SDL_JoystickSetVirtualHat(j0, 0, SDL_HAT_RIGHT);
    SDL_JoystickSetVirtualButton(j1, 0, 1);
    JOY_init();
    EXPECT_EQ(mnw.has_joy, 1);
    float out[12] = {}, raw[JOY_AXES] = {};
    JOY_get(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8], &out[9], &out[10],
            &out[11], raw, 0);
    EXPECT_EQ(JOY_slot_pressed(3), 1);
    EXPECT_EQ(JOY_slot_pressed(31), 1);
    EXPECT_EQ(JOY_slot_pressed(63), 1);
    EXPECT_EQ(JOY_slot_pressed(32 + 3), 0);
    EXPECT_EQ(raw[7], 65535);

    SDL_JoystickClose(j0);
    SDL_JoystickClose(j1);
    SDL_JoystickDetachVirtual(small);
    SDL_JoystickDetachVirtual(full);
}

}  // namespace
