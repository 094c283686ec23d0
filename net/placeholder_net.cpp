// Stand-ins for networking, so that the shell and the set-up screens link and run.
#include "net/net_services.h"

// stand-in until networking lands
void net_send(const char*, int, const void*, int, int) {}
// stand-in until networking lands
void net_re_init_IPs() {}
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
