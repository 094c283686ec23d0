/*
 * Collects alerts arriving through util_alert_hook in one process-wide log that tests can search,
 * and fills the global terrain and trigonometry tables directly.
 */
#include "world_fixture.h"

#include <cmath>

#include "util/game_strings.h"

namespace {
void record(int, const char* l1, const char* l2, const char* l3, const char* l4, int type) {
    alerts().entries.push_back({l1, l2, l3, l4, type});
}
}  // namespace

AlertLog& alerts() {
    static AlertLog log;
    return log;
}

void AlertLog::install() {
    // The log outlives each test, so entries from an earlier one are dropped here.
    entries.clear();
    util_alert_hook = record;
}

void AlertLog::remove() { util_alert_hook = nullptr; }

bool AlertLog::has(const std::string& first_line) const {
    for (const Entry& e : entries)
        if (e.l1 == first_line) return true;
    return false;
}

void flat_world(float y) {
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < GRID_N; ++j) {
            planexyz[i][j][0] = 50.0f * i;
            planexyz[i][j][1] = y;
            // z falls as j grows: j = 2 gives -100.
            planexyz[i][j][2] = -50.0f * j;
            landuse[i][j] = LU_FLAT;
        }
}

void fill_degree_tables() {
    // 360 is included, so a full turn can be looked up without wrapping.
    for (int d = 0; d <= 360; ++d) {
        lookup_sin[d] = float(std::sin(d * M_PI / 180.0));
        lookup_cos[d] = float(std::cos(d * M_PI / 180.0));
    }
}
