// The UDP link layer: the one socket, the framing of every datagram, the receive ring, the checks
// and byte order of what arrives, the dispatch by tag and the link state with its heartbeat.
//
// Datagram: tag (4 characters), index byte (signed), packaging character ('0' little-endian, '1'
// big-endian), the payload as it lies in the sender's memory, the packaging character again and
// the 16-byte address text of the destination.  "DSEL", "USEL" and "DATA" from outside tools carry
// no address.  Everything that arrives is outside input: it is checked before use, and what fails
// is written to "Error.out" and dropped.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "battle/battle_frame.h"
#include "net/net_internal.h"
#include "records/net_records.h"
#include "net/net_services.h"
#include "platform/plat_net.h"
#include "platform/platform.h"
#include "util/alert.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "sound/sound_upkeep.h"
#include "util/game_strings.h"

const net_call_tap* net_tap = nullptr;

// The battle and the set-up screens send through net_send from the start too.
const bool link_send_set = (link_send_hook = net_send, true);

net_wire_fn net_wire_tap = nullptr;
net_take_fn net_take_tap = nullptr;

namespace {

int sock = -1;
bool set_up = false;     // the own address is known and the socket open
uint32_t bind_addr = 0;  // the address the socket is bound to (0: every local address)
// The port the socket is bound to: the game's, NET_PORT, where the other machine of a two-machine
// game sends; or one the system picked, for the online world (its server answers where a datagram
// came from, so a server on this machine keeps the game's port to itself) and for the motion
// platform, which only receives.
int bound_port = -1;
// The socket could not be bound at all: the link is not tried again until a network screen is
// entered again or an address is typed (net_retry_link), so the notice comes once and not ten
// times a second.
bool bind_failed = false;
// Another program (an online-world server, another copy of the game) holds the game's port: a
// two-machine game goes on from a port the system picks, the other machine cannot reach it, and
// the game's port is tried again at net_retry_link.
bool game_port_held = false;
bool game_port_tried = false;
uint32_t resolved[20];
unsigned char ring[NET_RING][NET_BUFFER];
int ring_size[NET_RING];
uint32_t ring_from[NET_RING];
int ring_port[NET_RING];
unsigned char send_buf[NET_BUFFER];
int ring_cursor = 0;
int heartbeat_cursor = 0;
bool outside_logged = false;  // one line for what arrives outside the network games, not one each

const char HB_NO[] = "No response!   ";
const char HB_YES[] = "I am receiving!";
const char SRV_DENIES[] = "Server denies! ";
const char SRV_ACCEPTS[] = "Server accepts!";
const char OUR_MODE[] = "Our mode is now";
const char LEAVING[] = "I am leaving!  ";  // a machine that leaves the two-machine game says so

// How long the linked other machine of a two-machine game has been silent on the set-up screens,
// counted in this machine's passes (a pass that took long counts half a second: what came
// meanwhile may not have been taken yet), and why it was last found gone, until the shell asks.
float peer_silence = 0;
float silence_clock = -1;
int peer_left_why = NET_PEER_STAYS;

// The other machine has left: the link is over (the screen buttons no longer wait for it), and
// the shell says so once.  The screen it last asked for stays: a switch both had chosen (to the
// title screen, say) still goes ahead here.
void peer_gone(int why) {
    net.con_result = 0;
    peer_silence = 0;
    peer_left_why = why;
}

void fatal(const char* l1, const char* l2 = "", const char* l3 = "") { util_alert(0, l1, l2, l3, "", ALERT_FATAL); }

bool tag_is(const unsigned char* b, const char* t) { return memcmp(b, t, 4) == 0; }

// Up to `n` bytes of a text that may lack its terminator, as printable characters.
void shown_text(const void* src, int n, char* out, int cap) {
    const unsigned char* s = static_cast<const unsigned char*>(src);
    int k = 0;
    for (; k < n && k < cap - 1 && s[k]; ++k) out[k] = (s[k] >= 32 && s[k] < 127) ? char(s[k]) : '?';
    out[k] = 0;
}

int port_of(int slot) {
    char t[7] = {};
    memcpy(t, net.str_port_them[slot], 6);
    char* end = nullptr;
    long p = strtol(t, &end, 10);
    return (end != t && p > 0 && p < 65536) ? int(p) : NET_PORT;
}

// The own address, as the setting or the machine's interfaces give it; false after the fatal
// alert that says why not.
bool find_own_address() {
    uint32_t own = 0;
    bind_addr = 0;
    if (const char* setting = plat_net_address_setting()) {
        if (!plat_ipv4_of_text(setting, &own)) {
            char shown[64];
            shown_text(setting, 40, shown, sizeof shown);
            fatal("Could not get our host!", "QUARRANT_NET_ADDRESS is not an IPv4 address:", shown);
            return false;
        }
        bind_addr = own;
    } else if (!plat_own_ipv4(&own)) {
        fatal("Could not get our host!");
        return false;
    }
    plat_ipv4_text(own, net.str_ipad_us, sizeof net.str_ipad_us);
    for (int s = 0; s < 20; ++s) snprintf(net.str_port_them[s], sizeof net.str_port_them[s], "%d", NET_PORT);
    return true;
}

// The socket bound to `port` (NET_PORT, or 0 for one the system picks) in place of the one open.
// The game's port held by another program gives a port the system picks instead, and the screen
// says what that means; any other failure is told in a notice (or, for the socket itself, a fatal
// alert) and nothing is open afterwards.
void open_socket(int port) {
    int stage = 0;
    int s = plat_udp_open(bind_addr, port, NET_KERNEL_BUFFER, &stage);
    if (port == NET_PORT) {
        game_port_tried = true;
        game_port_held = s < 0 && stage == PLAT_UDP_IN_USE;
        if (game_port_held) {
            char line[200];
            snprintf(line, sizeof line,
                     "\nUDP port %d of %s is held by another program (an online-world server, or another copy of the "
                     "game): the other machine of a two-machine game cannot reach this one.",
                     NET_PORT, bind_addr ? net.str_ipad_us : "this machine");
            net_log_line("the game's port held by another program", line);
            if (sock >= 0 && bound_port != NET_PORT) return;  // the port the system picked stays
            port = 0;
            s = plat_udp_open(bind_addr, 0, NET_KERNEL_BUFFER, &stage);
        }
    }
    if (s < 0) {
        if (stage == PLAT_UDP_CREATE) fatal("Can not create socket!        ");
        else if (stage == PLAT_UDP_OPTIONS) fatal("Cannot set socket buffer size!");
        else {
            // Someone else's socket must not end the game: the player is told, the screen stays
            // and says that nothing can be received, and the campaign and choices are kept.
            bind_failed = true;
            char where[120];
            const char* whose = "";
            if (stage == PLAT_UDP_IN_USE) {
                if (bind_addr)
                    snprintf(where, sizeof where, "UDP port %d of %s: address in use.", port, net.str_ipad_us);
                else snprintf(where, sizeof where, "UDP port %d of this machine: address in use.", port);
                whose = "Another copy of the game or an online-world server already holds it.";
            } else {
                snprintf(where, sizeof where, "UDP port %d of %s.", port, bind_addr ? net.str_ipad_us : "this machine");
            }
            const char* again = "Nothing can be received. Enter the screen again or type an address to try again.";
            util_alert(0, "Could not bind socket to port!", where, *whose ? whose : again, *whose ? again : "",
                       ALERT_NOTICE);
        }
        if (!set_up || sock < 0) set_up = false;
        return;
    }
    if (sock >= 0) {
        plat_watch_socket(-1);
        plat_udp_close(sock);
    }
    sock = s;
    bound_port = port ? port : plat_udp_port(s);
    plat_watch_socket(sock);
    set_up = true;
}

// The socket this game type needs: the game's port for a two-machine game (unless another program
// was found holding it, until net_retry_link), a port the system picks for the online world, and
// whatever is open for the motion platform.  False when none is open.
bool socket_for_the_game() {
    if (!set_up) {
        memset(ring, 0, sizeof ring);
        memset(ring_size, 0, sizeof ring_size);
        memset(send_buf, 0, sizeof send_buf);
        ring_cursor = 0;
        if (!find_own_address()) return false;
    }
    if (sta2.game_type == GAME_TWO_MACHINE) {
        if (!set_up || (bound_port != NET_PORT && !game_port_tried)) open_socket(NET_PORT);
    } else if (sta2.game_type == GAME_ONLINE) {
        if (bound_port == NET_PORT || !set_up) open_socket(0);
    } else if (!set_up) {
        open_socket(0);
    }
    return set_up && sock >= 0;
}

bool heartbeat_text(const void* data, int len) {
    return data && len >= 15 && (memcmp(data, HB_YES, 15) == 0 || memcmp(data, HB_NO, 15) == 0);
}

// The fixed payload size of a tag, or -1 for tags of any length.
int fixed_size(const unsigned char* t) {
    static const struct {
        const char* tag;
        int size;
    } sizes[] = {
        {"STA1", 172},  {"ATA1", 84},  {"FIRE", 36},  {"NLAG", 20}, {"ATA3", 80}, {"MOTI", 28},  {"VRNT", 56},
        {"STAT", 2340}, {"SNAP", 188}, {"PLAN", 166}, {"MMLO", 44}, {"NEED", 24}, {"TEXT", 168},
    };
    for (const auto& s : sizes)
        if (tag_is(t, s.tag)) return s.size;
    return -1;
}

// Text words at the start of a record, put back after the whole-record swap.
int leading_text(const unsigned char* t) {
    if (tag_is(t, "STAT")) return 1200;
    if (tag_is(t, "STA1")) return 150;
    if (tag_is(t, "FIRE")) return 32;
    if (tag_is(t, "ATA1") || tag_is(t, "MMLO")) return 16;
    return 0;
}

void swap_words(unsigned char* b, int from, int to) {
    for (int w = from; w < to; w += 4) {
        unsigned char t0 = b[w], t1 = b[w + 1];
        b[w] = b[w + 3];
        b[w + 1] = b[w + 2];
        b[w + 2] = t1;
        b[w + 3] = t0;
    }
}

// The other machine's settings as its last record brought them (the fleet cap held to its range).
sta1_struct peer_settings;
bool have_peer_settings = false;

// Whether settings a come before settings b in the order both machines settle a difference by:
// planet folder name, then time of day, fleet cap and difficulty.
bool settled_first(const sta1_struct& a, const sta1_struct& b) {
    if (int c = strncmp(a.pla_name, b.pla_name, sizeof a.pla_name)) return c < 0;
    if (a.time_of_day != b.time_of_day) return a.time_of_day < b.time_of_day;
    if (a.max_flt_ton != b.max_flt_ton) return a.max_flt_ton < b.max_flt_ton;
    return a.difficulty < b.difficulty;
}

void handle_settings(const unsigned char* payload, int index) {
    sta1_struct r;
    memcpy(&r, payload, sizeof r);
    r.pla_name[sizeof r.pla_name - 1] = 0;
    // The settings index the battle's tables and slots: only a record that makes sense is taken.
    bool ok = std::isfinite(r.max_flt_ton) && r.time_of_day >= 0 && r.time_of_day <= 3 && r.difficulty >= 1 &&
              r.difficulty <= 5 && r.a >= 0 && r.a < SIDE_SLOTS;
    if (sta2.game_type == GAME_ONLINE) ok = ok && index >= 0 && index <= 1;
    if (!ok) {
        net_log_bad("a settings record (STA1) with values out of range", payload, 0);
        return;
    }
    r.max_flt_ton = std::fmin(std::fmax(r.max_flt_ton, FLEET_TON_LOW), FLEET_TON_HIGH);
    peer_settings = r;
    have_peer_settings = true;
    sta1.a_them = mirror_slot(r.a);
    // From Arm ATAW on, a machine keeps its own settings and only notes the other's: the battle
    // starts from the two as net_agree_settings settles them.
    if (sta2.game_type == GAME_TWO_MACHINE && (mnw.win_mode == SCR_ARMATAW || mnw.win_mode == SCR_BATTLE)) return;
    const int own_a = sta1.a, them = sta1.a_them;
    sta1 = r;
    sta1.a_them = them;
    sta1.a = own_a;
    if (sta2.game_type == GAME_ONLINE) {
        net.con_result = 2;
        ata2[0].team = index;
        ata1_ata2(&ata1[0], &ata2[0], 1);
    }
}

void handle_heartbeat(const unsigned char* payload, int len, int index) {
    if (len < 15) return;
    if (memcmp(payload, HB_NO, 15) == 0) net.con_result = 1;
    else if (memcmp(payload, HB_YES, 15) == 0) net.con_result = 2;
    else if (memcmp(payload, SRV_DENIES, 15) == 0) net.con_result = 1;
    else if (memcmp(payload, OUR_MODE, 15) == 0) {
        // the screen the other machine asks for: one of the game's screens 0..10, or nothing
        if (index >= 0 && index <= 10) sta2.mode_other_guy_waiting_for = index;
        else net_log_bad("a screen request (HVLX) for a screen that does not exist", payload, 15);
    } else if (memcmp(payload, LEAVING, 15) == 0) {
        if (sta2.game_type == GAME_TWO_MACHINE && net.con_result == 2) peer_gone(NET_PEER_QUIT);
    } else if (memcmp(payload, SRV_ACCEPTS, 15) == 0) {
    }
}

// On the two-machine set-up screens the other machine sends its settings every second (and its
// heartbeats on the first of them): a linked machine silent there for NET_PEER_SILENCE seconds
// has gone without a word (ended by force, or its network cut).
void watch_peer_silence() {
    const float now = mnw.elapsed_time;
    float dt = silence_clock < 0 ? 0 : now - silence_clock;
    silence_clock = now;
    if (!(dt >= 0)) dt = 0;
    if (dt > 0.5f) dt = 0.5f;
    const int s = mnw.win_mode;
    if (sta2.game_type != GAME_TWO_MACHINE || net.con_result != 2 ||
        (s != SCR_MULTIPLAYER && s != SCR_QUICKPREFS && s != SCR_ARMATAW)) {
        peer_silence = 0;
        return;
    }
    peer_silence += dt;
    if (peer_silence > NET_PEER_SILENCE) peer_gone(NET_PEER_SILENT);
}

// ---- the battle's records, held for its next tick --------------------------------------------

// An ATAW's or a shot's record that came in during a battle, checked and in this machine's byte
// order: the battle's next tick takes it up (battle_records_hook).
struct held_record {
    unsigned char tag[4];
    int index;
    unsigned char payload[sizeof(ata1_struct) > sizeof(fire_struct) ? sizeof(ata1_struct) : sizeof(fire_struct)];
};
constexpr int HELD_RECORDS = 2 * NET_RING;  // what two frames of a full ring bring
held_record held[HELD_RECORDS];
int held_first = 0;  // a ring: held_count records from held_first on, in the order they came,
int held_count = 0;  // the first held_due of them due at the next tick
int held_due = 0;

bool is_battle_record(const unsigned char* t) { return tag_is(t, "ATA1") || tag_is(t, "FIRE"); }

void take_battle_record(const unsigned char* t, int index, const unsigned char* payload) {
    if (tag_is(t, "ATA1")) {
        memcpy(&net_ata1_rcv, payload, sizeof net_ata1_rcv);
        handle_ATA1(index);
    } else {
        memcpy(&net_fire_rcv, payload, sizeof net_fire_rcv);
        handle_FIRE();
    }
}

// The first n held records, in the order they came.
void take_held(int n) {
    for (; n > 0 && held_count > 0; --n) {
        const held_record r = held[held_first];
        held_first = (held_first + 1) % HELD_RECORDS;
        --held_count;
        if (held_due > 0) --held_due;
        take_battle_record(r.tag, r.index, r.payload);
    }
}

void hold_battle_record(const unsigned char* t, int index, const unsigned char* payload, int len) {
    if (held_count == HELD_RECORDS) take_held(1);  // full: the oldest is taken up at once
    held_record& r = held[(held_first + held_count) % HELD_RECORDS];
    memcpy(r.tag, t, 4);
    r.index = index;
    memcpy(r.payload, payload, size_t(len));
    ++held_count;
}

void battle_records(int when) {
    if (when == BATTLE_RECORDS_DUE) held_due = held_count;
    else take_held(held_due);
}

// Handles ring buffer b (filled); the caller empties it afterwards.
void take_datagram(int b) {
    unsigned char* buf = ring[b];
    const int size = ring_size[b];
    unsigned char t[4];
    memcpy(t, buf, 4);
    if (size >= NET_BUFFER || size < 7) {
        if (size >= NET_BUFFER) net.listen_error = 1;
        net_log_bad(size >= NET_BUFFER ? "Receiving too LARGE a buffer!" : "a datagram too short for its framing", buf,
                    size < NET_BUFFER ? size : NET_BUFFER);
        return;
    }
    // Outside the two network games nothing that arrives has a meaning: a stranger's settings
    // record must not change the quick game or the preferences.
    if (!network_game(sta2.game_type)) {
        if (!outside_logged) net_log_bad("datagrams that arrive outside the two network games", buf, size);
        outside_logged = true;
        return;
    }
    // Only the other machine (or the server) is listened to: its address and the game's port.
    if (!net.got_ip[1] || ring_from[b] != resolved[1] || ring_port[b] != port_of(1)) {
        net_log_bad("a datagram from an address or port other than the other machine's or the server's", buf, size);
        return;
    }
    peer_silence = 0;
    const bool from_user = tag_is(buf, "DSEL") || tag_is(buf, "USEL") || tag_is(buf, "DATA");
    const int len = from_user ? size - 7 : size - 23;
    const unsigned char pk1 = buf[5];
    const unsigned char pk2 = len >= 0 ? buf[6 + len] : 0;
    if (len < 0 || (pk1 != '0' && pk1 != '1') || pk1 != pk2) {
        net_log_framing(buf, size, len);
        return;
    }
    const int index = int(static_cast<std::int8_t>(buf[4]));
    const bool big = pk1 != '0';
    memmove(buf, buf + 6, size_t(len));
    buf[len] = 0;
    if (big && !tag_is(t, "HVLX") && !tag_is(t, "MESS") && !tag_is(t, "PLAN")) {
        swap_words(buf, 0, len);
        int lead = leading_text(t);
        swap_words(buf, 0, lead < len ? lead : len);
    }
    const int want = fixed_size(t);
    if (want >= 0 && want != len) {
        net_log_bad("Wrong size struct!", t, 4);
        return;
    }
    // In battle the other machine's ATAWs and shots wait for the battle's next tick.
    if (is_battle_record(t) && mnw.win_mode == SCR_BATTLE) {
        hold_battle_record(t, index, buf, len);
        if (net_take_tap) net_take_tap(t, index, buf, len);
        return;
    }
    if (tag_is(t, "STAT")) handle_STAT();
    else if (tag_is(t, "SNAP")) handle_SNAP(index);
    else if (tag_is(t, "PLAN")) handle_PLAN();
    else if (tag_is(t, "MMLO")) handle_MMLO();
    else if (tag_is(t, "NEED")) handle_NEED();
    else if (tag_is(t, "TEXT")) handle_TEXT();
    else if (is_battle_record(t)) {
        take_battle_record(t, index, buf);
    } else if (tag_is(t, "ATA3")) {
        memcpy(&net_ata3_rcv, buf, sizeof net_ata3_rcv);
        handle_ATA3();
    } else if (tag_is(t, "NLAG")) {
        memcpy(&net_nlag_rcv, buf, sizeof net_nlag_rcv);
        handle_NLAG();
    } else if (tag_is(t, "MESS")) {
        size_t n = strnlen(reinterpret_cast<const char*>(buf), size_t(len < 149 ? len : 149));
        memcpy(net.str_mess_rcv, buf, n);
        memset(net.str_mess_rcv + n, 0, sizeof net.str_mess_rcv - n);
        clean_chat_line(net.str_mess_rcv, n);
        speakstring(net.str_mess_rcv);
    } else if (tag_is(t, "STA1")) {
        handle_settings(buf, index);
    } else if (tag_is(t, "HVLX")) {
        handle_heartbeat(buf, len, index);
    } else if (!from_user && !tag_is(t, "MOTI") && !tag_is(t, "VRNT")) {
        net_log_bad("a datagram with an unknown tag", t, 4);
        return;
    }
    if (net_take_tap) net_take_tap(t, index, buf, len);
}

}  // namespace

