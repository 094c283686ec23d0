// Set Hardware screen (screen 5); the motion-platform output is the battle's (battle/motion_platform.h).
#pragma once

void start_hardware();
void handle_hardware();

// Megabytes of video memory the current display and the booked textures need.
float return_vram();

// Hooks for outside hardware; they do nothing in this game.
void init_hardware_out();
void update_hardware_out();
void close_hardware_out(int last_call);
