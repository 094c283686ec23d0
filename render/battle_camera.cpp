// The battle camera for each view type, and the cockpit display state: the power-on of the
// displays at the start of a battle, the glitches of failed display systems and the fade of the
// light amplification.
#include <cmath>

#include "battle/battle_services.h"
#include "render/plot_frame.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "util/numeric.h"
#include "util/random.h"

int hud_showing = 1, rad_showing = 1, cam_showing = 1;
float lgt_enh_rat = 0;
float ter_off_the = 0, ter_off_psi = 0, ter_off_phi = 0;
float hud_x1_os = 0, hud_y1_os = 0, hud_x2_os = 0, hud_y2_os = 0;
float time_next_glitch[6] = {0, 0, 0, 0, 0, 0};
int cam_view = 0;

// The first cockpit view that each class sees through a hull camera instead of its cockpit's
// windows, by class code: that view and those behind it, up to aft.  The classes whose cockpit
// turns with the turret to every side have none.
constexpr int NO_HULL_CAMERA = NUM_COCKPIT_VIEWS;
const int kHullCameraFrom[] = {
    VIEW_LEFT135,                                                                                    // 0 Genesis
    NO_HULL_CAMERA,                                                                                  // 1 Atlantic
    VIEW_LEFT135,                                                                                    // 2 Olympic
    VIEW_LEFT135,                                                                                    // 3 Huron
    VIEW_LEFT90,                                                                                     // 4 Agamemnon
    VIEW_LEFT135,                                                                                    // 5 Marathon
    VIEW_LEFT90,                                                                                     // 6 Cyclone
    VIEW_LEFT90,                                                                                     // 7 Tornado
    VIEW_LEFT90,                                                                                     // 8 Galaxy
    NO_HULL_CAMERA,                                                                                  // 9 Titanic
    NO_HULL_CAMERA, NO_HULL_CAMERA, NO_HULL_CAMERA, NO_HULL_CAMERA, NO_HULL_CAMERA, NO_HULL_CAMERA,  // 10..15 aliens
};
QR_ROWS(kHullCameraFrom, NUM_CLASSES);

int plot_uses_hull_camera(int type, int view_type) {
    return class_ok(type) && view_type >= kHullCameraFrom[type] && view_type <= VIEW_AFT ? 1 : 0;
}

void plot_camera() {
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    const int V = intlim(scn.view_ataw, 0, ATAW_SLOTS - 1);
    const int vt = con.view_type;
    const ata1_struct& p1 = ata1[P];
    const ata2_struct& p2 = ata2[P];
    cam_view = plot_uses_hull_camera(p2.type, vt);
    con.cock_the = 0, con.cock_psi = 0;

    if (is_cockpit_view(vt)) {
        // the heading of each cockpit view from the turret's, by view type
        static const float kLook[] = {0, -45, 45, -90, 90, -135, 135, 180};
        QR_ROWS(kLook, NUM_COCKPIT_VIEWS);
        con.cock_the = cam_view ? 0 : p2.the_tur;
        con.cock_psi = p2.psi_tur + kLook[vt];
        float x = p2.xyzvew[0] * p2.cos_psi_tur - p2.xyzvew[2] * p2.sin_psi_tur;
        float z = p2.xyzvew[0] * p2.sin_psi_tur + p2.xyzvew[2] * p2.cos_psi_tur;
        float y = p2.xyzvew[1] + p2.tur_dy + (cam_view ? p2.camera_y_os : 0);
        if (hull_pitches_with_turret(p2.type)) {
            const float t = p2.the_tur * con.degtorad;
            const float yy = y * std::cos(t) - z * std::sin(t), zz = y * std::sin(t) + z * std::cos(t);
            y = yy, z = zz;
        }
        float wx, wy, wz;
        lcl_to_wrl(x, y, z, &wx, &wy, &wz, P);
        con.view_xyz[0] = wx + p1.x, con.view_xyz[1] = wy + p1.y, con.view_xyz[2] = wz + p1.z;
        con.view_the = p1.the, con.view_phi = p1.phi, con.view_psi = p1.psi;
    }
    if (vt == VIEW_ORBIT) {  // orbit: eased toward a point on a sphere round the ATAW, leading its motion
        const ata1_struct& v1 = ata1[V];
        const ata2_struct& v2 = ata2[V];
        const float lead = 1 - mnw.prd;
        const float ps = con.circ_psi_rad, th = con.circ_the_rad;
        const float target[3] = {
            v1.x + v2.vx_wrl_ave * lead - con.circ_dist * std::sin(ps) * std::cos(th),
            v1.y + v2.vy_wrl_ave * lead + con.circ_dist * std::sin(th),
            v1.z + v2.vz_wrl_ave * lead + con.circ_dist * std::cos(ps) * std::cos(th),
        };
        for (int k = 0; k < 3; ++k) con.view_xyz[k] = closer_assymp(con.view_xyz[k], target[k], mnw.prd);
    }
    if (vt == VIEW_SPOT) con.view_xyz[0] = con.spot_x, con.view_xyz[1] = con.spot_y, con.view_xyz[2] = con.spot_z;
    if (vt == VIEW_ORBIT || vt == VIEW_SPOT || vt == VIEW_TITLE_FEED) {
        const float y_min = find_local_y(-1, con.view_xyz[0], con.view_xyz[2], "general min view y") + 2;
        if (con.view_xyz[1] < y_min) con.view_xyz[1] = y_min;
        const float dx = con.view_xyz[0] - ata1[V].x, dy = con.view_xyz[1] - ata1[V].y,
                    dz = con.view_xyz[2] - ata1[V].z;
        con.view_the = -std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * con.radtodeg;
        con.view_psi = -std::atan2(dx, dz) * con.radtodeg;
        con.view_phi = 0;
    }
    con.view_psi = fltwrap(con.view_psi, 0, 360);
}

