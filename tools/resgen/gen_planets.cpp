// The planets: one folder per world under "planets/", each with its mission file, elevation map,
// sky colours, clouds, trees, snow, camouflage and the land textures with their border-mask sheets.
//
// The loader keeps water only where its one-pass clean-up reaches it before any land (against the
// south edge and the south-west corner), so every sea here is drawn there and the clean-up is run
// on the map before it is written: what the file calls water is exactly what the game keeps.
#include "resgen.h"
#include "texel_paint.h"
#include "world_noise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace resgen {
namespace {

using wn::Rgb;

enum Style { ENERGY, METAL, HILLS, CITY, RUINS, ARENA };

// One time of day: the sky from the horizon (also the fog's colour) to the zenith, the two lights
// and the water.  The battle lights the scene with a fifth of `ambient` and four fifths of `sun`,
// and by night that sun stands a little below the horizon: it lights only what faces it (slopes,
// walls, the machines' sides), and level ground has the ambient alone.  So a night's ambient is
// a bright moonlight, near full, which leaves level ground at a quarter of its daylight or less,
// and its sun a moderate one that gives the ground and the machines their relief.
struct SkyTime {
    Rgb horizon, zenith, ambient, sun, water;
};

struct PlanetDef {
    const char* name;
    uint32_t seed;
    Style style;
    const char* title;
    const char* mission;
    float scale, density, wind[3], cloud_y, storm;
    int city;                // 0 none, 1 auto_gen_city, 2 auto_gen_city_des
    int pi0, pi1, pj0, pj1;  // city plateau (grid cells), level grey 0..1
    float plateau;
    float sea;        // depth of the south-west sea in cells (0 none)
    float sea_level;  // 0..1
    Rgb flat1, flat2, hill, cit1, cit2, cit3, water;
    SkyTime sky[4];  // day, afternoon, sunset, night
    bool cumulus, cirrus, trees, snow;
    Rgb leaf, trunk;
    Rgb camo[4];
    int objects;  // objects placed by mission lines
    const char* kinds[6];
};

constexpr Rgb C(int r, int g, int b) { return {float(r), float(g), float(b)}; }

// ---------------------------------------------------------------------------------------------
// The worlds, one block each.  Each line of a block starts with the names of the fields it sets,
// in PlanetDef's order; the four sky lines are day, afternoon, sunset and night, their columns the
// SkyTime fields named above them.  Laid out by hand: clang-format would give every value a line
// of its own.

// clang-format off
const PlanetDef kPlanets[] = {
    {/* name, seed, style */ "enrgy_cinder", 11, ENERGY,
     /* title */ "Cinder: an energy world of glass ridges and lava fields",
     /* mission */ "Secure the reactor spires on the glass ridges of Cinder. Expect heavy resistance.",
     /* scale, density, wind, cloud_y, storm */ 1600, 0.35f, {6, 0, -3}, 900, 30,
     /* city, pi0, pi1, pj0, pj1, plateau */ 0, 0, 0, 0, 0, 0,
     /* sea, sea_level */ 70, 0.10f,
     /* flat1, flat2, hill */ C(88, 52, 40), C(120, 60, 34), C(60, 44, 46),
     /* cit1, cit2, cit3, water */ C(90, 86, 84), C(70, 66, 64), C(110, 96, 80), C(160, 60, 20),
     // sky:           horizon (fog)     zenith            ambient           sun               water
     {/* day       */ {C(230, 150, 110), C(120, 40, 30),   C(200, 150, 130), C(255, 210, 170), C(200, 80, 30)},
      /* afternoon */ {C(240, 130, 80),  C(110, 35, 30),   C(200, 140, 110), C(255, 190, 140), C(210, 90, 30)},
      /* sunset    */ {C(255, 100, 40),  C(60, 20, 40),    C(170, 100, 90),  C(255, 140, 80),  C(230, 90, 20)},
      /* night     */ {C(80, 34, 30),    C(8, 4, 10),      C(255, 200, 185), C(165, 120, 105), C(150, 50, 15)}},
     /* cumulus, cirrus, trees, snow */ true, false, false, false,
     /* leaf, trunk */ C(0, 0, 0), C(0, 0, 0),
     /* camo */ {C(200, 120, 90), C(150, 80, 60), C(230, 170, 130), C(110, 70, 60)},
     /* objects, kinds */ 14, {"Vaskor", "circle", "block4", "platforms2", "circle", "Vaskor"}},
    {/* name, seed, style */ "enrgy_aurora", 12, ENERGY,
     /* title */ "Aurora: crystal plains under a violet sky",
     /* mission */ "Hold the crystal plains of Aurora and destroy the alien energy relays.",
     /* scale, density, wind, cloud_y, storm */ 1300, 0.25f, {-4, 0, 5}, 1200, 15,
     /* city, pi0, pi1, pj0, pj1, plateau */ 0, 0, 0, 0, 0, 0,
     /* sea, sea_level */ 0, 0.f,
     /* flat1, flat2, hill */ C(92, 100, 150), C(120, 90, 160), C(70, 70, 110),
     /* cit1, cit2, cit3, water */ C(150, 150, 180), C(120, 120, 150), C(170, 160, 200), C(60, 80, 160),
     // sky:           horizon (fog)     zenith            ambient           sun               water
     {/* day       */ {C(200, 190, 250), C(80, 50, 160),   C(180, 170, 220), C(240, 230, 255), C(90, 110, 200)},
      /* afternoon */ {C(220, 180, 240), C(90, 50, 150),   C(190, 160, 210), C(255, 220, 240), C(100, 100, 190)},
      /* sunset    */ {C(250, 140, 200), C(50, 20, 100),   C(170, 120, 170), C(255, 170, 200), C(110, 70, 160)},
      /* night     */ {C(50, 66, 104),   C(4, 6, 20),      C(205, 212, 255), C(125, 140, 200), C(30, 44, 96)}},
     /* cumulus, cirrus, trees, snow */ false, true, false, true,
     /* leaf, trunk */ C(0, 0, 0), C(0, 0, 0),
     /* camo */ {C(190, 190, 230), C(140, 130, 200), C(220, 210, 250), C(110, 110, 160)},
     /* objects, kinds */ 10, {"circle", "Vaskor", "platforms1", "circle", "block4", "table"}},
    {/* name, seed, style */ "metal_ferrum", 21, METAL,
     /* title */ "Ferrum: rusted mesas of an iron world",
     /* mission */ "Drive the aliens from the iron mesas of Ferrum before their fleet lands.",
     /* scale, density, wind, cloud_y, storm */ 1100, 0.2f, {8, 0, 2}, 1500, 10,
     /* city, pi0, pi1, pj0, pj1, plateau */ 0, 0, 0, 0, 0, 0,
     /* sea, sea_level */ 60, 0.08f,
     /* flat1, flat2, hill */ C(132, 84, 56), C(150, 100, 64), C(96, 64, 50),
     /* cit1, cit2, cit3, water */ C(120, 110, 104), C(100, 92, 88), C(140, 126, 112), C(70, 90, 90),
     // sky:           horizon (fog)     zenith            ambient           sun               water
     {/* day       */ {C(225, 200, 170), C(150, 120, 100), C(190, 170, 150), C(255, 235, 210), C(90, 110, 110)},
      /* afternoon */ {C(235, 190, 150), C(140, 105, 85),  C(195, 160, 135), C(255, 220, 180), C(95, 105, 100)},
      /* sunset    */ {C(250, 150, 90),  C(90, 50, 60),    C(170, 120, 100), C(255, 160, 100), C(110, 80, 70)},
      /* night     */ {C(56, 46, 44),    C(6, 5, 8),       C(245, 230, 226), C(150, 140, 140), C(40, 40, 46)}},
     /* cumulus, cirrus, trees, snow */ true, true, false, false,
     /* leaf, trunk */ C(0, 0, 0), C(0, 0, 0),
     /* camo */ {C(200, 150, 110), C(160, 110, 80), C(225, 190, 150), C(130, 100, 80)},
     /* objects, kinds */ 12, {"platforms1", "block4", "tabletall", "platforms2", "table", "circle"}},
    {/* name, seed, style */ "metal_cobalt", 22, METAL,
     /* title */ "Cobalt: blue-steel terraces and a cold sea",
     /* mission */ "Take the terraces of Cobalt. The alien landing zone lies beyond the sea cliffs.",
     /* scale, density, wind, cloud_y, storm */ 1400, 0.3f, {-6, 0, -6}, 1100, 25,
     /* city, pi0, pi1, pj0, pj1, plateau */ 0, 0, 0, 0, 0, 0,
     /* sea, sea_level */ 90, 0.12f,
     /* flat1, flat2, hill */ C(92, 104, 120), C(80, 96, 110), C(70, 80, 96),
     /* cit1, cit2, cit3, water */ C(110, 116, 124), C(90, 96, 104), C(130, 136, 146), C(40, 70, 110),
     // sky:           horizon (fog)     zenith            ambient           sun               water
     {/* day       */ {C(200, 215, 230), C(90, 120, 170),  C(170, 180, 200), C(240, 245, 255), C(60, 90, 140)},
      /* afternoon */ {C(215, 210, 215), C(95, 110, 160),  C(180, 175, 190), C(255, 240, 225), C(65, 90, 130)},
      /* sunset    */ {C(240, 170, 150), C(60, 60, 120),   C(160, 130, 150), C(255, 180, 150), C(80, 80, 120)},
      /* night     */ {C(42, 54, 80),    C(3, 5, 14),      C(205, 220, 255), C(130, 145, 190), C(24, 38, 72)}},
     /* cumulus, cirrus, trees, snow */ true, true, false, true,
     /* leaf, trunk */ C(0, 0, 0), C(0, 0, 0),
     /* camo */ {C(170, 185, 205), C(120, 140, 165), C(210, 220, 235), C(90, 105, 130)},
     /* objects, kinds */ 12, {"block4", "platforms2", "circle", "tabletall", "Vaskor", "platforms1"}},
    {/* name, seed, style */ "ter_c_harbour", 31, CITY,
     /* title */ "Harbour: a coastal city on a broad shelf",
     /* mission */ "Defend the city of Harbour. Keep the monorail stations standing.",
     /* scale, density, wind, cloud_y, storm */ 900, 0.3f, {5, 0, -2}, 1300, 20,
     /* city, pi0, pi1, pj0, pj1, plateau */ 1, 170, 350, 190, 360, 0.30f,
     /* sea, sea_level */ 80, 0.10f,
     /* flat1, flat2, hill */ C(70, 110, 50), C(96, 120, 60), C(100, 96, 84),
     /* cit1, cit2, cit3, water */ C(96, 96, 100), C(120, 118, 116), C(150, 146, 140), C(40, 80, 110),
     // sky:           horizon (fog)     zenith            ambient           sun               water
     {/* day       */ {C(200, 220, 240), C(70, 120, 200),  C(170, 180, 190), C(255, 250, 235), C(50, 90, 130)},
      /* afternoon */ {C(225, 215, 200), C(80, 115, 190),  C(180, 170, 160), C(255, 235, 200), C(55, 85, 120)},
      /* sunset    */ {C(255, 160, 90),  C(60, 60, 140),   C(170, 120, 100), C(255, 170, 100), C(90, 70, 90)},
      /* night     */ {C(40, 50, 80),    C(2, 4, 14),      C(210, 218, 255), C(135, 145, 190), C(20, 34, 64)}},
     /* cumulus, cirrus, trees, snow */ true, true, true, false,
     /* leaf, trunk */ C(70, 160, 60), C(110, 80, 50),
     /* camo */ {C(150, 180, 120), C(110, 140, 90), C(190, 200, 160), C(120, 110, 80)},
     /* objects, kinds */ 0, {}},
    {/* name, seed, style */ "ter_c_meridian", 32, CITY,
     /* title */ "Meridian: a highland capital ringed by forest",
     /* mission */ "Meridian is under attack. Stop the alien walkers before they reach the towers.",
     /* scale, density, wind, cloud_y, storm */ 1200, 0.2f, {-3, 0, 4}, 1600, 10,
     /* city, pi0, pi1, pj0, pj1, plateau */ 1, 160, 340, 170, 340, 0.42f,
     /* sea, sea_level */ 0, 0.f,
     /* flat1, flat2, hill */ C(80, 118, 56), C(110, 126, 62), C(96, 90, 80),
     /* cit1, cit2, cit3, water */ C(104, 102, 100), C(126, 122, 118), C(160, 150, 134), C(40, 80, 110),
     // sky:           horizon (fog)     zenith            ambient           sun               water
     {/* day       */ {C(190, 215, 245), C(60, 110, 210),  C(165, 175, 190), C(255, 252, 240), C(50, 90, 130)},
      /* afternoon */ {C(215, 210, 205), C(75, 110, 200),  C(175, 170, 165), C(255, 240, 210), C(55, 85, 120)},
      /* sunset    */ {C(255, 140, 80),  C(70, 50, 130),   C(170, 115, 100), C(255, 160, 90),  C(90, 70, 90)},
      /* night     */ {C(36, 46, 76),    C(2, 3, 12),      C(205, 214, 255), C(130, 142, 188), C(20, 34, 64)}},
     /* cumulus, cirrus, trees, snow */ true, true, true, false,
     /* leaf, trunk */ C(60, 140, 50), C(100, 70, 45),
     /* camo */ {C(140, 170, 110), C(100, 130, 80), C(180, 190, 150), C(110, 100, 75)},
     /* objects, kinds */ 0, {}},
    {/* name, seed, style */ "ter_d_ashfall", 41, RUINS,
     /* title */ "Ashfall: the ruins of a bombed city",
     /* mission */ "Search the ruins of Ashfall. The aliens dug in among the broken blocks.",
     /* scale, density, wind, cloud_y, storm */ 800, 0.5f, {3, 0, 3}, 800, 40,
     /* city, pi0, pi1, pj0, pj1, plateau */ 2, 180, 340, 180, 330, 0.25f,
     /* sea, sea_level */ 60, 0.08f,
     /* flat1, flat2, hill */ C(96, 90, 78), C(84, 78, 70), C(80, 72, 66),
     /* cit1, cit2, cit3, water */ C(84, 82, 80), C(70, 68, 66), C(100, 94, 88), C(60, 70, 70),
     // sky:           horizon (fog)     zenith            ambient           sun               water
     {/* day       */ {C(200, 190, 170), C(130, 125, 120), C(165, 160, 150), C(235, 225, 200), C(80, 85, 80)},
      /* afternoon */ {C(205, 185, 160), C(125, 115, 110), C(170, 155, 140), C(240, 215, 180), C(85, 85, 75)},
      /* sunset    */ {C(220, 130, 80),  C(70, 50, 60),    C(150, 110, 95),  C(240, 150, 100), C(90, 70, 60)},
      /* night     */ {C(50, 44, 42),    C(5, 4, 6),       C(242, 232, 226), C(145, 135, 130), C(32, 32, 36)}},
     /* cumulus, cirrus, trees, snow */ true, false, true, false,
     /* leaf, trunk */ C(90, 100, 60), C(80, 60, 45),
     /* camo */ {C(150, 145, 130), C(115, 110, 100), C(185, 175, 160), C(95, 90, 85)},
     /* objects, kinds */ 8, {"block2_des", "seven_des", "tablewide_des", "block1_des", "block3_des", "tabletall_des"}},
    {/* name, seed, style */ "ter_d_ruin", 42, RUINS,
     /* title */ "Ruin: a dead city on a windswept plain",
     /* mission */ "Recover what is left of Ruin's garrison. Nothing stands taller than the towers of the dead.",
     /* scale, density, wind, cloud_y, storm */ 1000, 0.35f, {-7, 0, 1}, 1000, 35,
     /* city, pi0, pi1, pj0, pj1, plateau */ 2, 150, 330, 160, 330, 0.36f,
     /* sea, sea_level */ 0, 0.f,
     /* flat1, flat2, hill */ C(116, 104, 80), C(104, 96, 70), C(92, 84, 70),
     /* cit1, cit2, cit3, water */ C(92, 90, 86), C(76, 74, 70), C(110, 102, 94), C(60, 70, 70),
     // sky:           horizon (fog)     zenith            ambient           sun               water
     {/* day       */ {C(215, 205, 180), C(140, 150, 160), C(175, 170, 160), C(245, 235, 210), C(80, 85, 80)},
      /* afternoon */ {C(220, 195, 165), C(135, 135, 145), C(180, 165, 150), C(250, 225, 190), C(85, 85, 75)},
      /* sunset    */ {C(235, 140, 70),  C(80, 60, 80),    C(160, 115, 95),  C(250, 160, 100), C(90, 70, 60)},
      /* night     */ {C(46, 44, 50),    C(4, 4, 8),       C(236, 232, 242), C(140, 135, 145), C(32, 32, 36)}},
     /* cumulus, cirrus, trees, snow */ true, true, true, false,
     /* leaf, trunk */ C(100, 110, 60), C(90, 65, 45),
     /* camo */ {C(160, 150, 125), C(125, 115, 95), C(195, 185, 160), C(100, 95, 80)},
     /* objects, kinds */ 6, {"block1_des", "tabletall_des", "seven_des", "block2_des", "tablewide_des", "block3_des"}},
    {/* name, seed, style */ "ter_h_highland", 51, HILLS,
     /* title */ "Highland: green hills, deep valleys and a southern sea",
     /* mission */ "Push the aliens off the hills of Highland and hold the valley roads.",
     /* scale, density, wind, cloud_y, storm */ 1300, 0.3f, {4, 0, -5}, 1400, 20,
     /* city, pi0, pi1, pj0, pj1, plateau */ 0, 0, 0, 0, 0, 0,
     /* sea, sea_level */ 100, 0.14f,
     /* flat1, flat2, hill */ C(70, 118, 48), C(104, 128, 56), C(96, 92, 80),
     /* cit1, cit2, cit3, water */ C(100, 100, 100), C(120, 118, 114), C(150, 144, 136), C(40, 80, 110),
     // sky:           horizon (fog)     zenith            ambient           sun               water
     {/* day       */ {C(195, 220, 245), C(70, 125, 215),  C(165, 180, 175), C(255, 250, 230), C(45, 95, 125)},
      /* afternoon */ {C(220, 215, 200), C(80, 120, 200),  C(175, 175, 160), C(255, 235, 195), C(50, 90, 120)},
      /* sunset    */ {C(255, 150, 80),  C(70, 60, 140),   C(165, 120, 100), C(255, 165, 95),  C(90, 75, 90)},
      /* night     */ {C(36, 48, 76),    C(2, 4, 12),      C(205, 216, 255), C(128, 142, 186), C(20, 36, 64)}},
     /* cumulus, cirrus, trees, snow */ true, true, true, false,
     /* leaf, trunk */ C(60, 150, 50), C(100, 70, 40),
     /* camo */ {C(140, 175, 105), C(100, 135, 75), C(180, 195, 145), C(115, 100, 70)},
     /* objects, kinds */ 10, {"block4", "circle", "table", "block1", "platforms1", "Vaskor"}},
    {/* name, seed, style */ "ter_h_tundra", 52, HILLS,
     /* title */ "Tundra: frozen hills under a pale sun",
     /* mission */ "Cold-weather assault on the tundra hills. Watch your footing on the ice.",
     /* scale, density, wind, cloud_y, storm */ 1700, 0.45f, {9, 0, 6}, 900, 25,
     /* city, pi0, pi1, pj0, pj1, plateau */ 0, 0, 0, 0, 0, 0,
     /* sea, sea_level */ 0, 0.f,
     /* flat1, flat2, hill */ C(200, 206, 214), C(170, 180, 170), C(120, 120, 126),
     /* cit1, cit2, cit3, water */ C(150, 150, 156), C(170, 170, 176), C(190, 190, 196), C(50, 80, 110),
     // sky:           horizon (fog)     zenith            ambient           sun               water
     {/* day       */ {C(220, 230, 240), C(140, 170, 210), C(200, 205, 215), C(255, 252, 245), C(70, 100, 130)},
      /* afternoon */ {C(230, 225, 220), C(145, 160, 200), C(205, 200, 200), C(255, 240, 220), C(75, 100, 125)},
      /* sunset    */ {C(250, 180, 150), C(100, 100, 160), C(190, 160, 160), C(255, 190, 160), C(90, 90, 120)},
      /* night     */ {C(44, 54, 80),    C(3, 5, 14),      C(215, 225, 255), C(150, 160, 195), C(24, 38, 66)}},
     /* cumulus, cirrus, trees, snow */ true, true, true, true,
     /* leaf, trunk */ C(60, 110, 70), C(80, 60, 45),
     /* camo */ {C(220, 225, 230), C(180, 185, 195), C(240, 245, 250), C(150, 155, 165)},
     /* objects, kinds */ 6, {"block4", "circle", "platforms2", "block4", "table", "circle"}},
    {/* name, seed, style */ "proving_grounds", 61, ARENA,
     /* title */ "The Proving Grounds: a desert arena for the online world",
     /* mission */ "Welcome to the Proving Grounds. Fight for your team and watch your fire.",
     /* scale, density, wind, cloud_y, storm */ 700, 0.15f, {3, 0, 3}, 1800, 5,
     /* city, pi0, pi1, pj0, pj1, plateau */ 0, 0, 0, 0, 0, 0,
     /* sea, sea_level */ 0, 0.f,
     /* flat1, flat2, hill */ C(190, 160, 110), C(170, 140, 96), C(150, 116, 84),
     /* cit1, cit2, cit3, water */ C(150, 140, 130), C(130, 124, 116), C(170, 160, 148), C(50, 90, 110),
     // sky:           horizon (fog)     zenith            ambient           sun               water
     {/* day       */ {C(215, 215, 220), C(100, 150, 220), C(190, 180, 165), C(255, 245, 225), C(60, 100, 130)},
      /* afternoon */ {C(230, 210, 185), C(105, 140, 205), C(195, 175, 150), C(255, 230, 190), C(65, 95, 120)},
      /* sunset    */ {C(255, 150, 70),  C(80, 60, 130),   C(175, 120, 90),  C(255, 160, 90),  C(90, 75, 85)},
      /* night     */ {C(42, 44, 68),    C(3, 4, 12),      C(228, 228, 255), C(140, 145, 180), C(24, 32, 60)}},
     /* cumulus, cirrus, trees, snow */ false, true, false, false,
     /* leaf, trunk */ C(0, 0, 0), C(0, 0, 0),
     /* camo */ {C(210, 185, 140), C(175, 145, 105), C(235, 215, 175), C(150, 120, 90)},
     /* objects, kinds */ 16, {"block4", "circle", "platforms1", "table", "platforms2", "tabletall"}},
};
// clang-format on

// ---------------------------------------------------------------------------------------------
// Elevation.

constexpr int N = 512;

struct Terrain {
    std::vector<float> h;        // 0..1 of the elevation scale
    std::vector<uint8_t> water;  // 1 water
    Terrain() : h(N * N), water(N * N) {}
    float& H(int i, int j) { return h[size_t(j) * N + i]; }
    uint8_t& W(int i, int j) { return water[size_t(j) * N + i]; }
};

float base_height(const PlanetDef& p, float x, float y) {
    // x, y in 0..1 across the map
    const uint32_t s = p.seed * 131u;
    switch (p.style) {
    case ENERGY: {
        // warped ridges: glassy crests that wander instead of following the noise lattice
        float wx = x + 0.25f * (wn::fbm(x * 3, y * 3, s + 11, 4) - 0.5f);
        float wy = y + 0.25f * (wn::fbm(x * 3, y * 3, s + 12, 4) - 0.5f);
        float r = wn::ridged(wx * 5 + 0.37f, wy * 5 + 0.61f, s, 6);
        float f = wn::fbm(x * 3, y * 3, s + 5, 4);
        return 0.12f + 0.55f * r * r + 0.25f * f;
    }
    case METAL: {
        float f = wn::fbm(x * 4, y * 4, s, 6);
        float t = std::floor(f * 9.f) / 9.f;  // terraces
        float frac = f * 9.f - std::floor(f * 9.f);
        float step = t + wn::smoothstep(0.75f, 1.f, frac) / 9.f;
        return 0.05f + 0.8f * step + 0.03f * wn::fbm(x * 40, y * 40, s + 9, 3);
    }
    case HILLS:
    case CITY:
    case RUINS: {
        float f = wn::fbm(x * 4, y * 4, s, 6);
        float r = wn::ridged(x * 3, y * 3, s + 3, 4);
        float valley = std::fabs(wn::fbm(x * 2.5f, y * 2.5f, s + 7, 3) - 0.5f) * 2.f;
        float hh = 0.15f + 0.45f * f + 0.25f * r * wn::smoothstep(0.05f, 0.5f, valley);
        if (p.style == RUINS) hh = 0.2f + 0.6f * (hh - 0.15f);
        return hh;
    }
    case ARENA: {
        float dx = x - 0.5f, dy = y - 0.5f;
        float d = std::sqrt(dx * dx + dy * dy);
        float rim = wn::smoothstep(0.22f, 0.42f, d);
        float dunes = 0.012f * std::sin(x * 70.f + y * 25.f + 9.f * wn::fbm(x * 5, y * 5, s, 3)) * (1.f - rim);
        float r = wn::ridged(x * 6, y * 6, s + 1, 5);
        return 0.12f + dunes + 0.05f * wn::fbm(x * 10, y * 10, s + 2, 4) + rim * (0.25f + 0.5f * r);
    }
    }
    return 0.3f;
}

// The loader's water clean-up (one pass, j outer, i inner, in place): water next to land turns
// to land.  Run here so that the file holds exactly the water the game keeps.
void water_cleanup(Terrain& t) {
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            if (!t.W(i, j)) continue;
            bool land = false;
            for (int b = -1; b <= 1 && !land; ++b)
                for (int a = -1; a <= 1; ++a) {
                    int ii = std::clamp(i + a, 0, N - 1), jj = std::clamp(j + b, 0, N - 1);
                    if (!t.W(ii, jj)) {
                        land = true;
                        break;
                    }
                }
            if (land) t.W(i, j) = 0;
        }
}

