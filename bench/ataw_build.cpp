// Rebuilding every occupied slot: the editing screens do it each frame, so all 20 slots must take
// far less than a frame (the aim is under 1 ms on one core).
#include <benchmark/benchmark.h>

#include <cstring>

#include "gbench_main.h"
#include "setup/init_ataw.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/campaign_records.h"

namespace {

void fill_fleet() {
    con.pi = 3.1415927f;
    con.radtodeg = 180 / con.pi;
    con.degtorad = 1 / con.radtodeg;
    mnw.prd = 0.08f;
    sta2.game_type = GAME_QUICK;
    sta1.a = 0;
    ast[SIDE_HUMAN].tech_wpn = TOP_RESEARCH_LEVEL;
    std::memset(ata1, 0, sizeof ata1);
    std::memset(ata2, 0, sizeof ata2);
    // a human fleet of heavy, well-armed classes and the alien classes twice over
    static const int human[10] = {CLASS_TITANIC, CLASS_GALAXY,   CLASS_MARATHON, CLASS_AGAMEMNON, CLASS_TITANIC,
                                  CLASS_OLYMPIC, CLASS_ATLANTIC, CLASS_CYCLONE,  CLASS_HURON,     CLASS_GENESIS};
    static const int weapons[6] = {14, 6, 10, 12, 17, 9};
    for (int a = 0; a < ATAW_SLOTS; a++) {
        ata2[a].type = a < SIDE_SLOTS ? human[a] : FIRST_ALIEN_CLASS + (a % NUM_ALIEN_CLASSES);
        for (int k = 0; k < 6; k++) ata2[a].wpn_opt[k] = weapons[(k + a) % 6];
        ata2[a].eng_rate_i = 3;
        ata2[a].rac_rate_i = 4;
        ata2[a].bat_stor_i = 4;
        ata2[a].arm_mass_i = 5;
        ata2[a].jet_time_i = 2;
    }
}

void BM_BuildAllTwentySlots(benchmark::State& state) {
    fill_fleet();
    for (auto _ : state) {
        for (int a = 0; a < 20; a++) set_ataw_geo(a, ata2[a].type);
        benchmark::ClobberMemory();
    }
    int quads = 0;
    for (int a = 0; a < 20; a++) quads += ata2[a].geo_max;
    state.counters["quads"] = quads;
}
BENCHMARK(BM_BuildAllTwentySlots)->Unit(benchmark::kMicrosecond);

void BM_BuildLargestMachine(benchmark::State& state) {
    fill_fleet();
    for (int k = 0; k < 6; k++) ata2[0].wpn_opt[k] = 14;
    for (auto _ : state) {
        set_ataw_geo(0, CLASS_TITANIC);
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = ata2[0].geo_max;
}
BENCHMARK(BM_BuildLargestMachine)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_run_registered(argc, argv) ? 0 : 1; }
