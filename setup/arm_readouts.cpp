// The readouts and texts of the Arm ATAW screen and the sizing of the quick game's opponents.
// Everything here is plain arithmetic on the catalogue, so the screen and the tests share it.
#include "setup/armataw.h"

#include <cmath>

#include "gfx/palette.h"
#include "records/catalogue.h"
#include "records/game_records.h"
#include "util/numeric.h"
#include "util/game_strings.h"

// ---- Opponent sizing -------------------------------------------------------------------------

float arm_strength_of_class(int cls) {
    // A code that is no class has no row in max_mass, so it leaves with strength 0 before the
    // lookup.
    if (!class_ok(cls)) return 0.0f;
    // The allowed mass is weighted along a line from 0.5 at class 0 to 1.5 at LAST_HUMAN_CLASS, so
    // a later class counts for more than its mass alone. A class halfway between would count at
    // exactly its max_mass.
    return interp(0.0f, 0.5f, (float)LAST_HUMAN_CLASS, 1.5f, (float)cls, 0) * max_mass[cls];
}

// Difficulty 0 is the one way to get no opponents. Every other setting goes through the limits
// below and yields from 1 to 5.
int arm_opponent_count(int n_own, int difficulty) {
    if (difficulty == 0) return 0;
    // The factor on n_own runs from 0.5 at difficulty 1 to 1.5 at difficulty 5, and the cast drops
    // the fraction. Three machines at difficulty 2 give 3 x 0.75 = 2.25, so 2 opponents. Four at
    // difficulty 5 give 6, held to 5. One at difficulty 1 gives 0.5, which the lower limit lifts
    // to 1 before the cast could turn it into 0.
    return (int)fltlim((float)n_own * interp(1.0f, 0.5f, 5.0f, 1.5f, (float)difficulty, 0), 1.0f, 5.0f);
}

// The line climbs by 1.1875 a step: 0.25 at difficulty 1, 2.625 at 3 and 5 at 5. Difficulty 0 gets
// no case of its own here, unlike in arm_opponent_count.
float arm_opposing_factor(int difficulty) { return interp(1.0f, 0.25f, 5.0f, 5.0f, (float)difficulty, 0); }

// The share is a mass in kilograms, turned into the alien class that lies at that point between
// the lightest and the heaviest.
int arm_alien_class(float share) {
    // 80000 and 800000 kg are the allowed masses of the first and the last alien class.
    constexpr float lo = FIRST_ALIEN_CLASS, hi = LAST_ALIEN_CLASS;
    // The cast drops the fraction, so a share short of the next class's point on the line stays
    // with the lower class. The limit comes after the cast and keeps the result a valid alien
    // class for shares under 80000 or over 800000 kg.
    return intlim((int)interp(80000.0f, lo, 800000.0f, hi, share, 0), FIRST_ALIEN_CLASS, LAST_ALIEN_CLASS);
}

// Class 0 maps to level 1 and LAST_HUMAN_CLASS to TOP_RESEARCH_LEVEL. The cast drops the fraction,
// so a class in between gets the level it has fully reached, not the nearest one.
int arm_tech_from_class(int best_class) {
    return (int)interp(0.0f, 1.0f, LAST_HUMAN_CLASS, TOP_RESEARCH_LEVEL, (float)best_class, 1);
}

// ---- Readouts --------------------------------------------------------------------------------

float arm_speed_kmh(int cls, int eng_i, float config_mass) {
    // Both codes index catalogue tables below, so either one out of range shows as speed 0.
    if (!class_ok(cls) || eng_i < 0 || eng_i >= NUM_PLANTS) return 0.0f;
    // An unbuilt slot has no mass yet; show no speed rather than divide by it.
    if (!(config_mass > 0.0f)) return 0.0f;
    // Speed falls in proportion to mass: twice the config_mass gives half the speed. The closing
    // 3.6 turns metres per second into kilometres per hour. Since the check above is a negated
    // comparison, a NaN mass has left with 0 as well.
    return ata_step[cls] * eng_rate[eng_i] * 10000.0f / config_mass * 3.5f * 3.6f;
}

