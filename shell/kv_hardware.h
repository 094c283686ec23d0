// Set Hardware screen (screen 5) and the motion-platform output.
#pragma once
#include "util/kv_host.h"  // motion_platform

void start_hardware();
void handle_hardware();

// Megabytes of video memory the current display and the booked textures need.
float return_vram();

// The records as last sent (7 and 14 floats).
const float* motion_moti_record();
const float* motion_vrnt_record();

// Hooks for outside hardware; they do nothing in this game.
void init_hardware_out();
void update_hardware_out();
void close_hardware_out(int last_call);
