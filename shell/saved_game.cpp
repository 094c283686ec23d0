// Menu commands and the saved strategic game.
#include "shell/saved_game.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "setup/quick_choice.h"
#include "shell/screen_switch.h"
#include "shell/alert_box.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/campaign_records.h"
#include "shell/file_browser.h"
#include "util/alert.h"
#include "util/folder_listing.h"
#include "util/data_file.h"
#include "util/preferences.h"
#include "util/game_strings.h"

saved_browser_fn saved_game_browser = MACIBM_opensave;
saved_prompt_fn saved_game_prompt = MACIBM_nuke_alert;

namespace {

constexpr size_t HEADER_BYTES = 5;

// A save is written whole into ".NAME (saving…)" beside NAME and then put in its place.  The
// browser lists no name that begins with a dot, and no name typed there can hold the '…' (the
// text line takes printable ASCII only), so no saved game can be mistaken for this file.
constexpr char TMP_PREFIX[] = ".";
constexpr char TMP_SUFFIX[] = " (saving\xE2\x80\xA6)";

bool is_save_temporary(const char* name) {
    const size_t n = strlen(name), pre = strlen(TMP_PREFIX), suf = strlen(TMP_SUFFIX);
    return n > pre + suf && strncmp(name, TMP_PREFIX, pre) == 0 && strcmp(name + n - suf, TMP_SUFFIX) == 0;
}

struct block {
    void* data;
    size_t bytes;
};

static_assert(sizeof(starxyz_gal) == 48000, "saved-game block");
static_assert(sizeof(sta2_struct) == 1600, "saved-game block");
static_assert(sizeof(ast) == 136, "saved-game block");
static_assert(sizeof(pla) == 72000, "saved-game block");
static_assert(sizeof(msc_struct) == 1492, "saved-game block");
static_assert(sizeof(set_struct) == 40, "saved-game block");
static_assert(sizeof(scn_struct) == 504, "saved-game block");
static_assert(sizeof(ata1_struct) * ATAW_SLOTS == 1680, "saved-game block");
static_assert(HEADER_BYTES + 48000 + 1600 + 136 + 72000 + 1492 + 40 + 504 + 1680 == SAVED_GAME_BYTES,
              "saved-game size");

// The blocks in file order.
const block blocks[] = {
    {starxyz_gal, sizeof(starxyz_gal)},
    {&sta2, sizeof(sta2)},
    {ast, sizeof(ast)},
    {pla, sizeof(pla)},
    {&msc, sizeof(msc)},
    {&set, sizeof(set)},
    {&scn, sizeof(scn)},
    {ata1, sizeof(ata1_struct) * ATAW_SLOTS},
};

void write_le32(unsigned char* p, int32_t v) {
    uint32_t u = uint32_t(v);
    for (int k = 0; k < 4; ++k) p[k] = (unsigned char)(u >> (8 * k));
}

int32_t read_le32(const unsigned char* p) {
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= uint32_t(p[k]) << (8 * k);
    return int32_t(u);
}

bool terminated(const char* s, size_t n) { return memchr(s, 0, n) != nullptr; }

bool all_finite(const float* v, size_t n) {
    for (size_t k = 0; k < n; ++k)
        if (!std::isfinite(v[k])) return false;
    return true;
}

unsigned char image_buf[SAVED_GAME_BYTES];

// The campaign-consistency checks of a read image, before anything is copied.
bool image_sound(const unsigned char* img, char* why) {
    const unsigned char* p = img + HEADER_BYTES + sizeof(starxyz_gal);
    sta2_struct s2;
    memcpy(&s2, p, sizeof(s2));
    p += sizeof(s2);
    ast_struct as[NUM_SIDES];
    memcpy(as, p, sizeof(as));
    p += sizeof(as);
    static pla_struct pl[PLA_MAX];
    memcpy(pl, p, sizeof(pl));
    p += sizeof(pl);
    static msc_struct ms;
    memcpy(&ms, p, sizeof(ms));

    if (s2.game_type != GAME_STRATEGIC) {
        C_to_C("The file does not hold a strategic game.", why);
        return false;
    }
    // A galaxy of size s always holds 9 + 11 (s - 1) planets.
    if (s2.size < 1 || s2.size > 7 || s2.num_pla != 9 + 11 * (s2.size - 1)) {
        C_to_C("The galaxy in the file has a bad planet count.", why);
        return false;
    }
    auto planet = [&](int32_t i) { return i >= 0 && i < s2.num_pla; };
    if (!(s2.pla_best == -1 || planet(s2.pla_best)) || !planet(s2.pla_launch) || !planet(s2.crnt_dep) ||
        !planet(s2.crnt_des)) {
        C_to_C("The campaign in the file names a planet that is not in its galaxy.", why);
        return false;
    }
    if (!std::isfinite(s2.gal_maxDIM) || s2.gal_maxDIM <= 0 || !std::isfinite(s2.date) ||
        !std::isfinite(s2.vic_human) || !std::isfinite(s2.vic_alien) || !std::isfinite(s2.draw_plan_dist[0]) ||
        !std::isfinite(s2.draw_plan_dist[1])) {
        C_to_C("A campaign value in the file is not a number.", why);
        return false;
    }
    if (!terminated(s2.mis_string, sizeof(s2.mis_string)) ||
        !terminated(ms.saved_game_file, sizeof(ms.saved_game_file)) ||
        !terminated(ms.saved_game_path, sizeof(ms.saved_game_path))) {
        C_to_C("A text in the file has no end.", why);
        return false;
    }
    for (const ast_struct& side : as) {
        if (side.tech_wpn < 0 || side.tech_wpn > TOP_RESEARCH_LEVEL) {
            C_to_C("A technology level in the file is out of range.", why);
            return false;
        }
        if (side.numkills < 0 ||
            !all_finite(reinterpret_cast<const float*>(&side), offsetof(ast_struct, tech_wpn) / 4) ||
            !all_finite(&side.cre_in_wpn, (offsetof(ast_struct, numkills) - offsetof(ast_struct, cre_in_wpn)) / 4)) {
            C_to_C("An account in the file holds a bad value.", why);
            return false;
        }
    }
    for (int k = 0; k < PLA_MAX; ++k) {
        if (!terminated(pl[k].name, sizeof(pl[k].name))) {
            C_to_C("A planet name in the file has no end.", why);
            return false;
        }
        if (k >= s2.num_pla) continue;
        if (pl[k].owner < SIDE_HUMAN || pl[k].owner > SIDE_NONE || pl[k].type < PLA_TERRAFORM ||
            pl[k].type > PLA_BLACKHOLE) {
            C_to_C("A planet in the file has a bad owner or kind.", why);
            return false;
        }
        if (!all_finite(pl[k].xyz, (offsetof(pla_struct, had_battle) - offsetof(pla_struct, xyz)) / 4) ||
            !all_finite(&pl[k].env, (offsetof(pla_struct, fleet_typ) - offsetof(pla_struct, env)) / 4) ||
            !std::isfinite(pl[k].fleet_ton)) {
            C_to_C("A planet in the file holds a value that is not a number.", why);
            return false;
        }
        for (int f = 0; f < PLA_FLEET_SLOTS; ++f) {
            int t = pl[k].fleet_typ[f];
            if ((t != NO_CLASS && !class_ok(t)) || pl[k].fleet_des[f] < 0 || pl[k].fleet_des[f] >= s2.num_pla) {
                C_to_C("A fleet in the file has a bad class or destination.", why);
                return false;
            }
            // Only the first five slots of a fleet are ever used.
            if ((f >= FLEET_USED && t != NO_CLASS) || pl[k].fleet_ran[f] < 0 || pl[k].fleet_ran[f] > TOP_RANK ||
                (pl[k].fleet_red[f] != 0 && pl[k].fleet_red[f] != 1) ||
                (pl[k].fleet_sel[f] != 0 && pl[k].fleet_sel[f] != 1)) {
                C_to_C("A fleet in the file has a bad slot, rank or order.", why);
                return false;
            }
        }
    }
    return true;
}

// Offers to save a changed campaign; true when the command may go on.  On the planning screen
// the prompt asks save or discard.  Elsewhere (a turn under way: briefing, Arm ATAW, the battle)
// nothing can be saved, so the prompt also offers to stay; a Save there only tells why it cannot
// be done and asks again, so the command ends in going on or in staying, by the player's choice.
bool offer_save() {
    if (sta2.game_type != GAME_STRATEGIC || !msc.game_dirty) return true;
    for (;;) {
        const bool between_turns = mnw.win_mode == SCR_GALAXY;
        int answer = saved_game_prompt("the current game", between_turns ? 0 : 1);
        if (answer == 3) return false;
        if (answer == 2) return true;
        if (between_turns) return SAVED_save_command() == 1;  // go on only when the file was written
        SAVED_save_command();                                 // the notice that games are saved between turns
        if (gdone) return false;
    }
}

void load_notice(const char* why, const char* path) {
    MACIBM_alert(0, "Could not load saved game!", why, "", path, ALERT_NOTICE);
}

int load_command() {
    // A changed campaign is offered for saving first, as New and Quit do.
    if (!offer_save()) return 0;
    // A cancelled browser is a load that did not happen, and says so as any other does.
    if (!saved_game_browser(WIN_OPEN, 8, msc.saved_game_file, msc.saved_game_path)) {
        load_notice("", msc.saved_game_path);
        return 0;
    }
    char why[STR_LEN] = "";
    char path[STR_LEN];
    C_to_C(msc.saved_game_path, path);
    if (!SAVED_check_game(path, image_buf, why)) {
        load_notice(why, path);
        return 0;
    }
    BTN_util_switch_screen(-1, -1, SCR_STRATPREFS);
    BTN_util_switch_screen(-1, -1, SCR_GALAXY);
    SAVED_apply_game(image_buf);
    msc.game_dirty = 0;
    return 1;
}

}  // namespace

