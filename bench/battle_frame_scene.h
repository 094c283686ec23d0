// The fixed battle of bench_battle_frame, shared with the picture test: the quick game's two fleets
// of 10 on the largest city planet, walking in front of the player's cockpit, now and then all
// firing, and the fixed day and night frames that two drawings of it are compared on.
#pragma once
#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench_setup.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "render/plot_frame.h"
#include "render/render_services.h"
#include "setup/init_ataw.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "util/random.h"

namespace battle_frame_scene {

inline int fire_frame_no = 0;  // frames of fire() so far: which machines start effects

inline bool setup(float scale) {
    if (!bench_battle_screen(scale)) {
        std::printf("no OpenGL context\n");
        return false;
    }

    // the quick game's two fleets on a generated planet
    ast[SIDE_HUMAN].tech_wpn = TOP_RESEARCH_LEVEL;
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        ata2[a].type = a < SIDE_SLOTS ? CLASS_ATLANTIC + a % (NUM_HUMAN_CLASSES - CLASS_ATLANTIC)
                                      : FIRST_ALIEN_CLASS + a % NUM_ALIEN_CLASSES;
        ata2[a].wpn_opt[0] = 1 + a % 8, ata2[a].wpn_opt[1] = 4 + a % 3, ata2[a].wpn_opt[2] = 8, ata2[a].wpn_opt[3] = 11;
    }
    if (!bench_quick_game("ter_c_harbour")) {
        std::printf("ter_c_harbour did not load (no resources beside the program?): no figure\n");
        return false;
    }
    for (int a = 0; a < 20; ++a) set_ataw_geo(a, ata2[a].type);
    return true;
}

// The 20 machines spread out ahead of the player, walking; the player in slot 0 at the back.
inline void place(float t) {
    const float x0 = 12800, z0 = -12800;
    for (int a = 0; a < 20; ++a) {
        const float lane = float(a % 5) - 2, row = float(a / 5);
        ata1[a].x = x0 + lane * 40 + 5 * std::sin(t + a);
        ata1[a].z = z0 - 60 - row * 45 - 3 * t;
        ata1[a].y = find_local_y(-1, ata1[a].x, ata1[a].z, "bench") + 8;
        ata1[a].psi = a < 10 ? 0 : 180;
        ata1[a].cycle = t * 2 + a;
        ata2[a].psi_tur = 10 * std::sin(t + a);
        update_ataw(a, 0);
    }
    ata1[0].x = x0, ata1[0].z = z0 + 20, ata1[0].psi = 0;
    ata2[0].targ_a = 12;
}

// Projectiles and effects of a battle at full fire: lasers, cannon shells, missiles, flames and
// a bolt, with impacts, trails and smoke.
inline void fire(float t) {
    int w = 0;
    for (int a = 1; a < 20 && w < 480; ++a)
        for (int k = 0; k < 20 && w < 480; ++k, ++w) {
            wpn_struct& p = wpn[w];
            static const int kTypes[10] = {1, 4, 6, 2, 8, 10, 11, 14, 18, 13};
            p.type = kTypes[(a + k) % 10];
            p.fire_a = a, p.fire_sel = 0;
            p.time = mnw.elapsed_time + 1;
            const float d = float(k) * 12 + std::fmod(t * 300, 12.0f);
            p.xyz[0] = ata1[a].x + (a < 10 ? 1 : -1) * 0.2f * d;
            p.xyz[1] = ata1[a].y + 4;
            p.xyz[2] = ata1[a].z + (a < 10 ? -d : d);
            p.psi = a < 10 ? 0 : 180;
            p.flame_size = 3;
        }
    if (w < 500)
        wpn[w].type = WPN_FLAME, wpn[w].time = mnw.elapsed_time + 1, wpn[w].xyz[0] = ata1[1].x,
        wpn[w].xyz[1] = ata1[1].y, wpn[w].xyz[2] = ata1[1].z - 20, ++w;
    if (w < 500)
        wpn[w].type = WPN_LIGHTNING, wpn[w].fire_a = 2, wpn[w].xyz[0] = ata1[2].x, wpn[w].xyz[1] = ata1[2].y,
        wpn[w].xyz[2] = ata1[2].z - 300;
    // about what 20 machines at full fire start in a frame: muzzle tracers, cannon and laser
    // impacts, missile trails and dust, now and then a smoke or a blast
    static const int kFx[12] = {30, 1, 4, 36, 38, 30, 1, 4, 36, 30, 32, 29};
    ++fire_frame_no;
    for (int k = 0; k < 12; ++k) {
        const int a = (k + fire_frame_no) % 20;
        const int type = kFx[k];
        if ((type == FX_WRECK_SMOKE || type == FX_WRECK_BLAST) && fire_frame_no % 4) continue;
        hit_start_draw(type == FX_TRACER ? a : -1, -1, ata1[a].x + fltrand(-10, 10), ata1[a].y + fltrand(0, 8),
                       ata1[a].z + fltrand(-10, 10), type);
    }
}

