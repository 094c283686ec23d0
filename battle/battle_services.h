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
