// The resolution of a campaign turn: every ordered move leaves at once, each group arrives, and a
// group that meets defenders of the other side fights a battle there (briefing, Arm ATAW and the
// battle, in a nested event loop); losses, victory tallies and captures follow, then the next
// turn begins on the planning screen.
#include <cstring>
#include <initializer_list>

#include "battle/battle_frame.h"
#include "campaign/campaign.h"
#include "campaign/campaign_turn.h"
#include "records/catalogue.h"
#include "setup/init_ataw.h"
#include "gfx/widgets.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/campaign_records.h"
#include "util/numeric.h"

void (*strat_battle_hook)() = nullptr;
void (*strat_event_pass_hook)() = nullptr;

namespace {

bool resolving = false;                // a resolution is running (its battles run inside it)
unsigned char in_transit[PLA_MAX][5];  // the ATAW of a group has not arrived yet

int planets() { return intlim(sta2.num_pla, 0, PLA_MAX); }

// The first free slot of planet p (0..4), -1 when it is full.
int free_slot(int p) {
    for (int a = 0; a < FLEET_USED; ++a)
        if (pla[p].fleet_typ[a] == NO_CLASS) return a;
    return -1;
}

void empty_slot(int p, int a) {
    pla[p].fleet_typ[a] = NO_CLASS;
    pla[p].fleet_sel[a] = 0;
    pla[p].fleet_des[a] = p;
}

void station(int p, int a, int type, int rank) {
    pla[p].fleet_typ[a] = type;
    pla[p].fleet_ran[a] = rank;
    pla[p].fleet_sel[a] = 0;
    pla[p].fleet_des[a] = p;
}

// Lands an ATAW of side `owner` on planet first, else on planet second, else on the nearest
// planet of its side with room; a planet the other side holds by now is passed over.  With
// nowhere to go it is lost (no other ATAW ever makes way for it).
void place(int owner, int first, int second, int type, int rank) {
    for (int p : {first, second}) {
        const int a = free_slot(p);
        if (a >= 0 && pla[p].owner == owner) {
            station(p, a, type, rank);
            return;
        }
    }
    int best = -1;
    float best_dis = 9.9e9f;
    for (int p = 0; p < planets(); ++p) {
        if (pla[p].owner != owner || free_slot(p) < 0) continue;
        const float dis = planet_dis(first, p);
        if (dis < best_dis) {
            best_dis = dis;
            best = p;
        }
    }
    if (best >= 0) station(best, free_slot(best), type, rank);
}

void reset_transit() {
    for (int p = 0; p < PLA_MAX; ++p) {
        trans_fleet_own[p] = SIDE_NONE;
        for (int a = 0; a < PLA_FLEET_SLOTS; ++a) {
            trans_fleet_typ[p][a] = NO_CLASS;
            trans_fleet_ran[p][a] = 5;
            trans_fleet_des[p][a] = p;
        }
        for (int a = 0; a < FLEET_USED; ++a) in_transit[p][a] = 0;
        if (p < planets()) pla[p].had_battle = 0;
    }
}

// Every ordered move leaves before any arrives.
void departures() {
    const int n = planets();
    for (int dep = 0; dep < n; ++dep) {
        const int owner = pla[dep].owner;
        if (owner != SIDE_HUMAN && owner != SIDE_ALIEN) continue;  // nobody's planet sends nobody
        for (int des = 0; des < n; ++des) {
            if (des == dep) continue;
            for (int a = 0; a < FLEET_USED; ++a) {
                if (!class_ok(pla[dep].fleet_typ[a]) || pla[dep].fleet_des[a] != des) continue;
                trans_fleet_own[dep] = owner;
                trans_fleet_typ[dep][a] = pla[dep].fleet_typ[a];
                trans_fleet_ran[dep][a] = pla[dep].fleet_ran[a];
                trans_fleet_des[dep][a] = des;
                in_transit[dep][a] = 1;
                empty_slot(dep, a);
            }
        }
    }
}

void clear_battle_slots() {
    for (int i = 0; i < ATAW_SLOTS; ++i) ata2[i].type = NO_CLASS;
}

// The battle of a group against the defenders: runs the briefing, Arm ATAW and battle screens
// until the battle hands back to the planning screen, or the player leaves or quits.
void fight() {
    if (strat_battle_hook) {
        strat_battle_hook();
        return;
    }
    BTN_util_switch_screen(-1, -1, SCR_BRIEFING);
    if (!strat_event_pass_hook) return;
    while ((mnw.win_mode == SCR_BRIEFING || mnw.win_mode == SCR_ARMATAW || mnw.win_mode == SCR_BATTLE) && !gdone)
        strat_event_pass_hook();
}

bool campaign_left() { return mnw.win_mode == SCR_INTRO || sta2.game_type != GAME_STRATEGIC; }

enum class pair_result { went_on, stop };

pair_result arrive(int dep, int des) {
    sta2.crnt_dep = dep;
    sta2.crnt_des = des;
    clear_battle_slots();
    const int owner = trans_fleet_own[dep];
    const int side_base = owner == SIDE_ALIEN ? SIDE_SLOTS : 0;

    auto in_group = [&](int a) { return in_transit[dep][a] && trans_fleet_des[dep][a] == des; };
    bool trip = false;
    for (int a = 0; a < FLEET_USED; ++a)
        if (in_group(a)) {
            if (owner == SIDE_HUMAN) sta1.a = a;  // the player flies the group's highest slot
            trip = true;
        }
    if (!trip) return pair_result::went_on;

    const bool lost_in_hole = found_blackhole(pla[dep].xyz, pla[des].xyz) != 0;
    bool batl = false;
    const int defender = pla[des].owner;
    // Only ATAWs stationed before the turn began defend; those built in it are not ready.
    auto defends = [&](int a) { return class_ok(pla[des].fleet_typ[a]) && pla[des].fleet_red[a] == 1; };
    if (!lost_in_hole && defender != owner && (defender == SIDE_HUMAN || defender == SIDE_ALIEN))
        for (int a = 0; a < FLEET_USED; ++a)
            if (defends(a)) {
                if (owner == SIDE_ALIEN) sta1.a = a;
                batl = true;
            }

    if (batl) {
        // The slots are built once the player's slot is known (it decides who pilots which).
        const int def_base = owner == SIDE_ALIEN ? 0 : SIDE_SLOTS;
        for (int a = 0; a < FLEET_USED; ++a) {
            if (in_group(a)) campaign_fill_slot(a + side_base, trans_fleet_typ[dep][a], trans_fleet_ran[dep][a]);
            if (defends(a)) campaign_fill_slot(a + def_base, pla[des].fleet_typ[a], pla[des].fleet_ran[a]);
        }
    }

    if (batl) {
        pla[des].had_battle = 1;
        fight();
        if (gdone) return pair_result::stop;
        if (!sta2.turn_in_progress) return pair_result::stop;  // another campaign was loaded meanwhile
        if (campaign_left()) {
            campaign_abandon_turn();
            return pair_result::stop;
        }
        for (int a = 0; a < ATAW_SLOTS; ++a) {
            if (!slot_occupied(a) || !(ata1[a].integrity < 0)) continue;
            const bool attacker = owner == SIDE_ALIEN ? a >= SIDE_SLOTS : a < SIDE_SLOTS;
            const int f = a % SIDE_SLOTS;
            if (f >= FLEET_USED) continue;
            if (attacker) {
                trans_fleet_typ[dep][f] = NO_CLASS;
                in_transit[dep][f] = 0;
            } else {
                empty_slot(des, f);
            }
        }
        sta2.vic_human *= 0.95f;
        sta2.vic_alien *= 0.95f;
        if (sta2.success) sta2.vic_human += 1;
        else sta2.vic_alien += 1;
    }

    const bool takes =
        !lost_in_hole && (!batl || (owner == SIDE_HUMAN && sta2.success) || (owner == SIDE_ALIEN && !sta2.success));
    if (takes && pla[des].owner != owner) {
        pla[des].owner = owner;
        pla[des].time_col = 0;
        pla[des].pop = 0.01f;
        for (int a = 0; a < FLEET_USED; ++a) empty_slot(des, a);  // defenders that did not fight are lost
    }
    for (int a = 0; a < FLEET_USED; ++a) {
        if (!in_group(a)) continue;
        in_transit[dep][a] = 0;
        if (takes) place(owner, des, dep, trans_fleet_typ[dep][a], trans_fleet_ran[dep][a]);
    }
    return pair_result::went_on;
}

void plan_distances() {
    for (int s = SIDE_HUMAN; s <= SIDE_ALIEN; ++s) {
        float longest = 0;
        for (int p = 0; p < planets(); ++p) {
            if (pla[p].owner != s) continue;
            float nearest = 999;
            for (int q = 0; q < planets(); ++q)
                if (q != p && pla[q].owner == s) nearest = fltmin2(nearest, planet_dis(p, q));
            longest = fltmax2(longest, nearest);
        }
        sta2.draw_plan_dist[s] = longest;
    }
}

void resolve() {
    const int n = planets();
    reset_transit();
    departures();

    bool any_battle = false;
    for (int dep = 0; dep < n; ++dep)
        for (int des = 0; des < n; ++des) {
            if (des == dep) continue;
            if (arrive(dep, des) == pair_result::stop) return;
            if (pla[des].had_battle) any_battle = true;
        }

    plan_distances();
    for (int p = 0; p < n; ++p)
        for (int a = 0; a < FLEET_USED; ++a) pla[p].fleet_red[a] = 1;
    sta2.turn_in_progress = 0;
    if (!any_battle) {
        start_galaxy();
    } else if (battle_switch_hook) {
        battle_switch_hook(SCR_GALAXY);
    } else {
        BTN_util_switch_screen(-1, -1, SCR_GALAXY);
    }
}

}  // namespace

