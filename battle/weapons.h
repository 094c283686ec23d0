// Weapons of the battle: group firing, projectile flight and impact, part hit boxes, damage and
// system failures, the effect ring and the spatial index of the scenery objects.
#pragma once

// ---- effect ring ---------------------------------------------------------------------------------
// Effect types 0..39 (not all exist).  Below FX_WRECK_BLAST an effect is the impact of the weapon
// type of its number (hit_start_draw is handed the projectile's type); the other effects follow.
constexpr int FX_TYPES = 40;
constexpr int FX_WRECK_BLAST = 29;
constexpr int FX_TRACER = 30;
constexpr int FX_WRECK_FIRE = 31;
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

// ---- rotations and hit boxes -----------------------------------------------------------------------
void xfrm_phi(float xi, float yi, float zi, float* xo, float* yo, float* zo, float sinang, float cosang);
void xfrm_the(float xi, float yi, float zi, float* xo, float* yo, float* zo, float sinang, float cosang);
void xfrm_psi(float xi, float yi, float zi, float* xo, float* yo, float* zo, float sinang, float cosang);
void trans_box(float x, float y, float z, float box_corners[8][3]);
void rotat_box(float the, float psi, float phi, float box_corner[8][3]);
void trans_wpn(float x, float y, float z, float wpn_specs[2][3]);
void rotat_wpn(float the, float psi, float phi, float wpn_specs[2][3]);
void wpn_lcl_to_wrl(float x0, float y0, float z0, float* x4, float* y4, float* z4, int a);
// The eight corners of a box placed in the world, in the drawing order c0..c7 (TARG_ATAW: part
// b of ATAW ao; otherwise scenery object ao).  Returns 0 for a slot, part or object out of range.
int hit_box_corners(int targ_type, int ao, int b, float corners[8][3]);
// Whether the path of one step enters the box (is_test non-zero; 0 gives 0: the lines of a box are
// the renderer's, plot_hit_box).
int hit_test(int targ_type, int ao, int b, float* x_wepn, float vx_wepn, float* y_wepn, float vy_wepn, float* z_wepn,
             float vz_wepn, int is_test);

// ---- firing ------------------------------------------------------------------------------------------
int equiv_wpn(int a, int w, int typ_selected);

// ---- projectiles -------------------------------------------------------------------------------------
constexpr float BATTLE_X_LO = 500, BATTLE_X_HI = 25100;  // the battle area, m
constexpr float BATTLE_Z_LO = -25100, BATTLE_Z_HI = -500;
constexpr float WPN_OBJ_WINDOW = 750;  // objects tested around a projectile
int is_blast_weapon(int type);
float blast_radius(int w);
void weapon_update();
void sub_weapon_update(int w);
void weapon_impact(int w, int ao, int b, float x, float y, float z, int targ_type);
float wpn_dis_to_targ_sqr(int type, int ao, int w);

// The object scan of the projectiles: 1 through the spatial index (the game), 0 through the literal
// scan of every object (the reference the index must match).
extern int wpn_use_obj_index;

// ---- spatial index of the scenery objects --------------------------------------------------------
// A uniform grid over the objects' x and z, built from obj_xyzpa and obj_max_use.  The battle-world
// loader builds it; weapon_update rebuilds it whenever the object count or positions changed
// (checked cheaply through the count and a generation number).
void obj_index_build();
void obj_index_invalidate();
// Writes to out, in increasing o, every object o < obj_max_use with x1 <= x <= x2 and
// z1 <= z <= z2 (bounds inclusive: the objects obj_in_range accepts for that rectangle) and
// returns their count.  out must hold OBJ_MAX entries.
int obj_index_collect(float x1, float x2, float z1, float z2, int* out);
// The same objects in no particular order (cheaper, for callers that sort what they keep).
int obj_index_gather(float x1, float x2, float z1, float z2, int* out);
// The farthest any indexed object's box, turned to any heading, reaches from its position over the
// ground (x and z together), m; the boxes are fixed when the world loads.  A box that overlaps an
// object's box lies within this of its position, along x, along z and in the ground plane.
float obj_index_reach();

// ---- damage ------------------------------------------------------------------------------------------
void fail_a_system(int* sys_failed, int ao, const char* string);
// The 18 body failure flags of slot a in draw order 0..17.
int* failure_flag(int a, int k);
int failure_count(int a);
// Repeats the records of kills of ATAWs simulated on another machine until that machine's own
// records show them destroyed (one battle step).
void resend_kills();
