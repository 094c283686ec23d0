// A small hand-made galaxy for the campaign tests: every record of the campaign cleared, planets
// added one by one with their owner, kind and state, fleets placed by hand.
#pragma once
#include <cstdio>
#include <cstring>

// The fixture's tests see every global record, as they did through the one shared header.
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "support/fresh_records.h"

namespace camptest {

// The campaign's records, sta2 and msc cleared (the ATAW slots, sta1 and the rest as they were).
inline void clear_galaxy() {
    quicktest::fresh_campaign_records();
    std::memset(&sta2, 0, sizeof sta2);
    std::memset(&msc, 0, sizeof msc);
    for (auto& p : pla)
        for (int a = 0; a < PLA_FLEET_SLOTS; ++a) p.fleet_typ[a] = NO_CLASS;
    sta2.game_type = GAME_STRATEGIC;
    sta2.gal_maxDIM = 40;
    sta2.pla_best = -1;
    ast[SIDE_HUMAN].tech_wpn = 1;
    ast[SIDE_ALIEN].tech_wpn = 2;
}

// Clears the planets and the sides' accounts and leaves n planets, every fleet slot empty and
// bound for its own planet (the rest of the records as they were).
inline void empty_planets(int n) {
    std::memset(pla, 0, sizeof pla);
    std::memset(ast, 0, sizeof ast);
    sta2.num_pla = n;
    for (int p = 0; p < PLA_MAX; ++p)
        for (int a = 0; a < PLA_FLEET_SLOTS; ++a) {
            pla[p].fleet_typ[a] = NO_CLASS;
            pla[p].fleet_des[a] = p;
        }
}

// Adds planet number sta2.num_pla at (x, 0, z) and returns its index.
inline int add_planet(int owner, int type, float x, float z = 0, float env = 100, float pop = 10000,
                      float maxpop = 10000, float time_col = 2) {
    const int p = sta2.num_pla++;
    pla_struct& q = pla[p];
    q.owner = owner;
    q.type = type;
    std::snprintf(q.name, sizeof q.name, "Planet%d", p);
    q.xyz[0] = x;
    q.xyz[1] = 0;
    q.xyz[2] = z;
    q.size = type == PLA_BLACKHOLE ? 15 : 100;
    q.env = env;
    q.pop = pop;
    q.maxpop = maxpop;
    q.time_col = time_col;
    for (int a = 0; a < PLA_FLEET_SLOTS; ++a) {
        q.fleet_typ[a] = NO_CLASS;
        q.fleet_ran[a] = 5;
        q.fleet_des[a] = p;
    }
    return p;
}

// Puts an ATAW of class type in slot a of planet p; ready unless built this turn.
inline void station(int p, int a, int type, int ready = 1, int rank = 5) {
    pla[p].fleet_typ[a] = type;
    pla[p].fleet_ran[a] = rank;
    pla[p].fleet_red[a] = ready;
    pla[p].fleet_sel[a] = 0;
    pla[p].fleet_des[a] = p;
}

inline int fleet_count(int p) {
    int n = 0;
    for (int a = 0; a < 5; ++a)
        if (pla[p].fleet_typ[a] != NO_CLASS) ++n;
    return n;
}

inline void set_fractions(int s, float ter, float col, float wpn, float cre, float met, float enr) {
    ast[s].spenrat_ter = ter;
    ast[s].spenrat_col = col;
    ast[s].spenrat_wpn = wpn;
    ast[s].spenrat_cre = cre;
    ast[s].spenrat_met = met;
    ast[s].spenrat_enr = enr;
}

}  // namespace camptest
