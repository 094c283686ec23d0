// The millisecond tick count behind the game clock, and the settings read from the environment.
#include <cstdlib>
#include <cstring>
#include <time.h>

#include "platform/platform.h"

uint32_t plat_tick_ms() {
    struct timespec ts;
#ifdef CLOCK_BOOTTIME
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
#endif
        clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    return uint32_t(ms);  // wraps like the system tick count
}

const char* plat_setting(const char* name) { return getenv(name); }

int plat_setting_on(const char* name) {
    const char* v = getenv(name);
    return v && *v && strcmp(v, "0") != 0;
}
