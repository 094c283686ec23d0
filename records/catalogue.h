// The shared ATAW class and equipment catalogue: 16 classes, 26 weapon and equipment types,
// 8 reactors, 8 batteries, 8 engines, 11 armour steps and 4 jump-jet packs, plus the terrain grid
// dimensions.  Every table is a compile-time constant, including the derived columns (range,
// reactor, battery and engine mass), so the values are complete before any code runs and nothing
// can write them afterwards.  Masses in kg, lengths in m, times in s, power in MW, energy in MW-sec.
#pragma once
#include "records/table_rows.h"
#include "records/world_records.h"
#include <cstdint>

constexpr int NUM_CLASSES = 16;  // 0..9 human, 10..15 alien
constexpr int FIRST_ALIEN_CLASS = 10;
constexpr int LAST_HUMAN_CLASS = FIRST_ALIEN_CLASS - 1;
constexpr int LAST_ALIEN_CLASS = NUM_CLASSES - 1;
constexpr int NUM_HUMAN_CLASSES = FIRST_ALIEN_CLASS;
constexpr int NUM_ALIEN_CLASSES = NUM_CLASSES - FIRST_ALIEN_CLASS;
constexpr int NUM_WPN_TYPES = 26;  // 0 none, 1..17 human arsenal, 18..25 alien weapons
constexpr int NUM_PLANTS = 8;      // reactors, batteries, engines
constexpr int NUM_ARMOUR = 11;
constexpr int NUM_JETS = 4;
constexpr int CAT_STR_LEN = 500;  // the game's standard string size

// ---- classes -------------------------------------------------------------------------------
// The class codes, in the order of the catalogue's rows.
enum {
    CLASS_GENESIS = 0,
    CLASS_ATLANTIC = 1,
    CLASS_OLYMPIC = 2,
    CLASS_HURON = 3,
    CLASS_AGAMEMNON = 4,
    CLASS_MARATHON = 5,
    CLASS_CYCLONE = 6,
    CLASS_TORNADO = 7,
    CLASS_GALAXY = 8,
    CLASS_TITANIC = 9,
    CLASS_NIGHTMARE1 = 10,
    CLASS_NIGHTMARE2 = 11,
    CLASS_NIGHTMARE3 = 12,
    CLASS_TERROR1 = 13,
    CLASS_TERROR2 = 14,
    CLASS_TERROR3 = 15
};
static_assert(CLASS_NIGHTMARE1 == FIRST_ALIEN_CLASS && CLASS_TERROR3 == LAST_ALIEN_CLASS, "the class codes");
// A class code (ata2.type, a fleet slot's class) that names a class of the catalogue (-1 is
// empty), and the two kinds of class.
constexpr bool class_ok(int t) { return t >= 0 && t < NUM_CLASSES; }
constexpr bool is_human_class(int t) { return t >= 0 && t <= LAST_HUMAN_CLASS; }
constexpr bool is_alien_class(int t) { return t >= FIRST_ALIEN_CLASS && t <= LAST_ALIEN_CLASS; }
// The Genesis and the Huron carry their turrets fixed: they aim by turning the whole machine.
constexpr bool has_fixed_turret(int type) { return type == CLASS_GENESIS || type == CLASS_HURON; }
// The Genesis' turret is its hull: the hull, with the cockpit in it, pitches as the turret aims.
constexpr bool hull_pitches_with_turret(int type) { return type == CLASS_GENESIS; }
// Research (a side's ast.tech_wpn) runs from level 0 to TOP_RESEARCH_LEVEL and opens the human
// arsenal weapon by weapon (types up to the level) and the classes in even steps over the levels:
// the human side builds its classes up to top_human_class, the alien side its top_alien_class.
constexpr int TOP_RESEARCH_LEVEL = 17;
constexpr int class_at_level(int first, int last, int level) {
    const float y = float(first) + float(last - first) / float(TOP_RESEARCH_LEVEL) * float(level);
    return int(y < float(first) ? float(first) : y > float(last) ? float(last) : y);
}
constexpr int top_human_class(int level) { return class_at_level(0, LAST_HUMAN_CLASS, level); }
constexpr int top_alien_class(int level) { return class_at_level(FIRST_ALIEN_CLASS, LAST_ALIEN_CLASS, level); }
inline constexpr char class_name[][CAT_STR_LEN] = {
    "Genesis", "Atlantic", "Olympic",    "Huron",      "Agamemnon",  "Marathon", "Cyclone", "Tornado",
    "Galaxy",  "Titanic",  "Nightmare1", "Nightmare2", "Nightmare3", "Terror1",  "Terror2", "Terror3"};
