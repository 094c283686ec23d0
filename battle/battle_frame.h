// The battle frame: what handle_mission works out for every slot at the start of each unpaused
// frame (read later in the same frame by the AI pilot and the end-of-battle rules), the simulation
// half of the frame on its own (everything after the scene is drawn, so a harness can run battles
// without a window), and the battle steps that live in their own files.
#pragma once
#include "records/ataw_records.h"

// Per-slot working values, recomputed for every occupied slot in every unpaused frame.
struct mission_slot_values {
    float power_rat[ATAW_SLOTS];          // battery charge over the catalogue capacity
    int has_working_shield[ATAW_SLOTS];   // shield_left above 0
    int has_working_cloak[ATAW_SLOTS];    // a cloaking pod with integrity above 0
    int is_invisible[ATAW_SLOTS];         // cloaked and not seen firing: cannot be targeted
    int is_in_hangar[ATAW_SLOTS];         // within 1 m of the origin in x and z: cannot be targeted
};
extern mission_slot_values msv;

// Set by a harness that drives the slots' demands itself: the computer pilots then leave every
// slot as it stands (the player's own controls still run).
extern int battle_pilots_off;

// The end of a battle asks for the screen that follows through it: the shell's screen switch, set
// when the program starts (shell/kv_mnw.cpp); a harness that runs battles without the shell puts
// its own in its place, which is handed the screen instead.  While it is not set nothing switches.
extern void (*battle_switch_hook)(int screen);

// The battle's simulation step, pause included (a paused step changes nothing but the zoom); the
// shell's battle frame (handle_mission) runs it after the drawing.  It never draws.
void handle_mission_step();

// Module state that lives for the whole run (the jet sound's previous mode, the contact model's
// adaptive friction gains and touch-down memory, the jet cut-off arming, ...) back to its state at
// program start.  The game never calls it; the battle harness does before every run.  Modules of
// the battle that keep such state add their own reset here.
void battle_reset_run_state();
// The parts of it, one per module.
void mission_reset_run_state();
void walker_reset_run_state();
void contact_reset_run_state();
void victory_reset_run_state();
void ai_reset_run_state();
void group_fire_reset_run_state();   // the projectile and effect records are taken from the first again
void effect_ring_reset_run_state();

// Steps of the frame specified apart.  For slot a, after its target choice: has_target and the
// horizontal target distance (25600 without a target).
void ai_pilot(int a, int has_target, float targ_dist);
// Wrecks, part and ruin smoke, victory, auto-resolve and the end of the battle (frame step 14).
void mission_wrecks_and_victory();
// ATAWs against buildings and against each other (frame step 18, after msc.over_obs is cleared).
void mission_collisions();
// The blows of a collision: slot a run into a building on the push direction (degrees), and the
// blows to a and ta of two touching ATAWs with the bearing from a to ta (degrees).
float building_collision_amount(int a, float push);
void ataw_collision_amounts(int a, int ta, float* dmg_a, float* dmg_t, float* p_deg);
