// Leg gait (leg_gait.cpp): the second stage of the walker dynamics step, which poses both legs of
// an ATAW for the current gait phase.
#pragma once
#include "battle/update_ataw.h"

// Whether a class's gait phase is drawn toward its rest phase below half throttle (the Genesis).
bool gait_settles_at_rest(int type);
// Gait phases in place: both legs of slot a posed for g; adjusts ellipse_y; fills the foot
// velocities.
void leg_gait(int a, gait_drive& g);