inline constexpr float emp_mass[] = {50000,  80000,  80000, 50000, 100000, 100000, 40000,  40000,
                                     150000, 350000, 40000, 80000, 120000, 200000, 300000, 400000};
inline constexpr float max_mass[] = {68000,  105000, 120000, 80000,  160000, 180000, 80000,  90000,
                                     240000, 500000, 80000,  160000, 240000, 200000, 600000, 800000};
inline constexpr int32_t max_engi[] = {0, 2, 3, 2, 3, 4, 3, 3, 4, 7, 1, 2, 3, 4, 5, 6};
inline constexpr float ata_step[] = {4.0f, 4.5f, 6.0f, 7.0f, 6.0f,  7.0f,  6.0f,  6.0f,
                                     7.5f, 7.0f, 6.0f, 8.0f, 10.0f, 10.0f, 12.0f, 14.0f};
QR_ROWS(class_name, NUM_CLASSES);
QR_ROWS(emp_mass, NUM_CLASSES);
QR_ROWS(max_mass, NUM_CLASSES);
QR_ROWS(max_engi, NUM_CLASSES);
QR_ROWS(ata_step, NUM_CLASSES);

// ---- weapons and equipment -----------------------------------------------------------------
// Weapon and equipment types, as held in a mount (ata2.wpn_opt) and in a projectile (wpn.type).
enum {
    WPN_NONE = 0,
    WPN_VULCAN = 1,
    WPN_STINGER = 2,
    WPN_FLAME = 3,
    WPN_PULSE = 4,
    WPN_PULSE2 = 5,
    WPN_QUAD_VULCAN = 6,
    WPN_ION_MORTAR = 7,
    WPN_SEEKER = 8,
    WPN_SHIELD = 9,
    WPN_GATLING = 10,
    WPN_HICAP = 11,
    WPN_HICAP2 = 12,
    WPN_GUIDED_ION = 13,
    WPN_GUIDED_MG = 14,
    WPN_CLOAK = 15,
    WPN_LIGHTNING = 16,
    WPN_TORPEDO = 17,
    WPN_ALIEN_LASER1 = 18,
    WPN_ALIEN_LASER2 = 19,
    WPN_ALIEN_LASER3 = 20,
    WPN_ALIEN_LASER4 = 21,
    WPN_ALIEN_LASER5 = 22,
    WPN_ALIEN_LASER6 = 23,
    WPN_ALIEN_MORTAR1 = 24,
    WPN_ALIEN_MORTAR2 = 25,
    // not weapons: the damage types of a collision (ATAW with ATAW or with a building), of a hard
    // landing (the legs' load beyond its limit) and of wading in water
    WPN_COLLISION = 26,
    WPN_LANDING = 27,
    WPN_WATER = 28
};
// Every kind of damage: the weapon types and the three that are not weapons.
constexpr int NUM_DAMAGE_TYPES = WPN_WATER + 1;
static_assert(WPN_COLLISION == NUM_WPN_TYPES, "the damage types that are not weapons follow the weapons");
// The human arsenal, 0 and 1..17, is what research opens: its top level opens every type of it.
constexpr int NUM_HUMAN_WPN_TYPES = WPN_ALIEN_LASER1;
static_assert(TOP_RESEARCH_LEVEL == NUM_HUMAN_WPN_TYPES - 1, "the top research level opens the last human weapon");
// A weapon type of the catalogue, the empty mount (WPN_NONE) among them.
constexpr bool wpn_ok(int w) { return w >= 0 && w < NUM_WPN_TYPES; }
// A mount fires when it holds a weapon: neither empty nor the Shield Generator or the Cloaking Pod.
constexpr bool mount_fires(int type) {
    return type > WPN_NONE && type < NUM_WPN_TYPES && type != WPN_SHIELD && type != WPN_CLOAK;
}
inline constexpr char wpn_name[][CAT_STR_LEN] = {
    "none",           "Vulcan Autocannon",  "Stinger 300-pack",   "Flame Thrower",
    "Pulse Laser",    "Pulse Laser 2-pack", "Quad-Vulcan Cannon", "Ion Mortar",
    "Seeker 80-pack", "Shield Generator",   "Gatling Laser",      "Hi-Cap Laser",
    "Hi-Cap 2-pack",  "Guided Ion Cannon",  "Guided Machine Gun", "Cloaking Pod",
    "Lightning Gun",  "Torpedo 9-pack",     "sel_alas1",          "sel_alas2",
    "sel_alas3",      "sel_alas4",          "sel_alas5",          "sel_alas6",
    "sel_amor1",      "sel_amor2"};
