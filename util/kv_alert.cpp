/*
 * Sends alerts, progress texts and log lines to whichever display is installed. While a catch is
 * open, a fatal alert is logged and recorded, and control returns to the caller. Otherwise the
 * hook comes first, then the shell's display, and stderr is the last resort.
 */
#include "util/kv_alert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

util_alert_fn util_alert_hook = nullptr;
std::ofstream xer;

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

void keep(char* out, const char* in) {
    snprintf(out, sizeof caught.line[0], "%s", or_blank(in));
}
}  // namespace

void util_catch_fatal(int on) {
    if (on) {
        // Catches nest: only the outermost one clears the record, and closing it leaves the record
        // readable.
        if (catch_depth++ == 0) memset(&caught, 0, sizeof caught);
    } else if (catch_depth > 0) {
        --catch_depth;
    }
}

const util_caught_alert& util_fatal_caught() { return caught; }

void util_alert(int close_to, const char* l1, const char* l2, const char* l3, const char* l4,
                int type) {
    if (type == 16 && catch_depth > 0) {
        const char* l[4] = {l1, l2, l3, l4};
        for (const char* s : l) util_log(or_blank(s));
        // The first fatal alert's lines are kept; later ones only raise the count.
        if (caught.count++ == 0)
            for (int k = 0; k < 4; ++k) keep(caught.line[k], l[k]);
        if (util_alert_hook) util_alert_hook(close_to, l1, l2, l3, l4, type);
        return;
    }
    if (util_alert_hook) {
        util_alert_hook(close_to, l1, l2, l3, l4, type);
        return;
    }
    if (shell_alert) {
        shell_alert(close_to, l1, l2, l3, l4, type);
        return;
    }
    fprintf(stderr, "%s\n%s\n%s\n%s\n", or_blank(l1), or_blank(l2), or_blank(l3), or_blank(l4));
    // Only this last resort ends the process; a hook or shell display decides for itself.
    if (type == 16) std::exit(1);
}

void util_log(const char* line) {
    if (xer.is_open()) {
        xer << line << "\n";
        // Flushed per line so the log is complete if the process ends right after.
        xer.flush();
    } else {
        fprintf(stderr, "%s\n", line);
    }
}
