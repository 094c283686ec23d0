// The battle's step: one call advances the whole battle by one step of mnw.prd seconds.  The
// slots' upkeep, the targeting rule shared by the player and the AI, the player's controls and the
// order of every part of the step live here.
#include "battle/mission.h"

#include <cmath>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "sound/sound_buffers.h"
#include "sound/sound_upkeep.h"
#include "util/numeric.h"
#include "util/game_strings.h"
#include "battle/ai.h"

mission_slot_values msv;
battle_stick_fn battle_stick_hook = nullptr;
int battle_pilots_off = 0;

namespace {

constexpr float NO_TARGET_DIST = 25600;

// The player's jet mode in the previous frame, for the jet sound's start and stop.
int o_jetmode = JETS_OFF;

float horizontal_dist(int a, int t) { return pythag(ata1[t].x - ata1[a].x, ata1[t].z - ata1[a].z); }

// ---- sounds and warnings ------------------------------------------------------------------------

void player_jet_sound() {
    const int jm = ata2[sta1.a].jet_mode;
    if (o_jetmode == JETS_OFF && jm != JETS_OFF) play_buffer(SOUND_JETS, 1, 1, 1);
    if (o_jetmode != JETS_OFF && jm == JETS_OFF) stop_buffer(SOUND_JETS);
    o_jetmode = jm;
}

void player_warnings() {
    const int p = sta1.a;
    const float r = ata1[p].integrity / ata2[p].integrity_max;
    if (r < 0.25f) {
        if (mnw.puff05) play_buffer(SOUND_DAMAGE_ALERT, 0, 1, 1);
    } else if (r < 0.5f) {
        if (mnw.puff01) speakstring("Warning.");
    }
    if (ata2[p].targ_a != p && ata2[p].shield_on == 0 && ata2[p].cloak_on == 0 && ata1[p].shield_left > 0 && mnw.puff05)
        speakstring("Shields are off!");
}

// ---- every slot ---------------------------------------------------------------------------------

void slot_upkeep(int a) {
    ata2_struct& s = ata2[a];
    ataw_cloak_step(a, mnw.prd);
    s.shield_spike *= 1 - 0.5f * mnw.prd;  // the flash of a blow on the shield dies away
    msv.power_rat[a] = s.bat_stor / bat_stor[s.bat_stor_i];
    msv.has_working_shield[a] = ata1[a].shield_left > 0;
    int cloak = 0;
    for (int w = 0; w < s.wpnDIM && w < ATAW_MOUNTS; ++w)
        if (s.wpn_opt[w] == WPN_CLOAK && s.integrity_wpn[w] > 0) cloak = 1;
    msv.has_working_cloak[a] = cloak;
    msv.is_invisible[a] = 1;
    if (!msv.has_working_cloak[a]) s.cloak_on = 0;
    if (!msv.has_working_shield[a]) s.shield_on = 0;
    if (s.shield_on) s.shield_rat = fltlim(s.shield_rat + mnw.prd, 0, 1);
    else s.shield_rat = fltlim(s.shield_rat - mnw.prd, 0, 1);
    if (s.cloak_on == 0 || mnw.elapsed_time < s.visible_time) msv.is_invisible[a] = 0;
    msv.is_in_hangar[a] = std::fabs(ata1[a].x) < 1 && std::fabs(ata1[a].z) < 1;
}

// "In firing range of ..." once each time an enemy comes within the player's longest reach.
void firing_range_announcement() {
    const int p = sta1.a;
    const ata2_struct& s = ata2[p];
    float reach = 0;
    int weapon = 0;
    for (int w = 0; w < s.wpnDIM && w < ATAW_MOUNTS; ++w) {
        if (!valid_slot(w)) continue;
        const float r = wpn_ran[s.wpn_opt[w]];
        if (r > reach) {
            reach = r;
            weapon = s.wpn_opt[w];
        }
    }
    float nearest = 9.9e9f;
    for (int t = 0; t < ATAW_SLOTS; ++t) {
        if (t == p || !slot_occupied(t) || is_our_team(t) || msv.is_invisible[t] || ata1[t].integrity <= 0) continue;
        nearest = fltmin2(nearest, horizontal_dist(p, t));
    }
    if (msc.any_targ_in_range == 0 && nearest < reach) {
        char text[STR_LEN];
        C_plus_C("In firing range of ", wpn_name[weapon], text);
        speakstring(text);
    }
    msc.any_targ_in_range = nearest < reach;
}

// The angles by which the mounts turn inward so that their fire meets at the target's range on the
// line of sight from the view point.  A target at no distance at all has no meaningful angle: 0.
void convergence_angles(int a) {
    ata2_struct& s = ata2[a];
    const float x_off = s.xyzwpn_mount[0][0];
    float y_off = s.xyzwpn_mount[0][1];
    if (s.wpnDIM == 4) y_off = (s.xyzwpn_mount[0][1] + s.xyzwpn_mount[2][1]) / 2;
    if (s.wpnDIM == 6) y_off = (s.xyzwpn_mount[0][1] + s.xyzwpn_mount[2][1] + s.xyzwpn_mount[4][1]) / 3;
    const int t = s.targ_a;
    s.conv_psi = s.conv_the = 0;
    if (t == a || !is_slot(t)) return;
    const float d = pythag(ata1[t].x - ata1[a].x, ata1[t].y - ata1[a].y, ata1[t].z - ata1[a].z);
    if (!(d > 0)) return;
    s.conv_psi = fltlim(std::atan((s.xyzvew[0] - x_off) / d) * con.radtodeg, -9.99f, 9.99f);
    s.conv_the = fltlim(std::atan((s.xyzvew[1] - y_off) / d) * con.radtodeg, -9.99f, 9.99f);
}

// Nearest qualifying enemy becomes the target.  Returns whether the slot has a target this frame;
// *dist the target distance (25600 without one).
bool choose_target(int a, float* dist) {
    ata2_struct& s = ata2[a];
    *dist = NO_TARGET_DIST;
    const int p = sta1.a;
    const bool runs = a != p || msc.otto || s.targ_a == p;
    if (!runs) return false;
    int lo = a < SIDE_SLOTS ? SIDE_SLOTS : 0, hi = a < SIDE_SLOTS ? ATAW_SLOTS - 1 : SIDE_SLOTS - 1;
    if (s.attack_mode == ATTACK_MY_TARGET) lo = hi = s.targ_a;
    const bool online = sta2.game_type == GAME_ONLINE;  // every other player's machine, whatever the order
    if (online) lo = 0, hi = ATAW_SLOTS - 1;
    if (!is_slot(lo) || !is_slot(hi)) return false;
    int best = -1;
    float best_d = NO_TARGET_DIST;
    for (int t = lo; t <= hi; ++t) {
        if (online && !peer_slot(GAME_ONLINE, t)) continue;
        if (!slot_occupied(t) || ata2[t].team == s.team || ata1[t].integrity <= 0 || msv.is_invisible[t]) continue;
        const float d = horizontal_dist(a, t);
        if (d < best_d) {
            best_d = d;
            best = t;
        }
    }
    if (best < 0) return false;
    s.targ_a = best;
    *dist = best_d;
    return true;
}

void check_target(int a) {
    ata2_struct& s = ata2[a];
    const int t = s.targ_a;
    if (!slot_occupied(t) || ata1[t].integrity < 0 || msv.is_invisible[t] || msv.is_in_hangar[t]) s.targ_a = a;
}

// Keys set the throttle steps, turret yaw, jets, target, cloak and shield directly in the slot;
// this adds the stick (or the mouse flying in its place) and the failure drifts.
void player_controls(int a) {
    ata1_struct& d = ata1[a];
    ata2_struct& s = ata2[a];
    float ptch = 0, turn = 0;
    float hdng = d.psipos_tur_req_DEG / 90;
    float thro = d.thrott_cha_req_RAT * 0.8f;
    float coll = 0, lbrk = 0, rbrk = 0, prop = 0, mixt = 0, heat = 0, vect = 0, swee = 0;
    float raw[JOY_AXES] = {};
    if (battle_stick_hook)
        battle_stick_hook(&ptch, &turn, &hdng, &thro, &coll, &lbrk, &rbrk, &prop, &mixt, &heat, &vect, &swee, raw, 1);
    if (!has_fixed_turret(s.type)) d.psipos_tur_req_DEG = hdng * 90;
    d.thrott_cha_req_RAT = thro * 1.25f;
    if (s.pull_up) ptch += 0.25f;
    if (s.pull_down) ptch -= 0.25f;
    if (s.pull_left) turn -= 0.25f;
    if (s.pull_right) turn += 0.25f;
    d.psidot_cha_req_RAT = turn / aim_zoom();
    d.thepos_tur_req_DEG = ptch * 30 - d.the;
    if (!valid_slot(s.wpn_sel))
        for (int w = s.wpnDIM - 1; w >= 0; --w)
            if (valid_slot(w)) {
                s.wpn_sel = w;
                break;
            }
}

void drive_slot(int a) {
    convergence_angles(a);
    float dist = NO_TARGET_DIST;
    const bool has_target = choose_target(a, &dist);
    check_target(a);
    if (a == sta1.a && msc.otto == 0) player_controls(a);
    else if (!battle_pilots_off) ai_pilot(a, has_target ? 1 : 0, dist);
    ata1[a].psidot_cha_req_RAT = fltlim(ata1[a].psidot_cha_req_RAT, -1, 1);
    ata1[a].thepos_tur_req_DEG = fltlim(ata1[a].thepos_tur_req_DEG, -30, 30);
}

// Between two machines the other side is set down by the other machine, which alone knows where:
// the target fix (where the autopilot heads without a target, and what the briefing points to)
// becomes the place of the other machine's command ATAW as its first record of the battle shows
// it, and the combat centre lies between the two drop points.
void two_machine_fix() {
    static float last_clock = 0;
    static bool taken = false;
    if (msc.init_time < last_clock) taken = false;  // the battle clock starts again with each battle
    last_clock = msc.init_time;
    if (sta2.game_type != GAME_TWO_MACHINE || taken) return;
    int t = sta1.a_them;
    if (!is_slot(t) || t < SIDE_SLOTS || !slot_occupied(t)) {
        t = -1;
        for (int k = SIDE_SLOTS; k < ATAW_SLOTS && t < 0; ++k)
            if (slot_occupied(k)) t = k;
    }
    if (t < 0 || (std::fabs(ata1[t].x) < 1 && std::fabs(ata1[t].z) < 1)) return;
    taken = true;
    sta2.fix_xyz[1][0] = ata1[t].x;
    sta2.fix_xyz[1][2] = ata1[t].z;
    sta2.fix_xyz[1][1] = find_local_y(-1, ata1[t].x, ata1[t].z, "fix height");
    sta2.combat_cntrX = (sta2.fix_xyz[0][0] + ata1[t].x) / 2;
    sta2.combat_cntrZ = (sta2.fix_xyz[0][2] + ata1[t].z) / 2;
}

// The battle keys held down (mnw.keys_held, set and cleared by the key commands) act at their
// rates in the battle's time, on the battle screen: the player's turret demand and the orbit
// camera.  A press let go before any tick ran counts for one tick.
void held_keys_step(int p) {
    const int keys = mnw.keys_held | mnw.keys_tapped;
    mnw.keys_tapped = 0;
    if (mnw.win_mode != SCR_BATTLE) return;
    auto dir = [keys](int minus, int plus) { return float((keys & plus) ? 1 : 0) - float((keys & minus) ? 1 : 0); };
    const float turret = dir(HELD_TURRET_LEFT, HELD_TURRET_RIGHT);
    if (turret != 0 && !has_fixed_turret(ata2[p].type))
        ata1[p].psipos_tur_req_DEG += turret * TURRET_KEY_RATE / aim_zoom() * mnw.prd;
    if (con.view_type == VIEW_ORBIT && (keys & HELD_ORBIT_ARROWS)) {
        const float step = ((keys & HELD_ORBIT_FAST) ? ORBIT_KEY_RATE_FAST : ORBIT_KEY_RATE) * mnw.prd;
        con.circ_psi_rad = fltwrap(con.circ_psi_rad + dir(HELD_ORBIT_RIGHT, HELD_ORBIT_LEFT) * step, 0, 2 * con.pi);
        con.circ_the_rad =
            fltlim(con.circ_the_rad + dir(HELD_ORBIT_DOWN, HELD_ORBIT_UP) * step, -con.pi / 2, con.pi / 2);
    }
}

}  // namespace

