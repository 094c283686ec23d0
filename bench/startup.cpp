// Start-up, from launch to the first frame of the title screen, beside its floor: a bare window with
// an OpenGL context, one 512 x 512 texture and a first frame (bench_startup_floor).  Both are
// launched as fresh processes, in turn, five times each, headless (offscreen video, silent sound),
// the game in a settings folder of its own; the time runs from the launch to the child's word that
// its first frame is presented.  Prints the medians, the ratio and the processor time of the
// children up to that frame.  Aim: start-up at most 3 times its floor.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_setup.h"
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
    std::printf("first frame, processor %.1f ms\n", cpu_ms());
    std::fflush(stdout);
}

struct launch {
    double ms = -1, cpu = -1;
};

// Launches the program with the arguments and waits for its line that begins "first frame"; the
// time from the launch to that line, and the processor time the line reports.
launch run(const std::string& program, const char* arg, const char* folder) {
    int fd[2];
    if (pipe(fd) != 0) return {};
    const double t0 = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fd[1], 1);
        close(fd[0]);
        close(fd[1]);
        if (folder && chdir(folder) != 0) _exit(2);
        execl(program.c_str(), program.c_str(), arg, (char*)nullptr);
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
        return qrt_main(0, nullptr);
    }

    char self[1000];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = 0;
    std::string dir(self);
    dir.erase(dir.rfind('/') + 1);
    char templ[] = "/tmp/quarrant_bench_XXXXXX";
    const char* folder = mkdtemp(templ);
    if (!folder) return 1;
    setenv("QUARRANT_PREFS_DIR", (std::string(folder) + "/settings").c_str(), 1);

    std::vector<double> game, floor, game_cpu, floor_cpu;
    for (int k = 0; k < 5; ++k) {
        const launch f = run(dir + "bench_startup_floor", nullptr, folder);
        const launch g = run(self, "--game", folder);
        if (f.ms < 0 || g.ms < 0) {
            std::printf("a launch gave no first frame (%s)\n", f.ms < 0 ? "the floor" : "the game");
            return 1;
        }
        floor.push_back(f.ms), floor_cpu.push_back(f.cpu), game.push_back(g.ms), game_cpu.push_back(g.cpu);
    }
    const double gm = bench_median(game), fm = bench_median(floor);
    std::printf("launch to the first title frame: %.0f ms (median of 5; %.0f .. %.0f), processor %.0f ms\n", gm,
                *std::min_element(game.begin(), game.end()), *std::max_element(game.begin(), game.end()),
                bench_median(game_cpu));
    std::printf("floor, a bare window with a 512 x 512 texture and a first frame: %.0f ms (%.0f .. %.0f), "
                "processor %.0f ms\n",
                fm, *std::min_element(floor.begin(), floor.end()), *std::max_element(floor.begin(), floor.end()),
                bench_median(floor_cpu));
    std::printf("ratio %.1f (processor time %.1f); aim at most 3: %s\n", gm / fm,
                bench_median(game_cpu) / bench_median(floor_cpu), gm <= 3 * fm ? "met" : "NOT MET");
    std::string rm = std::string("rm -rf ") + folder;
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
