// The battle frame: what handle_mission works out for every slot at the start of each unpaused
// tick (read later in the same tick by the AI pilot and the end-of-battle rules), the battle's
// clock and the frame's share of the battle (the ticks due, with no drawing, so that a harness can
// run battles without a window; and what the drawing is shown between two ticks), and the battle
// steps that live in their own files.
#pragma once
#include <cstdint>

#include "records/ataw_records.h"
#include "records/shell_records.h"

// Per-slot working values, recomputed for every occupied slot in every unpaused tick.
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

// The end of a battle asks for the screen that follows through it: the shell's screen switch, set
// when the program starts (shell/event_pass.cpp); a harness that runs battles without the shell puts
// its own in its place, which is handed the screen instead.  While it is not set nothing switches.
extern void (*battle_switch_hook)(int screen);
// The end of the battle asks for `screen`.  Asked in a tick, the switch comes once that tick is
// over, on the frame's clock; if the screen is then no longer the battle's (another screen, or a
// new battle on the title screen), no further tick runs in the frame, so the tick that ended the
// battle is the last and what follows reads its result.  Asked outside a tick it comes at once.
void battle_ask_screen(int screen);

// Called at the end of every tick, with the battle's clock still in mnw, while set (tests and
// benchmarks that watch each tick: what fired, which pulses came).
extern void (*battle_tick_hook)();

// The battle's simulation step, pause included (a paused step changes nothing but the zoom): one
// tick of the battle's clock, which runs it.  It never draws.
void handle_mission_step();

// ---- the battle's clock (battle_clock.cpp; records/shell_records.h names the three clocks) ------
// The battle's clock as the stamps in the battle's records are given in it, for what stamps them
// between the ticks (jets lit by a key, a record received): the time of the last tick, and the
// frame clock's time since the battle's last frame (none in a tick, nor between the frames of a
// battle; between battles it goes on with the frame clock).  In a tick it is mnw.elapsed_time.
float battle_now();
// For tests, benchmarks and the frame's dispatch: the ticks run since the clock was last reset, the
// real time come in and not run yet (s), the tick at which the battle's pulse flag k fired last,
// and whether the battle's frame ran in event pass `pass` (mnw.cntr).
int64_t battle_ticks_run();
double battle_time_ahead();
int64_t battle_pulse_tick(int k);
bool battle_frame_ran_in_pass(int64_t pass);
// One battle frame's simulation: as many ticks as the frame clock (mnw.elapsed_time) went on since
// the battle's last frame, at most BATTLE_FRAME_MAX seconds of them, each the step with the
// battle's clock in mnw; then what keeps the frame's pace (the sound upkeep, the kill records sent
// again).  While the game is paused none runs and the battle's clock stands still.  Returns the
// ticks run.  The shell's battle frame (handle_mission) and the battle harness
// run it.
int battle_frame_ticks();
// A battle is set up (its world loaded): the battle's clock takes up from the frame clock as it
// stands (never back), its pulses start from there, and its first frame counts from now.
void battle_clock_start();
// The clock as at program start, with the frame clock at 0 (the harness, before each run).
void battle_clock_reset();
// For the drawing of the frame: the machines and projectiles as far between the last two ticks as
// the real time not yet run, and mnw.elapsed_time and mnw.prd the time drawn and the battle time
// drawn since the frame before; battle_show_ticked puts the last tick's state and the frame's clock
// back.  Nothing else of the records changes.
void battle_show_drawn();
void battle_show_ticked();

// The other machine's records of the battle (its ATAWs and its shots, set by net/net_link.cpp):
// what comes in between two frames is held until that frame's ticks have run, and the next tick
// takes it up at its start, on the battle's clock, so which tick first sees a record does not hang
// on the frame rate.  Called at the start of each tick (BATTLE_RECORDS_TAKE) and after each frame's
// ticks (BATTLE_RECORDS_DUE: what has come in so far is due at the next tick).
enum { BATTLE_RECORDS_TAKE, BATTLE_RECORDS_DUE };
extern void (*battle_records_hook)(int when);

// Work on the battle between its ticks (a record or a shot the other machine sent, taken in as it
// comes outside the battle's frames) stamps its times in the battle's clock: while one of these
// stands, mnw.elapsed_time is battle_now().
struct on_battle_clock {
    on_battle_clock();
    ~on_battle_clock();
    on_battle_clock(const on_battle_clock&) = delete;
    on_battle_clock& operator=(const on_battle_clock&) = delete;
    bool took = false;
};

// A dialog opened in the middle of a tick (an alert of the step) runs event passes of its own on
// the frame's clock: while one of these stands, mnw holds the frame's clock fields as the tick
// found them, and the battle's come back after.
struct battle_clock_aside {
    battle_clock_aside();
    ~battle_clock_aside();
    battle_clock_aside(const battle_clock_aside&) = delete;
    battle_clock_aside& operator=(const battle_clock_aside&) = delete;
    bool took = false;
    float elapsed_time = 0, prd = 0;
    int puff[PULSE_FLAGS] = {};
};

// Cloak ratio step of one tick: returns whether the slot counted as cloaked (the ratio before the
// step above 0.001), then moves the ratio by 0.2 x prd toward 0.95 while the cloak is on and toward
// 0 while it is off.  The drawing reads the ratio.
int ataw_cloak_step(int a, float prd);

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
void group_fire_reset_run_state();  // the projectile and effect records are taken from the first again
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
