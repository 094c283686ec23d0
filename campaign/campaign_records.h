// The strategic campaign's records: the two sides' accounts (ast), the planets of the galaxy (pla)
// and the galaxy map's background stars (starxyz_gal).  All three are written to and read from the
// saved strategic game exactly as they lie in memory, so their layouts are a file format.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int PLA_MAX = 75;
constexpr int GAL_STARS = 4000;
constexpr int PLA_FLEET_SLOTS = 20;

// One side's accounts: 0 human, 1 alien.
struct ast_struct {
    float inc;           // net income, GC per turn
    float spenrat_ter;   // fraction of income spent on terraforming
    float avrg_del;      // mean distance of the side's terraformable planets from its ideal
    float spenrat_col;   // fraction spent on colonisation
    float avrg_inc;      // mean income of the side's terraformable planets
    float spenrat_wpn;   // fraction spent on weapons research
    int32_t tech_wpn;    // weapons technology level 0..17
    float cre_in_wpn;    // credits put into research since the last advance
    float spenrat_cre;   // fraction saved as credits for building ATAWs
    float cre;           // credits saved
    float spenrat_met;   // fraction spent on mining
    float met;           // metal stock
    float met_in_pla;    // metal yield of the side's planets
    float spenrat_enr;   // fraction spent on energy production
    float enr;           // energy stock
    float enr_in_pla;    // energy yield of the side's planets
    int32_t numkills;    // ATAWs destroyed since the last research advance
};
static_assert(sizeof(ast_struct) == 68, "ast_struct is a saved-game record");
static_assert(offsetof(ast_struct, tech_wpn) == 24 && offsetof(ast_struct, numkills) == 64, "ast layout");

// One planet of the galaxy.
struct pla_struct {
    int32_t owner;       // 0 human, 1 alien, 2 nobody
    int32_t type;        // 0 terraformable, 1 metal-rich, 2 energy-rich, 3 black hole
    char name[500];      // zero-terminated planet name
    float xyz[3];        // position in galaxy units
    float size;          // planet size; black hole: swallowing radius
    float time_col;      // age of the colony in years
    int32_t had_battle;  // a battle was fought here in the last resolved turn
    float env;           // environment, percent of the human ideal
    float pop;
    float maxpop;
    float inc;           // income, GC per turn
    float met;           // metal yield per turn
    float enr;           // energy yield per turn
    int32_t fleet_typ[PLA_FLEET_SLOTS];  // ATAW class per fleet slot, -1 empty
    int32_t fleet_ran[PLA_FLEET_SLOTS];  // rank 5..15
    int32_t fleet_red[PLA_FLEET_SLOTS];  // stationed when the turn began
    int32_t fleet_sel[PLA_FLEET_SLOTS];  // selected for a move
    int32_t fleet_des[PLA_FLEET_SLOTS];  // destination planet (own index when staying)
    float fleet_ton;     // sum of max_mass of the stationed ATAWs
};
static_assert(sizeof(pla_struct) == 960, "pla_struct is a saved-game record");
static_assert(offsetof(pla_struct, xyz) == 508 && offsetof(pla_struct, had_battle) == 528 &&
              offsetof(pla_struct, fleet_typ) == 556 && offsetof(pla_struct, fleet_des) == 876 &&
              offsetof(pla_struct, fleet_ton) == 956, "pla layout");

extern ast_struct ast[2];
extern pla_struct pla[PLA_MAX];
extern float starxyz_gal[GAL_STARS][3];

// The groups in transit during a turn, by departure planet: owner (0 human, 1 alien, 2 no group),
// and per ATAW of the group its class (-1 none), rank and destination planet.  The damage model
// raises the ranks of human attackers here during a battle.
extern int32_t trans_fleet_own[PLA_MAX];
extern int32_t trans_fleet_typ[PLA_MAX][PLA_FLEET_SLOTS];
extern int32_t trans_fleet_ran[PLA_MAX][PLA_FLEET_SLOTS];
extern int32_t trans_fleet_des[PLA_MAX][PLA_FLEET_SLOTS];
