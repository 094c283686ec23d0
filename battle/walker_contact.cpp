// Contact stage of the walker dynamics step: feet, body, turret and armed mounts against the
// ground, the turret slew, the jets, the semi-implicit integration inside the battle area, the
// gyro stabiliser with the commanded yaw rate, the attitude, and the hard-landing and water damage.
#include "battle/walker_contact.h"

#include <cmath>

#include "battle/battle_services.h"
#include "battle/walker.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/battle_records.h"  // TARG_*
#include "records/catalogue.h"
#include "records/world_records.h"
#include "util/numeric.h"
#include "util/random.h"

namespace {

// Centre of face c (0..5: x min, x max, y min, y max, z min, z max) of a part box.
void face_centre(const float* box, int c, float* p) {
    p[0] = (box[0] + box[1]) / 2;
    p[1] = (box[2] + box[3]) / 2;
    p[2] = (box[4] + box[5]) / 2;
    // Replaces one coordinate of the box centre: c = 3 writes box[3] into p[1], giving the middle
    // of the y max face.
    p[c / 2] = box[c];
}

// The clamp keeps the index inside landuse even for a position at or beyond the edge of the grid.
int grid_index_x(float x) {
    return intlim(int(interp(ret_xm(0), 0, ret_xm(GRID_LAST), GRID_LAST, x, 1)), 0, GRID_N - 1);
}
int grid_index_z(float z) {
    return intlim(int(interp(ret_zm(0), 0, ret_zm(GRID_LAST), GRID_LAST, z, 1)), 0, GRID_N - 1);
}

}  // namespace

