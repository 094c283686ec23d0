// Shared by the utility tests: catches the alerts the library raises and gives each test its own
// temporary folder (also used as the settings folder).
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "util/game_strings.h"
#include "support/temp_dir.h"

struct alert_seen {
    std::string l[4];
    int type;
};

inline std::vector<alert_seen>& alerts_seen() {
    static std::vector<alert_seen> v;
    return v;
}

inline void record_alert(int, const char* a, const char* b, const char* c, const char* d, int type) {
    alerts_seen().push_back({{a, b, c, d}, type});
}

struct UtilTest : ::testing::Test {
    std::string dir;  // with a trailing '/'

    void SetUp() override {
        alerts_seen().clear();
        util_alert_hook = record_alert;
        dir = make_temp_dir("util");
        setenv("QUARRANT_PREFS_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        util_alert_hook = nullptr;
        remove_temp_dir(dir);
    }

    static std::string chars(size_t n, char c = 'x') { return std::string(n, c); }

    void put_file(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + name, std::ios::binary) << bytes;
    }
    std::string file_bytes(const std::string& name) {
        std::ifstream f(dir + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    // A game path in this test's folder, in a buffer the file routines may rewrite.
    char* path(const std::string& name) {
        std::string p = dir + name;
        snprintf(path_buf, sizeof path_buf, "%s", p.c_str());
        return path_buf;
    }
    char path_buf[500];
};