int SAVED_write_game(const char* path) {
    // Nothing else of the campaign holds what the player last fitted each place of the fleet
    // with: its ATAW record carries it in the configuration integers.
    for (int a = 0; a < FLEET_USED; ++a) ata1_pack_fit_out(&ata1[a], &ata2[a]);
    unsigned char* img = image_buf;
    img[0] = 'i';
    write_le32(img + 1, SAVED_VERSION);
    size_t at = HEADER_BYTES;
    for (const block& b : blocks) {
        memcpy(img + at, b.data, b.bytes);
        at += b.bytes;
    }
    // The old save is replaced only once the whole new one is on disk; a save cut off midway
    // leaves only its temporary file, which the next save or start removes.
    char file[STR_LEN];
    C_to_C(path, file);
    if (strlen(file) + strlen(TMP_PREFIX) + strlen(TMP_SUFFIX) >= STR_LEN) return 0;  // no room for its name
    return ouf_replace(file, img, at, 1, TMP_PREFIX, TMP_SUFFIX);
}

int SAVED_remove_stale_temporaries(const char* folder) {
    char dir[STR_LEN];
    C_to_C(folder, dir);
    set_dir_chars(dir);
    struct walk {
        std::string dir;
        int removed = 0;
    } w{dir};
    if (!w.dir.empty() && w.dir.back() != '/') w.dir += '/';
    plat_list_folder(
        w.dir.c_str(),
        [](const char* name, int is_folder, void* ctx) {
            auto* sweep = static_cast<walk*>(ctx);
            if (is_folder || !is_save_temporary(name)) return 1;
            const std::string full = sweep->dir + name;
            if (plat_file_kind(full.c_str()) != PLAT_FILE_REGULAR) return 1;
            // Only a save's own temporary file: empty, or beginning as a saved game does.
            unsigned char head[HEADER_BYTES] = {}, want[HEADER_BYTES];
            want[0] = 'i';
            write_le32(want + 1, SAVED_VERSION);
            FILE* f = plat_open_file(full.c_str(), 1);
            if (!f) return 1;
            const size_t n = fread(head, 1, HEADER_BYTES, f);
            fclose(f);
            if (memcmp(head, want, n) != 0) return 1;
            if (remove(full.c_str()) == 0) ++sweep->removed;
            return 1;
        },
        &w);
    return w.removed;
}