// The battle's ticks take up the records held for them from the start.
const bool battle_records_set = (battle_records_hook = battle_records, true);

// ---- logging of what is dropped -------------------------------------------------------------

// A flood of one kind (a peer's heartbeats before its address is typed, say) must neither fill
// the disk nor hide a kind that comes later: each kind is written a few times and then counted.
void net_log_line(const char* kind, const char* text) { util_log_kind(kind, text); }

void net_log_bad(const char* what, const void* data, int n) {
    char line[400], shown[80];
    shown_text(data, n < 64 ? n : 64, shown, sizeof shown);
    snprintf(line, sizeof line, "\nWarning! Bad UDP data! I am dropping %s. (%s)", what, shown);
    net_log_line(what, line);
}

void net_log_framing(const unsigned char* buf, int size, int len) {
    char label[8], address[20], line[900];
    shown_text(buf, 4, label, sizeof label);
    // Only what was received is shown: a short datagram has no trailing address.
    if (len >= 0 && size >= 23) shown_text(buf + size - 16, 16, address, sizeof address);
    else address[0] = 0;
    char pk2[8] = "none";
    if (len >= 0 && 6 + len < size) snprintf(pk2, sizeof pk2, "%d", buf[6 + len]);
    snprintf(line, sizeof line,
             "\nWarning! Bad UDP data! I am receiving data that I will ignore because the IP address at the end is "
             "different than it should be!\n"
             "label: %s  index: %d  packaging: %d and %s  length: %d  address at the end: %s\n"
             "(a datagram is the label, the index, the packaging character, the data, the packaging character "
             "again and the 16-byte address)",
             label, size > 4 ? int(static_cast<std::int8_t>(buf[4])) : 0, size > 5 ? buf[5] : 0, pk2, len, address);
    net_log_line("a datagram whose framing is wrong", line);
}

