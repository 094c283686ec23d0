/*
 * Three streams share one generator step but keep separate states, so drawing from one never
 * shifts another. The battle's stream also supplies the table behind the seeded functions, and its
 * drawing functions make sure that table is filled first. Seeded lookups then only read it and use
 * up no draws.
 */
#include "util/random.h"

#include <cstdint>

// ---- random numbers --------------------------------------------------------------------------------

namespace {

uint32_t g_rand_state = 1;  // constant-initialised: valid before any constructor runs
uint32_t g_look_state = 1;  // the looks' stream
bool g_table_filled = false;
float rand_rat[1000];

// Unsigned arithmetic wraps modulo 2^32, which the generator relies on. State 1 becomes
// 1103527590, whose bits 16 to 30 give 16838.
int draw15(uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return (int)((state >> 16) & 32767u);
}
int draw15() { return draw15(g_rand_state); }

// For 1..6, a draw of 16838 gives 1 + 101028 / 32768 = 4. The 64-bit span keeps wide ranges from
// overflowing, but one draw reaches at most 32768 different values.
int int_from(int64_t r, int min, int max) {
    int64_t span = (int64_t)max - (int64_t)min + 1;
    return (int)((int64_t)min + r * span / 32768);
}

float scale_draw(int r, float min, float max) {
    float t = (float)((double)r * (double)(max - min) * (1.0 / 32767.0));
    return min + t;
}

// The table takes the generator's first 1000 draws, whichever module draws first.
void fill_rand_rat() {
    if (g_table_filled) return;
    g_table_filled = true;
    for (int i = 0; i < 1000; i++) rand_rat[i] = scale_draw(draw15(), 0.0f, 0.9999f);
}

// Constructors in other source files may draw before this one runs, so the drawing functions call
// the fill too, and the flag makes it happen once.
struct rand_rat_filler {
    rand_rat_filler() { fill_rand_rat(); }
} g_fill_before_main;

// Seeds 1000 apart share an entry; -1 leaves remainder -1 and so uses entry 999.
int table_index(int seed) {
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

int look_intrand(int min, int max) { return int_from(draw15(g_look_state), min, max); }
float look_fltrand(float min, float max) { return scale_draw(draw15(g_look_state), min, max); }
uint32_t look_rand_state() { return g_look_state; }
void look_rand_set_state(uint32_t state) { g_look_state = state; }

namespace {
uint32_t g_world_state = 1;  // the world's stream
}  // namespace

void world_rand_start(const char* name, uint32_t salt) {
    // FNV-1a over the name, then the number: a start that every machine finds alike
    uint32_t h = 2166136261u;
    // A null name hashes like an empty one. The unsigned cast gives the same hash whether plain
    // char is signed or not.
    for (const char* c = name; c && *c; ++c) h = (h ^ uint32_t(static_cast<unsigned char>(*c))) * 16777619u;
    for (int k = 0; k < 4; ++k) h = (h ^ ((salt >> (8 * k)) & 0xFFu)) * 16777619u;
    g_world_state = h;
}
int world_intrand(int min, int max) { return int_from(draw15(g_world_state), min, max); }
float world_fltrand(float min, float max) { return scale_draw(draw15(g_world_state), min, max); }
uint32_t world_rand_state() { return g_world_state; }

float flt_seedrand(float min, float max, int seed) {
    fill_rand_rat();
    return min + (max - min) * rand_rat[table_index(seed)];
}

int int_seedrand(int min, int max, int seed) {
    fill_rand_rat();
    float span = (float)((int64_t)max - (int64_t)min + 1);
    // Table entries stop at 0.9999, so for 1..6 the largest product is 5.9994, cut to 5, and the
    // result stays at 6.
    return (int)((int64_t)min + (int64_t)(span * rand_rat[table_index(seed)]));
}

uint32_t rand_state() { return g_rand_state; }

void rand_set_state(uint32_t state) {
    fill_rand_rat();  // the table keeps the generator's first 1000 draws, whatever is set later
    g_rand_state = state;
}
