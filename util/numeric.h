// Small numeric helpers used all over the game: clamping, wrapping, range tests, rounding,
// minimum/maximum, exchange, squares and distances, interpolation, a first-order lag and the
// clockwise-region test.
//
// All floating-point helpers take and return 32-bit floats.  The few called in the inner loops
// (clamping, rounding, minimum and maximum, distances, normals) are defined here, in line.
#pragma once
#include <cmath>

// ---- range and box tests (inclusive; bounds never reordered) -------------------------------------
int intrange(int x, int x1, int x2);
int fltrange(float x, float x1, float x2);
int intbox(int x, int y, int x1, int y1, int x2, int y2);
int fltbox(float x, float y, float x1, float y1, float x2, float y2);

// ---- clamping and wrapping (lower bound tested first; wraps take one step only) ------------------
int intlim(int in, int min, int max);
inline float fltlim(float in, float min, float max) { return in < min ? min : in > max ? max : in; }
int intwrap(int in, int min, int max);          // period max - min + 1
float fltwrap(float in, float min, float max);  // period max - min

// ---- rounding and snapping -------------------------------------------------------------------------
inline int intround(float in) {
    return in < 0 ? (int)((double)in - 0.5) : (int)((double)in + 0.5);
}  // halves away from zero
float fltnear(float in, float nearest);
int intnear(int in, int nearest);

// ---- minimum and maximum ---------------------------------------------------------------------------
int intmin2(int x1, int x2);
int intmax2(int x1, int x2);
inline float fltmin2(float x1, float x2) { return x1 < x2 ? x1 : x2; }
inline float fltmax2(float x1, float x2) { return x1 > x2 ? x1 : x2; }
float fltmin3(float x1, float x2, float x3);
float fltmax3(float x1, float x2, float x3);
float fltmin4(float x1, float x2, float x3, float x4);
float fltmax4(float x1, float x2, float x3, float x4);

// ---- exchange -----------------------------------------------------------------------------------------
void int_switch(int* a, int* b);
void flt_switch(float* a, float* b);
void chr_switch(char* a, char* b);
void str_switch(char* a, char* b);  // two 500-byte strings, through the guarded copy

// ---- signs, squares, distances ---------------------------------------------------------------------
float fastfabs(float in);
float fast_abs(int in);
float sign(float in);  // -1 below zero, else 1 (so 0 and -0 give 1)
float sqr(float in);
float signsqr(float in);  // the square with the sign of the input
inline float pythag(float p, float q) { return std::sqrt(p * p + q * q); }
inline float pythag(float p, float q, float r) { return std::sqrt(p * p + q * q + r * r); }
// n = unit(a x b), (0,1,0) when a x b = 0
inline void find_normal_vects(const float* a, const float* b, float* n) {
    n[0] = a[1] * b[2] - a[2] * b[1];
    n[1] = a[2] * b[0] - a[0] * b[2];
    n[2] = a[0] * b[1] - a[1] * b[0];
    const float len = pythag(n[0], n[1], n[2]);
    if (len == 0) {
        n[0] = 0, n[1] = 1, n[2] = 0;
        return;
    }
    const float inv = 1.0f / len;
    n[0] *= inv, n[1] *= inv, n[2] *= inv;
}

// ---- interpolation and easing ------------------------------------------------------------------
float interp(float x1, float y1, float x2, float y2, float x, int extrap);
float fallout(float in, float lo, float hi);
float closer_assymp(float nowval, float termval, float speedrat);

// ---- region test ---------------------------------------------------------------------------------
// Whether (x, z) lies on the inner side of the edge (x1, z1) -> (x2, z2) of a region whose corners
// run clockwise on a north-up map (x east, z south), the region widened outward by dis.
char inside_cw_reg(float x1, float z1, float x2, float z2, float x, float z, float dis);
// The same test with the edge worked out once: which side and slope it compares by, so that
// inside_cw_edge(cw_edge(x1, z1, x2, z2), x, z, dis) gives inside_cw_reg's very answer, for an
// edge tested against many points.
struct CwEdge {
    enum Kind { kLeftOfX, kRightOfX, kAboveZ, kBelowZ, kLeftOfX1, kRightOfX1, kNever } kind;
    float x1, z1, slope;
};
CwEdge cw_edge(float x1, float z1, float x2, float z2);
inline bool inside_cw_edge(const CwEdge& e, float x, float z, float dis) {
    switch (e.kind) {
    case CwEdge::kLeftOfX: return x - dis < e.x1 + e.slope * (z - e.z1);
    case CwEdge::kRightOfX: return x + dis > e.x1 + e.slope * (z - e.z1);
    case CwEdge::kAboveZ: return z + dis > e.z1 + e.slope * (x - e.x1);
    case CwEdge::kBelowZ: return z - dis < e.z1 + e.slope * (x - e.x1);
    case CwEdge::kLeftOfX1: return x - dis < e.x1;
    case CwEdge::kRightOfX1: return x + dis > e.x1;
    case CwEdge::kNever: return false;
    }
    return false;
}
