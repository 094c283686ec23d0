// What the shell, the set-up screens and the world loader call in the battle simulation: the
// headers of the sources that define it.
#pragma once
#include "battle/contact_point.h"
#include "battle/damage.h"
#include "battle/effect_ring.h"
#include "battle/grid_frames.h"
#include "battle/ground.h"
#include "battle/group_fire.h"
#include "battle/lightning.h"
#include "battle/mission.h"
#include "battle/motion_platform.h"
#include "battle/slot_rules.h"
#include "battle/update_ataw.h"
