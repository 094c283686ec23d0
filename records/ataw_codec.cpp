// The compact ATAW record ("ATA1"): packing of the configuration, weapons, failure flags and
// convergence angles of the working record into its integers and back.
#include <cmath>
#include <cstdint>

#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/shell_records.h"

namespace {

// ATA1_ints digit weights: team, class, rank, reactor, battery, engine, armour (jets are units).
constexpr int32_t W_TEAM = 3604480, W_TYPE = 360448, W_RANK = 22528, W_RAC = 2816, W_BAT = 352, W_ENG = 44, W_ARM = 4;
// ATA2_ints: mount 0 is the most significant base-18 digit.
constexpr int32_t W_WPN[5] = {1889568, 104976, 5832, 324, 18};
// The record carries the machines of the network games: a human class, and the human arsenal on
// every mount.  A class or a weapon more of those would need another layout of the record.
static_assert(W_TEAM / W_TYPE == NUM_HUMAN_CLASSES, "the class digit holds the human classes");
static_assert(W_WPN[4] == NUM_HUMAN_WPN_TYPES, "the weapon digits hold the human arsenal");
// Each digit holds exactly its step of the catalogue: a step more would carry into the next digit.
static_assert(W_ARM == NUM_JETS && W_ENG == W_ARM * NUM_ARMOUR && W_BAT == W_ENG * NUM_PLANTS &&
                  W_RAC == W_BAT * NUM_PLANTS && W_RANK == W_RAC * NUM_PLANTS,
              "the fit-out digits hold the catalogue's jets, armour, engines, batteries and reactors");
static_assert(W_WPN[0] == W_WPN[1] * NUM_HUMAN_WPN_TYPES && W_WPN[1] == W_WPN[2] * NUM_HUMAN_WPN_TYPES &&
                  W_WPN[2] == W_WPN[3] * NUM_HUMAN_WPN_TYPES && W_WPN[3] == W_WPN[4] * NUM_HUMAN_WPN_TYPES,
              "every mount's weapon digit holds the human arsenal");
// Saved games keep each fit-out in these digits: a change to them or to the codes they hold
// raises SAVED_VERSION (shell/saved_game.h).

// FLIT_ints bits 22 down to 3, the flags they carry; bits 2..0 hold the jet mode.
int32_t* flag_of_bit(ata2_struct* s, int bit) {
    switch (bit) {
    case 22: return &s->fail_leg_tot[0];
    case 21: return &s->fail_leg_tot[1];
    case 20: return &s->pull_left;
    case 19: return &s->pull_right;
    case 18: return &s->pull_up;
    case 17: return &s->pull_down;
    case 16: return &s->fail_turret;
    case 15: return &s->fail_jet_rec;
    case 14: return &s->fail_jet;
    case 13: return &s->fail_gyro1;
    case 12: return &s->fail_gyro2;
    case 11: return &s->fail_rac_50;
    case 10: return &s->fail_bat_50;
    case 9: return &s->fail_leg_syn[0];
    case 8: return &s->fail_leg_syn[1];
    case 7: return &s->fail_leg_50[0];
    case 6: return &s->fail_leg_50[1];
    case 5: return &s->cloak_on;
    case 4: return &s->shield_on;
    default: return &s->reverse;  // 3
    }
}

// ATA1_ints: team, class, rank and the fit-out; ATA2_ints: the weapon on each mount.
int32_t pack_config(int32_t team, int32_t type, int32_t rank, const ata2_struct& s) {
    const int64_t c = int64_t(team) * W_TEAM + int64_t(type) * W_TYPE + int64_t(rank) * W_RANK +
                      int64_t(s.rac_rate_i) * W_RAC + int64_t(s.bat_stor_i) * W_BAT + int64_t(s.eng_rate_i) * W_ENG +
                      int64_t(s.arm_mass_i) * W_ARM + s.jet_time_i;
    return int32_t(c);
}

int32_t pack_weapons(const int32_t* wpn_opt) {
    int64_t w = 0;
    for (int k = 0; k < 5; ++k) w += int64_t(wpn_opt[k]) * W_WPN[k];
    return int32_t(w + wpn_opt[5]);
}

// The digits of ATA1_ints in the order team, class, rank, reactor, battery, engine, armour, jets.
constexpr int CONFIG_DIGITS = 8;
void config_digits(int32_t v, int32_t* d) {
    const int32_t weights[CONFIG_DIGITS - 1] = {W_TEAM, W_TYPE, W_RANK, W_RAC, W_BAT, W_ENG, W_ARM};
    for (int k = 0; k < CONFIG_DIGITS - 1; ++k) {
        d[k] = v / weights[k];
        v -= d[k] * weights[k];
    }
    d[CONFIG_DIGITS - 1] = v;
}

void weapon_digits(int32_t v, int32_t* wpn_opt) {
    for (int k = 0; k < 5; ++k) {
        wpn_opt[k] = v / W_WPN[k];
        v -= wpn_opt[k] * W_WPN[k];
    }
    wpn_opt[5] = v;
}

bool in(int32_t v, int32_t count) { return v >= 0 && v < count; }

// A fit-out the record's digits can carry: the human arsenal and the catalogue's steps.
bool fit_out_packs(const int32_t* wpn_opt, int32_t rac, int32_t bat, int32_t eng, int32_t arm, int32_t jet) {
    for (int k = 0; k < ATAW_MOUNTS; ++k)
        if (!in(wpn_opt[k], NUM_HUMAN_WPN_TYPES)) return false;
    return in(rac, NUM_PLANTS) && in(bat, NUM_PLANTS) && in(eng, NUM_PLANTS) && in(arm, NUM_ARMOUR) &&
           in(jet, NUM_JETS);
}

// Convergence angle in thousandths of a degree, cut toward zero (kept within +-9.999 degrees).
int32_t milli(float deg) {
    if (!std::isfinite(deg)) return 0;
    const float kept = deg < -9.999f ? -9.999f : (deg > 9.999f ? 9.999f : deg);
    return int32_t(std::trunc(double(kept) * 1000.0));
}

}  // namespace

