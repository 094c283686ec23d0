// Quick Game screen (screen 4): the fleet picker of the quick game, the two-machine game and the
// online world, with the planet list, the fly-by preview over the chosen planet and the fleet mass.
#pragma once

// Screen hooks.
void start_quickprefs();
void handle_quickprefs();

// Fleet row i (0..4) as the coming battle takes it: built at that battle's weapons technology; a
// machine that could not go into battle so (no weapon, or over its class's mass) gets the
// standard fit-out.  The screen does it to a row given a new class, and on a run's first visit to
// every row of the title's fleet it takes over.
void quick_fit_row(int i);

// ---- Fly-by camera ---------------------------------------------------------------------------

struct quick_tour_t {
    float psi;       // heading, degrees
    float psi_term;  // heading the camera is turning to
    float vel;       // speed, m/s
};
extern quick_tour_t quick_tour;  // the screen's camera course, kept for the whole run

// New course once a turn is finished: each edge test that holds draws a course back inward, a later
// test overriding an earlier one.  Returns term unchanged when the camera is inside all four edges.
float quick_tour_course(float x, float z, float term);
// One frame of the fly-by over the loaded terrain: moves and turns the camera in con and sets the
// preview view type.  Does not draw.
void quick_tour_step(quick_tour_t* tour, float prd);

// ---- Planet list -----------------------------------------------------------------------------

// After a listing of count entries: the entry to show, or -1 when there is none.  Follows the
// planet named in sta1.pla_name when it is listed and keeps *index inside the listing.
int quick_planet_entry(int count, int* index);

// ---- Fleet mass of the two-machine game ------------------------------------------------------

// Estimated fleet mass: 0.99 of the allowed mass of every ATAW on the player's team.
float quick_fleet_mass();
// Colour of the two mass lines: COL_LIGHT_RED over the cap, else COL_YELLOW.
int quick_fleet_colour(float mass, float cap);
// The warning under them, or "" when the fleet is near the cap.
const char* quick_fleet_warning(float mass, float cap);