namespace {

// A file that is a saved game by its own header and its size, read never through a link (a file of
// the player's own in the folder, a letter or a photo, is none).
bool is_saved_game_file(const std::string& fs_path) {
    FILE* f = plat_open_file(fs_path.c_str(), 1);
    if (!f) return false;
    unsigned char head[HEADER_BYTES];
    const bool whole = fread(head, 1, HEADER_BYTES, f) == HEADER_BYTES && fseek(f, 0, SEEK_END) == 0 &&
                       ftell(f) == long(SAVED_GAME_BYTES);
    fclose(f);
    return whole && head[0] == 'i' && read_le32(head + 1) == SAVED_VERSION;
}

// A line of the log, one line whatever the names in it hold.
void log_one_line(const std::string& line) {
    std::vector<char> shown(4 * line.size() + 1);
    util_shown_line(line.c_str(), shown.data(), shown.size());
    util_log(shown.data());
}

}  // namespace

int SAVED_move_old_saves(const char* old_folder, const char* new_folder) {
    char from_dir[STR_LEN], to_dir[STR_LEN];
    C_to_C(old_folder, from_dir);
    C_to_C(new_folder, to_dir);
    set_dir_chars(from_dir);
    set_dir_chars(to_dir);
    struct walk {
        std::string from, to;
        std::vector<std::string> names;
    } w{from_dir, to_dir, {}};
    for (std::string* d : {&w.from, &w.to})
        if (!d->empty() && d->back() != '/') *d += '/';
    // The old folder is the build's own: one that is a link (to the player's documents, say) is
    // not the place earlier builds saved in, and nothing is taken through it.
    if (plat_file_kind(w.from.substr(0, w.from.size() - 1).c_str()) == PLAT_FILE_LINK) {
        log_one_line("The folder " + w.from + " is a symbolic link: no saved game is moved from it.");
        return 0;
    }
    // The names first: the folder is not changed while it is being read.
    plat_list_folder(
        w.from.c_str(),
        [](const char* name, int is_folder, void* ctx) {
            auto* listing = static_cast<walk*>(ctx);
            if (!is_folder && is_saved_game_file(listing->from + name)) listing->names.push_back(name);
            return 1;
        },
        &w);
    std::sort(w.names.begin(), w.names.end());
    int moved = 0;
    for (const std::string& name : w.names) {
        const std::string from = w.from + name, to = w.to + name;
        char why[300];
        std::string line;
        if (plat_move_file(from.c_str(), to.c_str(), why, sizeof why)) {
            ++moved;
            line = "The saved game \"" + name + "\" moved from " + w.from + " to " + w.to + ".";
        } else {
            line = "The saved game \"" + name + "\" stays in " + w.from + " (" + why + ").";
        }
        log_one_line(line);
    }
    return moved;
}

