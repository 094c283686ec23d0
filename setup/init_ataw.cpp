// The ATAW builder.  A build depends only on the slot's configuration, the catalogue, the game
// type, the player's slot, the human weapons technology level, the own address text and the leg
// pose worked out during the build; it wipes every piece of battle state of the slot.
#include "setup/init_ataw.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "battle/battle_services.h"
#include "records/ataw_records.h"
#include "setup/ataw_shapes.h"
#include "records/catalogue.h"
#include "util/alert.h"
#include "records/game_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "records/shell_records.h"
#include "util/numeric.h"

namespace {

// The fit-out of each alien class, by class code from the first alien class: the weapon on its
// first three mounts and on its fourth, its reactor and battery, its armour and its shield.
struct alien_fit_out {
    int main_wpn, fourth_wpn, plants, armour;
    float shield;
};
const alien_fit_out kAlienFitOut[] = {
    {WPN_ALIEN_LASER1, WPN_ALIEN_LASER1, 3, 3, 8000},    // 10 Nightmare1
    {WPN_ALIEN_LASER2, WPN_ALIEN_MORTAR1, 3, 4, 16000},  // 11 Nightmare2
    {WPN_ALIEN_LASER3, WPN_ALIEN_MORTAR1, 4, 5, 32000},  // 12 Nightmare3
    {WPN_ALIEN_LASER4, WPN_ALIEN_MORTAR2, 5, 7, 0},      // 13 Terror1
    {WPN_ALIEN_LASER5, WPN_ALIEN_MORTAR2, 6, 8, 0},      // 14 Terror2
    {WPN_ALIEN_LASER6, WPN_ALIEN_MORTAR2, 7, 10, 0},     // 15 Terror3
};
QR_ROWS(kAlienFitOut, NUM_ALIEN_CLASSES);

void apply_fit_out_rules(int a) {
    ata2_struct& s = ata2[a];
    const int type = s.type;
    if (is_human_class(type)) {
        s.eng_rate_i = intlim(s.eng_rate_i, max_engi[type] / 2, max_engi[type]);
        for (int k = 0; k < s.wpnDIM; k++) s.wpn_opt[k] = intlim(s.wpn_opt[k], 0, ast[SIDE_HUMAN].tech_wpn);
        return;
    }
    const alien_fit_out& f = kAlienFitOut[type - FIRST_ALIEN_CLASS];
    s.eng_rate_i = max_engi[type];
    s.rac_rate_i = s.bat_stor_i = f.plants;
    s.arm_mass_i = f.armour;
    s.jet_time_i = 0;
    for (int k = 0; k < 3; k++) s.wpn_opt[k] = f.main_wpn;
    s.wpn_opt[3] = f.fourth_wpn;
    ata1[a].shield_left = f.shield;
}

int starting_rounds(int wpn_type) { return wpn_ok(wpn_type) ? wpn_rounds[wpn_type].start : 1; }

// Box 0 (the whole machine, centred on the body axis) and the shield sphere and cube around it.
void whole_box_and_shield(int a) {
    ata2_struct& s = ata2[a];
    float* w = s.bnd_box[PART_WHOLE];
    for (int i = 0; i < 6; i++) w[i] = 0;

    for (int b = PART_BODY; b < PART_PODS; b++) {
        float ox = 0, oy = 0, oz = 0;
        const bool leg = b >= PART_LEG0 && b < PART_MOUNT0;
        if (b == PART_TURRET) {
            oy = s.tur_dy;
        } else if (b >= PART_MOUNT0) {
            const float* m = s.xyzwpn_mount[b - PART_MOUNT0];
            ox = m[0];
            oy = s.tur_dy + m[1];
            oz = m[2];
        } else if (leg) {
            const float* j = s.xyz_leg[b % 2][(b - PART_LEG0) / 2];
            ox = j[0];
            oy = j[1];
            oz = j[2];
        }
        const float* p = s.bnd_box[b];
        const float low = leg ? oy - p[3] : oy + p[2];
        const float high = leg ? oy - p[2] : oy + p[3];
        const float r = fltmax4(std::fabs(ox + p[0]), std::fabs(ox + p[1]), std::fabs(oz + p[4]), std::fabs(oz + p[5]));
        w[2] = fltmin2(w[2], low);
        w[3] = fltmax2(w[3], high);
        w[1] = fltmax2(w[1], r);
        w[0] = -w[1];
        w[5] = fltmax2(w[5], r);
        w[4] = -w[5];
    }

    w[0] *= 1.1f;
    w[1] *= 1.1f;
    w[2] *= 1.3f;
    w[3] *= 1.2f;
    w[4] *= 1.1f;
    w[5] *= 1.1f;
    s.shield_y = (w[2] + w[3]) * 0.5f;
    s.shield_rad = fltmax3(fltmax2(std::fabs(w[0]), std::fabs(w[1])),
                           fltmax2(std::fabs(s.shield_y + w[2]), std::fabs(s.shield_y + w[3])),
                           fltmax2(std::fabs(w[4]), std::fabs(w[5])));

    float* c = s.bnd_box[PART_SHIELD];
    const float h = 0.75f * s.shield_rad;
    c[0] = -h;
    c[1] = h;
    c[2] = s.shield_y - h;
    c[3] = s.shield_y + h;
    c[4] = -h;
    c[5] = h;
}

}  // namespace

