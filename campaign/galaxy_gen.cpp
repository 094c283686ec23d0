// A new galaxy: planet kinds, places and resources, the two home worlds, both sides' starting
// accounts, the alien's first fleet and the map's background stars.
#include <cmath>
#include <cstring>

#include "campaign/campaign.h"
#include "records/game_records.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

// Builds a random galaxy into the shared pla, ast, sta2 and starxyz_gal records.
// galaxy_set_dimensions turns the chosen size into a planet count and a disc radius, which
// generate_galaxy expects to find already set. For each planet the kind comes first, because
// resources, placing and ownership depend on it; size comes before placing, because spacing from a
// black hole reads it; and the place comes before ownership, which follows the side of the disc.
// The home worlds are written last, over whatever the draws gave them.
int old_size = -999;

namespace {

// Indexed by planet number. The 75 names match the 75 planets of the largest galaxy;
// set_planet_names reads PLA_MAX entries, so raising that constant means adding names here.
const char* const planet_names[PLA_MAX] = {
    "Centauri",      "Earth",          "Proxima",       "Betelgeuse",   "Sirius",     "Rigel",      "Kentaurus",
    "Wolf 359",      "BarnardsStar",   "Luyten",        "Ross 154",     "Procyon",    "Canopus",    "Arcturus",
    "Vega",          "Capella",        "Achernar",      "Acrux",        "Altair",     "Antares",    "Pollux",
    "Aldebaran",     "Spica",          "Deneb",         "Aries",        "Cassiopeia", "Carina",     "Cepheus",
    "Cetus",         "Corvus",         "Crux",          "Cygnus",       "Delphinus",  "Gemini",     "Hercules",
    "Hydra",         "Hydrus",         "Indus",         "Leo",          "Lepus",      "Libra",      "Lynx",
    "Lyra",          "Octans",         "Orion",         "Pegasus",      "Perseus",    "Phoenix",    "Pyxis",
    "Sagitta",       "Sagittarius",    "Scorpius",      "Taurus",       "Ursa Minor", "Ursa Major", "Vela",
    "Virgo",         "Hydrus Major",   "Pegasus Minor", "Psygnos",      "Phylos",     "Volans",     "Corvanne",
    "Tessaly Minor", "Pellinor Major", "Ondrea Major",  "Aquilla",      "Sanctum",    "Archum",     "Varrowmere",
    "Quillon",       "Libra Major",    "Phoenix Minor", "Taurus Major", "Entropy",
};

constexpr float deg_to_rad = 3.14159265f / 180.0f;

// Kinds of every planet: black holes at random, then at least two energy-rich planets in the
// lower half of the indices and two metal-rich ones in the upper half.
void choose_kinds(int n) {
    for (int p = 0; p < n; ++p) {
        pla[p].type = PLA_TERRAFORM;
        // Indices 0 and 1 cannot become holes, and the draws below start at 2 as well.
        if (p >= 2 && fltrand(0, 1) < 0.15f) pla[p].type = PLA_BLACKHOLE;
    }
    // With 75 planets the draw reaches at most 18; with 9 it never passes 2, so the floor of 2
    // decides.
    const int want_enr = intlim(int(float(n) * fltrand(0, 0.25f)), 2, 99);
    const int want_met = intlim(int(float(n) * fltrand(0, 0.25f)), 2, 99);
    bool enr_done = false, met_done = false;
    // A draw may hit a planet that already has the kind, so the loop recounts instead of counting
    // draws. The two index ranges do not overlap, so neither kind can overwrite the other; a black
    // hole can be overwritten. With 9 planets, energy draws from 2 to 4 and metal from 5 to 8.
    while (!enr_done || !met_done) {
        if (!enr_done) pla[intrand(2, n / 2)].type = PLA_ENERGY;
        if (!met_done) pla[intrand(n / 2 + 1, n - 1)].type = PLA_METAL;
        int got_enr = 0, got_met = 0;
        for (int p = 2; p < n; ++p) {
            if (pla[p].type == PLA_ENERGY) ++got_enr;
            if (pla[p].type == PLA_METAL) ++got_met;
        }
        if (got_enr >= want_enr) enr_done = true;
        if (got_met >= want_met) met_done = true;
    }
}

// Resources scale with size, 100 being the unit: a terraformable planet of size 100 gets 5 to 15
// metal, a metal-rich one of size 200 gets 20000 to 60000.
void set_resources(int p) {
    pla_struct& pl = pla[p];
    switch (pl.type) {
    case PLA_TERRAFORM: {
        pl.size = fltrand(90, 110);
        pl.env = fltrand(25, 200);
        const float s = pl.size * 0.01f;
        pl.met = fltrand(0.5f, 1.5f) * 10 * s;
        pl.enr = fltrand(0.5f, 1.5f) * 2 * s;
        pl.maxpop = fltrand(0.5f, 1.5f) * 10000 * s;
        break;
    }
    case PLA_METAL: {
        pl.size = fltrand(10, 200);
        pl.env = fallout(fltrand(25, 200), 100, 110);
        const float s = pl.size * 0.01f;
        pl.met = fltrand(0.5f, 1.5f) * 20000 * s;
        pl.enr = fltrand(0.5f, 1.5f) * 2 * s;
        pl.maxpop = 0.01f;
        break;
    }
    case PLA_ENERGY: {
        pl.size = fltrand(10, 200);
        pl.env = fltrand(150, 200);
        const float s = pl.size * 0.01f;
        pl.met = fltrand(0.5f, 1.5f) * 10 * s;
        pl.enr = fltrand(0.5f, 1.5f) * 2000 * s;
        pl.maxpop = 0.01f;
        break;
    }
    default: {
        pl.size = fltrand(10, 20);
        pl.env = pl.met = pl.enr = pl.maxpop = 0;
        // Three characters of prefix, three letters, three digits and the terminator fill the ten
        // bytes exactly.
        char name[10] = "BH ";
        for (int k = 0; k < 3; ++k) name[3 + k] = code_to_char(intrand(11, 36));
        for (int k = 0; k < 3; ++k) name[6 + k] = code_to_char(intrand(1, 10));
        name[9] = 0;
        C_to_C(name, pl.name);
        break;
    }
    }
}

// Must run in index order, since only planets with a lower index have a place to be compared with.
void place(int p) {
    const float D = sta2.gal_maxDIM;
    get_rand_loc(pla[p].xyz);
    if (p == HOME_ALIEN) pla[p].xyz[0] = -0.95f * D;
    if (p == HOME_HUMAN) pla[p].xyz[0] = 0.95f * D;
    if (pla[p].type == PLA_METAL || pla[p].type == PLA_ENERGY)
        pla[p].xyz[0] = p % 2 == 0 ? fltrand(-D, 0) : fltrand(0, D);
    // Too close to an earlier planet: somewhere else in the disc, until it stands clear.
    for (;;) {
        bool clear = true;
        for (int q = 0; q < p && clear; ++q)
            if (planet_dis(p, q) < galaxy_spacing(p, q)) clear = false;
        if (clear) break;
        // The redraw covers the whole disc, so the side chosen above holds only when the first
        // place is clear.
        get_rand_loc(pla[p].xyz);
    }
}

// A planet at x below 0 can only go to the alien, above 0 only to the human. Its colony is young:
// at time_col 0.5, planet_income still takes off 100 GC.
void settle(int p) {
    pla_struct& pl = pla[p];
    pl.owner = SIDE_NONE;
    if (pl.type == PLA_TERRAFORM) {
        int poss_owner = pl.xyz[0] < 0 ? SIDE_ALIEN : pl.xyz[0] > 0 ? SIDE_HUMAN : -1;
        if (poss_owner >= 0 && fltrand(0, 1) < 0.33f) {
            pl.owner = poss_owner;
            pl.time_col = fltrand(0.5f, 5.0f);
            pl.pop = fltrand(0.001f, 0.01f) * pl.maxpop;
            pl.env = fltrand(0.8f, 1.2f) * ideal_env(poss_owner);
        }
    }
    // find_slot and build_ataw recognise a free slot by NO_CLASS alone.
    for (int a = 0; a < PLA_FLEET_SLOTS; ++a) pl.fleet_typ[a] = NO_CLASS;
}

// With ideal environment, full population and no start-up cost left, planet_income gives a home
// world 25 * 0.04 * 1050 - 50 = 1000 GC a turn.
void set_home(int p, int owner) {
    pla_struct& pl = pla[p];
    pl.owner = owner;
    pl.type = PLA_TERRAFORM;
    pl.size = 100;
    pl.time_col = 2.0f;
    pl.env = ideal_env(owner);
    pl.pop = pl.maxpop = 10000;
    pl.met = 5;
    pl.enr = 2;
}

}  // namespace

