#include "online_server.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace qserver {

namespace {

// Payload sizes and the places of what the server reads or writes in them.
constexpr int ATA1_SIZE = 84, FIRE_SIZE = 36, NLAG_SIZE = 20, STA1_SIZE = 172, ATA3_SIZE = 80;
constexpr int NLAG_TIME = 16;            // the ping's time field, after its address text
constexpr int CHAT_LINE = 149;           // characters of a chat line the game keeps
constexpr double CODE_PERIOD = 5;        // s: a ping's number holds for one or two such periods
constexpr int ATA1_X = 44, ATA1_Z = 52;  // floats: place east and south, m
constexpr int ADDRESS_TEXT = 16;         // the owner's address text leads ATA1 and FIRE
constexpr float WORLD = 25600.0f;        // the battle world spans x 0..25600 and z -25600..0, m
const char DENIES[] = "Server denies! ";
const char RECEIVING[] = "I am receiving!";
constexpr size_t LOG_KEPT = 1000;      // log lines kept until they are taken
constexpr double DENIAL_PERIOD = 10;   // s: a denied address is named once in this time
constexpr size_t DENIED_TOLD = 64;     // addresses named in one period; the rest are counted

void address_text(uint32_t addr, char out[16]) {
    memset(out, 0, 16);
    in_addr a;
    a.s_addr = addr;
    char t[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &a, t, sizeof t)) memcpy(out, t, strnlen(t, 15));
}

// A float of a payload in the sender's byte order.
float read_float(const uint8_t* p, bool big) {
    uint8_t b[4] = {p[0], p[1], p[2], p[3]};
    if (big) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
    float f;
    memcpy(&f, b, 4);
    return f;
}

// Whether the address text that leads a record (16 bytes, terminator not needed) is `text`.
bool names(const uint8_t* record, const char text[16]) {
    const size_t n = strnlen(reinterpret_cast<const char*>(record), ADDRESS_TEXT);
    return n == strnlen(text, 16) && memcmp(record, text, n) == 0;
}

void put_le(uint8_t* p, const void* v) { memcpy(p, v, 4); }  // this program runs little-endian

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are written as they lie in memory");

// A far-radar entry: the side by the sign, |v| = x + (-z) / 25600 with x a whole number of metres
// (at least 1) and z in -25600..0.
float radar_entry(const player& p) {
    const float x = std::floor(std::min(std::max(p.x, 1.0f), WORLD - 1));
    const float z = std::min(std::max(p.z, -WORLD), 0.0f);
    const float v = x + (-z) / WORLD;
    return p.side == 1 ? v : -v;
}

// SipHash-2-4 of 16 bytes under a 128-bit key: numbers nobody can work out without the key,
// even from the numbers of their own pings.
uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

uint64_t siphash16(const uint64_t key[2], uint64_t m0, uint64_t m1) {
    uint64_t v0 = 0x736f6d6570736575ULL ^ key[0], v1 = 0x646f72616e646f6dULL ^ key[1];
    uint64_t v2 = 0x6c7967656e657261ULL ^ key[0], v3 = 0x7465646279746573ULL ^ key[1];
    auto sip_round = [&] {
        v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
        v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
        v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
        v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
    };
    const uint64_t last = uint64_t(16) << 56;
    for (uint64_t m : {m0, m1, last}) {
        v3 ^= m;
        sip_round();
        sip_round();
        v0 ^= m;
    }
    v2 ^= 0xff;
    for (int k = 0; k < 4; ++k) sip_round();
    return v0 ^ v1 ^ v2 ^ v3;
}

void turn_words(uint8_t* p, int len) {
    for (int w = 0; w + 4 <= len; w += 4) std::swap(p[w], p[w + 3]), std::swap(p[w + 1], p[w + 2]);
}

}  // namespace

std::vector<uint8_t> frame(const char* tag, int index, char pk, const uint8_t* payload, int len,
                           const char* dest_text) {
    std::vector<uint8_t> d(size_t(len) + 23, 0);
    memcpy(d.data(), tag, 4);
    d[4] = uint8_t(index);
    d[5] = uint8_t(pk);
    if (len > 0) memcpy(d.data() + 6, payload, size_t(len));
    d[6 + size_t(len)] = uint8_t(pk);
    memcpy(d.data() + 7 + len, dest_text, strnlen(dest_text, 16));
    return d;
}