int SAVED_check_game(const char* path, unsigned char* image, char* why) {
    FILE* f = plat_fopen(path, "rb");
    if (!f) {
        C_to_C("The file cannot be opened.", why);
        return 0;
    }
    size_t n = fread(image, 1, SAVED_GAME_BYTES, f);
    int extra = fgetc(f);
    fclose(f);
    if (n < HEADER_BYTES || image[0] != 'i') {
        C_to_C("The file is not a saved game.", why);
        return 0;
    }
    // A save of another version means other things by its codes: it is refused whole, whatever
    // its length, before any of it is read as this version's.
    const int32_t version = read_le32(image + 1);
    if (version > SAVED_VERSION) {
        snprintf(why, STR_LEN,
                 "The saved game was made by a newer version of Quarrant (saved games of version %d); "
                 "this one reads saved games of version %d.",
                 int(version), SAVED_VERSION);
        return 0;
    }
    if (version < SAVED_VERSION) {
        snprintf(why, STR_LEN,
                 "The saved game was made by an older version of Quarrant (saved games of version %d); "
                 "this one reads saved games of version %d.",
                 int(version), SAVED_VERSION);
        return 0;
    }
    if (n != SAVED_GAME_BYTES || extra != EOF) {
        C_to_C("The saved game is damaged (wrong length).", why);
        return 0;
    }
    return image_sound(image, why) ? 1 : 0;
}

void SAVED_apply_game(const unsigned char* image) {
    size_t at = HEADER_BYTES;
    for (const block& b : blocks) {
        memcpy(b.data, image + at, b.bytes);
        at += b.bytes;
    }
    // A save of an earlier build, which kept no fit-out there, gives each place the empty one: the
    // next battle then arms it as a machine that came without weapons.
    for (int a = 0; a < FLEET_USED; ++a) ata1_unpack_fit_out(&ata1[a], &ata2[a]);
}

int SAVED_save_command() {
    if (mnw.win_mode != SCR_GALAXY) {
        MACIBM_alert(0, "You can only save games between turns.", "(When at the Galactic Planning Screen).", "", "",
                     ALERT_NOTICE);
        return 0;
    }
    bool chosen = saved_game_browser(WIN_SAVE, 8, msc.saved_game_file, msc.saved_game_path) != 0;
    // As the data-file writer does, the chosen path itself takes the written form.
    if (chosen) {
        ouf_path_form(msc.saved_game_path);
        // What an earlier save cut off midway left in the folder goes now.
        char folder[STR_LEN];
        C_to_C(msc.saved_game_path, folder);
        if (char* slash = strrchr(folder, '/')) {
            slash[1] = 0;
            SAVED_remove_stale_temporaries(folder);
        }
    }
    if (!chosen || !SAVED_write_game(msc.saved_game_path)) {
        MACIBM_alert(0, "Could not save game!", "", "", msc.saved_game_path, ALERT_NOTICE);
        return 0;
    }
    msc.game_dirty = 0;
    return 1;
}

void SAVED_write_settings() {
    handle_prefs(PREFS_GENERAL, PREFS_WRITE, gen_path);
    char quick[STR_LEN];
    quick_choice_path(gen_path, quick, sizeof quick);
    quick_choice_write(quick);
}

void APPLICATION_handlemenu(int code) {
    if (code == 0) {
        MACIBM_alert(0, "", "", "", "", ALERT_ABOUT);
    } else if (code == CMD_QUIT) {
        if (!offer_save()) return;
        SAVED_write_settings();
        gdone = 1;
    } else if (code == CMD_NEW) {
        if (!offer_save()) return;
        BTN_util_switch_screen(-1, -1, SCR_INTRO);
    } else if (code == CMD_HELP_ON) {
        set.galaxy_help_up = 1;
    } else if (code == CMD_HELP_OFF) {
        set.galaxy_help_up = 0;
    } else if (code == CMD_SAVE) {
        SAVED_save_command();
    } else if (code == CMD_LOAD) {
        load_command();
    }
}
