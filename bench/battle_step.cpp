// One whole battle step without the drawing (20 ATAWs flown by their computer pilots, all of them in
// the field, 500 projectiles in flight, the collisions) on the generated city planet with the most
// objects, through the object index and through the literal scans of every object, in the same
// run; also the same step with the pilots standing aside (the walker, weapons and collisions
// alone), so the pilots' share shows; and the step with 0, 250 and 500 projectiles kept in flight,
// so that the projectiles' share shows growing with their number.  The battle runs as the game runs
// it: frames through the battle frame (battle_frame_ticks), 60 a second, so each is one tick of the
// battle's clock.  Prints the processor times, the ratio and whether both scans left the very same
// battle.  Aim: at most 1 ms a step on one core at 500 projectiles, the index at least 10 times
// faster, identical.
//
// `bench_battle_step --short` is a run through, not the figures: the timed runs take 40 steps
// after 10 s of battle instead of 400 after a minute, the caches are not warmed first, and the
// literal scans are compared with the index over the 10 s battle; the runs the fingerprint comes
// from stay as they are.
#include <time.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_setup.h"
#include "bench_short.h"
#include "battle/ai.h"
#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "platform/platform.h"
#include "setup/init_ataw.h"
#include "setup/init_mission.h"
#include "shell/intro.h"
#include "shell/event_pass.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "shell/qrt_main.h"
#include "util/alert.h"
#include "util/game_clock.h"
#include "util/random.h"
#include "util/game_strings.h"

namespace {

constexpr int FRAMES_A_SECOND = 60;  // a tick each
long long steps_done = 0;
int alerts = 0;

float sim_clock() { return float(double(steps_done) / FRAMES_A_SECOND); }
void count_alert(int, const char*, const char*, const char*, const char*, int) { ++alerts; }
void no_switch(int) {}

uint64_t fnv(uint64_t h, const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t k = 0; k < n; ++k) {
        h ^= b[k];
        h *= 1099511628211ull;
    }
    return h;
}

// Both fleets as the title screen fits them out, on the planet, from one generator state.
void start_battle(const char* planet) {
    memset(&sta2, 0, sizeof sta2);
    memset(&msc, 0, sizeof msc);
    memset(ata1, 0, sizeof ata1);
    memset(ata2, 0, sizeof ata2);
    memset(wpn, 0, sizeof wpn);
    memset(hit, 0, sizeof hit);
    rand_set_state(4242);
    battle_reset_run_state();
    steps_done = 0;
    MACIBM_reset_event_clock();
    mnw.elapsed_time = 0;
    MACIBM_clock_pass();  // the first pass: the first frame is a tick later
    sta1.a = 0;
    sta1.difficulty = 3;
    sta2.game_type = GAME_QUICK;
    sta2.drop_dis = 2000;
    sta2.density = 1;
    ast[SIDE_HUMAN].tech_wpn = ast[SIDE_ALIEN].tech_wpn = TOP_RESEARCH_LEVEL;
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        ata2[a].rank = intrand(6, TOP_RANK);
        if (a < SIDE_SLOTS) intro_fit_out(a, intrand(0, LAST_HUMAN_CLASS));
        else set_ataw_geo(a, FIRST_ALIEN_CLASS + (a - SIDE_SLOTS) % NUM_ALIEN_CLASSES);
    }
    C_to_C(planet, sta1.pla_name);
    world_forget_planet();  // the world afresh, its buildings whole again
    load_mission();
    world_place_past_fleet();          // humans 5..9 too: twenty in the field
    mnw.prd = 1.0f / FRAMES_A_SECOND;  // the frame's step, as the event pass adapts it to the frames
    con.zoom = con.zoom_req = 1;       // the view as the battle screen starts it
    msc.otto = 1;
}

// Fills the free projectile records up to 500 with rounds of the kinds whose flight draws no
// random numbers, near the machines.
void top_up_projectiles(int projectiles) {
    for (int w = 0; w < projectiles && w < WPN_SLOTS; ++w) {
        wpn_struct& p = wpn[w];
        if (p.type != WPN_NONE) continue;
        const int a = intrand(0, ATAW_SLOTS - 1);
        bench_projectile(p, kBenchSteadyKinds[w % 11], ata1[a].x, ata1[a].z, 500);
        p.fire_a = a;
        p.targ_a = a < 10 ? 10 + a % 10 : a - 10;
    }
}

// One frame: the event pass's clock and the battle frame's simulation half.
void step() {
    ++steps_done;
    MACIBM_clock_pass();
    battle_frame_ticks();
}
// Apart, so that a profiler can be told to count only the timed steps.
__attribute__((noinline)) void timed_step() { step(); }

// The processor time of this thread: the machine is shared, and the step runs on one thread.
double thread_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

struct run_result {
    double ms;      // per timed step
    uint64_t hash;  // of the slots, the projectiles and the objects' hit points
};

// The seconds of battle before the timed steps: a minute lets the fleets meet (10 s in the short run).
constexpr int kLeadSeconds = 60, kShortLeadSeconds = 10;

