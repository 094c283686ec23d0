// Inside the network module: the log of dropped datagrams, and the seams through which the tests
// and the fuzz target feed the receive ring without a socket.
#pragma once
#include <cstdint>

#include "net/net_services.h"

// Writes one warning of a kind to "Error.out": the first few of each kind in a run, the rest
// counted (util_log_kind).
void net_log_line(const char* kind, const char* text);
// "Bad UDP data" warning naming what was dropped, with up to 64 printable bytes of `data`.
void net_log_bad(const char* what, const void* data, int n);
// The framing warning with a dump of only the bytes that were received.
void net_log_framing(const unsigned char* buf, int size, int len);

// Resolves the address texts of the slots in use (net.got_ip), as every net_re_init_IPs does.
void net_resolve_slots();
// Stores one datagram of `size` bytes (the received length; at most 2400 are kept) from
// `from`:`port` into the next ring buffer, as a socket notification does.
void net_inject(const void* datagram, int size, uint32_t from, int port = NET_PORT);
// Takes up every record the link holds for the battle's next tick, now (the tests of the
// handlers, which run no ticks).
void net_take_held_records();
// Empties the ring and puts the cursors and the handlers' own state back to their start.
void net_reset_link();
void net_handlers_reset();
int net_ring_cursor();
