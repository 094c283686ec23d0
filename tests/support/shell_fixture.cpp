/*
 * Gives the shell tests a known starting state and a way to run the game as a child process.
 * Before each ShellTest, SetUp makes a temporary settings folder, names it in the environment,
 * resets the shared records and fills in the resource paths. start_game puts headless drivers and
 * the settings folder beneath the caller's own variables, and run_game adds the wait for the
 * child.
 */
#include "shell_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/platform.h"
#include "battle/battle_frame.h"
#include "shell/event_pass.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "support/fresh_records.h"
#include "support/gl_fixture.h"
#include "support/spawn.h"

std::string program_folder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    // readlink writes no terminating zero, so the length comes from its result. On failure p is
    // empty, rfind gives npos, npos + 1 wraps to 0 and the folder comes back as an empty string.
    std::string p(buf, n > 0 ? size_t(n) : 0);
    return p.substr(0, p.rfind('/') + 1);
}

void set_resource_paths() {
    std::string app = program_folder();
    snprintf(app_path, sizeof(app_path), "%s", app.c_str());
    snprintf(men_path, sizeof(men_path), "%sQuarrant Resources:menus:", app.c_str());
    snprintf(txt_path, sizeof(txt_path), "%sQuarrant Resources:text:", app.c_str());
    snprintf(wav_path, sizeof(wav_path), "%sQuarrant Resources:sounds:", app.c_str());
    snprintf(bmp_path, sizeof(bmp_path), "%sQuarrant Resources:bitmaps:", app.c_str());
    snprintf(pla_path, sizeof(pla_path), "%sQuarrant Resources:planets:", app.c_str());
    plat_data_folder("saved games", gam_path, sizeof gam_path);
}

void ShellTest::SetUp() {
    dir = make_temp_dir("shell");
    setenv("QUARRANT_PREFS_DIR", dir.c_str(), 1);
    quicktest::fresh_records();
    // The window record as a fresh process has it (an earlier test may have left the interface
    // centred with margins, or a mouse mode, that moves every button this test clicks).
    memset(&mnw, 0, sizeof mnw);
    battle_clock_reset();  // and the battle's clock, which an earlier battle left running
    mnw.top_win = 0;
    mnw.menu_up = -1;
    mnw.lang = 0;
    mnw.paused = 0;
    mnw.prd = 0.05f;
    mnw.xres = 1024;
    mnw.yres = 768;
    mnw.win_dx = 1024;
    mnw.win_dy = 768;
    con.pi = 3.14159265f;
    con.radtodeg = 180 / con.pi;
    con.degtorad = con.pi / 180;
    set_resource_paths();
    g_cs_input[0] = 0;
}

std::string read_file(const std::string& path, bool* exists) {
    std::ifstream f(path, std::ios::binary);
    // Taken right after the open, so an empty file still counts as existing while a missing one
    // does not.
    if (exists) *exists = bool(f);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

pid_t start_game(const std::string& cwd, const std::string& prefs,
                 const std::vector<std::pair<std::string, std::string>>& env, const std::vector<std::string>& args) {
    char app[500];
    plat_app_folder(app, 500);
    std::string exe = std::string(app) + "quarrant";
    quicktest::spawn_setup run;
    run.folder = cwd;
    run.env = {{"SDL_VIDEODRIVER", "offscreen"},
               {"ALSOFT_DRIVERS", "null"},
               {"SDL_AUDIODRIVER", "dummy"},
               {"QUARRANT_PREFS_DIR", prefs}};
    // spawn_program applies these pairs in order and a later one replaces an earlier one of the
    // same name, so a caller can override the drivers or even the settings folder.
    run.env.insert(run.env.end(), env.begin(), env.end());
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = quicktest::spawn_program(exe, argv, run);
    return pid;
}

int run_game(const std::string& cwd, const std::string& prefs,
             const std::vector<std::pair<std::string, std::string>>& env, const std::vector<std::string>& args) {
    pid_t pid = start_game(cwd, prefs, env, args);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    // A child ended by a signal has no exit status and gives -1, as a failed start or wait does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int le_int(const std::string& b, size_t off) {
    int v = 0;
    // A field that does not fit whole gives 0: with 10 bytes, offset 6 is read and offset 7 is
    // not. memcpy allows odd offsets and keeps the host's byte order.
    if (off + 4 <= b.size()) memcpy(&v, b.data() + off, 4);
    return v;
}

float le_float(const std::string& b, size_t off) {
    float v = 0;
    if (off + 4 <= b.size()) memcpy(&v, b.data() + off, 4);
    return v;
}

bool fresh_game_window() {
    // Without a context the window record and both clocks are left untouched.
    if (!gl_fixture_open(1024, 768)) return false;
    memset(&mnw, 0, sizeof mnw);
    mnw.xres = 1024;
    mnw.yres = 768;
    mnw.xy_scale = 1;
    mnw.top_win = -1;
    mnw.win_mode = -1;
    mnw.menu_up = -1;
    battle_clock_reset();
    MACIBM_reset_event_clock();
    return true;
}
