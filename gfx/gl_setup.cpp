/*
 * Answers questions about the driver and sets OpenGL state that later drawing relies on.
 * OGL_fixed_state gives the defaults, the texture makers fill textures through OGL_load_tex and
 * then choose their filtering, and OGL_preview_scene moves the model view before handing over to
 * OGL_lit_scene. The OpenGL calls act on the current context, so one must exist first.
 */
#include "gfx/gl_setup.h"

#include <GL/gl.h>

#include "gfx/display_state.h"
#include "gfx/texture_load.h"
#include "gfx/draw.h"
#include "gfx/texture_ids.h"

// What start-up learns of the display and the driver (display_state.h); the shell sets it.
float r_manual_lighting, g_manual_lighting, b_manual_lighting;
float r_back, g_back, b_back;
int tex_clamp_avail = 0;
int is_3dfx = 0;
int num_tex_units = 0;

namespace arb {
MultiTexCoord2f glMultiTexCoord2fARB = nullptr;
MultiTexCoord2fv glMultiTexCoord2fvARB = nullptr;
ActiveTexture glActiveTextureARB = nullptr;
}  // namespace arb

const char* OGL_driver_text(int which) {
    // The order follows the OGL_TEXT_ codes: 2 picks GL_VERSION.
    static const GLenum names[4] = {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_EXTENSIONS};
    if (which < 0 || which > 3) return "";
    const char* s = reinterpret_cast<const char*>(glGetString(names[which]));
    return s ? s : "";
}

int OGL_texture_units() {
    GLint units = 0;
    glGetIntegerv(0x84E2 /* GL_MAX_TEXTURE_UNITS_ARB */, &units);
    // A driver without multitexture rejects the name with an error; one still pending from an
    // earlier call also gives 0.
    if (glGetError() != GL_NO_ERROR) units = 0;
    return units;
}

void OGL_fixed_state() {
    GLfloat ambient[4] = {0, 0, 0, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows are packed: three RGB texels take 9 bytes, where the default alignment of 4 would step
    // 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glAlphaFunc(GL_GREATER, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LEQUAL);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glHint(GL_FOG_HINT, GL_FASTEST);
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DITHER);
    glDisable(GL_LOGIC_OP);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_TEXTURE_1D);
    // Normals are used as given, so they must reach the lighting at unit length.
    glDisable(GL_NORMALIZE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
}

void OGL_back_texes(unsigned char r, unsigned char g, unsigned char b) {
    // Static keeps these 262144 bytes off the stack.
    static unsigned char tile[256 * 256 * 4];
    for (int i = 0; i < 256 * 256; i++) {
        unsigned char* t = tile + 4 * i;
        t[0] = r;
        t[1] = g;
        t[2] = b;
        t[3] = 255;
    }
    for (int id = TEX_BACKGROUND_FIRST; id < TEX_BACKGROUND_FIRST + TEX_BACKGROUND_TILES; id++) {
        OGL_load_tex("background texture", id, 0, GL_RGBA, 256, 256, tile);
        OGL_bindtex(id, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
}

void OGL_clear_color(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void OGL_new_rgb_tex(const char* path, int tex, int dx, int dy, unsigned char* rgb) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    OGL_load_tex(path, tex, 0, GL_RGB, dx, dy, rgb);
    // These calls name no texture; they act on the one OGL_load_tex leaves bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void OGL_lit_scene(const float ambient[4], const float diffuse[4], const float position[4], float fog_start,
                   float fog_end) {
    // glClear leaves the depth buffer untouched while depth writes are off, so the mask comes
    // first.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    const float fog[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, fog);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    // With start 10 and end 30, a fragment at depth 20 is half faded to black.
    glFogf(GL_FOG_START, fog_start);
    glFogf(GL_FOG_END, fog_end);
}

void OGL_preview_scene(float x, float y, float z, const float ambient[4], const float diffuse[4],
                       const float position[4], float fog_start, float fog_end) {
    // Multiplies into the current matrix without a push, so repeated calls add up unless the
    // caller reloads it.
    glTranslatef(x, y, z);
    OGL_lit_scene(ambient, diffuse, position, fog_start, fog_end);
}
