// Step 9 of the battle's tick (handle_mission_step): wrecks and smoke, the victory rules of every
// game type, the campaign's auto-resolve when the player falls, dropping silent online players and
// the delayed exit from the battle screen.
#include "battle/victory.h"

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/game_records.h"
#include "records/shell_records.h"
#include "util/alert.h"
#include "util/numeric.h"

// Each tick draws the smoke of damaged slots and ruins, settles the outcome in sta2.success and
// only then decides whether the battle is over. A win or the player's fall sets sta2.alldone and a
// deadline in donetime; once that has passed, the next screen is asked for. When the player falls
// in a campaign battle, auto_resolve first picks the winner and destroys the other side. The times
// and integrities kept here between ticks belong to one battle and must be zeroed before the next.
void (*battle_switch_hook)(int screen) = nullptr;

namespace {
float tweak_time[ATAW_SLOTS];  // when the slot was destroyed
float prev_integ[ATAW_SLOTS];  // its integrity in the previous frame
float donetime;                // when the finished battle leaves the battle screen

void wreck_and_smoke(int a, float t) {
    ata1_struct& s1 = ata1[a];
    ata2_struct& s2 = ata2[a];
    // A wreck's requests are zeroed on each tick, which overrides whatever its pilot asked for.
    if (s1.integrity < 0) {
        s1.thrott_cha_req_RAT = 0;
        s1.psidot_cha_req_RAT = 0;
    }
    if (mnw.puff10) {
        for (int l = 0; l < 2; ++l) {
            if (!s2.fail_leg_syn[l] && !s2.fail_leg_50[l] && !s2.fail_leg_tot[l]) continue;
            float x, y, z;
            // The result is only an offset in world axes, so the slot's position is added below;
            // wpn_lcl_to_wrl already gives a world point for the mounts.
            lcl_to_wrl(s2.xyz_leg[l][2][0], s2.xyz_leg[l][2][1], s2.xyz_leg[l][2][2], &x, &y, &z, a);
            hit_start_draw(-1, -1, s1.x + x, s1.y + y, s1.z + z, FX_PART_SMOKE);
        }
        for (int w = 0; w < s2.wpnDIM && w < ATAW_MOUNTS; ++w) {
            if (s2.wpn_opt[w] == WPN_NONE || s2.integrity_wpn[w] >= 0) continue;
            float x, y, z;
            wpn_lcl_to_wrl(s2.xyzwpn_mount[w][0], s2.xyzwpn_mount[w][1], s2.xyzwpn_mount[w][2], &x, &y, &z, a);
            hit_start_draw(-1, -1, x, y, z, FX_PART_SMOKE);
        }
    }
    if (msc.init_time < 1)
        for (int i = 0; i < ATAW_SLOTS; ++i) tweak_time[i] = prev_integ[i] = 0;
    if (s1.integrity < 0) {
        // Stamped only on the tick where integrity passes from above zero to below it. A slot
        // destroyed at t = 40 shows the blast until 48, the fire until 52 and the smoke for
        // practically the rest of the battle.
        if (prev_integ[a] > 0) tweak_time[a] = t;
        const float w0 = tweak_time[a];
        if (fltrange(t, w0, w0 + 8) && mnw.puff10) hit_start_draw(-1, -1, s1.x, s1.y, s1.z, FX_WRECK_BLAST);
        if (fltrange(t, w0, w0 + 12) && mnw.puff10) hit_start_draw(-1, -1, s1.x, s1.y, s1.z, FX_WRECK_FIRE);
        if (fltrange(t, w0, w0 + 9999.9f) && mnw.puff2) hit_start_draw(-1, -1, s1.x, s1.y, s1.z, FX_WRECK_SMOKE);
    }
    // Must follow the test above, which needs the value of the previous tick.
    prev_integ[a] = s1.integrity;
}

void auto_resolve() {
    int fleet_alive = 0;
    for (int a = 0; a < FLEET_USED; ++a)
        if (slot_occupied(a) && ata1[a].integrity > 0) ++fleet_alive;
    // With no survivor in the fleet there is nothing to weigh up, and the player's fall alone ends
    // the battle.
    if (fleet_alive == 0) return;
    float humans = 0, aliens = 0;
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        // Integrity is summed, not machines: two humans at 30 and 20 lose to one alien at 60.
        if (!slot_occupied(a) || ata1[a].integrity <= 0) continue;
        (a < SIDE_SLOTS ? humans : aliens) += ata1[a].integrity;
    }
    sta2.success = humans > aliens ? 1 : 0;  // equal sums go to the aliens
    util_alert(0, "Your ATAW destroyed. Auto-resolving battle based on survivors and their current conditions.", "", "",
               "Hit OK for results.", ALERT_NOTICE);
    util_alert(0, sta2.success ? "Battle successful for humans!" : "Battle successful for aliens!", "", "", "",
               ALERT_NOTICE);
    const int first = sta2.success ? SIDE_SLOTS : 0;
    for (int a = first; a < first + SIDE_SLOTS; ++a) ata1[a].integrity = DESTROYED_INTEGRITY;
}
}  // namespace

