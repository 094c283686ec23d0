// ATAWs against standing buildings and against each other (collisions.cpp).
#pragma once

// The collisions of one tick: step 13 of the battle's tick (handle_mission_step), after the walker
// dynamics, with msc.over_obs (the player on a roof) cleared first.
void mission_collisions();
// The blows of a collision: slot a run into a building on the push direction (degrees), and the
// blows to a and ta of two touching ATAWs with the bearing from a to ta (degrees).
float building_collision_amount(int a, float push);
void ataw_collision_amounts(int a, int ta, float* dmg_a, float* dmg_t, float* p_deg);
