// The main of the Google Benchmark programs.  --short (bench_short.h) runs each benchmark for a
// hundredth of a second of iterations, at least one, instead of Google Benchmark's half second.
// Other arguments go to Google Benchmark.
#pragma once
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_short.h"

// Runs the registered benchmarks with the program's arguments; false on an argument that neither
// this nor Google Benchmark knows.
inline bool bench_run_registered(int argc, char** argv) {
    static char short_time[] = "--benchmark_min_time=0.01";
    std::vector<char*> args(argv, argv + argc);
    for (char*& a : args)
        if (std::strcmp(a, "--short") == 0) a = short_time;
    int n = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}
