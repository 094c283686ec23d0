/*
 * Answers modifier-key queries from SDL's modifier state, unless a fixed value of 0 or more
 * overrides it.
 */
#include "platform/plat_keys.h"

#include <SDL.h>

namespace {
int fixed_shift = -1, fixed_ctrl = -1;
}

int plat_key_shift() {
    if (fixed_shift >= 0) return fixed_shift;
    // KMOD_SHIFT covers the left and right keys, and either gives 1.
    return (SDL_GetModState() & KMOD_SHIFT) ? 1 : 0;
}

int plat_key_ctrl() {
    if (fixed_ctrl >= 0) return fixed_ctrl;
    return (SDL_GetModState() & KMOD_CTRL) ? 1 : 0;
}

void plat_keys_override(int shift, int ctrl) {
    fixed_shift = shift;
    fixed_ctrl = ctrl;
}

namespace {
int fixed_caps = -1;
}

int plat_key_caps() {
    if (fixed_caps >= 0) return fixed_caps;
    return (SDL_GetModState() & KMOD_CAPS) ? 1 : 0;
}

void plat_caps_override(int caps) { fixed_caps = caps; }
