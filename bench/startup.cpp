// Start-up, from launch to the first frame of the title screen, beside its floor: a bare window with
// an OpenGL context, one 512 x 512 texture and a first frame (bench_startup_floor).  Both are
// launched as fresh processes, headless (offscreen video, silent sound), the game in a settings
// folder of its own; the time runs from the launch to the child's word that its first frame is
// presented.  The title screen's world is a random scenery planet, and some take far longer to
// load and draw than others, so the game is launched on every title planet in turn (the planet
// pinned, every random draw of start-up still made), each launch paired with a launch of the
// floor just before it, for three rounds.  Prints the median over all launches, each planet's
// median, the worst planet and the ratios to the floor's median, with the processor time of the
// children up to that frame.  Aim: start-up at most 3 times its floor, for the median launch and
// for the slowest title planet.
//   bench_startup --rounds N   N rounds instead of three
//   bench_startup --short   one round
//   bench_startup --game [planet]   (what the bench launches) the game to its first title frame
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "shell/intro.h"
#include "shell/qrt_main.h"

namespace {

double now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return 1e3 * double(t.tv_sec) + 1e-6 * double(t.tv_nsec);
}

double cpu_ms() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return 1e3 * double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-3 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// In the launched game: word of the first pass of the main loop, which presents the title screen.
void first_frame(int frame) {
    if (frame != 1) return;
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    std::printf("first frame, processor %.1f ms, page faults %ld\n", cpu_ms(), u.ru_minflt);
    std::fflush(stdout);
}

struct launch {
    double ms = -1, cpu = -1;
};

// Launches the program with the arguments (up to two; the first null ends them) and waits for its line that begins
// "first frame"; the time from the launch to that line, and the processor time the line reports.
launch run(const std::string& program, const char* arg, const char* arg2, const char* folder) {
    int fd[2];
    if (pipe(fd) != 0) return {};
    const double t0 = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fd[1], 1);
        close(fd[0]);
        close(fd[1]);
        if (folder && chdir(folder) != 0) _exit(2);
        execl(program.c_str(), program.c_str(), arg, arg2, (char*)nullptr);
        _exit(3);
    }
    close(fd[1]);
    launch r;
    FILE* in = fdopen(fd[0], "r");
    char line[500];
    while (in && fgets(line, sizeof line, in)) {
        if (std::strncmp(line, "first frame", 11) != 0) continue;
        r.ms = now_ms() - t0;
        const char* p = std::strstr(line, "processor ");
        if (p) r.cpu = std::atof(p + 10);
        break;
    }
    if (in) fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc > 1 && std::strcmp(argv[1], "--game") == 0) {
        setenv("QUARRANT_TEST_FRAMES", "1", 1);  // quit after the first pass
        g_test_frame_hook = first_frame;
        if (argc > 2) g_test_title_planet = argv[2];
        return qrt_main(0, nullptr);
    }

    int rounds = 3;
    if (argc > 2 && std::strcmp(argv[1], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[2]));
    if (argc > 1 && std::strcmp(argv[1], "--short") == 0) rounds = 1;

    char self[1000];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = 0;
    std::string dir(self);
    dir.erase(dir.rfind('/') + 1);

    // the title planets, as the title screen finds them in the resources beside the program
    std::vector<std::string> planets;
    if (DIR* d = opendir((dir + "Quarrant Resources/planets").c_str())) {
        while (dirent* e = readdir(d))
            if (intro_title_planet(e->d_name)) planets.push_back(e->d_name);
        closedir(d);
    }
    std::sort(planets.begin(), planets.end());
    if (planets.empty()) {
        std::printf("no title planets in %sQuarrant Resources/planets\n", dir.c_str());
        return 1;
    }

    char templ[] = "/tmp/quarrant_bench_XXXXXX";
    const char* folder = mkdtemp(templ);
    if (!folder) return 1;
    setenv("QUARRANT_PREFS_DIR", (std::string(folder) + "/settings").c_str(), 1);
    setenv("QUARRANT_DATA_DIR", (std::string(folder) + "/data").c_str(), 1);

    std::vector<double> game, floor, game_cpu, floor_cpu;
    std::vector<std::vector<double>> by_planet(planets.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t p = 0; p < planets.size(); ++p) {
            const launch f = run(dir + "bench_startup_floor", nullptr, nullptr, folder);
            const launch g = run(self, "--game", planets[p].c_str(), folder);
            if (f.ms < 0 || g.ms < 0) {
                std::printf("a launch gave no first frame (%s)\n", f.ms < 0 ? "the floor" : planets[p].c_str());
                return 1;
            }
            floor.push_back(f.ms), floor_cpu.push_back(f.cpu), game.push_back(g.ms), game_cpu.push_back(g.cpu);
            by_planet[p].push_back(g.ms);
        }
    const double gm = bench_median(game), fm = bench_median(floor);
    size_t worst = 0;
    std::printf("each title planet's median launch to its first title frame (ratio to the floor's median):\n");
    for (size_t p = 0; p < planets.size(); ++p) {
        const double m = bench_median(by_planet[p]);
        if (m > bench_median(by_planet[worst])) worst = p;
        std::printf("  %-16s %5.0f ms  %.2f\n", planets[p].c_str(), m, m / fm);
    }
    const double wm = bench_median(by_planet[worst]);
    std::printf(
        "launch to the first title frame: %.0f ms (median of %zu, %zu title planets in turn; %.0f .. %.0f), "
        "processor %.0f ms\n",
        gm, game.size(), planets.size(), *std::min_element(game.begin(), game.end()),
        *std::max_element(game.begin(), game.end()), bench_median(game_cpu));
    std::printf(
        "floor, a bare window with a 512 x 512 texture and a first frame: %.0f ms (median of %zu; %.0f .. %.0f), "
        "processor %.0f ms\n",
        fm, floor.size(), *std::min_element(floor.begin(), floor.end()), *std::max_element(floor.begin(), floor.end()),
        bench_median(floor_cpu));
    std::printf("ratio %.2f (processor time %.2f); slowest title planet %s %.2f; aim at most 3: %s\n", gm / fm,
                bench_median(game_cpu) / bench_median(floor_cpu), planets[worst].c_str(), wm / fm,
                gm <= 3 * fm && wm <= 3 * fm ? "met" : "NOT MET");
    std::string rm = std::string("rm -rf ") + folder;
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
