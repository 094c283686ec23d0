// The title screen (screen 10): buttons to the other screens over a background battle of
// computer-piloted ATAWs on a random planet, filmed by an automatic camera director.
#pragma once

extern int num_ataws;  // ATAWs on each side of the background battle

void start_intro();
// Whether a planet folder of this name can be the title screen's world (the scenery planets).
bool intro_title_planet(const char* name);
// For the start-up benchmark: when set, the title screen's world is this planet folder (when it is
// usable) instead of a random one; the random draws are made all the same.
extern const char* g_test_title_planet;
void handle_intro();
// The background battle's camera for one frame: a new shot once the last has run its time, and the
// camera eased toward it (handle_intro runs it before the battle's frame).
void intro_camera_step();
// The camera as at program start, its first shot due at once (for a harness, before each run).
void intro_camera_reset();

// Draws of the fit-out of one human ATAW of the background battle before the closest one is kept.
// Some classes land in their mass window with well under one draw in a hundred, so the bound is
// set where a miss practically never happens (a build takes about 10 microseconds).
constexpr int INTRO_FIT_TRIES = 2000;
// Builds slot a as a human ATAW of class cls fitted out to 90..100 percent of its mass limit
// (or the closest fit found); returns 1 when the window was reached.
int intro_fit_out(int a, int cls);
// Both fleets of the background battle: per_side human ATAWs of random classes in slots 0..,
// each fitted out by intro_fit_out, as many aliens of rising class in slots 10.., every rank
// drawn from 6 to TOP_RANK, the other slots emptied.
void intro_fleets(int per_side);
// Ground height at a camera point, the point first held on the terrain grid.
float intro_ground_height(float x, float z);
