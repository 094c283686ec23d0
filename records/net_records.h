// The link's own wire records beside ata1 ("ATA1") and sta1 ("STA1"): fire events, lag pings and
// the online world's far-radar list, one receive record per tag (the payload of the last datagram
// of that tag) and the two send records.  Layouts are wire formats: little-endian as sent,
// fixed-width, no padding.
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/ataw_records.h"

struct fire_struct {
    char ip_add_fire[16];  // two machines: the firing slot as decimal text; online: the firing machine's address
    char ip_add_targ[16];  // two machines: the target slot as decimal text; online: the target's machine address
    int32_t fire_code;     // bit k set for each mount k (0..5) that fired
};
struct nlag_struct {
    char ip_add[16];     // address of the machine that started the ping
    float elapsed_time;  // that machine's clock when it sent the ping, s
};
struct ata3_struct {
    float loc[20];  // packed far-radar entry per slot: side by sign, x + (-z) / 25600
};

static_assert(sizeof(fire_struct) == 36, "FIRE record is 36 bytes");
static_assert(offsetof(fire_struct, fire_code) == 32, "FIRE layout");
static_assert(sizeof(nlag_struct) == 20, "NLAG record is 20 bytes");
static_assert(offsetof(nlag_struct, elapsed_time) == 16, "NLAG layout");
static_assert(sizeof(ata3_struct) == 80, "ATA3 record is 80 bytes");

// A chat line ("MESS") is one line of the characters the game types, blank to '~'.  A received
// line has every other byte (a line break, a carriage return, the other control bytes, 127 and
// above) turned into a blank, so that no line shows or speaks as two, the second in somebody
// else's name; the server does the same with what it relays.
constexpr bool chat_char_ok(unsigned char c) { return c >= ' ' && c <= '~'; }
inline void clean_chat_line(char* line, size_t n) {
    for (size_t k = 0; k < n && line[k]; ++k)
        if (!chat_char_ok(static_cast<unsigned char>(line[k]))) line[k] = ' ';
}

extern ata1_struct net_ata1_rcv;
extern fire_struct net_fire_rcv;
extern ata3_struct net_ata3_rcv;
extern nlag_struct net_nlag_rcv;
extern fire_struct net_fire_snd;  // filled by group firing
extern nlag_struct net_nlag_snd;  // filled by the shell's lag ping

// A destroyed ATAW that another machine simulates: the record of its destruction as it was first
// sent, repeated by the battle until a record from its own machine shows it destroyed (a single
// datagram lost on the way would leave that machine's player fighting on in a battle the other has
// already ended).  Cleared with each battle's load.
struct kill_notice {
    ata1_struct rec;  // the record as first sent, integrity DESTROYED_INTEGRITY
    float sent_at;    // mnw.elapsed_time of the destruction
    int32_t pending;  // 1 until the owner's own record shows the destruction
};
extern kill_notice net_kill_snd[20];

// The link's send (net_send), for the floors below the network: the battle's FIRE and ATA1 records
// and the Quick Game screen's STA1.  The network layer sets it when the program starts
// (net/net_link.cpp); while it is not set nothing goes out.
using link_send_fn = void (*)(const char* tag, int index, const void* data, int length, int slot);
extern link_send_fn link_send_hook;
inline void link_send(const char* tag, int index, const void* data, int length, int slot) {
    if (link_send_hook) link_send_hook(tag, index, data, length, slot);
}
