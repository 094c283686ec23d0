// The computer pilot of one slot for one tick: it flies the wingmen, the enemy, the player's own
// machine on the autopilot and the whole title battle.  It picks its weapon, cloak and shield,
// finds a point to move to and a point to aim at by its side and its wingman order, leads and lifts
// the aim, steers clear of obstacles, sets turret, throttle, turn and jets, and fires when the
// target lies in the weapon's window and the line of fire is clear.  It writes only its own slot's
// demands and switches; the walker dynamics and group_fire carry them out.
#include "battle/ai_pilot.h"

#include <cmath>

#include "battle/ai.h"
#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "util/numeric.h"
#include "util/random.h"

namespace {

constexpr float DEG = 3.1415927f / 180.0f;

// Circling direction per slot: 0 counter-clockwise seen from above with north up, 1 clockwise.
int cw[ATAW_SLOTS];

float wrap(float v) { return fltwrap(v, -180, 180); }
// A full wrap into -180..180, for the pilot's own comparisons of courses that may lie turns apart.
float wrap_full(float v) {
    if (!std::isfinite(v)) return v;
    v = std::fmod(v, 360.0f);
    if (v > 180) v -= 360;
    if (v < -180) v += 360;
    return v;
}
float heading_to(float x, float z, float x2, float z2) { return std::atan2(x2 - x, z - z2) / DEG; }

// How the pilot uses each weapon type.  The weight of its damage in the choice of a weapon: the area
// weapons count four times, the energy weapons lose their worth as the battery drains (the
// battery's share less the row's).  Where above the target it aims: at the machine, a little low
// (the guns), rising with the distance (the Stinger), or lobbed from the ground by a rise a metre
// of distance from 500 to 1500 m (the mortars).
enum Aim { AIM_MACHINE, AIM_LOW, AIM_RISING, AIM_LOB };
struct pilot_row {
    bool leads;  // leads its target: the rounds that fly straight from the mount
    float weight;
    bool by_power;    // the weight is the battery's share less the row's
    float min_range;  // m
    Aim aim;
    float lob_near, lob_far;
    float fire_width;  // half-width of the fire window, degrees
    float fire_rate;   // fire-rate factor (see ai_fire_rate_factor)
};

// By weapon code.
const pilot_row kPilot[] = {
    {false, 1, false, 0, AIM_MACHINE, 0, 0, 0.4f, 0},        // 0 none
    {true, 1, false, 0, AIM_LOW, 0, 0, 1.5f, 0},             // 1 Vulcan Autocannon
    {true, 1, false, 0, AIM_RISING, 0, 0, 1.0f, 0},          // 2 Stinger 300-pack
    {true, 4, false, 0, AIM_MACHINE, 0, 0, 5.0f, 0},         // 3 Flame Thrower
    {true, 0.2f, true, 0, AIM_MACHINE, 0, 0, 0.4f, 0},       // 4 Pulse Laser
    {true, 0.2f, true, 0, AIM_MACHINE, 0, 0, 0.4f, 0},       // 5 Pulse Laser 2-pack
    {true, 1, false, 0, AIM_LOW, 0, 0, 1.5f, 0},             // 6 Quad-Vulcan Cannon
    {false, 1, false, 500, AIM_LOB, 0.04f, 0.07f, 0.4f, 1},  // 7 Ion Mortar
    {false, 4, false, 0, AIM_MACHINE, 0, 0, 20, 0},          // 8 Seeker 80-pack
    {false, 1, false, 0, AIM_MACHINE, 0, 0, 0.4f, 0},        // 9 Shield Generator
    {true, 0.2f, true, 0, AIM_MACHINE, 0, 0, 0.5f, 0},       // 10 Gatling Laser
    {true, 0.2f, true, 0, AIM_MACHINE, 0, 0, 0.4f, 0},       // 11 Hi-Cap Laser
    {true, 0.2f, true, 0, AIM_MACHINE, 0, 0, 0.4f, 0},       // 12 Hi-Cap 2-pack
    {false, 0.75f, true, 0, AIM_MACHINE, 0, 0, 20, 0},       // 13 Guided Ion Cannon
    {false, 4, false, 0, AIM_MACHINE, 0, 0, 20, 0},          // 14 Guided Machine Gun
    {false, 1, false, 0, AIM_MACHINE, 0, 0, 0.4f, 0},        // 15 Cloaking Pod
    {true, 0.2f, true, 0, AIM_MACHINE, 0, 0, 20, 0},         // 16 Lightning Gun
    {false, 4, false, 500, AIM_MACHINE, 0, 0, 20, 2},        // 17 Torpedo 9-pack
    {false, 1, false, 0, AIM_MACHINE, 0, 0, 20, 0},          // 18..23 alien lasers
    {false, 1, false, 0, AIM_MACHINE, 0, 0, 20, 0},
    {false, 1, false, 0, AIM_MACHINE, 0, 0, 20, 0},
    {false, 1, false, 0, AIM_MACHINE, 0, 0, 20, 0},
    {false, 1, false, 0, AIM_MACHINE, 0, 0, 20, 0},
    {false, 1, false, 0, AIM_MACHINE, 0, 0, 20, 0},
    {false, 1, false, 500, AIM_LOB, 0.07f, 0.14f, 0.4f, 0},  // 24, 25 alien mortars
    {false, 1, false, 500, AIM_LOB, 0.07f, 0.14f, 0.4f, 0},
};
QR_ROWS(kPilot, NUM_WPN_TYPES);

const pilot_row& pilot_row_of(int k) { return kPilot[wpn_ok(k) ? k : WPN_NONE]; }

float choice_multiplier(int k, float power_rat) {
    const pilot_row& p = pilot_row_of(k);
    return p.by_power ? power_rat - p.weight : p.weight;
}

float minimum_range(int k) { return pilot_row_of(k).min_range; }

bool usable_weapon(const ata2_struct& s, int w) {
    const int k = s.wpn_opt[w];
    return mount_fires(k) && s.integrity_wpn[w] > 0 && s.wpn_ammo[w] > 0;
}

struct pilot_run {
    float moveX, moveZ;
    float targX, targY, targZ;
    float targvX = 0, targvZ = 0;
    float des_dist = 0;
    int wpn_typ = 0;
    float psi_error = 0;
    int inrange = 0, want_fire = 0, hold_fire = 0, kamikazee = 0, circle = 0, search = 0;
    float vec_to_targ = 0, vrt_to_targ = 0, dis_to_targ = 0;
    ai_course course{};
};

// Step 4: the mount to fire and the distance to circle at.
void choose_weapon(int a, float d, float t, pilot_run& r) {
    ata2_struct& s = ata2[a];
    r.hold_fire = 1;
    float ideal = 0, ready = 0;
    for (int w = 0; w < s.wpnDIM && w < ATAW_MOUNTS; ++w) {
        const int k = s.wpn_opt[w];
        if (!mount_fires(k)) continue;
        if (!(s.integrity_wpn[w] > 0 && s.wpn_ammo[w] > 0)) continue;
        const float min_ran = minimum_range(k);
        const float score = choice_multiplier(k, msv.power_rat[a]) * wpn_dam[k];
        if (score > ideal) {
            r.des_dist = fltmax2(0.25f * wpn_ran[k], 1.25f * min_ran);
            ideal = score;
        }
        if (score > ready && wpn_enr[k] < s.bat_stor && battle_due(s.wpn_ready_time[w], t) && d < wpn_ran[k] &&
            d > min_ran) {
            s.wpn_sel = w;
            ready = score;
            r.hold_fire = 0;
        }
    }
}

// Step 7: the move point and aim point by side and order.
void role(int a, int has_target, pilot_run& r) {
    ata2_struct& s = ata2[a];
    const int t = s.targ_a;
    // The aim point and its lead: the target where it stands, moving as it has on average.
    auto aim_at_target = [&]() {
        if (!is_slot(t)) return;
        r.targX = ata1[t].x;
        r.targZ = ata1[t].z;
        r.targY = ata1[t].y;
        r.targvX = ata2[t].vx_wrl_ave;
        r.targvZ = ata2[t].vz_wrl_ave;
    };
    // Engaging also walks at it.
    auto engage = [&]() {
        if (!is_slot(t)) return;
        aim_at_target();
        r.moveX = ata1[t].x;
        r.moveZ = ata1[t].z;
    };
    if (is_our_team(a)) {
        if (s.attack_mode == ATTACK_MY_TARGET && s.targ_a == a) s.attack_mode = ATTACK_FORMATION;
        if (s.attack_mode == ATTACK_MY_TARGET || (s.attack_mode == ATTACK_AT_WILL && has_target)) {
            engage();
            r.circle = r.want_fire = 1;
        } else if (s.attack_mode == ATTACK_FORMATION || s.attack_mode == ATTACK_AT_WILL) {
            const int p = sta1.a;
            if (a == p) {
                const int f = sta2.success ? 0 : 1;
                r.moveX = sta2.fix_xyz[f][0];
                r.moveZ = sta2.fix_xyz[f][2];
            } else if (is_slot(p)) {
                const float sp = has_target ? 100.0f : 50.0f;
                const float k = float(a - p) * sp;
                const ata2_struct& ps = ata2[p];
                r.moveX = ata1[p].x + 4 * ps.vx_wrl_ave + 100 * ps.sinpsi + k * ps.cospsi;
                r.moveZ = ata1[p].z + 4 * ps.vz_wrl_ave - 100 * ps.cospsi + k * ps.sinpsi;
            }
            // Formed up, a wingman fires at an enemy within reach but keeps its place.
            if (s.attack_mode == ATTACK_FORMATION && has_target && r.inrange) {
                aim_at_target();
                r.want_fire = 1;
            } else {
                r.search = 1;
            }
        }
    } else if (!has_target) {
        r.moveX = r.targX = msc.lan_x[0];
        r.moveZ = r.targZ = msc.lan_z[0];
        r.targY = msc.lan_y[0];
        r.circle = 1;
    } else {
        engage();
        r.circle = r.want_fire = 1;
    }
}

// Step 10: how high above the target each weapon aims.
void aim_height(int typ, float d, pilot_run& r) {
    const pilot_row& p = pilot_row_of(typ);
    switch (p.aim) {
    case AIM_LOW: r.targY -= 0.01f * d; break;
    case AIM_RISING: r.targY += interp(0, 0, 750, 0.03f, d, 1) * d; break;
    case AIM_LOB:
        r.targY = find_local_y(-1, r.targX, r.targZ, "targ y") + interp(500, p.lob_near, 1500, p.lob_far, d, 1) * d;
        break;
    case AIM_MACHINE: break;
    }
}

// The circling offset, and now and then a change of circling direction.  The pilot weighs that
// change on the 10 s pulse, one time in twenty: it takes the course it would steer circling the
// other way round (the offset mirrored about the line to its move point) and turns about when
// that course points nearer the combat centre than its present heading does.
void circle_course(int a, pilot_run& r) {
    const ata1_struct& s1 = ata1[a];
    ai_course& c = r.course;
    float delta;
    if (c.dis_to_move > r.des_dist) delta = float(intround(std::asin(r.des_dist / c.dis_to_move) / DEG));
    else delta = interp(0, 180, r.des_dist, 90, c.dis_to_move, 1);
    if (mnw.puff01 && fltrand(0, 1) < 0.05f) {
        const float b = heading_to(s1.x, s1.z, sta2.combat_cntrX, sta2.combat_cntrZ);
        const float reversed = cw[a] ? c.vec_to_move + delta : c.vec_to_move - delta;
        if (std::fabs(wrap_full(b - reversed)) < std::fabs(wrap_full(b - s1.psi))) cw[a] = !cw[a];
    }
    c.vec_to_move += cw[a] ? -delta : delta;
}

// Step 16: jump toward a far move point, over no water, and brake falls.
void jets(int a, pilot_run& r) {
    const ata1_struct& s1 = ata1[a];
    ata2_struct& s = ata2[a];
    const float t = mnw.elapsed_time;
    const float h = s1.y - find_local_y(-1, s1.x, s1.z, "jet y") + s.bnd_box[0][2];
    const float sink = s.jet_mode == JETS_OFF ? -20.0f : -15.0f;
    const float vec = r.course.vec_to_move;
    bool jump = (r.course.dis_to_move > 0.01f * s.V * s.V + 250 || r.kamikazee) && std::fabs(wrap(vec - s1.psi)) < 10 &&
                s.thro_act > 0.95f && s.cloak_on == 0;
    if (jump) {
        float fi = float(int(interp(ret_xm(0), 0, ret_xm(GRID_N - 1), GRID_N - 1, s1.x, 1)));
        float fj = float(int(interp(ret_zm(0), 0, ret_zm(GRID_N - 1), GRID_N - 1, s1.z, 1)));
        const float si = std::sin(vec * DEG), cj = std::cos(vec * DEG);
        for (int k = 0; k < 10 && jump; ++k) {
            fi += si;
            fj += cj;
            if (landuse[intlim(int(fi), 0, GRID_N - 1)][intlim(int(fj), 0, GRID_N - 1)] == LU_WATER) jump = false;
        }
    }
    if (s.in_water) jump = true;
    int mode = JETS_OFF;
    if (!jump) {
        if (s.vy_wrl < sink) mode = JETS_UP;
    } else if (h < 10) {
        if (s.jetsec > 0.95f * jet_time[intlim(s.jet_time_i, 0, NUM_JETS - 1)] || s.jet_mode == JETS_UP) mode = JETS_UP;
    } else {
        float cruise = r.kamikazee ? 50.0f : 75.0f;
        if (s.jetsec < 2) cruise = 25;
        if ((s.vy_wrl < 5 && h < 0.75f * cruise) || s.vy_wrl < sink) mode = JETS_FORWARD;
    }
    if (mode != JETS_OFF) {
        s.jet_mode = mode;
        s.jet_timeout = t + 0.5f;
    }
}

}  // namespace