online_server::online_server(const options& o) : opt_(o) {
    opt_.max_players = std::min(std::max(opt_.max_players, 1), MAX_PLAYERS);
    opt_.time_of_day = std::min(std::max(opt_.time_of_day, 0), 3);
    opt_.difficulty = std::min(std::max(opt_.difficulty, 1), 5);
    opt_.per_address = std::min(std::max(opt_.per_address, 1), MAX_PLAYERS);
    if (opt_.planet.size() > 149) opt_.planet.resize(149);
    std::random_device rd;
    for (uint64_t& k : key_) k = (uint64_t(rd()) << 32) ^ uint64_t(rd());
}

uint32_t online_server::ping_code(uint32_t addr, int port, int64_t period) const {
    const uint64_t h = siphash16(key_, (uint64_t(addr) << 32) | uint32_t(port), uint64_t(period));
    // a finite float, so that the game keeps it as it is: sign and fraction from the number,
    // an exponent of 1..254
    const uint32_t exponent = 1 + uint32_t((h >> 32) % 254);
    return (uint32_t(h) & 0x807FFFFFu) | (exponent << 23);
}

void online_server::probe(uint32_t addr, int port, const uint8_t* server_text, double now,
                          std::vector<outgoing>& out) const {
    player to{addr, port, {}, 0, false, 0, 0, 0, 0};
    address_text(addr, to.text);
    send(to, "HVLX", 0, '0', reinterpret_cast<const uint8_t*>(RECEIVING), 15, out);
    ping(to, server_text, now, out);
}

void online_server::ping(const player& to, const uint8_t* server_text, double now, std::vector<outgoing>& out) const {
    // The ping names the server as the game knows it (the destination text of the game's own
    // datagram), or the game would not echo it.
    uint8_t r[NLAG_SIZE] = {};
    memcpy(r, server_text, strnlen(reinterpret_cast<const char*>(server_text), ADDRESS_TEXT));
    const uint32_t code = ping_code(to.addr, to.port, int64_t(std::floor(now / CODE_PERIOD)));
    memcpy(r + NLAG_TIME, &code, 4);
    send(to, "NLAG", 0, '0', r, NLAG_SIZE, out);
}

bool online_server::is_echo(const uint8_t* nlag, bool big, uint32_t addr, int port, double now) const {
    uint8_t r[NLAG_SIZE];
    memcpy(r, nlag, NLAG_SIZE);
    if (big) turn_words(r, NLAG_SIZE);  // a big-endian game turned every word round, text and all
    uint32_t code;
    memcpy(&code, r + NLAG_TIME, 4);
    const int64_t period = int64_t(std::floor(now / CODE_PERIOD));
    return code == ping_code(addr, port, period) || code == ping_code(addr, port, period - 1);
}

void online_server::join(uint32_t addr, int port, double now, std::vector<outgoing>& out) {
    const bool full = int(players_.size()) >= opt_.max_players;
    if (full || places_of(addr) >= opt_.per_address) {
        deny(addr, port, full, out);
        return;
    }
    player np{addr, port, {}, side_for_newcomer(), false, 0, 0, now, now + PING_PERIOD};
    address_text(addr, np.text);
    players_.push_back(np);
    const player& p = players_.back();
    char line[80];
    snprintf(line, sizeof line, "joined: %.16s on side %d (%d playing)", p.text, p.side, int(players_.size()));
    note(line);
    send_settings(p, out);
}

player* online_server::find(uint32_t addr, int port) {
    for (player& p : players_)
        if (p.addr == addr && p.port == port) return &p;
    return nullptr;
}

int online_server::places_of(uint32_t addr) const {
    int n = 0;
    for (const player& p : players_) n += p.addr == addr ? 1 : 0;
    return n;
}

int online_server::side_for_newcomer() const {
    int n[2] = {0, 0};
    for (const player& p : players_) n[p.side]++;
    return n[1] < n[0] ? 1 : 0;
}

