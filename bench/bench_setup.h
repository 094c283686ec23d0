// What every benchmark program sets up before it times anything: an offscreen GL window (unless
// the caller chose another video driver) and the folders of the generated resource set; for the
// drawing benchmarks the battle screen's GL state and textures, and the planets to load.
#pragma once
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "battle/battle_services.h"
#include "battle/weapons.h"

#include "gfx/display_state.h"
#include "gfx/texture_load.h"
#include "gfx/gl_setup.h"
#include "gfx/draw.h"
#include "gfx/texture_ids.h"
#include "platform/platform.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "setup/init_mission.h"
#include "records/world_records.h"
#include "records/game_records.h"
#include "records/battle_records.h"
#include "shell/qrt_main.h"
#include "records/shell_records.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

// An offscreen window of w x h pixels with its GL context; false when there is none.  What the
// game's start-up makes of the driver is made of it here too: whether textures clamp to their edge
// texels (the border-blending clamp costs the renderer a slower way of sampling).
inline bool bench_gl_window(int w, int h) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!plat_video_init() || !plat_create_window_gl("bench", w, h, 32)) return false;
    OGL_fixed_state();  // the state the game's start-up sets once: pixel rows unpadded, the fog hint
    tex_clamp_avail = MACIBM_driver_flags(OGL_driver_text(OGL_TEXT_RENDERER), OGL_driver_text(OGL_TEXT_VERSION),
                                          OGL_driver_text(OGL_TEXT_EXTENSIONS))
                          .tex_clamp_avail;
    return true;
}

// The resource folders beside the program, as the game finds them at start-up.
inline void bench_resource_paths() {
    char app[500];
    plat_app_folder(app, sizeof app);
    C_to_C(app, app_path);
    C_plus_C(app_path, "Quarrant Resources:bitmaps:", bmp_path);
    C_plus_C(app_path, "Quarrant Resources:planets:", pla_path);
}

// For the programs that step the world without drawing it: a small window (the loaders want a GL
// context) and the resource folders.  Says so and gives false when there is no context.
inline bool bench_world_window() {
    if (!bench_gl_window(640, 480)) {
        std::printf("no OpenGL context\n");
        return false;
    }
    bench_resource_paths();
    return true;
}

