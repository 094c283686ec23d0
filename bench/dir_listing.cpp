// The browser lists its folder on every pass: the cost of one full listing of 1000 entries
// (enumeration, the folder test, the filter and one sort).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gbench_main.h"
#include "records/shell_records.h"
#include "util/folder_listing.h"

namespace {

struct Folder {
    std::string path;
    Folder() {
        char t[] = "/tmp/qr_bench_dir_XXXXXX";
        path = std::string(mkdtemp(t)) + "/";
        for (int i = 0; i < 1000; ++i) {
            char n[32];
            snprintf(n, sizeof n, "game %04d.sav", (i * 7919) % 1000);
            fclose(fopen((path + n).c_str(), "w"));
        }
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

void BM_GetDirItems1000(benchmark::State& state) {
    static Folder folder;
    snprintf(wrk_path, sizeof wrk_path, "%s", folder.path.c_str());
    for (auto _ : state) benchmark::DoNotOptimize(GetDirItems(8));
}
BENCHMARK(BM_GetDirItems1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_run_registered(argc, argv) ? 0 : 1; }
