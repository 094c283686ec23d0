// The walker dynamics of a full battle: update_ataw for all 20 occupied slots, one battle step,
// on the largest generated city planet, the fleets walking and turning.  Aim: well under 0.5 ms
// per step on one core.  The world's data is loaded without textures, so no window is needed.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_setup.h"
#include "gbench_main.h"
#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "platform/platform.h"
#include "setup/init_ataw.h"
#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "records/campaign_records.h"
#include "shell/qrt_main.h"
#include "util/numeric.h"
#include "util/game_strings.h"

namespace {

bool ready() {
    static int ok = -1;
    if (ok >= 0) return ok == 1;
    bench_resource_paths();
    MACIBM_set_constants();
    world_textures_off = 1;
    mnw.tres = 5;
    mnw.win_mode = SCR_BATTLE;
    sta2.game_type = GAME_QUICK;
    sta2.drop_dis = 2500;
    sta1.a = 0;
    ast[SIDE_HUMAN].tech_wpn = TOP_RESEARCH_LEVEL;
    const int human[5] = {CLASS_ATLANTIC, CLASS_OLYMPIC, CLASS_AGAMEMNON, CLASS_GALAXY, CLASS_TITANIC};
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        ata2[a].type = NO_CLASS;
        ata2[a].team = a < SIDE_SLOTS ? 0 : 1;
        const int cls = a < SIDE_SLOTS ? human[a % 5] : FIRST_ALIEN_CLASS + a % NUM_ALIEN_CLASSES;
        ata2[a].wpn_opt[0] = ata2[a].wpn_opt[1] = 1;
        ata2[a].wpn_opt[2] = ata2[a].wpn_opt[3] = 4;
        set_ataw_geo(a, cls);
    }
    C_to_C("ter_c_harbour", sta1.pla_name);
    load_mission();
    mnw.prd = BATTLE_TICK;  // one tick of the battle's clock, as a tick runs it
    msc.init_time = 5;
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        ata1[a].thrott_cha_req_RAT = (a % 4) * 0.33f;
        ata1[a].psidot_cha_req_RAT = (a % 3 - 1) * 0.3f;
    }
    ok = obj_max_use > 0 ? 1 : 0;
    return ok == 1;
}

void BM_UpdateAtaw20Slots(benchmark::State& state) {
    if (!ready()) {
        state.SkipWithError("the city planet did not load");
        return;
    }
    // settle first, so the timed steps are a walking battle
    for (int k = 0; k < 200; ++k)
        for (int a = 0; a < ATAW_SLOTS; ++a) update_ataw(a, 1);
    for (auto _ : state) {
        for (int a = 0; a < ATAW_SLOTS; ++a) update_ataw(a, 1);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = obj_max_use;
}

}  // namespace

BENCHMARK(BM_UpdateAtaw20Slots)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return bench_run_registered(argc, argv) ? 0 : 1; }
