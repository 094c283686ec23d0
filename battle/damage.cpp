// The damage model: every blow on an ATAW or a scenery object goes through hit_do_damage, which
// scales it for the campaign, lets an active shield take it, pushes the machine, takes integrity
// from the part hit, destroys, promotes and counts kills, breaks systems as the damage mounts and
// gives the player messages, windscreen cracks and impact sounds.
#include "battle/damage.h"

#include <cmath>
#include <cstdio>

#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "records/net_records.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "sound/sound_buffers.h"
#include "sound/sound_upkeep.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

namespace {

const char* const failure_text[18] = {"turret failure!",        "jet recharge failure!",  "jet failure!",
                                      "light enhance failure!", "terrain radar failure!", "hud stab failure!",
                                      "target radar failure!",  "hud failure!",           "hud failure!",
                                      "camera failure!",        "gyro stab damage!",      "gyro stab failure!",
                                      "steering failure!",      "steering failure!",      "steering failure!",
                                      "steering failure!",      "reactor damage!",        "battery damage!"};

// The sound the player hears of a hit, by damage type (the weapon types, then a collision, a hard
// landing and wading); -1 none.
const int kImpactSound[] = {
    -1,                 // 0 none
    SOUND_HIT_GUN,      // 1 Vulcan Autocannon
    SOUND_HIT_MISSILE,  // 2 Stinger 300-pack
    -1,                 // 3 Flame Thrower
    SOUND_HIT_PULSE,    // 4 Pulse Laser
    SOUND_HIT_PULSE,    // 5 Pulse Laser 2-pack
    SOUND_HIT_GUN,      // 6 Quad-Vulcan Cannon
    SOUND_HIT_TORPEDO,  // 7 Ion Mortar
    SOUND_HIT_MISSILE,  // 8 Seeker 80-pack
    -1,                 // 9 Shield Generator
    SOUND_HIT_GATLING,  // 10 Gatling Laser
    SOUND_HIT_HICAP,    // 11 Hi-Cap Laser
    SOUND_HIT_HICAP,    // 12 Hi-Cap 2-pack
    SOUND_HIT_ION,      // 13 Guided Ion Cannon
    SOUND_HIT_GUN,      // 14 Guided Machine Gun
    -1,                 // 15 Cloaking Pod
    SOUND_HIT_HICAP,    // 16 Lightning Gun
    SOUND_HIT_TORPEDO,  // 17 Torpedo 9-pack
    SOUND_HIT_PULSE,    // 18 the first alien laser
    SOUND_HIT_HICAP,    // 19..23 the other alien lasers
    SOUND_HIT_HICAP,
    SOUND_HIT_HICAP,
    SOUND_HIT_HICAP,
    SOUND_HIT_HICAP,
    SOUND_HIT_TORPEDO,  // 24, 25 alien mortars
    SOUND_HIT_TORPEDO,
    SOUND_HIT_HICAP,  // 26 collision
    SOUND_FOOT1,      // 27 hard landing
    SOUND_SPLASH,     // 28 water
};
QR_ROWS(kImpactSound, NUM_DAMAGE_TYPES);

int impact_sound(int damage_type) {
    return damage_type >= 0 && damage_type < NUM_DAMAGE_TYPES ? kImpactSound[damage_type] : -1;
}

// "Wingman N ...": the player's own slot is left out of the count.
void wingman_text(int ao, const char* what, char* out, size_t size) {
    const int n = ao < sta1.a ? ao + 1 : ao;
    char num[12];
    int_to_str(n, num, 1);
    std::snprintf(out, size, "Wingman %s %s", num, what);
}

// The promotion of the killer.  In the campaign the ranks that outlive the battle are those of the
// human fleet tables, which hold the human slots 0..9 only; a death the victim brought on itself
// (landing, water, collision) promotes nobody.
void promote_killer(int f, int ao) {
    if (sta2.game_type == GAME_STRATEGIC) {
        if (f == ao || !is_slot(f) || f >= SIDE_SLOTS) return;
        const int dep = sta2.crnt_dep, des = sta2.crnt_des;
        if (dep < 0 || dep >= PLA_MAX) return;
        if (trans_fleet_own[dep] == SIDE_HUMAN) set_rank(&trans_fleet_ran[dep][f], 1);
        else if (trans_fleet_own[dep] == SIDE_ALIEN && des >= 0 && des < PLA_MAX) set_rank(&pla[des].fleet_ran[f], 1);
        return;
    }
    if (f != ao && is_slot(f)) set_rank(&ata2[f].rank, 1);
    set_rank(&ata2[ao].rank, -1);
}

}  // namespace