void walker_contact_stage(int a, const gait_drive& g) {
    ata1_struct& d = ata1[a];
    ata2_struct& s = ata2[a];
    const float prd = mnw.prd;
    const float m = s.config_mass;
    // Softens springs and dampers when steps are long: 1 at 20 steps a second, 0.5 at 10. A stiff
    // spring held over a long step would overshoot and throw the machine about.
    const float rate_rat = interp(20, 1, 10, 0.5f, 1 / prd, 0);

    float y_def = 0;
    int onground = 0;
    const float fric = interp(0, 1, 20, 2, s.V, 0);

    for (int p = PART_BODY; p <= s.wpnDIM + 19 && p < ATAW_PARTS; ++p) {
        const bool foot = p == 18 || p == 19;
        const bool mount = p >= PART_MOUNT0;
        if (!foot && p != PART_BODY && p != PART_TURRET && !mount) continue;
        if (mount && s.wpn_opt[p - PART_MOUNT0] == WPN_NONE) continue;

        float spr_con = 20, spr_dmp = 10;
        // Feet get the stiffer springs only while the machine is within 30 degrees of upright; a
        // toppled one rests on them as on its other parts.
        if (foot && std::fabs(d.the) < 30 && std::fabs(d.phi) < 30) {
            spr_con = 50;
            spr_dmp = 15;
        }
        spr_con *= m;
        spr_dmp *= m;
        // This is the flag from the end of the previous step. In water the feet meet a far softer
        // bottom, and the other parts are skipped below.
        if (s.in_water) {
            spr_con *= 0.04f;
            spr_dmp *= 0.04f;
        }
        spr_con *= rate_rat;
        spr_dmp *= rate_rat;

        if (foot) {
            const int l = p - 18;
            const float* sole = s.xyz_leg[l][7];
            if (handle_contact_point(a, p, 0, d.x, s.vx_wrl, sole[0], 0, d.y, s.vy_wrl, sole[1] - s.len_leg[7],
                                     g.vy_leg_ata[l], &y_def, d.z, s.vz_wrl, sole[2], g.vz_leg_ata[l], spr_con, spr_dmp,
                                     fric, fric))
                onground = 1;
            // A foot on the ground gathers the body's turn in degrees and takes up the shock
            // travel, at most len_leg[6]. In the air the gathered turn fades and the travel is
            // released.
            if (y_def > 0) {
                s.foot_rot[l] += con.radtodeg * s.Rrad * prd;
                s.shock_def[l] = fltlim(y_def, 0, s.len_leg[6]);
            } else {
                s.foot_rot[l] *= 1 - prd;
                s.shock_def[l] = 0;
            }
            continue;
        }
        if (s.in_water) continue;
        for (int c = 0; c < 6; ++c) {
            float pt[3];
            face_centre(s.bnd_box[p], c, pt);
            // Turret and mounts ride on tur_dy, so their boxes are raised by it; a mount's box is
            // also relative to its own mounting point.
            if (p == PART_TURRET) pt[1] += s.tur_dy;
            if (mount) {
                const float* mo = s.xyzwpn_mount[p - PART_MOUNT0];
                pt[0] += mo[0];
                pt[1] += mo[1] + s.tur_dy;
                pt[2] += mo[2];
            }
            float def = 0;
            if (handle_contact_point(a, p, c, d.x, s.vx_wrl, pt[0], 0, d.y, s.vy_wrl, pt[1], 0, &def, d.z, s.vz_wrl,
                                     pt[2], 0, spr_con, spr_dmp, fric, fric))
                onground = 1;
        }
    }

    // Turret slew, finer when the player zooms in.
    const float k = std::sqrt(0.1f * s.shield_rad);
    // The rate follows the error and saturates at 90 degrees a second before the division by k:
    // from 22.5 degrees of error in pitch, from 15 in heading. Wrapping the heading error takes
    // the short way round, so from -170 to 170 the turret turns -20, not 340.
    float pitch_rate = fltlim((d.thepos_tur_req_DEG - s.the_tur) * 4, -90, 90) / k;
    float head_rate = fltlim(fltwrap(d.psipos_tur_req_DEG - s.psi_tur, -180, 180) * 6, -90, 90) / k;
    if (a == sta1.a) {
        const float zoom = aim_zoom();
        pitch_rate /= zoom;
        head_rate /= zoom;
    }
    // A failed or fixed turret keeps its heading but can still pitch.
    if (!s.fail_turret && !has_fixed_turret(s.type)) s.psi_tur = fltwrap(s.psi_tur + head_rate * prd, -180, 180);
    s.the_tur += pitch_rate * prd;

    // Adds the jets' thrust to the body force sums, so it must run before they are turned into
    // world axes.
    walker_jets(a);

    // Linear motion: velocity first, then position with the new velocity, inside the battle area.
    float fE, fU, fS;
    lcl_to_wrl(s.fside, s.fnrml, s.faxil, &fE, &fU, &fS, a);
    // Gravity acts along world y, so it is subtracted after the turn into world axes.
    const float ax = fE / m, ay = fU / m - con.g, az = fS / m;
    s.vx_wrl += (ax + s.vx_netcor) * prd;
    d.x = fltlim(d.x + prd * s.vx_wrl, 500, 25100);
    s.vy_wrl += (ay + s.vy_netcor) * prd;
    d.y += prd * s.vy_wrl;
    s.vz_wrl += (az + s.vz_netcor) * prd;
    d.z = fltlim(d.z + prd * s.vz_wrl, -25100, -500);

    // Looked up at the new position; it serves the water damage below and the contact loop of the
    // next step.
    s.in_water = landuse[grid_index_x(d.x)][grid_index_z(d.z)] == LU_WATER;

    s.V = pythag(s.vx_wrl, s.vy_wrl, s.vz_wrl);
    s.vx_wrl_ave = closer_assymp(s.vx_wrl_ave, s.vx_wrl, prd);
    s.vy_wrl_ave = closer_assymp(s.vy_wrl_ave, s.vy_wrl, prd);
    s.vz_wrl_ave = closer_assymp(s.vz_wrl_ave, s.vz_wrl, prd);

    // Rotation: gyro stabiliser (two halves, one per gyro) and the commanded yaw rate.
    const float max_turn_rate = con.degtorad * interp(0, 90, 120, 30, s.V, 0) / k;
    // Each working gyro of a living machine adds 2. With both gone, or on a wreck, only the small
    // term from the density still rights and damps it.
    float k_stab = sta2.density * 0.01f;
    if (d.integrity > 0 && !s.fail_gyro1) k_stab += 2;
    if (d.integrity > 0 && !s.fail_gyro2) k_stab += 2;
    const float mi = s.shield_rad * s.shield_rad * m;
    s.Pdot = s.L / mi + k_stab * (-0.05f * d.phi - 2 * s.Prad);
    s.Qdot = s.M / mi + k_stab * (-0.05f * d.the - 2 * s.Qrad);
    // Without an outside moment the yaw rate settles at half of max_turn_rate times the request,
    // whatever k_stab is: 45 degrees a second for a full request at standstill with k = 1.
    s.Rdot = s.N / mi + k_stab * (max_turn_rate * d.psidot_cha_req_RAT - 2 * s.Rrad);
    s.Prad += (s.Pdot + s.Prad_netcor) * prd;
    s.Qrad += (s.Qdot + s.Qrad_netcor) * prd;
    s.Rrad += (s.Rdot + s.Rrad_netcor) * prd;
    // Changes the attitude angles, so the cached sines and cosines are out of date until
    // walker_final_stage refreshes them.
    update_quaternion(s.Prad, s.Qrad, s.Rrad, &d.the, &d.psi, &d.phi, s.q);

    const float load = s.fnrml / m;
    // Only the excess over 750 hurts: a load of 850 costs a tenth of integrity_max. It must be
    // read before the closing stage clears fnrml.
    if (load > 750)
        hit_do_damage(TARG_ATAW, a, a, intrand(2, 3), WPN_LANDING, 0, (load - 750) * s.integrity_max * 0.001f);
    if (s.in_water && onground && mnw.puff1)
        hit_do_damage(TARG_ATAW, a, a, intrand(2, 3), WPN_WATER, 0, 0.05f * s.integrity_max);

    // A leaky sum of the load beyond gravity; standing still, where load equals con.g, it sinks
    // back to zero.
    if (a == sta1.a) msc.hud_vert_v = (1 - prd) * (msc.hud_vert_v + 0.5f * (load - con.g));
}
