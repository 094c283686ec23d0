// What the link does with a checked record: the slot mapping of the sender, the remote ATAW folded
// into the local copy (rebuilt on a new configuration, snapped when far off, otherwise pulled by
// correction terms that the walker dynamics apply and let decay), replayed fire, the online
// world's far-radar list and the lag ping.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "net/net_internal.h"
#include "records/net_records.h"
#include "net/net_services.h"
#include "setup/init_ataw.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "util/numeric.h"
#include "util/game_strings.h"

namespace {

constexpr float SNAP_METRES = 20.0f;
constexpr float SNAP_DEGREES = 20.0f;
constexpr float GAIN = 5.0f;
constexpr float ECHO_INTERVAL = 0.5f;  // s between two echoes of the other side's pings

float last_echo_time = -1e9f;

bool finite_within(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

// A received ATAW record may carry anything: its floats must be numbers of a sane size and its
// packed integers must unpack to indices within their tables.
bool record_usable(const ata1_struct& r) {
    const float demands[4] = {r.thrott_cha_req_RAT, r.psidot_cha_req_RAT, r.thepos_tur_req_DEG, r.psipos_tur_req_DEG};
    for (float d : demands)
        if (!finite_within(d, 1000.0f)) return false;
    const float place[3] = {r.x, r.y, r.z};
    for (float p : place)
        if (!finite_within(p, 1.0e6f)) return false;
    const float turn[4] = {r.the, r.psi, r.phi, r.cycle};
    for (float t : turn)
        if (!finite_within(t, 3600.0f)) return false;
    if (!finite_within(r.shield_left, 1.0e9f) || !finite_within(r.integrity, 1.0e9f)) return false;
    // team 0..1 leads; every lower digit is a remainder and so within its radix
    if (r.ATA1_ints < 0 || r.ATA1_ints >= 2 * 3604480) return false;
    if (r.ATA2_ints < 0 || r.ATA2_ints >= 34012224) return false;  // six base-18 digits
    if (r.FLIT_ints < 0 || r.FLIT_ints >= (1 << 23) || (r.FLIT_ints & 7) > 5) return false;
    if (r.convpsi_convthe <= -100000000 || r.convpsi_convthe >= 100000000) return false;
    return true;
}

// Bounded copy of an address text of at most 16 bytes that may lack its terminator (a record's
// field) or end sooner (a shorter string).
void address_text(const char* src, char out[17]) {
    const size_t n = strnlen(src, 16);
    memcpy(out, src, n);
    out[n] = 0;
}

// Whether a record about slot i speaks of an ATAW this machine simulates itself: online the own
// ATAW in slot 0, between two machines the own fleet in 0..9.
bool own_slot(int i) { return network_game(sta2.game_type) && is_slot(i) && !peer_slot(sta2.game_type, i); }

// A record about one of our own ATAWs may only tell that the other machine destroyed it, in
// battle: it never rewrites the class, the fit-out, the place or the attitude of a slot this
// machine simulates.  Between two machines the other machine sends the record of an ATAW of ours
// that it destroyed; online a hit reaches the own ATAW only as a replayed shot.
void take_own_slot_record(int i, const ata1_struct& r) {
    ata1_struct& l = ata1[i];
    ata2_struct& s = ata2[i];
    if (sta2.game_type != GAME_TWO_MACHINE || mnw.win_mode != SCR_BATTLE || s.type == NO_CLASS || !(r.integrity < 0)) {
        net_log_bad("an ATAW record (ATA1) about one of this machine's own ATAWs", r.ip_add, 16);
        return;
    }
    if (l.integrity < 0) return;  // destroyed already
    l.integrity = DESTROYED_INTEGRITY;
    if (i == sta1.a) set_rank(&s.rank, -1);
}

float wrap_once(float v, float lo, float hi) {
    if (v > hi) return v - (hi - lo);
    if (v < lo) return v + (hi - lo);
    return v;
}

}  // namespace

void net_handlers_reset() { last_echo_time = -1e9f; }

int find_local_index(const char* ip) {
    char want[17];
    address_text(ip, want);
    if (!want[0]) return -1;  // a record without an address belongs to nobody
    for (int j = 0; j < ATAW_SLOTS; ++j)
        if (strncmp(ata1[j].ip_add, want, 16) == 0) return j;
    return -1;
}

int return_local_index(int index, const char* ip) {
    if (!is_slot(index)) return -1;
    if (sta2.game_type == GAME_ONLINE) {
        const int known = find_local_index(ip);
        if (known >= 0) return known;
        char want[17];
        address_text(ip, want);
        if (!want[0]) return -1;
        // A remote slot is free while it holds no ATAW: never claimed, or emptied since (its
        // player fell silent, or a name was written there that never sent its ATAW).
        for (int j = 1; j < ATAW_SLOTS; ++j)
            if (ata1[j].ip_add[0] == 0 || !slot_occupied(j)) {
                memset(ata1[j].ip_add, 0, sizeof ata1[j].ip_add);
                memcpy(ata1[j].ip_add, want, strlen(want));
                return j;
            }
        return -1;  // every remote slot is taken: the own ATAW is never written over
    }
    if (sta2.game_type == GAME_TWO_MACHINE) return mirror_slot(index);
    return 0;
}

void handle_ATA1(int index) {
    const on_battle_clock stamps;  // the receipt and the jets' time-out in the battle's time
    ata1_struct r = net_ata1_rcv;
    r.ip_add[15] = 0;
    if (!record_usable(r)) {
        net_log_bad("an ATAW record (ATA1) with numbers out of range", r.ip_add, 16);
        return;
    }
    if (!is_slot(index)) {
        net_log_bad("index out of range in net receive!", r.ip_add, 16);
        return;
    }
    // Online, an ATAW still on the set-up screens sends its place as 0, 0, 0 and is no battle record.
    if (sta2.game_type == GAME_ONLINE && std::fabs(r.x) < 1 && std::fabs(r.z) < 1) {
        net_log_bad("an ATAW that is in the editing screen", r.ip_add, 16);
        return;
    }
    // Online the own address names the own ATAW, whichever slot a copy of it might have claimed.
    if (sta2.game_type == GAME_ONLINE && strncmp(r.ip_add, net.str_ipad_us, 16) == 0) {
        take_own_slot_record(0, r);
        return;
    }
    const int i = return_local_index(index, r.ip_add);
    if (i < 0) {
        net_log_bad("an ATAW record for which no slot is free", r.ip_add, 16);
        return;
    }
    if (own_slot(i)) {
        take_own_slot_record(i, r);
        return;
    }
    ata1_struct& l = ata1[i];
    ata2_struct& s = ata2[i];
    if (r.ATA1_ints != l.ATA1_ints || r.ATA2_ints != l.ATA2_ints || s.type == NO_CLASS) {
        l.ATA1_ints = r.ATA1_ints;
        l.ATA2_ints = r.ATA2_ints;
        ata1_ata2(&l, &s, 0);
        set_ataw_geo(i, s.type);
        memcpy(l.ip_add, r.ip_add, sizeof l.ip_add);
        l.ATA1_ints = r.ATA1_ints;
        l.ATA2_ints = r.ATA2_ints;
    }
    l.FLIT_ints = r.FLIT_ints;
    l.thrott_cha_req_RAT = r.thrott_cha_req_RAT;
    l.psidot_cha_req_RAT = r.psidot_cha_req_RAT;
    l.thepos_tur_req_DEG = r.thepos_tur_req_DEG;
    l.psipos_tur_req_DEG = r.psipos_tur_req_DEG;

    const float dx = r.x - l.x, dy = r.y - l.y, dz = r.z - l.z;
    const float dthe = r.the - l.the, dpsi = r.psi - l.psi, dphi = r.phi - l.phi;
    const float dcyc = wrap_once(r.cycle - l.cycle, -con.pi, con.pi);
    const bool snap_place = std::sqrt(dx * dx + dy * dy + dz * dz) > SNAP_METRES;
    const bool snap_turn = std::sqrt(dthe * dthe + dpsi * dpsi + dphi * dphi) > SNAP_DEGREES;
    if (snap_place) {
        l.x = r.x;
        l.y = r.y;
        l.z = r.z;
    } else {
        s.vx_netcor = GAIN * dx;
        s.vy_netcor = GAIN * dy;
        s.vz_netcor = GAIN * dz;
    }
    if (snap_turn) {
        l.the = r.the;
        l.psi = r.psi;
        l.phi = r.phi;
    } else {
        s.Prad_netcor = GAIN * dphi * con.degtorad;
        s.Qrad_netcor = GAIN * dthe * con.degtorad;
        s.Rrad_netcor = GAIN * dpsi * con.degtorad;
    }
    s.omega_netcor = dcyc;

    l.shield_left = r.shield_left;
    l.integrity = r.integrity;
    l.convpsi_convthe = r.convpsi_convthe;
    ata1_ata2(&r, &s, 0);
    init_quaternion(l.the, l.psi, l.phi, s.q);
    s.net_receive_time = mnw.elapsed_time;
    if (sta2.game_type == GAME_TWO_MACHINE) s.team = 0;  // the other machine's fleet, slots 10..19
}

void handle_FIRE() {
    const fire_struct& r = net_fire_rcv;
    char fire_text[17], targ_text[17];
    address_text(r.ip_add_fire, fire_text);
    address_text(r.ip_add_targ, targ_text);
    int f = -1, t = -1;
    if (sta2.game_type == GAME_ONLINE) {
        // A shot names ATAWs that are here already: a name never seen takes no slot.
        f = find_local_index(fire_text);
        t = find_local_index(targ_text);
    } else {
        const int fn = str_to_int(fire_text), tn = str_to_int(targ_text);
        if (is_slot(fn)) f = return_local_index(fn, "");
        if (is_slot(tn)) t = return_local_index(tn, "");
    }
    // Only a shot of an ATAW the other machine drives is replayed, at a slot that exists, and only
    // in battle: on the set-up screens there is nothing to shoot at.
    if (mnw.win_mode != SCR_BATTLE) {
        net_log_bad("a fire record (FIRE) outside the battle", fire_text, 16);
        return;
    }
    const bool remote = peer_slot(sta2.game_type, f);
    if (!remote || !slot_occupied(f) || !is_slot(t) || r.fire_code < 0 || r.fire_code > 63) {
        net_log_bad("a fire record (FIRE) for a slot that is not a remote ATAW, or a bad target", fire_text, 16);
        return;
    }
    const on_battle_clock stamps;  // the shot's times in the battle's
    group_fire(f, t, r.fire_code);
}

void handle_ATA3() {
    for (int i = 0; i < ATAW_SLOTS; ++i) {
        const float v = net_ata3_rcv.loc[i];
        if (!std::isfinite(v) || std::fabs(v) > 1.0e6f) continue;  // no place on any map
        const float m = std::fabs(v);
        if (m <= 1) continue;
        scn.radar_far_blip_team[i] = v > 0 ? 1 : 0;
        scn.radar_far_blip_time[i] = int(msc.init_time + 2);
        scn.radar_far_blip_x[i] = int(m);
        scn.radar_far_blip_z[i] = int((float(scn.radar_far_blip_x[i]) - m) * 25600.0f);
    }
}

void handle_NLAG() {
    char from[17], us[17], them[17];
    address_text(net_nlag_rcv.ip_add, from);
    address_text(net.str_ipad_us, us);
    address_text(net.str_ipad_them[1], them);
    const float sent = net_nlag_rcv.elapsed_time;
    if (strcmp(from, us) == 0) {
        if (!std::isfinite(sent)) return;
        net.lag = fltlim((mnw.elapsed_time - sent) * 0.5f, 0, 1);
        if (sta2.game_type == GAME_ONLINE) net.lag += 0.1f;
        return;
    }
    // Only the other machine's own pings are echoed, and not more often than twice a second: a
    // ping of some third address would otherwise bounce between two copies for ever.
    if (strcmp(from, them) != 0 || !from[0]) return;
    if (mnw.elapsed_time - last_echo_time < ECHO_INTERVAL && mnw.elapsed_time >= last_echo_time) return;
    last_echo_time = mnw.elapsed_time;
    net_send("NLAG", 0, &net_nlag_rcv, int(sizeof net_nlag_rcv), 1);
}

// Tags that nothing in the game or the online world's server sends: the link checks their size, then drops them.
void handle_SNAP(int) {}
void handle_STAT() {}
void handle_PLAN() {}
void handle_MMLO() {}
void handle_NEED() {}
void handle_TEXT() {}