// Has to run before set_resources, which writes the black holes' own names over these.
void set_planet_names() {
    for (int i = 0; i < PLA_MAX; ++i) C_to_C(planet_names[i], pla[i].name);
}

// Size 1 gives 9 planets in a radius of 40, size 7 gives 75 in 120; size 2 gives 20 planets.
void galaxy_set_dimensions() {
    const float size = float(sta2.size);
    sta2.num_pla = int(interp(1, 9, 7, 75, size, 0));
    sta2.gal_maxDIM = interp(1, 40, 7, 120, size, 0);
}

void get_rand_loc(float* xyz) {
    const float D = sta2.gal_maxDIM;
    const float psi = fltrand(0, 360);
    // The square root spreads the points evenly over the disc's area; without it they would crowd
    // the centre.
    const float rad = std::sqrt(fltrand(0, 1)) * D;
    // The disc thins outward: with D = 40, heights reach 24 either way at the centre and 12 at the
    // rim.
    const float vert = interp(0, 1, D, 0.5f, rad, 0);
    xyz[1] = fltrand(-0.6f, 0.6f) * D * vert;
    xyz[0] = std::sin(psi * deg_to_rad) * rad;
    xyz[2] = std::cos(psi * deg_to_rad) * rad;
}

// A planet closer to a hole than the hole's size would have its paths blocked by found_blackhole.
float galaxy_spacing(int p, int q) {
    if (pla[q].type == PLA_BLACKHOLE) return pla[q].size;
    if (pla[p].type == PLA_BLACKHOLE) return pla[p].size;
    return 25;
}

