/*
 * Gives the link's shared records and send hook their single static storage.
 */
#include "records/net_records.h"

ata1_struct net_ata1_rcv;
fire_struct net_fire_rcv;
ata3_struct net_ata3_rcv;
nlag_struct net_nlag_rcv;
fire_struct net_fire_snd;
nlag_struct net_nlag_snd;
kill_notice net_kill_snd[20];

link_send_fn link_send_hook = nullptr;
