// Shared by the shell tests: the resource paths of the generated "Quarrant Resources" next to the
// test program, a temporary folder per test (also the settings folder) and clean game records.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "shell/kv_types.h"

inline std::string program_folder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string p(buf, n > 0 ? size_t(n) : 0);
    return p.substr(0, p.rfind('/') + 1);
}

// Points the resource paths at the generated resources.
inline void set_resource_paths() {
    std::string app = program_folder();
    snprintf(app_path, sizeof(app_path), "%s", app.c_str());
    snprintf(men_path, sizeof(men_path), "%sQuarrant Resources:menus:", app.c_str());
    snprintf(txt_path, sizeof(txt_path), "%sQuarrant Resources:text:", app.c_str());
    snprintf(wav_path, sizeof(wav_path), "%sQuarrant Resources:sounds:", app.c_str());
    snprintf(bmp_path, sizeof(bmp_path), "%sQuarrant Resources:bitmaps:", app.c_str());
    snprintf(pla_path, sizeof(pla_path), "%sQuarrant Resources:planets:", app.c_str());
    snprintf(gam_path, sizeof(gam_path), "%sQuarrant Resources:saved games:", app.c_str());
}

inline void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The death-test predicate for a fatal alert: the run ends with a failure status.
inline bool ended_badly(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

struct ShellTest : ::testing::Test {
    std::string dir;  // with a trailing '/'

    void SetUp() override {
        char tmpl[] = "/tmp/qr_shell_XXXXXX";
        dir = std::string(mkdtemp(tmpl)) + "/";
        setenv("QUARRANT_PREFS_DIR", dir.c_str(), 1);
        memset(&sta1, 0, sizeof(sta1));
        memset(&sta2, 0, sizeof(sta2));
        memset(&msc, 0, sizeof(msc));
        memset(&set, 0, sizeof(set));
        memset(&scn, 0, sizeof(scn));
        memset(&net, 0, sizeof(net));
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
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir + "'";
        (void)!system(cmd.c_str());
    }
};
