// What the shell, the set-up screens and the battle call in networking: the UDP link (one socket,
// one datagram format, the receive ring), the ATAW record codec and sender (the two network
// screens are in lobby/).
#pragma once

struct ata1_struct;
struct ata2_struct;
struct sta1_struct;

// ---- link layer -----------------------------------------------------------------------------
// Frames `length` bytes of `data` under the 4-character tag with the index byte and sends them as
// one datagram to address slot `slot` (0..19).  Until the link is full only the heartbeat texts
// and the tags "PLAN", "ATA1", "DATA", "VRNT" and "MOTI" go out; a slot not in use or not resolved
// drops the datagram silently.
void net_send(const char* tag, int index, const void* data, int length, int slot);
// First call: finds the own address.  Every call: opens the socket the game type needs, resolves
// the address slots and sends one heartbeat (online world: the keep-alive "ATA1" record).  A
// two-machine game binds the game's port, NET_PORT, on which the other machine sends; the online
// world a port the system picks (the server answers where a datagram came from), so that the
// online world's server and the game run side by side on one machine with no setting.
void net_re_init_IPs();
// The two-machine game cannot be reached here: the socket could not be bound at all when the link
// was last opened, or another program holds the game's port (the game then sends from a port the
// system picks, and the online world can still be played); net_re_init_IPs does not try the port
// again until net_retry_link.
bool net_port_busy();
// Another program holds the game's port, and the socket stands on a port the system picked.
bool net_game_port_held();
// The next net_re_init_IPs tries to open the link again (a network screen entered, an address
// typed).
void net_retry_link();
// The settings of a two-machine battle.  Both machines send their whole settings record once a
// second on the set-up screens and take the other's as it arrives, so two records sent at about
// the same time cross and swap what the two hold.  From Arm ATAW on, where nothing of them can be
// chosen, a machine keeps its own (and sends them on entering it) and notes the other's; the
// battle on both starts from the agreed settings: of the two, the one with the planet name first
// in order, then the earlier time of day, the lower fleet cap, the lower difficulty.  The own
// slot stays, and the other's as its record gave it.
void net_agreed_settings(sta1_struct* out);
// sta1 becomes the agreed settings.
void net_agree_settings();
// Handles every datagram in the receive ring, in ring order, then empties it.
void net_listen();
// Socket notification: 1 takes one waiting datagram into the next ring buffer, 2 a write done.
void net_interrupt(long event);
// Tells a linked other machine of a two-machine game that this machine leaves that game (it
// quits, or goes to a screen of another game) with the link text "I am leaving!  ", and ends the
// link here.  The other machine's link ends on it; it ends too when a linked machine has sent
// nothing for NET_PEER_SILENCE seconds while this one shows a two-machine set-up screen (Single
// MultiPlay, Quick Game, Arm ATAW), where a machine sends its settings every second.
void net_say_leaving();
// Why the linked other machine was last found gone, once (later calls give NET_PEER_STAYS until it
// goes again).
int net_take_peer_left();
enum { NET_PEER_STAYS = 0, NET_PEER_QUIT = 1, NET_PEER_SILENT = 2 };
constexpr float NET_PEER_SILENCE = 20;  // seconds
// Says the link is over before the socket closes (net_say_leaving).
void net_close();

// Link constants.
constexpr int NET_PORT = 49000;
constexpr int NET_BUFFER = 2400;  // datagram limit and ring buffer size, bytes
constexpr int NET_RING = 100;
constexpr int NET_KERNEL_BUFFER = 262144;  // socket buffers in the kernel: a burst of datagrams

// ---- records and sender ---------------------------------------------------------------------
// The ATAW record's packing, ata1_ata2, is with the record (records/ataw_records.h).
// Called by the battle screen's frame for slots 0..4 once its ticks have run, before the drawing:
// sends the slot's record ten times a second in network games, carried forward over the measured
// lag.
void send_flit(int a);
// The link kept alive while a dialog runs its own loop (once a second; nothing else changes).
void net_keep_alive();

// ---- message handlers -----------------------------------------------------------------------
// The local slot of a sender's slot `index` and address text `ip` (16 bytes, terminator not
// needed); -1 when the record has no place here (out of range, or every online slot taken).
int return_local_index(int index, const char* ip);
// Online: the slot that holds the ATAW of address text `ip`, or -1; it never claims a slot.
int find_local_index(const char* ip);
void handle_ATA1(int index);
void handle_FIRE();
void handle_ATA3();
void handle_NLAG();
void handle_SNAP(int index);
void handle_STAT();
void handle_PLAN();
void handle_MMLO();
void handle_NEED();
void handle_TEXT();

// ---- test seam ----------------------------------------------------------------------------------
// While set, net_send and net_re_init_IPs hand every call to these instead of the link, so the
// tests of their callers see what would go out without opening a socket.
struct net_call_tap {
    void (*send)(const char* tag, int index, const void* data, int length, int slot);
    void (*reinit)();
};
extern const net_call_tap* net_tap;
// Every datagram the link hands to the socket, after framing (tests of the framing).
using net_wire_fn = void (*)(const unsigned char* datagram, int length, int slot);
extern net_wire_fn net_wire_tap;
// Every datagram the link has taken from the ring and handled: its tag (four characters), index
// byte and payload (tests that watch what arrives, and when).
using net_take_fn = void (*)(const unsigned char* tag, int index, const unsigned char* payload, int length);
extern net_take_fn net_take_tap;
// The own socket's state for tests: whether it is open, and its port (-1 when none is open).
int net_socket_open();
int net_socket_port();
