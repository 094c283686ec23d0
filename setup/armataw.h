// Arm ATAW screen (screen 7): the loadout of the player's ATAW, the readouts that explain it, the
// turning preview shared with the Quick Game screen, and the sizing of the quick game's opponents.
#pragma once
#include "records/ataw_records.h"  // ATAW_MOUNTS

// Screen hooks.
void start_armataw();
void handle_armataw();

// Turning preview of slot a in a dxy x dxy box with its lower left corner at (x1, y1), turning at
// psi_inc degrees per second.
void display_ataw(int a, float x1, float y1, float dxy, float psi_inc);

// Layout that keeps the fit-out texts apart and the bar labels inside their box: the battery
// column's x, and the bottom and height of the bars' box (its border reaches 8 units higher).
constexpr float ARM_BATTERY_X = 222.0f;
constexpr float ARM_BARS_BOX_Y = 38.0f, ARM_BARS_BOX_DY = 56.0f;

// Description panel state, kept for the whole run.
extern int desc_type;  // 0 the class of the player's ATAW, 1 weapon desc_wepn
extern int desc_wepn;  // weapon type last clicked, -1 none yet
extern int desc_ataw;  // class of the slot last chosen with the battle buttons, -1 none yet

// ---- Opponent sizing -------------------------------------------------------------------------

// Weight of one own ATAW in the strength sum: 0.5 for class 0 rising to 1.5 for class 9, times the
// class's allowed mass.
float arm_strength_of_class(int cls);
// Number of aliens for n_own own ATAWs at the difficulty (1..5; 0 gives none).
int arm_opponent_count(int n_own, int difficulty);
// Factor from own to opposing strength at the difficulty.
float arm_opposing_factor(int difficulty);
// Alien class 10..15 for one alien's share of the opposing strength (already varied at random).
int arm_alien_class(float share);
// Quick-game weapons technology level from the best human class on the field.
int arm_tech_from_class(int best_class);
// The weapons technology level of a quick game with the slots as they stand: the level the best
// human class on the field opens (the Quick Game and Arm ATAW screens build at it).
int arm_quick_research_level();
// The weapons technology level of the two-machine game and the online world: the highest, set on
// entering their fleet and loadout screens.
void arm_network_tech();

// ---- Readouts of the player's ATAW ------------------------------------------------------------

// Top speed in km/h of class cls with engine eng_i at the given mass (0 for an unbuilt mass).
float arm_speed_kmh(int cls, int eng_i, float config_mass);

struct arm_power_t {
    float reactor;      // P, MW
    float engine;       // E, MW
    float drain;        // W, weapons and equipment at full fire rate, MW
    float reserve;      // R = P - E - W
    int battery_shown;  // 1 when the reserve is not positive
    float battery_sec;  // how long the battery sustains the deficit (magnitude)
};
// Power budget of a machine of class cls with the six mount types and the fit-out indices.
arm_power_t arm_power_budget(int cls, const int wpn_opt[ATAW_MOUNTS], int rac_i, int eng_i, int bat_i);

// Colour of the own mass lines: COL_ORANGE over the class limit, else COL_YELLOW.
int arm_mass_colour(float config_mass, int cls);
// Colour of the fleet mass lines: COL_LIGHT_RED in a two-machine game over the cap, else COL_YELLOW.
int arm_fleet_colour(int game_type, float fleet_mass, float cap);

// "Copy Config to others of same type.": every other slot of slot from's class, on either side,
// takes its weapons and fit-out.
void arm_copy_config(int from);

// Bar factors (damage kd, energy ke) of weapon w.
void arm_weapon_factors(int w, float* kd, float* ke);

// ---- Description panel -----------------------------------------------------------------------

// Fixed texts: lines 1..3 of weapon w (1..17), lines 2..3 of class c (0..9); "" otherwise.
const char* arm_weapon_text(int w, int line);
const char* arm_class_text(int c, int line);
// The four panel lines for weapon w.
void arm_describe_weapon(int w, char lines[4][500]);
// The four panel lines for class c with the machine's height, mass and top speed.
void arm_describe_class(int c, float height, float config_mass, float speed, char lines[4][500]);
