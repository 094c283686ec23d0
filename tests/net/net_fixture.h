// Shared set-up of the network tests: the link opened once per test program on a loopback address
// of its own (derived from the process id, so programs running side by side never share one), a
// test socket standing in for the other machine, and helpers that frame datagrams and feed them
// to the receive ring.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/ataw_records.h"

namespace nettest {

// 127.B.C.D for this process and role 1..3 (1 the game, 2 the other machine, 3 a stranger).
std::string loopback(int role);
uint32_t loopback_addr(int role);

// Opens the game's link on loopback(1) with the other machine at loopback(2) (first call only),
// then puts the records and the link state back to a fresh start in game type `game_type`.
void fresh_link(int game_type);
// The test socket at loopback(2) (or 3): what the game sent there, waiting up to `ms`.
int peer_socket(int role = 2);
std::vector<unsigned char> peer_receive(int role = 2, int ms = 500);
void peer_drain(int role = 2);

// One datagram as a peer frames it: tag, index, packaging character (both places unless pk2 is
// given), payload, destination address text.
std::vector<unsigned char> frame(const char* tag, int index, const void* payload, int len, char pk = '0', char pk2 = 0,
                                 const char* dest = "127.0.0.1");
// Feeds the datagram into the ring as if received from the other machine (or `from`), and runs
// one net_listen.
void receive(const std::vector<unsigned char>& d, uint32_t from = 0);

// Byte-reversed 4-byte words (a big-endian sender's view of a little-endian record).
void to_big_endian(void* data, int len, int text_bytes);

// Fatal and notice alerts raised through util_alert since fresh_link.
extern int alerts_fatal;
extern std::string last_alert;
// Bytes written to "Error.out" since fresh_link.
std::string error_log();

// Builds slot a as a class with a fit-out (team and rank kept as given).
void build(int a, int type, int team = 1, int rank = 5);

}  // namespace nettest
