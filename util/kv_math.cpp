/*
 * Supplies the game's clock, its repeatable random numbers and small helpers for clamping,
 * wrapping, easing and edge tests. Two streams run the same generator with separate states, so
 * draws for the looks never shift the main sequence. The seeded functions consume no draw of their
 * own: they read a table filled from the main stream's first 1000 draws, which is why the main
 * stream's functions make sure it is filled before they draw or set the state.
 */
#include "util/kv_math.h"

#include <cmath>

#include "platform/platform.h"
#include "util/kv_file.h"
#include "util/kv_string.h"

// ---- clock ---------------------------------------------------------------------------------------

namespace {

// The machine's millisecond tick count, taken once so that the run's own time is counted from a
// small base: a float of seconds then keeps whole-millisecond steps for days instead of coarsening
// with the machine's up-time, while the value still differs from run to run.
struct clock_base {
    uint32_t start = plat_tick_ms();
    // A tick count of 86,400,123 gives 400,123, so the first reading is about 400.123 seconds.
    uint32_t offset_ms = start % 1000000u;
};

const clock_base& base_clock() {
    // Set on the first call and fixed from then on.
    static const clock_base b;
    return b;
}

float (*g_clock_override)() = nullptr;

}  // namespace

float time_sec() {
    if (g_clock_override) return g_clock_override();
    const clock_base& b = base_clock();
    uint32_t ms = plat_tick_ms() - b.start;  // unsigned: survives the tick count's wrap
    // Added and divided in double, so rounding to float happens only once.
    return (float)(((double)ms + (double)b.offset_ms) / 1000.0);
}

void time_sec_override(float (*clock)()) { g_clock_override = clock; }

// ---- random numbers --------------------------------------------------------------------------------

namespace {

uint32_t g_rand_state = 1;  // constant-initialised: valid before any constructor runs
uint32_t g_look_state = 1;  // the looks' stream
bool g_table_filled = false;
float rand_rat[1000];

int draw15(uint32_t& state) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 30 of the state, a value from 0 to 32767.
    return (int)((state >> 16) & 32767u);
}
int draw15() { return draw15(g_rand_state); }

int int_from(int64_t r, int min, int max) {
    // Dividing by 32768, one more than the largest draw, keeps the result from passing max: for 1
    // to 6, draw 32767 gives 1 + 5 = 6. The 64-bit span holds even the full int range.
    int64_t span = (int64_t)max - (int64_t)min + 1;
    return (int)((int64_t)min + r * span / 32768);
}

float scale_draw(int r, float min, float max) {
    // Here the divisor is 32767, so the largest draw reaches max itself.
    float t = (float)((double)r * (double)(max - min) * (1.0 / 32767.0));
    return min + t;
}

// The table takes the generator's first 1000 draws, whichever module draws first.
void fill_rand_rat() {
    if (g_table_filled) return;
    g_table_filled = true;
    // The 0.9999 ceiling keeps entries below 1, so int_seedrand cannot step past max for ordinary
    // spans: 6 * 0.9999 truncates to 5.
    for (int i = 0; i < 1000; i++) rand_rat[i] = scale_draw(draw15(), 0.0f, 0.9999f);
}

// Fills the table before main; constructors in other files may run earlier, which the fill calls
// inside the functions cover.
struct rand_rat_filler {
    rand_rat_filler() { fill_rand_rat(); }
} g_fill_before_main;

int table_index(int seed) {
    // The remainder takes the seed's sign, so -3 leaves -3 and becomes index 997.
    int i = seed % 1000;
    return i < 0 ? i + 1000 : i;
}

}  // namespace

int intrand(int min, int max) {
    fill_rand_rat();
    return int_from(draw15(), min, max);
}

float fltrand(float min, float max) {
    fill_rand_rat();
    return scale_draw(draw15(), min, max);
}

// No table fill is needed here, because the table never draws from this stream.
int look_intrand(int min, int max) { return int_from(draw15(g_look_state), min, max); }
float look_fltrand(float min, float max) { return scale_draw(draw15(g_look_state), min, max); }
uint32_t look_rand_state() { return g_look_state; }
void look_rand_set_state(uint32_t state) { g_look_state = state; }

// The same seed gives the same fraction throughout the run, and seeds 1000 apart share an entry if
// they have the same sign.
float flt_seedrand(float min, float max, int seed) {
    fill_rand_rat();
    return min + (max - min) * rand_rat[table_index(seed)];
}

int int_seedrand(int min, int max, int seed) {
    fill_rand_rat();
    float span = (float)((int64_t)max - (int64_t)min + 1);
    return (int)((int64_t)min + (int64_t)(span * rand_rat[table_index(seed)]));
}

