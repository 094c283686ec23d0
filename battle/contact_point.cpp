// One contact point of an ATAW against the ground (spring, damper and adaptive friction), the
// accumulation of its force and moment into the ATAW's sums, the rotations between body and world
// axes and the attitude quaternion's integration.
#include "battle/contact_point.h"

#include <cmath>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "sound/sound_buffers.h"
#include "util/numeric.h"

namespace {

constexpr int CONTACT_POINTS = 26;  // point numbers are the part numbers 0..25
// Larger than CONTACT_POINTS, so points 26..56 have a friction gain of their own but no touch-down
// memory.
constexpr int GAIN_POINTS = 57;

// The contact normal: the world's up axis.
const float terr_normal[3] = {0, 1, 0};
// 1 while point en, face c of slot w touched the ground at its last evaluation.
int o_g[ATAW_SLOTS][CONTACT_POINTS][6];
// Adaptive side-friction gain and the last side-friction ratio, by point number only: shared by
// every ATAW and every face of a point.
float gain[GAIN_POINTS];
float o_side_friction_rat[GAIN_POINTS];

}  // namespace

// Clearing the touch flags makes a foot already standing on the ground count as a new touch at its
// next evaluation, with sound and dust. The zeroed gains are lifted to 1 by the limit in
// handle_contact_point before use.
void contact_reset_run_state() {
    for (auto& slot : o_g)
        for (auto& point : slot)
            for (int& face : point) face = 0;
    for (int k = 0; k < GAIN_POINTS; ++k) gain[k] = o_side_friction_rat[k] = 0;
}

// The three add functions only accumulate: each adds a body-axis force to its sum and the force
// times its lever arms to the moments, so the order of points and forces does not matter.
void addFagear(int w, float faxil, float X, float Y) {
    ata2_struct& s = ata2[w];
    s.faxil += faxil;
    s.M += faxil * Y;
    s.N += faxil * X;
}

void addFsgear(int w, float fside, float Y, float Z) {
    ata2_struct& s = ata2[w];
    s.fside += fside;
    s.L += fside * Y;
    s.N -= fside * Z;
}

void addFngear(int w, float fnrml, float X, float Z) {
    ata2_struct& s = ata2[w];
    s.fnrml += fnrml;
    s.L -= fnrml * X;
    s.M -= fnrml * Z;
}

// Roll, then pitch, then heading.
void lcl_to_wrl(float x_lcl, float y_lcl, float z_lcl, float* x, float* y, float* z, int w) {
    const ata2_struct& s = ata2[w];
    const float x1 = x_lcl * s.cosphi + y_lcl * s.sinphi;
    const float y1 = y_lcl * s.cosphi - x_lcl * s.sinphi;
    const float y2 = y1 * s.costhe - z_lcl * s.sinthe;
    const float z2 = y1 * s.sinthe + z_lcl * s.costhe;
    *x = x1 * s.cospsi - z2 * s.sinpsi;
    *y = y2;
    *z = x1 * s.sinpsi + z2 * s.cospsi;
}

// Heading, pitch and roll undone.
void wrl_to_lcl(float x_wrl, float y_wrl, float z_wrl, float* x, float* y, float* z, int w) {
    // The inverse of lcl_to_wrl for the same slot, from the same stored sines and cosines; both
    // turn directions only, so positions need the machine's origin added separately.
    const ata2_struct& s = ata2[w];
    const float x1 = x_wrl * s.cospsi + z_wrl * s.sinpsi;
    const float z2 = z_wrl * s.cospsi - x_wrl * s.sinpsi;
    const float y1 = z2 * s.sinthe + y_wrl * s.costhe;
    *x = x1 * s.cosphi - y1 * s.sinphi;
    *y = x1 * s.sinphi + y1 * s.cosphi;
    *z = z2 * s.costhe - y_wrl * s.sinthe;
}

