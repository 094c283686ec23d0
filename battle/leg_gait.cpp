// Leg gait: poses both legs of an ATAW for the current gait phase.  Each leg is a chain of eight
// joints in body axes (x right, y up, z aft): 0 hip, 1 and 2 knees of the front and rear upper
// struts, 3 and 4 lower ends of the two lower struts, 5 ankle, 6 foot joint, 7 sole joint.
#include "battle/leg_gait.h"

#include <cmath>

#include "battle/walker.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/shell_records.h"
#include "util/numeric.h"

namespace {

// Angles are in degrees, 0 pointing a strut straight up and 180 straight down. an0 is the hip's
// middle angle, da0 its swing, po0 a lead on the phase in whole turns; dx12 sets the struts
// outboard of the hip and lonsep is half their fore-and-aft spacing.
struct gait_row {
    float an0, da0, po0, dx12, lonsep, eff01, eff02;  // eff as fractions of len_leg[0]
    bool spins;
    bool settles;  // below half throttle the phase is drawn toward its rest phase
};

// The gait of each class, by class code.
const gait_row kGait[] = {
    {0, 360, 0, 0.5f, 0, 0.7f, 0.9f, true, true},        // 0 Genesis
    {180, -45, 0.1f, 0, 0, 0.7f, 0.9f, false, false},    // 1 Atlantic
    {220, 55, 0.4f, 0, 0.5f, 0.7f, 0.9f, false, false},  // 2 Olympic
    {220, 60, 0.4f, 0, 0, 0.7f, 0.9f, false, false},     // 3 Huron
    {180, -45, 0.07f, 0, 0, 0.7f, 0.9f, false, false},   // 4 Agamemnon
    {220, 55, 0.4f, 0, 0.7f, 0.7f, 0.9f, false, false},  // 5 Marathon
    {180, -60, 0.1f, 0, 0, 0.7f, 0.9f, false, false},    // 6 Cyclone
    {180, -60, 0.1f, 0, 0, 0.7f, 0.9f, false, false},    // 7 Tornado
    {180, -60, 0.07f, 0, 0, 0.7f, 0.9f, false, false},   // 8 Galaxy
    {180, -70, 0, 0, 0.7f, 0.9f, 0.9f, false, false},    // 9 Titanic
    {0, 30, 0, 0.8f, 0, 0.7f, 0.9f, false, false},       // 10 Nightmare1
    {0, 30, 0, 0.8f, 0, 0.7f, 0.9f, false, false},       // 11 Nightmare2
    {0, 30, 0, 0.8f, 0, 0.7f, 0.9f, false, false},       // 12 Nightmare3
    {0, 360, 0, 1.8f, 0, 0.7f, 0.9f, true, false},       // 13 Terror1
    {0, 360, 0, 1.8f, 0, 0.7f, 0.9f, true, false},       // 14 Terror2
    {0, 360, 0, 1.8f, 0, 0.7f, 0.9f, true, false},       // 15 Terror3
};
QR_ROWS(kGait, NUM_CLASSES);

// A slot's class, or the Genesis for a code outside the catalogue.
int gait_class(int type) { return class_ok(type) ? type : 0; }

// True where cos(c) is not positive, for a phase already within 0 to 2 pi. Lift and foot tilt
// change rule at the edges of this half, but both scale with cos(c), which is 0 there, so the pose
// does not jump.
bool in_flat_half(float c) { return c >= WALK_PI / 2 && c <= 3 * WALK_PI / 2; }

}  // namespace

// An unknown code gives false here, whereas gait_class would answer as the Genesis.
bool gait_settles_at_rest(int type) { return class_ok(type) && kGait[type].settles; }

