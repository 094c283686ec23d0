// Joystick input: up to two sticks, a running calibration of every axis, axis roles with a dead
// zone and a power curve for the first three, mouse flying when no stick is present, and button
// commands played as game keys.  Also the Set Joystick page (screen 6).
#pragma once
#include "util/kv_host.h"  // JOY_AXES and JOY_get

constexpr int JOY_SLOTS = 64;
constexpr float JOY_RESET_LO = 9.9e9f, JOY_RESET_HI = -9.9e9f;

void JOY_init();
void scale_rev_axis(int en, float min, float max, float* val);
float JOY_curve(float dat, int axis);
void JOY_press_one(int use);
void JOY_release_one(int use);
void JOY_press_always(int use);
void JOY_release_always(int use);
void JOY_close();

// Button slots pressed in the latest JOY_get.
int JOY_slot_pressed(int slot);

// Set Joystick page.
void start_joyaxis();
void handle_joyaxis();
void JOY_assign_axis();