// ---- the link -----------------------------------------------------------------------------------

void net_re_init_IPs() {
    if (net_tap) {
        if (net_tap->reinit) net_tap->reinit();
        return;
    }
    if (bind_failed || !socket_for_the_game()) return;
    net_resolve_slots();
    if (sta2.game_type == GAME_ONLINE) {
        ata1[0].x = ata1[0].y = ata1[0].z = 0;
        memset(ata1[0].ip_add, 0, sizeof ata1[0].ip_add);
        memcpy(ata1[0].ip_add, net.str_ipad_us, strnlen(net.str_ipad_us, sizeof ata1[0].ip_add - 1));
        ata1_ata2(&ata1[0], &ata2[0], 1);
        net_send("ATA1", 0, &ata1[0], int(sizeof(ata1_struct)), 1);
        return;
    }
    heartbeat_cursor = (heartbeat_cursor + 1) % 12;
    const int s = heartbeat_cursor;
    if (net.use_ip[s] && net.got_ip[s]) net_send("HVLX", 0, net.con_result > 0 ? HB_YES : HB_NO, 15, s);
}

void net_send(const char* tag, int index, const void* data, int length, int slot) {
    if (net_tap) {
        if (net_tap->send) net_tap->send(tag, index, data, length, slot);
        return;
    }
    char t[4] = {};
    for (int k = 0; k < 4 && tag && tag[k]; ++k) t[k] = tag[k];
    if (net.con_result != 2) {
        bool allowed = heartbeat_text(data, length) || !memcmp(t, "PLAN", 4) || !memcmp(t, "ATA1", 4) ||
                       !memcmp(t, "DATA", 4) || !memcmp(t, "VRNT", 4) || !memcmp(t, "MOTI", 4);
        if (!allowed) return;
    }
    if (slot < 0 || slot > 19) {
        fatal("Trying to send on too high an IP index!");
        return;
    }
    if (!net.use_ip[slot] || !net.got_ip[slot] || sock < 0) return;
    if (static_cast<signed char>(index) < 0 || index > 127) {
        fatal("Trying to send on too large index!");
        return;
    }
    if (length < 0 || !data) return;
    if (length + 24 >= NET_BUFFER) {
        char label[8], shown[80];
        shown_text(t, 4, label, sizeof label);
        shown_text(data, 60, shown, sizeof shown);
        fatal("Trying to send too LARGE a buffer!", label, shown);
        return;
    }
    memcpy(send_buf, t, 4);
    send_buf[4] = static_cast<unsigned char>(index);
    send_buf[5] = '0';
    memcpy(send_buf + 6, data, size_t(length));
    send_buf[6 + length] = '0';
    memcpy(send_buf + 7 + length, net.str_ipad_them[slot], 16);
    const int n = length + 23;
    if (net_wire_tap) net_wire_tap(send_buf, n, slot);
    plat_udp_send(sock, send_buf, n, resolved[slot], port_of(slot));
}

