// The first stage of the walker dynamics step and the jump jets (walker_power.cpp).
#pragma once
#include "battle/update_ataw.h"

// Slope ahead, power budget, throttle, jet fuel, gait rate and phase, the pull toward the rest
// phase of a gait that settles there, and the leg phases (full step).
void walker_power_stage(int a, gait_drive& g);
// Jump jets inside the contact stage: the automatic cut-off on landing, the thrust of the mode,
// the jet puffs and the fuel warning.
void walker_jets(int a);

// Its part of battle_reset_run_state (mission.h): the jets' cut-off arming.
void walker_reset_run_state();
