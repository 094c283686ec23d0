// Shared set-up of the ATAW tests: the constants start-up puts into con, a quick game with the
// player in slot 0, full human weapons technology, and every slot empty with a clean loadout.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "setup/init_ataw.h"
// The fixture's tests see every global record, as they did through the one shared header.
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "shell/qrt_main.h"
#include "support/battle_harness.h"
#include "support/fresh_records.h"

inline void reset_slots() {
    std::memset(ata1, 0, sizeof ata1);
    std::memset(ata2, 0, sizeof ata2);
    for (auto& s : ata2) s.type = NO_CLASS;
}

// Configures slot a with a loadout and builds it as class type.
inline void build_slot(int a, int type, std::initializer_list<int> weapons = {}, int eng = 0, int rac = 0, int bat = 0,
                       int arm = 0, int jet = 0) {
    bh::fit_out(a, weapons, eng, rac, bat, arm, jet);
    set_ataw_geo(a, type);
}

class AtawTest : public ::testing::Test {
protected:
    void SetUp() override {
        quicktest::fresh_records();
        MACIBM_set_constants();
        mnw.prd = 0.1f;
        sta2.game_type = GAME_QUICK;
        sta1.a = 0;
        ast[SIDE_HUMAN].tech_wpn = 17;
        reset_slots();
    }
};