void generate_galaxy() {
    const int n = intlim(sta2.num_pla, 2, PLA_MAX);
    sta2.num_pla = n;
    memset(ast, 0, sizeof(ast));
    memset(pla, 0, sizeof(pla));
    set_planet_names();
    sta2.date = 2154.2f;

    choose_kinds(n);
    for (int p = 0; p < n; ++p) {
        set_resources(p);
        place(p);
        settle(p);
    }
    set_home(HOME_ALIEN, SIDE_ALIEN);
    set_home(HOME_HUMAN, SIDE_HUMAN);

    ast[SIDE_HUMAN].cre = 1000;
    ast[SIDE_HUMAN].met = 250;
    ast[SIDE_HUMAN].enr = 100;
    ast[SIDE_HUMAN].tech_wpn = 1;
    ast[SIDE_ALIEN].cre = 1000;
    ast[SIDE_ALIEN].met = 200;
    ast[SIDE_ALIEN].enr = 100;
    ast[SIDE_ALIEN].tech_wpn = 2;

    // Placed after settle, which empties the slots. A fleet_red of 1 keeps scrap_ataw from
    // treating these as built this turn.
    for (int a = 0; a < 2; ++a) {
        pla[HOME_ALIEN].fleet_typ[a] = FIRST_ALIEN_CLASS;
        pla[HOME_ALIEN].fleet_ran[a] = START_RANK;
        pla[HOME_ALIEN].fleet_red[a] = 1;
    }
    // Every planet starts with its fleet slots pointing home, so a galaxy is consistent before
    // the planning screen's first turn begins.
    for (int p = 0; p < PLA_MAX; ++p)
        for (int a = 0; a < PLA_FLEET_SLOTS; ++a) pla[p].fleet_des[a] = p < n ? p : 0;

    const float D = sta2.gal_maxDIM;
    for (int i = 0; i < GAL_STARS; ++i) {
        // Every third star lies in the planets' disc and the rest in a wider box, which mixes both
        // sorts into each brightness group of the map.
        if (i % 3 == 0) {
            get_rand_loc(starxyz_gal[i]);
        } else {
            starxyz_gal[i][0] = fltrand(-2 * D, 2 * D);
            starxyz_gal[i][1] = fltrand(-D, D);
            starxyz_gal[i][2] = fltrand(-2 * D, 2 * D);
        }
    }
}
