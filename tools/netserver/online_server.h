// The online world's server: what the game's online lobby and battles talk to.
//
// It keeps a table of players, up to a limit.  An address becomes a player only once it has
// shown that it receives what is sent to it, so that nobody can make the server send to an
// address in whose name they forge datagrams:
//  - an "ATA1" record from an address that is not a player is answered with the heartbeat
//    "I am receiving!" (which lets the game answer) and a lag ping "NLAG" whose time field holds
//    a number only the server can make, from the address, the port and a secret of this run;
//    together they are smaller than the record, so an address that never answers is sent fewer
//    bytes than were sent in its name;
//  - the ping echoed back from that address and port makes it a player, with a side, and it is
//    sent the settings record "STA1" (index = its side), which completes its link; its further
//    records from the set-up screens (place 0, 0) get the settings again;
//  - every player is pinged again at most once a second, in answer to its own records; a player
//    whose echoes stop is silent: nothing is relayed to it (it is only pinged again), and after
//    `timeout` seconds without an echo it loses its place;
//  - a newcomer while the table is full is answered with the heartbeat "Server denies! ", unless
//    a player has not played for `hold` seconds: then the newcomer is pinged as any other, and
//    its echo takes the place of the player that has not played for the longest, who is told
//    "Server denies! " and takes no other's place for twice `hold` seconds.  Places go round so
//    among those who only hold them; a player who plays keeps its place.  A player plays while
//    its battle records fill the play window (PLAY_RECORDS of them in PLAY_WINDOW seconds): the
//    battle's ten a second do, and so do a slow machine's few and the one a second of a game
//    whose player reads an alert or a file browser in battle;
//  - one address holds at most `per_address` places (one by default), so a host sending from
//    many ports cannot keep the others out, and one /24 network at most `per_network`;
//  - each player has a budget of what a player's game sends: ATAW records ten a second, shots as
//    often as the fastest weapon reloads on each mount, a chat line every two seconds, each with a
//    burst for what the network bunches; what goes beyond it is dropped, counted, and the count
//    logged every ten seconds.  The budgets of a place that ends are kept for its address until
//    they would be full again, and a place the address takes meanwhile starts from them, so that
//    leaving and joining again (from another port) buys nothing;
//  - an "ATA1" or "FIRE" record of a player in battle goes to every other player in battle when
//    its own address field is the sender's address; a record naming anybody else (another
//    player's ATAW) goes to nobody: a player speaks only for its own ATAW;
//  - a chat line ("MESS") of a player in battle goes to the other players in battle, with the
//    sender's address before it and every byte the game does not type turned into a blank, so a
//    line is one line and always names who wrote it;
//  - a shot ("FIRE") that names no mount fires nothing and goes to nobody;
//  - the players' own "NLAG" lag pings are echoed to them;
//  - twice a second every player in battle gets the far-radar list "ATA3" of the others;
//  - whatever a silent player or an address that is not a player sends is relayed to nobody.
// Its log says who joins and leaves; a denied address is named once in ten seconds and its
// further denials counted; past 64 addresses in ten seconds the rest are counted, and the count
// says how many addresses were not named and names the newest of them; lines that nobody takes
// stop at a thousand, so a flood of newcomers fills neither the output nor the memory.
// Datagrams use the game's framing: tag, index byte, packaging character ('0' little-endian, '1'
// big-endian), payload, the packaging character again, the 16-byte destination address text.
// Everything that arrives is checked (length, framing, tag, record size, finite numbers) and what
// fails is dropped.  The class does no input or output of its own: the program around it owns
// the socket, so the tests can drive it directly.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "records/ataw_records.h"
#include "records/catalogue.h"

namespace qserver {

constexpr int PORT = 49000;
constexpr int DATAGRAM_LIMIT = 2400;  // the game's datagram limit, bytes
constexpr int MAX_PLAYERS = 20;       // the game holds 20 ATAW slots

struct options {
    int max_players = MAX_PLAYERS;           // 1..20
    std::string planet = "proving_grounds";  // planet folder sent in the settings record
    int time_of_day = 0;                     // 0 day, 1 afternoon, 2 sunset, 3 night
    int difficulty = 3;                      // 1..5
    int per_address = 1;                     // places one address may hold, 1..20 (more for tests on one host)
    int per_network = MAX_PLAYERS;           // places the addresses of one /24 network may hold, 1..20
    double timeout = 5.0;                    // s without an echo after which a player loses its place
    double hold = 40.0;                      // s a player that does not play keeps its place while others wait
    double radar_period = 0.5;               // s between two far-radar lists
};

constexpr double PING_PERIOD = 1.0;    // s: a player is pinged at most this often
constexpr double ANSWER_WINDOW = 3.0;  // s: a player whose last echo is older is silent
// A player plays while at least PLAY_RECORDS of its battle records came in the last PLAY_WINDOW
// seconds: the battle sends ten a second, a machine drawing a frame a second one, a game with a
// dialog open one a second; a record every few seconds is no game's.
constexpr double PLAY_WINDOW = 5.0;  // s
constexpr int PLAY_RECORDS = 3;

// A player's budget of what its game sends (the battle's records ten a second, the set-up
// screens' one a second; a shot on a mount as often as the fastest weapon reloads; a chat line
// when one has been typed): each kind fills at its rate a second up to its burst.
constexpr float fastest_reload() {
    float r = wpn_rel[WPN_VULCAN];
    for (int w = WPN_NONE; w < NUM_HUMAN_WPN_TYPES; ++w)
        if (mount_fires(w) && wpn_rel[w] < r) r = wpn_rel[w];
    return r;
}
constexpr double RECORD_RATE = 10, RECORD_BURST = 20;
constexpr double SHOT_RATE = 1 / double(fastest_reload()), SHOT_BURST = 20;  // on each mount
constexpr double CHAT_RATE = 0.5, CHAT_BURST = 5;
constexpr double LOG_PERIOD = 10;  // s: denials and what went over a budget are counted this long
// How long the budgets of a place that has ended stay with its address: until every one of them
// would be full again, after which a fresh one is the same.
constexpr double BUDGET_MEMORY =
    std::max(RECORD_BURST / RECORD_RATE, std::max(SHOT_BURST / SHOT_RATE, CHAT_BURST / CHAT_RATE));

struct budget {
    double left = 0;  // what may still be sent now
    double at = 0;    // when `left` was last filled up
};

// The budgets of a place that has ended, kept for its address.
struct kept_budgets {
    uint32_t addr = 0;
    double at = 0;  // when the place ended
    budget records, chat, shots[ATAW_MOUNTS];
};

struct outgoing {
    uint32_t addr;  // IPv4 address in network byte order
    int port;
    std::vector<uint8_t> bytes;
};

struct player {
    uint32_t addr = 0;
    int port = 0;
    char text[16] = {};                   // dotted address text, zero-padded
    int side = 0;                         // 0 or 1, sent as the settings record's index
    bool in_battle = false;               // its last ATAW record carried a place on the battlefield
    float x = 0, z = 0;                   // that place, m
    double last_echo = 0;                 // when it last echoed the server's ping
    double next_ping = 0;                 // the earliest time of its next ping
    double battle_at[PLAY_RECORDS] = {};  // when its last battle records came (long ago before any)
    int battle_next = 0;                  // the entry of battle_at the next one takes
    double played = 0;                    // when it last played, or joined
    budget records, chat, shots[ATAW_MOUNTS];
    long over_records = 0, over_shots = 0, over_chat = 0;  // dropped beyond the budget, not yet logged
};

class online_server {
public:
    explicit online_server(const options& o = options());

