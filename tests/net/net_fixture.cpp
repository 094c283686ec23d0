/*
 * Puts a networked game under test in one process, with the test playing the other machines over
 * real UDP sockets on loopback addresses. fresh_link comes first in a test: it opens the peer
 * sockets once, then resets records, link, alert counters and error log on each call. After that a
 * test can hand the game a datagram built by frame through receive, or read what the game sent
 * with peer_receive. The sockets, the log path and the opened flag last for the whole process, so
 * tests share them.
 */
#include "net_fixture.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "net/net_internal.h"
#include "records/net_records.h"
#include "support/fresh_records.h"
#include "support/temp_dir.h"
#include "net/net_services.h"
#include "platform/plat_net.h"
#include "setup/init_ataw.h"
#include "shell/event_pass.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "util/alert.h"
#include "util/game_strings.h"

namespace nettest {

int alerts_fatal = 0;
std::string last_alert;

namespace {

bool opened = false;
// Indexed by role; a negative entry is not open yet, and peer_socket opens it on first use.
int peers[4] = {-1, -1, -1, -1};
std::string log_path;

// Installed as the alert hook by fresh_link. Alerts of each type overwrite last_alert, but type 16
// alone raises the fatal count.
void count_alert(int, const char* l1, const char*, const char*, const char*, int type) {
    if (type == 16) alerts_fatal++;
    last_alert = l1 ? l1 : "";
}

}  // namespace

// The low 22 bits of the process id fill the address, so test processes running side by side don't
// collide on the same port. The role takes the lowest two bits and must be 0 to 3: pid 12345 with
// role 1 gives 127.0.192.229.
std::string loopback(int role) {
    const unsigned pid = unsigned(getpid());
    char t[32];
    snprintf(t, sizeof t, "127.%u.%u.%u", (pid >> 14) & 0xFF, (pid >> 6) & 0xFF, ((pid & 63) << 2) | unsigned(role));
    return t;
}

uint32_t loopback_addr(int role) {
    uint32_t a = 0;
    plat_ipv4_of_text(loopback(role).c_str(), &a);
    return a;
}

int peer_socket(int role) {
    if (peers[role] < 0) {
        int stage = 0;
        peers[role] = plat_udp_open(loopback_addr(role), NET_PORT, NET_KERNEL_BUFFER, &stage);
    }
    return peers[role];
}

std::vector<unsigned char> peer_receive(int role, int ms) {
    std::vector<unsigned char> b(4096);
    int s = peer_socket(role);
    // Each pass tries a read, then sleeps in poll for at most 10 ms, so ms = 50 allows six reads
    // and ms = 0 still allows one.
    for (int waited = 0; waited <= ms; waited += 10) {
        uint32_t from = 0;
        int n = plat_udp_recv(s, b.data(), int(b.size()), &from);
        if (n >= 0) {
            b.resize(size_t(n));
            return b;
        }
        struct pollfd p {
            s, POLLIN, 0
        };
        poll(&p, 1, 10);
    }
    return {};
}

void peer_drain(int role) {
    std::vector<unsigned char> b(4096);
    uint32_t from;
    // The cap of 1000 ends the loop even if datagrams keep arriving.
    for (int k = 0; k < 1000 && plat_udp_recv(peer_socket(role), b.data(), 4096, &from) >= 0; ++k) {
    }
}

void fresh_link(int game_type) {
    util_alert_hook = count_alert;
    if (!opened) {
        setenv("QUARRANT_NET_ADDRESS", loopback(1).c_str(), 1);
        peer_socket(2);
        peer_socket(3);
        memset(&net, 0, sizeof net);
        net.use_ip[1] = 1;
        snprintf(net.str_ipad_them[1], 16, "%s", loopback(2).c_str());
        con.pi = 3.14159265f;
        con.pim2 = 2 * con.pi;
        con.degtorad = con.pi / 180;
        con.radtodeg = 180 / con.pi;
        net_re_init_IPs();
        opened = true;
        log_path = make_temp_dir("net") + "Error.out";
    }
    const std::string us = loopback(1), them = loopback(2);
    char ports[20][6];  // the peers' ports, found once
    memcpy(ports, net.str_port_them, sizeof ports);
    quicktest::fresh_records();
    memcpy(net.str_port_them, ports, sizeof ports);
    snprintf(net.str_ipad_us, 16, "%s", us.c_str());
    snprintf(net.str_ipad_them[1], 16, "%s", them.c_str());
    net.use_ip[1] = 1;
    net_resolve_slots();
    sta2.game_type = game_type;
    // a test of the online world leaves the socket on a port the system picked: the two-machine
    // game's tests find it on the game's port again
    if (game_type == GAME_TWO_MACHINE && net_socket_port() != NET_PORT) {
        net_retry_link();
        net_re_init_IPs();
    }
    sta1.difficulty = 3;
    sta1.max_flt_ton = 500000;
    for (int a = 0; a < ATAW_SLOTS; ++a) set_ataw_geo(a, NO_CLASS);
    memset(ata1, 0, sizeof ata1);
    mnw.elapsed_time = 100;
    mnw.prd = 0.02f;
    mnw.win_mode = SCR_BATTLE;
    mnw.puff10 = 0;
    net_reset_link();
    util_log_kinds_reset();
    // Leftover datagrams from an earlier test are dropped here, so peer_receive won't return them
    // as this test's traffic.
    peer_drain(2);
    peer_drain(3);
    // Cleared after the set-up calls, so alerts those raise don't count against the test.
    alerts_fatal = 0;
    last_alert.clear();
    if (xer.is_open()) xer.close();
    xer.open(log_path, std::ios::out | std::ios::trunc);
}

std::string error_log() {
    // The log is read back through a second stream, which sees only what xer has already written
    // out.
    xer.flush();
    std::ifstream f(log_path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<unsigned char> frame(const char* tag, int index, const void* payload, int len, char pk, char pk2,
                                 const char* dest) {
    // The 23 extra bytes are a 4-byte tag, the index, pk, the closing pk2 and 16 bytes of
    // destination. With len = 10, pk2 sits at offset 16 and the destination at 17 to 32. A zero
    // pk2 repeats pk.
    std::vector<unsigned char> d(size_t(len) + 23, 0);
    memcpy(d.data(), tag, 4);
    d[4] = static_cast<unsigned char>(index);
    d[5] = static_cast<unsigned char>(pk);
    if (len > 0) memcpy(d.data() + 6, payload, size_t(len));
    d[6 + size_t(len)] = static_cast<unsigned char>(pk2 ? pk2 : pk);
    strncpy(reinterpret_cast<char*>(d.data()) + 7 + len, dest, 16);
    return d;
}

void receive(const std::vector<unsigned char>& d, uint32_t from) {
    net_inject(d.data(), int(d.size()), from ? from : loopback_addr(2));
    net_listen();
    net_take_held_records();  // in battle, as its next tick does
}

void to_big_endian(void* data, int len, int text_bytes) {
    unsigned char* b = static_cast<unsigned char*>(data);
    // Leading text keeps its byte order, rounded up to whole words: text_bytes = 5 starts the
    // swapping at offset 8. A tail shorter than four bytes stays as it is.
    for (int w = ((text_bytes + 3) / 4) * 4; w + 4 <= len; w += 4) {
        std::swap(b[w], b[w + 3]);
        std::swap(b[w + 1], b[w + 2]);
    }
}

// Call it after fresh_link, which sets each slot back to NO_CLASS.
void build(int a, int type, int team, int rank) {
    ata2[a].team = team;
    ata2[a].rank = rank;
    set_ataw_geo(a, type);
}

}  // namespace nettest
