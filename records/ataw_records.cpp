// The two slot arrays, defined once and zeroed at start-up.
#include "records/ataw_records.h"

#include <cstring>

#include "records/catalogue.h"

// Holds the storage behind both records of each slot and the steps that reset a slot around a
// build. A range check guards the configuration, a clear keeps that configuration while wiping the
// rest, and a second clear removes leftover quads, in that order. Two read-only tests then judge a
// built machine's weapons and mass. Start-up zeroes leave type 0, not NO_CLASS, so a slot counts
// as occupied until it is emptied.
ata1_struct ata1[ATAW_SLOTS];
ata2_struct ata2[ATAW_SLOTS];

namespace {
bool in(int x, int lo, int hi) { return lo <= x && x <= hi; }
int clamp(int x, int lo, int hi) { return x < lo ? lo : (x > hi ? hi : x); }
}  // namespace

// Checks the type passed in, not the one stored in the slot, so a caller can test a class before
// setting it.
bool ataw_config_in_range(int a, int type) {
    if (!is_slot(a)) return false;
    if (type != NO_CLASS && !class_ok(type)) return false;
    const ata2_struct& s = ata2[a];
    if (!in(s.team, 0, 1)) return false;
    if (!in(s.rank, 0, 15)) return false;
    for (int k = 0; k < ATAW_MOUNTS; k++)
        if (!in(s.wpn_opt[k], 0, NUM_WPN_TYPES - 1)) return false;
    return in(s.eng_rate_i, 0, NUM_PLANTS - 1) && in(s.rac_rate_i, 0, NUM_PLANTS - 1) &&
           in(s.bat_stor_i, 0, NUM_PLANTS - 1) && in(s.arm_mass_i, 0, NUM_ARMOUR - 1) &&
           in(s.jet_time_i, 0, NUM_JETS - 1);
}

void ataw_clear_quads(ata2_struct& s, int from, int to) {
    from = clamp(from, 0, ATAW_GEO_MAX);
    to = clamp(to, 0, ATAW_GEO_MAX);
    // A build that grew from 300 quads to 500 asks for 500..299 and has nothing to clear; without
    // this return the negative count would turn into a huge size_t.
    if (to <= from) return;
    const size_t n = static_cast<size_t>(to - from);
    std::memset(&s.is_bod_start[from], 0, n * sizeof s.is_bod_start[0]);
    std::memset(&s.is_str_start[from], 0, n * sizeof s.is_str_start[0]);
    std::memset(&s.is_str_finis[from], 0, n * sizeof s.is_str_finis[0]);
    std::memset(&s.body[from], 0, n * sizeof s.body[0]);
    std::memset(&s.has_rank[from], 0, n * sizeof s.has_rank[0]);
    std::memset(&s.st[from], 0, n * sizeof s.st[0]);
    std::memset(&s.xyzG[from], 0, n * sizeof s.xyzG[0]);
    std::memset(&s.xyzN[from], 0, n * sizeof s.xyzN[0]);
}

int ataw_keep_config_and_clear(int a, int type) {
    ata2_struct& s = ata2[a];
    const int32_t team = s.team, rank = s.rank;
    int32_t wpn[ATAW_MOUNTS];
    std::memcpy(wpn, s.wpn_opt, sizeof wpn);
    const int32_t eng = s.eng_rate_i, rac = s.rac_rate_i, bat = s.bat_stor_i, arm = s.arm_mass_i, jet = s.jet_time_i;
    // Must be read before the first memset below, which zeroes geo_max along with the
    // configuration.
    const int old_quads = s.geo_max;

    std::memset(&ata1[a], 0, sizeof(ata1_struct));
    char* const rec = reinterpret_cast<char*>(&s);
    const size_t mesh_from = offsetof(ata2_struct, is_bod_start);
    const size_t mesh_to = offsetof(ata2_struct, bnd_box);
    std::memset(rec, 0, mesh_from);
    std::memset(rec + mesh_to, 0, sizeof(ata2_struct) - mesh_to);

    s.type = type;
    s.team = team;
    s.rank = rank;
    std::memcpy(s.wpn_opt, wpn, sizeof wpn);
    s.eng_rate_i = eng;
    s.rac_rate_i = rac;
    s.bat_stor_i = bat;
    s.arm_mass_i = arm;
    s.jet_time_i = jet;
    // A count outside the store gives the full size, so the later clear covers every quad.
    return old_quads < 0 || old_quads > ATAW_GEO_MAX ? ATAW_GEO_MAX : old_quads;
}

bool ataw_empty_slot(int a) {
    if (!ataw_config_in_range(a, NO_CLASS)) return false;
    const int old_quads = ataw_keep_config_and_clear(a, NO_CLASS);
    // geo_max is 0 by now, so this wipes every quad the slot held.
    ataw_clear_quads(ata2[a], ata2[a].geo_max, old_quads);
    return true;
}

bool ataw_armed(int a) {
    if (!is_slot(a)) return false;
    const ata2_struct& s = ata2[a];
    // Mounts beyond the class's wpnDIM don't count, whatever wpn_opt holds there.
    for (int w = 0; w < s.wpnDIM && w < ATAW_MOUNTS; ++w)
        if (mount_fires(s.wpn_opt[w])) return true;
    return false;
}

bool ataw_over_mass(int a) {
    if (!is_slot(a)) return false;
    const ata2_struct& s = ata2[a];
    // class_ok comes first because NO_CLASS would index max_mass at -1; a mass exactly at the
    // limit passes.
    return class_ok(s.type) && s.config_mass > max_mass[s.type];
}
