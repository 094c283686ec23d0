// Loading the battle world of the largest generated city planet: the whole load_mission, with the
// share spent reading bitmaps and uploading textures reported apart from the data work (terrain,
// land use, city, object files, forests, placement).  Aim: the whole world in 50 ms.  After the
// runs it prints the median load of the largest city planet beside the aim, with its processor
// time (the machine may be shared).
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_setup.h"
#include "platform/platform.h"
#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "util/kv_string.h"

namespace {

// The largest city planet's loads, wall clock and processor time of this thread, in seconds.
std::vector<double> harbour_wall, harbour_cpu;
bool load_failed = false;

double thread_cpu() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

bool ready() {
    static int ok = -1;
    if (ok < 0) {
        plat_prefer_large_pages();  // the heap as the game sets it up at start-up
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
        const double c0 = thread_cpu();
        const int loaded = load_mission();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        total += wall;
        if (std::strcmp(planet, "ter_c_harbour") == 0) {
            harbour_wall.push_back(wall);
            harbour_cpu.push_back(thread_cpu() - c0);
        }
        if (loaded != 1) {
            state.SkipWithError("the planet did not load (no resources beside the program?)");
            load_failed = true;
            return;
        }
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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (load_failed) {
        std::printf("a planet did not load: no figure\n");
        return 1;
    }
    if (harbour_wall.empty()) return 0;
    const double ms = 1e3 * bench_median(harbour_wall);
    std::printf("load_mission of the largest city planet (ter_c_harbour): %.1f ms (median of %zu), processor %.1f ms; "
                "aim at most 50 ms: %s\n",
                ms, harbour_wall.size(), 1e3 * bench_median(harbour_cpu), ms <= 50 ? "met" : "NOT MET");
    return 0;
}