Terrain make_terrain(const PlanetDef& p) {
    Terrain t;
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) t.H(i, j) = base_height(p, i / float(N), j / float(N));

    // South-west sea: the coast row falls from the west toward the east and never rises again.
    if (p.sea > 0) {
        std::vector<float> coast(N);
        float lo = 1e9f;
        for (int i = 0; i < N; ++i) {
            float west = p.sea * (1.f - wn::smoothstep(0.f, 380.f, float(i)));
            float c = 6.f + west + 10.f * wn::fbm(i / 40.f, 0.5f, p.seed + 77, 4);
            lo = std::min(lo, c);
            coast[i] = lo;
        }
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < N; ++i) {
                float d = float(j) - coast[i];  // > 0 on land
                if (d < 0) {
                    t.W(i, j) = 1;
                    t.H(i, j) = p.sea_level - 0.01f;
                } else {
                    float k = wn::smoothstep(0.f, 40.f, d);
                    t.H(i, j) = wn::lerp(p.sea_level + 0.004f, std::max(t.H(i, j), p.sea_level + 0.004f), k);
                }
            }
    }

    // City plateau: level inside its rectangle, blended into the hills around it.
    if (p.city) {
        const float ramp = 28.f;
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < N; ++i) {
                float dx = std::max({float(p.pi0 - i), float(i - p.pi1), 0.f});
                float dy = std::max({float(p.pj0 - j), float(j - p.pj1), 0.f});
                float d = std::sqrt(dx * dx + dy * dy);
                if (d <= 0) t.H(i, j) = p.plateau;
                else t.H(i, j) = wn::lerp(p.plateau, t.H(i, j), wn::smoothstep(0.f, ramp, d));
            }
    }
    water_cleanup(t);
    return t;
}