void online_server::send(const player& to, const char* tag, int index, char pk, const uint8_t* payload, int len,
                         std::vector<outgoing>& out) const {
    out.push_back({to.addr, to.port, frame(tag, index, pk, payload, len, to.text)});
}

void online_server::send_settings(const player& p, std::vector<outgoing>& out) const {
    uint8_t r[STA1_SIZE] = {};
    memcpy(r, opt_.planet.data(), opt_.planet.size());  // planet folder, zero-terminated
    const float cap = 500000.0f;                         // the fleet cap matters only between two machines
    const int32_t tod = opt_.time_of_day, diff = opt_.difficulty, a = 0, a_them = 0;
    put_le(r + 152, &cap);
    put_le(r + 156, &tod);
    put_le(r + 160, &diff);
    put_le(r + 164, &a);
    put_le(r + 168, &a_them);
    send(p, "STA1", p.side, '0', r, STA1_SIZE, out);
}

void online_server::receive(const uint8_t* d, int n, uint32_t addr, int port, double now,
                            std::vector<outgoing>& out) {
    // Framing: 23 bytes around the payload, equal packaging characters.
    if (!d || n < 23 || n >= DATAGRAM_LIMIT) {
        dropped_++;
        return;
    }
    const int len = n - 23;
    const uint8_t pk = d[5];
    if ((pk != '0' && pk != '1') || d[6 + len] != pk) {
        dropped_++;
        return;
    }
    const bool big = pk == '1';
    const uint8_t* payload = d + 6;
    const uint8_t* server_text = d + 7 + len;  // the server as the sender knows it
    int index = int(int8_t(d[4]));
    if (index < 0 || index > 19) index = 0;
    player* p = find(addr, port);

    if (memcmp(d, "ATA1", 4) == 0) {
        if (len != ATA1_SIZE) {
            dropped_++;
            return;
        }
        const float x = read_float(payload + ATA1_X, big), z = read_float(payload + ATA1_Z, big);
        if (!std::isfinite(x) || !std::isfinite(z)) {
            dropped_++;
            return;
        }
        if (!p) {
            // Not a player yet: first it shows that it receives what is sent to it.
            const bool full = int(players_.size()) >= opt_.max_players;
            if (full || places_of(addr) >= opt_.per_address) deny(addr, port, full, out);
            else probe(addr, port, server_text, now, out);
            return;
        }
        if (!answering(*p, now)) {
            // Silent: only pinged again, in answer to its own record, and relayed to nobody.
            if (now >= p->next_ping) {
                p->next_ping = now + PING_PERIOD;
                probe(addr, port, server_text, now, out);
            }
            return;
        }
        if (now >= p->next_ping) {
            p->next_ping = now + PING_PERIOD;
            ping(*p, server_text, now, out);
        }
        if (std::fabs(x) < 1 && std::fabs(z) < 1) {
            // Still on the set-up screens: the settings record gives the side and completes the link.
            p->in_battle = false;
            send_settings(*p, out);
            return;
        }
        // A player speaks only for its own ATAW: a record naming any other address (another
        // player's ATAW, which a hit reaches only as a replayed shot) goes to nobody.
        if (!names(payload, p->text)) {
            dropped_++;
            return;
        }
        p->in_battle = true;
        p->x = x;
        p->z = z;
        uint8_t r[ATA1_SIZE];
        memcpy(r, payload, ATA1_SIZE);
        memset(r, 0, ADDRESS_TEXT);
        memcpy(r, p->text, strnlen(p->text, 15));
        for (const player& q : players_)
            if (&q != p && q.in_battle && answering(q, now)) send(q, "ATA1", index, char(pk), r, ATA1_SIZE, out);
        return;
    }
    if (memcmp(d, "NLAG", 4) == 0 && len == NLAG_SIZE && is_echo(payload, big, addr, port, now)) {
        // The server's own ping has come back from this address and port: it receives.
        if (!p) {
            join(addr, port, now, out);
            return;
        }
        p->last_echo = now;
        return;
    }
    if (!p || !answering(*p, now)) {
        dropped_++;
        return;
    }
    if (memcmp(d, "FIRE", 4) == 0) {
        if (len != FIRE_SIZE || !p->in_battle || !names(payload, p->text)) {
            dropped_++;
            return;
        }
        uint8_t r[FIRE_SIZE];
        memcpy(r, payload, FIRE_SIZE);
        memset(r, 0, ADDRESS_TEXT);
        memcpy(r, p->text, strnlen(p->text, 15));
        for (const player& q : players_)
            if (&q != p && q.in_battle && answering(q, now)) send(q, "FIRE", 0, char(pk), r, FIRE_SIZE, out);
    } else if (memcmp(d, "MESS", 4) == 0) {
        if (!p->in_battle || len < 1) {
            dropped_++;
            return;
        }
        // The line goes on under its sender's address: "127.0.0.2: Watch your six."
        std::string line(p->text, strnlen(p->text, 16));
        line += ": ";
        line.append(reinterpret_cast<const char*>(payload), strnlen(reinterpret_cast<const char*>(payload), size_t(len)));
        if (line.size() > CHAT_LINE) line.resize(CHAT_LINE);
        for (const player& q : players_)
            if (&q != p && q.in_battle && answering(q, now))
                send(q, "MESS", 0, '0', reinterpret_cast<const uint8_t*>(line.c_str()), int(line.size()) + 1, out);
    } else if (memcmp(d, "NLAG", 4) == 0) {
        if (len != NLAG_SIZE) {
            dropped_++;
            return;
        }
        send(*p, "NLAG", 0, char(pk), payload, NLAG_SIZE, out);
    }
    // Anything else (heartbeats, records of other kinds) has no meaning here.
}

