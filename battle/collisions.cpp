// Step 13 of the battle's tick (handle_mission_step), after the walker dynamics: ATAWs against
// standing buildings and against each other.  Both hurt through hit_do_damage as damage type
// WPN_COLLISION and push the victims apart; the blows repeat in every tick of contact.  The player
// standing on a roof is carried by it instead.  The buildings near a machine come from the object
// index (in increasing index, as a scan over every object would meet them).
#include "battle/collisions.h"

#include <cmath>
#include "battle/ai.h"
#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "records/ataw_records.h"
#include "records/battle_records.h"  // TARG_*
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/game_records.h"
#include "util/numeric.h"
#include "util/random.h"

namespace {
constexpr float RAD_TO_DEG = 57.29578f;

int box_of(int a) { return ata2[a].shield_on ? 1 : 0; }

int near_objects[OBJ_MAX];

// The objects whose box may overlap the given bounds: every object through the literal scan, or
// the index's objects within its reach of the bounds.
int objects_near(float x1, float x2, float z1, float z2) {
    if (!scenery_use_obj_index) {
        const int n = intlim(obj_max_use, 0, OBJ_MAX);
        for (int o = 0; o < n; ++o) near_objects[o] = o;
        return n;
    }
    const float r = obj_index_reach() + 1;  // a metre more, against rounding at the box faces
    return obj_index_collect(x1 - r, x2 + r, z1 - r, z2 + r, near_objects);
}

void against_buildings(int a) {
    const ata1_struct& s1 = ata1[a];
    const ata2_struct& s2 = ata2[a];
    const int b = box_of(a);
    const float x1 = s1.x + s2.bnd_box[b][0], x2 = s1.x + s2.bnd_box[b][1];
    const float y1 = s1.y + s2.bnd_box[b][2], y2 = s1.y + s2.bnd_box[b][3];
    const float z1 = s1.z + s2.bnd_box[b][4], z2 = s1.z + s2.bnd_box[b][5];
    const int n = objects_near(x1, x2, z1, z2);
    for (int k = 0; k < n; ++k) {
        const int o = near_objects[k];
        if (obj_xyzpa[o][4] <= 1.1f) continue;
        const float ox = obj_xyzpa[o][0], oy = obj_xyzpa[o][1], oz = obj_xyzpa[o][2];
        const float* d = obj_dxyz[o];
        if (!(x2 > ox + d[0] && x1 < ox + d[1] && y2 > oy + d[2] && y1 < oy + d[3] && z2 > oz + d[4] && z1 < oz + d[5]))
            continue;
        float push = 0;
        const float ax = std::fabs(s1.x - ox), az = std::fabs(s1.z - oz);
        if (ax > az) push = s1.x > ox ? 90.0f : 270.0f;
        else if (ax < az) push = s1.z > oz ? 180.0f : 0.0f;
        if (a == sta1.a && fltbox(s1.x, s1.z, ox + d[0], oz + d[4], ox + d[1], oz + d[5])) {
            msc.over_obs = 1;
            msc.obs_elev = oy + d[3];
            continue;
        }
        if (y1 < oy + 0.75f * d[3]) {
            const float amount = building_collision_amount(a, push);
            hit_do_damage(TARG_ATAW, a, a, intrand(2, 3), WPN_COLLISION, push, amount);
            hit_do_damage(TARG_OBJECT, o, a, 0, WPN_COLLISION, 0, amount);
        }
    }
}

void against_ataws(int a) {
    for (int ta = 0; ta < ATAW_SLOTS; ++ta) {
        if (ta == a || !slot_occupied(ta)) continue;
        const ata1_struct &s1 = ata1[a], &t1 = ata1[ta];
        const ata2_struct &s2 = ata2[a], &t2 = ata2[ta];
        const float e = pythag(t1.x - s1.x, t1.z - s1.z);
        const float m = s2.bnd_box[box_of(a)][1] + t2.bnd_box[box_of(ta)][1];
        const float bot_a = s1.y + s2.xyz_leg[0][7][1], top_a = s1.y + s2.bnd_box[0][3];
        const float bot_t = t1.y + t2.xyz_leg[0][7][1], top_t = t1.y + t2.bnd_box[0][3];
        if (!(e < m && bot_a < top_t && bot_t < top_a)) continue;
        float dmg_a, dmg_t, p_deg;
        ataw_collision_amounts(a, ta, &dmg_a, &dmg_t, &p_deg);
        hit_do_damage(TARG_ATAW, a, ta, intrand(2, 3), WPN_COLLISION, p_deg + 180, dmg_a);
        hit_do_damage(TARG_ATAW, ta, a, intrand(2, 3), WPN_COLLISION, p_deg, dmg_t);
    }
}
}  // namespace

float building_collision_amount(int a, float push) {
    const ata2_struct& s2 = ata2[a];
    const float course = std::atan2(s2.vx_wrl, -s2.vz_wrl);
    const float approach = course - (push + 180.0f) / RAD_TO_DEG;
    const float v = fltlim(std::cos(approach) * s2.V, 0, 1) + 1;  // 1 at rest, 2 driving straight in
    return v * s2.config_mass * 0.001f;
}

void ataw_collision_amounts(int a, int ta, float* dmg_a, float* dmg_t, float* p_deg) {
    const ata1_struct &s1 = ata1[a], &t1 = ata1[ta];
    const ata2_struct &s2 = ata2[a], &t2 = ata2[ta];
    const float e = pythag(t1.x - s1.x, t1.z - s1.z);
    const float m = s2.bnd_box[box_of(a)][1] + t2.bnd_box[box_of(ta)][1];
    const float depth = m - e;
    const float rvx = s2.vx_wrl - t2.vx_wrl, rvz = t2.vz_wrl - s2.vz_wrl;
    const float s = pythag(rvx, rvz);
    const float q = std::atan2(rvx, rvz);
    const float p = std::atan2(t1.x - s1.x, s1.z - t1.z);
    const float k = fltlim(std::cos(p - q) * s, 0, 1);
    const float M = (s2.config_mass + t2.config_mass) / 2;
    const float base = 30 * depth + 300 * k;
    *dmg_a = fltlim(base * t2.config_mass / M, 0, 9.9e9f);
    *dmg_t = fltlim(base * s2.config_mass / M, 0, 9.9e9f);
    *p_deg = p * RAD_TO_DEG;
}

void mission_collisions() {
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (!slot_occupied(a)) continue;
        against_buildings(a);
        against_ataws(a);
    }
}
