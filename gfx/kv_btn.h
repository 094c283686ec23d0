// Immediate-mode widgets: frames, labels, buttons, lists, sliders and number entry.
#pragma once

void BTN_frame1(int type, float x_center, float y_center, float dx_control);
void BTN_frame2(int type, float x, float y, float dx, float dy, const char* label);
void BTN_zap_boxes(int status);
int BTN_bool_action(float x_center, float y_center, int pressed, int show_press, const char* label);
int BTN_boolean(float x, float y, int* var, const char* label, const char* help);
int BTN_is_int(float x, float y, int* var, int target, const char* label, const char* help);
int BTN_textlist(float x, float y, int* var, const char* c_list, const char* label, const char* help);
int BTN_float_range(int color, float x, float y, float* var, int dig, int dec, float lo, float hi,
                    const char* label, const char* help);
int util_slide_scale(float x, float y, int dir, float data1, float data2, float* data, const char* label1,
                     const char* label2, const char* label3, int allow_change, const char* help);