void plot_display_decay() {
    const float k = 4 * mnw.prd;
    ter_off_the = closer_assymp(ter_off_the, 0, k);
    ter_off_psi = closer_assymp(ter_off_psi, 0, k);
    ter_off_phi = closer_assymp(ter_off_phi, 0, k);
    hud_x1_os = closer_assymp(hud_x1_os, 0, k);
    hud_x2_os = closer_assymp(hud_x2_os, 0, k);
    hud_y1_os = closer_assymp(hud_y1_os + msc.hud_vert_v * mnw.prd, 0, k);
    hud_y2_os = closer_assymp(hud_y2_os + msc.hud_vert_v * mnw.prd, 0, k);
}

void plot_view_rect(int view_type, float* x1, float* y1, float* dx, float* dy) {
    if (view_type == VIEW_PREVIEW) *x1 = 48, *y1 = 58, *dx = 640, *dy = 350;
    else if (view_type == VIEW_TITLE_FEED) *x1 = 180, *y1 = 228, *dx = 796, *dy = 464;
    else *x1 = -mnw.xoff, *y1 = 0, *dx = 1024 + 2 * mnw.xoff, *dy = 768 + mnw.yoff;
}

namespace {

// A glitch of one failure kind: true when it fires this frame, with the time re-armed by `interval`
// (drawn only when it fires, from the state before the effect).
bool glitch_fires(int kind, bool failed) { return failed && mnw.elapsed_time > time_next_glitch[kind]; }
void rearm(int kind, float interval) { time_next_glitch[kind] = mnw.elapsed_time + interval; }

}  // namespace

void plot_display_update() {
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    const ata2_struct& p = ata2[P];
    if (msc.init_time < 0.2f) {  // the displays come on, the HUD growing from the middle
        hud_showing = rad_showing = cam_showing = 1;
        lgt_enh_rat = 0;
        ter_off_the = ter_off_psi = ter_off_phi = 0;
        hud_x1_os = hud_y1_os = -9999;
        hud_x2_os = hud_y2_os = 9999;
    }

    if (p.fail_lit_en && set.lit_en) {
        if (glitch_fires(0, true)) {
            rearm(0, look_fltrand(0, 0.5f));
            lgt_enh_rat = look_fltrand(0, 1);
        }
    } else {
        lgt_enh_rat = fltlim(lgt_enh_rat + (set.lit_en ? mnw.prd : -mnw.prd), 0, 1);
    }
    if (glitch_fires(1, p.fail_hud_ter)) {
        rearm(1, look_fltrand(0, 1));
        ter_off_the = look_fltrand(-90, 90), ter_off_psi = look_fltrand(-90, 90), ter_off_phi = look_fltrand(-90, 90);
    }
    if (glitch_fires(2, p.fail_hud_shake)) {
        rearm(2, look_fltrand(0, 1));
        hud_x1_os = look_fltrand(-200, 200), hud_y1_os = look_fltrand(-200, 200);
        hud_x2_os = look_fltrand(-200, 200), hud_y2_os = look_fltrand(-200, 200);
    }
    if (glitch_fires(3, p.fail_hud_radar)) {
        rearm(3, rad_showing ? look_fltrand(0, 0.7f) : look_fltrand(0, 0.2f));
        rad_showing = !rad_showing;
    }
    if (glitch_fires(4, p.fail_hud_flick)) {
        rearm(4, hud_showing ? look_fltrand(0, 0.2f) : look_fltrand(0, 0.7f));
        hud_showing = !hud_showing;
    }
    if (glitch_fires(5, p.fail_cameras)) {
        rearm(5, look_fltrand(0, 0.5f));
        cam_showing = !cam_showing;
    }
}
