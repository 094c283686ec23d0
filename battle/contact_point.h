// One contact point of an ATAW against the ground, the force and moment sums of the walker
// dynamics, the rotations between body and world axes and the attitude quaternion
// (contact_point.cpp).
#pragma once

// Body axes of slot w to world axes and back.
void lcl_to_wrl(float x_lcl, float y_lcl, float z_lcl, float* x, float* y, float* z, int w);
void wrl_to_lcl(float x_wrl, float y_wrl, float z_wrl, float* x, float* y, float* z, int w);

// Attitude quaternion, contact points and the force and moment sums of the walker dynamics.
void update_quaternion(float Prad, float Qrad, float Rrad, float* the, float* psi, float* phi, float* q);
void addFagear(int w, float faxil, float X, float Y);
void addFsgear(int w, float fside, float Y, float Z);
void addFngear(int w, float fnrml, float X, float Z);
int handle_contact_point(int w, int en, int c, float x_glo_ctr, float vx_glo_ctr, float x_veh, float vx_veh,
                         float y_glo_ctr, float vy_glo_ctr, float y_veh, float vy_veh, float* def_y_veh,
                         float z_glo_ctr, float vz_glo_ctr, float z_veh, float vz_veh, float spr_con, float spr_dmp,
                         float fco_lat, float fco_lon);

// Its part of battle_reset_run_state (mission.h): the adaptive friction gains and the touch-down
// memory of every contact point.
void contact_reset_run_state();
