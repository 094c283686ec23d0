// Part hit boxes (hit_box.cpp): the boxes of every ATAW part and scenery object, the rotations
// that place them, and the test of a projectile's path against one.
#pragma once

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