Image elevation_image(const PlanetDef& p, const Terrain& t) {
    Image img(N, N);
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            float hv = std::clamp(const_cast<Terrain&>(t).H(i, j), 0.f, 1.f);
            int s = std::clamp(int(std::lround(hv * 765.f)), 6, 759);
            int v = s / 3, k = s % 3;
            if (const_cast<Terrain&>(t).W(i, j)) img.set(i, j, uint8_t(v - 2), uint8_t(v), uint8_t(v + 2 + k));
            else img.set(i, j, uint8_t(v + (k >= 1)), uint8_t(v + (k >= 2)), uint8_t(v));
        }
    return img;
}

// ---------------------------------------------------------------------------------------------
// Sky colours: ten columns of 14 texels; water at row 12, the two lights at row 19, the ten sky
// bands from row 33 up to row 254.  Columns 0..3 day, afternoon, sunset, night; 4..7 the same
// under a thunderstorm; 8 and 9 repeat day and night.

SkyTime storm_of(const SkyTime& s) {
    Rgb grey{110, 112, 118};
    return {wn::scale(wn::mix(s.horizon, grey, 0.65f), 0.6f), wn::scale(wn::mix(s.zenith, grey, 0.7f), 0.45f),
            wn::scale(s.ambient, 0.7f), wn::scale(wn::mix(s.sun, grey, 0.5f), 0.55f), wn::scale(s.water, 0.6f)};
}

