// The battle at the frame rates a player's machine runs: it goes in fixed ticks of BATTLE_TICK, as
// many a frame as the real time that passed, so what it does must not hang on the frame rate.
//
// First each human class's mean walking speed (the title screen's fit-out, on flat ground, the
// throttle held at 35, 65 and 100 %), with frames 20, 30, 45 and 60 a second through the frame
// routine the game runs (the event pass's clock and the battle frame; the drawing left out), the
// speed taken from the drawn positions over the real time: one line each,
//     walk CLASS THROTTLE%: 20/s R, 30/s R, 45/s R, 60/s 1.00
// with R the ratio to the speed at 60 frames a second.  Aim: every ratio within 0.99-1.01.
// Then one battle of the computer pilots (a fixed seed, the title screen's fleets and fit-out on a
// generated planet, every machine in the field, 60 s of battle) drawn at 20, 30 and 60 frames a
// second through the battle screen's whole frame (handle_mission, into an offscreen GL window),
// each from another camera: `battle at N/s: fingerprint HEX` (the slots, the projectiles and the
// objects' hit points after the same ticks).  Aim: one fingerprint.
//
// Then the rates: each weapon that fires, held on the trigger of one machine on flat ground (its
// rounds and battery kept full), and each of the battle's pulse flags, counted tick by tick over at
// least 10 s of battle time (three periods where that is longer) at 20, 60 and 144 frames a second:
// one line each,
//     rate NAME: R a second of N
// with NAME the weapon's name or the flag's (puff20), R the rate measured (the lowest of the three
// frame rates) and N = 1 / reload or the pulse's frequency.  Aim: R within 1 % of N wherever the
// period is a whole number of ticks.
//
// `bench_frame_rates --short` walks, fights and fires a few seconds only (a run through, not the
// figures).  The frames come from a simulated clock, so the figures do not hang on the machine's
// speed.  Exits 0 when every aim is met.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "bench_setup.h"
#include "battle/battle_frame.h"
#include "records/ataw_records.h"
#include "records/campaign_records.h"
#include "records/catalogue.h"
#include "records/game_records.h"
#include "records/shell_records.h"
#include "shell/intro.h"
#include "support/battle_harness.h"
#include "util/numeric.h"

