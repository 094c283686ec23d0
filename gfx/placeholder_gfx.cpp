// Stand-ins for the drawing layer, textures and widgets, so that start-up runs end to end.
#include <GL/gl.h>

#include "gfx/kv_bitmap.h"
#include "gfx/kv_btn.h"
#include "gfx/kv_graph.h"
#include "platform/platform.h"
#include "shell/qrt_main.h"
#include "shell/shell_records.h"

int to_array = 0;  // stand-in until the drawing layer lands

// stand-in until the drawing layer lands
void OGL_setstate(int, int, int, int, int, int, int) {}
// stand-in until the drawing layer lands
void OGL_viewport(int, float, float, float, float, float, float, float, float, float, float, float) {
    glViewport(0, 0, int(mnw.xres), int(mnw.yres));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-mnw.xoff, 1024 + mnw.xoff, 0, 768 + mnw.yoff, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
// stand-in until the drawing layer lands
void OGL_bindtex(int tex, int) { glBindTexture(GL_TEXTURE_2D, GLuint(tex)); }
// stand-in until the drawing layer lands
void OGL_assigncolor(int, float, float, float) {}
// stand-in until the drawing layer lands
void OGL_init_palette() {}
// stand-in until the drawing layer lands
void OGL_pulse_palette(float) {}
// stand-in until the drawing layer lands
void OGL_2dquad(int, int, float, float, float, float, float, float, float, float, float, float, float, float,
                float, float, float, float, float, int, int, int) {}
// stand-in until the drawing layer lands
void OGL_sbuf() { plat_swap_buffers(); }
// stand-in until the drawing layer lands
void OGL_plot_background() {
    glClearColor(r_back / 255.0f, g_back / 255.0f, b_back / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
// stand-in until the bitmap-font text lands
void OGL_string(int, float, float, const char*, float, int) {}
// stand-in until texture loading lands
int OGL_texbmp(int, int, int, const char*, int* dx, int* dy) {
    *dx = 0;
    *dy = 0;
    return 0;
}
// stand-in until texture loading lands
void OGL_load_tex(const char*, int index, int, int rgb_type, int dx, int dy, unsigned char* array) {
    glBindTexture(GL_TEXTURE_2D, GLuint(index));
    glTexImage2D(GL_TEXTURE_2D, 0, rgb_type, dx, dy, 0, GLenum(rgb_type), GL_UNSIGNED_BYTE, array);
}
// stand-in until the widget kit lands
void BTN_util_element(float, float, float, float, int) {}
// stand-in until the widget kit lands
void BTN_frame2(int, float, float, float, float, const char*) {}
// stand-in until the widget kit lands
int BTN_bool_action(float, float, int, int, const char*) { return 0; }
// stand-in until the widget kit lands
int BTN_is_int(float, float, int*, int, const char*, const char*) { return 0; }
