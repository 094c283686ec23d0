// The strategic campaign's records: the two sides' accounts (ast), the planets of the galaxy (pla)
// and the galaxy map's background stars (starxyz_gal).  All three are written to and read from the
// saved strategic game exactly as they lie in memory, so their layouts are a file format.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int PLA_MAX = 75;
constexpr int GAL_STARS = 4000;
constexpr int PLA_FLEET_SLOTS = 20;

// One side's accounts, ast[SIDE_HUMAN] and ast[SIDE_ALIEN].
struct ast_struct {
    float inc;          // net income, GC per turn
    float spenrat_ter;  // fraction of income spent on terraforming
    float avrg_del;     // mean distance of the side's terraformable planets from its ideal
    float spenrat_col;  // fraction spent on colonisation
    float avrg_inc;     // mean income of the side's terraformable planets
    float spenrat_wpn;  // fraction spent on weapons research
    int32_t tech_wpn;   // weapons technology level 0..17
    float cre_in_wpn;   // credits put into research since the last advance
    float spenrat_cre;  // fraction saved as credits for building ATAWs
    float cre;          // credits saved
    float spenrat_met;  // fraction spent on mining
    float met;          // metal stock
    float met_in_pla;   // metal yield of the side's planets
    float spenrat_enr;  // fraction spent on energy production
    float enr;          // energy stock
    float enr_in_pla;   // energy yield of the side's planets
    int32_t numkills;   // ATAWs destroyed since the last research advance
};
static_assert(sizeof(ast_struct) == 68, "ast_struct is a saved-game record");
#define QR_AST_AT(field, off) static_assert(offsetof(ast_struct, field) == (off), "ast_struct." #field)
QR_AST_AT(inc, 0);
QR_AST_AT(spenrat_ter, 4);
QR_AST_AT(avrg_del, 8);
QR_AST_AT(spenrat_col, 12);
QR_AST_AT(avrg_inc, 16);
QR_AST_AT(spenrat_wpn, 20);
QR_AST_AT(tech_wpn, 24);
QR_AST_AT(cre_in_wpn, 28);
QR_AST_AT(spenrat_cre, 32);
QR_AST_AT(cre, 36);
QR_AST_AT(spenrat_met, 40);
QR_AST_AT(met, 44);
QR_AST_AT(met_in_pla, 48);
QR_AST_AT(spenrat_enr, 52);
QR_AST_AT(enr, 56);
QR_AST_AT(enr_in_pla, 60);
QR_AST_AT(numkills, 64);
#undef QR_AST_AT

// A planet's owner (pla_struct::owner) and kind (pla_struct::type), as saved games keep them.
enum { SIDE_HUMAN = 0, SIDE_ALIEN = 1, SIDE_NONE = 2 };
// The sides that keep an account (ast), SIDE_HUMAN and SIDE_ALIEN.
constexpr int NUM_SIDES = 2;
enum { PLA_TERRAFORM = 0, PLA_METAL = 1, PLA_ENERGY = 2, PLA_BLACKHOLE = 3 };
constexpr int NO_PLANET = -999;  // a planet search that found none

// One planet of the galaxy.
struct pla_struct {
    int32_t owner;       // SIDE_*: 0 human, 1 alien, 2 nobody
    int32_t type;        // PLA_*: 0 terraformable, 1 metal-rich, 2 energy-rich, 3 black hole
    char name[500];      // zero-terminated planet name
    float xyz[3];        // position in galaxy units
    float size;          // planet size; black hole: swallowing radius
    float time_col;      // age of the colony in years
    int32_t had_battle;  // a battle was fought here in the last resolved turn
    float env;           // environment, percent of the human ideal
    float pop;
    float maxpop;
    float inc;                           // income, GC per turn
    float met;                           // metal yield per turn
    float enr;                           // energy yield per turn
    int32_t fleet_typ[PLA_FLEET_SLOTS];  // ATAW class per fleet slot, -1 empty
    int32_t fleet_ran[PLA_FLEET_SLOTS];  // rank 5..TOP_RANK
    int32_t fleet_red[PLA_FLEET_SLOTS];  // stationed when the turn began
    int32_t fleet_sel[PLA_FLEET_SLOTS];  // selected for a move
    int32_t fleet_des[PLA_FLEET_SLOTS];  // destination planet (own index when staying)
    float fleet_ton;                     // sum of max_mass of the stationed ATAWs
};
static_assert(sizeof(pla_struct) == 960, "pla_struct is a saved-game record");
#define QR_PLA_AT(field, off) static_assert(offsetof(pla_struct, field) == (off), "pla_struct." #field)
QR_PLA_AT(owner, 0);
QR_PLA_AT(type, 4);
QR_PLA_AT(name, 8);
QR_PLA_AT(xyz, 508);
QR_PLA_AT(size, 520);
QR_PLA_AT(time_col, 524);
QR_PLA_AT(had_battle, 528);
QR_PLA_AT(env, 532);
QR_PLA_AT(pop, 536);
QR_PLA_AT(maxpop, 540);
QR_PLA_AT(inc, 544);
QR_PLA_AT(met, 548);
QR_PLA_AT(enr, 552);
QR_PLA_AT(fleet_typ, 556);
QR_PLA_AT(fleet_ran, 636);
QR_PLA_AT(fleet_red, 716);
QR_PLA_AT(fleet_sel, 796);
QR_PLA_AT(fleet_des, 876);
QR_PLA_AT(fleet_ton, 956);
#undef QR_PLA_AT

extern ast_struct ast[NUM_SIDES];
extern pla_struct pla[PLA_MAX];
extern float starxyz_gal[GAL_STARS][3];

// The groups in transit during a turn, by departure planet: owner (SIDE_*, SIDE_NONE for no group),
// and per ATAW of the group its class (-1 none), rank and destination planet.  The damage model
// raises the ranks of human attackers here during a battle.
extern int32_t trans_fleet_own[PLA_MAX];
extern int32_t trans_fleet_typ[PLA_MAX][PLA_FLEET_SLOTS];
extern int32_t trans_fleet_ran[PLA_MAX][PLA_FLEET_SLOTS];
extern int32_t trans_fleet_des[PLA_MAX][PLA_FLEET_SLOTS];
