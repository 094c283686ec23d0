// The battle's step (mission.cpp): one tick of the whole battle, the slots' upkeep and the
// targeting rule, the player's controls, and the run-long state of the battle's modules.
#pragma once
#include "records/ataw_records.h"

// The battle's simulation step, pause included (a paused step changes nothing but the zoom): one
// tick of the battle's clock, which runs it.  It never draws.
void handle_mission_step();

// Per-slot working values, recomputed for every occupied slot in every unpaused tick: what
// handle_mission_step works out for every slot at the start of the tick, read later in the same
// tick by the AI pilot and the end-of-battle rules.
struct mission_slot_values {
    float power_rat[ATAW_SLOTS];         // battery charge over the catalogue capacity
    int has_working_shield[ATAW_SLOTS];  // shield_left above 0
    int has_working_cloak[ATAW_SLOTS];   // a cloaking pod with integrity above 0
    int is_invisible[ATAW_SLOTS];        // cloaked and not seen firing: cannot be targeted
    int is_in_hangar[ATAW_SLOTS];        // within 1 m of the origin in x and z: cannot be targeted
};
extern mission_slot_values msv;

// Set by a harness that drives the slots' demands itself: the computer pilots then leave every
// slot as it stands (the player's own controls still run).
extern int battle_pilots_off;

// Cloak ratio step of one tick: returns whether the slot counted as cloaked (the ratio before the
// step above 0.001), then moves the ratio by 0.2 x prd toward 0.95 while the cloak is on and toward
// 0 while it is off.  The drawing reads the ratio.
int ataw_cloak_step(int a, float prd);

// The joystick reading of the player's controls (the mouse flying in its place, the button
// commands): the shell's JOY_get, which the shell sets when the program starts (shell/event_pass.cpp).
// While it is not set the controls stay as the keys set them.
using battle_stick_fn = void (*)(float* joy_ptch, float* joy_roll, float* joy_hdng, float* joy_thro, float* joy_coll,
                                 float* joy_lbrk, float* joy_rbrk, float* joy_prop, float* joy_mixt, float* joy_heat,
                                 float* joy_vect, float* joy_swee, float* raw_dat, int full_dat);
extern battle_stick_fn battle_stick_hook;

// Module state that lives for the whole run (the jet sound's previous mode, the contact model's
// adaptive friction gains and touch-down memory, the jet cut-off arming, ...) back to its state at
// program start.  The game never calls it; the battle harness does before every run.  Modules of
// the battle that keep such state add their own reset here, each declared in its own header
// (walker_reset_run_state, contact_reset_run_state, ...).
void battle_reset_run_state();
// Its own part: the jet sound's previous mode and the slots' working values.
void mission_reset_run_state();
