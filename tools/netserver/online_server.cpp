#include "online_server.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>

#include "records/net_records.h"

namespace qserver {

namespace {

// Payload sizes and the places of what the server reads or writes in them.
constexpr int ATA1_SIZE = 84, FIRE_SIZE = 36, NLAG_SIZE = 20, STA1_SIZE = 172, ATA3_SIZE = 80;
constexpr int NLAG_TIME = 16;            // the ping's time field, after its address text
constexpr int FIRE_CODE = 32;            // the shot's mounts, one bit each, after its two address texts
constexpr int CHAT_LINE = 149;           // characters of a chat line the game keeps
constexpr double CODE_PERIOD = 5;        // s: a ping's number holds for one or two such periods
constexpr int ATA1_X = 44, ATA1_Z = 52;  // floats: place east and south, m
constexpr int ADDRESS_TEXT = 16;         // the owner's address text leads ATA1 and FIRE
constexpr float WORLD = 25600.0f;        // the battle world spans x 0..25600 and z -25600..0, m
const char DENIES[] = "Server denies! ";
const char RECEIVING[] = "I am receiving!";
const char FULL[] = "full: denied ";
const char ADDRESS_TAKEN[] = "places of the address taken: denied ";
const char NETWORK_TAKEN[] = "places of the network taken: denied ";
constexpr size_t LOG_KEPT = 1000;       // log lines kept until they are taken
constexpr size_t DENIED_TOLD = 64;      // addresses named in one period; the rest are counted
constexpr size_t UNNAMED_KEPT = 4096;   // addresses counted apart among the rest
constexpr size_t NEWEST_NAMED = 4;      // the newest of the rest, named with the count
constexpr size_t GIVEN_AWAY_KEPT = 64;  // addresses whose places were given away, kept while they wait
constexpr double GIVEN_AWAY_WAIT = 2;   // holds they wait before taking another's place: the next goes to others
constexpr size_t KEPT_BUDGETS = 1024;   // budgets of ended places kept at most (each for BUDGET_MEMORY)
constexpr uint32_t NETWORK_MASK = 0xFFFFFF00u;  // a /24 network, of an address in host byte order

void address_text(uint32_t addr, char out[16]) {
    memset(out, 0, 16);
    in_addr a;
    a.s_addr = addr;
    char t[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &a, t, sizeof t)) memcpy(out, t, strnlen(t, 15));
}

std::string text_of(uint32_t addr) {
    char t[16];
    address_text(addr, t);
    return std::string(t, strnlen(t, 16));
}

// A newcomer, before it holds a place: what sending to it needs.
player stranger(uint32_t addr, int port) {
    player p;
    p.addr = addr;
    p.port = port;
    address_text(addr, p.text);
    std::fill(std::begin(p.battle_at), std::end(p.battle_at), -1e300);
    return p;
}

// A word of a payload in the sender's byte order.
template <class T>
T read_word(const uint8_t* p, bool big) {
    static_assert(sizeof(T) == 4, "a word");
    uint8_t b[4] = {p[0], p[1], p[2], p[3]};
    if (big) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
    T v;
    memcpy(&v, b, 4);
    return v;
}
float read_float(const uint8_t* p, bool big) { return read_word<float>(p, big); }

// Fills a budget for the time since it was last filled.
void fill(budget& b, double rate, double burst, double now) {
    b.left = std::min(burst, b.left + rate * std::max(0.0, now - b.at));
    b.at = now;
}

// Takes one from a budget; false, and nothing taken, when it is spent.
bool take(budget& b, double rate, double burst, double now) {
    fill(b, rate, burst, now);
    if (b.left < 1) return false;
    b.left -= 1;
    return true;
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
    opt_.per_network = std::min(std::max(opt_.per_network, 1), MAX_PLAYERS);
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
    const player to = stranger(addr, port);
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
    if (const char* why = refusal(addr, now)) {
        deny(addr, port, why, out);
        return;
    }
    if (int(players_.size()) >= opt_.max_players) {
        // Full, with a player that only holds its place: the newcomer takes it.
        player& idle = players_[size_t(idlest(now))];
        char line[120];
        snprintf(line, sizeof line, "gave the place of %.16s, who has not played for %d s, to a newcomer", idle.text,
                 int(now - idle.played));
        note(line);
        note_over_budget(idle);
        keep_budgets(idle, now);
        send(idle, "HVLX", 0, '0', reinterpret_cast<const uint8_t*>(DENIES), 15, out);
        // Its address waits its turn behind the others: it takes no place back for two holds.
        given_away_.erase(std::remove_if(given_away_.begin(), given_away_.end(),
                                         [&](const std::pair<uint32_t, double>& g) {
                                             return now - g.second >= GIVEN_AWAY_WAIT * opt_.hold;
                                         }),
                          given_away_.end());
        if (given_away_.size() >= GIVEN_AWAY_KEPT) given_away_.erase(given_away_.begin());
        given_away_.push_back({idle.addr, now});
        players_.erase(players_.begin() + (&idle - players_.data()));
    }
    player np = stranger(addr, port);
    np.side = side_for_newcomer();
    np.last_echo = now;
    np.next_ping = now + PING_PERIOD;
    np.played = now;
    starting_budgets(np, now);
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

int online_server::places_of_network(uint32_t addr) const {
    const uint32_t net = ntohl(addr) & NETWORK_MASK;
    int n = 0;
    for (const player& p : players_) n += (ntohl(p.addr) & NETWORK_MASK) == net ? 1 : 0;
    return n;
}

const char* online_server::refusal(uint32_t addr, double now) const {
    // On a full server the newcomer would take the place of the player that has not played for
    // the longest, which may be one of its own address or network.
    const bool full = int(players_.size()) >= opt_.max_players;
    const int idle = full ? idlest(now) : -1;
    if (full && (idle < 0 || gave_away_recently(addr, now))) return FULL;
    const uint32_t gone = idle >= 0 ? players_[size_t(idle)].addr : 0;
    if (places_of(addr) - (idle >= 0 && gone == addr) >= opt_.per_address) return ADDRESS_TAKEN;
    const bool same_network = idle >= 0 && (ntohl(gone) & NETWORK_MASK) == (ntohl(addr) & NETWORK_MASK);
    if (places_of_network(addr) - same_network >= opt_.per_network) return NETWORK_TAKEN;
    return nullptr;
}

bool online_server::gave_away_recently(uint32_t addr, double now) const {
    for (const auto& g : given_away_)
        if (g.first == addr && now - g.second < GIVEN_AWAY_WAIT * opt_.hold) return true;
    return false;
}

int online_server::idlest(double now) const {
    int found = -1;
    for (size_t k = 0; k < players_.size(); ++k)
        if (now - players_[k].played >= opt_.hold && (found < 0 || players_[k].played < players_[size_t(found)].played))
            found = int(k);
    return found;
}

void online_server::keep_budgets(const player& p, double now) {
    kept_.erase(
        std::remove_if(kept_.begin(), kept_.end(), [&](const kept_budgets& k) { return now - k.at >= BUDGET_MEMORY; }),
        kept_.end());
    if (kept_.size() >= KEPT_BUDGETS) kept_.erase(kept_.begin());  // the oldest, the nearest to full
    kept_budgets k;
    k.addr = p.addr;
    k.at = now;
    k.records = p.records;
    k.chat = p.chat;
    std::copy(std::begin(p.shots), std::end(p.shots), std::begin(k.shots));
    kept_.push_back(k);
}

void online_server::starting_budgets(player& np, double now) {
    for (size_t k = 0; k < kept_.size(); ++k) {
        if (kept_[k].addr != np.addr || now - kept_[k].at >= BUDGET_MEMORY) continue;
        // What the address left when its place ended; it fills up for the time since as it is used.
        np.records = kept_[k].records;
        np.chat = kept_[k].chat;
        std::copy(std::begin(kept_[k].shots), std::end(kept_[k].shots), std::begin(np.shots));
        kept_.erase(kept_.begin() + long(k));
        return;
    }
    np.records = {RECORD_BURST, now};
    np.chat = {CHAT_BURST, now};
    for (budget& b : np.shots) b = {SHOT_BURST, now};
}

int online_server::side_for_newcomer() const {
    int n[2] = {0, 0};
    for (const player& p : players_) n[p.side]++;
    return n[1] < n[0] ? 1 : 0;
}

void online_server::send(const player& to, const char* tag, int index, char pk, const uint8_t* payload, int len,
                         std::vector<outgoing>& out) {
    out.push_back({to.addr, to.port, frame(tag, index, pk, payload, len, to.text)});
}

void online_server::send_settings(const player& p, std::vector<outgoing>& out) const {
    uint8_t r[STA1_SIZE] = {};
    memcpy(r, opt_.planet.data(), opt_.planet.size());  // planet folder, zero-terminated
    const float cap = 500000.0f;                        // the fleet cap matters only between two machines
    const int32_t tod = opt_.time_of_day, diff = opt_.difficulty, a = 0, a_them = 0;
    put_le(r + 152, &cap);
    put_le(r + 156, &tod);
    put_le(r + 160, &diff);
    put_le(r + 164, &a);
    put_le(r + 168, &a_them);
    send(p, "STA1", p.side, '0', r, STA1_SIZE, out);
}

void online_server::receive(const uint8_t* d, int n, uint32_t addr, int port, double now, std::vector<outgoing>& out) {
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
            if (const char* why = refusal(addr, now)) deny(addr, port, why, out);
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
            if (!take(p->records, RECORD_RATE, RECORD_BURST, now)) {
                p->over_records++;
                return;
            }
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
        if (!take(p->records, RECORD_RATE, RECORD_BURST, now)) {
            p->over_records++;
            return;
        }
        // Play is counted over a window, so a slow machine's records, or the one a second of a
        // game whose player reads a dialog, count as the battle's ten a second do.
        p->battle_at[p->battle_next] = now;
        p->battle_next = (p->battle_next + 1) % PLAY_RECORDS;
        if (now - p->battle_at[p->battle_next] <= PLAY_WINDOW) p->played = now;  // the oldest of them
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
        // The game sends a shot on every step the trigger is held, one that fired nothing too
        // (no mount was ready): such a shot goes to nobody, and one naming no mount of the six is
        // malformed.
        const int32_t code = read_word<int32_t>(payload + FIRE_CODE, big);
        if (code == 0) return;
        if (code < 0 || code >= 1 << ATAW_MOUNTS) {
            dropped_++;
            return;
        }
        bool within = true;
        for (int m = 0; m < ATAW_MOUNTS; ++m) {
            if (!(code & (1 << m))) continue;
            fill(p->shots[m], SHOT_RATE, SHOT_BURST, now);
            within = within && p->shots[m].left >= 1;
        }
        if (!within) {
            p->over_shots++;
            return;
        }
        for (int m = 0; m < ATAW_MOUNTS; ++m)
            if (code & (1 << m)) p->shots[m].left -= 1;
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
        if (!take(p->chat, CHAT_RATE, CHAT_BURST, now)) {
            p->over_chat++;
            return;
        }
        // The line goes on under its sender's address, as one line: "127.0.0.2: Watch your six."
        std::string line(p->text, strnlen(p->text, 16));
        line += ": ";
        line.append(reinterpret_cast<const char*>(payload),
                    strnlen(reinterpret_cast<const char*>(payload), size_t(len)));
        if (line.size() > CHAT_LINE) line.resize(CHAT_LINE);
        clean_chat_line(line.data(), line.size());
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
            note_over_budget(players_[k]);
            keep_budgets(players_[k], now);
            players_.erase(players_.begin() + long(k));
        } else {
            ++k;
        }
    }
    if (now - log_period_start_ >= LOG_PERIOD) {
        const std::string period = " in the last " + std::to_string(int(LOG_PERIOD)) + " s";
        const long all = denials_counted_ + unnamed_denials_;
        if (unnamed_denials_ > 0) {
            // Past the addresses the log names in a period, say how many were left out, and which
            // came last: a real newcomer among forged knocks is not hidden among "the addresses above".
            const size_t n = unnamed_.size();
            std::string newest;
            for (uint32_t a : unnamed_newest_) newest += (newest.empty() ? "" : ", ") + text_of(a);
            note("denied " + std::to_string(all) + " more datagrams" + period + ": " +
                 std::to_string(denials_counted_) + " of the addresses above, " + std::to_string(unnamed_denials_) +
                 " of " + (unnamed_more_ ? "more than " : "") + std::to_string(n) +
                 (n == 1 && !unnamed_more_ ? " address" : " addresses") + " not named (the newest: " + newest + ")");
        } else if (denials_counted_ > 0) {
            note("denied " + std::to_string(denials_counted_) + " more datagrams of the addresses above" + period);
        }
        denials_counted_ = unnamed_denials_ = 0;
        denied_told_.clear();
        unnamed_.clear();
        unnamed_more_ = false;
        unnamed_newest_.clear();
        for (player& p : players_) note_over_budget(p);
        log_period_start_ = now;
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

void online_server::note_over_budget(player& p) {
    if (p.over_records + p.over_shots + p.over_chat == 0) return;
    note("dropped what " + std::string(p.text, strnlen(p.text, 16)) +
         " sent beyond a player's budget: " + std::to_string(p.over_records) + " records, " +
         std::to_string(p.over_shots) + " shots, " + std::to_string(p.over_chat) + " chat lines");
    p.over_records = p.over_shots = p.over_chat = 0;
}

void online_server::deny(uint32_t addr, int port, const char* why, std::vector<outgoing>& out) {
    const player to = stranger(addr, port);
    send(to, "HVLX", 0, '0', reinterpret_cast<const uint8_t*>(DENIES), 15, out);
    // Each address is named once a period; a host knocking from many ports, or many hosts at
    // once, are counted after that.
    if (std::find(denied_told_.begin(), denied_told_.end(), addr) != denied_told_.end()) {
        ++denials_counted_;
        return;
    }
    if (denied_told_.size() >= DENIED_TOLD) {
        ++unnamed_denials_;
        if (unnamed_.size() < UNNAMED_KEPT) unnamed_.insert(addr);
        else if (!unnamed_.count(addr)) unnamed_more_ = true;
        unnamed_newest_.erase(std::remove(unnamed_newest_.begin(), unnamed_newest_.end(), addr), unnamed_newest_.end());
        unnamed_newest_.push_back(addr);
        if (unnamed_newest_.size() > NEWEST_NAMED) unnamed_newest_.erase(unnamed_newest_.begin());
        return;
    }
    denied_told_.push_back(addr);
    note(why + text_of(addr));
}

std::vector<std::string> online_server::take_log() {
    std::vector<std::string> l;
    l.swap(log_);
    return l;
}

}  // namespace qserver