void campaign_fill_slot(int a, int type, int rank) {
    ata2_struct& s = ata2[a];
    s.team = a < SIDE_SLOTS ? 1 : 0;
    s.rank = intlim(rank, 0, TOP_RANK);
    if (!class_ok(type)) {
        set_ataw_geo(a, NO_CLASS);
        return;
    }
    if (is_alien_class(type)) {  // the alien classes come with their fit-out
        for (int& w : s.wpn_opt) w = WPN_NONE;
        s.eng_rate_i = s.rac_rate_i = s.bat_stor_i = s.arm_mass_i = s.jet_time_i = 0;
        set_ataw_geo(a, type);
        return;
    }
    // A human ATAW keeps the weapons and fit-out its slot was last given (on Arm ATAW), as the
    // builder fits them to the new class; one that could not go into battle so goes out with the
    // standard fit-out, which the player changes on Arm ATAW.
    set_ataw_geo(a, type);
    if (!ataw_battle_ready(a)) ataw_standard_fit_out(a, type);
}

void campaign_abandon_turn() {
    const int n = planets();
    for (int dep = 0; dep < n; ++dep)
        for (int a = 0; a < FLEET_USED; ++a) {
            if (!in_transit[dep][a]) continue;
            in_transit[dep][a] = 0;
            const int t = trans_fleet_typ[dep][a];
            if (!class_ok(t)) continue;
            place(trans_fleet_own[dep], dep, dep, t, trans_fleet_ran[dep][a]);
        }
    for (int p = 0; p < n; ++p)
        for (int a = 0; a < FLEET_USED; ++a) pla[p].fleet_red[a] = 1;
    sta2.turn_in_progress = 0;
}

void process_strat_turn() {
    if (sta2.game_type != GAME_STRATEGIC || !sta2.turn_in_progress) return;
    if (resolving) return;  // never re-entered from inside its own battles
    resolving = true;
    resolve();
    resolving = false;
}