float ai_lead_time(int type, float D) {
    if (!pilot_row_of(type).leads) return 0;
    const float dur = wpn_dur[type], ran = wpn_ran[type], acc = wpn_acc[type], vin = wpn_vin[type];
    // The round's mean speed over the distance, found by a few rounds of refinement.  A round that
    // slows down (the flame) may stop short of the target: at some stage the speed is no longer
    // above zero and the time would be infinite or negative, so such a target gets no lead.
    const float t1 = D * dur / ran;
    float v = t1 * acc * 0.5f + vin;
    if (!(v > 0)) return 0;
    const float t2 = D / v;
    v = t2 * acc * 0.5f + vin;
    if (!(v > 0)) return 0;
    const float t3 = (t1 + t2) * 0.5f;
    v = t3 * acc * 0.5f + vin;
    if (!(v > 0)) return 0;
    const float t4 = D / v;
    const float t5 = (t3 + t4) * 0.5f;
    return std::isfinite(t5) ? t5 : 0;
}

float ai_fire_width(int type) { return pilot_row_of(type).fire_width; }

float ai_fire_rate_factor(int type) { return pilot_row_of(type).fire_rate; }

int ai_circling(int a) { return is_slot(a) ? cw[a] : 0; }
void ai_set_circling(int a, int c) {
    if (is_slot(a)) cw[a] = c ? 1 : 0;
}
void ai_reset_run_state() {
    for (int& c : cw) c = 0;
}

