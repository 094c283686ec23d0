// Stand-ins for the drawing layer and widgets the shell's screens call, until they land.
#include "gfx/kv_bitmap.h"
#include "gfx/kv_btn.h"
#include "gfx/kv_graph.h"

// stand-in until the drawing layer lands
void OGL_setstate(int, int, int, int, int, int, int) {}
// stand-in until the drawing layer lands
void OGL_line(int, float, float, float, float, float) {}
// stand-in until the drawing layer lands
void OGL_fillrect(int, float, float, float, float, float) {}
// stand-in until the drawing layer lands
void OGL_2dquad(int, int, float, float, float, float, float, float, float, float, float, float, float, float,
                float, float, float, float, float, int, int, int) {}
// stand-in until the drawing layer lands
void OGL_sbuf() {}
// stand-in until the text layer lands
void OGL_string(int, float, float, const char*, float, int) {}
// stand-in until the text layer lands
void OGL_number(int, float, float, float, int, int, int, int) {}
// stand-in until the widgets land
void BTN_frame1(int, float, float, float) {}
// stand-in until the widgets land
void BTN_frame2(int, float, float, float, float, const char*) {}
// stand-in until the widgets land
void BTN_zap_boxes(int) {}
// stand-in until the widgets land
int BTN_bool_action(float, float, int, int, const char*) { return 0; }
// stand-in until the widgets land
int BTN_boolean(float, float, int*, const char*, const char*) { return 0; }
// stand-in until the widgets land
int BTN_is_int(float, float, int*, int, const char*, const char*) { return 0; }
// stand-in until the widgets land
int BTN_textlist(float, float, int*, const char*, const char*, const char*) { return 0; }
// stand-in until the widgets land
int BTN_float_range(int, float, float, float*, int, int, float, float, const char*, const char*) { return 0; }
// stand-in until the widgets land
int util_slide_scale(float, float, int, float, float, float*, const char*, const char*, const char*, int,
                     const char*) { return 0; }
// stand-in until the texture loader lands
int OGL_texbmp(int, int, int, char*, int* dx, int* dy) { *dx = *dy = 0; return 0; }
