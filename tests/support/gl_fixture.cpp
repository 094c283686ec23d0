#include "gl_fixture.h"

#include <GL/gl.h>

#include <cstdlib>
#include <vector>

#include "gfx/draw.h"
#include "platform/platform.h"
#include "setup/init_mission.h"

namespace {
int g_context = 0;  // contexts made here; the one open is current while plat_window() is there
}  // namespace

int gl_fixture_context() { return g_context; }

void gl_fixture_close() {
    if (plat_window()) plat_shutdown();
}

bool gl_fixture_open(int width, int height) {
    if (g_context == 0 || !plat_window()) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!plat_video_init()) return false;
        if (!plat_create_window_gl("test", 1280, 1024, 32)) return false;
        // the tests post their own window messages: drop the create and first-repaint messages
        plat_msg m;
        while (plat_peek_message(&m)) {
        }
        // The world built under an earlier context has no land textures in this one: the next
        // load builds it again instead of keeping it as loaded.
        if (g_context > 0) world_forget_planet();
        g_context++;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glAlphaFunc(GL_GREATER, 0.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // as the game's fixed state: the interface quads run clockwise
    glDisable(GL_DITHER);
    glViewport(0, 0, width, height);
    return true;
}

void gl_fixture_read(int x, int y, unsigned char rgb[3]) {
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

void gl_fixture_clear(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glDepthMask(GL_TRUE);  // a drawer may have left depth writes off, which would keep the old depths
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void gl_fixture_mark_texture(int tex) {
    const unsigned char marker[4] = {1, 2, 3, 77};
    OGL_bindtex(tex, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, marker);
}

bool gl_fixture_texture_marked(int tex) {
    OGL_bindtex(tex, 1);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<unsigned char> px(size_t(w) * size_t(h) * 4 + 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return (px[0] == 1 && px[1] == 2 && px[2] == 3) || px[3] == 77;
}
