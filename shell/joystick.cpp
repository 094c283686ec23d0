// Joystick input: the sticks, their calibration, the axis roles and curves, buttons as game keys.
#include "shell/joystick.h"

#include <cmath>
#include <cstring>

#include "gfx/widgets.h"
#include "platform/plat_joy.h"
#include "shell/screen_switch.h"
#include "shell/set_hardware.h"
#include "shell/key_commands.h"
#include "records/shell_records.h"
#include "util/numeric.h"

namespace {

int has_win_joy[2];
int n_button_pressed[JOY_SLOTS], o_button_pressed[JOY_SLOTS];
int inited;

void fill_slots(int s, const plat_joy_state& st) {
    int* slot = n_button_pressed + 32 * s;
    slot[0] = st.pov == 0;
    slot[1] = st.pov == 18000;
    slot[2] = st.pov == 27000;
    slot[3] = st.pov == 9000;
    for (int k = 6; k < 32; ++k) slot[k] = int((st.buttons >> (31 - k)) & 1u);
}

}  // namespace

void JOY_reset_axis(int i) {
    mnw.lo_raw_dat[i] = JOY_RESET_LO;
    mnw.hi_raw_dat[i] = JOY_RESET_HI;
}

void JOY_init() {
    inited = 1;
    memset(n_button_pressed, 0, sizeof(n_button_pressed));
    memset(o_button_pressed, 0, sizeof(o_button_pressed));
    plat_joy_count();
    has_win_joy[0] = has_win_joy[1] = 0;
    mnw.has_joy = 0;
    for (int s = 0; s < 2; ++s) {
        plat_joy_state st;
        if (plat_joy_poll(s, &st)) {
            has_win_joy[s] = 1;
            mnw.has_joy = 1;
        }
    }
    // An axis without a recorded range (no preferences file yet: both ends 0; or ends that are
    // no numbers at all, from a damaged file) starts from the reset value, so the first reading
    // sets both ends and a resting stick reads as centred instead of at full deflection (which
    // would make the start-up dead zone swallow the axis) or as no number.
    for (int i = 0; i < JOY_AXES; ++i) {
        float lo = mnw.lo_raw_dat[i], hi = mnw.hi_raw_dat[i];
        if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) JOY_reset_axis(i);
    }
}

void scale_rev_axis(int en, float min, float max, float* val) {
    if (mnw.joy_rev_axis[en]) flt_switch(&min, &max);
    float lo = fltmin2(min, max), hi = fltmax2(min, max);
    *val = fltlim(interp(mnw.lo_raw_dat[en], min, mnw.hi_raw_dat[en], max, *val, 0), lo, hi);
}

float JOY_curve(float dat, int axis) {
    if (mnw.has_joy) {
        float n = fastfabs(mnw.joy_null_rat[axis]);
        if (dat < 0) dat = fltmin2(dat + n, 0);
        else if (dat > 0) dat = fltmax2(dat - n, 0);
    }
    float m = fastfabs(dat);
    return sign(dat) * m * std::sqrt(m) * mnw.joy_sens_rat[axis];
}