    // One received datagram of n bytes from addr:port at time `now` (s); the answers are
    // appended to `out`.
    void receive(const uint8_t* data, int n, uint32_t addr, int port, double now, std::vector<outgoing>& out);
    // Time passing: players silent for `timeout` leave, far-radar lists go out.
    void tick(double now, std::vector<outgoing>& out);

    const std::vector<player>& players() const { return players_; }
    // Log lines of joins, leaves and refusals since the last call.
    std::vector<std::string> take_log();
    // Datagrams dropped as malformed so far.
    int dropped() const { return dropped_; }

private:
    player* find(uint32_t addr, int port);
    static bool answering(const player& p, double now) { return now - p.last_echo <= ANSWER_WINDOW; }
    // The number in the time field of the ping to addr:port in the period `period`.
    uint32_t ping_code(uint32_t addr, int port, int64_t period) const;
    // "I am receiving!" and a ping to addr:port, addressed to the server as `server_text` names it.
    void probe(uint32_t addr, int port, const uint8_t* server_text, double now, std::vector<outgoing>& out) const;
    // The ping alone.
    void ping(const player& to, const uint8_t* server_text, double now, std::vector<outgoing>& out) const;
    // Whether a ping record that came from addr:port is the server's own ping, echoed.
    bool is_echo(const uint8_t* nlag, bool big, uint32_t addr, int port, double now) const;
    void join(uint32_t addr, int port, double now, std::vector<outgoing>& out);
    int side_for_newcomer() const;
    int places_of(uint32_t addr) const;
    int places_of_network(uint32_t addr) const;
    // Why a newcomer from addr is turned away now (a denial's words), or nullptr.
    const char* refusal(uint32_t addr, double now) const;
    // The player that has not played for the longest, when that is `hold` or more; -1 if none.
    int idlest(double now) const;
    // Whether a place of addr was given to a newcomer less than two holds ago.
    bool gave_away_recently(uint32_t addr, double now) const;
    void note_over_budget(player& p);
    // A place ends: its budgets stay with its address for a while.
    void keep_budgets(const player& p, double now);
    // The budgets a newcomer of addr starts from: those its address left, else full ones.
    void starting_budgets(player& np, double now);
    static void send(const player& to, const char* tag, int index, char pk, const uint8_t* payload, int len,
                     std::vector<outgoing>& out);
    void send_settings(const player& p, std::vector<outgoing>& out) const;

    options opt_;
    std::vector<player> players_;
    void note(std::string line);  // one log line, while the untaken log has room
    void deny(uint32_t addr, int port, const char* why, std::vector<outgoing>& out);

    std::vector<std::string> log_;
    std::vector<uint32_t> denied_told_;                    // addresses whose denial the log named in this period
    long denials_counted_ = 0;                             // further denials in this period of the addresses named
    long unnamed_denials_ = 0;                             // denials of the addresses not named
    std::unordered_set<uint32_t> unnamed_;                 // those addresses (up to UNNAMED_KEPT of them)
    bool unnamed_more_ = false;                            // and more than were kept
    std::vector<uint32_t> unnamed_newest_;                 // the newest of them, the newest last
    std::vector<std::pair<uint32_t, double>> given_away_;  // addresses whose places went to a newcomer, and when
    std::vector<kept_budgets> kept_;                       // budgets of ended places, the oldest first
    double log_period_start_ = -1e300;
    double next_radar_ = 0;
    int dropped_ = 0;
    uint64_t key_[2];  // the secret of this run behind the ping numbers
};

// Frames a datagram as the game does: tag, index, packaging character, payload, packaging
// character, 16 bytes of destination text.
std::vector<uint8_t> frame(const char* tag, int index, char pk, const uint8_t* payload, int len, const char* dest_text);

}  // namespace qserver
