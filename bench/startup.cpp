// Start-up to the first frame of the title screen and back out, headless (offscreen video,
// silent sound), in a settings folder of its own.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "shell/qrt_main.h"

static void BM_StartupToFirstTitleFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char templ[] = "/tmp/quarrant_bench_XXXXXX";
    const char* dir = mkdtemp(templ);
    if (!dir || chdir(dir) != 0) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("QUARRANT_PREFS_DIR", (std::string(dir) + "/settings").c_str(), 1);
    setenv("QUARRANT_TEST_FRAMES", "1", 1);  // quit after the first pass, which draws the title
    for (auto _ : state) benchmark::DoNotOptimize(qrt_main(0, nullptr));
}
BENCHMARK(BM_StartupToFirstTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