// Adds up what the fitted mounts draw on average, takes that and the engine's share from the
// reactor's output, and works out a battery time only when nothing is left over. A part index out
// of range counts as a part that gives or draws nothing, so a half-built machine can be passed in.
arm_power_t arm_power_budget(int cls, const int wpn_opt[ATAW_MOUNTS], int rac_i, int eng_i, int bat_i) {
    // Starting from zeros matters: battery_shown and battery_sec are written only on the branch
    // for a used-up reserve, and otherwise stay 0.
    arm_power_t p{};
    p.reactor = (rac_i >= 0 && rac_i < NUM_PLANTS) ? rac_rate[rac_i] : 0.0f;
    // The engine is charged at 0.67 of its rate, so a rate of 60 takes 40.2 from the reactor.
    p.engine = (eng_i >= 0 && eng_i < NUM_PLANTS) ? 0.67f * eng_rate[eng_i] : 0.0f;
    // Only the shield's draw uses the empty mass. With an invalid class it is 0, and the shields
    // then add nothing to the drain.
    const float empty = class_ok(cls) ? emp_mass[cls] : 0.0f;
    int shield_seen = 0, cloak_seen = 0;
    float drain = 0.0f;
    for (int m = 0; m < ATAW_MOUNTS; m++) {
        const int w = wpn_opt[m];
        // Empty mounts and invalid codes must be passed over before w indexes the weapon tables.
        if (w == WPN_NONE || !wpn_ok(w)) continue;
        if (w == WPN_SHIELD) {  // the shields draw by the machine's size, and only once however many
            if (shield_seen) continue;
            shield_seen = 1;
            // The factor 0.00001 makes an empty mass of 100000 kg the point where the shield draws
            // its plain energy over reload time. A machine of 50000 kg draws half of that.
            drain += wpn_enr[WPN_SHIELD] / wpn_rel[WPN_SHIELD] * empty * 0.00001f;
            continue;
        }
        // The first cloak falls through to the common sum below, and further ones are skipped. The
        // shield needs its own continue because its draw has already been added by another
        // formula.
        if (w == WPN_CLOAK) {
            if (cloak_seen) continue;
            cloak_seen = 1;
        }
        // Energy per use over the reload time is the average power of a weapon in steady use: 30
        // MW-sec every 3 seconds draws 10 MW. Apart from shield and cloak, every mount counts, so
        // two of the same gun draw twice.
        drain += wpn_enr[w] / wpn_rel[w];
    }
    p.drain = drain;
    p.reserve = p.reactor - p.engine - p.drain;
    // An exact balance counts as used up too, so a reserve of 0 also shows the battery time.
    if (p.reserve <= 0.0f) {
        p.battery_shown = 1;
        // With no valid battery the store is 0, and so is the time shown.
        const float store = (bat_i >= 0 && bat_i < NUM_PLANTS) ? bat_stor[bat_i] : 0.0f;
        // Store over shortfall gives the seconds the battery lasts. The reserve is zero or
        // negative here, so fabs makes the time positive, and fallout with the bounds -1 and 1
        // handles a divisor at or near zero.
        p.battery_sec = std::fabs(store / fallout(p.reserve, -1.0f, 1.0f));
    }
    return p;
}

// A mass exactly at the limit is still yellow; only more than max_mass turns orange. An invalid
// class has no limit to compare with and stays yellow.
int arm_mass_colour(float config_mass, int cls) {
    if (!class_ok(cls)) return COL_YELLOW;
    return config_mass > max_mass[cls] ? COL_ORANGE : COL_YELLOW;
}

// The cap counts only in a GAME_TWO_MACHINE game. In other game types the fleet mass is yellow
// however large it is, and a mass equal to the cap is yellow too.
int arm_fleet_colour(int game_type, float fleet_mass, float cap) {
    return (game_type == GAME_TWO_MACHINE && fleet_mass > cap) ? COL_LIGHT_RED : COL_YELLOW;
}

