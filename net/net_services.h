// What the shell and the set-up screens call in networking.
#pragma once

void net_send(const char* tag, int index, const void* data, int length, int slot);
// What the stand-in net_send last sent (stand-in until networking lands; tests read it).
struct NetSentRecord {
    int count;
    char tag[5];
    int index, length, slot;
    char data[64];
};
extern NetSentRecord g_net_sent;
void net_re_init_IPs();
// How often the stand-in net_re_init_IPs was called (stand-in until networking lands; tests read it).
extern int g_net_reinit_calls;
void net_listen();
void net_interrupt(long event);
void net_close();
struct ata1_struct;
struct ata2_struct;
void ata1_ata2(ata1_struct* a1, ata2_struct* a2, int stuff);
void start_virtworld();
void handle_virtworld();
void start_multiplayer();
void handle_multiplayer();
