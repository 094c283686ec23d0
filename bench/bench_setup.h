// What every benchmark program sets up before it times anything: an offscreen GL window (unless
// the caller chose another video driver) and the folders of the generated resource set; for the
// drawing benchmarks the battle screen's GL state and textures, and the planets to load.
#pragma once
#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "gfx/display_state.h"
#include "gfx/kv_bitmap.h"
#include "gfx/kv_graph.h"
#include "platform/platform.h"
#include "setup/ataw_records.h"
#include "setup/init_mission.h"
#include "setup/world_records.h"
#include "shell/kv_types.h"
#include "shell/qrt_main.h"
#include "shell/shell_records.h"
#include "util/kv_string.h"

// An offscreen window of w x h pixels with its GL context; false when there is none.
inline bool bench_gl_window(int w, int h) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return plat_video_init() && plat_create_window_gl("bench", w, h, 32);
}

// The resource folders beside the program, as the game finds them at start-up.
inline void bench_resource_paths() {
    char app[500];
    plat_app_folder(app, sizeof app);
    C_to_C(app, app_path);
    C_plus_C(app_path, "Quarrant Resources:bitmaps:", bmp_path);
    C_plus_C(app_path, "Quarrant Resources:planets:", pla_path);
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
    mnw.win_dx = W, mnw.win_dy = H, mnw.tres = 5, mnw.win_mode = 0, mnw.top_win = 0;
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
    OGL_texbmp(-100, 300, -106, "general_interface", &dx, &dy);
    load_texes();
    return true;
}

// A quick game on the named planet for the machines already in ata2 (slot 0 the player's);
// false when the planet does not load.
inline bool bench_quick_game(const char* planet) {
    sta2.game_type = 0;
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
        for (int a = 0; a < ATAW_SLOTS; ++a) ata2[a].type = -1;
        C_to_C(p, sta1.pla_name);
        load_mission();
        if (obj_max_use > most) most = obj_max_use, best = p;
    }
    *objects = most;
    return best;
}
