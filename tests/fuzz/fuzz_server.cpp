// libFuzzer target for the online world server's receive path: a script of joins, echoes (right
// and forged), records of the set-up screens and of the battle, shots, chat lines, lag pings, raw
// datagrams and time, from sixteen senders (eight addresses, two of them on one /24 network, two
// ports each).  After every datagram and every tick the server's promises must hold:
//  - the places stay within their caps (players, per address, per /24 network);
//  - nothing goes to an address and port that has not shown it receives, beyond an answer to what
//    came from it: every datagram goes to the sender, or to one who is or was just a player;
//  - what goes to a sender that is no answering player is at most what came from it;
//  - a relayed record or shot keeps its owner: it names its sender, who is a player in battle;
//  - a chat line goes on as one clean line under its sender's address;
//  - with one place an address, an address is relayed no more than a player's budget over all its
//    time, however often it leaves and joins again;
//  - the log, taken now and then, stays bounded, and so do its lines.
//
// Input: three bytes of options (players 1..20; per address 1..4 and per network 1..8 and the
// hold; the idle time), then steps, each a byte: bits 0-3 the step, bits 4-7 the sender.
//   0 time passes (next byte x 20 ms) and the server ticks     8 a raw datagram: two bytes of
//   1 a set-up record                                            length, then its bytes
//   2 a battle record (next byte: place, and bit 7 another's   9 a battle record, big-endian
//     address in it)                                            10 twenty battle records at once
//   3 echo of the last ping the sender was sent                11 ten chat lines at once
//   4 echo of the last ping another was sent (next byte: who)  12 the log is taken and checked
//   5 a shot (next byte: the mounts)                           13 a lag ping of its own
//   6 a chat line (next byte: length, then its bytes)          14, 15 100 ms pass, a tick
//   7 a lag ping naming another
#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "online_server.h"
#include "records/ataw_records.h"
#include "records/net_records.h"

namespace {

using qserver::outgoing;

struct sender {
    uint32_t addr;  // network byte order
    int port;
};
const uint32_t addresses[8] = {0x0A000001, 0x0A000002, 0x0A000101, 0x7F000001,
                               0x7F000002, 0xC0A80501, 0xC0A80502, 0x0A000003};
sender sender_of(int k) { return {htonl(addresses[k & 7]), qserver::PORT + (k >> 3)}; }
int sender_index(uint32_t addr, int port) {
    for (int k = 0; k < 16; ++k)
        if (sender_of(k).addr == addr && sender_of(k).port == port) return k;
    return -1;
}
std::string text_of(uint32_t addr) {
    in_addr a;
    a.s_addr = addr;
    char t[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, t, sizeof t);
    return t;
}

[[noreturn]] void broken(const char* what) {
    fprintf(stderr, "the server broke a promise: %s\n", what);
    abort();
}
void expect(bool ok, const char* what) {
    if (!ok) broken(what);
}

struct input {
    const uint8_t* p;
    size_t n;
    uint8_t byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
};

struct run {
    qserver::options opt;
    qserver::online_server server;
    double now = 1000;
    std::vector<outgoing> out;
    long in_bytes[16] = {}, to_stranger[16] = {};
    uint8_t last_ping[16][20] = {};
    bool pinged[16] = {};
    // per address (with one place an address): when it first joined, and what was relayed of it
    std::map<uint32_t, double> first_join;
    std::map<uint32_t, long> lines, records, shots[ATAW_MOUNTS];

    explicit run(const qserver::options& o) : opt(o), server(o) {
        // the options as the server holds them
        opt.max_players = std::min(std::max(opt.max_players, 1), qserver::MAX_PLAYERS);
        opt.per_address = std::min(std::max(opt.per_address, 1), qserver::MAX_PLAYERS);
        opt.per_network = std::min(std::max(opt.per_network, 1), qserver::MAX_PLAYERS);
    }

    const qserver::player* player_at(uint32_t addr, int port) const {
        for (const qserver::player& p : server.players())
            if (p.addr == addr && p.port == port) return &p;
        return nullptr;
    }
    bool answering(const qserver::player* p) const { return p && now - p->last_echo <= qserver::ANSWER_WINDOW; }

    void check_places() const {
        const auto& ps = server.players();
        expect(int(ps.size()) <= opt.max_players, "more players than places");
        for (const qserver::player& p : ps) {
            int same = 0, network = 0;
            for (const qserver::player& q : ps) {
                same += q.addr == p.addr;
                network += (ntohl(q.addr) >> 8) == (ntohl(p.addr) >> 8);
            }
            expect(same <= opt.per_address, "an address holds more places than it may");
            expect(network <= opt.per_network, "a network holds more places than it may");
        }
    }

