/*
 * Holds the game-state records and returns them, with the ATAW slots, to zero bytes.
 */
#include "records/game_records.h"

#include <cstring>

#include "records/ataw_records.h"
#include "records/net_records.h"

sta1_struct sta1;
sta2_struct sta2;
msc_struct msc;
set_struct set;
scn_struct scn;
inet_struct net;

// The link state, net, keeps its contents.
void reset_game_records() {
    std::memset(&sta1, 0, sizeof sta1);
    std::memset(&sta2, 0, sizeof sta2);
    std::memset(&msc, 0, sizeof msc);
    std::memset(&set, 0, sizeof set);
    std::memset(&scn, 0, sizeof scn);
    std::memset(ata1, 0, sizeof ata1);
    // A zeroed type is CLASS_GENESIS, not the empty code -1.
    std::memset(ata2, 0, sizeof ata2);
    std::memset(net_kill_snd, 0, sizeof net_kill_snd);
}
