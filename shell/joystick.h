// Joystick input: up to two sticks, a running calibration of every axis, axis roles with a dead
// zone and a power curve for the first three, mouse flying when no stick is present, and button
// commands played as game keys.
#pragma once
#include "records/shell_records.h"  // JOY_AXES

constexpr int JOY_SLOTS = 64;

// Reads the sticks: the roles' values into the outputs (axes no stick feeds keep the caller's
// value), the raw axes into raw_dat; with full_dat 1 the buttons play their commands.  The battle
// reaches it through battle_stick_hook.
void JOY_get(float* joy_ptch, float* joy_roll, float* joy_hdng, float* joy_thro, float* joy_coll, float* joy_lbrk,
             float* joy_rbrk, float* joy_prop, float* joy_mixt, float* joy_heat, float* joy_vect, float* joy_swee,
             float* raw_dat, int full_dat);
constexpr float JOY_RESET_LO = 9.9e9f, JOY_RESET_HI = -9.9e9f;

void JOY_init();
void scale_rev_axis(int en, float min, float max, float* val);
float JOY_curve(float dat, int axis);
void JOY_press_one(int use);
void JOY_release_one(int use);
void JOY_press_always(int use);
void JOY_release_always(int use);
void JOY_close();

// Button slots pressed in the latest JOY_get; pressed then and not in the JOY_get before it.
int JOY_slot_pressed(int slot);
int JOY_slot_went_down(int slot);
// Axis i's calibration starts again (its range empty until the stick moves it).
void JOY_reset_axis(int i);
