// The battle frame on the largest city planet at 1024 x 768, beside the fill-only frame (a cleared
// window covered by three full-window textured quads) measured in the same run: the scene of 10
// against 10 walking in front of the cockpit by day and under a thunderstorm, the same with all 20
// firing, the terrain alone, and the machine and cockpit layers drawn alone (the ATAW models, the
// projectiles and effects, the HUD and overlays), each with its ratio to the fill-only frame.
// Aim: the day frame at most 2.5 times the fill-only frame, the thunderstorm and all firing 3.5.  Each figure is the
// median frame; the processor time a frame (the rasteriser's threads included) is printed beside it for the main
// scenes, as it is steadier than the wall clock on a loaded machine.  The day scene is also timed
// layer by layer (the rasteriser finished after each layer).
//
// `bench_battle_frame --scale 0.125` draws the same frames into a window an eighth the size: what
// is left then is the cost of the geometry (ours and the rasteriser's vertex stage), not of the
// pixels.  LP_NUM_THREADS=0 makes the rasteriser draw on the calling thread.
// `bench_battle_frame --shot prefix` first writes the day and the night scene, all 20 firing, as
// prefix-day.ppm and prefix-night.ppm: the same frames each run, so two builds can be compared
// pixel for pixel (the picture test compares them with the level of detail on and off).
// `bench_battle_frame --full` draws everything in full, with the level of detail off.
// `bench_battle_frame --short` is a run through, not the figures: 5 frames a measurement instead
// of 60 (the reference run too).
// The game runs the software renderer on fewer threads than there are processors (two of them it
// keeps for its own threads, see the platform's window set-up), so the fill-only frame the ratios
// are taken against is measured in a second run of this program with the renderer on every
// processor (--fill-reference): the machine's fill rate, not the game's.  The fill-only frame
// as the game's own window draws it is printed beside it.
// Last come two floors under each frame: its whole processor time spread evenly over every
// processor, and the renderer's threads' own share spread evenly over them; no sharing out of the
// same work between the threads makes a frame shorter than these.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <sched.h>
#include <string>
#include <unistd.h>

#include <sys/resource.h>
#include <time.h>

#include "bench_setup.h"
#include "bench_short.h"
#include "battle_frame_scene.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "gfx/texture_load.h"
#include "gfx/draw.h"
#include "platform/platform.h"
#include "render/ataw_model.h"
#include "render/plot_frame.h"
#include "render/plot_weapons.h"
#include "render/render_services.h"
#include "setup/init_ataw.h"
#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "shell/qrt_main.h"
#include "util/numeric.h"
#include "util/game_strings.h"

namespace {

using namespace battle_frame_scene;

constexpr int W = 1024, H = 768;
// the light of bench_sun(1), as the frame hands it to the machines
float sun_amb[4] = {0.3f, 0.3f, 0.3f, 1}, sun_dif[4] = {0.8f, 0.8f, 0.8f, 1};

// The machine and cockpit layers alone, in the frame's order.
void layers_frame() {
    glDepthMask(GL_TRUE);
    glClearColor(0.5f, 0.6f, 0.75f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    bench_camera();
    bench_sun(1);
    glFogf(GL_FOG_START, 1000);
    glFogf(GL_FOG_END, 2000);
    for (int a = 0; a < 20; ++a) plot_ataw(a, sun_amb, sun_dif);
    plot_weapons();
    plot_terrain_radar();
    OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    plot_windscreen();
    OGL_setstate(3, 0, 5, 7, 9, 11, 13);
    plot_hud();
    plot_reticle();
    plot_text_panels();
}

// Processor time of the whole program (the rasteriser's threads included), in ms.
double cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec)) /
           1e3;
}

// Processor time of the calling (main) thread alone, in ms: the serial part of the frame, which
// the rasteriser's threads wait on.
double main_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Processor time of the software renderer's own threads (the driver names them "llvmpipe-N"), in
// ms, and in *threads their number; no threads when the system does not tell.
double renderer_cpu_ms(int* threads) {
    *threads = 0;
    double ms = 0;
    DIR* d = opendir("/proc/self/task");
    if (!d) return 0;
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string task = std::string("/proc/self/task/") + e->d_name;
        char comm[64] = "";
        FILE* f = std::fopen((task + "/comm").c_str(), "r");
        if (!f) continue;
        const bool named = std::fgets(comm, sizeof comm, f) != nullptr;
        std::fclose(f);
        if (!named || std::strncmp(comm, "llvmpipe-", 9) != 0) continue;
        f = std::fopen((task + "/schedstat").c_str(), "r");
        if (!f) continue;
        unsigned long long ns = 0;
        if (std::fscanf(f, "%llu", &ns) == 1) ms += double(ns) / 1e6, ++*threads;
        std::fclose(f);
    }
    closedir(d);
    return ms;
}

