// The one way every module reports a problem: util_alert, with up to four lines and a style
// (ALERT_*, records/alert_styles.h).
// The shell hands its alert box to util_alert_route at start-up; every alert then goes there.
// Tests set util_alert_hook to see the alerts instead: the hook receives them and util_alert
// returns, so the caller goes on with its safe result (a fatal alert gives up the caller's step).
// In a program without the shell's alert box (the resource generator) an alert is written to the
// standard error stream and a fatal one ends the run with a failure status.
//
// The log "Error.out" is the stream xer; the shell opens it at start-up.
#pragma once
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

#include "records/alert_styles.h"

using util_alert_fn = void (*)(int close_to, const char* l1, const char* l2, const char* l3, const char* l4, int type);
extern util_alert_fn util_alert_hook;
void util_alert(int close_to, const char* c1, const char* c2, const char* c3, const char* c4, int type);
// A loader that can drop what it was loading (the battle world) holds a catch around the load.
// While one is held, a fatal alert does not end the run: its lines go to the log, the first one
// is kept for the caller (who then goes on without the damaged files), and a test hook still
// sees it.  Catches nest; taking the outermost one clears what an earlier catch kept.
struct util_caught_alert {
    int count;          // fatal alerts caught since the outermost catch was taken
    char line[4][500];  // the first of them
};
void util_catch_fatal(int on);
const util_caught_alert& util_fatal_caught();

// Where alerts go when no test hook is set (the shell's alert box).
void util_alert_route(util_alert_fn show);

// A line of a report as the player reads it: a path in the game's own notation (a line that
// begins with the program folder `app_path`, its folders after that parted by ':' or '\') is
// shown as the file system writes it, with the real name of a file whose name differs only in
// case; every other line stays as it is.  Either way it stays one line: a control character (a line
// break in a file's name, say) is shown by its escape ("\n", "\x01").  util_alert and the shell's
// alert box show their lines so, on the screen and in the log.  out: cap bytes.  Returns 1 when
// the line was changed (a path, or a line with control characters).
int util_shown_line(const char* line, char* out, size_t cap);

// The start-up task under way, for the splash (the shell routes it there; nothing shows before).
void util_progress(const char* task);
void util_progress_route(void (*show)(const char* task));

// The log's stream: a text file that takes at most LOG_CAP_BYTES in a run (from its opening);
// what comes after that is dropped, behind one line that says so.  A player's disk is never
// filled by a log, whatever the files the game reads.
constexpr long LOG_CAP_BYTES = 4L * 1024 * 1024;
class log_stream : public std::ostream {
public:
    log_stream();
    ~log_stream() override;
    void open(const char* name, std::ios::openmode mode = std::ios::out);
    void open(const std::string& name, std::ios::openmode mode = std::ios::out) { open(name.c_str(), mode); }
    bool is_open() const;
    void close();
    long written() const;  // bytes taken since it was opened

private:
    struct capped_buf : std::streambuf {
        FILE* f = nullptr;
        long written = 0;
        bool full = false;
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override;
    };
    capped_buf buf_;
};

// The log "Error.out" in the current folder, truncated at start-up.  A symbolic link or anything
// but a regular file of that name is left alone (opening it fails, saying why on the standard
// error stream).
extern log_stream xer;
// One line in the log without an alert (to the standard error stream before the log is open).
void util_log(const char* line);
// One line of a kind that can come in floods (a skipped line of a file, say): the first
// LOG_KIND_SHOWN lines of each kind in a run are logged, the rest only counted, and
// util_log_counts() logs how many of each kind were left out since its last call.  The readers
// call it when they are done with a file; the shell at shutdown.
constexpr int LOG_KIND_SHOWN = 10;
void util_log_kind(const char* kind, const char* line);
void util_log_counts();
// Forgets the counts (a new run).
void util_log_kinds_reset();
