// The headless campaign runs (the campaign tests, the soak and the saved-game fuzz target): a turn
// played as the planning screen plays it, battles decided by their survivors, and what must hold
// of the galaxy between two turns.  Header only, on the game's records alone, so that the fuzzing
// build (which has no test support library) can use it as well.
#pragma once
#include <cmath>
#include <sstream>
#include <string>

#include "campaign/campaign.h"
#include "campaign/campaign_services.h"
#include "campaign/campaign_turn.h"
// The fixture's tests see every global record, as they did through the one shared header.
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"

namespace campaign_checks {

// A new galaxy of the given size for a headless campaign.  The human side holds what it starts
// with, a small fleet at home (classes from first_class on) and one ATAW on each colony, and
// gives no orders.
inline void start_campaign(int size, int first_class) {
    sta2.size = size;
    galaxy_set_dimensions();
    generate_galaxy();
    sta2.game_type = GAME_STRATEGIC;
    sta2.pla_best = -1;
    for (int p = 1; p < sta2.num_pla; ++p) {
        if (pla[p].owner != SIDE_HUMAN) continue;
        for (int a = 0; a < (p == 1 ? 3 : 1); ++a) {
            pla[p].fleet_typ[a] = (first_class + a) % NUM_HUMAN_CLASSES;
            pla[p].fleet_ran[a] = 5;
            pla[p].fleet_red[a] = 1;
        }
    }
}

// A battle of the turn decided at once: the survivors' integrity sums decide and the losing side
// is wrecked, as the auto-resolve does.
inline void decide_by_survivors() {
    float humans = 0, aliens = 0;
    for (int a = 0; a < ATAW_SLOTS; ++a)
        if (ata2[a].type != NO_CLASS && ata1[a].integrity > 0) (a < SIDE_SLOTS ? humans : aliens) += ata1[a].integrity;
    sta2.success = humans > aliens ? 1 : 0;
    const int first = sta2.success ? SIDE_SLOTS : 0;
    for (int a = first; a < first + SIDE_SLOTS; ++a)
        if (ata2[a].type != NO_CLASS) ata1[a].integrity = DESTROYED_INTEGRITY;
}

// The turn's logic after the planning screen's first frame: that frame's accounts and the alien
// strategist, the end-turn frame's accounts, the settlement and the resolution with its battles.
inline void resolve_turn() {
    economy_update(BAR_NONE);
    alien_strategist();
    sort_planet_fleets();
    economy_update(BAR_NONE);
    economy_settle_turn();
    process_strat_turn();
}

// One whole turn as the planning screen plays it.
inline void play_turn() {
    start_galaxy();
    sort_planet_fleets();
    resolve_turn();
    start_galaxy();  // what the return to the planning screen runs after a turn with battles
}

// One side holds no planet any more.
inline bool campaign_over() {
    bool human = false, alien = false;
    for (int p = 0; p < sta2.num_pla; ++p) {
        human |= pla[p].owner == SIDE_HUMAN;
        alien |= pla[p].owner == SIDE_ALIEN;
    }
    return !human || !alien;
}

inline bool finite_all(const float* v, size_t n) {
    for (size_t k = 0; k < n; ++k)
        if (!std::isfinite(v[k])) return false;
    return true;
}

// What is wrong with the galaxy between two turns ("" when nothing).
inline std::string galaxy_problems() {
    std::ostringstream out;
    for (int s = 0; s < NUM_SIDES; ++s) {
        const ast_struct& a = ast[s];
        const float f[] = {a.inc,         a.spenrat_ter, a.avrg_del,    a.spenrat_col, a.avrg_inc,
                           a.spenrat_wpn, a.cre_in_wpn,  a.spenrat_cre, a.cre,         a.spenrat_met,
                           a.met,         a.met_in_pla,  a.spenrat_enr, a.enr,         a.enr_in_pla};
        if (!finite_all(f, sizeof f / sizeof f[0])) out << "side " << s << ": a number that is not finite; ";
        if (a.tech_wpn < 0 || a.tech_wpn > TOP_RESEARCH_LEVEL) out << "side " << s << ": tech " << a.tech_wpn << "; ";
    }
    if (sta2.num_pla < 1 || sta2.num_pla > PLA_MAX) out << "planet count " << sta2.num_pla << "; ";
    for (int p = 0; p < sta2.num_pla && p < PLA_MAX; ++p) {
        const pla_struct& q = pla[p];
        const float f[] = {q.xyz[0], q.xyz[1], q.xyz[2], q.size, q.time_col, q.env,
                           q.pop,    q.maxpop, q.inc,    q.met,  q.enr};
        if (!finite_all(f, sizeof f / sizeof f[0])) out << "planet " << p << ": a number that is not finite; ";
        if (q.owner < SIDE_HUMAN || q.owner > SIDE_NONE) out << "planet " << p << ": owner " << q.owner << "; ";
        if (q.pop < 0 || q.pop > q.maxpop)
            out << "planet " << p << ": population " << q.pop << " of " << q.maxpop << "; ";
        for (int a = 0; a < PLA_FLEET_SLOTS; ++a) {
            const int t = q.fleet_typ[a];
            const bool used = a < FLEET_USED;
            if (!used && t != NO_CLASS) out << "planet " << p << ": slot " << a << " used; ";
            if (t < NO_CLASS || t >= NUM_CLASSES) out << "planet " << p << ": class " << t << "; ";
            if (used && t != NO_CLASS && q.owner != (t >= FIRST_ALIEN_CLASS ? SIDE_ALIEN : SIDE_HUMAN))
                out << "planet " << p << ": class " << t << " on a planet of side " << q.owner << "; ";
            if (q.fleet_des[a] < 0 || q.fleet_des[a] >= sta2.num_pla) out << "planet " << p << ": destination; ";
            if (used && q.fleet_red[a] != 1) out << "planet " << p << ": slot " << a << " not ready; ";
            if (used && (q.fleet_sel[a] != 0 || q.fleet_des[a] != p))
                out << "planet " << p << ": slot " << a << " still ordered; ";
            if (used && t != -1 && (q.fleet_ran[a] < 0 || q.fleet_ran[a] > 15)) out << "planet " << p << ": rank; ";
        }
    }
    if (sta2.turn_in_progress) out << "the turn is still in progress; ";
    return out.str();
}

}  // namespace campaign_checks