double last_cpu = 0;           // processor ms a frame of the last measurement
double last_main_cpu = 0;      // the main thread's share of it
double last_renderer_cpu = 0;  // the renderer's threads' share of it
int renderer_threads = 0;

// The layers of plot_scn, timed through its probe with the rasteriser finished after each.
constexpr int kLayers = 8;
const char* const kLayerName[kLayers] = {"sky and stars", "terrain",          "scenery objects",   "clouds",
                                         "ATAWs",         "snow and weapons", "3-D terrain radar", "2-D layers"};
double layer_ms[kLayers], layer_main[kLayers], layer_all[kLayers], layer_renderer[kLayers];
std::chrono::steady_clock::time_point layer_t0;
double layer_main0 = 0, layer_all0 = 0, layer_renderer0 = 0;
void layer_probe(int layer) {
    glFinish();
    const auto t = std::chrono::steady_clock::now();
    const double m = main_cpu_ms(), c = cpu_ms();
    // the renderer's threads are idle now; reading their counters takes this thread a while,
    // which the next layer's clocks start after
    int threads = 0;
    const double r = renderer_cpu_ms(&threads);
    if (layer >= 0 && layer < kLayers) {
        layer_ms[layer] += std::chrono::duration<double, std::milli>(t - layer_t0).count();
        layer_main[layer] += m - layer_main0;
        layer_all[layer] += c - layer_all0;
        layer_renderer[layer] += r - layer_renderer0;
    }
    layer_t0 = std::chrono::steady_clock::now(), layer_main0 = main_cpu_ms(), layer_all0 = cpu_ms(),
    layer_renderer0 = r;
}

// The median frame time, and in last_cpu the processor time a frame, which the neighbours
// disturb much less.
template <class F>
double ms_per_frame(F frame, int n) {
    float t = 0;
    for (int k = 0; k < 5; ++k) frame(t);  // warm
    glFinish();
    std::vector<double> ms;
    const double renderer0 = renderer_cpu_ms(&renderer_threads), cpu0 = cpu_ms(), main0 = main_cpu_ms();
    for (int k = 0; k < n; ++k) {
        t += 0.05f;
        const auto t0 = std::chrono::steady_clock::now();
        frame(t);
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    last_cpu = (cpu_ms() - cpu0) / n;
    last_main_cpu = (main_cpu_ms() - main0) / n;
    last_renderer_cpu = (renderer_cpu_ms(&renderer_threads) - renderer0) / n;
    return bench_median(ms);
}

// The window's pixels as a binary PPM, top row first.
bool write_ppm(const char* path, int w, int h) {
    std::vector<unsigned char> px(size_t(w) * size_t(h) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (int y = h - 1; y >= 0; --y) std::fwrite(&px[size_t(y) * size_t(w) * 3], 1, size_t(w) * 3, f);
    return std::fclose(f) == 0;
}

// The fixed frames of --shot, written as pictures.
void shots(const char* prefix, int w, int h) {
    const char* names[2] = {"day", "night"};
    for (int k = 0; k < 2; ++k) {
        fixed_frame(k);
        char path[600];
        std::snprintf(path, sizeof path, "%s-%s.ppm", prefix, names[k]);
        std::printf("%s %s\n", write_ppm(path, w, h) ? "wrote" : "could not write", path);
    }
}

// The processors this program may run on.
int processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return 1;
}

// The fill-only frame (median ms) and its processor time, measured by this program run again with
// the renderer on every processor; false when that run gave no figure.
bool fill_reference(float scale, bool brief, double* ms, double* cpu) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    self[n] = 0;
    std::string quoted = "'";
    for (const char* c = self; *c; ++c) quoted += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
    quoted += "'";
    char cmd[4300];
    std::snprintf(cmd, sizeof cmd, "LP_NUM_THREADS=%d %s --fill-reference --scale %g%s", processors(), quoted.c_str(),
                  double(scale), brief ? " --short" : "");
    FILE* p = popen(cmd, "r");
    if (!p) return false;
    char line[256];
    bool got = false;
    while (std::fgets(line, sizeof line, p))
        if (std::sscanf(line, "fill-reference %lf %lf", ms, cpu) == 2) got = true;
    return pclose(p) == 0 && got;
}

}  // namespace