// One integration step of the body rates over mnw.prd, then the angles are read back from the
// quaternion. q is updated in place, so each row already uses the new values of the rows before
// it.
void update_quaternion(float Prad, float Qrad, float Rrad, float* the, float* psi, float* phi, float* q) {
    const float k = 0.5f * mnw.prd;
    const float P = Prad, Q = Qrad, R = Rrad;
    q[0] += k * (-P * q[1] - Q * q[2] - R * q[3]);
    q[1] += k * (P * q[0] + R * q[2] - Q * q[3]);
    q[2] += k * (Q * q[0] - R * q[1] + P * q[3]);
    q[3] += k * (Q * q[1] + R * q[0] - P * q[2]);
    // The step changes the quaternion's length; bringing it back to 1 keeps the matrix terms below
    // a pure rotation.
    const float n = std::sqrt(1 / (q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]));
    for (int i = 0; i < 4; ++i) q[i] *= n;
    const float b11 = q[0] * q[0] + q[1] * q[1] - q[2] * q[2] - q[3] * q[3];
    const float b12 = 2 * (q[0] * q[3] + q[1] * q[2]);
    const float b13 = 2 * (q[1] * q[3] - q[0] * q[2]);
    const float b23 = 2 * (q[0] * q[1] + q[2] * q[3]);
    const float b33 = q[0] * q[0] - q[1] * q[1] - q[2] * q[2] + q[3] * q[3];
    *psi = fltwrap(std::atan2(b12, b11) * con.radtodeg, 0, 360);
    *the = fltwrap(-std::asin(fltlim(b13, -1, 1)) * con.radtodeg, -180, 180);
    *phi = fltwrap(std::atan2(b23, b33) * con.radtodeg, -180, 180);
}