// NOLINTBEGIN(readability-non-const-parameter): hook outputs that no stick sets
void JOY_get(float* joy_ptch, float* joy_roll, float* joy_hdng, float* joy_thro, float* joy_coll, float* joy_lbrk,
             float* joy_rbrk, float* joy_prop, float* joy_mixt, float* joy_heat, float* joy_vect, float* joy_swee,
             float* raw_dat, int full_dat) {
    // NOLINTEND(readability-non-const-parameter)
    memcpy(o_button_pressed, n_button_pressed, sizeof(n_button_pressed));
    memset(n_button_pressed, 0, sizeof(n_button_pressed));
    bool read[JOY_AXES] = {};
    if (mnw.has_joy) {
        for (int s = 0; s < 2; ++s) {
            if (!has_win_joy[s]) continue;
            plat_joy_state st;
            if (!plat_joy_poll(s, &st)) continue;
            for (int j = 0; j < PLAT_JOY_AXES; ++j) {
                int i = 6 * s + j;
                raw_dat[i] = st.axis[j];
                read[i] = true;
                mnw.lo_raw_dat[i] = fltmin2(mnw.lo_raw_dat[i], raw_dat[i]);
                mnw.hi_raw_dat[i] = fltmax2(mnw.hi_raw_dat[i], raw_dat[i]);
            }
            fill_slots(s, st);
        }
    }
    if (mnw.has_joy || full_dat == 0) {
        float* out[11] = {nullptr,  joy_ptch, joy_roll, joy_hdng, joy_thro, joy_coll,
                          joy_lbrk, joy_rbrk, joy_prop, joy_mixt, joy_heat};
        for (int i = 0; i < JOY_AXES; ++i) {
            int role = mnw.joy_AXIS_use[i];
            if (role < 1 || role > 10 || !read[i]) continue;  // axes no stick feeds keep the caller's value
            float v = raw_dat[i];
            if (role <= 3) {
                scale_rev_axis(i, -1, 1, &v);
                v = JOY_curve(v, role - 1);
            } else {
                scale_rev_axis(i, 0, 1, &v);
            }
            *out[role] = v;
        }
    }
    (void)joy_vect;
    (void)joy_swee;
    if (mnw.has_joy) {
        mnw.mouse_is_joy = 0;
    } else if (mnw.mouse_is_joy) {
        *joy_ptch = fltlim((mnw.yres / 2 - mnw.my) * 0.01f, -1, 1);  // from the middle of the screen
        *joy_roll = fltlim((mnw.mx - 512) * 0.01f, -1, 1);
    }
    update_hardware_out();
    if (full_dat == 1 && mnw.has_joy) {
        for (int k = 0; k < JOY_SLOTS; ++k)
            if (n_button_pressed[k] && !o_button_pressed[k]) JOY_press_one(mnw.joy_BUTN_use[k]);
        for (int k = 0; k < JOY_SLOTS; ++k)
            if (!n_button_pressed[k] && o_button_pressed[k]) JOY_release_one(mnw.joy_BUTN_use[k]);
        for (int k = 0; k < JOY_SLOTS; ++k) {
            if (n_button_pressed[k]) JOY_press_always(mnw.joy_BUTN_use[k]);
            else JOY_release_always(mnw.joy_BUTN_use[k]);
        }
    }
}

namespace {
// The keys a button plays, by its use: 2..5 the arrows, the others a character (0 none).
const int kButtonArrows[4] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
const char kButtonKeys[31] = {0,   ' ', 0,   0,   0,   0,   '\\', '[', ']', 'j', 'u', 'm', 'h', 'k', 's', 'c',
                              'r', 'l', '=', '-', 'w', 'q', 'e',  ',', '.', '/', '1', '9', '0', 96,  'a'};
}  // namespace

void JOY_press_one(int use) {
    if (use < 1 || use > 30) return;
    if (use >= 2 && use <= 5) {
        APPLICATION_handlekey(1, kButtonArrows[use - 2]);
        return;
    }
    APPLICATION_handlekey(2, kButtonKeys[use]);
}

void JOY_release_one(int use) {
    if (use == 1) mnw.fire_key_is_down = 0;
    // a held battle key a button plays (the turret's, the orbit camera's arrows) stops with it
    if (use >= 2 && use <= 5) APPLICATION_key_released(1, kButtonArrows[use - 2]);
    else if (use > 5 && use <= 30) APPLICATION_key_released(2, kButtonKeys[use]);
}

void JOY_press_always(int use) { (void)use; }
void JOY_release_always(int use) { (void)use; }
void JOY_close() {}

int JOY_slot_pressed(int slot) { return slot >= 0 && slot < JOY_SLOTS ? n_button_pressed[slot] : 0; }
int JOY_slot_went_down(int slot) {
    return slot >= 0 && slot < JOY_SLOTS ? n_button_pressed[slot] && !o_button_pressed[slot] : 0;
}