// Brightness (r + g + b, 0..765) that the game reads as daylight in the highest sky band is 1.75 x
// 255; a day sky's top is lifted toward white until it is a little above that.
Rgb daylight_zenith(Rgb c) {
    const float sum = c.r + c.g + c.b, want = 1.85f * 255;
    if (sum >= want) return c;
    return wn::mix(c, Rgb{255, 255, 255}, (want - sum) / (765 - sum));
}

Image sky_image(const PlanetDef& p) {
    Image img(256, 256, 0, 0, 0);
    for (int s = 0; s < 10; ++s) {
        SkyTime st = s < 4 ? p.sky[s] : s < 8 ? storm_of(p.sky[s - 4]) : p.sky[s == 8 ? 0 : 3];
        for (int x = 14 * s; x < 14 * s + 14; ++x)
            for (int y = 0; y < 256; ++y) {
                Rgb c;
                if (y < 16) c = st.water;
                else if (y < 26) c = (x - 14 * s) < 7 ? st.ambient : st.sun;
                else if (y < 28) c = {0, 0, 0};
                else c = wn::mix(st.horizon, st.zenith, std::pow(wn::clamp01((y - 33) / 221.f), 0.8f));
                // The highest band tells the game whether it is dark enough for the night lights;
                // a deep daytime zenith is paled just at the top, so that the town stays unlit by day.
                if ((s == 0 || s == 1 || s == 8) && y >= 250) c = daylight_zenith(c);
                img.set(x, y, wn::byte(c.r), wn::byte(c.g), wn::byte(c.b));
            }
    }
    return img;
}