void net_resolve_slots() {
    for (int s = 0; s < 20; ++s) {
        if (!net.use_ip[s]) continue;
        char text[17] = {};
        memcpy(text, net.str_ipad_them[s], 16);
        net.got_ip[s] = plat_ipv4_of_text(text, &resolved[s]) ? 1 : 0;
    }
}

void net_inject(const void* datagram, int size, uint32_t from, int port) {
    ring_cursor = (ring_cursor + 1) % NET_RING;
    unsigned char* b = ring[ring_cursor];
    memset(b, 0, NET_BUFFER);
    if (size > 0) memcpy(b, datagram, size_t(size < NET_BUFFER ? size : NET_BUFFER));
    ring_size[ring_cursor] = size;
    ring_from[ring_cursor] = from;
    ring_port[ring_cursor] = port;
}

void net_take_held_records() { take_held(held_count); }

void net_reset_link() {
    held_first = held_count = held_due = 0;
    memset(ring, 0, sizeof ring);
    memset(ring_size, 0, sizeof ring_size);
    ring_cursor = 0;
    heartbeat_cursor = 0;
    outside_logged = false;
    peer_silence = 0;
    silence_clock = -1;
    peer_left_why = NET_PEER_STAYS;
    net_handlers_reset();
}

int net_ring_cursor() { return ring_cursor; }

