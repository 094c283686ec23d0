/*
 * Defines the game-state records sta1, sta2, msc, set, scn and net.
 */
#include "shell/game_records.h"

sta1_struct sta1;
sta2_struct sta2;
msc_struct msc;
set_struct set;
scn_struct scn;
inet_struct net;