void set_ataw_geo(int a, int type) {
    // arguments and stored indices
    if (!ataw_config_in_range(a, type)) {
        util_alert(0, "Invalid set_ataw arg!", "", "", "", ALERT_FATAL);
        return;  // a fatal alert ends the run; never build from bad indices
    }

    // keep the configuration, clear the rest
    const int old_quads = ataw_keep_config_and_clear(a, type);
    ata1_struct& s1 = ata1[a];
    ata2_struct& s = ata2[a];
    if (type == NO_CLASS) {
        ataw_clear_quads(s, s.geo_max, old_quads);
        return;
    }

    // sides: 0..9 one side, 10..19 the other; the online world keeps the server's team
    if (teams_by_side(sta2.game_type)) s.team = (a < SIDE_SLOTS) ? 1 : 0;

    // the own address travels in slot 0's record
    if (a == 0) {
        std::memcpy(s1.ip_add, net.str_ipad_us, sizeof s1.ip_add);
        s1.ip_add[sizeof s1.ip_add - 1] = 0;
    }

    // hull, turret, mounts and legs; fit-out; weapon shapes
    build_class_shape(a);
    apply_fit_out_rules(a);
    build_weapon_shapes(a);
    if (s.geo_max > 0) s.is_str_finis[s.geo_max - 1] = 1;
    ataw_clear_quads(s, s.geo_max, old_quads);

    // each Shield Generator adds to the shield
    for (int k = 0; k < s.wpnDIM; k++)
        if (s.wpn_opt[k] == WPN_SHIELD) s1.shield_left += 10000;

    // full battery and jet fuel
    s.bat_stor = bat_stor[s.bat_stor_i];
    s.jetsec = jet_time[s.jet_time_i];

    // pilot behaviour
    s.attack_mode = (a == sta1.a) ? ATTACK_AT_WILL : ATTACK_FORMATION;

    // integrity of body, legs and all six mounts
    const float E = emp_mass[type], A = arm_mass[s.arm_mass_i];
    s.integrity_max = 0.05f * E + A;
    s1.integrity = s.integrity_max;
    for (int l = 0; l < 2; l++) s.integrity_max_leg[l] = s.integrity_leg[l] = 0.8f * (0.05f * E + A);
    for (int k = 0; k < ATAW_MOUNTS; k++) s.integrity_max_wpn[k] = s.integrity_wpn[k] = 0.4f * (0.05f * E + A);

    // unused mounts carry nothing; ammunition per weapon
    for (int k = s.wpnDIM; k < ATAW_MOUNTS; k++) s.wpn_opt[k] = WPN_NONE;
    for (int k = 0; k < s.wpnDIM; k++) s.wpn_ammo[k] = starting_rounds(s.wpn_opt[k]);

    // fresh state
    s.is_bod_start[0] = 1;
    s.targ_a = a;
    s1.cycle = 0;
    s.ellipse_y = s.len_leg[0] + 1;

    // stand the machine on its legs, with the battle's tick for the step, so that it stands the
    // same whatever step the frames of the screen that builds it run at
    const float frame_prd = mnw.prd;
    mnw.prd = BATTLE_TICK;
    update_ataw(a, 0);
    update_ataw(a, 0);
    mnw.prd = frame_prd;

    // whole-machine box and shield
    whole_box_and_shield(a);

    // total mass as fitted
    float mass = emp_mass[type];
    mass += rac_mass[s.rac_rate_i];
    mass += bat_mass[s.bat_stor_i];
    mass += eng_mass[s.eng_rate_i];
    mass += arm_mass[s.arm_mass_i];
    mass += jet_mass[s.jet_time_i] * emp_mass[type];
    for (int k = 0; k < s.wpnDIM; k++) mass += wpn_mas[s.wpn_opt[k]];
    s.config_mass = mass;
}

void ataw_standard_fit_out(int a, int type) {
    if (!is_slot(a) || !is_human_class(type)) return;
    ata2_struct& s = ata2[a];
    s.arm_mass_i = s.jet_time_i = 0;
    s.eng_rate_i = max_engi[type] / 2;
    for (int k = 3; k >= 0; --k) {
        for (int& w : s.wpn_opt) w = WPN_VULCAN;
        s.rac_rate_i = s.bat_stor_i = k;
        set_ataw_geo(a, type);
        if (ata2[a].config_mass <= max_mass[type]) return;
    }
    for (int m = ATAW_MOUNTS - 1; m > 0 && ata2[a].config_mass > max_mass[type]; --m) {
        s.wpn_opt[m] = WPN_NONE;
        set_ataw_geo(a, type);
    }
}

bool ataw_battle_ready(int a) { return slot_occupied(a) && ataw_armed(a) && !ataw_over_mass(a); }