void net_interrupt(long event) {
    if (event == 2) {
        net.send_in_progress = 0;
        return;
    }
    if (event != 1 || sock < 0) return;
    ring_cursor = (ring_cursor + 1) % NET_RING;
    uint32_t from = 0;
    int from_port = 0;
    int n = plat_udp_recv_from(sock, ring[ring_cursor], NET_BUFFER, &from, &from_port);
    if (n <= 0) {  // nothing taken: the buffer stays empty and is used next time
        ring[ring_cursor][0] = 0;
        ring_size[ring_cursor] = 0;
        ring_cursor = (ring_cursor + NET_RING - 1) % NET_RING;
        return;
    }
    ring_size[ring_cursor] = n;
    ring_from[ring_cursor] = from;
    ring_port[ring_cursor] = from_port;
}

void net_listen() {
    // Out of the battle, what it held for a tick that did not come is taken up now, first.
    if (mnw.win_mode != SCR_BATTLE) take_held(held_count);
    for (int b = 0; b < NET_RING; ++b) {
        if (ring[b][0] == 0) continue;
        take_datagram(b);
        memset(ring[b], 0, NET_BUFFER);
        ring_size[b] = 0;
    }
    watch_peer_silence();
}

void net_say_leaving() {
    if (sta2.game_type != GAME_TWO_MACHINE || net.con_result != 2) return;
    net_send("HVLX", 0, LEAVING, 15, 1);
    net.con_result = 0;
    peer_silence = 0;
}

