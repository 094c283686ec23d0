// libFuzzer target for the receive path: whatever datagrams arrive, net_listen must neither end
// the run (no fatal alert), nor read or write outside a record, nor leave a number that is not
// finite in the battle's ATAW records.  Nor may anything received change the settings or the link
// outside the two network games, or the class, fit-out, place or attitude of an ATAW this machine
// simulates itself.
//
// Input: one byte of set-up (bits 0-1 game type, 2-3 link state, 4-5 player slot, bit 6: the
// "stranger" below is the other machine's address on another port, bit 7: a set-up screen rather
// than the battle), then datagrams, each as
//   control byte: bits 0-4 pick a tag from the table below (31: keep the bytes as they come),
//                 bit 5 sends it from a stranger, bit 6 sets both packaging characters to
//                 '1' (big-endian) or, with bit 7 clear, to '0', bit 7 keeps them as they come;
//   two bytes of length (little-endian; up to 65,507, the largest UDP datagram; above 2400 is a
//   datagram the ring cuts);
//   the datagram's bytes (as many as the input still holds).
// Up to 120 datagrams go into the ring before one net_listen, so the ring wraps.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/net_internal.h"
#include "records/net_records.h"
#include "net/net_services.h"
#include "platform/plat_net.h"
#include "setup/init_ataw.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "tests/support/fresh_records.h"
#include "shell/qrt_main.h"
#include "util/alert.h"

namespace {

const char* const tags[] = {"HVLX", "STA1", "ATA1", "FIRE", "NLAG", "MESS", "ATA3", "MOTI", "VRNT",
                            "STAT", "SNAP", "PLAN", "MMLO", "NEED", "TEXT", "DSEL", "USEL", "DATA"};
constexpr int TAG_COUNT = int(sizeof tags / sizeof tags[0]);

void on_alert(int, const char* l1, const char*, const char*, const char*, int type) {
    if (type == 16) std::abort();  // a fatal alert would end the player's run
}

bool finite(float v) { return std::isfinite(v); }

// What no datagram may change: the own ATAWs' class, fit-out, place and attitude (slot 0 online,
// 0..9 between two machines, all of them outside the network games), and outside the network
// games the settings and the link state.
struct own_state {
    int type, wpn0;
    float x, y, z, the, psi, phi;
};
own_state own_before[ATAW_SLOTS];
sta1_struct sta1_before;
int link_before;

bool simulated_here(int a) {
    if (sta2.game_type == GAME_ONLINE) return a == 0;
    if (sta2.game_type == GAME_TWO_MACHINE) return a < 10;
    return true;
}

void remember_own() {
    for (int a = 0; a < ATAW_SLOTS; ++a)
        own_before[a] = {ata2[a].type, ata2[a].wpn_opt[0], ata1[a].x,   ata1[a].y,
                         ata1[a].z,    ata1[a].the,        ata1[a].psi, ata1[a].phi};
    sta1_before = sta1;
    link_before = net.con_result;
}

void check_own() {
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (!simulated_here(a)) continue;
        const own_state& b = own_before[a];
        if (ata2[a].type != b.type || ata2[a].wpn_opt[0] != b.wpn0 || ata1[a].x != b.x || ata1[a].y != b.y ||
            ata1[a].z != b.z || ata1[a].the != b.the || ata1[a].psi != b.psi || ata1[a].phi != b.phi)
            std::abort();
    }
    if (sta2.game_type != GAME_TWO_MACHINE && sta2.game_type != GAME_ONLINE) {
        if (memcmp(&sta1, &sta1_before, sizeof sta1) != 0 || net.con_result != link_before) std::abort();
    }
}

void check_records() {
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        const ata1_struct& r = ata1[a];
        const float f[] = {r.thrott_cha_req_RAT,
                           r.psidot_cha_req_RAT,
                           r.thepos_tur_req_DEG,
                           r.psipos_tur_req_DEG,
                           r.x,
                           r.y,
                           r.z,
                           r.the,
                           r.psi,
                           r.phi,
                           r.cycle,
                           r.shield_left,
                           r.integrity};
        for (float v : f)
            if (!finite(v)) std::abort();
        const ata2_struct& s = ata2[a];
        const float c[] = {s.vx_netcor,   s.vy_netcor,    s.vz_netcor, s.Prad_netcor, s.Qrad_netcor,
                           s.Rrad_netcor, s.omega_netcor, s.conv_psi,  s.conv_the,    s.q[0],
                           s.q[1],        s.q[2],         s.q[3]};
        for (float v : c)
            if (!finite(v)) std::abort();
        if (s.type < NO_CLASS || s.type >= NUM_CLASSES) std::abort();
        for (int k = 0; k < ATAW_MOUNTS; ++k)
            if (s.wpn_opt[k] < 0 || s.wpn_opt[k] >= 26) std::abort();
    }
    if (!finite(net.lag) || net.lag < 0 || net.lag > 1.2f) std::abort();
    if (net.con_result < 0 || net.con_result > 2) std::abort();
    if (memchr(net.str_mess_rcv, 0, sizeof net.str_mess_rcv) == nullptr) std::abort();
    if (memchr(sta1.pla_name, 0, sizeof sta1.pla_name) == nullptr) std::abort();
    if (sta1.a < 0 || sta1.a >= ATAW_SLOTS) std::abort();
}