// The scale of each weapon type's damage and energy bars, by weapon code: the guns' rounds, the
// flame's puffs, the two 2-packs, the Gatling and the Lightning Gun each do theirs in small parts.
static const struct {
    // The order of these two fields is the order of the numbers in each row: {5, 10} scales damage
    // by 5 and energy by 10.
    float damage, energy;
} k_bar_factors[] = {
    {1, 1},                                                            // 0 none
    {5, 10},                                                           // 1 Vulcan Autocannon
    {1, 1},                                                            // 2 Stinger 300-pack
    {4, 1},                                                            // 3 Flame Thrower
    {1, 1},                                                            // 4 Pulse Laser
    {2, 1},                                                            // 5 Pulse Laser 2-pack
    {5, 10},                                                           // 6 Quad-Vulcan Cannon
    {1, 1},                                                            // 7 Ion Mortar
    {1, 1},                                                            // 8 Seeker 80-pack
    {1, 1},                                                            // 9 Shield Generator
    {5, 5},                                                            // 10 Gatling Laser
    {1, 1},                                                            // 11 Hi-Cap Laser
    {2, 1},                                                            // 12 Hi-Cap 2-pack
    {1, 1},                                                            // 13 Guided Ion Cannon
    {15, 15},                                                          // 14 Guided Machine Gun
    {1, 1},                                                            // 15 Cloaking Pod
    {5, 5},                                                            // 16 Lightning Gun
    {1, 1},                                                            // 17 Torpedo 9-pack
    {1, 1},   {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1},  // 18..25 alien weapons
};
// Rows are found by position alone, so a new weapon code needs its row inserted at the same place,
// and NUM_WPN_TYPES must agree with the number of rows.
QR_ROWS(k_bar_factors, NUM_WPN_TYPES);

// An invalid code uses the row of WPN_NONE, whose factors are both 1, so the caller's bars stay
// unscaled. Both outputs are written on every call.
void arm_weapon_factors(int w, float* kd, float* ke) {
    const int k = wpn_ok(w) ? w : WPN_NONE;
    *kd = k_bar_factors[k].damage;
    *ke = k_bar_factors[k].energy;
}

// ---- Description panel -----------------------------------------------------------------------

