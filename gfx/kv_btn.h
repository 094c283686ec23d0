// The immediate-mode widget kit: panels, labels, buttons, sliders, lists and text entry.
#pragma once

void BTN_util_element(float x, float y, float s, float t, int lit);
void BTN_frame2(int type, float x, float y, float dx, float dy, const char* label);
int BTN_bool_action(float x_center, float y_center, int pressed, int show_press, const char* label);
int BTN_is_int(float x, float y, int* var, int target, const char* label, const char* help);