void online_server::tick(double now, std::vector<outgoing>& out) {
    for (size_t k = 0; k < players_.size();) {
        if (now - players_[k].last_echo > opt_.timeout) {
            note(std::string("left: ") + std::string(players_[k].text, strnlen(players_[k].text, 16)));
            players_.erase(players_.begin() + long(k));
        } else {
            ++k;
        }
    }
    if (now - denial_period_start_ >= DENIAL_PERIOD) {
        if (denials_counted_ > 0)
            note("denied " + std::to_string(denials_counted_) + " more datagrams of the addresses above in the last " +
                 std::to_string(int(DENIAL_PERIOD)) + " s");
        denials_counted_ = 0;
        denied_told_.clear();
        denial_period_start_ = now;
    }
    if (now < next_radar_) return;
    next_radar_ = now + opt_.radar_period;
    for (const player& to : players_) {
        if (!to.in_battle || !answering(to, now)) continue;
        float loc[20] = {};
        int k = 0;
        for (const player& q : players_)
            if (&q != &to && q.in_battle && k < 20) loc[k++] = radar_entry(q);
        uint8_t r[ATA3_SIZE];
        memcpy(r, loc, ATA3_SIZE);
        send(to, "ATA3", 0, '0', r, ATA3_SIZE, out);
    }
}

void online_server::note(std::string line) {
    if (log_.size() < LOG_KEPT) log_.push_back(std::move(line));
    else if (log_.size() == LOG_KEPT) log_.push_back("the log is full until it is taken: further lines are left out");
}

void online_server::deny(uint32_t addr, int port, bool full, std::vector<outgoing>& out) {
    player stranger{addr, port, {}, 0, false, 0, 0, 0, 0};
    address_text(addr, stranger.text);
    send(stranger, "HVLX", 0, '0', reinterpret_cast<const uint8_t*>(DENIES), 15, out);
    // Each address is named once a period; a host knocking from many ports, or many hosts at
    // once, are counted after that.
    const bool told = std::find(denied_told_.begin(), denied_told_.end(), addr) != denied_told_.end();
    if (told || denied_told_.size() >= DENIED_TOLD) {
        ++denials_counted_;
        return;
    }
    denied_told_.push_back(addr);
    note(std::string(full ? "full: denied " : "places of the address taken: denied ") +
         std::string(stranger.text, strnlen(stranger.text, 16)));
}

std::vector<std::string> online_server::take_log() {
    std::vector<std::string> l;
    l.swap(log_);
    return l;
}

}  // namespace qserver
