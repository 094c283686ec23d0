// What the shell, the set-up screens and the world loader call in the battle simulation.
#pragma once

void update_ataw(int a, int fullmotion);  // 0: leg pose only
float find_local_y(int w, float x, float z, const char* label);
float ret_xm(float i);
float ret_zm(float j);
void init_quaternion(float the, float psi, float phi, float* q);
int is_our_team(int a);
int valid_slot(int w);
// Steps the player's selected weapon mount to the nearest mount in that direction that can fire
// (the arrow keys in battle; the first choice when a battle starts).
enum { MOUNT_LEFT, MOUNT_RIGHT, MOUNT_UP, MOUNT_DOWN };
void step_weapon_mount(int dir);
void set_rank(int* rank, int type);
void hit_do_damage(int targ_type, int ao, int f, int b, int wpn_type, float psi, float damage);

// A thunderstorm's lightning (sta2.tstorm, under a planet's clouds): while no strike shows, one
// comes with a chance of 10 % a second of `prd`, at mnw.elapsed_time.  A strike is four forked
// branches of 20 joints dropping from cloud height somewhere within `reach` of the player, lasting
// 0.4 to 0.8 s (sta2.strikeXYZ, sta2.strike_stop_time); the reach of the step's strikes is the
// fog's far end (fog_far_distance).  The battle's step runs it every tick, the Quick Game screen's
// preview of the planet every frame; the drawing only shows the strikes.
void lightning_step(float prd);
void lightning_strike(float reach);

// Frames and the scenery-object window of the battle frame.
void lcl_to_wrl(float x_lcl, float y_lcl, float z_lcl, float* x, float* y, float* z, int w);
void wrl_to_lcl(float x_wrl, float y_wrl, float z_wrl, float* x, float* y, float* z, int w);
void set_obj_range(float x1, float x2, float z1, float z2);
int obj_in_range(int o);

// Attitude quaternion, contact points and the force and moment sums of the walker dynamics.
void update_quaternion(float Prad, float Qrad, float Rrad, float* the, float* psi, float* phi, float* q);
void addFagear(int w, float faxil, float X, float Y);
void addFsgear(int w, float fside, float Y, float Z);
void addFngear(int w, float fnrml, float X, float Z);
int handle_contact_point(int w, int en, int c, float x_glo_ctr, float vx_glo_ctr, float x_veh, float vx_veh,
                         float y_glo_ctr, float vy_glo_ctr, float y_veh, float vy_veh, float* def_y_veh,
                         float z_glo_ctr, float vz_glo_ctr, float z_veh, float vz_veh, float spr_con, float spr_dmp,
                         float fco_lat, float fco_lon);

// Weapons (battle/weapons.h has the rest): firing, and the growth of a flame, which the projectile
// step gives every flame each tick.
void group_fire(int a_fire, int a_targ, int fire_code_in);
void grow_flame(int w, float age_rat);

// ---- the stick ------------------------------------------------------------------------------------
// The joystick reading of the player's controls (the mouse flying in its place, the button
// commands): the shell's JOY_get, which the shell sets when the program starts (shell/event_pass.cpp).
// While it is not set the controls stay as the keys set them.
using battle_stick_fn = void (*)(float* joy_ptch, float* joy_roll, float* joy_hdng, float* joy_thro, float* joy_coll,
                                 float* joy_lbrk, float* joy_rbrk, float* joy_prop, float* joy_mixt, float* joy_heat,
                                 float* joy_vect, float* joy_swee, float* raw_dat, int full_dat);
extern battle_stick_fn battle_stick_hook;

// ---- motion platform (motion_platform.cpp) ------------------------------------------------------
// One "MOTI" (28 bytes) or, with mnw.verrant set, "VRNT" (56 bytes) record to link slot 12; the
// battle calls it on the 20 Hz pulse.  Nothing is built or sent while slot 12 is switched off,
// off the battle screen or while the battle is paused.
void motion_platform();
// The records as last sent (7 and 14 floats).
const float* motion_moti_record();
const float* motion_vrnt_record();
