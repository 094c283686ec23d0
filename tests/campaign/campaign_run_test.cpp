// Whole campaigns played headless: the alien strategist against a human side that gives no
// orders (it only holds the fleet it starts with), every battle fought by the battle harness or,
// past a few per campaign, decided at once by the survivors as the auto-resolve does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_services.h"
#include "campaign/campaign_turn.h"
#include "setup/catalogue.h"
#include "setup/init_mission.h"
#include "shell/kv_types.h"
#include "shell/saved_game.h"
#include "support/battle_harness.h"
#include "util/kv_math.h"

namespace {

int fought = 0;        // battles run through the harness in this campaign
int decided = 0;       // battles decided at once
int harness_limit = 3; // battles per campaign run through the harness

// The survivors' integrity sums decide; the losing side is wrecked (as the auto-resolve does).
void decide_by_survivors() {
    float humans = 0, aliens = 0;
    for (int a = 0; a < ATAW_SLOTS; ++a)
        if (ata2[a].type != -1 && ata1[a].integrity > 0) (a < 10 ? humans : aliens) += ata1[a].integrity;
    sta2.success = humans > aliens ? 1 : 0;
    const int first = sta2.success ? 10 : 0;
    for (int a = first; a < first + 10; ++a)
        if (ata2[a].type != -1) ata1[a].integrity = -999.9f;
}

void campaign_battle() {
    // Every world is built afresh, so a run that loaded the planet before draws the same numbers.
    world_forget_planet();
    start_briefing();
    if (fought < harness_limit) {
        ++fought;
        const int ended = bh::fight(60);
        if (!ended) decide_by_survivors();
        std::printf("battle %d -> %d at %s: %s after %.1f s, %s\n", sta2.crnt_dep, sta2.crnt_des, sta1.pla_name,
                    ended ? "ended" : "decided", bh::time(), sta2.success ? "humans won" : "aliens won");
    } else {
        ++decided;
        decide_by_survivors();
    }
}

bool finite_all(const float* v, size_t n) {
    for (size_t k = 0; k < n; ++k)
        if (!std::isfinite(v[k])) return false;
    return true;
}

// What is wrong with the galaxy between two turns ("" when nothing).
std::string galaxy_problems() {
    std::ostringstream out;
    const int n = sta2.num_pla;
    for (int s = 0; s < 2; ++s) {
        const ast_struct& a = ast[s];
        const float f[] = {a.inc, a.spenrat_ter, a.avrg_del, a.spenrat_col, a.avrg_inc, a.spenrat_wpn, a.cre_in_wpn,
                           a.spenrat_cre, a.cre, a.spenrat_met, a.met, a.met_in_pla, a.spenrat_enr, a.enr, a.enr_in_pla};
        if (!finite_all(f, sizeof f / sizeof f[0])) out << "side " << s << ": a number that is not finite; ";
        if (a.tech_wpn < 0 || a.tech_wpn > 17) out << "side " << s << ": tech " << a.tech_wpn << "; ";
    }
    for (int p = 0; p < n; ++p) {
        const pla_struct& q = pla[p];
        const float f[] = {q.xyz[0], q.xyz[1], q.xyz[2], q.size, q.time_col, q.env, q.pop, q.maxpop, q.inc, q.met, q.enr};
        if (!finite_all(f, sizeof f / sizeof f[0])) out << "planet " << p << ": a number that is not finite; ";
        if (q.owner < 0 || q.owner > 2) out << "planet " << p << ": owner " << q.owner << "; ";
        if (q.pop < 0 || q.pop > q.maxpop) out << "planet " << p << ": population " << q.pop << " of " << q.maxpop << "; ";
        for (int a = 0; a < PLA_FLEET_SLOTS; ++a) {
            const int t = q.fleet_typ[a];
            if (a >= 5 && t != -1) out << "planet " << p << ": slot " << a << " used; ";
            if (t < -1 || t >= NUM_CLASSES) out << "planet " << p << ": class " << t << "; ";
            if (a < 5 && t != -1 && q.owner != (t >= 10 ? 1 : 0))
                out << "planet " << p << ": class " << t << " on a planet of side " << q.owner << "; ";
            if (a < 5 && q.fleet_red[a] != 1) out << "planet " << p << ": slot " << a << " not ready; ";
            if (a < 5 && (q.fleet_sel[a] != 0 || q.fleet_des[a] != p)) out << "planet " << p << ": slot " << a << " still ordered; ";
            if (a < 5 && t != -1 && (q.fleet_ran[a] < 0 || q.fleet_ran[a] > 15)) out << "planet " << p << ": rank; ";
        }
    }
    if (sta2.turn_in_progress) out << "the turn is still in progress; ";
    return out.str();
}

// One turn as the planning screen plays it: the first frame runs the strategist, the end-turn
// frame settles the accounts, and the resolution follows in the same pass.
void play_turn() {
    start_galaxy();
    sort_planet_fleets();
    economy_update(BAR_NONE);
    alien_strategist();
    sort_planet_fleets();
    economy_update(BAR_NONE);
    economy_settle_turn();
    process_strat_turn();
    start_galaxy();  // what the return to the planning screen runs after a turn with battles
}

bool campaign_over() {
    bool human = false, alien = false;
    for (int p = 0; p < sta2.num_pla; ++p) {
        human |= pla[p].owner == 0;
        alien |= pla[p].owner == 1;
    }
    return !human || !alien;
}

// The campaign records whose sameness shows that two runs went alike.
std::string fingerprint() {
    std::ostringstream out;
    out.precision(9);
    for (int s = 0; s < 2; ++s) out << ast[s].cre << ' ' << ast[s].met << ' ' << ast[s].enr << ' ' << ast[s].tech_wpn << ';';
    for (int p = 0; p < sta2.num_pla; ++p) {
        out << pla[p].owner << ' ' << pla[p].env << ' ' << pla[p].pop;
        for (int a = 0; a < 5; ++a) out << ' ' << pla[p].fleet_typ[a] << '/' << pla[p].fleet_ran[a];
        out << ';';
    }
    out << sta2.date << ' ' << sta2.vic_human << ' ' << sta2.vic_alien;
    return out.str();
}

bool unexpected_alerts(std::string* what) {
    for (const auto& a : bh::alerts()) {
        if (a.type == 15 && (a.l1.rfind("Your ATAW destroyed.", 0) == 0 || a.l1.rfind("Battle successful for", 0) == 0))
            continue;
        *what = std::to_string(a.type) + " " + a.l1 + " / " + a.l2;
        return true;
    }
    return false;
}

// A fresh program run of the campaign's run-long memories.
void fresh_run_memories() {
    alien_reset_run_state();
    briefing_reset_run_state();
}

class CampaignRun : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        bh::options o;
        o.game_type = 1;
        o.win_mode = SCR_GALAXY;
        o.prd = 0.05f;
        o.seed = GetParam();
        o.check = false;  // the battles' own invariants are the battle tests' business
        bh::begin(o);
        mnw.win_mode = SCR_GALAXY;
        sta1.difficulty = 3;
        fresh_run_memories();
        strat_battle_hook = campaign_battle;
        fought = decided = 0;
        sta2.size = 1;
        galaxy_set_dimensions();
        generate_galaxy();
        sta2.game_type = 1;
        sta2.pla_best = -1;
        // The human holds a small fleet at home, one ATAW on each colony it starts with, and
        // never gives an order.
        for (int p = 1; p < sta2.num_pla; ++p) {
            if (pla[p].owner != 0) continue;
            for (int a = 0; a < (p == 1 ? 3 : 1); ++a) {
                pla[p].fleet_typ[a] = a;
                pla[p].fleet_ran[a] = 5;
                pla[p].fleet_red[a] = 1;
            }
        }
        save_path = "/tmp/qr_campaign_run_" + std::to_string(getpid()) + "_" + std::to_string(GetParam());
    }
    void TearDown() override {
        strat_battle_hook = nullptr;
        std::remove(save_path.c_str());
        bh::end();
    }
    std::string save_path;
};