    // Checks what one datagram from `from` (or a tick, from -1) sent, given who were players before.
    void check_out(int from, const std::vector<std::pair<uint32_t, int>>& before) {
        check_places();
        const sender s = from >= 0 ? sender_of(from) : sender{0, 0};
        const qserver::player* sp = from >= 0 ? player_at(s.addr, s.port) : nullptr;
        const std::string s_text = from >= 0 ? text_of(s.addr) : "";
        bool chat_went = false, record_went = false, shot_went[ATAW_MOUNTS] = {};
        for (const outgoing& o : out) {
            const int to = sender_index(o.addr, o.port);
            expect(to >= 0, "a datagram to an address nobody sent from");
            const qserver::player* tp = player_at(o.addr, o.port);
            const bool was_player =
                std::find(before.begin(), before.end(), std::make_pair(o.addr, o.port)) != before.end();
            expect(to == from || tp || was_player, "a datagram to one that has not shown it receives");
            if (from < 0) expect(tp && answering(tp), "a tick sent to one that does not answer");
            expect(o.bytes.size() >= 23 && o.bytes.size() < size_t(qserver::DATAGRAM_LIMIT), "a datagram's size");
            const uint8_t* pay = o.bytes.data() + 6;
            const size_t len = o.bytes.size() - 23;
            if (!answering(tp)) to_stranger[to] += long(o.bytes.size());
            if (!memcmp(o.bytes.data(), "NLAG", 4) && len == 20) memcpy(last_ping[to], pay, 20), pinged[to] = true;
            const bool relayed_record = !memcmp(o.bytes.data(), "ATA1", 4),
                       relayed_shot = !memcmp(o.bytes.data(), "FIRE", 4);
            if ((relayed_record || relayed_shot) && to != from) {
                expect(sp && sp->in_battle && answering(sp), "a record relayed of one who is no player in battle");
                expect(tp && tp->in_battle && answering(tp), "a record relayed to one who is no player in battle");
                expect(strnlen(reinterpret_cast<const char*>(pay), 16) == s_text.size() &&
                           !memcmp(pay, s_text.data(), s_text.size()),
                       "a relayed record that does not name its sender");
                if (relayed_record) record_went = true;
                if (relayed_shot) {
                    int32_t code;
                    memcpy(&code, pay + 32, 4);
                    if (o.bytes[5] == '1') code = int32_t(__builtin_bswap32(uint32_t(code)));
                    expect(code > 0 && code < 1 << ATAW_MOUNTS, "a relayed shot of no mount");
                    for (int m = 0; m < ATAW_MOUNTS; ++m) shot_went[m] |= (code >> m) & 1;
                }
            }
            if (!memcmp(o.bytes.data(), "MESS", 4)) {
                expect(sp && sp->in_battle && tp && tp->in_battle && to != from, "a chat line to or from nobody");
                expect(len >= 1 && pay[len - 1] == 0 && strnlen(reinterpret_cast<const char*>(pay), len) == len - 1,
                       "a chat line that is not one terminated text");
                expect(len - 1 <= 149, "a chat line longer than the game keeps");
                const std::string head = s_text + ": ";
                expect(len - 1 >= head.size() && !memcmp(pay, head.data(), head.size()),
                       "a chat line not under its sender's address");
                for (size_t k = 0; k + 1 < len; ++k) expect(pay[k] >= 0x20 && pay[k] < 0x7F, "a chat line not clean");
                chat_went = true;
            }
        }
        if (from < 0) return;
        expect(to_stranger[from] <= in_bytes[from], "more bytes to a stranger than came from it");
        // the budgets of the address, over all its time
        if (opt.per_address != 1 || !first_join.count(s.addr)) return;
        const double t = now - first_join[s.addr];
        lines[s.addr] += chat_went;
        records[s.addr] += record_went;
        expect(double(lines[s.addr]) <= qserver::CHAT_BURST + qserver::CHAT_RATE * t + 1e-6,
               "more chat lines than a player's budget");
        expect(double(records[s.addr]) <= qserver::RECORD_BURST + qserver::RECORD_RATE * t + 1e-6,
               "more records than a player's budget");
        for (int m = 0; m < ATAW_MOUNTS; ++m) {
            shots[m][s.addr] += shot_went[m];
            expect(double(shots[m][s.addr]) <= qserver::SHOT_BURST + qserver::SHOT_RATE * t + 1e-6,
                   "more shots than a player's budget");
        }
    }

    std::vector<std::pair<uint32_t, int>> places() const {
        std::vector<std::pair<uint32_t, int>> r;
        for (const qserver::player& p : server.players()) r.emplace_back(p.addr, p.port);
        return r;
    }

