// The stages of the walker dynamics step update_ataw, shared between the battle files that make
// them: the headers of the sources that define them (update_ataw.h gives the stages' order).
#pragma once
#include "battle/leg_gait.h"
#include "battle/update_ataw.h"
#include "battle/walker_contact.h"
#include "battle/walker_power.h"