// ---------------------------------------------------------------------------------------------
// Land textures and border masks (all tile seamlessly).

// Light and shade of a tiling bumpy surface seen under a light from the south, the picture's
// bottom (where the night's moon stands low and the day's sun leans): positive on the faces of the
// bumps turned toward it, negative on those turned away, nothing on the average.  About -1..1.
float bump_shade(float u, float v, int base, uint32_t seed, int octaves) {
    const float d = 1.f / 256;
    const float up = wn::tile_fbm(u, v + d, base, seed, octaves);
    const float down = wn::tile_fbm(u, v - d, base, seed, octaves);
    return (up - down) / (2 * d * base) * 1.5f;
}

Image ground_texture(Rgb base, uint32_t seed, int kind, bool ruined) {
    // kind: 0 flat, 1 second flat, 2 hill/rock, 3 city ground, 4 block footprint, 5 tower plaza, 6 water
    const int S = 256;
    Image img(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            float u = x / float(S), v = y / float(S);
            float n = wn::tile_fbm(u, v, 4, seed, 5);
            float fine = wn::tile_fbm(u, v, 32, seed + 3, 2);
            float k = 1.f;
            Rgb c = base;
            switch (kind) {
            case 0: {  // clumps and stones that catch the light on one side
                float clumps = bump_shade(u, v, 24, seed + 31, 3);
                k = 0.8f + 0.35f * n + 0.2f * (fine - 0.5f) + 0.22f * clumps;
                break;
            }
            case 1: {
                float patch = wn::smoothstep(0.45f, 0.6f, wn::tile_fbm(u, v, 6, seed + 11, 3));
                float clumps = bump_shade(u, v, 32, seed + 31, 3);
                k = 0.75f + 0.3f * n + 0.2f * (fine - 0.5f) + 0.12f * patch + 0.22f * clumps;
                break;
            }
            case 2: {
                const float phase = (v + 0.15f * n) * 6.2831853f * 6.f;
                float strata = 0.5f + 0.5f * std::sin(phase);
                float ledges = std::cos(phase);  // the strata's faces turned to the light, and away
                k = 0.7f + 0.3f * strata * n + 0.3f * (fine - 0.5f) + 0.15f * ledges +
                    0.15f * bump_shade(u, v, 24, seed + 31, 3);
                break;
            }
            case 3: {  // paved ground with a kerb along the cell's edges
                float edge = std::min({u, v, 1.f - u, 1.f - v});
                k = 0.85f + 0.15f * n + 0.1f * (fine - 0.5f);
                if (edge < 0.03f) k *= 1.25f;
                else if (edge < 0.05f) k *= 0.7f;
                break;
            }
            case 4: {  // square paving slabs
                float gu = std::fmod(u * 8.f, 1.f), gv = std::fmod(v * 8.f, 1.f);
                bool joint = gu < 0.05f || gv < 0.05f;
                k = (joint ? 0.6f : 0.95f + 0.1f * wn::hashf(int(u * 8), int(v * 8), seed)) + 0.1f * (fine - 0.5f);
                break;
            }
            case 5: {  // plaza: large slabs and a ring
                float du = u - 0.5f, dv = v - 0.5f;
                float r = std::sqrt(du * du + dv * dv);
                float ring = std::fabs(r - 0.32f) < 0.02f ? 1.3f : 1.f;
                float gu = std::fmod(u * 4.f, 1.f), gv = std::fmod(v * 4.f, 1.f);
                k = ((gu < 0.02f || gv < 0.02f) ? 0.7f : 1.f) * ring * (0.9f + 0.15f * n) + 0.06f * (fine - 0.5f);
                break;
            }
            case 6: k = 0.8f + 0.4f * n; break;
            }
            if (ruined && kind >= 3) {
                float scorch = wn::smoothstep(0.55f, 0.75f, wn::tile_fbm(u, v, 5, seed + 21, 4));
                k *= 1.f - 0.55f * scorch;
                if (wn::hashf(x, y, seed + 5) > 0.985f) k *= 0.5f;  // rubble grit
            }
            c = wn::scale(c, k);
            img.set(x, y, wn::byte(c.r), wn::byte(c.g), wn::byte(c.b));
        }
    return img;
}

