#include "util/game_clock.h"

#include <cstdint>

#include "platform/platform.h"

// ---- clock ---------------------------------------------------------------------------------------

namespace {

// The machine's millisecond tick count, taken once so that the run's own time is counted from a
// small base: a float of seconds then keeps whole-millisecond steps for days instead of coarsening
// with the machine's up-time, while the value still differs from run to run.
struct clock_base {
    uint32_t start = plat_tick_ms();
    uint32_t offset_ms = start % 1000000u;
};

const clock_base& base_clock() {
    static const clock_base b;
    return b;
}

float (*g_clock_override)() = nullptr;

}  // namespace

float time_sec() {
    if (g_clock_override) return g_clock_override();
    const clock_base& b = base_clock();
    uint32_t ms = plat_tick_ms() - b.start;  // unsigned: survives the tick count's wrap
    return (float)(((double)ms + (double)b.offset_ms) / 1000.0);
}

void time_sec_override(float (*clock)()) { g_clock_override = clock; }
