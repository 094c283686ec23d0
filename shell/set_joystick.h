// The Set Joystick page (screen 6): the axes' roles and reversal with their calibration, and the
// commands of the buttons.
#pragma once

void start_joyaxis();
void handle_joyaxis();
void JOY_assign_axis();
