// The scenery and the weather of a city planet seen from a cockpit in the middle of the city, by
// day and by night, and the cirrus and storm skies, beside the fill-only frame (a cleared window
// covered by one full-window quad) measured in the same run.  Prints the median of each and its
// ratio to the fill-only frame.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_setup.h"
#include "bench_short.h"
#include "battle/battle_services.h"
#include "gfx/texture_load.h"
#include "gfx/draw.h"
#include "platform/platform.h"
#include "render/view_cone.h"
#include "render/plot_frame.h"
#include "render/render_services.h"
#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "shell/qrt_main.h"
#include "util/numeric.h"
#include "util/game_strings.h"

namespace {

bool setup() {
    if (!bench_battle_screen()) return false;
    for (int a = 0; a < ATAW_SLOTS; ++a) ata2[a].type = a < SIDE_SLOTS ? CLASS_ATLANTIC : CLASS_NIGHTMARE1;
    return bench_quick_game("ter_c_harbour");
}

// The cockpit of an ATAW in the city, looking north along the street, and the window of the
// terrain around it as the frame's culling step leaves it.
void cockpit() {
    const float x = 12800, z = -12800;
    con.view_type = 0, con.zoom = 1;
    con.cock_the = con.cock_psi = 0;
    con.view_xyz[0] = x, con.view_xyz[1] = find_local_y(-1, x, z, "bench") + 9, con.view_xyz[2] = z;
    con.view_psi = 0, con.view_the = -2, con.view_phi = 0;
    ata1[0].x = x, ata1[0].z = z;
    mnw.ic_plot = int(x / 50), mnw.jc_plot = int(-z / 50);
    mnw.i1_plot = mnw.ic_plot - 40, mnw.i2_plot = mnw.ic_plot + 40;
    mnw.j1_plot = mnw.jc_plot - 4, mnw.j2_plot = mnw.jc_plot + 40;
    mnw.planet = 0;
    get_viewing_cone(90, 0, 0, 2000, 9, 9, 1);
}

void scene_start(float sky_r, float sky_g, float sky_b, float light) {
    for (auto& band : con.rgb_sky) band[0] = sky_r, band[1] = sky_g, band[2] = sky_b;
    glDepthMask(GL_TRUE);
    glClearColor(sky_r, sky_g, sky_b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    bench_camera();
    bench_sun(light);
    glFogf(GL_FOG_START, 1150);
    glFogf(GL_FOG_END, 2000);
    r_manual_lighting = g_manual_lighting = b_manual_lighting = 0.5f * (0.3f + 0.8f) * light;
}

// Frames warmed before the timed ones (the first lays the objects out), 1 in the short run.
int warm_frames = 5;

// The median frame time.
template <class F>
double ms_per_frame(F frame, int n) {
    for (int k = 0; k < warm_frames; ++k) frame();
    glFinish();
    std::vector<double> ms;
    for (int k = 0; k < n; ++k) {
        mnw.elapsed_time += 0.05f;
        ++mnw.cntr;
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return bench_median(ms);
}

}  // namespace

int main(int argc, char** argv) {
    const bool brief = bench_short_run(argc, argv);  // --short: 5 frames a scene instead of 60
    if (brief) warm_frames = 1;
    if (!setup()) {
        std::printf("no OpenGL context or no world\n");
        return 1;
    }
    mnw.prd = 0.05f;
    cockpit();
    const int n = brief ? 5 : 60;
    const double fill = ms_per_frame([] { bench_fill_frame(1); }, n);
    const double day = ms_per_frame(
        [] {
            scene_start(0.5f, 0.65f, 0.9f, 1);
            plot_objects(1150, 2000);
        },
        n);
    int seen = 0;
    for (int o = 0; o < obj_max_use; ++o) seen += obj_vis[o];
    const double night = ms_per_frame(
        [] {
            scene_start(0.03f, 0.04f, 0.1f, 0.25f);
            plot_objects(1150, 2000);
        },
        n);
    sta2.tstorm = 0;
    const double cirrus = ms_per_frame(
        [] {
            scene_start(0.5f, 0.65f, 0.9f, 1);
            if (sta2.has_cirrus) plot_clouds(2000);
        },
        n);
    sta2.tstorm = 1;
    const double storm = ms_per_frame(
        [] {
            scene_start(0.3f, 0.32f, 0.36f, 0.6f);
            lightning_step(mnw.prd);  // the strikes, as the battle's step makes them
            if (sta2.has_cumulus) plot_clouds(2000);
        },
        n);
    std::printf("  objects in the world         %8d, in the cone %d\n", obj_max_use, seen);
    std::printf("fill-only frame                %8.2f ms\n", fill);
    std::printf("scenery by day                 %8.2f ms  (%.2f x fill-only)\n", day, day / fill);
    std::printf("scenery by night               %8.2f ms  (%.2f x fill-only)\n", night, night / fill);
    std::printf("cirrus sky                     %8.2f ms  (%.2f x fill-only)\n", cirrus, cirrus / fill);
    std::printf("storm clouds and lightning     %8.2f ms  (%.2f x fill-only)\n", storm, storm / fill);
    return 0;
}
