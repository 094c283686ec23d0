// The computer pilot of one slot for one tick (ai_pilot.cpp): its weapon, cloak and shield, the
// points it moves to and aims at, turret, throttle, turn, jets and firing.  The steering rules and
// the clear-shot tests it runs are steering.h's.
#pragma once

// Slot a's pilot, after its target choice: has_target and the horizontal target distance (25600
// without a target).  A step of the battle's tick (handle_mission_step).
void ai_pilot(int a, int has_target, float targ_dist);

// The time of flight by which a directly fired weapon of this type leads a target at distance D
// (m); 0 for the types that get no lead and when the round would slow to a stop before it got
// there (a flame beyond its reach).
float ai_lead_time(int type, float D);
// Half-width of the fire window of a weapon type, degrees, and its fire-rate factor (a shot is
// tried in a tick with chance prd / factor; 0 tries in every tick).
float ai_fire_width(int type);
float ai_fire_rate_factor(int type);

// The circling direction of a slot: 0 counter-clockwise seen from above (the start), 1 clockwise.
int ai_circling(int a);
void ai_set_circling(int a, int cw);
// Back to the start of the run: every slot circles counter-clockwise.
void ai_reset_run_state();
