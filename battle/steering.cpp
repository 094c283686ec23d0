// What a computer pilot looks at around itself: the course bent around another ATAW close ahead,
// around the nearest building across its heading and away from water, and the tests that cancel a
// shot when an ATAW, a building or the ground stands in the line of fire.
#include "battle/steering.h"

#include <cmath>

#include "battle/ai.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "records/game_records.h"
#include "util/numeric.h"

int scenery_use_obj_index = 1;

namespace {

constexpr float DEG = 3.1415927f / 180.0f;

float wrap(float v) { return fltwrap(v, -180, 180); }
float wrap360(float v) { return fltwrap(v, 0, 360); }

// Heading from (x, z) to (x2, z2), degrees clockwise from north.
float heading_to(float x, float z, float x2, float z2) { return std::atan2(x2 - x, z - z2) / DEG; }

int water(int i, int j) { return landuse[i][j] == LU_WATER; }

// The terrain cell under a point, truncated toward zero (x / 50 and -z / 50 on the grid).
int cell_i(float x) { return int(interp(ret_xm(0), 0, ret_xm(GRID_N - 1), GRID_N - 1, x, 1)); }
int cell_j(float z) { return int(interp(ret_zm(0), 0, ret_zm(GRID_N - 1), GRID_N - 1, z, 1)); }

int candidates[OBJ_MAX];

}  // namespace

int scenery_objects_in(float x1, float x2, float z1, float z2, int* out) {
    if (scenery_use_obj_index) return obj_index_collect(x1, x2, z1, z2, out);
    set_obj_range(x1, x2, z1, z2);
    int n = 0;
    const int count = intlim(obj_max_use, 0, OBJ_MAX);
    for (int o = 0; o < count; ++o)
        if (obj_in_range(o)) out[n++] = o;
    return n;
}

void steer_around_ataws(int a, ai_course& c) {
    const ata1_struct& s1 = ata1[a];
    const int targ = ata2[a].targ_a;
    int near = -1;
    float e = 200;
    for (int t = 0; t < ATAW_SLOTS; ++t) {
        if (t == a || t == targ || !slot_occupied(t)) continue;
        const float d = pythag(ata1[t].x - s1.x, ata1[t].z - s1.z);
        if (d < e) {
            e = d;
            near = t;
        }
    }
    if (near < 0) return;
    const float bearing = heading_to(s1.x, s1.z, ata1[near].x, ata1[near].z);
    const float w = fltlim(interp(75, 90, 150, 30, e, 1), 0, 180);
    const float delta = wrap(c.vec_to_move - bearing);
    if (!(std::fabs(delta) < w)) return;
    // The heading is compared with the bearing as they stand, without wrapping: a machine heading
    // 350 toward one at bearing 10 does not stop for it.
    if (std::fabs(s1.psi - bearing) < 0.75f * w) c.dis_to_move = 0;
    c.vec_to_move = wrap360(delta < 0 ? bearing - w : bearing + w);
    c.blocked = 1;
}

void steer_around_buildings(int a, ai_course& c) {
    const ata1_struct& s1 = ata1[a];
    const ata2_struct& s2 = ata2[a];
    const float x = s1.x, z = s1.z, psi = s1.psi;
    const float top = s1.y + s2.bnd_box[0][3];
    const float r = s2.shield_rad;
    const int n = scenery_objects_in(x - 500, x + 500, z - 500, z + 500, candidates);
    float best = 250.0f * 250.0f;
    float best_lo = 0, best_hi = 0;
    bool found = false;
    for (int k = 0; k < n; ++k) {
        const int o = candidates[k];
        const float* d = obj_dxyz[o];
        const float ox = obj_xyzpa[o][0], oz = obj_xyzpa[o][2];
        if (!(obj_xyzpa[o][1] + d[2] < top)) continue;
        const float g2 = sqr(std::fabs(oz - z) - d[5]) + sqr(std::fabs(ox - x) - d[1]);
        if (!(g2 < best)) continue;
        const float x_lo = ox + d[0] - r, x_hi = ox + d[1] + r;
        const float z_lo = oz + d[4] - r, z_hi = oz + d[5] + r;
        // A machine standing within the grown footprint (on rubble, or brushing a corner) has the
        // corners all round it: every heading would count as across and it would only spin on the
        // spot.  Such a building is not steered around; the collisions keep it off the walls.
        if (x >= x_lo && x <= x_hi && z >= z_lo && z <= z_hi) continue;
        const float b1 = wrap(heading_to(x, z, x_hi, z_lo) - psi);
        const float b2 = wrap(heading_to(x, z, x_hi, z_hi) - psi);
        const float b3 = wrap(heading_to(x, z, x_lo, z_hi) - psi);
        const float b4 = wrap(heading_to(x, z, x_lo, z_lo) - psi);
        const float lo = fltmin4(b1, b2, b3, b4), hi = fltmax4(b1, b2, b3, b4);
        // Seen from outside, a footprint spans less than a half turn: corners on both sides of the
        // heading that lie further apart than that surround the direction behind the machine, not
        // the one ahead.  Such a building (rubble just behind, as on a ruined planet) is not across
        // the heading; taken as across, both its edges lay more than a right angle off the heading,
        // the pilot's throttle stayed at nought and it turned to and fro on the spot for ever.
        if (lo < 0 && hi > 0 && hi - lo < 180) {
            best = g2;
            best_lo = lo;
            best_hi = hi;
            found = true;
        }
    }
    if (!found) return;
    const float left = wrap360(best_lo + psi), right = wrap360(best_hi + psi);
    c.vec_to_move = std::fabs(wrap(left - c.vec_to_move)) < std::fabs(wrap(right - c.vec_to_move)) ? left : right;
    c.blocked = 1;
}

