// The helpers every physics and drawing step runs through, many times per frame.
#include <benchmark/benchmark.h>

#include <cstring>

#include "gbench_main.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

// The result goes to DoNotOptimize because the compiler could otherwise drop a call whose value is
// never read.
static void BM_fltrand(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(fltrand(-1.0f, 1.0f));
}
BENCHMARK(BM_fltrand);

static void BM_interp_fltwrap_fltlim(benchmark::State& st) {
    float x = 0;
    for (auto _ : st) {
        // x carries over from pass to pass (7.3, 14.6, 21.9 and on), so the helpers are timed on
        // changing input, not one constant.
        x = fltwrap(x + 7.3f, 0, 360);
        benchmark::DoNotOptimize(fltlim(interp(0, 0, 360, 100, x, 0), 10, 90));
    }
}
BENCHMARK(BM_interp_fltwrap_fltlim);

static void BM_flt_seedrand(benchmark::State& st) {
    int s = 0;
    // The mask runs the seed from 0 to 4095, then back to 0.
    for (auto _ : st) benchmark::DoNotOptimize(flt_seedrand(0, 1, s++ & 4095));
}
BENCHMARK(BM_flt_seedrand);

static void BM_C_plus_C(benchmark::State& st) {
    char a[500] = "Quarrant Resources:planets:", b[500] = "Vega", c[500];
    for (auto _ : st) {
        C_plus_C(a, b, c);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_C_plus_C);

// A false result from the runner becomes exit status 1.
int main(int argc, char** argv) { return bench_run_registered(argc, argv) ? 0 : 1; }
