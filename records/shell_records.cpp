/*
 * Holds the shell's shared state and sets the pulse flags in mnw, by seconds in pulse_pass or by
 * whole battle ticks in tick_pulse_pass. Both write the same flags, so the later pass overwrites
 * the earlier.
 */
#include "records/shell_records.h"

#include <cmath>

menu_struct mnw;
cons_struct con;
ram__struct ram;
clock_hold_struct clock_hold;

char app_path[STR_LEN];
char wrk_path[STR_LEN];
char gen_path[STR_LEN];
char res_path[STR_LEN];
char wav_path[STR_LEN];
char bmp_path[STR_LEN];
char pla_path[STR_LEN];
char men_path[STR_LEN];
char txt_path[STR_LEN];
char gam_path[STR_LEN];
int gdone;
unsigned char scratch_array[4194304];
float lookup_sin[361], lookup_cos[361];
float starxyz_sky[SKY_STARS][3];
char g_cs_input[STR_LEN];
int return_hit = 0, arrow_up_hit = 0, arrow_dn_hit = 0;

const float k_pulse_period[PULSE_FLAGS] = {10.0f, 5.0f, 2.0f, 1.0f, 0.5f, 0.2f, 0.1f, 0.05f, 0.04f};

// Taking off 1e-3 keeps a quotient a hair above a whole number from costing an extra tick: 0.5 s
// gives about 29.999, rounded up to 30.
int pulse_ticks(int k) { return int(std::ceil(double(k_pulse_period[k]) / double(BATTLE_TICK) - 1e-3)); }

int& pulse_flag(int k) {
    // Must keep the order of k_pulse_period; k is not range-checked.
    static int menu_struct::*const flag[PULSE_FLAGS] = {
        &menu_struct::puff01, &menu_struct::puff02, &menu_struct::puff05, &menu_struct::puff1, &menu_struct::puff2,
        &menu_struct::puff5,  &menu_struct::puff10, &menu_struct::puff20, &menu_struct::puff25};
    return mnw.*flag[k];
}

void tick_pulse_pass(int64_t (&last_fire)[PULSE_FLAGS], int64_t tick) {
    for (int k = 0; k < PULSE_FLAGS; k++) {
        pulse_flag(k) = 0;
        // After a gap of several periods a flag fires once, with no catching up.
        if (tick - last_fire[k] >= pulse_ticks(k)) {
            pulse_flag(k) = 1;
            last_fire[k] = tick;
        }
    }
}

void pulse_pass(pulse_clock& c, float now) {
    for (int k = 0; k < PULSE_FLAGS; k++) {
        pulse_flag(k) = 0;
        if (now > c.last_fire[k] + k_pulse_period[k]) {
            pulse_flag(k) = 1;
            c.last_fire[k] = now;
        }
    }
}
