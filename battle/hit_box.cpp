// Part hit boxes: every ATAW carries a box for its whole body, its shield and each part, each in the
// part's own frame, and every scenery object one box in its own frame.  hit_test decides whether the
// path of a projectile during one step enters such a box (and moves the projectile to the entry
// point).  The drawing of a box placed in the world is the renderer's (plot_hit_box).
#include "battle/hit_box.h"

#include <cmath>
#include <limits>

#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "records/shell_records.h"
#include "records/battle_records.h"  // TARG_*
#include "records/ataw_records.h"
#include "records/world_records.h"

void xfrm_phi(float xi, float yi, float zi, float* xo, float* yo, float* zo, float s, float c) {
    *xo = xi * c + yi * s;
    *yo = yi * c - xi * s;
    *zo = zi;
}

void xfrm_the(float xi, float yi, float zi, float* xo, float* yo, float* zo, float s, float c) {
    *xo = xi;
    *yo = yi * c - zi * s;
    *zo = yi * s + zi * c;
}

void xfrm_psi(float xi, float yi, float zi, float* xo, float* yo, float* zo, float s, float c) {
    *xo = xi * c - zi * s;
    *yo = yi;
    *zo = xi * s + zi * c;
}

void trans_box(float x, float y, float z, float box_corners[8][3]) {
    for (int k = 0; k < 8; k++) {
        box_corners[k][0] += x;
        box_corners[k][1] += y;
        box_corners[k][2] += z;
    }
}

void rotat_box(float the, float psi, float phi, float box_corner[8][3]) {
    const float d = con.degtorad;
    const float st = std::sin(the * d), ct = std::cos(the * d);
    const float sp = std::sin(psi * d), cp = std::cos(psi * d);
    const float sr = std::sin(phi * d), cr = std::cos(phi * d);
    for (int k = 0; k < 8; k++) {
        float* p = box_corner[k];
        xfrm_phi(p[0], p[1], p[2], &p[0], &p[1], &p[2], sr, cr);
        xfrm_the(p[0], p[1], p[2], &p[0], &p[1], &p[2], st, ct);
        xfrm_psi(p[0], p[1], p[2], &p[0], &p[1], &p[2], sp, cp);
    }
}

void trans_wpn(float x, float y, float z, float wpn_specs[2][3]) {
    wpn_specs[1][0] -= x;
    wpn_specs[1][1] -= y;
    wpn_specs[1][2] -= z;
}

void rotat_wpn(float the, float psi, float phi, float wpn_specs[2][3]) {
    const float d = con.degtorad;
    const float st = std::sin(-the * d), ct = std::cos(-the * d);
    const float sp = std::sin(-psi * d), cp = std::cos(-psi * d);
    const float sr = std::sin(-phi * d), cr = std::cos(-phi * d);
    for (int k = 0; k < 2; k++) {
        float* p = wpn_specs[k];
        xfrm_psi(p[0], p[1], p[2], &p[0], &p[1], &p[2], sp, cp);
        xfrm_the(p[0], p[1], p[2], &p[0], &p[1], &p[2], st, ct);
        xfrm_phi(p[0], p[1], p[2], &p[0], &p[1], &p[2], sr, cr);
    }
}

void wpn_lcl_to_wrl(float x0, float y0, float z0, float* x4, float* y4, float* z4, int a) {
    if (!is_slot(a)) {
        *x4 = x0;
        *y4 = y0;
        *z4 = z0;
        return;
    }
    const ata2_struct& s = ata2[a];
    const float d = con.degtorad;
    float x1, y1, z1, x2, y2, z2;
    xfrm_the(x0, y0, z0, &x1, &y1, &z1, std::sin(s.the_tur * d), std::cos(s.the_tur * d));
    xfrm_psi(x1, y1, z1, &x2, &y2, &z2, std::sin(s.psi_tur * d), std::cos(s.psi_tur * d));
    y2 += s.tur_dy;
    lcl_to_wrl(x2, y2, z2, x4, y4, z4, a);
    *x4 += ata1[a].x;
    *y4 += ata1[a].y;
    *z4 += ata1[a].z;
}

namespace {

bool target_ok(int targ_type, int ao, int b) {
    if (targ_type == TARG_ATAW) return is_slot(ao) && b >= 0 && b < ATAW_PARTS;
    return ao >= 0 && ao < OBJ_MAX;
}

const float* box_of(int targ_type, int ao, int b) {
    return targ_type == TARG_ATAW ? ata2[ao].bnd_box[b] : obj_dxyz[ao];
}

// Slab of one axis: the part of the line p + t d that lies between the faces, as t_lo..t_hi.
// A path parallel to the faces lies wholly inside the slab when it runs strictly between them and
// wholly outside otherwise (also when it runs along a face, which would give 0/0 as a quotient).
void slab(float lo, float hi, float p, float d, float& t_lo, float& t_hi) {
    const float inf = std::numeric_limits<float>::infinity();
    if (d == 0) {
        if (p > lo && p < hi) {
            t_lo = -inf;
            t_hi = inf;
        } else {
            t_lo = inf;
            t_hi = -inf;
        }
        return;
    }
    t_lo = (lo - p) / d;
    t_hi = (hi - p) / d;
    if (t_lo > t_hi) {
        const float t = t_lo;
        t_lo = t_hi;
        t_hi = t;
    }
}

}  // namespace

