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
#include "records/catalogue.h"
#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/campaign_records.h"
#include "shell/saved_game.h"
#include "support/battle_harness.h"
#include "support/campaign_checks.h"
#include "util/random.h"

using namespace campaign_checks;

namespace {

int fought = 0;         // battles run through the harness in this campaign
int decided = 0;        // battles decided at once
int harness_limit = 3;  // battles per campaign run through the harness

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

// The campaign records whose sameness shows that two runs went alike.
std::string fingerprint() {
    std::ostringstream out;
    out.precision(9);
    for (int s = 0; s < 2; ++s)
        out << ast[s].cre << ' ' << ast[s].met << ' ' << ast[s].enr << ' ' << ast[s].tech_wpn << ';';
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
        o.game_type = GAME_STRATEGIC;
        o.win_mode = SCR_GALAXY;
        o.frame = 0.05f;
        o.seed = GetParam();
        o.check = false;  // the battles' own invariants are the battle tests' business
        bh::begin(o);
        mnw.win_mode = SCR_GALAXY;
        sta1.difficulty = 3;
        fresh_run_memories();
        strat_battle_hook = campaign_battle;
        fought = decided = 0;
        start_campaign(1, 0);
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