// The battle screen as it stands before its first frame, in a window of 1024 x 768 scaled by
// `scale` (the screen records say how): the angle constants and tables, the palette, the GL
// state the drawers rely on, the interface atlas and the battle textures.  False when there is
// no GL context.  Degrees turn into radians by pi / 180 here, a last bit apart from start-up's
// 1 / (180 / pi): the fixed pictures of bench_battle_frame --shot were taken so.
inline bool bench_battle_screen(float scale = 1) {
    constexpr int W = 1024, H = 768;
    if (!bench_gl_window(int(W * scale), int(H * scale))) return false;
    bench_resource_paths();
    mnw.xres = W * scale, mnw.yres = H * scale, mnw.xy_scale = scale, mnw.xoff = mnw.yoff = 0;
    mnw.win_dx = W, mnw.win_dy = H, mnw.tres = 5, mnw.win_mode = SCR_BATTLE, mnw.top_win = 0;
    con.pi = 3.1415927f, con.pim2 = 2 * con.pi, con.pid2 = con.pi / 2;
    con.radtodeg = 180 / con.pi, con.degtorad = con.pi / 180;
    con.nmtomtrs = 1852;
    for (int d = 0; d <= 360; ++d) {
        lookup_sin[d] = sinf(d * con.degtorad);
        lookup_cos[d] = cosf(d * con.degtorad);
    }
    r_manual_lighting = g_manual_lighting = b_manual_lighting = 1;
    OGL_init_palette();
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glAlphaFunc(GL_GREATER, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    int dx, dy;
    OGL_texbmp(BMP_TO_TEXTURE, TEX_INTERFACE_ATLAS, BMP_FILTER_KEYED, "general_interface", &dx, &dy);
    load_texes();
    return true;
}

// A quick game on the named planet for the machines already in ata2 (slot 0 the player's);
// false when the planet does not load.
inline bool bench_quick_game(const char* planet) {
    sta2.game_type = GAME_QUICK;
    sta1.a = 0;
    C_to_C(planet, sta1.pla_name);
    return load_mission() == 1;
}

// Of the named planets, the one whose world holds the most scenery objects, and that count in
// *objects.  Each is loaded in turn with no machines on the field; the last one stays loaded.
inline const char* bench_planet_with_most_objects(std::initializer_list<const char*> planets, int* objects) {
    const char* best = nullptr;
    int most = -1;
    for (const char* p : planets) {
        for (int a = 0; a < ATAW_SLOTS; ++a) ata2[a].type = NO_CLASS;
        C_to_C(p, sta1.pla_name);
        load_mission();
        if (obj_max_use > most) most = obj_max_use, best = p;
    }
    *objects = most;
    return best;
}

// The kinds of projectile whose flight draws no random numbers.
inline constexpr int kBenchSteadyKinds[11] = {WPN_VULCAN,     WPN_STINGER,   WPN_PULSE,  WPN_QUAD_VULCAN,
                                              WPN_ION_MORTAR, WPN_SEEKER,    WPN_HICAP,  WPN_GUIDED_ION,
                                              WPN_GUIDED_MG,  WPN_LIGHTNING, WPN_TORPEDO};

// A projectile of kind `type` in flight somewhere within `spread` m of (x, z) on the map, 2 to 40 m
// above the ground, on a random heading at its launch speed (at least 100 m/s), for a second more
// and with no target found yet.  Only the steady kinds keep two runs from one generator state
// alike.
inline void bench_projectile(wpn_struct& p, int type, float x, float z, float spread) {
    std::memset(&p, 0, sizeof p);
    p.type = type;
    p.xyz[0] = fltlim(x + fltrand(-spread, spread), 600, 25000);
    p.xyz[2] = fltlim(z + fltrand(-spread, spread), -25000, -600);
    p.xyz[1] = find_local_y(-1, p.xyz[0], p.xyz[2], "bench") + fltrand(2, 40);
    p.psi = fltrand(0, 360);
    const float v = std::fmax(wpn_vin[p.type], 100.0f);
    p.vxyz[0] = v * std::sin(p.psi * con.degtorad);
    p.vxyz[2] = -v * std::cos(p.psi * con.degtorad);
    p.time = mnw.elapsed_time + 1;
    p.targ_dis_sqr = 9.9e9f;
}

// The battle's 3-D view of the window as the frame sets it up: the perspective of the 1024 x 768
// screen out to 3111.3 m and the camera of con (position, heading and pitch).
inline void bench_camera() {
    OGL_viewport(3, -1, -1, 1, 1, 0, 0, 1024, 768, 1, 3111.3f, 1);
    glRotatef(con.view_the, -1, 0, 0);
    glRotatef(con.view_psi, 0, 1, 0);
    glTranslatef(-con.view_xyz[0], -con.view_xyz[1], -con.view_xyz[2]);
}

// Light 0 as a sun high in the south-east at `light` times full strength (1 by day).
inline void bench_sun(float light) {
    const float amb[4] = {0.3f * light, 0.3f * light, 0.3f * light, 1},
                dif[4] = {0.8f * light, 0.8f * light, 0.8f * light, 1};
    const float pos[4] = {0.3f, 1, 0.4f, 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, amb);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, dif);
    glLightfv(GL_LIGHT0, GL_POSITION, pos);
}

// The fill-only frame the drawing figures are measured against: the window cleared and covered
// by `quads` full-window textured quads.
inline void bench_fill_frame(int quads) {
    glDepthMask(GL_TRUE);
    glClearColor(0.5f, 0.6f, 0.75f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    for (int k = 0; k < quads; ++k)
        OGL_2dquad(TEX_INTERFACE_ATLAS, COL_WHITE, 1, 0, 0, 0, 0, 0, 768, 0, 1, 1024, 768, 1, 1, 1024, 0, 1, 0, 1, 7,
                   9);
}

// The median of the figures (the machine is shared, so a mean would mostly measure the neighbours).
inline double bench_median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}
