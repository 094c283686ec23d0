// The Quick Game screen's fly-by camera, planet choice and fleet mass estimate.
#include <cmath>
#include <cstring>

#include "battle/battle_services.h"
#include "gfx/palette.h"
#include "setup/quickprefs.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "util/folder_listing.h"
#include "util/numeric.h"
#include "util/random.h"

quick_tour_t quick_tour = {0.0f, 0.0f, 200.0f};

// The camera stays over the middle of the 25600 m terrain: these are the edges of that middle part.
static const float k_tour_lo = 2500.0f;
static const float k_tour_hi = 23100.0f;

// Past an edge the new course leads back inward, the later tests overriding the earlier.  In a
// corner the course drawn for the z edge keeps to the quarter that leads inward across the x edge
// as well: the z edge's whole half-circle held courses along or out across the x edge, and with
// the next course drawn only once the turn is done, such a flight could leave the terrain.
float quick_tour_course(float x, float z, float term) {
    const bool west = x<k_tour_lo, east = x> k_tour_hi;
    if (west) term = look_fltrand(0.0f, 180.0f);
    if (east) term = look_fltrand(180.0f, 360.0f);
    if (z > -k_tour_lo)
        term = west ? look_fltrand(360.0f, 450.0f) : east ? look_fltrand(270.0f, 360.0f) : look_fltrand(270.0f, 450.0f);
    if (z < -k_tour_hi)
        term = west ? look_fltrand(90.0f, 180.0f) : east ? look_fltrand(180.0f, 270.0f) : look_fltrand(90.0f, 270.0f);
    return term;
}

void quick_tour_step(quick_tour_t* tour, float prd) {
    const float psi_rad = tour->psi * con.degtorad;
    float x = con.view_xyz[0] + std::sin(psi_rad) * tour->vel * prd;
    float z = con.view_xyz[2] - std::cos(psi_rad) * tour->vel * prd;
    con.view_xyz[0] = x;
    con.view_xyz[2] = z;
    // 60 to 110 m above the ground, lower in a thicker atmosphere.
    con.view_xyz[1] =
        find_local_y(-1, x, z, "planet fly-by") + 10.0f + (1.0f - fltlim(sta2.density, 0.0f, 0.5f)) * 2000.0f * 0.05f;

    // The turn is done when the heading is within a degree of the course, measured the short way
    // round: a course of 360 approached from just above 0 (or of 0 from just below 360) is never
    // reached nor crossed, and the camera would fly straight on off the terrain.
    if (std::fabs(fltwrap(tour->psi_term - tour->psi, -180.0f, 180.0f)) < 1.0f)
        tour->psi_term = quick_tour_course(x, z, tour->psi_term);

    tour->psi_term = fltwrap(tour->psi_term, 0.0f, 360.0f);
    const float d = fltwrap(tour->psi_term - tour->psi, -180.0f, 180.0f);
    tour->psi = fltwrap(d * prd + tour->psi, 0.0f, 360.0f);

    con.view_the = 0.0f;
    con.view_psi = tour->psi;
    con.view_phi = closer_assymp(con.view_phi, 0.2f * d, prd);  // bank into the turn
    con.view_type = VIEW_PREVIEW;
}

int quick_planet_entry(int count, int* index) {
    if (count <= 0) return -1;
    if (count > 1000) count = 1000;
    for (int i = 0; i < count; i++) {
        char name[sizeof sta1.pla_name];
        if (dir_item_name(i, name, sizeof name) && std::strcmp(name, sta1.pla_name) == 0) *index = i;
    }
    *index = intlim(*index, 0, count - 1);
    return *index;
}

float quick_fleet_mass() {
    float m = 0.0f;
    for (int a = 0; a < ATAW_SLOTS; a++)
        if (is_our_team(a) && class_ok(ata2[a].type)) m += max_mass[ata2[a].type] * 0.99f;
    return m;
}

int quick_fleet_colour(float mass, float cap) { return mass > cap ? COL_LIGHT_RED : COL_YELLOW; }

const char* quick_fleet_warning(float mass, float cap) {
    if (mass > cap)
        return "You have selected too many or too heavy ATAWs. You are over the max allowable total fleet weight for this match and will not be allowed to take all of these ATAWs into combat. You should select fewer or lighter ATAWs.";
    if (mass < 0.85f * cap)
        return "You have selected a total fleet weight that is well below the maximum allowable. You are likely to lose with so little firepower. You should select more or heavier ATAWs.";
    return "";
}
