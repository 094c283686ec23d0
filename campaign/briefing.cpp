// Mission briefing (screen 8): the scenery of the battle chosen to suit the planet fought over,
// the time of day, the battle world loaded, and the three texts the player reads before arming.
#include <cstdio>
#include <cstring>

#include "campaign/campaign_services.h"
#include "campaign/campaign_turn.h"
#include "gfx/palette.h"
#include "gfx/widgets.h"
#include "gfx/text.h"
#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/campaign_records.h"
#include "util/alert.h"
#include "util/folder_listing.h"
#include "util/random.h"
#include "util/game_strings.h"

namespace {

char trip_str[STR_LEN];
char miss_str[STR_LEN];
char drop_str[STR_LEN];

// Both start at -1, which no listing index equals, so the first briefing of a run takes one of the
// farther drops.
int last_pla = -1;  // listing index of the previous briefing's scenery
int last_tec = -1;  // the human weapons technology at the previous briefing

// Compares five characters only, so "ter_c_harbour" is of kind "ter_c".
bool kind_is(const char* name, const char* kind) { return std::strncmp(name, kind, 5) == 0; }

void copy_planet_name(const char* name) { std::snprintf(sta1.pla_name, sizeof sta1.pla_name, "%s", name); }

}  // namespace

// Sets *city only for an accepted "ter_d" folder. Near the ideal environment the answer is random,
// so asking twice about the same folder can give two answers.
int briefing_accepts(const char* name, int des, int* city) {
    *city = 0;
    if (des < 0 || des >= PLA_MAX) return 0;
    const pla_struct& p = pla[des];
    if (p.type == PLA_ENERGY) return kind_is(name, "enrgy");
    if (p.type == PLA_METAL) return kind_is(name, "metal");
    if (p.type != PLA_TERRAFORM) return 0;  // a black hole has no scenery of its own
    // 99 and 101 themselves count as ideal; only values outside that band force a cold or hot
    // world.
    if (p.env < 99) return kind_is(name, "ter_c");
    if (p.env > 101) return kind_is(name, "ter_h");
    // At the ideal: mostly a city, now and then a cold or a hot world.
    if (kind_is(name, "ter_c")) return fltrand(0, 1) < 0.2f;
    // Each such folder gets its own roll: three of them ahead of the first "ter_d" leave that city
    // a chance of 0.8 * 0.8 * 0.8, about 51%.
    if (kind_is(name, "ter_h")) return fltrand(0, 1) < 0.2f;
    if (kind_is(name, "ter_d")) {
        *city = 1;
        return 1;
    }
    return 0;
}

// Returns an index into the listing, not a position in order, and tried is indexed the same way.
// The first pass wants a fitting kind; the second takes any untried folder, so -1 means that all n
// have been tried.
int briefing_pick(int n, const int* order, const char* tried, int des, int* city) {
    *city = 0;
    for (int k = 0; k < n; ++k) {
        const int i = order[k];
        if (!tried[i] && briefing_accepts(g_name[i], des, city)) return i;
    }
    *city = 0;
    for (int k = 0; k < n; ++k)
        if (!tried[order[k]]) return order[k];
    return -1;
}

// Outside a city, a nonzero draw is repeated up to twice, which favours 0: with four equally
// likely values it comes up in 1 - (3/4)^3, about 58% of cases, against 25% in a city.
int briefing_time_of_day(int city) {
    int t = intrand(0, 3);
    if (!city)
        for (int k = 0; k < 2 && t != 0; ++k) t = intrand(0, 3);
    return t;
}

// The less that has changed since the last briefing, the closer the drop: 1650 to 2250 when
// scenery and technology are both the same, 2200 to 3000 when one differs, 2750 to 3750 when both
// do.
void briefing_drop(int scenery, int tech) {
    const float r = fltrand(1.1f, 1.5f);
    const bool same_pla = scenery == last_pla, same_tec = tech == last_tec;
    if (same_pla && same_tec) {
        sta2.drop_dis = 1500 * r;
        C_to_C("You should be used to this type of ATAW and environment, so we will drop you in close to combat.",
               drop_str);
    } else if (same_pla) {
        sta2.drop_dis = 2000 * r;
        C_to_C(
            "We have developed some new weapons systems since the last time you piloted, so the lander will be "
            "programmed to drop you a ways out from combat to give you time to get acclimated to the new systems "
            "before combat.",
            drop_str);
    } else if (same_tec) {
        sta2.drop_dis = 2000 * r;
        C_to_C(
            "You haven't been to this planet in a while, so the lander will autopilot to a landing a bit more "
            "distant from the aliens to give you time to get acclimated.",
            drop_str);
    } else {
        sta2.drop_dis = 2500 * r;
        C_to_C(
            "You haven't been to this planet in a while, and we have developed some new weapons systems since the "
            "last time you piloted, so the lander will be programmed to drop you a ways out from combat to give "
            "you time to get used to the different environment and systems before combat.",
            drop_str);
    }
    // Stored only after the comparisons above; any earlier and every briefing would look like a
    // repeat.
    last_tec = tech;
    last_pla = scenery;
}

