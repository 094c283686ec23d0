// The player's Quick Game choices, kept while the title screen's battle uses the slots.
#include "setup/quick_choice.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "util/alert.h"
#include "util/data_file.h"
#include "util/numeric.h"
#include "util/game_strings.h"

namespace {

constexpr int32_t VERSION = 1;

struct row_t {
    int32_t type;
    int32_t wpn_opt[ATAW_MOUNTS];
    int32_t rac, bat, eng, arm, jet;
};
struct choice_t {
    row_t row[QUICK_CHOICE_ROWS];
    int32_t a, time_of_day;
    char pla_name[150];
};
static_assert(sizeof(row_t) == 48, "quick choice row");
static_assert(sizeof(sta1_struct::pla_name) == sizeof(choice_t::pla_name), "planet name field");

choice_t kept;
bool have_kept = false;

bool row_sound(const row_t& r) {
    // an empty row or a human class; the human arsenal, the alien weapons never a player's
    if (r.type != NO_CLASS && !is_human_class(r.type)) return false;
    for (int32_t w : r.wpn_opt)
        if (!intrange(w, WPN_NONE, NUM_HUMAN_WPN_TYPES - 1)) return false;
    return intrange(r.rac, 0, NUM_PLANTS - 1) && intrange(r.bat, 0, NUM_PLANTS - 1) &&
           intrange(r.eng, 0, NUM_PLANTS - 1) && intrange(r.arm, 0, NUM_ARMOUR - 1) && intrange(r.jet, 0, NUM_JETS - 1);
}

// A planet is a folder of the planets folder: a name of its own, never a path.
bool planet_name_sound(const char* name, size_t n) {
    const void* end = memchr(name, 0, n);
    if (!end) return false;
    if (!strcmp(name, ".") || !strcmp(name, "..")) return false;
    return !strpbrk(name, "/\\:");
}

bool choice_sound(const choice_t& c) {
    for (const row_t& r : c.row)
        if (!row_sound(r)) return false;
    return intrange(c.a, 0, QUICK_CHOICE_ROWS - 1) && intrange(c.time_of_day, 0, 3) &&
           planet_name_sound(c.pla_name, sizeof c.pla_name);
}

void put32(unsigned char*& p, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int k = 0; k < 4; ++k) *p++ = (unsigned char)(u >> (8 * k));
}
int32_t get32(const unsigned char*& p) {
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= uint32_t(*p++) << (8 * k);
    return int32_t(u);
}

}  // namespace

void quick_choice_keep() {
    for (int i = 0; i < QUICK_CHOICE_ROWS; ++i) {
        const ata2_struct& s = ata2[i];
        row_t& r = kept.row[i];
        r.type = s.type;
        memcpy(r.wpn_opt, s.wpn_opt, sizeof r.wpn_opt);
        r.rac = s.rac_rate_i, r.bat = s.bat_stor_i, r.eng = s.eng_rate_i, r.arm = s.arm_mass_i, r.jet = s.jet_time_i;
    }
    kept.a = intrange(sta1.a, 0, QUICK_CHOICE_ROWS - 1) ? sta1.a : 0;
    kept.time_of_day = intlim(sta1.time_of_day, 0, 3);
    memcpy(kept.pla_name, sta1.pla_name, sizeof kept.pla_name);
    kept.pla_name[sizeof kept.pla_name - 1] = 0;
    have_kept = true;
}

bool quick_choice_restore() {
    if (!have_kept) return false;
    for (int i = 0; i < QUICK_CHOICE_ROWS; ++i) {
        ata2_struct& s = ata2[i];
        const row_t& r = kept.row[i];
        s.type = r.type;
        s.team = 1;  // the player's side, as a click on the row makes it
        memcpy(s.wpn_opt, r.wpn_opt, sizeof s.wpn_opt);
        s.rac_rate_i = r.rac, s.bat_stor_i = r.bat, s.eng_rate_i = r.eng, s.arm_mass_i = r.arm, s.jet_time_i = r.jet;
    }
    sta1.a = kept.a;
    sta1.time_of_day = kept.time_of_day;
    if (kept.pla_name[0]) memcpy(sta1.pla_name, kept.pla_name, sizeof sta1.pla_name);
    return true;
}

void quick_choice_forget() { have_kept = false; }

void quick_choice_path(const char* prefs_path, char* out, size_t cap) {
    if (cap == 0) return;
    char dir[500];
    C_to_C(prefs_path, dir);
    size_t cut = 0;
    for (size_t k = 0; dir[k]; ++k)
        if (dir[k] == '/' || dir[k] == ':' || dir[k] == '\\') cut = k + 1;
    dir[cut] = 0;
    snprintf(out, cap, "%sQuarrant Quick Game.prf", dir);
}

int quick_choice_write(const char* path) {
    if (!have_kept) return 0;
    unsigned char img[QUICK_CHOICE_BYTES];
    unsigned char* p = img;
    *p++ = 'i';
    put32(p, VERSION);
    for (const row_t& r : kept.row) {
        put32(p, r.type);
        for (int32_t w : r.wpn_opt) put32(p, w);
        put32(p, r.rac), put32(p, r.bat), put32(p, r.eng), put32(p, r.arm), put32(p, r.jet);
    }
    put32(p, kept.a);
    put32(p, kept.time_of_day);
    memcpy(p, kept.pla_name, sizeof kept.pla_name);
    p += sizeof kept.pla_name;
    if (size_t(p - img) != QUICK_CHOICE_BYTES) return 0;

    // Written as every settings file is: whole into a temporary file, checked, then put in place;
    // a link or anything but a file in its place is left alone, and a refusal is noted in the log
    // (a folder that refuses the general settings written just before tells the player already).
    char file[STR_LEN];
    if (strlen(path) + 4 >= size_t(STR_LEN)) return 0;  // no room for the temporary file's name
    snprintf(file, sizeof file, "%s", path);
    return ouf_replace(file, img, sizeof img, 0);
}

int quick_choice_read(const char* path) {
    FILE* f = plat_fopen(path, "rb");
    if (!f) return 0;
    unsigned char img[QUICK_CHOICE_BYTES];
    const size_t n = fread(img, 1, sizeof img, f);
    const int extra = fgetc(f);
    fclose(f);
    const unsigned char* p = img + 1;
    if (n >= 5 && img[0] == 'i' && get32(p) != VERSION) return 0;  // another version: quietly unused
    choice_t c{};
    bool ok = n == QUICK_CHOICE_BYTES && extra == EOF && img[0] == 'i';
    if (ok) {
        for (row_t& r : c.row) {
            r.type = get32(p);
            for (int32_t& w : r.wpn_opt) w = get32(p);
            r.rac = get32(p), r.bat = get32(p), r.eng = get32(p), r.arm = get32(p), r.jet = get32(p);
        }
        c.a = get32(p);
        c.time_of_day = get32(p);
        memcpy(c.pla_name, p, sizeof c.pla_name);
        ok = choice_sound(c);
    }
    if (!ok) {
        util_alert(0, "The Quick Game choices kept from the last run are damaged:", path,
                   "The Quick Game starts from the title screen's fleet instead.", "", ALERT_NOTICE);
        return 0;
    }
    kept = c;
    have_kept = true;
    return 1;
}
