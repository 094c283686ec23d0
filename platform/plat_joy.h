// Game controllers, read the way the game expects them: six axes per stick as raw positions
// 0..65535 (centre 32768), the hat as an angle in hundredths of a degree (0 forward, 9000 right,
// 18000 back, 27000 left, 65535 centred) and a button mask (bit 0 is button 1).
#pragma once
#include <cstdint>

constexpr int PLAT_JOY_AXES = 6;
constexpr unsigned PLAT_JOY_POV_CENTERED = 65535;

struct plat_joy_state {
    float axis[PLAT_JOY_AXES];  // X, Y, Z, R, U, V
    unsigned pov;
    uint32_t buttons;
};

// Number of controllers the system knows of (0 when none).
int plat_joy_count();
// Reads stick 0 or 1; returns 1 when it answered (opening it on first use), else 0.
int plat_joy_poll(int stick, plat_joy_state* out);

// Test backend: with sticks >= 0 the real controllers are ignored and `sticks` fake sticks
// answer with the states set below; -1 goes back to the real controllers.
void plat_joy_fake(int sticks);
void plat_joy_fake_set(int stick, const plat_joy_state& state);
