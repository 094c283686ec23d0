// The strategic campaign's galaxy and fleets: generation of a galaxy and the set-up screen,
// fleet costs, black-hole paths and the fleet operations, the planning screen's logic and the
// galaxy map.  The records themselves are in campaign_records.h.
#pragma once
#include "records/ataw_records.h"  // FLEET_USED
#include "records/campaign_records.h"
#include "records/catalogue.h"  // the classes, FIRST_ALIEN_CLASS
#include "campaign/campaign_services.h"

// ---- vocabulary ---------------------------------------------------------------------------------
constexpr int HOME_ALIEN = 0;  // planet index of the alien home world
constexpr int HOME_HUMAN = 1;  // planet index of the human home world
constexpr int START_RANK = 5;  // every ATAW is built at rank 5
inline float ideal_env(int side) { return side == SIDE_ALIEN ? 110.0f : 100.0f; }

// ---- galaxy generation and the strategic set-up screen -----------------------------------------
extern int old_size;  // size the current galaxy was made for; -999 asks for a new one

// Planet count and galaxy radius of sta2.size into sta2.num_pla and sta2.gal_maxDIM.
void galaxy_set_dimensions();
// A random point of the galaxy disc (uniform over its area, thinner toward the rim).
void get_rand_loc(float* xyz);
// A whole new galaxy of sta2.num_pla planets and radius sta2.gal_maxDIM: planets, home worlds,
// starting accounts, the alien's first fleet and the map's background stars.
void generate_galaxy();
// The minimum spacing between planets p and q (q generated before p).
float galaxy_spacing(int p, int q);

// ---- fleet costs, paths and operations ----------------------------------------------------------
float ataw_cre(int t);             // GC to build one ATAW of class t
float ataw_met(int t);             // MU to build it
float find_enr(int t, float dis);  // EU to move it over dis galaxy units
// 1 when the straight path from `from` to `to` enters a black hole (101 samples along it).
int found_blackhole(const float* from, const float* to);
int find_slot(int p);  // 1 when planet p has an empty slot among 0..4
void scrap_ataw(int player, int p, int a);
// Builds one ATAW of class ata_type at planet p for side player: the slot used, or -1.
int build_ataw(int player, int p, int ata_type);
// Distance between two planets.
float planet_dis(int p1, int p2);

// ---- galactic planning screen ------------------------------------------------------------------
extern int pla_sel;         // selected planet
extern int ataw_displayed;  // class shown in the build box
extern float showtime;      // the help lines show until this time
// The message area's notice of a slider that could not go where it was dragged, and the time
// until which it shows (cleared at the start of a turn).
extern char slider_notice[CAT_STR_LEN];
extern float slider_notice_until;
extern int warned;   // a campaign end has been announced in this run
extern int done_ai;  // the alien strategist has run in this turn

// Highest class the human can build at its research level.
int human_max_class();
// Keeps every planet's fleet in order: the staying ATAWs lightest first, then the leaving ones,
// then the empty slots; ATAWs of the other side on an owned planet are dropped.
void sort_planet_fleets();
// Select / deselect one ATAW of a human planet; deselecting refunds an ordered move's energy.
void toggle_fleet_select(int p, int a);
// Energy that a move of the selected, ready, staying ATAWs of `from` to `to` would cost.
float drag_energy(int from, int to);
// A released drag: orders the move when the human's energy covers it (1), else nothing (0).
int order_drag_move(int from, int to);
// 1 alien lost everything, 2 the human did; 0 while both hold a planet.  Announces the first one.
int check_campaign_end();
// Percent of a stock that a cost takes, as the build box shows it.
float cost_ratio(float cost, float stock);

// ---- galaxy map ----------------------------------------------------------------------------------
// The planet atlas cell by kind and environment, and its texture window.
int planet_atlas_cell(int type, float env);
void planet_atlas_window(int c, float* s1, float* t1, float* s2, float* t2);
// One easing step of a camera value toward its target; angles wrap the short way into 0..360.
void ease_camera_value(float* value, float* rate, float target, float prd, int is_angle);
// Supply links of one side: marks link[p][q] both ways and returns the number of links drawn,
// calling draw(p, q) for each in the order they are made (draw may be null).
int galaxy_links(int side, unsigned char link[PLA_MAX][PLA_MAX], void (*draw)(int p, int q));
// Projects a point through the model-view and projection matrices (column-major, as GL keeps
// them) onto a viewport (x, y, w, h in pixels).  0 when the point is clipped.
int project_point(const float* mv, const float* pr, const float* vp, float x, float y, float z, float* wx, float* wy);
// The screen position of a 3-D point of the map being drawn, in interface coordinates; 0 when
// the point is outside the view (behind the eye or beyond the clip planes).
int d3tod2(float x3, float y3, float z3, float* x2, float* y2);
// Where planet p stood on the last main map drawn, in interface coordinates; 0 when out of view.
int galaxy_screen_pos(int p, float* x, float* y);
// The map widget: the planet nearest to the mouse, else pla_sel.
int display_galaxy(float x1, float y1, float dx, float dy, int pla_sel, int full);
void display_sphere(int tex, float s1, float t1, float s2, float t2, float x, float y, float z, float rad, float psi);
void plot_path(int p1, int p2, int type);