int ataw_cloak_step(int a, float prd) {
    ata2_struct& s = ata2[a];
    const int cloaked = s.cloak_rat > 0.001f;
    s.cloak_rat += (s.cloak_on ? 0.2f : -0.2f) * prd;
    s.cloak_rat = fltlim(s.cloak_rat, 0, 0.95f);
    return cloaked;
}

void mission_reset_run_state() {
    o_jetmode = 0;
    msv = mission_slot_values{};
}

void battle_reset_run_state() {
    mission_reset_run_state();
    walker_reset_run_state();
    contact_reset_run_state();
    victory_reset_run_state();
    ai_reset_run_state();
    group_fire_reset_run_state();
    effect_ring_reset_run_state();
    battle_clock_reset();
}

void handle_mission_step() {
    // 1. the zoom follows its demand, by at most four times itself a second, paused or not
    con.zoom += fltlim(con.zoom_req - con.zoom, -4 * con.zoom * mnw.prd, 4 * con.zoom * mnw.prd);

    // 2. paused: nothing more
    if (mnw.paused) return;
    if (!is_slot(sta1.a)) return;
    const int p = sta1.a;

    // 3. the held keys, and the other machine's drop point between two machines
    held_keys_step(p);
    two_machine_fix();

    // 4. the motion platform, the player's trigger, the player's sounds and warnings
    if (mnw.puff20 && net.use_ip[12] && mnw.win_mode == SCR_BATTLE) motion_platform();
    if (mnw.fire_key_is_down) group_fire(p, ata2[p].targ_a, -1);
    fire_sound_tails();
    player_jet_sound();
    player_warnings();

    // 5. jets lit for a while go out
    for (int a = 0; a < ATAW_SLOTS; ++a)
        if (ata2[a].jet_time_i > 0 && mnw.elapsed_time > ata2[a].jet_timeout) ata2[a].jet_mode = JETS_OFF;

    // 6. every slot's upkeep: cloak, shield and the working values of msv
    for (int a = 0; a < ATAW_SLOTS; ++a)
        if (slot_occupied(a)) slot_upkeep(a);

    // 7. "In firing range of ..."
    firing_range_announcement();

    // 8. every slot this machine drives: its target, then the player's controls or its pilot
    const int n = locally_driven_slots(sta2.game_type);
    for (int a = 0; a < n; ++a)
        if (slot_occupied(a) && ata1[a].integrity > 0) drive_slot(a);

    // 9. wrecks and smoke, victory and the end of the battle (victory.cpp)
    mission_wrecks_and_victory();

    // 10. the player's death turns the camera to the orbit view
    if (ata1[p].integrity < 0 && con.view_type != VIEW_TITLE_FEED) {
        con.view_type = VIEW_ORBIT;
        con.zoom = con.zoom_req = 1;
    }

    // 11. the projectiles (projectiles.cpp)
    weapon_update();

    // 12. the walker dynamics of every machine (update_ataw.cpp)
    for (int a = 0; a < ATAW_SLOTS; ++a)
        if (slot_occupied(a)) update_ataw(a, 1);

    // 13. the collisions (collisions.cpp), which find anew whether the player stands on a roof
    msc.over_obs = 0;
    mission_collisions();

    // 14. a thunderstorm's lightning (lightning.cpp)
    lightning_step(mnw.prd);
}
