// What the shell, the set-up screens and the world loader call in the battle simulation.
// Until the simulation lands, battle/placeholder_battle.cpp stands in for what is not built yet.
#pragma once

void handle_mission();                                  // per-frame routine of screen 0
void update_ataw(int a, int fullmotion);                // 0: leg pose only
float find_local_y(int w, float x, float z, const char* label);
float ret_xm(float i);
float ret_zm(float j);
void init_quaternion(float the, float psi, float phi, float* q);
int is_our_team(int a);
int valid_slot(int w);
void set_rank(int* rank, int type);
void hit_do_damage(int targ_type, int ao, int f, int b, int wpn_type, float psi, float damage);

// Frames and the scenery-object window of the battle frame.
void lcl_to_wrl(float x_lcl, float y_lcl, float z_lcl, float* x, float* y, float* z, int w);
void set_obj_range(float x1, float x2, float z1, float z2);
int obj_in_range(int o);

// Weapons (battle/weapons.h has the rest): firing, the projectile step, the effect ring, and the
// growth of a flame, which the weapons drawer and headless battles both call once per drawn frame.
void group_fire(int a_fire, int a_targ, int fire_code_in);
void weapon_update();
void hit_start_draw(int a, int w, float x, float y, float z, int type);
void grow_flame(int w, float age_rat);