void briefing_trip_text() {
    trip_str[0] = 0;
    const int dep = sta2.crnt_dep, des = sta2.crnt_des;
    // Both indices are checked before they reach the planet arrays; on a bad one the text stays
    // empty.
    if (dep < 0 || dep >= PLA_MAX || des < 0 || des >= PLA_MAX) return;
    if (trans_fleet_own[dep] == SIDE_HUMAN) {
        C_plus_C("This mission is from ", pla[dep].name, trip_str);
        app_C(trip_str, " to ");
    } else if (trans_fleet_own[dep] == SIDE_ALIEN) {
        C_plus_C("We are defending against an invasion force from ", pla[dep].name, trip_str);
        app_C(trip_str, " against ");
    } else {
        return;
    }
    app_C(trip_str, pla[des].name);
    app_C(trip_str, ".");
}

// Any value other than 0 or 1 gives the drop text.
const char* briefing_text(int which) { return which == 0 ? trip_str : which == 1 ? miss_str : drop_str; }

void briefing_reset_run_state() {
    last_pla = last_tec = -1;
    trip_str[0] = miss_str[0] = drop_str[0] = 0;
}

// Clears the texts first, so a briefing that fails shows none left from the previous battle.
void start_briefing() {
    trip_str[0] = miss_str[0] = drop_str[0] = 0;

    // The folder must be in wrk_path before the listing call, which is given no path.
    C_to_C(pla_path, wrk_path);
    const int n = GetDirItems(17);
    if (n <= 0) {
        util_alert(0, "There are no planets to fight on!", "The planets folder holds no planet folder:", pla_path,
                   "Run the resource generator again (play.sh does it) to make the planets.", ALERT_FATAL);
        return;
    }

    // One shuffle of the listing; the first folder of the wanted kind is the battle's, else the
    // first of any kind.  A folder that does not load is skipped (the loader has logged why).
    static int order[DIR_MAX_ITEMS];
    // Static, so the marks of the previous briefing survive and have to be cleared for the n
    // entries in use.
    static char tried[DIR_MAX_ITEMS];
    for (int k = 0; k < n; ++k) {
        order[k] = k;
        tried[k] = 0;
    }
    // Swaps each position, from the last down, with one at or below it, so order stays a
    // permutation and no folder is lost or doubled.
    for (int k = n - 1; k > 0; --k) {
        const int j = intrand(0, k);
        const int t = order[k];
        order[k] = order[j];
        order[j] = t;
    }

    int scenery = -1;
    // Ends after at most n rounds, since each failure marks one more folder as tried.
    for (;;) {
        int city = 0;
        scenery = briefing_pick(n, order, tried, sta2.crnt_des, &city);
        if (scenery < 0) {
            util_alert(0, "None of the planets could be loaded for the battle!",
                       "Every planet folder is damaged:", pla_path, "The reasons are in Error.out.", ALERT_FATAL);
            return;
        }
        // The name goes into sta1 before the check and the load, because the check reads it there
        // and load_mission takes no argument.
        copy_planet_name(g_name[scenery]);
        sta1.time_of_day = briefing_time_of_day(city);
        // A folder without its mission file is no planet: passed over before the loader sees it.
        if (world_planet_name_ok(sta1.pla_name) && load_mission()) break;
        tried[scenery] = 1;
        char line[STR_LEN];
        std::snprintf(line, sizeof line, "The briefing skipped the damaged planet %s.", sta1.pla_name);
        util_log(line);
    }

    // Reached only with a loaded planet, so briefing_drop remembers the scenery actually used and
    // not one that was skipped.
    C_to_C(sta2.mis_string, miss_str);
    briefing_trip_text();
    briefing_drop(scenery, ast[SIDE_HUMAN].tech_wpn);
}

// Only draws what start_briefing prepared. The texts start 100 units apart and wrap to the same
// width, so a longer one could run into the next.
void handle_briefing() {
    const float W = mnw.win_dx, H = mnw.win_dy, X = mnw.xoff;
    BTN_frame2(PANEL_DISPLAY, 38, 48, W - 76 - 2 * X, H - 114, "");
    OGL_string(COL_HUD_GREEN, 50, H - 126, trip_str, W - 200, CHARSET_TEXT);
    OGL_string(COL_HUD_GREEN, 50, H - 226, miss_str, W - 200, CHARSET_TEXT);
    OGL_string(COL_HUD_GREEN, 50, H - 326, drop_str, W - 200, CHARSET_TEXT);
    BTN_util_switch_screen(862, 14, SCR_ARMATAW);
}
