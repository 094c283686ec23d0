// Joystick input: up to two sticks, a running calibration of every axis, axis roles with a dead
// zone and a power curve for the first three, mouse flying when no stick is present, and button
// commands played as game keys.  Also the Set Joystick page (screen 6).
#pragma once

constexpr int JOY_AXES = 15;
constexpr int JOY_SLOTS = 64;
constexpr float JOY_RESET_LO = 9.9e9f, JOY_RESET_HI = -9.9e9f;

void JOY_init();
void JOY_get(float* joy_ptch, float* joy_roll, float* joy_hdng, float* joy_thro, float* joy_coll,
             float* joy_lbrk, float* joy_rbrk, float* joy_prop, float* joy_mixt, float* joy_heat,
             float* joy_vect, float* joy_swee, float* raw_dat, int full_dat);
void scale_rev_axis(int en, float min, float max, float* val);
float JOY_curve(float dat, int axis);
void JOY_press_one(int use);
void JOY_release_one(int use);
void JOY_press_always(int use);
void JOY_release_always(int use);
void JOY_close();

// Button slots pressed in the latest and the previous JOY_get.
int JOY_slot_pressed(int slot);
int JOY_slot_was_pressed(int slot);

// Set Joystick page.
void start_joyaxis();
void handle_joyaxis();
void JOY_assign_axis();
