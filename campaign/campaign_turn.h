// The turn of the strategic campaign: the economy and research of both sides, the alien
// strategist, the resolution of a turn's moves and battles, and the mission briefing.
//
// The planning screen calls economy_update every frame (after the fleet sort), alien_strategist
// once per turn (right after that frame's economy), and economy_settle_turn when the player ends
// the turn; the main loop then calls process_strat_turn (campaign_services.h).
#pragma once
#include <cstddef>

#include "records/campaign_records.h"

// ---- economy and research --------------------------------------------------------------------

// The codes of the planning screen's spending sliders, as the screen reports the one moved in a
// frame (bar_sel): terraforming, colonisation, research, savings, mining, energy; none.
enum { BAR_TER = -6, BAR_COL = -5, BAR_WPN = -4, BAR_CRE = -3, BAR_MET = -2, BAR_ENR = -1, BAR_NONE = -7 };

// A planet's income in GC per turn from its owner, environment, population, age and kind.
float planet_income(int p);
// Every frame of the planning screen: every planet's income, each side's totals and averages,
// and the six spending fractions of both sides clamped, rebalanced around the slider the player
// moved (bar_sel, BAR_NONE when none) and limited.
void economy_update(int bar_sel);
// After this frame's economy: when the human's slider bar (BAR_TER .. BAR_ENR) does not stand
// where the player dragged it (wanted), what holds it and what would free it, for the planning
// screen's message area (into out, size bytes); 1 then, else 0.
int economy_slider_refusal(int bar, float wanted, char* out, size_t size);
// What the next research level costs side s now (tallies and kills included).
float research_cost(int s);
// The end of the turn: the date moves on, both sides book their income, research, terraform one
// planet and colonise one, the colonies age; the turn is then marked in progress.
void economy_settle_turn();

// ---- the alien strategist --------------------------------------------------------------------

// The human threat at each planet (kg of ATAW, weighted by the run of victories), recomputed by
// every run of the strategist; never below 1.
extern float ton_this_pla_human[PLA_MAX];
// One run of the strategist: threat map, spending, target choice, offensive and defence.
void alien_strategist();
// The alien planet nearest to p with a path to it clear of black holes; NO_PLANET when none.
int closest_p(int p);
// Orders the ATAW in slot a of alien planet p_launch away to a planet worth settling or
// attacking, paying its energy; 1 when ordered.
int send_old_ATAW_out(int p_launch, int a);
// Builds up to five alien ATAWs of the best class at planet p toward ton_to_build kg; the flags
// are raised when credits or metal fall short, after which nothing more is built.
void build_ataws_to_tonnage(int p, float ton_to_build, int* cre_limited, int* met_limited);
// The strategist's memory between runs (the flags and the run counter), cleared.
void alien_reset_run_state();

// ---- turn resolution -------------------------------------------------------------------------

// A battle of the turn: the slots are filled and sta2.crnt_dep/crnt_des set; the battle must
// leave sta1/ata1 integrities and sta2.success as a fought battle does.  With no hook (the game)
// the briefing, Arm ATAW and battle screens run in a nested event loop; tests decide it here.
extern void (*strat_battle_hook)();
// One event pass of a turn's battle loop (the briefing, Arm ATAW and battle screens run inside
// process_strat_turn): the shell's MACIBM_event_proc and, after it, the test harnesses' frame hook,
// as the main loop runs them.  The shell sets it when the program starts (shell/event_pass.cpp); while
// it is not set a turn's battle is not fought.
extern void (*strat_event_pass_hook)();
// Puts every ATAW still in transit back on its departure planet and clears the turn in progress:
// what leaving the campaign in the middle of a turn does.
void campaign_abandon_turn();
// Fills battle slot a with an ATAW of the campaign: class and rank and its side's team, built.
// A human ATAW keeps the weapons and fit-out its slot holds (the builder fits them to the class);
// only one that could not go into battle with them (no weapon, or over its class's mass) gets
// the standard fit-out of autocannons.  The alien classes come with their own.
void campaign_fill_slot(int a, int type, int rank);

// ---- mission briefing ------------------------------------------------------------------------

// Whether the planet folder name suits a battle at planet des by its kind (the first five
// characters: "enrgy", "metal", "ter_c", "ter_h", "ter_d"); at the ideal environment the cold
// and hot kinds take a fresh draw each.  city is set for a city ("ter_d") scenery.
int briefing_accepts(const char* name, int des, int* city);
// The scenery of the battle among the n folders of the listing g_name, taken in the given order
// (a shuffle of 0..n-1), skipping those marked tried: the first of the wanted kind, else the
// first left; -1 when every folder was tried.
int briefing_pick(int n, const int* order, const char* tried, int des, int* city);
// The time of day of a battle: 0 day, 1 afternoon, 2 sunset, 3 night; away from cities mostly day.
int briefing_time_of_day(int city);
// The lander's drop distance and its explanation, from whether the scenery (listing index) and
// the human technology level are those of the previous briefing; then remembers both.
void briefing_drop(int scenery, int tech);
// The trip sentence from sta2.crnt_dep, crnt_des and who is attacking.
void briefing_trip_text();
// The screen's texts: 0 the trip, 1 the scenery's mission text, 2 the drop explanation.
const char* briefing_text(int which);
// Forgets the previous briefing (as at the start of a run).
void briefing_reset_run_state();