// Mask of one border shape over one cell (s x s texels); corner bits: 1 = corner 0 (south-west,
// bottom-left), 2 = corner 1 (north-west), 4 = corner 2 (north-east), 8 = corner 3 (south-east).
// The value is the bilinear weight of the corners that carry the texture, bent by a noise that
// tiles with the cell, so neighbouring cells meet without a seam.
void draw_mask(Image& img, int ox, int oy, int s, int corners, uint32_t seed) {
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            float u = (x + 0.5f) / s, v = (y + 0.5f) / s;
            float w = 0;
            if (corners & 1) w += (1 - u) * (1 - v);
            if (corners & 2) w += (1 - u) * v;
            if (corners & 4) w += u * v;
            if (corners & 8) w += u * (1 - v);
            float n = wn::tile_fbm(u, v, 4, seed, 4) - 0.5f;
            float a = wn::smoothstep(0.3f, 0.7f, w + 0.35f * n);
            uint8_t g = wn::byte(a * 255.f);
            img.set(ox + x, oy + y, g, g, g);
        }
}

void write_mask_sheets(const std::string& base, uint32_t seed) {
    const int s = 128;
    // C3 edges: bottom-left south (0,3), top-left west (0,1), top-right north (1,2), bottom-right east (2,3)
    Image c3(2 * s, 2 * s), c2(2 * s, 2 * s), c1(2 * s, 2 * s), c4(2 * s, s);
    draw_mask(c3, 0, 0, s, 1 | 8, seed);
    draw_mask(c3, 0, s, s, 1 | 2, seed);
    draw_mask(c3, s, s, s, 2 | 4, seed);
    draw_mask(c3, s, 0, s, 4 | 8, seed);
    // C2 single corners: bottom-left NE (2), top-left SE (3), top-right SW (0), bottom-right NW (1)
    draw_mask(c2, 0, 0, s, 4, seed);
    draw_mask(c2, 0, s, s, 8, seed);
    draw_mask(c2, s, s, s, 1, seed);
    draw_mask(c2, s, 0, s, 2, seed);
    // C1 three corners: bottom-left all but NE, top-left all but SE, top-right all but SW, bottom-right all but NW
    draw_mask(c1, 0, 0, s, 15 & ~4, seed);
    draw_mask(c1, 0, s, s, 15 & ~8, seed);
    draw_mask(c1, s, s, s, 15 & ~1, seed);
    draw_mask(c1, s, 0, s, 15 & ~2, seed);
    // C4 diagonals: left NW + SE (1, 3), right SW + NE (0, 2)
    draw_mask(c4, 0, 0, s, 2 | 8, seed);
    draw_mask(c4, s, 0, s, 1 | 4, seed);
    write_bmp24(base + "_C1.BMP", c1);
    write_bmp24(base + "_C2.BMP", c2);
    write_bmp24(base + "_C3.BMP", c3);
    write_bmp24(base + "_C4.BMP", c4);
}

