// The view cone: the camera's view reduced to a quadrilateral on the ground and a window of
// terrain vertices, against which every battle drawer culls with a margin of its own.
#pragma once

#include "util/numeric.h"

// Corners 0 near-left, 1 far-left, 2 far-right, 3 near-right, clockwise from above (north up).
extern float x0_cone, z0_cone, x1_cone, z1_cone, x2_cone, z2_cone, x3_cone, z3_cone;
extern float cone_buffer;
extern float x_lo_cone, x_hi_cone, z_lo_cone, z_hi_cone;

// Builds the cone and the terrain window mnw.i1_plot..j2_plot; folds the cockpit look offsets
// into con.view_the / con.view_psi (the angles before that are kept for the sky dome).
void get_viewing_cone(float FOV, float off_lat_rad, float off_vrt_rad, float vis_dis_horz, float vis_dis_vert,
                      float y_agl, int terrain_vis);
// Margin of the tests that follow, and the widened bounding box of the corners; the tests take the
// corners as they stand here (get_viewing_cone sets them again with the margin kept).
void set_cone(float buffer);
int in_cone(float x, float z);
// Whether in_cone holds for every point of the rectangle [x0, x1] x [z0, z1]: 1 for every point,
// 0 for none, -1 when it may hold for some and not others.
int in_cone_rect(float x0, float z0, float x1, float z1);

// The tests of set_cone(buffer) on the corners as they stand, as a value of their own: work
// handed to another thread tests against it while the frame's drawers move the margin.
struct ConeCheck {
    float buffer;
    float x_lo, x_hi, z_lo, z_hi;  // the widened bounding box
    CwEdge edges[4];
};
ConeCheck cone_check(float buffer);
int in_cone(const ConeCheck& c, float x, float z);
int in_cone_rect(const ConeCheck& c, float x0, float z0, float x1, float z1);
