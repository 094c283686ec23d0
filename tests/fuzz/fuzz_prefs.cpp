// libFuzzer target for both preferences files and the Quick Game choices kept beside them: the
// first byte chooses the file (odd: the display file, 2: the Quick Game choices, any other: the
// general file), the rest is the file, read as start-up reads it.  What the reader promises must hold
// whatever the bytes: the display size and language in range, the step limited, the address text
// terminated within its field, the galaxy size and difficulty usable by the screens that take them.
// And nothing is lost: a file that is ignored stays as it was on disk, and a damaged one is
// replaced by a good file that reads back without a word.  Quick Game choices are taken whole and
// sound (classes, fit-outs, the own slot, the time of day, a planet folder's name) or not at all,
// and their file is only read.
#include <cmath>
#include <string>

#include "campaign/campaign.h"
#include "fuzz_support.h"
#include "setup/armataw.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/campaign_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "setup/quick_choice.h"
#include "tests/support/prefs_defaults.h"
#include "util/preferences.h"
#include "util/game_strings.h"

namespace {

int read_prefs(int prf, const std::string& file) {
    char path[500];
    C_to_C(file.c_str(), path);
    return handle_prefs(prf, PREFS_READ, path);
}

// The Quick Game choices: what quick_choice_read takes is sound when it is put back, and what it
// refuses leaves the records as they were.
int quick_choices(const uint8_t* data, size_t size) {
    const std::string file = fz::scratch() + "Quarrant Quick Game.prf";
    fz::write_file(file, data, size);
    const std::string before(reinterpret_cast<const char*>(data), size);
    fz::reset_alerts();
    for (int i = 0; i < QUICK_CHOICE_ROWS; ++i) {
        ata2[i].type = CLASS_TORNADO;
        for (int32_t& w : ata2[i].wpn_opt) w = 5;
        ata2[i].rac_rate_i = ata2[i].bat_stor_i = ata2[i].eng_rate_i = ata2[i].arm_mass_i = ata2[i].jet_time_i = 1;
    }
    sta1.a = 2;
    sta1.time_of_day = 1;
    C_to_C("ter_h_highland", sta1.pla_name);
    quick_choice_forget();
    const int taken = quick_choice_read(file.c_str());
    fz::expect(fz::alerts().fatal == 0, "a Quick Game choices file ended the run");
    fz::expect(fz::read_file(file) == before, "reading the Quick Game choices changed their file");
    if (!taken) {
        fz::expect(!quick_choice_restore(), "refused Quick Game choices were kept");
        fz::expect(ata2[0].type == CLASS_TORNADO && sta1.a == 2 && sta1.time_of_day == 1,
                   "refused Quick Game choices changed the records");
        return 0;
    }
    fz::expect(fz::alerts().notice == 0, "Quick Game choices were taken and also called damaged");
    fz::expect(quick_choice_restore(), "taken Quick Game choices were not kept");
    for (int i = 0; i < QUICK_CHOICE_ROWS; ++i) {
        const ata2_struct& s = ata2[i];
        fz::expect(s.type >= NO_CLASS && s.type <= LAST_HUMAN_CLASS, "a fleet row's class");
        for (int32_t w : s.wpn_opt) fz::expect(w >= 0 && w <= 17, "a fleet row's weapon");
        fz::expect(s.rac_rate_i >= 0 && s.rac_rate_i < NUM_PLANTS && s.bat_stor_i >= 0 && s.bat_stor_i < NUM_PLANTS &&
                       s.eng_rate_i >= 0 && s.eng_rate_i < NUM_PLANTS && s.arm_mass_i >= 0 &&
                       s.arm_mass_i < NUM_ARMOUR && s.jet_time_i >= 0 && s.jet_time_i < NUM_JETS,
                   "a fleet row's fit-out");
    }
    fz::expect(sta1.a >= 0 && sta1.a < QUICK_CHOICE_ROWS, "the player's row");
    fz::expect(sta1.time_of_day >= 0 && sta1.time_of_day <= 3, "the time of day");
    fz::expect(fz::terminated(sta1.pla_name, sizeof sta1.pla_name) && !strpbrk(sta1.pla_name, "/\\:"),
               "the planet's name");
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] == 2) return quick_choices(data + 1, size - 1);
    const int prf = (data[0] & 1) ? PREFS_DISPLAY : PREFS_GENERAL;
    ++data, --size;
    const std::string file = fz::scratch() + (prf == PREFS_DISPLAY ? "Quarrant Resolution.prf" : "Quarrant1.prf");
    fz::write_file(file, data, size);
    const std::string before(reinterpret_cast<const char*>(data), size);

    fz::reset_alerts();
    prefs_defaults::start_up();
    const int ok = read_prefs(prf, file);
    fz::expect(fz::alerts().fatal == 0, "a preferences file ended the run");

    // the reader's own promises
    fz::expect(mnw.prd >= 0.001f && mnw.prd <= 0.08f, "simulation step");
    if (prf == PREFS_DISPLAY) {
        fz::expect(mnw.xres >= 1024 && mnw.xres <= 9999 && mnw.yres >= 768 && mnw.yres <= 9999, "display size");
        fz::expect(mnw.xres_req == mnw.xres && mnw.yres_req == mnw.yres, "requested display size");
        fz::expect(mnw.lang >= -1 && mnw.lang <= 5, "language");
    } else {
        fz::expect(mnw.tres >= 0 && mnw.tres <= 5, "texture level");
        fz::expect(fz::terminated(net.str_ipad_them[1], 16), "address text");
        // what the strategic set-up and the Arm ATAW screen make of the numbers read
        galaxy_set_dimensions();
        fz::expect(sta2.num_pla >= 1 && sta2.num_pla <= PLA_MAX, "galaxy size");
        const int n = arm_opponent_count(5, sta1.difficulty);
        fz::expect(n >= 0 && n <= 5, "opponent count");
    }

    // nothing lost
    const std::string after = fz::read_file(file);
    if (fz::alerts().notice == 0) {
        fz::expect(after == before, "a preferences file changed on disk without a word");
    } else {
        fz::expect(after != before, "a damaged preferences file was kept");
        fz::reset_alerts();
        fz::expect(read_prefs(prf, file) == 1 && fz::alerts().notice == 0 && fz::alerts().fatal == 0,
                   "the file written in place of a damaged one does not read back");
    }
    (void)ok;
    return 0;
}
