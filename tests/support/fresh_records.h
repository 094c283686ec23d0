// Every global record of the game's state as a program has it when it starts, so that a test
// begins from the same records whichever tests ran before it in its process.  A test that needs a
// value (a fit-out, a game type, a galaxy) sets it after this.  Header only, on the game's records
// alone, so that the fuzzing build (which has no test support library) can use it.
//
// Not here: the window and display record mnw, the constants con, ram and the paths, which belong
// to whoever opened the window or set the paths (the GL fixture, the game's start-up, a fixture's
// SetUp); the read-only tables; and the battle world, which the world loader builds whole along
// with its object index.
#pragma once
#include <cstring>
#include "battle/battle_frame.h"

#include "records/ataw_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "records/game_records.h"
#include "records/net_records.h"
#include "records/shell_records.h"

namespace quicktest {

// The campaign's own records: the sides' accounts, the planets, the galaxy's stars and the fleets
// under way.
inline void fresh_campaign_records() {
    std::memset(ast, 0, sizeof ast);
    std::memset(pla, 0, sizeof pla);
    std::memset(starxyz_gal, 0, sizeof starxyz_gal);
    std::memset(trans_fleet_own, 0, sizeof trans_fleet_own);
    std::memset(trans_fleet_typ, 0, sizeof trans_fleet_typ);
    std::memset(trans_fleet_ran, 0, sizeof trans_fleet_ran);
    std::memset(trans_fleet_des, 0, sizeof trans_fleet_des);
}

// The records below the battle's floor as a new program has them; the tests of the lower floors
// (which link no battle) take this part alone.
inline void fresh_game_records() {
    reset_game_records();  // sta1, sta2, msc, set, scn, ata1, ata2 and the kill notices
    std::memset(&net, 0, sizeof net);
    fresh_campaign_records();
    // the battle's projectiles and effects
    std::memset(wpn, 0, sizeof wpn);
    std::memset(hit, 0, sizeof hit);
    // the link's last records in and out
    std::memset(&net_ata1_rcv, 0, sizeof net_ata1_rcv);
    std::memset(&net_fire_rcv, 0, sizeof net_fire_rcv);
    std::memset(&net_ata3_rcv, 0, sizeof net_ata3_rcv);
    std::memset(&net_nlag_rcv, 0, sizeof net_nlag_rcv);
    std::memset(&net_fire_snd, 0, sizeof net_fire_snd);
    std::memset(&net_nlag_snd, 0, sizeof net_nlag_snd);
    // the quit flag, the text-entry line and the keys of the last pass
    gdone = 0;
    std::memset(g_cs_input, 0, sizeof g_cs_input);
    return_hit = arrow_up_hit = arrow_dn_hit = 0;
    mnw.keys_held = mnw.keys_tapped = 0;  // no turret or orbit key left held
}

// Every record a test may read as a new program has it, the battle's clock (its floor's own) too.
inline void fresh_records() {
    fresh_game_records();
    battle_clock_reset();
}

}  // namespace quicktest
