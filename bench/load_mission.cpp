// Loading the battle world of the largest generated city planet: the whole load_mission, with the
// share spent reading bitmaps and uploading textures reported apart from the data work (terrain,
// land use, city, object files, forests, placement).  Aim: the whole world in 50 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bench_setup.h"
#include "platform/platform.h"
#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "util/kv_string.h"

namespace {

bool ready() {
    static int ok = -1;
    if (ok < 0) {
        ok = bench_gl_window(640, 480);
        bench_resource_paths();
        mnw.tres = 5;
        mnw.win_mode = SCR_QUICKPREFS;
        sta2.drop_dis = 2500;
        for (int d = 0; d <= 360; ++d) {
            lookup_sin[d] = sinf(d * 3.14159265f / 180);
            lookup_cos[d] = cosf(d * 3.14159265f / 180);
        }
        for (int a = 0; a < 20; ++a) ata2[a].type = a < 5 || (a >= 10 && a < 15) ? 1 : -1;
        // One load first, so that the timed ones see warm file caches and a started GL driver.
        if (ok == 1) {
            C_to_C("ter_c_harbour", sta1.pla_name);
            load_mission();
        }
    }
    return ok == 1;
}

void load(benchmark::State& state, const char* planet) {
    if (!ready()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    double tex = 0, total = 0;
    int objects = 0;
    for (auto _ : state) {
        world_forget_planet();  // force the rebuild
        C_to_C(planet, sta1.pla_name);
        mnw.prd = 0.1f;
        const auto t0 = std::chrono::steady_clock::now();
        load_mission();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        tex += world_texture_seconds;
        objects = obj_max_use;
    }
    const double n = double(state.iterations());
    state.counters["texture_s"] = tex / n;
    state.counters["data_s"] = (total - tex) / n;
    state.counters["objects"] = objects;
    state.counters["strips"] = strip_max_use;
}

void BM_LoadCityHarbour(benchmark::State& s) { load(s, "ter_c_harbour"); }
void BM_LoadCityMeridian(benchmark::State& s) { load(s, "ter_c_meridian"); }
void BM_LoadHills(benchmark::State& s) { load(s, "ter_h_highland"); }

}  // namespace

BENCHMARK(BM_LoadCityHarbour)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadCityMeridian)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadHills)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