inline constexpr float wpn_mas[] = {0,    2000, 6000, 6000,  4000,  6000,  8000, 10000, 10000,
                                    6000, 6000, 4000, 6000,  5000,  10000, 6000, 8000,  20000,
                                    2500, 5000, 7500, 15000, 20000, 25000, 5000, 15000};
inline constexpr float wpn_enr[] = {0,   0.1f, 1,  1,  40, 80,    0.4f, 1,     1,  20,  30,  100, 200,
                                    100, 0.4f, 15, 50, 1,  12.5f, 25,   37.5f, 75, 100, 125, 1,   1};
inline constexpr float wpn_dam[] = {0,   60,  175, 50,  400,  400, 400, 750, 275,  0,    350,  800, 800,
                                    800, 150, 0,   400, 2500, 300, 450, 600, 1200, 1800, 2400, 500, 1500};
inline constexpr float wpn_rel[] = {0, 0.1f, 0.5f, 0.05f, 1,    1, 0.1f, 0.5f, 2.5f, 1, 0.1f, 2,  2,
                                    2, 0.1f, 1,    0.2f,  0.1f, 4, 4.5f, 5,    5.5f, 6, 6.5f, 10, 10};
inline constexpr float wpn_vin[] = {0,   600, 75, 300,  3000, 3000, 600, 300, 25,  0,   3000, 3000, 3000,
                                    300, 500, 0,  2500, 50,   300,  275, 250, 225, 200, 175,  200,  200};
inline constexpr float wpn_acc[] = {0,   0, 500, -250, 0,  0, 0, 0, 200, 0, 0, 0, 0,
                                    150, 0, 0,   0,    20, 0, 0, 0, 0,   0, 0, 0, 0};
inline constexpr float wpn_dur[] = {0,    1, 1.5f, 1.5f, 0.5f, 0.5f, 1, 6, 3.5f, 0, 0.3f, 0.8f, 0.8f,
                                    2.5f, 2, 0,    0.4f, 9,    2,    3, 4, 5,    6, 7,    9,    10};

namespace catalogue_detail {
// Distance flown in the flight time under constant acceleration, worked in double and stored as
// a float (the Gatling Laser comes out as the float nearest 900.00006).
constexpr float range_of(int k) {
    return static_cast<float>(static_cast<double>(wpn_dur[k]) * wpn_dur[k] * wpn_acc[k] * 0.5 +
                              static_cast<double>(wpn_dur[k]) * wpn_vin[k]);
}
}  // namespace catalogue_detail

inline constexpr float wpn_ran[] = {
#define QR_RAN(k) catalogue_detail::range_of(k)
    QR_RAN(0),  QR_RAN(1),  QR_RAN(2),  QR_RAN(3),  QR_RAN(4),  QR_RAN(5),  QR_RAN(6),  QR_RAN(7),  QR_RAN(8),
    QR_RAN(9),  QR_RAN(10), QR_RAN(11), QR_RAN(12), QR_RAN(13), QR_RAN(14), QR_RAN(15), QR_RAN(16), QR_RAN(17),
    QR_RAN(18), QR_RAN(19), QR_RAN(20), QR_RAN(21), QR_RAN(22), QR_RAN(23), QR_RAN(24), QR_RAN(25)
#undef QR_RAN
};
QR_ROWS(wpn_name, NUM_WPN_TYPES);
QR_ROWS(wpn_mas, NUM_WPN_TYPES);
QR_ROWS(wpn_enr, NUM_WPN_TYPES);
QR_ROWS(wpn_dam, NUM_WPN_TYPES);
QR_ROWS(wpn_rel, NUM_WPN_TYPES);
QR_ROWS(wpn_vin, NUM_WPN_TYPES);
QR_ROWS(wpn_acc, NUM_WPN_TYPES);
QR_ROWS(wpn_dur, NUM_WPN_TYPES);
QR_ROWS(wpn_ran, NUM_WPN_TYPES);