void steer_from_water(int a, ai_course& c) {
    const int i = cell_i(ata1[a].x), j = cell_j(ata1[a].z);
    for (int k = 0; k < 12; ++k) {
        const float v = c.vec_to_move * DEG;
        const int pi = intlim(int(float(i) + 8 * std::sin(v)), 1, GRID_N - 2);
        const int pj = intlim(int(float(j) + 8 * std::cos(v)), 1, GRID_N - 2);
        if (!(water(pi, pj) || water(pi, pj - 1) || water(pi, pj + 1) || water(pi - 1, pj) || water(pi + 1, pj)))
            return;
        c.vec_to_move += 30;
    }
}

void steer_obstacles(int a, ai_course& c) {
    if (a != sta1.a) steer_around_ataws(a, c);
    steer_around_buildings(a, c);
    steer_from_water(a, c);
}

// ---- clear-shot tests -------------------------------------------------------------------------

int clear_shot_ataws(int a, const ai_aim& aim) {
    const ata1_struct& s1 = ata1[a];
    const float bore = s1.psi + ata2[a].psi_tur;
    const int targ = ata2[a].targ_a;
    for (int t = 0; t < ATAW_SLOTS; ++t) {
        if (t == a || t == targ || !slot_occupied(t)) continue;
        const float e = pythag(ata1[t].x - s1.x, ata1[t].z - s1.z);
        if (!(e < aim.dis_to_targ)) continue;
        const float off = std::fabs(wrap(heading_to(s1.x, s1.z, ata1[t].x, ata1[t].z) - bore));
        if (off < std::atan(ata2[t].bnd_box[PART_SHIELD][1] / e) / DEG * 1.25f) return 0;
    }
    return 1;
}

int clear_shot_buildings(int a, const ai_aim& aim) {
    const ata1_struct& s1 = ata1[a];
    const float bore = s1.psi + ata2[a].psi_tur;
    const int n = scenery_objects_in(fltmin2(s1.x, aim.x) - 100, fltmax2(s1.x, aim.x) + 100, fltmin2(s1.z, aim.z) - 100,
                                     fltmax2(s1.z, aim.z) + 100, candidates);
    for (int k = 0; k < n; ++k) {
        const int o = candidates[k];
        const float ox = obj_xyzpa[o][0], oz = obj_xyzpa[o][2];
        const float e = pythag(ox - s1.x, oz - s1.z);
        const float off = std::fabs(wrap(heading_to(s1.x, s1.z, ox, oz) - bore));
        if (off < std::atan(obj_dxyz[o][1] / e) / DEG * 1.25f) return 0;
    }
    return 1;
}

int clear_shot_terrain(int a, const ai_aim& aim) {
    const ata1_struct& s1 = ata1[a];
    const float d = aim.targ_dist;
    for (float s = 0; s < d; s += 100) {
        const float px = interp(0, s1.x, d, aim.x, s, 1);
        const float py = interp(0, s1.y, d, aim.y, s, 1);
        const float pz = interp(0, s1.z, d, aim.z, s, 1);
        if (find_local_y(-1, px, pz, "terrain clear shot test") > py) return 0;
    }
    return 1;
}

int clear_shot(int a, const ai_aim& aim) {
    return clear_shot_ataws(a, aim) && clear_shot_buildings(a, aim) && clear_shot_terrain(a, aim);
}
