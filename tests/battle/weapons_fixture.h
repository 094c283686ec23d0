// Shared set-up of the weapon tests: start-up constants, a flat world, every slot empty, both
// projectile and effect tables cleared, a recorder for the alerts, and small ways to place an ATAW
// and a scenery object directly in the records.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "battle/battle_services.h"
#include "battle/walker.h"  // cache_attitude
#include "battle/weapons.h"
// The fixture's tests see every global record, as they did through the one shared header.
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "shell/qrt_main.h"
#include "support/fresh_records.h"
#include "util/numeric.h"
#include "util/game_strings.h"

struct WeaponAlerts {
    std::vector<std::string> first_lines;
    static WeaponAlerts& get() {
        static WeaponAlerts a;
        return a;
    }
    static void record(int, const char* l1, const char*, const char*, const char*, int) {
        get().first_lines.push_back(l1 ? l1 : "");
    }
    bool has(const std::string& s) const {
        for (const auto& l : first_lines)
            if (l == s) return true;
        return false;
    }
};

// Start-up's constants, with gravity at a round 9.8 m/s2 for the figures the tests work out.
inline void weapons_constants() {
    MACIBM_set_constants();
    con.g = 9.8f;
}

inline void weapons_flat_world(float y) {
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < GRID_N; ++j) {
            planexyz[i][j][0] = 50.0f * i;
            planexyz[i][j][1] = y;
            planexyz[i][j][2] = -50.0f * j;
        }
}

// A bare machine in slot a at (x, y, z): unit boxes for every part, all integrities 1000.
inline void weapons_place_box_ataw(int a, float x, float y, float z, int team) {
    ata2_struct& s = ata2[a];
    std::memset(&s, 0, sizeof s);
    std::memset(&ata1[a], 0, sizeof ata1[a]);
    s.type = CLASS_ATLANTIC;
    s.team = team;
    s.wpnDIM = 2;
    s.targ_a = a;
    s.integrity_max = 1000;
    ata1[a].integrity = 1000;
    for (int l = 0; l < 2; l++) s.integrity_max_leg[l] = s.integrity_leg[l] = 800;
    for (int m = 0; m < 6; m++) s.integrity_max_wpn[m] = s.integrity_wpn[m] = 400;
    for (int b = 0; b < ATAW_PARTS; b++) {
        const float lo[6] = {-1, 1, -1, 1, -1, 1};
        std::memcpy(s.bnd_box[b], lo, sizeof lo);
    }
    const float whole[6] = {-5, 5, -5, 10, -5, 5};
    std::memcpy(s.bnd_box[PART_WHOLE], whole, sizeof whole);
    std::memcpy(s.bnd_box[PART_BODY], whole, sizeof whole);
    const float shield[6] = {-8, 8, -8, 8, -8, 8};
    std::memcpy(s.bnd_box[PART_SHIELD], shield, sizeof shield);
    s.shield_rad = 10;
    ata1[a].x = x;
    ata1[a].y = y;
    ata1[a].z = z;
    cache_attitude(a);
}

inline void weapons_place_object(int o, float x, float y, float z, float heading, float hp,
                                 std::initializer_list<float> box = {-1, 1, -1, 1, -1, 1}) {
    obj_xyzpa[o][0] = x;
    obj_xyzpa[o][1] = y;
    obj_xyzpa[o][2] = z;
    obj_xyzpa[o][3] = heading;
    obj_xyzpa[o][4] = hp;
    int k = 0;
    for (float v : box) obj_dxyz[o][k++] = v;
    if (o >= obj_max_use) obj_max_use = o + 1;
    obj_index_invalidate();
}

class WeaponsTest : public ::testing::Test {
protected:
    void SetUp() override {
        quicktest::fresh_records();
        weapons_constants();
        weapons_flat_world(0);
        for (auto& s : ata2) s.type = NO_CLASS;
        // no object of an earlier test is left in the slots below those a test places
        std::memset(obj_xyzpa, 0, sizeof obj_xyzpa);
        std::memset(obj_dxyz, 0, sizeof obj_dxyz);
        obj_max_use = 0;
        obj_index_invalidate();
        sta1.a = 0;
        sta1.difficulty = 3;
        mnw.prd = 0.05f;
        mnw.elapsed_time = 100;
        mnw.win_mode = SCR_BATTLE;
        mnw.puff20 = 0;
        WeaponAlerts::get().first_lines.clear();
        util_alert_hook = WeaponAlerts::record;
    }
    void TearDown() override { util_alert_hook = nullptr; }
};