int* failure_flag(int a, int k) {
    ata2_struct& s = ata2[a];
    int32_t* const flags[18] = {
        &s.fail_turret,    &s.fail_jet_rec,   &s.fail_jet,       &s.fail_lit_en,  &s.fail_hud_ter, &s.fail_hud_shake,
        &s.fail_hud_radar, &s.fail_hud_tapes, &s.fail_hud_flick, &s.fail_cameras, &s.fail_gyro1,   &s.fail_gyro2,
        &s.pull_left,      &s.pull_right,     &s.pull_up,        &s.pull_down,    &s.fail_rac_50,  &s.fail_bat_50};
    return (k >= 0 && k < 18) ? flags[k] : nullptr;
}

int failure_count(int a) {
    int n = 0;
    for (int k = 0; k < 18; k++) n += *failure_flag(a, k) ? 1 : 0;
    return n;
}

void fail_a_system(int* sys_failed, int ao, const char* string) {
    if (*sys_failed == 0 && ao == sta1.a) speakstring(string);
    *sys_failed = 1;
}

void hit_do_damage(int targ_type, int ao, int f, int b, int wpn_type, float psi, float damage) {
    // 1. a flame's blows come every step: scaled by the step
    if (wpn_type == WPN_FLAME) damage *= 5 * mnw.prd;

    // 2. scenery object
    if (targ_type == TARG_OBJECT) {
        if (ao < 0 || ao >= OBJ_MAX) return;
        float& hp = obj_xyzpa[ao][4];
        if (hp <= 0) return;
        hp -= damage;
        if (hp <= 0) {
            hp = 0;
            if (f == sta1.a) speakstring("Object destroyed.");
        }
        return;
    }
    if (targ_type != TARG_ATAW || !is_slot(ao)) return;
    ata1_struct& v1 = ata1[ao];
    ata2_struct& v = ata2[ao];

    // 3. the campaign: the side that has been winning takes more, difficulty favours the aliens
    if (wpn_type != WPN_COLLISION && sta1.difficulty != 0 && sta2.game_type == GAME_STRATEGIC) {
        const float vh = sta2.vic_human, va = sta2.vic_alien, dif = float(sta1.difficulty);
        if (is_human_class(v.type)) damage *= std::sqrt((vh + 10) / (va + 10)) * interp(1, 0.25f, 5, 1.75f, dif, 0);
        else if (is_alien_class(v.type))
            damage *= std::sqrt((va + 10) / (vh + 10)) * interp(1, 1.75f, 5, 0.25f, dif, 0);
    }

    // 4. a wingman under attack, once a run
    if (is_our_team(ao) && ao != sta1.a && !msc.wingman_under_attack[ao]) {
        msc.wingman_under_attack[ao] = 1;
        char text[64];
        wingman_text(ao, "under attack.", text, sizeof text);
        speakstring(text);
    }

    // 5. the shield takes the blow
    if (v.shield_on) {
        v.shield_spike += 0.0002f * damage;
        v1.shield_left -= damage;
        if (ao == sta1.a) play_buffer(SOUND_SHIELD, 0, 1.0f, 1.0f);
    }

    // 6. the push, and a blow the shield holds goes no further
    float k = 1;
    if (wpn_type == WPN_FLAME || wpn_type == WPN_LANDING || wpn_type == WPN_WATER) k = 0;
    if (is_wide_blast_weapon(wpn_type)) k = 4;
    if (v.shield_on) k = 0;
    if (wpn_type == WPN_COLLISION) k = 100;
    const bool passes = !v.shield_on || v1.shield_left < 0;
    if (passes || wpn_type == WPN_COLLISION) {
        const float d = (psi - v1.psi) * con.degtorad;
        v.faxil -= 150 * damage * k * std::cos(d);
        v.fside += 150 * damage * k * std::sin(d);
    }
    if (!passes) return;

    // 7. windscreen cracks of the player's cockpit
    if (ao == sta1.a && wpn_type != WPN_SHIELD && wpn_type != WPN_CLOAK && look_fltrand(0, 1) < 0.5f &&
        scn.windamNEXT >= 0 && scn.windamNEXT < 10) {
        const int n = scn.windamNEXT;
        scn.windamx[n] = look_fltrand(0, 1024);
        scn.windamy[n] = look_fltrand(0, 768);
        scn.windamsiz[n] = look_fltrand(10, 100);
        scn.windamphi[n] = look_fltrand(0, 360);
        scn.windamNEXT = n + 1;
    }

    // 8. a wreck takes nothing more
    if (v1.integrity < 0) return;

    // 9. the part hit
    if (b == PART_BODY || b == PART_TURRET) v1.integrity -= damage;
    else if (b >= PART_LEG0 && b < PART_MOUNT0) v.integrity_leg[b % 2] -= damage;
    else if (b >= PART_MOUNT0 && b < PART_PODS) v.integrity_wpn[b - PART_MOUNT0] -= damage;

    // 10. destruction
    if (v1.integrity < 0.01f) {
        v1.integrity = DESTROYED_INTEGRITY;
        promote_killer(f, ao);
        ast[SIDE_HUMAN].numkills++;
        ast[SIDE_ALIEN].numkills++;
        if (f == sta1.a && ao != sta1.a) speakstring("Target destroyed.");
        if (is_our_team(ao) && ao != sta1.a) {
            char text[64];
            wingman_text(ao, "destroyed.", text, sizeof text);
            speakstring(text);
        }
        const int g = sta2.game_type;
        if (mnw.win_mode == SCR_BATTLE && peer_slot(g, ao)) {
            ata1_ata2(&ata1[ao], &ata2[ao], 1);
            link_send("ATA1", ao, &ata1[ao], int(sizeof(ata1_struct)), 1);
            net_kill_snd[ao].rec = ata1[ao];
            net_kill_snd[ao].sent_at = mnw.elapsed_time;
            net_kill_snd[ao].pending = 1;
        }
    }

    // 11. body failures trail the lost integrity, at most one per hit
    if (b == PART_BODY || b == PART_TURRET) {
        const int desired = int(interp(v.integrity_max, 0, 0, 15, v1.integrity, 0));
        const int actual = failure_count(ao);
        if (desired > actual) {
            const int kdraw = intrand(0, 17);
            if (kdraw != 11 || actual > 10) fail_a_system(failure_flag(ao, kdraw), ao, failure_text[kdraw]);
        }
    }

    // 12. leg failures
    if (b >= PART_LEG0 && b < PART_MOUNT0) {
        const int s = b % 2;
        const int desired = int(interp(v.integrity_max_leg[s], 0, 0, 2, v.integrity_leg[s], 0));
        const int actual = v.fail_leg_50[s] + v.fail_leg_syn[s] + v.fail_leg_tot[s];
        if (desired > actual) {
            const int kdraw = intrand(0, 2) * 2 + s;
            if (kdraw <= 1) fail_a_system(&v.fail_leg_syn[s], ao, "leg failure!");
            else fail_a_system(&v.fail_leg_50[s], ao, "leg damage!");
        }
    }

    // 13. the player hears the hit
    if (ao == sta1.a) {
        const int buffer = impact_sound(wpn_type);
        if (buffer >= 0) play_buffer(buffer, 0, 1.0f, 1.0f);
    }
}

// The records of the kills this machine made of ATAWs simulated on another go out again with the
// tenth-of-a-second pulse while the battle screen shows, until a record of the victim's own
// machine, received after the kill, shows it destroyed there too.
void resend_kills() {
    if (!mnw.puff10 || mnw.win_mode != SCR_BATTLE) return;
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        kill_notice& k = net_kill_snd[a];
        if (!k.pending) continue;
        if (ata2[a].net_receive_time > k.sent_at && ata1[a].integrity < 0) {
            k.pending = 0;
            continue;
        }
        link_send("ATA1", a, &k.rec, int(sizeof(ata1_struct)), 1);
    }
}