// ---------------------------------------------------------------------------------------------
// Clouds, trees, snow, camouflage.

Image cumulus_image(uint32_t seed) {
    const int S = 256;
    Image img(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            float u = x / float(S) - 0.5f, v = y / float(S) - 0.45f;
            float r = std::sqrt(u * u * 1.2f + v * v * 2.2f);
            float n = wn::fbm(x / 32.f, y / 32.f, seed, 5);
            float a = wn::clamp01((0.42f - r) * 4.f + (n - 0.5f) * 1.6f);
            float shade = 0.75f + 0.25f * wn::clamp01(v * 2.f + 0.6f);
            uint8_t g = wn::byte(a * 255.f * shade);
            img.set(x, y, g, g, g);
        }
    return img;
}

Image cirrus_image(uint32_t seed) {
    const int S = 256;
    return paint_grey(S, S, [&](float u, float v) {
        float streak = wn::tile_fbm2(u, v, 2, 12, seed, 3);
        float n = wn::tile_fbm2(u, v, 3, 16, seed + 1, 4);
        float a = wn::smoothstep(0.45f, 0.8f, 0.5f * n + 0.5f * streak);
        return a * 230.f;
    });
}

void draw_tree(Image& img, int ox, int oy, int w, int h, Rgb leaf, Rgb trunk, uint32_t seed, int shape) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = (x + 0.5f) / w - 0.5f, v = (y + 0.5f) / h;
            Rgb c{0, 0, 0};
            bool in = false;
            if (std::fabs(u) < 0.035f && v < 0.35f) {
                c = trunk;
                in = true;
            }
            float n = wn::fbm(x / 10.f, y / 10.f, seed, 3);
            float crown;
            if (shape == 0) crown = (v > 0.15f) ? (0.5f * (1.f - (v - 0.15f) / 0.85f)) : -1;  // conifer
            else {
                float dv = (v - 0.58f) / 0.4f;
                crown = (dv * dv < 1) ? 0.45f * std::sqrt(1 - dv * dv) : -1;  // round crown
            }
            if (crown > 0 && std::fabs(u) < crown + 0.06f * (n - 0.5f)) {
                float light = 0.75f + 0.45f * (0.5f - u) * (1.f) + 0.3f * (n - 0.5f);
                c = wn::scale(leaf, light);
                in = true;
            }
            if (in) {
                // Brightness is the alpha: keep every leaf texel bright enough to stand.
                float m = (c.r + c.g + c.b) / 3.f;
                if (m < 90) c = wn::scale(c, 90.f / std::max(m, 1.f));
                img.set(ox + x, oy + y, wn::byte(c.r), wn::byte(c.g), wn::byte(c.b));
            }
        }
}

