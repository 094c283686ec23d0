// Soak: seeded headless AI battles on every generated planet, and whole headless campaigns, for as
// long as asked, with the battle harness's invariants checked after every frame.  Meant for the
// sanitizer build (build/asan-build/bin/soak), where a memory fault or undefined behaviour ends
// the run with its report.  CI runs it once briefly (--short: one pass over the planets with
// battles of 20 s, then one campaign) in the normal build, so that it keeps running.
//
//     soak [--minutes M] [--seed S] [--battle-seconds B] [--no-campaigns] [--short]
//
// Each battle draws both fleets (one to five ATAWs a side, any classes and weapons) from its seed
// and fights them with every slot flown by its pilot until the battle ends or B simulated seconds
// (default 120) pass, its frames coming at one of the frame rates a player's machine may run
// (12.5 to 60 a second), chosen by the seed.  After every pass over the planets one campaign runs on a small galaxy
// until it ends or 200 turns pass, its first few battles fought by the harness and the rest
// decided by the survivors.  At the end (or every ten minutes) it prints how many battles and
// turns ran, the simulated time, and every broken invariant or unexpected alert.
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_services.h"
#include "campaign/campaign_turn.h"
#include "platform/platform.h"
#include "records/catalogue.h"
#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "support/battle_harness.h"
#include "support/campaign_checks.h"
#include "util/game_strings.h"

using namespace campaign_checks;

namespace {

using clock_type = std::chrono::steady_clock;

struct totals {
    long battles = 0, ended = 0, campaigns = 0, turns = 0, campaign_battles = 0, problems = 0;
    double battle_seconds = 0;
};
totals sum;
std::vector<std::string> reports;  // the first problems, printed at the end

void problem(const std::string& what) {
    ++sum.problems;
    if (reports.size() < 50) reports.push_back(what);
    std::printf("PROBLEM: %s\n", what.c_str());
    std::fflush(stdout);
}

std::vector<std::string> planets() {
    char app[500];
    plat_app_folder(app, sizeof app);
    const std::string dir = std::string(app) + "Quarrant Resources/planets/";
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.' && e->d_type == DT_DIR) out.push_back(e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Alerts a battle or a campaign raises in play that are no fault.
bool expected_alert(const bh::alert_event& a) {
    return a.type == 15 && (a.l1.rfind("Your ATAW destroyed.", 0) == 0 || a.l1.rfind("Battle successful for", 0) == 0);
}

void check_alerts(const std::string& where) {
    for (const auto& a : bh::alerts())
        if (!expected_alert(a))
            problem(where + ": alert " + std::to_string(a.type) + " \"" + a.l1 + "\" / \"" + a.l2 + "\"");
}

// ---- battles ------------------------------------------------------------------------------------

void one_battle(const std::string& planet, uint32_t seed, float seconds) {
    static const float frames[6] = {1 / 60.0f, 1 / 45.0f, 1 / 30.0f, 1 / 24.0f, 1 / 20.0f, BATTLE_FRAME_MAX};
    bh::options o;
    o.seed = seed;
    o.frame = frames[seed % 6];
    o.pilots = true;
    bh::begin(o);
    std::mt19937 pick(seed);
    auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(pick); };
    const int humans = draw(1, 5), aliens = draw(1, 5);
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < (side ? aliens : humans); ++k) {
            const int a = side * 10 + k;
            const int type = side ? draw(FIRST_ALIEN_CLASS, LAST_ALIEN_CLASS) : draw(0, LAST_HUMAN_CLASS);
            // the builder keeps only what the class's mounts take
            bh::build(a, type, side ? 0 : 1, {draw(0, 25), draw(0, 25), draw(0, 25), draw(0, 25)}, draw(0, 7),
                      draw(0, 7), draw(0, 7), draw(0, 10), draw(0, 3));
        }
    C_to_C(planet.c_str(), sta1.pla_name);
    const int ended = bh::fight(seconds);
    const std::string where = planet + " seed " + std::to_string(seed);
    const std::string v = bh::violations();
    if (!v.empty()) problem(where + ": " + v);
    check_alerts(where);
    ++sum.battles;
    sum.ended += ended;
    sum.battle_seconds += bh::time();
    bh::end();
}

