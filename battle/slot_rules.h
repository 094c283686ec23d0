// Small slot rules of the battle (slot_rules.cpp): sides, selectable mounts and rank steps.
#pragma once

int is_our_team(int a);
int valid_slot(int w);
// Steps the player's selected weapon mount to the nearest mount in that direction that can fire
// (the arrow keys in battle; the first choice when a battle starts).
enum { MOUNT_LEFT, MOUNT_RIGHT, MOUNT_UP, MOUNT_DOWN };
void step_weapon_mount(int dir);
void set_rank(int* rank, int type);