void ai_pilot(int a, int has_target, float targ_dist) {
    if (!is_slot(a)) return;
    ata1_struct& s1 = ata1[a];
    ata2_struct& s = ata2[a];
    const float t = mnw.elapsed_time;
    const float x = s1.x, y = s1.y, z = s1.z, psi = s1.psi, the = s1.the;
    const float d = targ_dist;

    // 1-3: start values, the rank's aim wobble, and the cloak while unseen.
    pilot_run r;
    r.moveX = r.targX = x;
    r.moveZ = r.targZ = z;
    r.targY = y;
    r.psi_error = std::sin(t) * interp(0, 4, 10, 0, float(s.rank), 0);
    s.cloak_on = (t > s.visible_time && msv.has_working_cloak[a]) ? 1 : 0;

    // 4-6: weapon, cloak, shield and ramming.
    if (has_target) choose_weapon(a, d, t, r);
    const int sel = intlim(s.wpn_sel, 0, ATAW_MOUNTS - 1);
    r.wpn_typ = intlim(s.wpn_opt[sel], 0, NUM_WPN_TYPES - 1);
    r.inrange = d < wpn_ran[r.wpn_typ];
    if (has_target) {
        if (r.inrange) s.cloak_on = 0;
        s.shield_on = (s.cloak_on == 0 && msv.has_working_shield[a] && msv.power_rat[a] > 0.05f) ? 1 : 0;
        r.kamikazee = 1;
        for (int w = 0; w < s.wpnDIM && w < ATAW_MOUNTS; ++w)
            if (usable_weapon(s, w)) r.kamikazee = 0;
        if (r.kamikazee) {
            s.cloak_on = 0;
            if (msv.has_working_shield[a]) s.shield_on = 1;
        }
    }

    // 7-8: role, and the distances to the move and aim points.
    role(a, has_target, r);
    r.course.dis_to_move = pythag(r.moveX - x, r.moveZ - z);
    r.dis_to_targ = pythag(r.targX - x, r.targZ - z);

    // 9-10: lead and aim height for the selected weapon.
    const float lead = ai_lead_time(r.wpn_typ, r.dis_to_targ);
    r.targX += r.targvX * lead;
    r.targZ += r.targvZ * lead;
    aim_height(r.wpn_typ, d, r);

    // 11-12: bearings, then the obstacles bend the course.
    r.course.vec_to_move = heading_to(x, z, r.moveX, r.moveZ);
    r.vec_to_targ = heading_to(x, z, r.targX, r.targZ);
    r.vrt_to_targ = std::atan2(r.targY - y - s.tur_dy, r.dis_to_targ) / DEG;
    r.course.blocked = 0;
    steer_obstacles(a, r.course);

    // 13: turret.  The yaw demand is the bearing less the heading as they stand, so now and then
    // the turret swings the long way round to its target.
    const bool fixed_turret = has_fixed_turret(s.type);
    const bool frozen = s.fail_turret || fixed_turret;
    s1.thepos_tur_req_DEG = r.vrt_to_targ - the;
    if (fixed_turret) s1.psipos_tur_req_DEG = 0;
    else if (s.fail_turret) s1.psipos_tur_req_DEG = s.psi_tur;
    else s1.psipos_tur_req_DEG = r.vec_to_targ + r.psi_error - psi;

    // 14: course by role; a rammer heads straight for its move point.
    if (!r.kamikazee) {
        if (r.search) {
            const bool own = a == sta1.a;
            const float A = own ? 5.0f : 15.0f, B = own ? 20.0f : 60.0f;
            const float phase = 5.0f * float(a) + t;
            s1.thepos_tur_req_DEG = std::sin(phase) * A;
            if (!frozen) s1.psipos_tur_req_DEG = std::sin(phase * 0.3f) * B;
        } else if (r.circle && !r.course.blocked) {
            if (!frozen) circle_course(a, r);
            else r.course.vec_to_move = wrap(r.vec_to_targ - s.psi_tur);
        }
    }

    // 15: throttle, by the distance it takes to stop.
    float thr = 0;
    const float s_stop = (1 / std::sqrt(s.shield_rad)) * s.thro_act * s.V * 0.5f;
    if (r.course.dis_to_move > 1.5f * s_stop + 10)
        thr = fltlim(std::cos((r.course.vec_to_move - psi) * DEG), 0, 1) * (r.course.blocked ? 0.5f : 1.25f);

    // 16: jets.
    if (s.jetsec > mnw.prd) jets(a, r);

    // 17: throttle limits: a battery below half caps it.
    thr = fltlim(thr, 0, 1.25f);
    thr = fltlim(thr, 0, 2.5f * msv.power_rat[a]);
    s1.thrott_cha_req_RAT = thr;
    s.reverse = 0;

    // 18-19: the autopilot's angles for the player's panel, and the turn.
    if (a == sta1.a) {
        set.otto_the = r.want_fire ? r.vrt_to_targ : 0;
        set.otto_psi = r.course.vec_to_move;
    }
    s1.psidot_cha_req_RAT = wrap(r.course.vec_to_move - psi) * 0.2f;

    // 20: fire when the target sits in the weapon's window and the line is clear.
    const float lat = wrap(psi + s.psi_tur - r.vec_to_targ);
    const float vrt = wrap(the + s.the_tur - r.vrt_to_targ);
    const float fw = ai_fire_width(r.wpn_typ);
    if (r.inrange && r.want_fire && !r.hold_fire && std::fabs(lat) < std::fabs(r.psi_error) + fw &&
        std::fabs(vrt) < 3 * fw && fltrand(0, ai_fire_rate_factor(r.wpn_typ)) < mnw.prd) {
        const ai_aim aim{r.targX, r.targY, r.targZ, r.dis_to_targ, d};
        if (clear_shot(a, aim)) group_fire(a, s.targ_a, -1);
    }
}
