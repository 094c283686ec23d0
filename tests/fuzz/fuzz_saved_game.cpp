// libFuzzer target for the saved strategic game: any bytes as a saved-game file, checked and (when
// sound) taken into the campaign records as the Load Game command does.  A refused file must leave
// the running campaign untouched and give its reason; an accepted one must be whole and of this
// version (a save of another version is never read by this one's codes) and leave the campaign,
// the fleet places' fit-outs among it, in range, as the planning screen's fleet and map logic and
// the next turn then use it.
//
// QUARRANT_FUZZ_MAKE_SEED=<file> writes a saved game of a newly generated galaxy there and ends
// (scripts/fuzz.sh makes its seed so).
#include <cmath>
#include <string>

#include "campaign/campaign.h"
#include "campaign/campaign_turn.h"
#include "fuzz_support.h"
#include "records/ataw_records.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/catalogue.h"
#include "records/campaign_records.h"
#include "shell/qrt_main.h"
#include "shell/saved_game.h"
#include "tests/support/campaign_checks.h"
#include "tests/support/fresh_records.h"
#include "util/game_strings.h"

namespace {

unsigned char image[SAVED_GAME_BYTES];
unsigned char snapshot[sizeof pla + sizeof sta2 + sizeof ast + sizeof msc];

size_t take_snapshot(unsigned char* out) {
    size_t at = 0;
    for (auto b : {std::make_pair((const void*)pla, sizeof pla), std::make_pair((const void*)&sta2, sizeof sta2),
                   std::make_pair((const void*)ast, sizeof ast), std::make_pair((const void*)&msc, sizeof msc)}) {
        memcpy(out + at, b.first, b.second);
        at += b.second;
    }
    return at;
}

// A new galaxy from fresh records and a fresh strategist: every input is read over the same
// campaign, whatever the inputs before it loaded (a finding then repeats from its input alone).
void fresh_campaign() {
    quicktest::fresh_records();
    alien_reset_run_state();
    sta2.game_type = GAME_STRATEGIC;
    sta2.size = 3;
    galaxy_set_dimensions();
    generate_galaxy();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MACIBM_set_constants();
    fz::reset_alerts();
    strat_battle_hook = campaign_checks::decide_by_survivors;
    fresh_campaign();
    if (const char* seed = getenv("QUARRANT_FUZZ_MAKE_SEED")) {
        char path[500];
        C_to_C(seed, path);
        exit(SAVED_write_game(path) ? 0 : 1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fz::reset_alerts();
    const std::string file = fz::scratch() + "campaign";
    fz::write_file(file, data, size);

    unsigned char* before = snapshot;
    static unsigned char now[sizeof snapshot];
    take_snapshot(before);
    char why[500] = "";
    if (!SAVED_check_game(file.c_str(), image, why)) {
        fz::expect(why[0] != 0 && fz::terminated(why, sizeof why), "a saved game refused without a reason");
        take_snapshot(now);
        fz::expect(memcmp(before, now, sizeof now) == 0, "a refused saved game changed the campaign");
        return 0;
    }
    // Only a whole save of this version: 'i', SAVED_VERSION little-endian, then the blocks.
    const uint8_t header[] = {'i', uint8_t(SAVED_VERSION), uint8_t(SAVED_VERSION >> 8), uint8_t(SAVED_VERSION >> 16),
                              uint8_t(SAVED_VERSION >> 24)};
    fz::expect(size == SAVED_GAME_BYTES && memcmp(data, header, sizeof header) == 0,
               "a saved game of another version or length taken");
    SAVED_apply_game(image);

    fz::expect(sta2.game_type == GAME_STRATEGIC, "game type");
    fz::expect(sta2.num_pla >= 1 && sta2.num_pla <= PLA_MAX, "planet count");
    fz::expect(fz::terminated(msc.saved_game_file, sizeof msc.saved_game_file) &&
                   fz::terminated(msc.saved_game_path, sizeof msc.saved_game_path) &&
                   fz::terminated(sta2.mis_string, sizeof sta2.mis_string),
               "texts");
    for (const ast_struct& side : ast)
        fz::expect(side.tech_wpn >= 0 && side.tech_wpn <= TOP_RESEARCH_LEVEL, "technology level");
    for (int p = 0; p < sta2.num_pla; ++p) {
        fz::expect(fz::terminated(pla[p].name, sizeof pla[p].name), "planet name");
        fz::expect(pla[p].owner >= SIDE_HUMAN && pla[p].owner <= SIDE_NONE && pla[p].type >= PLA_TERRAFORM &&
                       pla[p].type <= PLA_BLACKHOLE,
                   "planet owner");
        for (int f = 0; f < PLA_FLEET_SLOTS; ++f)
            fz::expect(pla[p].fleet_typ[f] >= NO_CLASS && pla[p].fleet_typ[f] < NUM_CLASSES &&
                           pla[p].fleet_des[f] >= 0 && pla[p].fleet_des[f] < sta2.num_pla,
                       "fleet");
    }
    for (int a = 0; a < FLEET_USED; ++a) {
        const ata2_struct& s = ata2[a];
        for (int k = 0; k < ATAW_MOUNTS; ++k)
            fz::expect(s.wpn_opt[k] >= 0 && s.wpn_opt[k] < NUM_HUMAN_WPN_TYPES, "a fit-out's weapon");
        fz::expect(s.rac_rate_i >= 0 && s.rac_rate_i < NUM_PLANTS && s.bat_stor_i >= 0 && s.bat_stor_i < NUM_PLANTS &&
                       s.eng_rate_i >= 0 && s.eng_rate_i < NUM_PLANTS && s.arm_mass_i >= 0 &&
                       s.arm_mass_i < NUM_ARMOUR && s.jet_time_i >= 0 && s.jet_time_i < NUM_JETS,
                   "a fit-out's steps");
    }
    // The planning screen's logic over the loaded campaign, then one whole turn: the alien
    // strategist, the accounts and the resolution, its battles decided by the survivors.
    sort_planet_fleets();
    static unsigned char link[PLA_MAX][PLA_MAX];
    for (int side = 0; side < 2; ++side) galaxy_links(side, link, nullptr);
    human_max_class();
    for (int p = 0; p < sta2.num_pla; ++p) drag_energy(p, (p + 1) % sta2.num_pla);
    mnw.win_mode = SCR_GALAXY;
    campaign_checks::resolve_turn();
    fz::expect(sta2.num_pla >= 1 && sta2.num_pla <= PLA_MAX && !sta2.turn_in_progress, "the turn after loading");

    fresh_campaign();  // the next input starts from a good campaign again
    return 0;
}
