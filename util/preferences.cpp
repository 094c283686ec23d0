#include "util/preferences.h"

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "util/data_file.h"
#include "util/numeric.h"
#include "util/game_strings.h"

namespace {

// A settings file is built whole here and then replaces the old one in one step.
std::string out_bytes;
// A settings file that cannot be written is told once a run; later refusals (the display file
// right after the general one, in the same folder) go to the log only.
int refusal_told = 0;

template <int N>
void raw_io(int apply, void* io, int opr) {
    if (opr == PREFS_READ) {
        unsigned char b[N] = {};
        inf[inf_use].read(reinterpret_cast<char*>(b), N);
        if (apply) memcpy(io, b, N);
    } else if (opr == PREFS_WRITE) {
        out_bytes.append(static_cast<const char*>(io), N);
    }
}

constexpr int GENERAL_VERSION = 640;
constexpr int DISPLAY_VERSION = 3;
constexpr int GENERAL_PAYLOAD = 544;
constexpr int DISPLAY_PAYLOAD = 20;

enum class file_state { missing, good, other_version, damaged };

// Looks at the whole file before the reader does: a file cut short anywhere (even inside its
// version) or one that is not a data file at all must not stop the game.
file_state inspect(const char* path, int version, int payload) {
    char found[STR_LEN];
    if (!plat_resolve_path(path, found, STR_LEN)) return file_state::missing;
    file_in f;
    f.open(found, std::ios::in | std::ios::binary);
    if (!f.good()) return file_state::missing;
    unsigned char head[5] = {};
    f.read(reinterpret_cast<char*>(head), 5);
    std::streamsize n = f.gcount();
    if (n < 1 || (head[0] != 'i' && head[0] != 'a')) return file_state::damaged;
    if (n < 5) return file_state::damaged;
    unsigned char* v = head + 1;
    if (head[0] == 'a') rev_byte_order4(v);
    int stored;
    memcpy(&stored, v, 4);
    if (stored != version) return file_state::other_version;
    f.ignore(payload);
    if (f.gcount() < payload) return file_state::damaged;
    return file_state::good;
}

void transfer_display(int opr) {
    if (opr == PREFS_READ) {
        xflt_io(1, &mnw.xres, opr);
        xflt_io(1, &mnw.yres, opr);
        xflt_io(1, &mnw.cres, opr);
    } else {
        xflt_io(1, &mnw.xres_req, opr);
        xflt_io(1, &mnw.yres_req, opr);
        xflt_io(1, &mnw.cres_req, opr);
    }
    xint_io(1, &mnw.setres, opr);
    xint_io(1, &mnw.lang, opr);
    if (opr == PREFS_READ && (mnw.lang < 0 || mnw.lang > 5)) mnw.lang = -1;  // ask the player
}

void transfer_general(int opr) {
    xint_io(1, &mnw.sercom, opr);
    xint_io(1, &net.use_ip[12], opr);
    xstr_io(1, net.str_ipad_them[1], opr, 16);
    xint_io(1, &set.drive_help_up, opr);
    xint_io(1, &sta1.difficulty, opr);
    xflt_io(1, &sta1.max_flt_ton, opr);
    xint_io(1, &sta2.size, opr);
    xint_io(1, &set.galaxy_help_up, opr);
    xint_io(1, &mnw.tres, opr);
    for (int i = 0; i < 15; i++) xint_io(1, &mnw.joy_AXIS_use[i], opr);
    for (int i = 0; i < 64; i++) xint_io(1, &mnw.joy_BUTN_use[i], opr);
    for (int i = 0; i < 15; i++) xint_io(1, &mnw.joy_rev_axis[i], opr);
    for (int i = 0; i < 15; i++) xflt_io(1, &mnw.lo_raw_dat[i], opr);
    for (int i = 0; i < 15; i++) xflt_io(1, &mnw.hi_raw_dat[i], opr);
    if (opr == PREFS_READ) mnw.tres = intlim(mnw.tres, 0, 5);
}

// Written as "not inside the range" so that a width or height that is not a number at all (a
// damaged file) is replaced too instead of reaching the window set-up.
void settle_display() {
    if (!(mnw.xres >= 1024 && mnw.xres <= 9999)) mnw.xres = 1024;
    if (!(mnw.yres >= 768 && mnw.yres <= 9999)) mnw.yres = 768;
    mnw.xres_req = mnw.xres;
    mnw.yres_req = mnw.yres;
    mnw.cres_req = mnw.cres;
}

}  // namespace

void xint_io(int apply, int* io, int opr) { raw_io<4>(apply, io, opr); }
void xflt_io(int apply, float* io, int opr) { raw_io<4>(apply, io, opr); }
void xchr_io(int apply, char* io, int opr) { raw_io<1>(apply, io, opr); }

void xstr_io(int apply, char* io, int opr, int dim) {
    dim = intlim(dim, 0, STR_LEN);
    if (opr == PREFS_READ) {
        char work[STR_LEN] = {};
        inf[inf_use].read(work, dim);
        if (apply && dim > 0) {
            work[dim - 1 < STR_LEN - 1 ? dim - 1 : STR_LEN - 1] = 0;  // stays within the field
            C_to_C(work, io);
        }
    } else if (opr == PREFS_WRITE) {
        out_bytes.append(io, size_t(dim));
    }
}

void prefs_new_run() { refusal_told = 0; }

int handle_prefs(int prf, int opr, char* path) {
    if ((prf != PREFS_GENERAL && prf != PREFS_DISPLAY) || (opr != PREFS_READ && opr != PREFS_WRITE)) {
        util_alert(0, "Bad pref arg!", "", "", "", ALERT_FATAL);
        return 0;
    }
    int version = prf == PREFS_GENERAL ? GENERAL_VERSION : DISPLAY_VERSION;
    int open_ok;
    bool damaged = false;
    if (opr == PREFS_READ) {
        set_dir_chars(path);
        file_state st = inspect(path, version, prf == PREFS_GENERAL ? GENERAL_PAYLOAD : DISPLAY_PAYLOAD);
        damaged = st == file_state::damaged;
        open_ok = st == file_state::good ? inf_open(path, 20, version, 0) : 0;
    } else {
        unsigned char head[5];
        ouf_binary_header(head, version);
        out_bytes.assign(reinterpret_cast<const char*>(head), 5);
        open_ok = 1;
    }

    if (open_ok) {
        if (prf == PREFS_DISPLAY) transfer_display(opr);
        else transfer_general(opr);
        if (opr == PREFS_READ) {
            inf[inf_use].close();
        } else {
            open_ok = ouf_replace(path, out_bytes.data(), out_bytes.size(), !refusal_told);
            if (!open_ok) refusal_told = 1;
        }
    }
    if (prf == PREFS_DISPLAY) settle_display();
    mnw.prd = fltlim(mnw.prd, 0.001f, 0.08f);

    if (damaged) {
        // Written before the notice is shown, so the file is good whatever ends the run meanwhile.
        handle_prefs(prf, PREFS_WRITE, path);
        util_alert(0, "A preferences file is damaged, so the standard settings are used instead:", path,
                   "A good file is written in its place.", "", ALERT_NOTICE);
    }
    return open_ok;
}
