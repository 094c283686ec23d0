// What the game's code asked the network to do, seen without a socket: linking this fixture into
// a test program installs a tap on net_send and net_re_init_IPs for the whole program, which
// records each call here instead of sending.
#pragma once

struct NetSentRecord {
    int count;    // net_send calls since the last reset
    char tag[5];  // the last call's tag, index, length and address slot
    int index, length, slot;
    char data[64];  // its first 63 bytes of data
};
extern NetSentRecord g_net_sent;
extern int g_net_reinit_calls;  // net_re_init_IPs calls since the last reset