// ---- campaigns ----------------------------------------------------------------------------------

int campaign_fought = 0;
constexpr int HARNESS_BATTLES = 3;  // per campaign; the others are decided by the survivors

void campaign_battle() {
    world_forget_planet();
    start_briefing();
    if (campaign_fought < HARNESS_BATTLES) {
        ++campaign_fought;
        if (!bh::fight(60)) decide_by_survivors();
        sum.battle_seconds += bh::time();
    } else {
        decide_by_survivors();
    }
    ++sum.campaign_battles;
}

void one_campaign(uint32_t seed) {
    bh::options o;
    o.game_type = GAME_STRATEGIC;
    o.win_mode = SCR_GALAXY;
    o.seed = seed;
    o.check = false;  // the battles' invariants are the battle half's business
    o.pilots = true;
    bh::begin(o);
    mnw.win_mode = SCR_GALAXY;
    sta1.difficulty = 1 + int(seed % 5);
    alien_reset_run_state();
    briefing_reset_run_state();
    strat_battle_hook = campaign_battle;
    campaign_fought = 0;
    start_campaign(1 + int(seed % 2), int(seed % 10));
    const std::string where = "campaign seed " + std::to_string(seed);
    int turn = 0;
    for (; turn < 200 && !campaign_over(); ++turn) {
        play_turn();
        ++sum.turns;
        const std::string bad = galaxy_problems();
        if (!bad.empty()) {
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, on a failure
            problem(where + " turn " + std::to_string(turn) + ": " + bad);
            break;
        }
    }
    check_alerts(where);
    ++sum.campaigns;
    strat_battle_hook = nullptr;
    bh::end();
}

void print_totals(double minutes) {
    std::printf(
        "after %.1f min: %ld battles (%ld ended by their own rules), %.0f s of battle simulated; %ld campaigns, "
        "%ld turns, %ld campaign battles; %ld problems\n",
        minutes, sum.battles, sum.ended, sum.battle_seconds, sum.campaigns, sum.turns, sum.campaign_battles,
        sum.problems);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 60;
    uint32_t seed = 1;
    float battle_seconds = 120;
    bool campaigns = true, brief = false;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        const char* v = k + 1 < argc ? argv[k + 1] : nullptr;
        if (a == "--minutes" && v) minutes = atof(v), ++k;
        else if (a == "--seed" && v) seed = uint32_t(strtoul(v, nullptr, 10)), ++k;
        else if (a == "--battle-seconds" && v) battle_seconds = float(atof(v)), ++k;
        else if (a == "--no-campaigns") campaigns = false;
        else if (a == "--short") brief = true, battle_seconds = 20;
        else {
            std::fprintf(stderr,
                         "usage: soak [--minutes M] [--seed S] [--battle-seconds B] [--no-campaigns] [--short]\n");
            return 2;
        }
    }
    const std::vector<std::string> worlds = planets();
    if (worlds.empty()) {
        std::fprintf(stderr, "soak: no planets in the \"Quarrant Resources\" beside the program\n");
        return 2;
    }
    if (brief) std::printf("soak: %zu planets, one pass, first seed %u\n", worlds.size(), seed);
    else std::printf("soak: %zu planets, %.0f min, first seed %u\n", worlds.size(), minutes, seed);
    const auto t0 = clock_type::now();
    auto elapsed = [&] { return std::chrono::duration<double>(clock_type::now() - t0).count() / 60; };
    // the short run makes one pass whatever the time
    auto time_left = [&] { return brief || elapsed() < minutes; };
    double next_print = 10;
    for (int pass = 0; brief ? pass < 1 : elapsed() < minutes; ++pass) {
        for (const std::string& w : worlds) {
            one_battle(w, seed++, battle_seconds);
            if (!time_left()) break;
        }
        if (campaigns && time_left()) one_campaign(seed++);
        if (elapsed() >= next_print) {
            print_totals(elapsed());
            next_print += 10;
        }
    }
    print_totals(elapsed());
    for (const std::string& r : reports) std::printf("  %s\n", r.c_str());
    return sum.problems ? 1 : 0;
}
