// Group firing (group_fire.cpp): one pull of the trigger fires every ready mount that carries the
// selected weapon or one of its group.
#pragma once

// Slot a_fire fires at a_targ.  fire_code_in -1 is a pull of its trigger: its ready mounts of the
// selected weapon's group fire.  Otherwise it is the code of a "FIRE" record of the other machine,
// a bit a mount, and the mounts it names fire again here.
void group_fire(int a_fire, int a_targ, int fire_code_in);
// The player's looping fire sounds stop once their trigger has been let go for 0.2 s (each tick).
void fire_sound_tails();
// Whether mount w of slot a fires with the selected weapon type: its own type or one of its group.
int equiv_wpn(int a, int w, int typ_selected);

// Its part of battle_reset_run_state (mission.h): the projectile records are taken from the first
// again.
void group_fire_reset_run_state();
