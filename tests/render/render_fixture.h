// Shared set-up of the battle-rendering tests: the offscreen GL screen with the generated
// textures the drawers bind (class skins, insignia, weapon sheets, overlays), the start-up
// constants and tables, a flat world, a 3-D camera, and helpers to read back what was drawn.  With
// QUARRANT_SHOTS set to a folder, shot() leaves a PNG of the screen there.
#pragma once
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/gfx_fixture.h"
#include "gfx/texture_load.h"
#include "gfx/draw.h"
#include "gfx/texture_ids.h"
#include "render/land_textures.h"
#include "render/view_cone.h"
#include "render/plot_frame.h"
#include "render/render_services.h"
#include "render/view_frustum.h"
#include "setup/init_ataw.h"
#include "util/random.h"
// The fixture's tests see every global record, as they did through the one shared header.
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "shell/qrt_main.h"
#include "support/fresh_records.h"
#include "support/png_shot.h"

namespace rendertest {

// The textures of the battle drawers, loaded once per GL context of the test program.
inline void load_battle_textures() {
    static int loaded = 0;  // the context they were loaded into
    if (loaded == gl_fixture_context()) return;
    loaded = gl_fixture_context();
    load_texes();
    static const char* const skins[10] = {"t_ataws:01-genesis", "t_ataws:02-atlantic", "t_ataws:03-agamemnon",
                                          "t_ataws:04-tornado", "t_ataws:05-cyclone",  "t_ataws:06-galaxy",
                                          "t_ataws:07-olympic", "t_ataws:08-huron",    "t_ataws:09-marathon",
                                          "t_ataws:10-titanic"};
    int dx, dy;
    char name[500];
    for (int k = 0; k < 10; k++) {
        C_to_C(skins[k], name);
        OGL_texbmp(BMP_TO_TEXTURE, TEX_SKIN_FIRST + k, BMP_FILTER_MIPMAPPED, name, &dx, &dy);
    }
}

// A flat world at height h with every cell on land-texture slot `slot`.
inline void flat_world(float h, int slot = 1) {
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < GRID_N; ++j) {
            planexyz[i][j][0] = 50.0f * i, planexyz[i][j][1] = h, planexyz[i][j][2] = -50.0f * j;
            planenrml[i][j][0] = 0, planenrml[i][j][1] = 1, planenrml[i][j][2] = 0;
            PLOT_planetex[i][j] = slot;
        }
    terrain_forget();
}

inline void empty_slots() {
    std::memset(ata1, 0, sizeof ata1);
    std::memset(ata2, 0, sizeof ata2);
    for (auto& s : ata2) s.type = NO_CLASS;
}

// A battle-like 3-D view: eye at `eye` looking along heading psi (degrees) and pitch the, light
// 0 from the viewer's side, no fog to speak of.  Leaves the modelview at the world frame.
inline void camera(const float* eye, float psi, float the = 0, float zoom = 1, float light = 1) {
    con.view_xyz[0] = eye[0], con.view_xyz[1] = eye[1], con.view_xyz[2] = eye[2];
    con.view_psi = psi, con.view_the = the, con.view_phi = 0;
    con.zoom = zoom;
    // the drawers cull against the view cone of this camera, as in a battle frame
    con.cock_the = con.cock_psi = 0;
    get_viewing_cone(90, 0, 0, 2000, 2000, eye[1], 1);
    con.view_psi = psi, con.view_the = the;
    OGL_viewport(3, -1, -1, 1, 1, -mnw.xoff, 0, 1024 + mnw.xoff, 768 + mnw.yoff, 1, 3111.3f, zoom);
    glRotatef(the, -1, 0, 0);
    glRotatef(psi, 0, 1, 0);
    glTranslatef(-eye[0], -eye[1], -eye[2]);
    // and the object drawers judge what is hidden in this camera's window, as the frame records it
    glGetFloatv(GL_MODELVIEW_MATRIX, plot_world_modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, plot_world_projection);
    glGetIntegerv(GL_VIEWPORT, plot_world_viewport);
    const float amb[4] = {0.35f * light, 0.35f * light, 0.35f * light, 1},
                dif[4] = {0.75f * light, 0.75f * light, 0.75f * light, 1};
    const float pos[4] = {0.3f, 1, 0.5f, 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, amb);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, dif);
    glLightfv(GL_LIGHT0, GL_POSITION, pos);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 5000);
    glFogf(GL_FOG_END, 6000);
}

inline void shot(const char* name) {
    const char* dir = std::getenv("QUARRANT_SHOTS");
    if (!dir || !*dir) return;
    png_shot(std::string(dir) + "/" + name + ".png", 0, 0, int(mnw.xres), int(mnw.yres));
}

// Pixels of a window rectangle that differ from a background colour by more than `tol`.
inline int differing(int x, int y, int w, int h, const unsigned char* bg, int tol = 30) {
    std::string buf(size_t(w) * h * 3, '\0');
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, buf.data());
    int n = 0;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&buf[size_t(i) * 3]);
        if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > tol) ++n;
    }
    return n;
}

// Mean brightness (r + g + b) of the pixels of a window rectangle that differ from a background.
inline float mean_brightness(int x, int y, int w, int h, const unsigned char* bg, int tol = 30) {
    std::string buf(size_t(w) * h * 3, '\0');
    glFinish();
    glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, buf.data());
    double sum = 0;
    int n = 0;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&buf[size_t(i) * 3]);
        if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > tol)
            sum += p[0] + p[1] + p[2], ++n;
    }
    return n ? float(sum / n) : 0.0f;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        quicktest::fresh_records();
        gfxtest::open_screen();
        MACIBM_set_constants();
        load_battle_textures();
        glFrontFace(GL_CW);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
        glDepthFunc(GL_LEQUAL);
        empty_slots();
        mnw.prd = 0.05f;
        mnw.elapsed_time = 100;
        sta2.game_type = GAME_QUICK;
        sta1.a = 0;
        ast[SIDE_HUMAN].tech_wpn = TOP_RESEARCH_LEVEL;
        set.inf_red = 0;
        con.view_type = 8;
        filtered_light_r = filtered_light_g = filtered_light_b = 1;
        std::memset(wpn, 0, sizeof wpn);
        std::memset(hit, 0, sizeof hit);
        view_frustum_clear();  // outside a frame's 3-D layers no clip volume culls (a test may have set one)
        // nor does the window of an earlier test's camera hide objects (camera() records its own)
        std::memset(plot_world_modelview, 0, sizeof plot_world_modelview);
        std::memset(plot_world_projection, 0, sizeof plot_world_projection);
        std::memset(plot_world_viewport, 0, sizeof plot_world_viewport);
        plot_sky_sheet_radius = 0;
        // the sizes and drift of effects are drawn at random (from the drawing's own stream, and
        // the battle's for what a step starts): each test from the same draws, whatever ran before it
        rand_set_state(1);
        look_rand_set_state(1);
    }
    void TearDown() override {
        glDisable(GL_CULL_FACE);
        OGL_setstate(3, 0, 5, 7, 9, 11, 13);
        OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    }
};

}  // namespace rendertest