uint32_t peer_addr, stranger_addr;
bool stranger_is_peer_port = false;

void set_up_once() {
    static bool done = false;
    if (done) return;
    done = true;
    util_alert_hook = on_alert;
    MACIBM_set_constants();
    plat_ipv4_of_text("127.0.0.2", &peer_addr);
    plat_ipv4_of_text("127.0.0.9", &stranger_addr);
    xer.open("/dev/null");
}

// Every input starts from the same records, whatever the inputs before it left (a finding then
// repeats from its input alone).
void fresh_state(uint8_t setup) {
    quicktest::fresh_records();
    sta2.game_type = setup & 3;
    net.con_result = (setup >> 2) % 3;
    sta1.a = (setup >> 4) & 3;
    sta1.difficulty = 3;
    stranger_is_peer_port = (setup & 0x40) != 0;
    snprintf(net.str_ipad_us, 16, "127.0.0.1");
    snprintf(net.str_ipad_them[1], 16, "127.0.0.2");
    net.use_ip[1] = 1;
    net_resolve_slots();
    net_reset_link();
    mnw.elapsed_time = 100;
    mnw.prd = 0.02f;
    mnw.win_mode = (setup & 0x80) ? SCR_QUICKPREFS : SCR_BATTLE;
    for (int a = 0; a < ATAW_SLOTS; ++a) set_ataw_geo(a, NO_CLASS);
    // Own machines and remote ones to fire with: slots 0 and 1 here, 10 and 11 the other side.
    const int built[] = {0, 1, 10, 11};
    for (int a : built) {
        ata2[a].team = a < 10 ? 0 : 1;
        ata2[a].rank = 5;
        ata2[a].wpn_opt[0] = 1;
        ata2[a].wpn_opt[1] = 2;
        set_ataw_geo(a, a < 10 ? CLASS_ATLANTIC : CLASS_AGAMEMNON);
        ata1[a].x = 1000.0f + 40.0f * a;
        ata1[a].z = -1000.0f;
        ata1[a].integrity = 100;
    }
    snprintf(ata1[1].ip_add, 16, "127.0.0.5");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_up_once();
    if (size < 1) return 0;
    fresh_state(data[0]);
    remember_own();
    size_t at = 1;
    static unsigned char datagram[65507];
    for (int n = 0; n < 120 && at + 3 <= size; ++n) {
        const uint8_t control = data[at];
        int len = int(data[at + 1] | (data[at + 2] << 8));
        if (len > 65507) len = 65507;
        at += 3;
        const int have = int(size - at) < len ? int(size - at) : len;
        memset(datagram, 0, size_t(len));
        memcpy(datagram, data + at, size_t(have));
        at += size_t(have);
        // Short input stands for the rest of a datagram of zeros: lengths still reach every size.
        const int tag = control & 31;
        if (tag < TAG_COUNT && len >= 4) memcpy(datagram, tags[tag], 4);
        const bool from_user = tag == 15 || tag == 16 || tag == 17;
        const int payload = len - (from_user ? 7 : 23);
        if (!(control & 0x80) && len >= 6 && payload >= 0) {
            const unsigned char pk = (control & 0x40) ? '1' : '0';
            datagram[5] = pk;
            datagram[6 + payload] = pk;
        }
        if (len == 0) continue;
        if (!(control & 0x20)) net_inject(datagram, len, peer_addr);
        else if (stranger_is_peer_port) net_inject(datagram, len, peer_addr, 40000 + n);
        else net_inject(datagram, len, stranger_addr);
    }
    net_listen();
    net_take_held_records();  // in battle, as its next tick takes them up
    check_records();
    check_own();
    return 0;
}
