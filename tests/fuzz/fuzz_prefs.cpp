// libFuzzer target for both preferences files: the first byte chooses the general or the display
// file, the rest is the file, read as start-up reads it.  What the reader promises must hold
// whatever the bytes: the display size and language in range, the step limited, the address text
// terminated within its field, the galaxy size and difficulty usable by the screens that take them.
// And nothing is lost: a file that is ignored stays as it was on disk, and a damaged one is
// replaced by a good file that reads back without a word.
#include <cmath>
#include <string>

#include "campaign/campaign.h"
#include "fuzz_support.h"
#include "setup/armataw.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/campaign_records.h"
#include "tests/support/prefs_defaults.h"
#include "util/kv_prefs.h"
#include "util/kv_string.h"

namespace {

int read_prefs(int prf, const std::string& file) {
    char path[500];
    C_to_C(file.c_str(), path);
    return handle_prefs(prf, PREFS_READ, path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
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
