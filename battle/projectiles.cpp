// Projectile flight: once per battle step every live record of wpn[500] is tested against the ATAW
// part boxes and the scenery objects along the path of the step, retired when it leaves the battle
// area or outlives its time, sped up or slowed, steered toward its target, wobbled, tested against
// the ground and its proximity fuse, pulled down by gravity and moved.  Impacts start their effect
// and deal damage to the part hit or, for the blast weapons, to everything within the radius.
#include "battle/projectiles.h"

#include <cmath>

#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

int wpn_use_obj_index = 1;

namespace {

enum Speed { S_CONST, S_DRAG, S_THRUST };

struct flight_row {
    Speed speed;
    bool gravity, expires, roll_spin;
    float homing;  // deg/s; for the Seeker and the Torpedo only while the motor burns
    bool homing_burn;
    float wiggle;  // deg/s; for the Stinger and the Seeker only while the motor burns
    bool wiggle_burn;
    float blast;  // radius of the blast, m, 0 none; the Flame Thrower's grows with its flame
    float fuse2;  // square of the proximity fuse's reach, m^2, 0 none; the Flame Thrower's is its blast's
    int trail;    // the trail effect, -1 none
};

// The blast of the mortars and the Torpedo, m: a wide blast, whose blows also push a machine four
// times as hard as a hit (hit_do_damage).
constexpr float WIDE_BLAST = 650;

// How each weapon type flies, by weapon code.
const flight_row flight_table[] = {
    {S_CONST, false, true, false, 0, false, 0, false, 0, 0, -1},                               // 0 (never launched)
    {S_DRAG, true, false, false, 0, false, 5, false, 0, 0, -1},                                // 1 Vulcan Autocannon
    {S_THRUST, true, false, false, 0, false, 8, true, 20, 400, FX_STINGER_TRAIL},              // 2 Stinger 300-pack
    {S_THRUST, false, true, false, 0, false, 0, false, 4, 16, -1},                             // 3 Flame Thrower
    {S_CONST, false, true, false, 0, false, 0, false, 0, 0, -1},                               // 4 Pulse Laser
    {S_CONST, false, true, false, 0, false, 0, false, 0, 0, -1},                               // 5 Pulse Laser 2-pack
    {S_DRAG, true, false, false, 0, false, 5, false, 0, 0, -1},                                // 6 Quad-Vulcan Cannon
    {S_CONST, true, false, true, 0, false, 0, false, WIDE_BLAST, 0, -1},                       // 7 Ion Mortar
    {S_THRUST, true, false, false, 30, true, 30, true, 20, 400, FX_MISSILE_TRAIL},             // 8 Seeker 80-pack
    {S_CONST, false, true, false, 0, false, 0, false, 0, 0, -1},                               // 9 (never launched)
    {S_CONST, false, true, false, 0, false, 0, false, 0, 0, -1},                               // 10 Gatling Laser
    {S_CONST, false, true, false, 0, false, 0, false, 0, 0, -1},                               // 11 Hi-Cap Laser
    {S_CONST, false, true, false, 0, false, 0, false, 0, 0, -1},                               // 12 Hi-Cap 2-pack
    {S_THRUST, false, true, false, 50, false, 30, false, 0, 0, -1},                            // 13 Guided Ion Cannon
    {S_DRAG, true, false, false, 30, false, 30, false, 0, 0, -1},                              // 14 Guided Machine Gun
    {S_CONST, false, true, false, 0, false, 0, false, 0, 0, -1},                               // 15 (never launched)
    {S_CONST, false, true, false, 100, false, 15, false, 0, 0, -1},                            // 16 Lightning Gun
    {S_THRUST, true, false, false, 15, true, 5, false, WIDE_BLAST, 100000, FX_MISSILE_TRAIL},  // 17 Torpedo 9-pack
    {S_CONST, false, true, true, 10, false, 15, false, 0, 0, -1},                              // 18-23 alien lasers
    {S_CONST, false, true, true, 10, false, 15, false, 0, 0, -1},
    {S_CONST, false, true, true, 10, false, 15, false, 0, 0, -1},
    {S_CONST, false, true, true, 10, false, 15, false, 0, 0, -1},
    {S_CONST, false, true, true, 10, false, 15, false, 0, 0, -1},
    {S_CONST, false, true, true, 10, false, 15, false, 0, 0, -1},
    {S_CONST, true, false, true, 0, false, 0, false, WIDE_BLAST, 0, -1},  // 24, 25 alien mortars
    {S_CONST, true, false, true, 0, false, 0, false, WIDE_BLAST, 0, -1},
};
QR_ROWS(flight_table, NUM_WPN_TYPES);

// Candidate objects: one buffer for the path of a projectile and one for a blast, which an impact
// found along that path can start.
int path_objects[OBJ_MAX];
int blast_objects[OBJ_MAX];

// The objects whose position lies in the rectangle, in increasing index: through the index, or
// through the literal scan of every object (the reference).
int objects_in(float x1, float x2, float z1, float z2, int* out) {
    if (wpn_use_obj_index) return obj_index_collect(x1, x2, z1, z2, out);
    int n = 0;
    const int count = intlim(obj_max_use, 0, OBJ_MAX);
    for (int o = 0; o < count; o++) {
        const float x = obj_xyzpa[o][0], z = obj_xyzpa[o][2];
        if (x >= x1 && x <= x2 && z >= z1 && z <= z2) out[n++] = o;
    }
    return n;
}

float deg_atan2(float y, float x) { return std::atan2(y, x) * con.radtodeg; }

// False only when the path from p along d surely misses object o's box: the box, turned about its
// upright axis, spans its own heights and lies within its ground radius of the position; half a
// metre to spare against rounding.  The hit test itself decides everything else.
bool path_may_reach(int o, const float* p, float dx, float dy, float dz) {
    const float* b = obj_dxyz[o];
    const float* q = obj_xyzpa[o];
    const float ylo = q[1] + fltmin2(b[2], b[3]) - 0.5f, yhi = q[1] + fltmax2(b[2], b[3]) + 0.5f;
    if (fltmax2(p[1], p[1] + dy) < ylo || fltmin2(p[1], p[1] + dy) > yhi) return false;
    const float rx = fltmax2(std::fabs(b[0]), std::fabs(b[1])), rz = fltmax2(std::fabs(b[4]), std::fabs(b[5]));
    const float r2 = rx * rx + rz * rz;
    const float ux = p[0] - q[0], uz = p[2] - q[2];
    const float len2 = dx * dx + dz * dz;
    const float t = len2 > 0 ? fltlim(-(ux * dx + uz * dz) / len2, 0, 1) : 0;
    const float cx = ux + t * dx, cz = uz + t * dz;
    const float d = std::sqrt(cx * cx + cz * cz);
    return !(d > std::sqrt(r2) + 0.5f);
}

}  // namespace

