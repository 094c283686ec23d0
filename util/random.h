// The game's random-number generator with its three streams: the battle's, the looks' and the world's.
#pragma once
#include <cstdint>

// ---- random numbers ------------------------------------------------------------------------------
// The battle's stream: a 15-bit linear congruential generator that starts from state 1 with the
// program.  The game never seeds it (from the clock or otherwise), so each run draws the same
// sequence; only tests and harnesses put it in a state of their own (rand_set_state).
int intrand(int min, int max);        // uniform over min..max inclusive, one draw
float fltrand(float min, float max);  // min..max, both ends reachable, one draw
// Repeatable values from the 1000-entry table filled with the generator's first 1000 draws.
float flt_seedrand(float min, float max, int seed);
int int_seedrand(int min, int max, int seed);
// Current generator state (for tests and diagnostics).
uint32_t rand_state();
// Puts the generator in a given state (a test or a harness that wants repeatable draws).
void rand_set_state(uint32_t state);
// The looks' random numbers: what only looks or sounds (sparks, flicker, a bolt's path, the spin of
// debris, the mipmaps' texel picks, the camera's glitches, the title camera's shots, the jets'
// wander) draws from a stream of its own, the same generator with a state of its own (from 1 too,
// and set only by tests and harnesses), so the one above serves the battle alone and a battle
// plays the same whether and however it is drawn.
int look_intrand(int min, int max);
float look_fltrand(float min, float max);
uint32_t look_rand_state();
void look_rand_set_state(uint32_t state);
// The world's random numbers: what builds a planet's world (the second flat ground's patches, the
// automatic city's blocks, the forests) and the sky's stars draw from a stream of their own, the
// same generator with a state of its own, started from a name (the planet's) and a number, so
// that every machine builds one planet alike: the two machines of a network game fight in one
// world, whatever their own generators drew before.
void world_rand_start(const char* name, uint32_t salt = 0);
int world_intrand(int min, int max);
float world_fltrand(float min, float max);
uint32_t world_rand_state();
