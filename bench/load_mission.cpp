// Loading the battle world of the largest generated city planet: the whole load_mission, with the
// share spent reading bitmaps and uploading textures reported apart from the data work (terrain,
// land use, city, object files, forests, placement).  Aim: the whole world in 50 ms.  After the
// runs it prints the median load of the largest city planet beside the aim, with its processor
// time (the machine may be shared).  `--fingerprint` instead loads each planet once from the
// first state of the battle's generator and of the drawing's, and prints a hash of what the load
// built (terrain, land use, objects and their geometry, the land-use texturing, the camouflage, the
// battle's generator's state after it) and of every texture it left, each level read back: two
// builds of the loader must print the same.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_setup.h"
#include "gbench_main.h"
#include "platform/platform.h"
#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "render/land_textures.h"
#include "util/random.h"
#include "util/game_strings.h"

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
        for (int a = 0; a < ATAW_SLOTS; ++a)
            ata2[a].type = a < 5 || (a >= SIDE_SLOTS && a < SIDE_SLOTS + 5) ? CLASS_ATLANTIC : NO_CLASS;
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

// FNV-1a over the bytes of each part.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    void add(const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t k = 0; k < n; ++k) h = (h ^ b[k]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        add(&v, sizeof v);
    }
};

uint64_t world_hash() {
    Hash w;
    w.add(planexyz), w.add(planenrml), w.add(planest), w.add(landuse);
    w.add(obj_max_use);
    w.add(obj_name, sizeof obj_name[0] * obj_max_use);
    w.add(obj_xyzpa, sizeof obj_xyzpa[0] * obj_max_use);
    w.add(obj_dxyz, sizeof obj_dxyz[0] * obj_max_use);
    w.add(obj_sections, sizeof obj_sections[0] * obj_max_use);
    w.add(obj_sectype, sizeof obj_sectype[0] * obj_max_use);
    w.add(obj_geo_index, sizeof obj_geo_index[0] * obj_max_use);
    w.add(point_max_use), w.add(line_max_use), w.add(strip_max_use);
    w.add(point_xyz_rgb, sizeof point_xyz_rgb[0] * point_max_use);
    w.add(line__xyz_rgb, sizeof line__xyz_rgb[0] * line_max_use);
    w.add(strip_xyz, sizeof strip_xyz[0] * strip_max_use);
    w.add(strip_nrm_st, sizeof strip_nrm_st[0] * strip_max_use);
    w.add(strip_tex, sizeof strip_tex[0] * strip_max_use);
    w.add(strip_TBL, sizeof strip_TBL[0] * strip_max_use);
    w.add(objtex_name), w.add(objtex_numb), w.add(objtex_count);
    w.add(avail), w.add(city_here), w.add(mono_dir), w.add(mono_y), w.add(camo_paint);
    w.add(PLOT_planetex), w.add(BORD_planetex), w.add(BORD_alphatex);
    w.add(land_tex_dx), w.add(land_tex_dy), w.add(con.tex_tiles), w.add(ram.vram);
    w.add(sta2);
    w.add(rand_state());
    return w.h;
}

// Every texture id the game may use, each level as RGBA bytes with its size, format and parameters.
uint64_t texture_hash(int* count) {
    Hash t;
    static std::vector<unsigned char> texels(1024 * 1024 * 4);
    *count = 0;
    for (int id = 0; id < VRAM_IDS; ++id) {
        if (!glIsTexture(GLuint(id))) continue;
        ++*count;
        glBindTexture(GL_TEXTURE_2D, GLuint(id));
        OGL_bindtex_forget(id);
        t.add(id);
        GLint p[4];
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, p + 0);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, p + 1);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, p + 2);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, p + 3);
        t.add(p);
        for (int level = 0; level < 12; ++level) {
            GLint w = 0, h = 0, f = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_INTERNAL_FORMAT, &f);
            if (w <= 0 || h <= 0 || w > 1024 || h > 1024) break;
            t.add(level), t.add(w), t.add(h), t.add(f);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            t.add(texels.data(), size_t(w) * h * 4);
        }
    }
    return t.h;
}

int fingerprint() {
    if (!ready()) {
        std::printf("no OpenGL context\n");
        return 1;
    }
    for (const char* planet : {"ter_c_harbour", "ter_c_meridian", "ter_h_highland"}) {
        world_forget_planet();
        C_to_C(planet, sta1.pla_name);
        mnw.prd = 0.1f;
        rand_set_state(1);
        look_rand_set_state(1);  // the mipmaps that pick their texels draw from it
        if (load_mission() != 1) {
            std::printf("%s did not load\n", planet);
            return 1;
        }
        const uint64_t w = world_hash();
        int n = 0;
        const uint64_t t = texture_hash(&n);
        std::printf("%-16s world %016llx  textures %016llx (%d)\n", planet, (unsigned long long)w,
                    (unsigned long long)t, n);
    }
    return 0;
}

void BM_LoadCityHarbour(benchmark::State& s) { load(s, "ter_c_harbour"); }
void BM_LoadCityMeridian(benchmark::State& s) { load(s, "ter_c_meridian"); }
void BM_LoadHills(benchmark::State& s) { load(s, "ter_h_highland"); }

}  // namespace

BENCHMARK(BM_LoadCityHarbour)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadCityMeridian)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadHills)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--fingerprint") == 0) return fingerprint();
    if (!bench_run_registered(argc, argv)) return 1;
    if (load_failed) {
        std::printf("a planet did not load: no figure\n");
        return 1;
    }
    if (harbour_wall.empty()) return 0;
    const double ms = 1e3 * bench_median(harbour_wall);
    std::printf(
        "load_mission of the largest city planet (ter_c_harbour): %.1f ms (median of %zu), processor %.1f ms; "
        "aim at most 50 ms: %s\n",
        ms, harbour_wall.size(), 1e3 * bench_median(harbour_cpu), ms <= 50 ? "met" : "NOT MET");
    return 0;
}