uint32_t rand_state() { return g_rand_state; }

void rand_set_state(uint32_t state) {
    fill_rand_rat();  // the table keeps the generator's first 1000 draws, whatever is set later
    g_rand_state = state;
}

// ---- range and box tests ---------------------------------------------------------------------------

int intrange(int x, int x1, int x2) { return x1 <= x && x <= x2; }
int fltrange(float x, float x1, float x2) { return x1 <= x && x <= x2; }
int intbox(int x, int y, int x1, int y1, int x2, int y2) {
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}
int fltbox(float x, float y, float x1, float y1, float x2, float y2) {
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

// ---- clamping and wrapping ----------------------------------------------------------------------------

int intlim(int in, int min, int max) {
    if (in < min) return min;
    if (in > max) return max;
    return in;
}

// Both ends are distinct values, hence the + 1: 370 in 0 to 359 becomes 10. Only one span is added
// or removed, so the input must lie within one span of the range.
int intwrap(int in, int min, int max) {
    if (in < min) return in + (max - min + 1);
    if (in > max) return in - (max - min + 1);
    return in;
}

// The ends count as the same point, so the span has no + 1; a value equal to max stays max.
float fltwrap(float in, float min, float max) {
    if (in < min) return in + (max - min);
    if (in > max) return in - (max - min);
    return in;
}

// ---- rounding and snapping -----------------------------------------------------------------------------

float fltnear(float in, float nearest) {
    // nearest must not be zero, and the quotient must fit an int: 17 snapped to 5 gives 3.4, then
    // 3, then 15.
    float q = in / nearest;
    return (float)intround(q) * nearest;
}

// Goes through float, which holds every whole number exactly only up to 16,777,216.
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

float fltmin4(float x1, float x2, float x3, float x4) {
    return fltmin2(fltmin2(x1, x2), fltmin2(x3, x4));
}

float fltmax4(float x1, float x2, float x3, float x4) {
    return fltmax2(fltmax2(x1, x2), fltmax2(x3, x4));
}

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

// Overwrites C_s, so neither argument may be C_s and nothing kept there survives the call.
void str_switch(char* a, char* b) {
    C_to_C(a, C_s);
    C_to_C(b, a);
    C_to_C(C_s, b);
}

// ---- signs, squares, distances ---------------------------------------------------------------------

float fastfabs(float in) { return in >= 0 ? in : -in; }
float fast_abs(int in) { return (float)std::fabs((double)in); }
// Zero counts as positive, so the result is never 0.
float sign(float in) { return in < 0 ? -1.0f : 1.0f; }
float sqr(float in) { return in * in; }
float signsqr(float in) { return in >= 0 ? in * in : -(in * in); }
// ---- interpolation and easing ---------------------------------------------------------------------

float interp(float x1, float y1, float x2, float y2, float x, int extrap) {
    // Equal x values would divide by zero; the mean of the two y values stands in.
    if (x2 == x1) return (y1 + y2) * 0.5f;
    float y = y1 + (y2 - y1) / (x2 - x1) * (x - x1);
    if (extrap) return y;
    // y1 may be the larger, so the limits are sorted first: from (0, 10) to (10, 20), x = 15 gives
    // 25, held to 20.
    return fltlim(y, fltmin2(y1, y2), fltmax2(y1, y2));
}

// Values inside the band jump to its nearer end, the midpoint going to hi; others pass unchanged.
// With 2 and 4, 2.9 gives 2 and 3 gives 4.
float fallout(float in, float lo, float hi) {
    if (in < lo || in > hi) return in;
    return in < (lo + hi) * 0.5f ? lo : hi;
}

// Covers the share speedrat of the remaining distance per call, so the pace depends on the call
// rate: from 0 towards 10 at 0.25 it gives 2.5, then 4.375.
float closer_assymp(float nowval, float termval, float speedrat) {
    return termval * speedrat + (1 - speedrat) * nowval;
}

// ---- region test -------------------------------------------------------------------------------------

CwEdge cw_edge(float x1, float z1, float x2, float z2) {
    // The slope is taken along the edge's longer axis, so its size never exceeds 1 and the divisor
    // is never zero. From (0, 0) to (10, 5) the edge is kAboveZ with slope 0.5; an exact diagonal
    // also takes the z form.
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
    // Both ends coincide, so the edge has no direction and gets its own kind.
    return {CwEdge::kNever, x1, z1, 0};
}

// Classifies the edge anew on each call; to test many points against one edge, keep the cw_edge
// result and call inside_cw_edge.
char inside_cw_reg(float x1, float z1, float x2, float z2, float x, float z, float dis) {
    return char(inside_cw_edge(cw_edge(x1, z1, x2, z2), x, z, dis));
}
