#include "util/kv_alert.h"

#include <cstdio>
#include <cstdlib>

util_alert_fn util_alert_hook = nullptr;
std::ofstream xer;

namespace {
util_alert_fn shell_alert = nullptr;
const char* or_blank(const char* s) { return s ? s : ""; }
}  // namespace

void util_alert_route(util_alert_fn show) { shell_alert = show; }

void util_alert(int close_to, const char* l1, const char* l2, const char* l3, const char* l4,
                int type) {
    if (util_alert_hook) {
        util_alert_hook(close_to, l1, l2, l3, l4, type);
        return;
    }
    if (shell_alert) {
        shell_alert(close_to, l1, l2, l3, l4, type);
        return;
    }
    fprintf(stderr, "%s\n%s\n%s\n%s\n", or_blank(l1), or_blank(l2), or_blank(l3), or_blank(l4));
    if (type == 16) std::exit(1);
}

void util_log(const char* line) {
    if (xer.is_open()) {
        xer << line << "\n";
        xer.flush();
    } else {
        fprintf(stderr, "%s\n", line);
    }
}