// Returns 1 while the point is in the ground, else 0 with no force added. def_y_veh is written in
// both cases, 0 when clear of the ground.
int handle_contact_point(int w, int en, int c, float x_glo_ctr, float vx_glo_ctr, float x_veh, float vx_veh,
                         float y_glo_ctr, float vy_glo_ctr, float y_veh, float vy_veh, float* def_y_veh,
                         float z_glo_ctr, float vz_glo_ctr, float z_veh, float vz_veh, float spr_con, float spr_dmp,
                         float fco_lat, float fco_lon) {
    ata2_struct& s = ata2[w];
    const float max_f = con.g * s.config_mass * 10;

    // Velocity of the point in body axes: its own plus the body's rotation.
    const float P = s.Prad, Q = s.Qrad, R = s.Rrad;
    const float vxp = vx_veh + y_veh * P - z_veh * R;
    const float vyp = vy_veh - x_veh * P - z_veh * Q;
    const float vzp = vz_veh + x_veh * R + y_veh * Q;

    float xw, yw, zw, vxw, vyw, vzw;
    lcl_to_wrl(x_veh, y_veh, z_veh, &xw, &yw, &zw, w);
    xw += x_glo_ctr;
    yw += y_glo_ctr;
    zw += z_glo_ctr;
    lcl_to_wrl(vxp, vyp, vzp, &vxw, &vyw, &vzw, w);
    vxw += vx_glo_ctr;
    vyw += vy_glo_ctr;
    vzw += vz_glo_ctr;

    // Positive when the point is below the ground: ground at 12.0 and point at 11.9 give 0.1.
    const float tot_def_veh = find_local_y(w, xw, zw, "handlecontactpoint") - yw;
    const float v_shock = -(vxw * terr_normal[0] + vyw * terr_normal[1] + vzw * terr_normal[2]);
    // The lower limit keeps the damper from pulling a fast rising point down: the ground can only
    // push.
    const float f_tot_tire_veh = fltlim(tot_def_veh * spr_con + v_shock * spr_dmp, 0, max_f);

    const float depth = fltlim(tot_def_veh, 0, 999.9f);
    float dxl, dyl, dzl;
    wrl_to_lcl(depth * terr_normal[0], depth * terr_normal[1], depth * terr_normal[2], &dxl, &dyl, &dzl, w);
    *def_y_veh = dyl;

    // Guards the o_g index; a point outside the table still gets its forces, but no touch-down
    // sound or dust.
    const bool own_point = en >= 0 && en < CONTACT_POINTS && c >= 0 && c < 6;
    if (tot_def_veh <= 0) {
        if (own_point) o_g[w][en][c] = 0;
        return 0;
    }

    // Only the first evaluation in contact gets here. The sound is for the player's machine alone,
    // the dust for every slot.
    if (own_point && o_g[w][en][c] == 0) {
        if (w == sta1.a) {
            int buffer = ata1[w].integrity / s.integrity_max < 0.5f ? SOUND_FOOT2 : SOUND_FOOT1;
            if (s.in_water) buffer = SOUND_SPLASH;
            play_buffer(buffer, 0, 1.0f, 1.0f);
        }
        hit_start_draw(-1, -1, xw, yw + tot_def_veh, zw, FX_DUST);
    }
    if (own_point) o_g[w][en][c] = 1;

    // Sliding: direction and speed of the point over the ground, in body axes.
    float vxl, vyl, vzl;
    wrl_to_lcl(vxw, vyw, vzw, &vxl, &vyl, &vzl, w);
    // The negated velocity makes the friction oppose the sliding: a point moving towards -z gives
    // angle 0 and a positive axial ratio.
    const float beta_srf = std::atan2(-vxl, -vzl) * con.radtodeg * con.degtorad;
    const float v_srf = pythag(vxl, vyl, vzl);

    const int gi = (en >= 0 && en < GAIN_POINTS) ? en : 0;
    gain[gi] = fltlim(gain[gi], 1, 50);
    const float side_friction_rat = fltlim(std::sin(beta_srf) * v_srf * gain[gi], -1, 1);
    const float axil_friction_rat = fltlim(std::cos(beta_srf) * v_srf * gain[gi], -1, 1);
    // The gain grows while the side friction keeps its sign and halves when it flips, which damps
    // chatter: 1, 1.5, 2.25, then 1.125 after a flip. The axial ratio uses the same gain but does
    // not steer it.
    gain[gi] *= sign(side_friction_rat) == sign(o_side_friction_rat[gi]) ? 1.5f : 0.5f;
    o_side_friction_rat[gi] = side_friction_rat;

    // Side grip fades from full at no load to a tenth at max_f; the next factor halves it when
    // ticks slow from 20 to 10 a second. Axial friction takes neither.
    const float g_rat = interp(0, 1, max_f, 0.1f, f_tot_tire_veh, 0);
    const float fr_rat = interp(20, 1, 10, 0.5f, 1 / mnw.prd, 0);

    const float frx = f_tot_tire_veh * fco_lat * side_friction_rat * g_rat * fr_rat;
    const float frz = f_tot_tire_veh * fco_lon * axil_friction_rat;
    float fwx, fwy, fwz;
    // The ground's push is known in world axes, so friction is turned there, the push added, and
    // the sum turned back for the body-axis sums.
    lcl_to_wrl(frx, 0, frz, &fwx, &fwy, &fwz, w);
    fwx += f_tot_tire_veh * terr_normal[0];
    fwy += f_tot_tire_veh * terr_normal[1];
    fwz += f_tot_tire_veh * terr_normal[2];
    float fx, fy, fz;
    wrl_to_lcl(fwx, fwy, fwz, &fx, &fy, &fz, w);

    // The arm is raised by the depth, so side and axial forces act at about ground level, not at
    // the sunken point.
    addFsgear(w, fx, y_veh + tot_def_veh, z_veh);
    addFngear(w, fy, x_veh, z_veh);
    addFagear(w, fz, x_veh, y_veh + tot_def_veh);
    return 1;
}