int net_take_peer_left() {
    const int why = peer_left_why;
    peer_left_why = NET_PEER_STAYS;
    return why;
}

void net_close() {
    net_say_leaving();  // a linked other machine is told that this one goes
    if (!set_up) return;
    plat_watch_socket(-1);
    plat_udp_close(sock);
    sock = -1;
    bound_port = -1;
    set_up = false;
}

int net_socket_open() { return sock >= 0; }

bool net_port_busy() {
    return bind_failed || (game_port_held && bound_port != NET_PORT && sta2.game_type != GAME_ONLINE);
}

bool net_game_port_held() { return game_port_held && bound_port != NET_PORT; }

int net_socket_port() { return set_up ? bound_port : -1; }

void net_retry_link() {
    bind_failed = false;
    game_port_tried = false;
    have_peer_settings = false;  // a link that starts again has heard nothing of the other's settings yet
}

void net_agreed_settings(sta1_struct* out) {
    *out = sta1;
    if (!have_peer_settings || !settled_first(peer_settings, sta1)) return;
    memcpy(out->pla_name, peer_settings.pla_name, sizeof out->pla_name);
    out->max_flt_ton = peer_settings.max_flt_ton;
    out->time_of_day = peer_settings.time_of_day;
    out->difficulty = peer_settings.difficulty;
}

void net_agree_settings() { net_agreed_settings(&sta1); }