int is_blast_weapon(int type) { return wpn_ok(type) && flight_table[type].blast > 0 ? 1 : 0; }

int is_wide_blast_weapon(int type) { return wpn_ok(type) && flight_table[type].blast >= WIDE_BLAST ? 1 : 0; }

float blast_radius(int w) {
    const int type = wpn[w].type;
    if (!wpn_ok(type)) return 0;
    if (type == WPN_FLAME) return 1.5f * wpn[w].flame_size + flight_table[type].blast;
    return flight_table[type].blast;
}

float wpn_dis_to_targ_sqr(int type, int ao, int w) {
    float d2;
    if (type == TARG_ATAW) {
        if (!is_slot(ao)) return 9.9e9f;
        d2 = sqr(wpn[w].xyz[0] - ata1[ao].x) + sqr(wpn[w].xyz[1] - ata1[ao].y) + sqr(wpn[w].xyz[2] - ata1[ao].z);
        if (ata2[ao].shield_on) d2 -= sqr(ata2[ao].shield_rad);
    } else if (type == TARG_OBJECT) {
        if (ao < 0 || ao >= OBJ_MAX) return 9.9e9f;
        d2 = sqr(wpn[w].xyz[0] - obj_xyzpa[ao][0]) + sqr(wpn[w].xyz[1] - obj_xyzpa[ao][1]) +
             sqr(wpn[w].xyz[2] - obj_xyzpa[ao][2]);
    } else {
        util_alert(0, "bad target type!", "", "", "", ALERT_FATAL);
        return 9.9e9f;
    }
    return fltlim(d2, 0, 9.9e9f);
}

