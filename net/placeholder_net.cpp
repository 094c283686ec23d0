// Stand-ins for networking, so that the shell and the set-up screens link and run.
#include "net/net_services.h"

#include <cstdio>
#include <cstring>

// stand-in until networking lands; keeps what was last sent so the shell's tests can see it
NetSentRecord g_net_sent = {};
// stand-in until networking lands
void net_send(const char* tag, int index, const void* data, int length, int slot) {
    g_net_sent.count++;
    snprintf(g_net_sent.tag, sizeof g_net_sent.tag, "%.4s", tag ? tag : "");
    g_net_sent.index = index;
    g_net_sent.length = length;
    g_net_sent.slot = slot;
    const int n = length < 0 ? 0 : (length > 63 ? 63 : length);
    memset(g_net_sent.data, 0, sizeof g_net_sent.data);
    if (data) memcpy(g_net_sent.data, data, size_t(n));
}
int g_net_reinit_calls = 0;
// stand-in until networking lands
void net_re_init_IPs() { g_net_reinit_calls++; }
// stand-in until networking lands
void net_listen() {}
// stand-in until networking lands
void net_interrupt(long) {}
// stand-in until networking lands
void net_close() {}
// stand-in until networking lands
void ata1_ata2(ata1_struct*, ata2_struct*, int) {}
// stand-in until networking lands
void start_virtworld() {}
// stand-in until networking lands
void handle_virtworld() {}
// stand-in until networking lands
void start_multiplayer() {}
// stand-in until networking lands
void handle_multiplayer() {}