Image tree_atlas(const PlanetDef& p) {
    Image img(512, 256, 0, 0, 0);
    for (int k = 0; k < 8; ++k) {
        int cx = (k % 4) * 128, cy = (k / 4) * 128;
        Rgb leaf = wn::scale(p.leaf, 0.85f + 0.1f * (k % 3));
        draw_tree(img, cx + 4, cy + 2, 120, 124, leaf, p.trunk, p.seed + k, int((k + (p.seed & 1)) % 2));
    }
    return img;
}

// The snow sheet on black (brightness is its opacity, and a dim texel would darken the ground
// under it, so every flake is near white): fine flakes, single texels and a few small crosses.  It
// tiles, since the layer repeats it every 100 m.
Image snow_image(uint32_t seed) {
    const int S = 256;
    Image img(S, S, 0, 0, 0);
    for (int k = 0; k < 1800; ++k) {
        const int x = int(wn::hash3(k, 1, seed) % S), y = int(wn::hash3(k, 2, seed) % S);
        const uint8_t g = uint8_t(225 + wn::hash3(k, 4, seed) % 31);
        img.set(x, y, g, g, g);
        if (wn::hash3(k, 3, seed) % 8 == 0) {
            img.set((x + 1) % S, y, g, g, g);
            img.set((x + S - 1) % S, y, g, g, g);
            img.set(x, (y + 1) % S, g, g, g);
            img.set(x, (y + S - 1) % S, g, g, g);
        }
    }
    return img;
}

Image camo_image(const PlanetDef& p) {
    const int S = 256;
    return paint(S, S, [&](float u, float v) {
        float a = wn::tile_fbm(u, v, 4, p.seed + 40, 4);
        float b = wn::tile_fbm(u, v, 6, p.seed + 41, 3);
        int idx = a < 0.42f ? 0 : a < 0.55f ? 1 : (b > 0.55f ? 2 : 3);
        Rgb c = p.camo[idx];
        return c;
    });
}

// ---------------------------------------------------------------------------------------------
// Mission file.

std::string mission_text(const PlanetDef& p, const Terrain& t) {
    char buf[600];
    std::string m = "I\n3 version\n";
    m += std::string(p.title) + "\n";
    m += std::string(p.mission) + "\n";
    auto line = [&](float v, const char* what) {
        snprintf(buf, sizeof buf, "%g\t%s\n", double(v), what);
        m += buf;
    };
    line(p.scale, "elevation scale: metres at full white");
    line(p.density, "atmosphere density 0..1");
    line(p.wind[0], "wind x (m/s)");
    line(p.wind[1], "wind y (m/s)");
    line(p.wind[2], "wind z (m/s)");
    line(p.cloud_y, "cloud height (m)");
    line(p.storm, "thunderstorm chance (percent)");
    // Outposts on dry ground, away from the edges.
    uint32_t r = p.seed * 977u;
    int placed = 0;
    for (int tries = 0; placed < p.objects && tries < 2000; ++tries) {
        r = wn::hash3(int(r), tries, p.seed);
        int i = 40 + int(r % 432), j = 40 + int((r >> 12) % 432);
        if (const_cast<Terrain&>(t).W(i, j)) continue;
        bool near_water = false;
        for (int b = -6; b <= 6 && !near_water; b += 3)
            for (int a = -6; a <= 6; a += 3)
                if (const_cast<Terrain&>(t).W(std::clamp(i + a, 0, N - 1), std::clamp(j + b, 0, N - 1)))
                    near_water = true;
        if (near_water) continue;
        const char* kind = p.kinds[placed % 6];
        int psi = int((r >> 20) % 4) * 90;
        snprintf(buf, sizeof buf, "%s\t%d %d %d -1\toutpost %d\n", kind, i, j, psi, placed + 1);
        m += buf;
        ++placed;
    }
    if (p.city == 1) m += "auto_gen_city\n";
    else if (p.city == 2) m += "auto_gen_city_des\n";
    else m += "-1\n";
    return m;
}

void gen_planet(const std::string& root, const PlanetDef& p) {
    const std::string dir = root + "/planets/" + p.name + "/";
    const std::string n = p.name;
    Terrain t = make_terrain(p);
    write_bmp24(dir + n + "_elev.BMP", elevation_image(p, t));
    write_bmp24(dir + n + "_colors.BMP", sky_image(p));
    write_text(dir + n + ".MIS", mission_text(p, t));
    write_bmp24(dir + n + "_camo.BMP", camo_image(p));
    if (p.cumulus) write_bmp24(dir + n + "_cumulus.BMP", cumulus_image(p.seed + 100));
    if (p.cirrus) write_bmp24(dir + n + "_cirrus.BMP", cirrus_image(p.seed + 200));
    if (p.trees) write_bmp24(dir + n + "_tree.BMP", tree_atlas(p));
    if (p.snow) write_bmp24(dir + n + "_snow.BMP", snow_image(p.seed + 300));

    const std::string td = dir + "terrain/" + n;
    const bool ruined = p.style == RUINS;
    write_bmp24(td + "_watr.BMP", ground_texture(p.water, p.seed + 1, 6, false));
    struct Slot {
        const char* suffix;
        Rgb c;
        int kind;
    };
    const Slot slots[] = {{"_flat1", p.flat1, 0}, {"_flat2", p.flat2, 1}, {"_hill", p.hill, 2},
                          {"_cit1", p.cit1, 3},   {"_cit2", p.cit2, 4},   {"_cit3", p.cit3, 5}};
    for (size_t k = 0; k < 6; ++k) {
        write_bmp24(td + slots[k].suffix + ".BMP",
                    ground_texture(slots[k].c, p.seed * 10 + uint32_t(k), slots[k].kind, ruined));
        write_mask_sheets(td + slots[k].suffix, p.seed * 10 + 50 + uint32_t(k));
    }
}

void gen_planets(const std::string& root) {
    for (const PlanetDef& p : kPlanets) gen_planet(root, p);
}

}  // namespace

RESGEN_REGISTER(planets, 40, gen_planets);

}  // namespace resgen