// A weapon's rounds: how many a mount of it starts a battle with, and in how many digits the
// cockpit's weapon list shows what is left.  A weapon that fires without ammunition starts with
// one round, which it never spends, and shows no count (0 digits).
struct wpn_rounds_row {
    int32_t start, digits;
};
inline constexpr wpn_rounds_row wpn_rounds[] = {
    {1, 0},    // 0 none
    {600, 3},  // 1 Vulcan Autocannon
    {300, 3},  // 2 Stinger 300-pack
    {600, 3},  // 3 Flame Thrower
    {1, 0},    // 4 Pulse Laser
    {1, 0},    // 5 Pulse Laser 2-pack
    {950, 3},  // 6 Quad-Vulcan Cannon
    {20, 2},   // 7 Ion Mortar
    {80, 2},   // 8 Seeker 80-pack
    {1, 0},    // 9 Shield Generator
    {1, 0},    // 10 Gatling Laser
    {1, 0},    // 11 Hi-Cap Laser
    {1, 0},    // 12 Hi-Cap 2-pack
    {1, 0},    // 13 Guided Ion Cannon
    {600, 3},  // 14 Guided Machine Gun
    {1, 0},    // 15 Cloaking Pod
    {1, 0},    // 16 Lightning Gun
    {9, 2},    // 17 Torpedo 9-pack
    {1, 0},    // 18 alien laser 1
    {1, 0},    // 19 alien laser 2
    {1, 0},    // 20 alien laser 3
    {1, 0},    // 21 alien laser 4
    {1, 0},    // 22 alien laser 5
    {1, 0},    // 23 alien laser 6
    {1, 0},    // 24 alien mortar 1
    {1, 0},    // 25 alien mortar 2
};
QR_ROWS(wpn_rounds, NUM_WPN_TYPES);

// ---- reactors, batteries, engines ----------------------------------------------------------
inline constexpr float rac_rate[NUM_PLANTS] = {20, 30, 40, 60, 80, 100, 150, 200};
inline constexpr float bat_stor[NUM_PLANTS] = {500, 1000, 1500, 2000, 2500, 3000, 4000, 5000};
inline constexpr float eng_rate[NUM_PLANTS] = {6, 9, 12, 16, 20, 24, 32, 44};

#define QR_MASS8(tab, f)                                                                                \
    {                                                                                                   \
        (f) * (tab)[0], (f) * (tab)[1], (f) * (tab)[2], (f) * (tab)[3], (f) * (tab)[4], (f) * (tab)[5], \
            (f) * (tab)[6], (f) * (tab)[7]                                                              \
    }
inline constexpr float rac_mass[NUM_PLANTS] = QR_MASS8(rac_rate, 150.0f);
inline constexpr float bat_mass[NUM_PLANTS] = QR_MASS8(bat_stor, 5.0f);
inline constexpr float eng_mass[NUM_PLANTS] = QR_MASS8(eng_rate, 500.0f);
#undef QR_MASS8

// ---- armour and jump jets ------------------------------------------------------------------
inline constexpr float arm_mass[NUM_ARMOUR] = {0, 3000, 6000, 9000, 12000, 15000, 18000, 21000, 24000, 27000, 30000};
inline constexpr float jet_time[NUM_JETS] = {0, 5, 10, 20};
inline constexpr float jet_mass[NUM_JETS] = {0, 0.01f, 0.02f, 0.04f};  // fraction of emp_mass

// ---- terrain grid dimensions, by planet format mnw.planet (always 0) -----------------------
inline constexpr int32_t regn_imax[2] = {GRID_LAST, GRID_LAST};
inline constexpr int32_t regn_jmax[2] = {GRID_LAST, GRID_LAST};
inline constexpr int32_t file_imax[2] = {GRID_LAST, GRID_LAST};
inline constexpr int32_t file_jmax[2] = {GRID_LAST, GRID_LAST};
inline constexpr int32_t lat_secs[2] = {1, 1};
inline constexpr int32_t lon_secs[2] = {1, 1};
inline constexpr float lat_secs_os[2] = {0.5f, 0.5f};
inline constexpr float lon_secs_os[2] = {0.5f, 0.5f};
inline constexpr int32_t lat_buff[2] = {0, 0};
inline constexpr int32_t lon_buff[2] = {0, 0};
