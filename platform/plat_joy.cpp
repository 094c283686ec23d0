/*
 * Reads up to two controllers through SDL, or answers from fake states set by tests. Count and
 * poll both check the fake stick number first, and only a negative one lets them start SDL's
 * joystick subsystem on demand. A poll opens its stick once, keeps the handle for later polls, and
 * converts SDL's readings to the game's ranges.
 */
#include "platform/plat_joy.h"

#include <SDL.h>

namespace {

int fake_sticks = -1;
plat_joy_state fake_state[2];
SDL_Joystick* opened[2];
bool subsystem_up = false;

bool ensure_subsystem() {
    if (!subsystem_up) {
        // The stick is read whenever the game asks, focused window or not, as the system's own
        // joystick reading does; SDL would otherwise hold its input back while no window has focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        subsystem_up = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    }
    return subsystem_up;
}

unsigned pov_of_hat(Uint8 hat) {
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return PLAT_JOY_POV_CENTERED;
    }
}

}  // namespace

int plat_joy_count() {
    if (fake_sticks >= 0) return fake_sticks;
    if (!ensure_subsystem()) return 0;
    int n = SDL_NumJoysticks();
    return n > 0 ? n : 0;
}

int plat_joy_poll(int stick, plat_joy_state* out) {
    if (stick < 0 || stick > 1) return 0;
    if (fake_sticks >= 0) {
        if (stick >= fake_sticks) return 0;
        *out = fake_state[stick];
        return 1;
    }
    if (!ensure_subsystem()) return 0;
    if (!opened[stick]) {
        if (stick >= SDL_NumJoysticks()) return 0;
        opened[stick] = SDL_JoystickOpen(stick);
        if (!opened[stick]) return 0;
    }
    SDL_Joystick* j = opened[stick];
    if (!SDL_JoystickGetAttached(j)) return 0;
    // The getters below return what SDL last gathered, so it is refreshed first.
    SDL_JoystickUpdate();
    int axes = SDL_JoystickNumAxes(j);
    // SDL's -32768..32767 is shifted to 0..65535, so a resting 0 gives 32768; an axis the stick
    // lacks reads as centred.
    for (int k = 0; k < PLAT_JOY_AXES; ++k)
        out->axis[k] = k < axes ? float(int(SDL_JoystickGetAxis(j, k)) + 32768) : 32768.0f;
    out->pov = SDL_JoystickNumHats(j) > 0 ? pov_of_hat(SDL_JoystickGetHat(j, 0)) : PLAT_JOY_POV_CENTERED;
    out->buttons = 0;
    int buttons = SDL_JoystickNumButtons(j);
    // The mask has 32 bits, so further buttons are dropped.
    for (int b = 0; b < buttons && b < 32; ++b)
        if (SDL_JoystickGetButton(j, b)) out->buttons |= 1u << b;
    return 1;
}

void plat_joy_fake(int sticks) {
    // A negative number passes unchanged, while 5 becomes 2. The states are centred again here, so
    // plat_joy_fake_set must come afterwards.
    fake_sticks = sticks > 2 ? 2 : sticks;
    for (auto& s : fake_state) {
        for (float& a : s.axis) a = 32768.0f;
        s.pov = PLAT_JOY_POV_CENTERED;
        s.buttons = 0;
    }
}

void plat_joy_fake_set(int stick, const plat_joy_state& state) {
    if (stick >= 0 && stick < 2) fake_state[stick] = state;
}
