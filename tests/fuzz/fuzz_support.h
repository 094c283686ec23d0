// Shared pieces of the fuzz targets: alerts recorded instead of shown (a fatal one then gives up
// the reader's step as the game's loaders expect, instead of ending the run), a scratch folder
// of the run's own, files written from the fuzzer's bytes, and the checks every target makes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "util/alert.h"

namespace fz {

struct alert_log {
    int fatal = 0;   // style 16
    int notice = 0;  // any other style
    std::string first;
};
inline alert_log& alerts() {
    static alert_log a;
    return a;
}
inline void record_alert(int, const char* l1, const char* l2, const char* l3, const char* l4, int type) {
    alert_log& a = alerts();
    (type == 16 ? a.fatal : a.notice)++;
    if (a.first.empty()) {
        for (const char* l : {l1, l2, l3, l4}) a.first += std::string(l ? l : "") + " | ";
        // Every line the game shows must be a terminated text of a sane length.
        for (const char* l : {l1, l2, l3, l4})
            if (l && strnlen(l, 4096) >= 4096) abort();
    }
}
inline const std::string& scratch();
// Installs the recorder, forgets what earlier inputs raised and starts the log "Error.out" of the
// run's folder anew (the loaders write their reports there as well).
inline void reset_alerts() {
    util_alert_hook = record_alert;
    alerts() = alert_log();
    if (xer.is_open()) xer.close();
    xer.open(scratch() + "Error.out", std::ios::out | std::ios::trunc);
}

// A folder of this run's own under /tmp, made once; ends with '/'.  It goes when the run ends
// (a run stopped by a fault leaves it, with the files of the input that found it).
inline const std::string& scratch() {
    struct Folder {
        std::string path;
        ~Folder() {
            if (!path.empty()) (void)!std::system(("rm -rf '" + path + "'").c_str());
        }
    };
    static Folder dir;
    if (dir.path.empty()) {
        char t[] = "/tmp/qr_fuzz_XXXXXX";
        if (!mkdtemp(t)) abort();
        dir.path = std::string(t) + "/";
    }
    return dir.path;
}

inline void make_dirs(const std::string& path) {
    for (size_t k = 1; k < path.size(); ++k)
        if (path[k] == '/') mkdir(path.substr(0, k).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

inline void write_file(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
}

inline std::string read_file(const std::string& path) {
    std::string out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return out;
    char buf[8192];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
    return out;
}

// The built resources the seeds and the unfuzzed files come from: QUARRANT_FUZZ_RESOURCES, set by
// scripts/fuzz.sh to the normal build's "Quarrant Resources".
inline std::string resources() {
    const char* r = getenv("QUARRANT_FUZZ_RESOURCES");
    std::string s = r ? r : "";
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

inline bool terminated(const char* s, size_t n) { return memchr(s, 0, n) != nullptr; }

// A broken promise of the reader: the input is reported as a crash.
[[noreturn]] inline void broken(const char* what) {
    fprintf(stderr, "reader left the records out of range: %s\n", what);
    abort();
}
inline void expect(bool ok, const char* what) {
    if (!ok) broken(what);
}

}  // namespace fz
