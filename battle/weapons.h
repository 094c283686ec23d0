// Weapons of the battle: group firing, projectile flight and impact, part hit boxes, damage and
// system failures, the effect ring and the spatial index of the scenery objects: the headers of
// the sources that define them.
#pragma once
#include "battle/damage.h"
#include "battle/effect_ring.h"
#include "battle/group_fire.h"
#include "battle/hit_box.h"
#include "battle/obj_index.h"
#include "battle/projectiles.h"
