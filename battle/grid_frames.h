// Terrain-grid coordinates, the scenery-object window of the battle frame and the attitude
// quaternion's set-up (grid_frames.cpp).
#pragma once

// The world x and z of grid column i and row j.
float ret_xm(float i);
float ret_zm(float j);
// The objects obj_in_range accepts: those within x1..x2, z1..z2 (bounds inclusive).
void set_obj_range(float x1, float x2, float z1, float z2);
int obj_in_range(int o);
void init_quaternion(float the, float psi, float phi, float* q);