// The descriptions of the human arsenal, by weapon code.
static const char* const k_weapon_text[][3] = {
    {"", "", ""},
    {"The Vulcan Cannon is a high-energy, 12-barrel machine gun designed to do rapid damage in close-range combat.",
     "Because only 1 barrel is firing at a time, the gun can be operated continuously with no reload or cool-down time.",
     "The power required to operate the Vulcan Cannon is negligeable, and it stores enough ammo for about 30 seconds of fire."},
    {"The stinger missile is a short-range, unguided missile fired in packs of 4 for best dispersion. The stinger can reload rapidly,",
     "affording rapid close-range combat. Missiles will self-detonate when they pass close by the target, so you do not need a direct hit.",
     "No signifigant power is required to fire missiles. The 300-pack allows 75 salvos to be fired."},
    {"The flame-thrower is a short range weapon that does not require too much accuracy since it blankets a large area.",
     "Got poor aim? Try the flame.", "This is a good backup weapon to have if the enemy gets close in."},
    {"The pulse laser is a short range weapon that cools very rapidly, allowing for close-combat.",
     "Delivering a high-speed, unguided beam, the pulse laser can rapidly do damage to any nearby ATAW", ""},
    {"The pulse laser is a short range weapon that cools very rapidly, allowing for close-combat.",
     "Delivering a high-speed, unguided beam, the pulse laser can rapidly do damage to any nearby ATAW",
     "The 2-pack delivers twice the punch of the single."},
    {"The QUAD-Vulcan Cannon is a QUARTET of high-energy, 12-barrel machine guns designed to do rapid damage in close-range combat.",
     "Because only 4 barrels are firing at a time, the gun can be operated continuously with no reload or cool-down time.",
     "The power required to operate the QUAD-Vulcan Cannon is negligeable, and it stores enough ammo for a whopping 90 seconds of fire!"},
    {"The Ion Mortar fires a canister that explodes into a high-pressure / high temperature cloud of ionized gas on impact with the ground.",
     "This projectile is launched from your ATAW like a mortar shell: your pitch will control the range!",
     "The mortar will damage ALL ATAWs within a 500 meters of it, so it should be launched into a GROUP of enemies from a safe distance!"},
    {"The seeker missile is a long-range, guided missile fired in packs of 4 for best dispersion.",
     "The seeker reloads slowly due it's size and target tracking requirements, so is best suited for long-range combat.",
     "The seeker does twice the damage per hit as the stinger, and this pack comes with 20 salvos"},
    {"The shield generator distorts the time-space curve around your ATAW, causing weapons to collapse on contact with them.",
     "The shields use large amounts of energy, and can only absorb a certain amount of punishment before they fail.",
     "Multiple generators can be installed to increase total deflection power. You must turn the shields on and off manually."},
    {"The gatling laser is based on pulse-laser technology, but uses ultra-high temperature ceramics.",
     "These materials and liquid-metal cooling allow the laser to run at a high fire-rate without overheating.",
     "The gatling laser dishes out tremendous damage, but the power-consumption is huge as well."},
    {"The high-capacitance laser is a long range weapon of immense firepower.",
     "It is essentially a highly over-boosted pulse laser, dishing out twice the damage, at twice the range.",
     "Becasue of it's huge power output, the high-capacitance laser cools slowly, suggesting sniper or long-range combat."},
    {"The high-capacitance laser is a long range weapon of immense firepower. The 2-pack contains 2 Hi-Cap lasers.",
     "It is essentially a highly over-boosted pulse laser, dishing out twice the damage, at twice the range.",
     "Becasue of it's huge power output, the high-capacitance laser cools slowly, suggesting sniper or long-range combat."},
    {"The guided Ion Cannon projects an ionized cloud of gaseous particles that actually seeks out your current target.",
     "The guidance is provided by illuminating your target with oppositely charged particles, which your targeting system does for you.",
     "The damage and power drain are the same as a HiCap laser, but the charged cloud is guided (though slow)."},
    {"The Guided Machine Gun has a nano-technology guidance mechanism in each bullet, steering each bullet to your target!",
     "This machine gun uses a quartet of large barrels to accelerate the bullets to flight speed for medium-range combat.",
     "Because only 1 barrel is firing at a time, the gun can be operated continuously with no reload or cool-down time."},
    {"The cloaking pod bends light and radio waves around your ATAW, rendering it mostly invisible.",
     "This SHOULD allow you to sneak up on the enemy undetected. Cloaking does draw moderate power.",
     "Cloaking technology is delicate and complex! Your ATAW will still be SOMEHWAT visible at close range!"},
    {"The lightning gun builds up a tremendous electrical potential between the weapon and the targeted enemy ATAW.",
     "Once this potential builds to an adequate level, a lightning strike results, just as in nature.",
     "This strike delivers withering heat and voltage to the enemy (your weapon is well-insulated). The weapon is guided by the voltage applied to the enemy."},
    {"The torpedo is a guided cruise-missile-type fire-and-forget weapon, homing in on you target.",
     "The torpedo packs a withering tactical nuclear device that will damage everything within a 500 meters of it's target.",
     "If you are within 500 meters of your target, your ATAW will be damaged by the detonation as well! This option packs 9."},
};
// The blank first row keeps the weapon code usable as the row index without an offset. A weapon
// with less to say fills its spare lines with empty strings.
QR_ROWS(k_weapon_text, NUM_HUMAN_WPN_TYPES);
// The descriptions of the human classes, by class code.
static const char* const k_class_text[][2] = {
    {"The genesis-class ATAW is our first effort, and is little more than a modified all-terrain cargo-bot.",
     "The generous cargo capacity allows plenty of generator and battery storage, but is NOT well suited to weapons carriage."},
    {"The Atlantic-class ATAW is our first ground up-design, and is a formiddable general-purpous platform.",
     "With well-balanced weapons, battery, and engine storage, this platform will do well in battle."},
    {"Using new bio-tech emulation, this is a high-speed design that still packs plenty of carrying capacity.",
     "Use this machine to get in and out FAST while still packing a formiddable weapons punch."},
    {"The Huron class is a high-speed design with light carrying capacity designed for rapid recon.",
     "This platform can still pack the weapons punch to defend itself in smaller engagements."},
    {"The mighty Agamemnon-class ATAW is a newly scaled-up version of the landmark Atlantic class.",
     "This general purpouse machine is an even more mighty platform packing more speed, capacity, and damage-resistance."},
    {"The incredibly versatile and capable Marathon is an upgraded design based on the Olympic technology.",
     "This machine has very high speed coupled with huge carrying capacity, packing even more punch than the Agamemnon!"},
    {"The Cyclone is a new-generation light-weight fighter utilizing nano-technology to fit an extreme punch into a small package.",
     "The speed, manueverability, and power of the Cyclone are extreme, while the package is low-profile."},
    {"The Tornado is a new-generation light-weight fighter utilizing nano-technology to fit an extreme punch into a small package.",
     "The speed, manueverability, and power of the Tornado are extreme, while the package is low-profile."},
    {"The galaxy is our OWN walking terror. Though not the fastest, it is our most powerful ATAW yet.",
     "Packing massive load-carrying ability and tremendous damage-resistance, the Galaxy can deliver withering damage."},
    {"The mighty Titanic-class towers far above anything we have ever built. Weighing in at almost 4 times the Agamemnon,",
     "the colossol Titanic can take an almost unbeleivable pounding while lugging as much payload into battle as we can build."},
};
// A class has two strings where a weapon has three, because arm_describe_class makes its heading
// line from class_name.
QR_ROWS(k_class_text, NUM_HUMAN_CLASSES);

