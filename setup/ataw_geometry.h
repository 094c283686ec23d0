// The ATAW quad store and the parametric primitives every machine's mesh is made of.  All
// lengths are metres in the frame of the part being built (x right, y up, z aft); a, body, ptype,
// has_rank, it, c1 and c2 are ints (the last four used as flags).  Each quad is stored as corners
// (P0, P1, P2, P3) with texture coordinates (s1,t1) (s1,t2) (s2,t2) (s2,t1), faces outward when
// its corners run clockwise seen from outside, and grows its part's bounding box.
#pragma once

void add_poly(int a, int ptype, int body, float x0, float y0, float z0, float x1, float y1, float z1, float x2,
              float y2, float z2, float x3, float y3, float z3, float s1, float s2, float t1, float t2, int has_rank);
void build_octo(int a, int body, float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                float z2, float x3, float y3, float z3, float x4, float y4, float z4, float x5, float y5, float z5,
                float x6, float y6, float z6, float x7, float y7, float z7);
void build_latcube(int a, int body, float x, float y, float z, float dx, float dy, float dz);
void build_vrtcube(int a, int body, float x, float y, float z, float dx, float dy, float dz);
void build_claw(int a, int body, float x, float y, float z, float dx, float dy, float dz);
void build_loncube(int a, int body, float x, float dx1, float dx2, float y, float dy1, float dy2, float z, float dz1,
                   float dz2, float s1, float s2, float t1, float t2, int c1, int c2);
void build_long_cyl(int a, int body, float x, float y, float z1, float z2, float dx1, float dy1, float dx2, float dy2,
                    float s1, float s2, float t1, float t2, float r_x, float r_y, int c1, int c2, int has_rank);
void build_wpn_cyl(int a, int body, float xc, float yc, float z1, float z2, float rad, float s1, float s2, float t1,
                   float t2);
void build_vert_cyl(int a, int body, float z, float y1, float y2, float dx1, float dz1, float dx2, float dz2, float s1,
                    float s2, float t1, float t2, float r_x, float r_z, int it, int c1, int c2, int has_rank);
