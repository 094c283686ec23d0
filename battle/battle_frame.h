// The battle frame: the battle's step and the clock that runs it in ticks, the steps of the tick
// that live in their own files, and the run-long state of the battle's modules: the headers of the
// sources that define them.
#pragma once
#include "battle/ai_pilot.h"
#include "battle/battle_clock.h"
#include "battle/collisions.h"
#include "battle/contact_point.h"
#include "battle/effect_ring.h"
#include "battle/group_fire.h"
#include "battle/mission.h"
#include "battle/victory.h"
#include "battle/walker_power.h"