// Lines count from 1 to 3. WPN_NONE, codes past the human weapons and other line numbers give an
// empty string, not a null pointer, so the result can be copied without a check.
const char* arm_weapon_text(int w, int line) {
    if (w <= WPN_NONE || w >= NUM_HUMAN_WPN_TYPES || line < 1 || line > 3) return "";
    return k_weapon_text[w][line - 1];
}

const char* arm_class_text(int c, int line) {
    if (!is_human_class(c) || line < 2 || line > 3) return "";
    return k_class_text[c][line - 2];
}

// Appends label, the rounded number and the unit text to line.
static void add_number(char* line, const char* label, float value, const char* unit) {
    char digits[16];
    // The value is rounded to a whole number first, so 23.7 is shown as 24 and small fractions
    // vanish from the panel.
    int_to_str(intround(value), digits, 0);
    // These calls add to what line already holds, so it must be a terminated string beforehand.
    // The target comes first here, but last in C_to_C and C_plus_C.
    app_C(line, label);
    app_C(line, digits);
    app_C(line, unit);
}

void arm_describe_weapon(int w, char lines[4][500]) {
    // Clearing comes before the check so that an invalid code leaves four empty lines, not the
    // text of the previous choice. The last line needs it in any case, since add_number only
    // appends.
    for (int i = 0; i < 4; i++) lines[i][0] = 0;
    if (!wpn_ok(w)) return;
    // A code that passes wpn_ok but has no description gets three empty lines here and still gets
    // its figures below.
    for (int i = 0; i < 3; i++) C_to_C(arm_weapon_text(w, i + 1), lines[i]);
    add_number(lines[3], "Cool/Reload time: ", wpn_rel[w], " sec, ");
    add_number(lines[3], "Energy Required: ", wpn_enr[w], " MW-sec, ");
    // The panel shows a tenth of the catalogue's damage: 237 becomes 23.7 and prints as 24.
    add_number(lines[3], "Damage: ", 0.1f * wpn_dam[w], " MW-sec, ");
    add_number(lines[3], "Range: ", wpn_ran[w], " m, ");
    add_number(lines[3], "Mass: ", wpn_mas[w], " kg. ");
}

// Height, mass and speed come from the caller because they depend on the machine as configured;
// the rest is looked up by class. The speed is printed as kilometres per hour, the unit
// arm_speed_kmh returns.
void arm_describe_class(int c, float height, float config_mass, float speed, char lines[4][500]) {
    // As with the weapons, an invalid class must leave four empty lines, and the figures line must
    // start empty.
    for (int i = 0; i < 4; i++) lines[i][0] = 0;
    if (!class_ok(c)) return;
    C_plus_C(class_name[c], " class ATAW:", lines[0]);
    C_to_C(arm_class_text(c, 2), lines[1]);
    C_to_C(arm_class_text(c, 3), lines[2]);
    add_number(lines[3], "Approx height: ", height, " m, ");
    add_number(lines[3], "Current Mass: ", config_mass, " kg, ");
    // Payload is the room between empty and allowed mass, whatever is mounted now: 100000 kg
    // allowed and 60000 kg empty show 40000 kg even on a fully loaded machine.
    add_number(lines[3], "Max Payload: ", max_mass[c] - emp_mass[c], " kg, ");
    add_number(lines[3], "Max Speed: ", speed, " k/hr. ");
}
