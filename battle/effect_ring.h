// The effect ring (effect_ring.cpp): every short-lived picture of a battle is a record of hit[],
// stamped by hit_start_draw; and the growth of a flame.
#pragma once

// Effect types 0..39 (not all exist).  Below FX_WRECK_BLAST an effect is the impact of the weapon
// type of its number (hit_start_draw is handed the projectile's type); the other effects follow.
constexpr int FX_TYPES = 40;
constexpr int FX_WRECK_BLAST = 29;
constexpr int FX_TRACER = 30;
constexpr int FX_WRECK_FIRE = 31;
// From FX_WRECK_SMOKE on the effects are smoke, puffs, trails, dust and flame, which the drawing
// shades dark; the impacts, the wreck's blast and the tracers before them take the scene's light
// (the two fires, FX_WRECK_FIRE and FX_FLAME, are shaded as flames).
constexpr int FX_WRECK_SMOKE = 32;
constexpr int FX_PART_SMOKE = 33;  // a damaged leg or a destroyed mount
constexpr int FX_RUIN_SMOKE = 34;  // a ruined high building
constexpr int FX_JET_PUFF = 35;
constexpr int FX_STINGER_TRAIL = 36;
constexpr int FX_MISSILE_TRAIL = 37;
constexpr int FX_DUST = 38;
constexpr int FX_FLAME = 39;
// 1 for a type hit_start_draw accepts.
int effect_type_valid(int type);
void hit_start_draw(int a, int w, float x, float y, float z, int type);
// A flame's age over its catalogue life, 0 at launch .. 1 at its end (clamped).
float flame_age_rat(int w);
// The growth of flame w at that age, which the projectile step gives every flame each tick.
void grow_flame(int w, float age_rat);

// Its part of battle_reset_run_state (mission.h): the ring is taken from its first record again.
void effect_ring_reset_run_state();
