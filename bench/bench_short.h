// The short run of the benchmarks: each program given --short measures its cases briefly, with a
// fraction of its usual repetitions, and prints what it always prints (the figures are rough, the
// aims are printed as ever).  CI runs every benchmark so, so that a change that breaks one fails
// there.
#pragma once
#include <cstring>

// Whether the arguments ask for the short run.
inline bool bench_short_run(int argc, char** argv) {
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--short") == 0) return true;
    return false;
}