int main(int argc, char** argv) {
    plat_prefer_large_pages();  // the game's heap, as its start-up sets it
    const bool brief = bench_short_run(argc, argv);
    const int n = brief ? 5 : 60;  // frames a measurement
    float scale = 1;
    const char* shot = nullptr;
    bool reference_run = false;
    for (int k = 1; k + 1 < argc; ++k) {
        if (std::strcmp(argv[k], "--scale") == 0) scale = fltlim(float(std::atof(argv[k + 1])), 0.05f, 1);
        if (std::strcmp(argv[k], "--shot") == 0) shot = argv[k + 1];
    }
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--full") == 0) plot_level_of_detail = false;
        if (std::strcmp(argv[k], "--fill-reference") == 0) reference_run = true;
    }
    if (reference_run) {
        if (!setup(scale)) return 1;  // as the run itself stands when it measures its own
        const double ms = ms_per_frame([](float) { bench_fill_frame(3); }, n);
        std::printf("fill-reference %.4f %.4f\n", ms, last_cpu);
        return 0;
    }
    double ref = 0, ref_cpu = 0;
    const bool have_ref = !shot && fill_reference(scale, brief, &ref, &ref_cpu);
    if (!setup(scale)) return 1;
    mnw.prd = 0.05f;
    set.radhud_up = 1;
    set.brief_up = 1;
    if (shot) shots(shot, int(W * scale), int(H * scale));
    double fill = ms_per_frame([](float) { bench_fill_frame(3); }, n);
    double fill_cpu = last_cpu;
    const double fill_main = last_main_cpu, fill_renderer = last_renderer_cpu;
    const double layers = ms_per_frame(
        [](float t) {
            mnw.elapsed_time += mnw.prd;
            place(t);
            fire(t);
            cockpit_camera();
            layers_frame();
        },
        n);
    sta1.time_of_day = 0;
    const int storm_was = sta2.tstorm;
    sta2.tstorm = 0;
    std::memset(wpn, 0, sizeof wpn);
    const double day = ms_per_frame([](float t) { scene_frame(t, false); }, n);
    const double day_cpu = last_cpu, day_main = last_main_cpu, day_renderer = last_renderer_cpu;
    plot_scn_probe = layer_probe;
    for (int k = 0; k < kLayers; ++k) layer_ms[k] = layer_main[k] = layer_all[k] = layer_renderer[k] = 0;
    for (int k = 0; k < n; ++k) scene_frame(0.05f * float(k), false);
    plot_scn_probe = nullptr;
    std::printf("  terrain window %d..%d x %d..%d, eye cell %d %d\n", mnw.i1_plot, mnw.i2_plot, mnw.j1_plot,
                mnw.j2_plot, mnw.ic_plot, mnw.jc_plot);
    const double terrain = ms_per_frame(
        [](float t) {
            scene_frame(t, false);  // the frame's camera, cone and colours
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            bench_camera();
            for (int k = 0; k < 4; ++k)
                terrain_grid_2d_3d(planexyz, mnw.i1_plot, mnw.j1_plot, mnw.i2_plot, mnw.j2_plot, mnw.ic_plot,
                                   mnw.jc_plot, 3, 200, 1);
        },
        n / 2);
    sta2.tstorm = 1;
    const double storm = ms_per_frame(
        [](float t) {
            lightning_step(mnw.prd);  // the strikes, as the battle's step makes them
            scene_frame(t, false);
        },
        n);
    const double storm_cpu = last_cpu, storm_main = last_main_cpu, storm_renderer = last_renderer_cpu;
    sta2.tstorm = storm_was;
    // where the time goes: the same scene without the scenery objects
    const int objects = obj_max_use;
    obj_max_use = 0;
    plot_objects_rebuild();
    const double bare = ms_per_frame([](float t) { scene_frame(t, false); }, n);
    obj_max_use = objects;
    plot_objects_rebuild();
    const double whole = ms_per_frame([](float t) { scene_frame(t, true); }, n);
    const double whole_cpu = last_cpu, whole_main = last_main_cpu, whole_renderer = last_renderer_cpu;
    const double models = ms_per_frame(
        [](float t) {
            place(t);
            cockpit_camera();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            bench_camera();
            for (int a = 0; a < 20; ++a) plot_ataw(a, sun_amb, sun_dif);
        },
        n);
    const double weapons = ms_per_frame(
        [](float t) {
            mnw.elapsed_time += mnw.prd;
            fire(t);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            bench_camera();
            plot_weapons();
        },
        n);
    const double hud = ms_per_frame(
        [](float) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
            plot_hud();
            plot_text_panels();
        },
        n);
    int live = 0;
    for (int k = 0; k < HIT_SLOTS; ++k)
        if (hit[k].time1 <= mnw.elapsed_time && mnw.elapsed_time <= hit[k].time2) ++live;
    std::printf("  live effects               %8d\n", live);
    std::printf("  the 20 ATAW models         %8.2f ms\n", models);
    std::printf("  projectiles and effects    %8.2f ms\n", weapons);
    std::printf("  HUD and text panels        %8.2f ms\n", hud);
    std::printf("  terrain, 4 times over the frame's window, less one frame: %.2f ms a pass\n", (terrain - day) / 4);
    std::printf("  the day scene layer by layer (rasteriser finished after each):");
    for (int k = 0; k < kLayers; ++k) std::printf("%s %s %.2f ms", k ? "," : "", kLayerName[k], layer_ms[k] / n);
    std::printf("\n  the same, processor ms a frame (main thread / renderer's threads / all threads):");
    for (int k = 0; k < kLayers; ++k)
        std::printf("%s %s %.2f / %.2f / %.2f", k ? "," : "", kLayerName[k], layer_main[k] / n, layer_renderer[k] / n,
                    layer_all[k] / n);
    std::printf("\n");
    if (scale != 1) std::printf("window scaled by %.3f\n", double(scale));
    std::printf("level of detail %s\n", plot_level_of_detail ? "on" : "off (--full)");
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("fill-only frame as the game's window draws it (%s renderer threads) %.2f ms\n",
                threads ? threads : "default", fill);
    if (have_ref) {
        std::printf(
            "fill-only frame with the renderer on all %d processors (the reference) %.2f ms, %.2f ms of processor time\n",
            processors(), ref, ref_cpu);
        fill = ref;
        fill_cpu = ref_cpu;
    } else {
        std::printf("no reference run: the ratios are to the fill-only frame above\n");
    }
    std::printf("fill-only frame              %8.2f ms\n", fill);
    std::printf("battle scene, day, cockpit   %8.2f ms  (%.2f x fill-only; aim at most 2.5)\n", day, day / fill);
    std::printf("battle scene, thunderstorm   %8.2f ms  (%.2f x fill-only; aim at most 3.5)\n", storm, storm / fill);
    std::printf("  the day scene without its %d scenery objects %.2f ms  (%.2f x fill-only)\n", objects, bare,
                bare / fill);
    std::printf("machines and cockpit layers  %8.2f ms  (%.2f x fill-only)\n", layers, layers / fill);
    std::printf("all 20 firing (plot_scn)     %8.2f ms  (%.2f x fill-only; aim at most 3.5)\n", whole, whole / fill);
    std::printf(
        "processor time a frame, all threads: fill-only %.2f ms, day %.2f ms (%.2f x), thunderstorm %.2f ms (%.2f x), all firing %.2f ms (%.2f x)\n",
        fill_cpu, day_cpu, day_cpu / fill_cpu, storm_cpu, storm_cpu / fill_cpu, whole_cpu, whole_cpu / fill_cpu);
    std::printf(
        "main thread's processor time a frame: fill-only %.2f ms, day %.2f ms, thunderstorm %.2f ms, all firing %.2f ms\n",
        fill_main, day_main, storm_main, whole_main);
    // the least any sharing out of the frame's work could take: all of it spread evenly over every
    // processor (how near the fill-only frame itself comes to that is printed beside it)
    const double n_p = processors();
    std::printf(
        "the whole processor time spread evenly over all %d processors: fill-only %.2f ms (%.0f %% of its frame), day %.2f ms (%.2f x fill-only), thunderstorm %.2f ms (%.2f x), all firing %.2f ms (%.2f x)\n",
        int(n_p), fill_cpu / n_p, 100 * fill_cpu / n_p / fill, day_cpu / n_p, day_cpu / n_p / fill, storm_cpu / n_p,
        storm_cpu / n_p / fill, whole_cpu / n_p, whole_cpu / n_p / fill);
    if (renderer_threads > 0) {
        // the pixels' own work: however well the main thread's work overlapped it, a frame takes
        // at least this, its renderer's work spread evenly over the renderer's threads
        const double n_r = renderer_threads;
        std::printf(
            "the renderer's %d threads' processor time a frame: fill-only %.2f ms, day %.2f ms, thunderstorm %.2f ms, all firing %.2f ms\n",
            renderer_threads, fill_renderer, day_renderer, storm_renderer, whole_renderer);
        std::printf(
            "  spread evenly over those threads: day %.2f ms (%.2f x fill-only), thunderstorm %.2f ms (%.2f x), all firing %.2f ms (%.2f x)\n",
            day_renderer / n_r, day_renderer / n_r / fill, storm_renderer / n_r, storm_renderer / n_r / fill,
            whole_renderer / n_r, whole_renderer / n_r / fill);
    }
    return 0;
}