int hit_box_corners(int targ_type, int ao, int b, float c[8][3]) {
    if (!target_ok(targ_type, ao, b)) return 0;
    const float* bx = box_of(targ_type, ao, b);
    const float lox = bx[0], hix = bx[1], loy = bx[2], hiy = bx[3], loz = bx[4], hiz = bx[5];
    const float corners[8][3] = {{lox, hiy, hiz}, {hix, hiy, hiz}, {hix, loy, hiz}, {lox, loy, hiz},
                                 {lox, hiy, loz}, {hix, hiy, loz}, {hix, loy, loz}, {lox, loy, loz}};
    for (int k = 0; k < 8; k++)
        for (int i = 0; i < 3; i++) c[k][i] = corners[k][i];

    if (targ_type == TARG_ATAW) {
        const ata2_struct& s = ata2[ao];
        if (b >= PART_MOUNT0 && b < PART_PODS) {
            const float* m = s.xyzwpn_mount[b - PART_MOUNT0];
            trans_box(m[0], m[1], m[2], c);
            rotat_box(s.the_tur, 0, 0, c);
            rotat_box(0, s.psi_tur, 0, c);
            trans_box(0, s.tur_dy, 0, c);
        } else if (b == PART_TURRET) {
            rotat_box(0, s.psi_tur, 0, c);
            trans_box(0, s.tur_dy, 0, c);
        } else if (b >= PART_LEG0 && b < PART_MOUNT0) {
            const int l = b % 2, sg = (b - PART_LEG0) / 2;
            rotat_box(-s.ang_leg_rad[l][sg] * con.radtodeg, 0, 0, c);
            trans_box(s.xyz_leg[l][sg][0], s.xyz_leg[l][sg][1], s.xyz_leg[l][sg][2], c);
        }
        rotat_box(ata1[ao].the, ata1[ao].psi, ata1[ao].phi, c);
        trans_box(ata1[ao].x, ata1[ao].y, ata1[ao].z, c);
    } else {
        rotat_box(0, obj_xyzpa[ao][3], 0, c);
        trans_box(obj_xyzpa[ao][0], obj_xyzpa[ao][1], obj_xyzpa[ao][2], c);
    }
    return 1;
}

int hit_test(int targ_type, int ao, int b, float* x_wepn, float vx_wepn, float* y_wepn, float vy_wepn, float* z_wepn,
             float vz_wepn, int is_test) {
    if (!target_ok(targ_type, ao, b)) return 0;

    if (!is_test) return 0;  // the simulation never draws: plot_hit_box draws a box's lines

    // 1. quick rejection on x and z
    const float tx = targ_type == TARG_ATAW ? ata1[ao].x : obj_xyzpa[ao][0];
    const float ty = targ_type == TARG_ATAW ? ata1[ao].y : obj_xyzpa[ao][1];
    const float tz = targ_type == TARG_ATAW ? ata1[ao].z : obj_xyzpa[ao][2];
    const float px = *x_wepn, py = *y_wepn, pz = *z_wepn;
    const float ex = px + vx_wepn, ez = pz + vz_wepn;
    if ((px < ex ? ex : px) < tx - 200 || (px < ex ? px : ex) > tx + 200) return 0;
    if ((pz < ez ? ez : pz) < tz - 200 || (pz < ez ? pz : ez) > tz + 200) return 0;

    // 2.-3. the path into the box frame
    const float* bx = box_of(targ_type, ao, b);
    float spec[2][3] = {{vx_wepn, vy_wepn, vz_wepn}, {px, py, pz}};
    trans_wpn(tx, ty, tz, spec);
    if (targ_type == TARG_ATAW) {
        const ata2_struct& s = ata2[ao];
        rotat_wpn(ata1[ao].the, ata1[ao].psi, ata1[ao].phi, spec);
        if (b == PART_TURRET || (b >= PART_MOUNT0 && b < PART_PODS)) {
            trans_wpn(0, s.tur_dy, 0, spec);
            rotat_wpn(0, s.psi_tur, 0, spec);
            if (b != PART_TURRET) {
                const float* m = s.xyzwpn_mount[b - PART_MOUNT0];
                rotat_wpn(s.the_tur, 0, 0, spec);
                trans_wpn(m[0], m[1], m[2], spec);
            }
        } else if (b >= PART_LEG0 && b < PART_MOUNT0) {
            const int l = b % 2, sg = (b - PART_LEG0) / 2;
            trans_wpn(s.xyz_leg[l][sg][0], s.xyz_leg[l][sg][1], s.xyz_leg[l][sg][2], spec);
            rotat_wpn(-s.ang_leg_rad[l][sg] * con.radtodeg, 0, 0, spec);
        }
    } else {
        rotat_wpn(0, obj_xyzpa[ao][3], 0, spec);
    }

    // 4.-5. slab test
    float lo_max = -std::numeric_limits<float>::infinity();
    float hi_min = std::numeric_limits<float>::infinity();
    for (int k = 0; k < 3; k++) {
        float t_lo, t_hi;
        slab(bx[2 * k], bx[2 * k + 1], spec[1][k], spec[0][k], t_lo, t_hi);
        if (t_lo > lo_max) lo_max = t_lo;
        if (t_hi < hi_min) hi_min = t_hi;
    }
    if (!(lo_max < hi_min && hi_min > 0 && lo_max < 1)) return 0;

    // 6. to the entry point (the whole-ATAW box leaves the point alone)
    // (A path standing still, d = 0, is inside from -infinity: it stays where it is.)
    if (!(targ_type == TARG_ATAW && b == PART_WHOLE) && std::isfinite(lo_max)) {
        *x_wepn = px + vx_wepn * lo_max;
        *y_wepn = py + vy_wepn * lo_max;
        *z_wepn = pz + vz_wepn * lo_max;
    }
    return 1;
}