inline void cockpit_camera() {
    con.view_type = 0;
    con.zoom = 1;
    con.view_xyz[0] = ata1[0].x, con.view_xyz[1] = ata1[0].y + 6, con.view_xyz[2] = ata1[0].z;
    con.view_psi = 0, con.view_the = -4, con.view_phi = 0;
}

// One battle frame as the battle screen draws it: the screen clears neither colour nor depth
// before it (the frame clears the view's depths itself, and its sky and terrain cover the view).
inline void scene_frame(float t, bool firing) {
    mnw.elapsed_time += mnw.prd;
    msc.init_time += mnw.prd;
    place(t);
    if (firing) fire(t);
    // the flames grow as the battle's step grows them; the drawing only reads their size
    for (int w = 0; w < WPN_SLOTS; ++w)
        if (wpn[w].type == WPN_FLAME) grow_flame(w, flame_age_rat(w));
    cockpit_camera();
    plot_scn();
}

// The fixed frame `k` (0 by day, 1 by night, 2 by day under a thunderstorm) of the battle, all 20
// firing: a few frames from a known start (the clock, the battle's generator and the drawing's,
// the projectiles and effects), the last one left in the window.
// The battle clock and the scene are put back as they were afterwards.
inline void fixed_frame(int k) {
    const int tod_was = sta1.time_of_day, storm_was = sta2.tstorm;
    const float clock_was = mnw.elapsed_time, init_was = msc.init_time;
    static const int times[2] = {0, 3};
    sta1.time_of_day = times[k & 1];
    sta2.tstorm = k == 2 ? 1 : 0;
    const float strike_was = sta2.strike_stop_time;
    sta2.strike_stop_time = 0;  // no lightning left from before
    std::srand(1);
    const uint32_t rand_was = rand_state(), look_was = look_rand_state();
    rand_set_state(1);
    look_rand_set_state(1);
    fire_frame_no = 0;
    float water_dx, water_dz;
    const float water_was = terrain_water_phase();
    terrain_wave_offsets(&water_dx, &water_dz);
    terrain_set_water(0, 0, 0);
    std::memset(wpn, 0, sizeof wpn);
    std::memset(hit, 0, sizeof hit);
    for (int f = 0; f < 4; ++f) scene_frame(0.5f + 0.05f * float(f), true);
    glFinish();
    sta1.time_of_day = tod_was, sta2.tstorm = storm_was, sta2.strike_stop_time = strike_was;
    mnw.elapsed_time = clock_was, msc.init_time = init_was;
    terrain_set_water(water_was, water_dx, water_dz);
    rand_set_state(rand_was);
    look_rand_set_state(look_was);
    std::memset(wpn, 0, sizeof wpn);
    std::memset(hit, 0, sizeof hit);
}

}  // namespace battle_frame_scene
