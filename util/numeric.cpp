/*
 * Stateless scalar helpers, apart from str_switch, which borrows the buffer C_s. Range tests,
 * clamps and wraps take their bounds as given, so the caller must pass the lower one first.
 * Snapping goes through intround, and interp through the inline minimum, maximum and clamp. The
 * region test has two stages: cw_edge sorts an edge by direction and stores its slope, then
 * inside_cw_edge compares a point with it.
 */
#include "util/numeric.h"

#include <cmath>

#include "util/data_file.h"
#include "util/game_strings.h"

// ---- range and box tests ---------------------------------------------------------------------------

int intrange(int x, int x1, int x2) { return x1 <= x && x <= x2; }
int fltrange(float x, float x1, float x2) { return x1 <= x && x <= x2; }
int intbox(int x, int y, int x1, int y1, int x2, int y2) { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
int fltbox(float x, float y, float x1, float y1, float x2, float y2) {
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

// ---- clamping and wrapping ----------------------------------------------------------------------------

int intlim(int in, int min, int max) {
    if (in < min) return min;
    if (in > max) return max;
    return in;
}

// With 0..359, 360 gives 0 and -1 gives 359, but 800 gives 440, still outside.
int intwrap(int in, int min, int max) {
    if (in < min) return in + (max - min + 1);
    if (in > max) return in - (max - min + 1);
    return in;
}

// Both ends stay as they are: with 0..360, 360 is kept and -10 becomes 350.
float fltwrap(float in, float min, float max) {
    if (in < min) return in + (max - min);
    if (in > max) return in - (max - min);
    return in;
}

// ---- rounding and snapping -----------------------------------------------------------------------------

float fltnear(float in, float nearest) {
    // With nearest 5, 7 gives 1.4 and snaps to 5, while 7.5 gives 1.5 and snaps to 10. The step
    // must not be 0, and the quotient must fit an int.
    float q = in / nearest;
    return (float)intround(q) * nearest;
}

int intnear(int in, int nearest) { return (int)fltnear((float)in, (float)nearest); }

// ---- minimum and maximum -----------------------------------------------------------------------------

int intmin2(int x1, int x2) { return x1 < x2 ? x1 : x2; }
int intmax2(int x1, int x2) { return x1 > x2 ? x1 : x2; }
float fltmin3(float x1, float x2, float x3) {
    float m = fltmin2(x1, x2);
    return x3 < m ? x3 : m;
}

float fltmax3(float x1, float x2, float x3) {
    float m = fltmax2(x1, x2);
    return x3 > m ? x3 : m;
}

float fltmin4(float x1, float x2, float x3, float x4) { return fltmin2(fltmin2(x1, x2), fltmin2(x3, x4)); }

float fltmax4(float x1, float x2, float x3, float x4) { return fltmax2(fltmax2(x1, x2), fltmax2(x3, x4)); }

// ---- exchange -------------------------------------------------------------------------------------------

void int_switch(int* a, int* b) {
    int t = *a;
    *a = *b;
    *b = t;
}

void flt_switch(float* a, float* b) {
    float t = *a;
    *a = *b;
    *b = t;
}

void chr_switch(char* a, char* b) {
    char t = *a;
    *a = *b;
    *b = t;
}

void str_switch(char* a, char* b) {
    // C_s holds the old a while b overwrites it, so whatever C_s held before is lost.
    C_to_C(a, C_s);
    C_to_C(b, a);
    C_to_C(C_s, b);
}

// ---- signs, squares, distances ---------------------------------------------------------------------

float fastfabs(float in) { return in >= 0 ? in : -in; }
float fast_abs(int in) { return (float)std::fabs((double)in); }
float sign(float in) { return in < 0 ? -1.0f : 1.0f; }
float sqr(float in) { return in * in; }
float signsqr(float in) { return in >= 0 ? in * in : -(in * in); }
// ---- interpolation and easing ---------------------------------------------------------------------

float interp(float x1, float y1, float x2, float y2, float x, int extrap) {
    // Equal x values would divide by zero, so the mean of both ends is returned.
    if (x2 == x1) return (y1 + y2) * 0.5f;
    float y = y1 + (y2 - y1) / (x2 - x1) * (x - x1);
    if (extrap) return y;
    return fltlim(y, fltmin2(y1, y2), fltmax2(y1, y2));
}

// Pushes a value inside the band to its nearer end; the exact middle goes to hi. With -2..2, 1
// becomes 2 and -1 becomes -2.
float fallout(float in, float lo, float hi) {
    if (in < lo || in > hi) return in;
    return in < (lo + hi) * 0.5f ? lo : hi;
}

// Covers the fraction speedrat of the remaining gap per call: from 0 towards 100 at 0.25 it gives
// 25, then 43.75.
float closer_assymp(float nowval, float termval, float speedrat) {
    return termval * speedrat + (1 - speedrat) * nowval;
}

// ---- region test -------------------------------------------------------------------------------------

CwEdge cw_edge(float x1, float z1, float x2, float z2) {
    // Dividing the smaller difference by the larger keeps the slope within -1..1, however steep
    // the edge. From (0,0) to (4,2) it is kAboveZ with slope 0.5.
    const float dx = x2 - x1, dz = z2 - z1;
    if (dx > 0) {
        if (dz > dx) return {CwEdge::kLeftOfX, x1, z1, dx / dz};
        if (-dz > dx) return {CwEdge::kRightOfX, x1, z1, dx / dz};
        return {CwEdge::kAboveZ, x1, z1, dz / dx};
    }
    if (dx < 0) {
        if (dz > -dx) return {CwEdge::kLeftOfX, x1, z1, dx / dz};
        if (-dz > -dx) return {CwEdge::kRightOfX, x1, z1, dx / dz};
        return {CwEdge::kBelowZ, x1, z1, dz / dx};
    }
    if (dz > 0) return {CwEdge::kLeftOfX1, x1, z1, 0};
    if (dz < 0) return {CwEdge::kRightOfX1, x1, z1, 0};
    // An edge of no length has no inner side, so no point passes.
    return {CwEdge::kNever, x1, z1, 0};
}

char inside_cw_reg(float x1, float z1, float x2, float z2, float x, float z, float dis) {
    return char(inside_cw_edge(cw_edge(x1, z1, x2, z2), x, z, dis));
}
