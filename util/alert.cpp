/*
 * Delivers alerts and keeps the run's log. An alert goes to the hook, the shell's alert function
 * or stderr, while a fatal one raised during catching is logged and recorded instead of ending the
 * program. Log lines go through util_log into a stream whose buffer stops writing at a size cap,
 * and util_log_kind limits repeated lines of one kind before they get there. Routes, the caught
 * record and the kind table are file-wide state shared by these functions.
 */
#include "util/alert.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "records/shell_records.h"

// When set, this takes alerts ahead of the shell's function, and it is also told of fatal alerts
// that are being caught.
util_alert_fn util_alert_hook = nullptr;
log_stream xer;

namespace {
util_alert_fn shell_alert = nullptr;
const char* or_blank(const char* s) { return s ? s : ""; }
}  // namespace

void util_alert_route(util_alert_fn show) { shell_alert = show; }

namespace {
void (*shell_progress)(const char* task) = nullptr;
}  // namespace

void util_progress_route(void (*show)(const char* task)) { shell_progress = show; }

void util_progress(const char* task) {
    if (shell_progress) shell_progress(task);
}

namespace {
int catch_depth = 0;
util_caught_alert caught{};

void keep(char* out, const char* in) { snprintf(out, sizeof caught.line[0], "%s", or_blank(in)); }
}  // namespace

void util_catch_fatal(int on) {
    if (on) {
        // Catching nests, and the record is cleared just at the outermost start, so an inner user
        // does not wipe what an outer one has caught. Switching off leaves the record readable.
        if (catch_depth++ == 0) memset(&caught, 0, sizeof caught);
    } else if (catch_depth > 0) {
        --catch_depth;
    }
}

const util_caught_alert& util_fatal_caught() { return caught; }

namespace {
bool is_game_path(const char* line) {
    const size_t app_len = strnlen(app_path, sizeof app_path);
    // The length test matters: with an empty app_path, strncmp over 0 characters would match every
    // line.
    return line && app_len > 0 && strncmp(line, app_path, app_len) == 0;
}

// The line itself, or the line as shown, written into `room`.
const char* shown_line(const char* line, char (&room)[STR_LEN]) {
    // An unchanged line comes back as the caller's own pointer, so null stays null and a long line
    // is not cut to the size of room.
    return util_shown_line(line, room, sizeof room) ? room : line;
}
}  // namespace

// Returns 1 if a path was resolved or a character escaped; cutting the text to cap does not count
// as a change. A null line gives empty text.
int util_shown_line(const char* line, char* out, size_t cap) {
    if (cap == 0) return 0;
    std::string text = or_blank(line);
    int changed = 0;
    if (is_game_path(line)) {
        // At least STR_LEN bytes, so a small out does not limit the resolving; the cut to cap
        // happens below.
        std::vector<char> path(std::max<size_t>(cap, STR_LEN));
        plat_resolve_path(line, path.data(), int(path.size()));
        text = path.data();
        changed = 1;
    }
    // One line of text, whatever a file's name holds: a control character is shown by its escape.
    size_t o = 0;
    // The unsigned type keeps bytes of 0x80 and above, as in UTF-8 names, from comparing as
    // negative and being escaped.
    for (const unsigned char c : text) {
        char esc[5] = {char(c), 0};
        if (c < 0x20 || c == 0x7f) {
            changed = 1;
            if (c == '\n') snprintf(esc, sizeof esc, "\\n");
            else if (c == '\r') snprintf(esc, sizeof esc, "\\r");
            else if (c == '\t') snprintf(esc, sizeof esc, "\\t");
            else snprintf(esc, sizeof esc, "\\x%02x", c);
        }
        const size_t n = strlen(esc);
        // An escape goes in whole or not at all, with room left for the terminator: with cap 4,
        // "ab" and a newline give "ab", since 2 + 2 reaches 4.
        if (o + n >= cap) break;
        memcpy(out + o, esc, n);
        o += n;
    }
    out[o] = 0;
    return changed;
}

void util_alert(int close_to, const char* c1, const char* c2, const char* c3, const char* c4, int type) {
    const bool caught_fatal = type == ALERT_FATAL && catch_depth > 0;
    // A fatal alert being caught must not reach the shell's function, and a hook replaces it, so
    // both are ruled out first.
    if (!caught_fatal && !util_alert_hook && shell_alert) {
        // the alert box shows the paths as the file system writes them itself, as it does for the
        // shell's own alerts
        shell_alert(close_to, c1, c2, c3, c4, type);
        return;
    }
    char room[4][STR_LEN];
    const char* l1 = shown_line(c1, room[0]);
    const char* l2 = shown_line(c2, room[1]);
    const char* l3 = shown_line(c3, room[2]);
    const char* l4 = shown_line(c4, room[3]);
    if (caught_fatal) {
        const char* l[4] = {l1, l2, l3, l4};
        for (const char* s : l) util_log(or_blank(s));
        // The first fatal alert's lines are kept, as later ones may just follow from it; count
        // still rises for each.
        if (caught.count++ == 0)
            for (int k = 0; k < 4; ++k) keep(caught.line[k], l[k]);
        if (util_alert_hook) util_alert_hook(close_to, l1, l2, l3, l4, type);
        // Unlike the stderr path, this returns to the caller, so code after a fatal util_alert
        // does run while catching is on.
        return;
    }
    if (util_alert_hook) {
        util_alert_hook(close_to, l1, l2, l3, l4, type);
        return;
    }
    fprintf(stderr, "%s\n%s\n%s\n%s\n", or_blank(l1), or_blank(l2), or_blank(l3), or_blank(l4));
    if (type == ALERT_FATAL) std::exit(1);
}