namespace {

bool short_run = false;

// Frames of one machine at `throttle`, `fps` a second: its mean speed over the real time, from
// its drawn positions, once it has got going.
float walking_speed(int cls, float throttle, int fps) {
    bh::options o;
    o.frame = 1.0f / float(fps);
    o.seed = 777;
    bh::begin(o);
    bh::flat_ground(100);
    ata2[0].rank = 8;
    intro_fit_out(0, cls);
    bh::place(0, 5000, -5000, 90);
    msc.otto = 1;  // the stand-in pilot keeps the demands
    ata1[0].thrott_cha_req_RAT = throttle;
    ata1[0].psidot_cha_req_RAT = 0;
    const int settle = fps * (short_run ? 2 : 5), measured = fps * (short_run ? 4 : 30);
    bh::step(settle);
    float from[2] = {}, to[2] = {};
    battle_show_drawn();
    from[0] = ata1[0].x, from[1] = ata1[0].z;
    battle_show_ticked();
    bh::step(measured);
    battle_show_drawn();
    to[0] = ata1[0].x, to[1] = ata1[0].z;
    battle_show_ticked();
    bh::end();
    return pythag(to[0] - from[0], to[1] - from[1]) / (float(measured) / float(fps));
}

// The battle drawn at `fps` frames a second from the camera `view` (con.view_type): its
// fingerprint once `ticks` ticks have run, and in *ran the ticks that had run then, in *fielded
// the machines in the field at its start and in *standing those not wrecked at the end.
uint64_t drawn_battle(int fps, int view, int64_t ticks, int64_t* ran, int* fielded, int* standing) {
    bh::options o;
    o.frame = 1.0f / float(fps);
    o.seed = 4242;
    o.win_mode = SCR_INTRO;  // the title screen's battle
    o.pilots = true;
    o.check = false;
    o.draw = true;
    bh::begin(o);
    sta1.time_of_day = 0;
    if (!bh::title_fleets(10, "ter_h_highland")) {
        std::printf("ter_h_highland did not load (no resources beside the program?)\n");
        bh::end();
        *ran = -1;
        return 0;
    }
    con.view_type = view;
    scn.view_ataw = 3;
    *fielded = *standing = 0;
    for (int a = 0; a < ATAW_SLOTS; ++a)
        *fielded += slot_occupied(a) && ata1[a].x > BATTLE_X_LO && ata1[a].z < BATTLE_Z_HI;  // not left in the corner
    while (battle_ticks_run() < ticks) bh::step();
    *ran = battle_ticks_run();
    for (int a = 0; a < ATAW_SLOTS; ++a) *standing += slot_occupied(a) && ata1[a].integrity > 0;
    const uint64_t h = bh::state_hash(true);
    bh::end();
    return h;
}

// The ticks at which slot 0's mount 0 fired and each pulse flag came, seen after every tick.
std::vector<int64_t> fired_at, pulsed_at[PULSE_FLAGS];
float last_ready = 0;

void watch_tick() {
    ata2_struct& s = ata2[0];
    s.bat_stor = bat_stor[s.bat_stor_i];
    s.wpn_ammo[0] = s.wpn_ammo[1] = 1000;
    if (s.wpn_ready_time[0] != last_ready) fired_at.push_back(battle_ticks_run());
    last_ready = s.wpn_ready_time[0];
    for (int k = 0; k < PULSE_FLAGS; ++k)
        if (pulse_flag(k)) pulsed_at[k].push_back(battle_ticks_run());
}

// Times a second from the ticks of the events: the gaps between the first and the last.
double per_second(const std::vector<int64_t>& at) {
    if (at.size() < 2) return 0;
    return double(at.size() - 1) / (double(at.back() - at.front()) * double(BATTLE_TICK));
}

// One machine holding `weapon` (WPN_NONE: no trigger, the pulses only) on its trigger for `seconds`
// of battle at `fps` frames a second: the ticks watched fill fired_at and pulsed_at.
void hold_trigger(int weapon, int fps, double seconds) {
    bh::options o;
    o.frame = 1.0f / float(fps);
    o.seed = 909;
    bh::begin(o);
    bh::flat_ground(100);
    ast[SIDE_HUMAN].tech_wpn = NUM_WPN_TYPES - 1;
    bh::build(0, CLASS_GALAXY, 0, {weapon, weapon}, 2, 7, 7);
    bh::place(0, 5000, -5000, 0);
    bh::step(fps);  // settled
    fired_at.clear();
    for (std::vector<int64_t>& p : pulsed_at) p.clear();
    last_ready = ata2[0].wpn_ready_time[0];
    battle_tick_hook = watch_tick;
    ata2[0].wpn_sel = 0;
    mnw.fire_key_is_down = weapon != WPN_NONE;
    const int64_t until = battle_ticks_run() + int64_t(std::lround(seconds / double(BATTLE_TICK)));
    while (battle_ticks_run() < until) bh::step();
    mnw.fire_key_is_down = 0;
    bh::end();
}

// Whether a period is a whole number of ticks.
bool whole_ticks(double period) {
    const double t = period / double(BATTLE_TICK);
    return std::fabs(t - std::round(t)) < 1e-3;
}

// The rate lines; false when a rate of whole ticks misses its aim.
bool fire_and_pulse_rates() {
    const int fpss[3] = {20, 60, 144};
    const double least = short_run ? 2.0 : 10.0;
    bool met = true;
    auto report = [&](const char* name, double r, double n, double period) {
        const bool aimed = whole_ticks(period);
        const bool ok = !aimed || std::fabs(r - n) <= 0.01 * n;
        met = met && ok;
        std::printf("rate %s: %.3f a second of %.3f%s\n", name, r, n,
                    aimed ? (ok ? "" : " (NOT MET)") : " (not whole ticks)");
    };
    for (int w = 1; w < NUM_WPN_TYPES; ++w) {
        if (!mount_fires(w)) continue;
        double lowest = 1e9;
        for (int fps : fpss) {
            hold_trigger(w, fps, std::fmax(least, 3.0 * double(wpn_rel[w])));
            lowest = std::fmin(lowest, per_second(fired_at));
        }
        report(wpn_name[w], lowest, 1.0 / double(wpn_rel[w]), double(wpn_rel[w]));
    }
    const char* const flag_name[PULSE_FLAGS] = {"puff01", "puff02", "puff05", "puff1", "puff2",
                                                "puff5",  "puff10", "puff20", "puff25"};
    double lowest[PULSE_FLAGS];
    for (double& l : lowest) l = 1e9;
    for (int fps : fpss) {
        hold_trigger(WPN_NONE, fps, std::fmax(least, 3.0 * double(k_pulse_period[0])));
        for (int k = 0; k < PULSE_FLAGS; ++k) lowest[k] = std::fmin(lowest[k], per_second(pulsed_at[k]));
    }
    for (int k = 0; k < PULSE_FLAGS; ++k)
        report(flag_name[k], lowest[k], 1.0 / double(k_pulse_period[k]), double(k_pulse_period[k]));
    std::printf("the rates of a whole number of ticks, within 1 %% of their values: %s\n", met ? "met" : "NOT MET");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--short") == 0) short_run = true;
    if (!bench_battle_screen()) {
        std::printf("no OpenGL context\n");
        return 1;
    }

    const int rates[4] = {20, 30, 45, 60};
    const float throttles[3] = {0.35f, 0.65f, 1.0f};
    float worst = 1;
    for (int cls = 0; cls < NUM_HUMAN_CLASSES; ++cls)
        for (float throttle : throttles) {
            float v[4];
            for (int r = 0; r < 4; ++r) v[r] = walking_speed(cls, throttle, rates[r]);
            float ratio[4];
            for (int r = 0; r < 4; ++r) {
                ratio[r] = v[3] > 0 ? v[r] / v[3] : (v[r] > 0 ? 9.99f : 1);
                if (std::fabs(ratio[r] - 1) > std::fabs(worst - 1)) worst = ratio[r];
            }
            std::printf("walk %s %d%%: 20/s %.2f, 30/s %.2f, 45/s %.2f, 60/s %.2f\n", class_name[cls],
                        int(std::lround(throttle * 100)), ratio[0], ratio[1], ratio[2], ratio[3]);
        }
    const bool walks_alike = worst >= 0.99f && worst <= 1.01f;
    std::printf("the walking speeds, ratio to 60 frames a second farthest from 1: %.4f (aim 0.99-1.01): %s\n", worst,
                walks_alike ? "met" : "NOT MET");

    // Each frame rate from a camera of its own: the cockpit, the orbit, the fixed ground spot.
    const int64_t ticks = int64_t(std::lround((short_run ? 5.0 : 60.0) / double(BATTLE_TICK)));
    const int battle_rates[3] = {20, 30, 60}, views[3] = {0, 8, 9};
    std::set<uint64_t> prints;
    bool whole = true;
    for (int r = 0; r < 3; ++r) {
        int64_t ran = 0;
        int fielded = 0, standing = 0;
        const uint64_t h = drawn_battle(battle_rates[r], views[r], ticks, &ran, &fielded, &standing);
        if (ran < 0) return 1;
        if (r == 0)
            std::printf("the title screen's fleets: 20 machines, %d in the field; %d standing after %.0f s\n", fielded,
                        standing, double(ticks) * double(BATTLE_TICK));
        prints.insert(h);
        whole = whole && ran == ticks;
        std::printf("battle at %d/s: fingerprint %016llx", battle_rates[r], (unsigned long long)h);
        if (ran != ticks) std::printf(" (after %lld ticks, not %lld)", (long long)ran, (long long)ticks);
        std::printf("\n");
    }
    const bool one_battle = prints.size() == 1 && whole;
    std::printf("%.0f s of battle drawn at 20, 30 and 60 frames a second: %s\n", double(ticks) * double(BATTLE_TICK),
                one_battle ? "one fingerprint" : "DIFFERENT fingerprints");
    const bool rates_met = fire_and_pulse_rates();
    return walks_alike && one_battle && rates_met ? 0 : 1;
}
