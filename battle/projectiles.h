// Projectile flight and impact (projectiles.cpp): every live record of wpn[] moved through one
// step, its hits on the parts and the scenery objects, and the blasts.
#pragma once

constexpr float BATTLE_X_LO = 500, BATTLE_X_HI = 25100;  // the battle area, m
constexpr float BATTLE_Z_LO = -25100, BATTLE_Z_HI = -500;
constexpr float WPN_OBJ_WINDOW = 750;  // objects tested around a projectile
// A weapon whose impact hurts everything within its blast radius (blast_radius), not the part hit
// alone: the missiles, the Flame Thrower, the mortars and the Torpedo.
int is_blast_weapon(int type);
// A blast weapon whose blast is a wide one (the mortars and the Torpedo, 650 m, flight_table's
// WIDE_BLAST): its blows push a machine four times as hard.
int is_wide_blast_weapon(int type);
float blast_radius(int w);
void weapon_update();
void sub_weapon_update(int w);
void weapon_impact(int w, int ao, int b, float x, float y, float z, int targ_type);
float wpn_dis_to_targ_sqr(int type, int ao, int w);

// The object scan of the projectiles: 1 through the spatial index (the game), 0 through the literal
// scan of every object (the reference the index must match).
extern int wpn_use_obj_index;