void ata1_ata2(ata1_struct* a1, ata2_struct* a2, int stuff) {
    if (stuff == 1) {
        a1->ATA1_ints = pack_config(a2->team, a2->type, a2->rank, *a2);
        a1->ATA2_ints = pack_weapons(a2->wpn_opt);
        int32_t f = 0;
        for (int bit = 22; bit >= 3; --bit)
            if (*flag_of_bit(a2, bit)) f |= int32_t(1) << bit;
        static_assert(NUM_JET_MODES <= 8, "the jet mode's three bits");
        f |= a2->jet_mode & 7;
        a1->FLIT_ints = f;
        a1->convpsi_convthe = milli(a2->conv_psi) * 10000 + milli(a2->conv_the);
        return;
    }
    int32_t d[CONFIG_DIGITS];
    config_digits(a1->ATA1_ints, d);
    int32_t* const fields[CONFIG_DIGITS] = {&a2->team,       &a2->type,       &a2->rank,       &a2->rac_rate_i,
                                            &a2->bat_stor_i, &a2->eng_rate_i, &a2->arm_mass_i, &a2->jet_time_i};
    for (int k = 0; k < CONFIG_DIGITS; ++k) *fields[k] = d[k];
    weapon_digits(a1->ATA2_ints, a2->wpn_opt);
    for (int bit = 22; bit >= 3; --bit) {
        int32_t* flag = flag_of_bit(a2, bit);
        *flag = 0;
        const int32_t weight = int32_t(1) << bit;
        if (a1->FLIT_ints >= weight) {
            a1->FLIT_ints -= weight;
            *flag = 1;
        }
    }
    a2->jet_mode = a1->FLIT_ints;
    if (a2->jet_mode != JETS_OFF) a2->jet_timeout = mnw.elapsed_time + 0.1f;
    const int32_t c = a1->convpsi_convthe;
    const int32_t hi = c / 10000;
    a2->conv_psi = float(hi) / 1000.0f;
    a2->conv_the = float(c - hi * 10000) / 1000.0f;
}

void ata1_pack_fit_out(ata1_struct* a1, const ata2_struct* a2) {
    const ata2_struct& s = *a2;
    if (!fit_out_packs(s.wpn_opt, s.rac_rate_i, s.bat_stor_i, s.eng_rate_i, s.arm_mass_i, s.jet_time_i)) {
        a1->ATA1_ints = a1->ATA2_ints = 0;
        return;
    }
    a1->ATA1_ints = pack_config(0, 0, 0, s);
    a1->ATA2_ints = pack_weapons(s.wpn_opt);
}

bool ata1_unpack_fit_out(const ata1_struct* a1, ata2_struct* a2) {
    int32_t d[CONFIG_DIGITS], wpn[ATAW_MOUNTS];
    config_digits(a1->ATA1_ints, d);
    weapon_digits(a1->ATA2_ints, wpn);
    const bool ok = d[0] == 0 && d[1] == 0 && d[2] == 0 && fit_out_packs(wpn, d[3], d[4], d[5], d[6], d[7]);
    for (int k = 0; k < ATAW_MOUNTS; ++k) a2->wpn_opt[k] = ok ? wpn[k] : WPN_NONE;
    a2->rac_rate_i = ok ? d[3] : 0;
    a2->bat_stor_i = ok ? d[4] : 0;
    a2->eng_rate_i = ok ? d[5] : 0;
    a2->arm_mass_i = ok ? d[6] : 0;
    a2->jet_time_i = ok ? d[7] : 0;
    return ok;
}