void util_log(const char* line) {
    if (xer.is_open()) {
        xer << line << "\n";
        // Flushed line by line so that the log holds the last line even if the run ends abruptly.
        xer.flush();
    } else {
        fprintf(stderr, "%s\n", line);
    }
}

// ---- the capped log ---------------------------------------------------------------------------

namespace {
const char k_log_full[] = "\nThe log is full: nothing more is written to it in this run.\n";
}

log_stream::log_stream() : std::ostream(&buf_) {}
log_stream::~log_stream() { close(); }

void log_stream::open(const char* name, std::ios::openmode mode) {
    // Releases a file that is still open before its handle is overwritten.
    close();
    // Written as the settings are: a link in its place (to a file of the player's) or a FIFO is
    // left alone, and the run goes on without the log.
    char why[200];
    buf_.f = plat_open_own_file(name, (mode & std::ios::app) && !(mode & std::ios::trunc) ? 1 : 0, why, sizeof why);
    if (!buf_.f) fprintf(stderr, "The log %s is not written (%s).\n", name, why);
    // Counting starts at 0 even when appending, so the cap covers what this run writes and not
    // what the file already held.
    buf_.written = 0;
    buf_.full = false;
    // With no file the stream is marked failed and inserts do nothing; with one, an earlier
    // failure is cleared.
    clear(buf_.f ? std::ios::goodbit : std::ios::failbit);
}

bool log_stream::is_open() const { return buf_.f != nullptr; }

void log_stream::close() {
    if (buf_.f) fclose(buf_.f);
    buf_.f = nullptr;
}

long log_stream::written() const { return buf_.written; }

std::streamsize log_stream::capped_buf::xsputn(const char* s, std::streamsize n) {
    if (!f) return 0;
    if (full) return n;  // taken and dropped: the stream stays good
    // Keeps space for the closing notice, so the notice itself stays under the cap. A write that
    // does not fit is dropped whole and the notice takes its place.
    const long room = LOG_CAP_BYTES - long(sizeof k_log_full) - written;
    if (long(n) > room) {
        full = true;
        fputs(k_log_full, f);
        fflush(f);
        written += long(sizeof k_log_full) - 1;
        return n;
    }
    written += long(n);
    return std::streamsize(fwrite(s, 1, size_t(n), f));
}

log_stream::capped_buf::int_type log_stream::capped_buf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    // Single characters take the same way as blocks, so they count towards the cap too.
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

int log_stream::capped_buf::sync() { return f ? fflush(f) : 0; }

// ---- lines of a kind that floods ---------------------------------------------------------------

namespace {
struct kind_count {
    char kind[80];
    long seen;     // in this run
    long counted;  // left out since the last summary
};
constexpr int KINDS = 32;
kind_count kinds[KINDS];
int kinds_n = 0;

kind_count* kind_of(const char* kind) {
    // Compares the 79 characters a slot can store, so longer kinds that agree that far share one
    // count.
    for (int k = 0; k < kinds_n; ++k)
        if (strncmp(kinds[k].kind, kind, sizeof kinds[k].kind - 1) == 0) return &kinds[k];
    // With all 32 slots taken, a new kind's lines are counted and summarised under the name held
    // in the last slot.
    if (kinds_n == KINDS) return &kinds[KINDS - 1];  // a rare further kind shares the last count
    kind_count* c = &kinds[kinds_n++];
    snprintf(c->kind, sizeof c->kind, "%s", kind);
    c->seen = c->counted = 0;
    return c;
}
}  // namespace

void util_log_kind(const char* kind, const char* line) {
    kind_count* c = kind_of(kind);
    if (++c->seen <= LOG_KIND_SHOWN) {
        util_log(line);
        // The note follows the last line shown, and seen goes on rising, so it is written once per
        // kind.
        if (c->seen == LOG_KIND_SHOWN) {
            char note[200];
            snprintf(note, sizeof note, "(Further lines of the kind \"%.79s\" are only counted.)", c->kind);
            util_log(note);
        }
        return;
    }
    ++c->counted;
}

void util_log_counts() {
    for (int k = 0; k < kinds_n; ++k) {
        if (kinds[k].counted == 0) continue;
        char note[200];
        snprintf(note, sizeof note, "%ld more lines of the kind \"%.79s\" were left out of the log.", kinds[k].counted,
                 kinds[k].kind);
        // Zeroed so that a later summary reports just the lines left out since this one; seen is
        // kept, so the kind stays silenced.
        kinds[k].counted = 0;
        util_log(note);
    }
}

// Resetting the number is enough, because kind_of fills a slot afresh when it hands it out. Counts
// not yet summarised are lost, so call util_log_counts first if they matter.
void util_log_kinds_reset() { kinds_n = 0; }
