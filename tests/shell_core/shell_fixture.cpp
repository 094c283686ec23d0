/*
 * Helpers for tests that run the real game as a child process or set up a window state inside the
 * test process. A test can make a scratch folder, write files into it, run the game there, then
 * read the results back and pick numbers out of the bytes.
 */
#include "shell_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/platform.h"
#include "shell/kv_mnw.h"
#include "shell/kv_types.h"
#include "support/gl_fixture.h"

std::string make_temp_dir(const char* tag) {
    std::string templ = std::string("/tmp/quarrant_") + tag + "_XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    // mkdtemp needs a terminated, writable buffer, as it replaces the X's in place.
    buf.push_back(0);
    char* d = mkdtemp(buf.data());
    return d ? std::string(d) + "/" : std::string("/tmp/");
}

std::string read_file(const std::string& path, bool* exists) {
    std::ifstream f(path, std::ios::binary);
    // Taken from the open itself, since a missing file and an empty one both return "".
    if (exists) *exists = bool(f);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

int run_game(const std::string& cwd, const std::string& prefs,
             const std::vector<std::pair<std::string, std::string>>& env) {
    char app[500];
    plat_app_folder(app, 500);
    std::string exe = std::string(app) + "quarrant";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(120);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("QUARRANT_PREFS_DIR", prefs.c_str(), 1);
        // Applied last and overwriting, so a caller's pair beats the defaults above.
        for (auto& kv : env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
        execl(exe.c_str(), exe.c_str(), (char*)nullptr);
        // Reached only if execl fails; _exit keeps the child from running the parent's exit
        // handlers.
        _exit(121);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    // A child ended by a signal gives -1, as does a failed fork or wait.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int le_int(const std::string& b, size_t off) {
    int v = 0;
    // A read past the end yields 0; with 6 bytes, offset 2 is the last that works.
    if (off + 4 <= b.size()) memcpy(&v, b.data() + off, 4);
    return v;
}

float le_float(const std::string& b, size_t off) {
    float v = 0;
    if (off + 4 <= b.size()) memcpy(&v, b.data() + off, 4);
    return v;
}

bool fresh_game_window() {
    if (!gl_fixture_open(1024, 768)) return false;
    memset(&mnw, 0, sizeof mnw);
    mnw.xres = 1024;
    mnw.yres = 768;
    mnw.xy_scale = 1;
    mnw.top_win = -1;
    // Zero is a real screen number, so the cleared value would not do for "none".
    mnw.win_mode = -1;
    mnw.menu_up = -1;
    MACIBM_reset_event_clock();
    return true;
}