void mission_wrecks_and_victory() {
    const float t = mnw.elapsed_time;
    for (int a = 0; a < ATAW_SLOTS; ++a)
        if (slot_occupied(a)) wreck_and_smoke(a, t);

    // Only objects with an upper extent above 25 smoke, from 0.7 of it: an extent of 40 puts the
    // source 28 above the object's position.
    if (mnw.puff01)
        for (int o = 0; o < obj_max_use; ++o)
            if (obj_dxyz[o][3] > 25 && obj_xyzpa[o][4] < 0.01f)
                hit_start_draw(-1, -1, obj_xyzpa[o][0], obj_xyzpa[o][1] + 0.7f * obj_dxyz[o][3], obj_xyzpa[o][2],
                               FX_RUIN_SMOKE);

    const int p = sta1.a;
    if (game_against_computer(sta2.game_type)) {
        // Won unless an occupied enemy slot still has integrity above zero. Game types outside
        // both branches keep the success they had.
        sta2.success = 1;
        for (int a = 0; a < ATAW_SLOTS; ++a)
            if (slot_occupied(a) && !is_our_team(a) && ata1[a].integrity > 0) sta2.success = 0;
    } else if (sta2.game_type == GAME_TWO_MACHINE) {
        const int them = sta1.a_them;
        sta2.success = (msc.init_time > 10 && is_slot(them) && ata1[them].integrity < 0) ? 1 : 0;
    }
    // alldone is set further down in this same tick, so the auto-resolve and its messages come
    // once, and not at all after a battle already decided.
    if (sta2.game_type == GAME_STRATEGIC && mnw.win_mode != SCR_INTRO && ata1[p].integrity < 0 && !sta2.alldone)
        auto_resolve();
    if (sta2.game_type == GAME_ONLINE)
        for (int a = 1; a < ATAW_SLOTS; ++a)
            if (slot_occupied(a) && ata2[a].net_receive_time + 30 < t && !ataw_empty_slot(a))
                util_alert(0, "Invalid set_ataw arg!", "", "", "", ALERT_FATAL);

    if (sta2.success) {
        set.brief_up = 1;
        // The deadline is set once, by whichever end comes first. If a win and the player's fall
        // meet at t = 100, the exit is due after 110, not 120.
        if (!sta2.alldone) donetime = t + 10;
        sta2.alldone = 1;
    }
    if (ata1[p].integrity < 0) {
        if (!sta2.alldone) donetime = t + 20;
        sta2.alldone = 1;
    }
    if (sta2.alldone && t > donetime) {
        int screen = SCR_QUICKPREFS;  // the quick-game screen, which also serves the network games
        if (sta2.game_type == GAME_STRATEGIC) {
            screen = SCR_GALAXY;
        } else if (mnw.win_mode == SCR_INTRO) {
            sta2.tickle_new_planet = 1;
            screen = SCR_INTRO;
        }
        battle_ask_screen(screen);
    }
}

// With prev_integ at zero, no slot can seem to have been destroyed on the first tick of a new
// battle.
void victory_reset_run_state() {
    for (int a = 0; a < ATAW_SLOTS; ++a) tweak_time[a] = prev_integ[a] = 0;
    donetime = 0;
}