// Hip and ankle are each set from the phase alone; the lower struts are then fitted between them,
// so their lengths follow from the geometry.
void leg_gait(int a, gait_drive& g) {
    ata2_struct& s = ata2[a];
    const int type = gait_class(s.type);
    const gait_row& row = kGait[type];
    const float L = s.len_leg[0];
    const float two_pi = 2 * WALK_PI;
    const float d2r = con.degtorad;

    for (int l = 0; l < 2; l++) {
        float* const j0 = s.xyz_leg[l][0];
        float* const j1 = s.xyz_leg[l][1];
        float* const j2 = s.xyz_leg[l][2];
        float* const j3 = s.xyz_leg[l][3];
        float* const j4 = s.xyz_leg[l][4];
        float* const j5 = s.xyz_leg[l][5];
        float* const j6 = s.xyz_leg[l][6];
        float* const j7 = s.xyz_leg[l][7];
        float* const ang = s.ang_leg_rad[l];

        const float dx12 = row.dx12, lonsep = row.lonsep;
        const float efflen01 = row.eff01 * L, efflen02 = row.eff02 * L;

        // Turning alone still lifts the feet, while the stride below follows only the throttle, so
        // an ATAW turning on the spot steps in place.
        const float amp_turn = fltlim(fltmax2(std::fabs(s.Rrad) * 0.5f, g.amp_thro), 0, 1);

        // Faster stepping lifts less: omega 4 gives about 1.36, omega 6 about 0.77. Below about
        // 3.7, standstill included, the 1.5 limit decides, and it also caps the doubling for a
        // failed leg.
        float dy_optimal = 9.5f * std::pow(std::fabs(s.omega), -1.4f);
        if (s.fail_leg_tot[0] || s.fail_leg_tot[1]) dy_optimal *= 2;
        float dy_max = fltlim(dy_optimal, 0, 1.5f) * std::sqrt(amp_turn);
        float dz_max = g.amp_thro * ata_step[type];

        const float slope = std::fabs(g.terr_slope);
        // Taken before either amplitude changes, so that both reach the same value at slope 0.4.
        // With a stride of 3 and a lift of 1 it is 1, and slope 0.2 gives a stride of 2.
        const float circrad = (dz_max + dy_max) * 0.25f;
        dy_max = interp(0, dy_max, 0.4f, circrad, slope, 0);
        dz_max = interp(0, dz_max, 0.4f, circrad, slope, 0);

        const float c = g.leg_cycle[l];
        const float w = g.omega_leg[l];
        if (!in_flat_half(c)) dy_max *= 0.25f;
        if (s.fail_leg_50[l]) dz_max *= 0.5f;

        const float dy = std::cos(c) * dy_max;
        g.vx_leg_ata[l] = 0;
        g.vy_leg_ata[l] = -dy_max * std::sin(c) * w;
        const float dz = -dz_max * std::sin(c);
        float vz = -dz_max * std::cos(c) * w;
        // z points aft, so under forward throttle only a foot moving aft reports a speed; one
        // swinging forward reports 0.
        if (s.thro_act > 0) vz = fltlim(vz, 0, 999);
        if (s.thro_act < 0) vz = fltlim(vz, -999, 0);
        g.vz_leg_ata[l] = vz;

        float hip_deg;
        // A da0 of 360 makes one full hip turn per cycle: phase pi gives 180 degrees. This branch
        // ignores amp_turn, while the swing below shrinks to an0 as amp_turn falls to 0.
        if (row.spins) hip_deg = (c / WALK_PI) * 0.5f * row.da0 + row.an0;
        else hip_deg = std::sin(row.po0 * two_pi + c) * row.da0 * amp_turn + row.an0;
        const float a0 = hip_deg * d2r;
        ang[0] = a0;

        const float side = (l == 0) ? -1.0f : 1.0f;
        j0[0] = side * s.leg_dx;
        j0[1] = 0;
        j0[2] = 0;

        // At phase 0 and full throttle this is 170 degrees, which carries the sole forward of the
        // ankle.
        const float foot_deg = in_flat_half(c) ? 180.0f : 180.0f - std::cos(c) * 10 * s.thro_act;
        const float a5 = foot_deg * d2r;
        ang[5] = ang[6] = ang[7] = a5;

        j5[0] = side * (s.leg_dx + dx12);
        j5[1] = -s.ellipse_y + dy;
        j5[2] = dz;

        j6[0] = j5[0];
        j6[1] = j5[1] + std::cos(a5) * s.len_leg[5];
        j6[2] = j5[2] - std::sin(a5) * s.len_leg[5];
        j7[0] = j6[0];
        j7[1] = j6[1] + std::cos(a5) * s.len_leg[6];
        j7[2] = j6[2] - std::sin(a5) * s.len_leg[6];

        const float c0 = std::cos(a0), s0 = std::sin(a0);
        j1[0] = j0[0] + side * dx12;
        j1[1] = j0[1] + c0 * efflen01 + s0 * lonsep;
        j1[2] = j0[2] - s0 * efflen01 + c0 * lonsep;
        j2[0] = j0[0] + side * dx12;
        j2[1] = j0[1] + c0 * efflen02 - s0 * lonsep;
        j2[2] = j0[2] - s0 * efflen02 - c0 * lonsep;

        const float c5 = std::cos(a5), s5 = std::sin(a5);
        const float bot3y = j5[1] + s5 * lonsep - 0.5f * s.len_leg[5];
        const float bot3z = j5[2] + c5 * lonsep;
        const float bot4y = j5[1] - s5 * lonsep - 0.5f * s.len_leg[5];
        const float bot4z = j5[2] - c5 * lonsep;

        // Knee and foot share the same x, so the strut's length needs only y and z.
        const float len15 = std::sqrt((j1[2] - bot3z) * (j1[2] - bot3z) + (bot3y - j1[1]) * (bot3y - j1[1]));
        const float len25 = std::sqrt((j2[2] - bot4z) * (j2[2] - bot4z) + (bot4y - j2[1]) * (bot4y - j2[1]));
        // The argument order matches the joints' convention of y by cosine and z by minus sine.
        // Wrapping keeps angles near straight down continuous, -170 becoming 190.
        const float a1 = fltwrap(std::atan2(j1[2] - bot3z, bot3y - j1[1]), 0, two_pi);
        const float a2 = fltwrap(std::atan2(j2[2] - bot4z, bot4y - j2[1]), 0, two_pi);
        ang[1] = ang[3] = a1;
        ang[2] = ang[4] = a2;

        const float ref = 0.75f * s.len_leg[5] + s.len_leg[2];
        // A rear strut that is too short raises the hip above the ankle by the whole shortfall at
        // once; otherwise the height sinks by 0.1 a second per leg. This leg is already placed, so
        // the change first shows in the next leg or the next call.
        if (len25 < ref) s.ellipse_y += ref - len25;
        else s.ellipse_y -= 0.1f * mnw.prd;

        // The lower piece keeps its fixed length up from the foot, and the gap to the knee takes
        // up the change: a span of 3 with a piece of 2 puts this joint 1 from the knee.
        j3[0] = j1[0];
        j3[1] = j1[1] + std::cos(a1) * (len15 - s.len_leg[3]);
        j3[2] = j1[2] - std::sin(a1) * (len15 - s.len_leg[3]);
        j4[0] = j2[0];
        j4[1] = j2[1] + std::cos(a2) * (len25 - s.len_leg[4]);
        j4[2] = j2[2] - std::sin(a2) * (len25 - s.len_leg[4]);
    }
}