// Seconds of battle to let the fleets meet, then timed steps with the projectiles topped up.
run_result run(const char* planet, int use_index, int pilots, int timed, int projectiles = WPN_SLOTS,
               int lead = kLeadSeconds) {
    scenery_use_obj_index = wpn_use_obj_index = use_index;
    battle_pilots_off = 0;
    start_battle(planet);
    for (int k = 0; k < lead * FRAMES_A_SECOND; ++k) step();
    battle_pilots_off = pilots ? 0 : 1;
    double total = 0;
    for (int k = 0; k < timed; ++k) {
        top_up_projectiles(projectiles);
        const double t0 = thread_seconds();
        timed_step();
        total += thread_seconds() - t0;
    }
    uint64_t h = 1469598103934665603ull;
    h = fnv(h, ata1, sizeof ata1);
    h = fnv(h, ata2, sizeof ata2);
    h = fnv(h, wpn, sizeof wpn);
    for (int o = 0; o < obj_max_use; ++o) h = fnv(h, &obj_xyzpa[o][4], sizeof(float));
    return {total / timed * 1e3, h};
}

}  // namespace

int main(int argc, char** argv) {
    const bool brief = bench_short_run(argc, argv);
    // the timed runs' steps and lead; the runs the fingerprint comes from keep theirs
    const int timed = brief ? 40 : 400, lead_seconds = brief ? kShortLeadSeconds : kLeadSeconds;
    if (!bench_world_window()) return 1;
    MACIBM_set_constants();
    mnw.tres = 5;
    mnw.win_mode = SCR_BATTLE;
    mnw.sound_avail = mnw.sound_on = mnw.voice_avail = mnw.voice_on = 0;
    world_textures_off = 1;
    battle_switch_hook = no_switch;
    util_alert_hook = count_alert;
    time_sec_override(sim_clock);

    int most = 0;
    const char* best = bench_planet_with_most_objects({"ter_c_harbour", "ter_c_meridian", "ter_d_ashfall", "ter_d_ruin",
                                                       "enrgy_aurora", "enrgy_cinder", "metal_cobalt", "metal_ferrum"},
                                                      &most);
    start_battle(best);
    int fielded = 0;
    for (int a = 0; a < ATAW_SLOTS; ++a)
        fielded += slot_occupied(a) && ata1[a].x > BATTLE_X_LO && ata1[a].z < BATTLE_Z_HI;  // not stacked in the corner
    std::printf("planet %s: %d objects, 20 ATAWs (%d in the field), 500 projectiles\n", best, most, fielded);

    if (!brief) run(best, 1, 1, 20);  // warm the caches
    const run_result indexed = run(best, 1, 1, timed, WPN_SLOTS, lead_seconds);
    const run_result literal = run(best, 0, 1, 100, WPN_SLOTS, lead_seconds);
    const run_result no_pilots = run(best, 1, 0, timed, WPN_SLOTS, lead_seconds);
    int live = 0;
    for (const wpn_struct& p : wpn) live += p.type != WPN_NONE;

    std::printf("battle step: object index %.3f ms, literal scans %.3f ms, ratio %.1f\n", indexed.ms, literal.ms,
                literal.ms / indexed.ms);
    std::printf("the same step with the pilots standing aside: %.3f ms (the pilots' share %.3f ms)\n", no_pilots.ms,
                indexed.ms - no_pilots.ms);
    const run_result again = run(best, 1, 1, 100);
    const bool repeats = run(best, 1, 1, 100).hash == again.hash;
    std::printf("the index run repeated: %s\n", repeats ? "the same battle" : "ANOTHER battle");
    // the index run of the literal one's battle (the short run's literal battle is a shorter one)
    const uint64_t same_battle = brief ? run(best, 1, 1, 100, WPN_SLOTS, lead_seconds).hash : again.hash;
    const bool identical = same_battle == literal.hash;

    // The projectiles' share at two loads: linear when twice the projectiles cost about twice.
    const double none = run(best, 1, 1, timed, 0, lead_seconds).ms;
    const double at250 = run(best, 1, 1, timed, 250, lead_seconds).ms;
    const double at500 = run(best, 1, 1, timed, 500, lead_seconds).ms;
    std::printf(
        "by projectiles kept in flight: 0 %.3f ms, 250 %.3f ms, 500 %.3f ms; the projectiles' share "
        "at 500 is %.1f times that at 250 (2 is linear)\n",
        none, at250, at500, (at500 - none) / std::fmax(at250 - none, 1e-6));
    std::printf(
        "aim at most 1 ms a step at 20 machines and 500 projectiles: %s; a frame's share at 60, 30 and 20 "
        "a second (1, 2 and 3 ticks): %.3f, %.3f, %.3f ms\n",
        at500 <= 1 ? "met" : "NOT MET", at500, 2 * at500, 3 * at500);
    std::printf(
        "results identical: %s (%d projectiles live at the end, %d alerts; fingerprint %016llx, to "
        "compare two builds)\n",
        identical ? "yes" : "NO", live, alerts, (unsigned long long)again.hash);
    return identical && repeats ? 0 : 1;
}