    void receive(int from, const std::vector<uint8_t>& d) {
        const sender s = sender_of(from);
        const auto before = places();
        in_bytes[from] += long(d.size());
        out.clear();
        server.receive(d.data(), int(d.size()), s.addr, s.port, now, out);
        for (const qserver::player& p : server.players())
            if (!first_join.count(p.addr)) first_join[p.addr] = now;
        check_out(from, before);
    }
    void tick() {
        const auto before = places();
        out.clear();
        server.tick(now, out);
        check_out(-1, before);
    }
    void take_log() {
        const std::vector<std::string> log = server.take_log();
        expect(log.size() <= 1001, "the log grew past its bound");
        for (const std::string& l : log) expect(l.size() <= 400, "a log line past its bound");
    }
};

std::vector<uint8_t> record(const std::string& owner, float x, float z, char pk) {
    ata1_struct r{};
    memcpy(r.ip_add, owner.data(), std::min(owner.size(), sizeof r.ip_add));
    r.x = x;
    r.z = z;
    r.integrity = 100;
    std::vector<uint8_t> d = qserver::frame("ATA1", 0, pk, reinterpret_cast<const uint8_t*>(&r), 84, "10.9.9.9");
    if (pk == '1')  // every word after the address text turned round
        for (size_t w = 6 + 16; w + 4 <= 6 + 84; w += 4) std::swap(d[w], d[w + 3]), std::swap(d[w + 1], d[w + 2]);
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input in{data, size};
    qserver::options o;
    const uint8_t a = in.byte(), b = in.byte(), c = in.byte();
    o.max_players = 1 + a % 20;
    o.per_address = 1 + (b & 3);
    o.per_network = 1 + ((b >> 2) & 7);
    const double holds[8] = {1, 2, 3, 5, 10, 20, 40, 600};
    o.hold = holds[b >> 5];
    o.timeout = 1 + (c & 7);
    run r(o);
    const float places[8] = {0, 0.5f, 1, 1200, 12800, 25599, -5, 1e30f};
    for (int steps = 0; in.n > 0 && steps < 4000; ++steps) {
        const uint8_t step = in.byte();
        const int who = step >> 4;
        const sender s = sender_of(who);
        const std::string own = text_of(s.addr);
        switch (step & 15) {
        case 0:
            r.now += 0.02 * in.byte();
            r.tick();
            break;
        case 1: r.receive(who, record(own, 0, 0, '0')); break;
        case 2:
        case 9: {
            const uint8_t v = in.byte();
            const std::string named = v & 128 ? text_of(sender_of(v & 15).addr) : own;
            r.receive(who, record(named, places[v & 7], -places[(v >> 3) & 7], (step & 15) == 9 ? '1' : '0'));
            break;
        }
        case 3:
        case 4: {
            const int of = (step & 15) == 3 ? who : in.byte() & 15;
            if (r.pinged[of]) r.receive(who, qserver::frame("NLAG", 0, '0', r.last_ping[of], 20, "10.9.9.9"));
            break;
        }
        case 5: {
            fire_struct f{};
            memcpy(f.ip_add_fire, own.data(), std::min(own.size(), size_t(15)));
            memcpy(f.ip_add_targ, "10.0.0.2", 8);
            f.fire_code = int32_t(in.byte()) - 64;
            r.receive(who, qserver::frame("FIRE", 0, '0', reinterpret_cast<const uint8_t*>(&f), 36, "x"));
            break;
        }
        case 6:
        case 11: {
            std::vector<uint8_t> text;
            for (int k = in.byte(); k > 0 && in.n > 0; --k) text.push_back(in.byte());
            text.push_back(0);
            const auto d = qserver::frame("MESS", 0, '0', text.data(), int(text.size()), "x");
            for (int k = (step & 15) == 11 ? 10 : 1; k > 0; --k) r.receive(who, d);
            break;
        }
        case 7:
        case 13: {
            nlag_struct n{};
            const std::string named = (step & 15) == 13 ? own : text_of(sender_of(in.byte() & 15).addr);
            memcpy(n.ip_add, named.data(), std::min(named.size(), size_t(15)));
            n.elapsed_time = float(r.now);
            r.receive(who, qserver::frame("NLAG", 0, '0', reinterpret_cast<const uint8_t*>(&n), 20, "x"));
            break;
        }
        case 8: {
            size_t n = in.byte();
            n |= size_t(in.byte()) << 8;
            n = std::min(n, size_t(2600));
            std::vector<uint8_t> d;
            while (d.size() < n && in.n > 0) d.push_back(in.byte());
            r.receive(who, d);
            break;
        }
        case 10:
            for (int k = 0; k < 20; ++k) r.receive(who, record(own, 9000, -9000, '0'));
            break;
        case 12: r.take_log(); break;
        default:
            r.now += 0.1;
            r.tick();
            break;
        }
    }
    r.take_log();
    return 0;
}