void weapon_impact(int w, int ao, int b, float x, float y, float z, int targ_type) {
    if (w < 0 || w >= WPN_SLOTS) return;
    wpn_struct& p = wpn[w];
    const int type = p.type;
    if (type == WPN_NONE) return;
    const bool flame = type == WPN_FLAME;

    if (!flame) hit_start_draw(-1, w, x, y, z, type);

    if (is_blast_weapon(type)) {
        // Distances from the projectile's own position: the entry point of a box hit, the start of
        // the step for a ground impact or a proximity burst.
        const float r = blast_radius(w), px = p.xyz[0], py = p.xyz[1], pz = p.xyz[2];
        for (int a = 0; a < ATAW_SLOTS; a++) {
            if (!slot_occupied(a)) continue;
            const float d2 = wpn_dis_to_targ_sqr(TARG_ATAW, a, w);
            if (d2 < r * r) {
                const float damage = wpn_dam[type] * interp(0, 1, r * r, 0, d2, 0);
                const float heading = deg_atan2(ata1[a].x - px, -(ata1[a].z - pz));
                hit_do_damage(TARG_ATAW, a, p.fire_a, b, type, heading, damage);
            }
        }
        const int n = objects_in(px - r, px + r, pz - r, pz + r, blast_objects);
        for (int k = 0; k < n; k++) {
            const int o = blast_objects[k];
            const float dist = pythag(obj_xyzpa[o][0] - px, obj_xyzpa[o][1] - py, obj_xyzpa[o][2] - pz);
            const float damage = wpn_dam[type] * interp(0, 1, r, 0, dist, 0);
            const float heading = deg_atan2(obj_xyzpa[o][0] - px, -(obj_xyzpa[o][2] - pz));
            hit_do_damage(TARG_OBJECT, o, p.fire_a, b, type, heading, damage);
        }
    } else if (ao >= 0) {
        hit_do_damage(targ_type, ao, p.fire_a, b, type, p.psi, wpn_dam[type]);
    }

    if (!flame) {
        p.type = WPN_NONE;
    } else {
        p.the += fltrand(-45, 45);
        p.psi += fltrand(-45, 45);
        for (float& v : p.vxyz) v *= 1 - 5 * mnw.prd;
    }
}

