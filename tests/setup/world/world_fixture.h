// Shared helpers of the battle-world tests: a recorder for the loader's alerts and a few ways to
// lay out the terrain grid directly.
#pragma once
#include <string>
#include <vector>

#include "setup/init_mission.h"
// The fixture's tests see every global record, as they did through the one shared header.
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"

struct AlertLog {
    struct Entry {
        std::string l1, l2, l3, l4;
        int type;
    };
    std::vector<Entry> entries;
    void install();
    static void remove();
    bool has(const std::string& first_line) const;
};
AlertLog& alerts();

// Flat grid at height y, all land (48), unit texture squares.
void flat_world(float y);
// Sets a vertex height.
inline void set_height(int i, int j, float y) { planexyz[i][j][1] = y; }
// Fills the lookup_sin / lookup_cos degree tables the way start-up does.
void fill_degree_tables();
