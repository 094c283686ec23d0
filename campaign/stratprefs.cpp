// The strategic set-up screen (screen 3): galaxy size and difficulty, a fresh galaxy turning in
// the preview, and the way on to the galactic planning screen.
#include "campaign/campaign.h"
#include "gfx/widgets.h"
#include "records/game_records.h"
#include "records/shell_records.h"
#include "util/numeric.h"
#include "util/random.h"

namespace {

// A new random view of the preview, as the 2-second pulse gives one.
void new_preview_view() {
    const float D = sta2.gal_maxDIM;
    msc.map_dis = fltrand(3.6f, 4.0f) * D;
    msc.map_psi = fltrand(0, 60);
    msc.map_the = fltrand(0, 60);
}

}  // namespace

void start_stratprefs() {
    sta2.vic_human = 0;
    sta2.vic_alien = 0;
    old_size = -999;  // the first frame makes a new galaxy
    // The preview looks at the whole galaxy from the first frame, not only from the first pulse.
    sta2.size = intlim(sta2.size, 1, 7);
    galaxy_set_dimensions();
    new_preview_view();
}

void handle_stratprefs() {
    sta1.difficulty = intlim(sta1.difficulty, 1, 5);

    static const char* const size_labels[7] = {"size:|infant",     "     |present",  "     |moderate", "     |major",
                                               "     |tremendous", "     |gigantic", "     |colossal"};
    for (int k = 0; k < 7; ++k)
        BTN_is_int(95, 690.0f - 20 * k, &sta2.size, k + 1, size_labels[k], "This is the Galaxy size.");
    static const char* const difficulty_labels[5] = {"vantle:|playdough", "        |rubber", "        |aluminum",
                                                     "        |steel", "        |diamond"};
    for (int k = 0; k < 5; ++k)
        BTN_is_int(95, 530.0f - 20 * k, &sta1.difficulty, k + 1, difficulty_labels[k],
                   "This is the simulation difficulty.");

    // A size from an old preferences file outside the seven steps is taken as the nearest one.
    sta2.size = intlim(sta2.size, 1, 7);
    galaxy_set_dimensions();
    if (mnw.puff05) new_preview_view();
    display_galaxy(170, 48, 816, 654, -1, 1);
    if (old_size != sta2.size) {
        old_size = sta2.size;
        generate_galaxy();
    }
    BTN_util_switch_screen(732, 14, SCR_INTRO);
    BTN_util_switch_screen(862, 14, SCR_GALAXY);
}