void sub_weapon_update(int w) {
    if (w < 0 || w >= WPN_SLOTS) return;
    wpn_struct& p = wpn[w];
    if (p.type == WPN_NONE) return;
    if (!mount_fires(p.type)) {  // nothing that fires flies as these
        p.type = WPN_NONE;
        return;
    }
    const int type = p.type;
    const flight_row& f = flight_table[type];
    if (type == WPN_FLAME) grow_flame(w, flame_age_rat(w));  // in view or not: the drawing only reads it
    const float prd = mnw.prd, now = mnw.elapsed_time, dg = con.degtorad;
    const float dx = prd * p.vxyz[0], dy = prd * p.vxyz[1], dz = prd * p.vxyz[2];
    const float s = (w % 2 == 0) ? 1.0f : -1.0f;

    // 1. ATAWs: the shield box, or the whole box and then the parts from the mounts down
    for (int a = 0; a < ATAW_SLOTS && p.type != WPN_NONE; a++) {
        if (!slot_occupied(a) || a == p.fire_a) continue;
        const ata2_struct& t = ata2[a];
        if (t.shield_on) {
            if (hit_test(TARG_ATAW, a, PART_SHIELD, &p.xyz[0], dx, &p.xyz[1], dy, &p.xyz[2], dz, 1))
                weapon_impact(w, a, PART_BODY, p.xyz[0], p.xyz[1], p.xyz[2], TARG_ATAW);
        } else if (hit_test(TARG_ATAW, a, PART_WHOLE, &p.xyz[0], dx, &p.xyz[1], dy, &p.xyz[2], dz, 1)) {
            for (int b = PART_MOUNT0 + intlim(t.wpnDIM, 0, ATAW_MOUNTS) - 1; b >= PART_BODY && p.type != WPN_NONE;
                 b--) {
                if (b >= PART_MOUNT0 && t.integrity_wpn[b - PART_MOUNT0] <= 0) continue;
                if (b >= PART_LEG0 && b < PART_MOUNT0 && t.integrity_leg[b % 2] <= 0) continue;
                if (hit_test(TARG_ATAW, a, b, &p.xyz[0], dx, &p.xyz[1], dy, &p.xyz[2], dz, 1))
                    weapon_impact(w, a, b, p.xyz[0], p.xyz[1], p.xyz[2], TARG_ATAW);
            }
        }
    }
    if (p.type == WPN_NONE) return;

    // 2. scenery objects within 750 m, lowest index first
    {
        const float x = p.xyz[0], z = p.xyz[2];
        float x1 = x - WPN_OBJ_WINDOW, x2 = x + WPN_OBJ_WINDOW, z1 = z - WPN_OBJ_WINDOW, z2 = z + WPN_OBJ_WINDOW;
        if (wpn_use_obj_index && type != WPN_FLAME) {
            // Only an object whose box the path of the step crosses can be hit, and the first hit
            // ends the projectile, so only the window's objects near the path are asked, and of
            // those only the ones whose box the path can reach, in increasing index.  (A flame goes
            // on from a moved point after a hit: it keeps the literal order of the whole window.)
            const float r = fltmin2(obj_index_reach() + 1, 201);
            x1 = fltmax2(x1, fltmin2(x, x + dx) - r);
            x2 = fltmin2(x2, fltmax2(x, x + dx) + r);
            z1 = fltmax2(z1, fltmin2(z, z + dz) - r);
            z2 = fltmin2(z2, fltmax2(z, z + dz) + r);
            const int gathered = obj_index_gather(x1, x2, z1, z2, path_objects);
            int n = 0;
            for (int k = 0; k < gathered; k++) {
                const int o = path_objects[k];
                if (!path_may_reach(o, p.xyz, dx, dy, dz)) continue;
                int at = n++;  // insertion sort: a handful at most
                for (; at > 0 && path_objects[at - 1] > o; at--) path_objects[at] = path_objects[at - 1];
                path_objects[at] = o;
            }
            for (int k = 0; k < n && p.type != WPN_NONE; k++) {
                const int o = path_objects[k];
                if (hit_test(TARG_OBJECT, o, -1, &p.xyz[0], dx, &p.xyz[1], dy, &p.xyz[2], dz, 1))
                    weapon_impact(w, o, PART_BODY, p.xyz[0], p.xyz[1], p.xyz[2], TARG_OBJECT);
            }
        } else {
            const int n = objects_in(x1, x2, z1, z2, path_objects);
            for (int k = 0; k < n && p.type != WPN_NONE; k++) {
                const int o = path_objects[k];
                if (hit_test(TARG_OBJECT, o, -1, &p.xyz[0], dx, &p.xyz[1], dy, &p.xyz[2], dz, 1))
                    weapon_impact(w, o, PART_BODY, p.xyz[0], p.xyz[1], p.xyz[2], TARG_OBJECT);
            }
        }
    }
    if (p.type == WPN_NONE) return;

    // 3. battle area
    if (!fltbox(p.xyz[0], p.xyz[2], BATTLE_X_LO, BATTLE_Z_LO, BATTLE_X_HI, BATTLE_Z_HI)) {
        p.type = WPN_NONE;
        return;
    }

    // 4. speed
    const bool burning = now < p.time;
    float v = pythag(p.vxyz[0], p.vxyz[1], p.vxyz[2]);
    if (f.speed == S_DRAG) v = v - 0.3f * v * prd;
    else if (f.speed == S_THRUST) v = v + prd * (burning ? wpn_acc[type] : -0.3f * v);

    // 5. roll spin
    if (f.roll_spin) p.phi = fltwrap(p.phi + fltrand(50, 100) * prd * s, 0, 360);

    // 6. expiry
    if (f.expires && now > p.time) {
        p.type = WPN_NONE;
        return;
    }

    // 7. ground
    {
        const bool flame = type == WPN_FLAME;
        float h1 = p.xyz[1] - find_local_y(-1, p.xyz[0], p.xyz[2], "weapon height 1");
        float h2 = (p.xyz[1] + dy) - find_local_y(-1, p.xyz[0] + dx, p.xyz[2] + dz, "weapon height 2");
        if (flame) {
            h1 -= p.flame_size;
            h2 -= p.flame_size;
        }
        if (h1 < 0 || h2 < 0) {
            const float rat = interp(h1, 0, h2, 1, 0, 0);
            const float xi = p.xyz[0] + dx * rat, zi = p.xyz[2] + dz * rat;
            const float yi = find_local_y(-1, xi, zi, "weapon impact");
            if (flame) {
                p.xyz[1] = yi + p.flame_size;
                if (p.the < 0) {
                    p.psi += fltrand(-1, 1) * p.the;
                    p.the = 5;
                }
            } else {
                weapon_impact(w, -1, intrand(2, 3), xi, yi, zi, TARG_NONE);
                return;
            }
        }
    }

    const bool has_target = p.targ_a != p.fire_a && is_slot(p.targ_a);

    // 8. proximity fuse: bursts on the first step after the closest approach within the radius
    if (f.fuse2 > 0 && has_target) {
        const float D2 = type == WPN_FLAME ? sqr(blast_radius(w)) : f.fuse2;
        const float d2 = wpn_dis_to_targ_sqr(TARG_ATAW, p.targ_a, w);
        if (d2 < D2 && d2 > p.targ_dis_sqr) {
            weapon_impact(w, -1, intrand(2, 3), p.xyz[0], p.xyz[1], p.xyz[2], TARG_NONE);
            if (p.type == WPN_NONE) return;
        }
        p.targ_dis_sqr = d2;
    }

    // 9. homing, pitch and heading each turning at most g degrees a second
    const float g = (f.homing_burn && !burning) ? 0 : f.homing;
    if (g > 0.01f && has_target) {
        float D[3] = {ata1[p.targ_a].x - p.xyz[0], ata1[p.targ_a].y - p.xyz[1], ata1[p.targ_a].z - p.xyz[2]};
        const float dis = pythag(D[0], D[1], D[2]);
        const float lead = dis > 0 ? dis / fltlim(v, 0.5f * dis, 9999) : 0;  // at most 2 s
        D[0] += lead * ata2[p.targ_a].vx_wrl_ave;
        D[1] += lead * ata2[p.targ_a].vy_wrl_ave;
        D[2] += lead * ata2[p.targ_a].vz_wrl_ave;
        const float the_crs = deg_atan2(D[1], pythag(D[0], D[2]));
        const float psi_crs = deg_atan2(D[0], -D[2]);
        const float del_the = fltwrap(the_crs - p.the, -180, 180);
        const float del_psi = fltwrap(psi_crs - p.psi, -180, 180);
        p.the = fltwrap(p.the + fltlim(del_the, -g * prd, g * prd), -180, 180);
        p.psi = fltwrap(p.psi + fltlim(del_psi, -g * prd, g * prd), -180, 180);
    }

    // 10. corkscrew
    const float k = (f.wiggle_burn && !burning) ? 0 : f.wiggle;
    if (k > 0.01f) {
        p.phi = fltwrap(p.phi + (7200 / k) * prd * s, 0, 360);
        p.the += k * prd * std::cos(p.phi * dg);
        p.psi += k * prd * std::sin(p.phi * dg);
    }

    // 11. flame drift, calming as the flame ages
    if (type == WPN_FLAME) {
        const float age_rat = interp(p.time - wpn_dur[WPN_FLAME], 0, p.time, 1, now, 0);
        p.phi = fltwrap(p.phi + (1 - age_rat) * fltrand(250, 300) * prd * s, 0, 360);
        p.the += fltrand(5, 10) * prd * std::cos(p.phi * dg);
        p.psi += fltrand(5, 10) * prd * std::sin(p.phi * dg);
    }

    // 12. velocity along the flight path
    p.vxyz[0] = v * std::sin(p.psi * dg) * std::cos(p.the * dg);
    p.vxyz[1] = v * std::sin(p.the * dg);
    p.vxyz[2] = -v * std::cos(p.psi * dg) * std::cos(p.the * dg);

    // 13. gravity; the nose follows the path (also straight up or down, where the horizontal
    // speed is zero)
    if (f.gravity) {
        p.vxyz[1] -= 9.8f * prd;
        p.the = deg_atan2(p.vxyz[1], pythag(p.vxyz[0], p.vxyz[2]));
    }

    // 14. move; a flame also drifts with the wind and leaves flame puffs
    for (int i = 0; i < 3; i++) p.xyz[i] += prd * p.vxyz[i];
    if (type == WPN_FLAME) {
        for (int i = 0; i < 3; i++) p.xyz[i] += prd * sta2.wnd_xyz[i];
        if (fltrand(0, 3) < prd) hit_start_draw(-1, w, p.xyz[0], p.xyz[1], p.xyz[2], FX_FLAME);
    }

    // 15. trails
    if (mnw.puff20 && f.trail >= 0) hit_start_draw(-1, w, p.xyz[0], p.xyz[1], p.xyz[2], f.trail);
}

void weapon_update() {
    for (int w = 0; w < WPN_SLOTS; w++)
        if (wpn[w].type != WPN_NONE) sub_weapon_update(w);
}