TEST_P(CampaignRun, PlaysToItsEndOrTwoHundredTurnsAndASavedGameGoesOnAlike) {
    const int turns = 200;
    const int save_at = 5 + int(GetParam() % 40);
    const int compare_for = 15;
    std::vector<std::string> after_save;
    uint32_t rand_at_save = 0;
    int fought_at_save = 0;
    int turn = 0;
    for (; turn < turns && !campaign_over(); ++turn) {
        if (turn == save_at) {
            ASSERT_EQ(SAVED_write_game(save_path.c_str()), 1);
            fresh_run_memories();
            rand_at_save = rand_state();
            fought_at_save = fought;
        }
        play_turn();
        const std::string bad = galaxy_problems();
        ASSERT_EQ(bad, "") << "after turn " << turn;
        std::string alert;
        ASSERT_FALSE(unexpected_alerts(&alert)) << "turn " << turn << ": " << alert;
        if (turn >= save_at && turn < save_at + compare_for) after_save.push_back(fingerprint());
    }
    std::printf("seed %u: %d turns, %d battles fought, %d decided at once, the %s\n", GetParam(), turn, fought, decided,
                campaign_over() ? "campaign ended" : "campaign goes on");

    if (after_save.empty()) return;  // the campaign ended before the save
    static unsigned char image[SAVED_GAME_BYTES];
    char why[500] = "";
    ASSERT_EQ(SAVED_check_game(save_path.c_str(), image, why), 1) << why;
    SAVED_apply_game(image);
    fresh_run_memories();
    rand_set_state(rand_at_save);
    fought = fought_at_save;
    for (size_t k = 0; k < after_save.size(); ++k) {
        play_turn();
        ASSERT_EQ(fingerprint(), after_save[k]) << "turn " << save_at + int(k) << " after loading";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CampaignRun, ::testing::Values(11u, 2024u, 77777u, 5u, 31337u, 909u));

}  // namespace
