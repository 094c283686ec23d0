// Folders and file names: the program folder, the settings folder, game paths to file-system
// paths, and opening files without regard to the case of their names.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

void copy_cut(const char* in, char* out, int cap) {
    if (cap <= 0) return;
    int n = 0;
    while (in[n] && n < cap - 1) {
        out[n] = in[n];
        n++;
    }
    out[n] = 0;
}

std::string app_folder() {
    static std::string cached;
    static bool done = false;
    if (!done) {
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) {
            buf[n] = 0;
            char* slash = strrchr(buf, '/');
            if (slash) slash[1] = 0;
            cached = buf;
        }
        done = true;
    }
    return cached;
}

bool make_dirs(const std::string& path) {
    std::string cur;
    for (size_t i = 0; i < path.size(); i++) {
        cur += path[i];
        if (path[i] == '/' && cur.size() > 1) {
            if (mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    if (!cur.empty() && cur.back() != '/' && mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A value of an XDG base-directory setting that may be used: set and absolute.  A relative one
// (or an empty one) is ignored, as the XDG rules ask, so nothing lands under whatever folder the
// game was started in.
const char* xdg_setting(const char* name) {
    const char* x = getenv(name);
    return x && x[0] == '/' ? x : nullptr;
}

// A folder of the player's own: $OVERRIDE as it is (when one is given), else $XDG_VAR/quarrant/,
// else ~/FALLBACK/quarrant/; always with a closing slash.
std::string player_folder_name(const char* override_var, const char* xdg_var, const char* fallback) {
    std::string dir;
    const char* p = override_var ? getenv(override_var) : nullptr;
    if (p && *p) {
        dir = p;
    } else {
        const char* x = xdg_setting(xdg_var);
        if (x) {
            dir = x;
        } else {
            const char* h = getenv("HOME");
            dir = std::string(h && *h ? h : ".") + "/" + fallback;
        }
        if (dir.back() != '/') dir += '/';
        dir += "quarrant";
    }
    if (dir.back() != '/') dir += '/';
    return dir;
}

// The settings folder: $QUARRANT_PREFS_DIR, else $XDG_CONFIG_HOME/quarrant/, else ~/.config/quarrant/.
std::string prefs_folder_name() { return player_folder_name("QUARRANT_PREFS_DIR", "XDG_CONFIG_HOME", ".config"); }

// The folder of the player's own data: $QUARRANT_DATA_DIR, else $XDG_DATA_HOME/quarrant/, else
// ~/.local/share/quarrant/.
std::string data_folder_name() { return player_folder_name("QUARRANT_DATA_DIR", "XDG_DATA_HOME", ".local/share"); }

// The folder of what the game leaves behind about a run (the log): $XDG_STATE_HOME/quarrant/, else
// ~/.local/state/quarrant/.
std::string state_folder_name() { return player_folder_name(nullptr, "XDG_STATE_HOME", ".local/state"); }

bool is_folder(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where the resources are for a program in `program` (with its closing slash): beside it, else
// at the installed place, else (neither there) beside it, where a missing file is then named.
std::string resource_folder_of(const std::string& program, bool* installed) {
    *installed = false;
    if (program.empty() || is_folder(program + PLAT_RESOURCES_NAME)) return program;
    // The program's folder's parent: "/usr/games/" gives "/usr/".
    std::string parent = program.substr(0, program.size() - 1);
    const size_t slash = parent.rfind('/');
    if (slash == std::string::npos) return program;
    parent.resize(slash + 1);
    std::string there = parent + PLAT_INSTALLED_DATA;
    if (!is_folder(there + PLAT_RESOURCES_NAME)) return program;
    *installed = true;
    return there;
}

struct resource_place {
    std::string folder;
    bool installed = false;
};

const resource_place& resource_place_of_program() {
    static resource_place cached;
    static bool done = false;
    if (!done) {
        cached.folder = resource_folder_of(app_folder(), &cached.installed);
        done = true;
    }
    return cached;
}

bool starts_with(const char* s, const std::string& prefix) {
    return !prefix.empty() && strncmp(s, prefix.c_str(), prefix.size()) == 0;
}

bool exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// Matches the components after `keep` one by one, without regard to case when the exact one is
// missing.  With last_exact the final component is kept as given (a file about to be written).
std::string match_case(const std::string& path, size_t keep, bool last_exact) {
    if (exists(path)) return path;
    std::string out = path.substr(0, keep);
    size_t i = keep;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        bool last = (j == std::string::npos);
        std::string comp = path.substr(i, last ? std::string::npos : j - i);
        std::string cand = out + comp;
        if (!comp.empty() && !exists(cand) && !(last && last_exact)) {
            struct want {
                const std::string& comp;
                std::string found;
            } w{comp, {}};
            plat_list_folder(
                out.empty() ? "." : out.c_str(),
                [](const char* name, int, void* ctx) {
                    auto* sought = static_cast<want*>(ctx);
                    if (strcasecmp(name, sought->comp.c_str()) != 0) return 1;
                    sought->found = name;
                    return 0;
                },
                &w);
            if (!w.found.empty()) cand = out + w.found;
        }
        out = cand;
        if (last) break;
        out += '/';
        i = j + 1;
    }
    return out;
}

size_t kept_prefix(const char* in) {
    size_t keep = 0;
    for (const std::string& own :
         {app_folder(), resource_place_of_program().folder, prefs_folder_name(), data_folder_name()})
        if (starts_with(in, own) && own.size() > keep) keep = own.size();
    return keep;
}

std::string native(const char* in) {
    size_t keep = kept_prefix(in);
    size_t from = keep > 0 ? keep : 2;
    std::string s = in;
    for (size_t i = from; i < s.size(); i++)
        if (s[i] == ':' || s[i] == '\\') s[i] = '/';
    return s;
}

}  // namespace

int plat_list_folder(const char* folder, plat_folder_entry_fn each, void* ctx) {
    DIR* d = opendir(folder);
    if (!d) return 0;
    std::string full;
    while (dirent* e = readdir(d)) {
        int is_folder = 0;
        if (e->d_type == DT_DIR) {
            is_folder = 1;
        } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {  // ask the file itself
            full = folder;
            if (!full.empty() && full.back() != '/') full += '/';
            full += e->d_name;
            struct stat st;
            is_folder = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (!each(e->d_name, is_folder, ctx)) break;
    }
    closedir(d);
    return 1;
}

int plat_app_folder(char* out, int cap) {
    std::string a = app_folder();
    if (a.empty()) {
        copy_cut("./", out, cap);
        return 0;
    }
    copy_cut(a.c_str(), out, cap);
    return 1;
}

int plat_resource_folder(char* out, int cap) {
    const resource_place& r = resource_place_of_program();
    copy_cut(r.folder.empty() ? "./" : r.folder.c_str(), out, cap);
    return r.installed ? 1 : 0;
}

int plat_resource_folder_of(const char* program_folder, char* out, int cap) {
    bool installed = false;
    std::string program = program_folder ? program_folder : "";
    if (!program.empty() && program.back() != '/') program += '/';
    copy_cut(resource_folder_of(program, &installed).c_str(), out, cap);
    return installed ? 1 : 0;
}

int plat_state_folder(char* out, int cap) {
    std::string dir = state_folder_name();
    copy_cut(dir.c_str(), out, cap);
    return make_dirs(dir) ? 1 : 0;
}

int plat_prefs_folder(char* out, int cap) {
    std::string dir = prefs_folder_name();
    copy_cut(dir.c_str(), out, cap);
    return make_dirs(dir) ? 1 : 0;
}

int plat_data_folder(const char* sub, char* out, int cap) {
    std::string dir = data_folder_name();
    if (sub && *sub) dir = dir + sub + "/";
    copy_cut(dir.c_str(), out, cap);
    return make_dirs(dir) ? 1 : 0;
}

void plat_native_path(const char* in, char* out, int cap) { copy_cut(native(in).c_str(), out, cap); }

int plat_resolve_path(const char* path, char* out, int cap) {
    std::string p = match_case(native(path), kept_prefix(path), false);
    copy_cut(p.c_str(), out, cap);
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

FILE* plat_fopen(const char* path, const char* mode, int* found) {
    bool writing = strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+');
    auto try_open = [&](const std::string& p, int* kind) {
        if (writing) return fopen(p.c_str(), mode);
        return plat_open_file(p.c_str(), 0, kind);
    };
    int kind = PLAT_FILE_MISSING;
    std::string p = native(path);
    FILE* f = try_open(p, &kind);
    if (!f && kind == PLAT_FILE_MISSING) {
        std::string m = match_case(p, kept_prefix(path), writing);
        if (m != p) f = try_open(m, &kind);
    }
    if (found) *found = f ? PLAT_FILE_REGULAR : kind;
    return f;
}

FILE* plat_open_file(const char* fs_path, int no_link, int* found) {
    int kind_seen = PLAT_FILE_MISSING;
    int* kind = found ? found : &kind_seen;
    // What is there is asked first, so no device is opened at all; then the file is opened
    // without waiting (only a FIFO's open waits, for a writer) and asked again, as it may have
    // been swapped in between.
    struct stat st;
    const int there = no_link ? lstat(fs_path, &st) : stat(fs_path, &st);
    if (there != 0 || !S_ISREG(st.st_mode)) {
        *kind = there != 0 ? PLAT_FILE_MISSING : S_ISLNK(st.st_mode) ? PLAT_FILE_LINK : PLAT_FILE_OTHER;
        if (there == 0) errno = EINVAL;
        return nullptr;
    }
    *kind = PLAT_FILE_REGULAR;
    const int fd = open(fs_path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (no_link ? O_NOFOLLOW : 0));
    if (fd < 0) return nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *kind = PLAT_FILE_OTHER;
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);  // reads of a file as usual
    FILE* f = fdopen(fd, "rb");
    if (!f) close(fd);
    return f;
}

int plat_file_kind(const char* fs_path) {
    struct stat st;
    if (lstat(fs_path, &st) != 0) return PLAT_FILE_MISSING;
    if (S_ISLNK(st.st_mode)) return PLAT_FILE_LINK;
    if (S_ISREG(st.st_mode)) return PLAT_FILE_REGULAR;
    return PLAT_FILE_OTHER;
}

long plat_test_write_room = -1;

namespace {

void say(char* why, int cap, const char* what, int err) {
    if (!why || cap <= 0) return;
    snprintf(why, size_t(cap), "%s%s%s", what, err ? ": " : "", err ? strerror(err) : "");
}

// Every byte written, or the error that stopped it (a short write that makes no progress is a full
// disk).  The test room stands for the free space of a disk that fills.
int write_all(int fd, const unsigned char* p, size_t n) {
    while (n > 0) {
        size_t chunk = n;
        if (plat_test_write_room >= 0) {
            if (plat_test_write_room == 0) return ENOSPC;
            if (chunk > size_t(plat_test_write_room)) chunk = size_t(plat_test_write_room);
        }
        ssize_t w = write(fd, p, chunk);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (w == 0) return ENOSPC;
        if (plat_test_write_room >= 0) plat_test_write_room -= w;
        p += w;
        n -= size_t(w);
    }
    return 0;
}

}  // namespace

FILE* plat_open_own_file(const char* fs_path, int append, char* why, int cap) {
    say(why, cap, "", 0);
    const int kind = plat_file_kind(fs_path);
    if (kind == PLAT_FILE_LINK) {
        say(why, cap, "it is a symbolic link, which is not written through", 0);
        return nullptr;
    }
    if (kind == PLAT_FILE_OTHER) {
        say(why, cap, "it is not a regular file", 0);
        return nullptr;
    }
    // Asked again as it is opened, as it may have been swapped meanwhile: never through a link
    // (O_NOFOLLOW), never waiting for a FIFO's reader (O_NONBLOCK), and emptied only once it is
    // known to be a file.
    const int fd =
        open(fs_path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0), 0644);
    if (fd < 0) {
        const int err = errno;
        say(why, cap,
            err == ELOOP   ? "it is a symbolic link, which is not written through"
            : err == ENXIO ? "it is not a regular file"
                           : "the file cannot be made",
            err == ELOOP || err == ENXIO ? 0 : err);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        say(why, cap, "it is not a regular file", 0);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!append && ftruncate(fd, 0) != 0) {
        const int err = errno;
        close(fd);
        say(why, cap, "the file cannot be emptied", err);
        return nullptr;
    }
    FILE* f = fdopen(fd, append ? "a" : "w");
    if (!f) {
        say(why, cap, "the file cannot be written", errno);
        close(fd);
    }
    return f;
}

int plat_replace_file(const char* fs_path, const void* data, size_t n, char* why, int cap, const char* tmp_path) {
    say(why, cap, "", 0);
    const int kind = plat_file_kind(fs_path);
    if (kind == PLAT_FILE_LINK) {
        say(why, cap, "it is a symbolic link, which is not written through", 0);
        return 0;
    }
    if (kind == PLAT_FILE_OTHER) {
        say(why, cap, "it is not a regular file", 0);
        return 0;
    }
    const std::string tmp = tmp_path ? std::string(tmp_path) : std::string(fs_path) + ".tmp";
    // A temporary file left by a write that was cut off is replaced; a folder in its place is not.
    const int tmp_kind = plat_file_kind(tmp.c_str());
    if (tmp_kind == PLAT_FILE_OTHER) {
        say(why, cap, "its temporary file's name is taken by something that is not a file", 0);
        return 0;
    }
    if (tmp_kind != PLAT_FILE_MISSING && unlink(tmp.c_str()) != 0) {
        say(why, cap, "the old temporary file cannot be removed", errno);
        return 0;
    }
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        say(why, cap, "the file cannot be made", errno);
        return 0;
    }
    int err = write_all(fd, static_cast<const unsigned char*>(data), n);
    if (!err && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    if (err) {
        unlink(tmp.c_str());
        say(why, cap, "the disk refused the data", err);
        return 0;
    }
    if (rename(tmp.c_str(), fs_path) != 0) {
        err = errno;
        unlink(tmp.c_str());
        say(why, cap, "the new file cannot take the old one's place", err);
        return 0;
    }
    return 1;
}

int plat_move_file(const char* from, const char* to, char* why, int cap) {
    say(why, cap, "", 0);
    if (plat_file_kind(from) != PLAT_FILE_REGULAR) {
        say(why, cap, "it is not a regular file", 0);
        return 0;
    }
    if (plat_file_kind(to) != PLAT_FILE_MISSING) {
        say(why, cap, "something of that name is already at the new place", 0);
        return 0;
    }
    if (rename(from, to) == 0) return 1;
    if (errno != EXDEV) {
        say(why, cap, "it cannot be moved", errno);
        return 0;
    }
    // Another file system: copied whole, and only then removed from the old place; read never
    // through a link, nor from anything that took the file's place meanwhile.
    const int in = open(from, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0) {
        say(why, cap, "it cannot be read", errno);
        return 0;
    }
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        say(why, cap, "it is not a regular file", 0);
        return 0;
    }
    const int out = open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        say(why, cap, "the copy cannot be made", errno);
        close(in);
        return 0;
    }
    int err = 0;
    unsigned char buf[65536];
    for (;;) {
        const ssize_t r = read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) err = errno;
        if (r <= 0) break;
        if ((err = write_all(out, buf, size_t(r))) != 0) break;
    }
    close(in);
    if (!err && fsync(out) != 0) err = errno;
    if (close(out) != 0 && !err) err = errno;
    if (err) {
        unlink(to);
        say(why, cap, "the copy could not be written", err);
        return 0;
    }
    if (unlink(from) != 0) {
        err = errno;
        unlink(to);
        say(why, cap, "the old file cannot be removed", err);
        return 0;
    }
    return 1;
}
