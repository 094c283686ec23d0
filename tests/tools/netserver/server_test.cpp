// The online world's server, driven directly: joining and sides, the full server, what it relays
// and to whom, the lag echo, the far-radar lists and what it drops.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cmath>
#include <cstring>

#include "records/net_records.h"
#include "net/net_services.h"
#include "online_server.h"
#include "records/ataw_records.h"
#include "records/game_records.h"

using namespace qserver;

namespace {

uint32_t addr(int last) { return htonl(0x7F000000u | uint32_t(last)); }
std::string text_of(int last) { return "127.0.0." + std::to_string(last); }

std::vector<uint8_t> ata1_datagram(float x, float z, const char* ip = "1.2.3.4", float integrity = 100, char pk = '0') {
    ata1_struct r{};
    snprintf(r.ip_add, 16, "%s", ip);
    r.x = x;
    r.z = z;
    r.integrity = integrity;
    r.ATA1_ints = 360448 + 5 * 22528;  // an Atlantic of rank 5
    std::vector<uint8_t> d = frame("ATA1", 0, pk, reinterpret_cast<const uint8_t*>(&r), 84, "127.0.0.99");
    if (pk == '1')  // a big-endian sender: every word after the address text turned round
        for (int w = 6 + 16; w + 4 <= 6 + 84; w += 4) std::swap(d[w], d[w + 3]), std::swap(d[w + 1], d[w + 2]);
    return d;
}

bool tagged(const outgoing& o, const char* tag) { return memcmp(o.bytes.data(), tag, 4) == 0; }

// The server's pings in `out` to addr:port echoed back as the game echoes them (the record as it
// came, framed anew); what the server answered to the echoes.
std::vector<outgoing> echo_pings(online_server& s, const std::vector<outgoing>& out, uint32_t a, int port, double now) {
    std::vector<outgoing> answers;
    for (const outgoing& o : out) {
        if (o.addr != a || o.port != port || !tagged(o, "NLAG") || o.bytes.size() != 43) continue;
        const std::vector<uint8_t> e = frame("NLAG", 0, '0', o.bytes.data() + 6, 20, "server");
        s.receive(e.data(), int(e.size()), a, port, now, answers);
    }
    return answers;
}

// A newcomer's set-up record and the echo of the ping it is answered with: the settings record
// that answers the echo (joined) or the denial.
std::vector<outgoing> join(online_server& s, uint32_t a, int port, double now) {
    std::vector<outgoing> out;
    const auto d = ata1_datagram(0, 0);
    s.receive(d.data(), int(d.size()), a, port, now, out);
    std::vector<outgoing> answers = echo_pings(s, out, a, port, now);
    for (const outgoing& o : out)
        if (tagged(o, "HVLX") && memcmp(o.bytes.data() + 6, "Server denies! ", 15) == 0)
            answers.push_back(o);  // a denial comes at once
    return answers;
}

size_t bytes_to(const std::vector<outgoing>& out, uint32_t a) {
    size_t n = 0;
    for (const outgoing& o : out) n += o.addr == a ? o.bytes.size() : 0;
    return n;
}

struct fixture : ::testing::Test {
    online_server s;
    std::vector<outgoing> out;
    double now = 100;
    void from(int who, const std::vector<uint8_t>& d, int port = PORT) {
        out.clear();
        s.receive(d.data(), int(d.size()), addr(who), port, now, out);
    }
    // Player .who joins (from the set-up screens): its ping echoed, the settings in `out`.
    void join(int who, int port = PORT) { out = ::join(s, addr(who), port, now); }
    // The pings of the last answer echoed by .who, as the game does.
    void echo(int who, int port = PORT) {
        const std::vector<outgoing> sent = out;
        out = echo_pings(s, sent, addr(who), port, now);
    }
    // A record of player .who's own ATAW, its own address in it, as the game sends it.
    void own(int who, float x, float z, float integrity = 100, char pk = '0') {
        from(who, ata1_datagram(x, z, text_of(who).c_str(), integrity, pk));
    }
    // The datagrams of `tag` that went to address .who
    std::vector<outgoing> to(int who, const char* tag) const {
        std::vector<outgoing> r;
        for (const outgoing& o : out)
            if (o.addr == addr(who) && memcmp(o.bytes.data(), tag, 4) == 0) r.push_back(o);
        return r;
    }
};

struct ServerTest : fixture {};

}  // namespace

// A set-up record gets the settings record; its index is the side, which alternates; the
// destination address text is the player's own.
TEST_F(ServerTest, JoiningGivesTheSettingsAndASide) {
    for (int who = 1; who <= 4; ++who) {
        join(who);
        const auto sta = to(who, "STA1");
        ASSERT_EQ(sta.size(), 1u) << who;
        ASSERT_EQ(sta[0].bytes.size(), 172u + 23);
        EXPECT_EQ(int(sta[0].bytes[4]), (who - 1) % 2) << "sides alternate";
        sta1_struct r;
        memcpy(&r, sta[0].bytes.data() + 6, 172);
        EXPECT_STREQ(r.pla_name, "proving_grounds");
        EXPECT_EQ(r.difficulty, 3);
        EXPECT_EQ(r.a, 0);
        char dest[17] = {};
        memcpy(dest, sta[0].bytes.data() + 6 + 172 + 1, 16);
        EXPECT_EQ(std::string(dest), "127.0.0." + std::to_string(who));
    }
    EXPECT_EQ(s.players().size(), 4u);
    // a player on the set-up screens is sent nobody's records
    from(1, ata1_datagram(5000, -5000));
    EXPECT_TRUE(to(2, "ATA1").empty() && to(3, "ATA1").empty() && to(4, "ATA1").empty());
    EXPECT_TRUE(to(1, "ATA1").empty());
}

// An address becomes a player only by echoing the server's ping from the address and port it
// was sent to: its first record is answered with fewer bytes than it had (the heartbeat that lets
// the game answer, and the ping), and only the echo brings the settings and a place.  Echoes
// from elsewhere, or with another number, make nobody a player.
TEST_F(ServerTest, AnAddressBecomesAPlayerOnlyByEchoingTheServersPing) {
    from(1, ata1_datagram(0, 0));
    EXPECT_TRUE(s.players().empty());
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out[0].bytes.data()), 4 + 2 + 15).substr(6), "I am receiving!");
    ASSERT_TRUE(tagged(out[1], "NLAG"));
    EXPECT_LT(bytes_to(out, addr(1)), 107u);
    char named[17] = {};
    memcpy(named, out[1].bytes.data() + 6, 16);
    EXPECT_STREQ(named, "127.0.0.99") << "the server as the game knows it: the record's destination";
    const std::vector<outgoing> probe = out;
    const uint8_t* ping = probe[1].bytes.data() + 6;

    struct Wrong {
        const char* what;
        int who;
        int port;
        uint32_t time_xor;
    };
    const Wrong wrong[] = {
        {"another number", 1, PORT, 1},
        {"from another port", 1, 40000, 0},
        {"from another address", 2, PORT, 0},
    };
    for (const Wrong& w : wrong) {
        SCOPED_TRACE(w.what);
        uint8_t r[20];
        memcpy(r, ping, 20);
        uint32_t t;
        memcpy(&t, r + 16, 4);
        t ^= w.time_xor;
        memcpy(r + 16, &t, 4);
        from(w.who, frame("NLAG", 0, '0', r, 20, "server"), w.port);
        EXPECT_TRUE(s.players().empty());
        EXPECT_TRUE(to(w.who, "STA1").empty());
    }
    // a big-endian game turns every word of the record round, and its echo still counts
    uint8_t turned[20];
    memcpy(turned, ping, 20);
    for (int w = 0; w < 20; w += 4) std::swap(turned[w], turned[w + 3]), std::swap(turned[w + 1], turned[w + 2]);
    from(1, frame("NLAG", 0, '1', turned, 20, "server"));
    ASSERT_EQ(s.players().size(), 1u);
    EXPECT_EQ(to(1, "STA1").size(), 1u);
    // an echo that comes after a few seconds still counts, one long after does not
    for (double late : {4.0, 30.0}) {
        online_server fresh;
        std::vector<outgoing> o;
        const auto d = ata1_datagram(0, 0);
        fresh.receive(d.data(), int(d.size()), addr(5), PORT, now, o);
        echo_pings(fresh, o, addr(5), PORT, now + late);
        EXPECT_EQ(fresh.players().size(), late < 5 ? 1u : 0u) << late;
    }
}

// The server is no reflector: records sent in the name of an address that never answers (here
// from that address, in its own name, in battle beside three players relaying ten records a
// second) bring that address fewer bytes than were sent, and nothing of the others.
TEST_F(ServerTest, AnAddressThatNeverAnswersGetsLessThanWasSentInItsName) {
    for (int who = 1; who <= 3; ++who) join(who);
    size_t forged = 0, reflected = 0, relayed_to_players = 0;
    for (int step = 0; step < 200; ++step) {  // 20 s
        now = 100 + 0.1 * step;
        for (int who = 1; who <= 3; ++who) {
            own(who, 9000 + 10 * who, -9000);
            reflected += bytes_to(out, addr(9));
            for (int other = 1; other <= 3; ++other) relayed_to_players += to(other, "ATA1").size();
            echo(who);
        }
        if (step % 40 == 0) {  // five records in the silent address's name
            const auto d = ata1_datagram(9500, -9000, text_of(9).c_str());
            forged += d.size();
            from(9, d);
            reflected += bytes_to(out, addr(9));
        }
        out.clear();
        s.tick(now, out);
        reflected += bytes_to(out, addr(9));
    }
    EXPECT_EQ(forged, 5u * 107);
    EXPECT_LT(reflected, forged);
    EXPECT_GT(relayed_to_players, 1000u) << "the players' own records went round all along";
    EXPECT_EQ(s.players().size(), 3u);
}

// A player whose echoes stop (it left, and somebody goes on sending in its name) is relayed
// nothing after a few seconds, is pinged at most once a second, in answer to what comes in its
// name, and loses its place after the timeout; while it still echoes it keeps everything.
TEST_F(ServerTest, RelayingToAPlayerStopsWhenItFallsSilent) {
    join(1);
    join(2);
    own(1, 9000, -9000);
    echo(1);
    own(2, 9100, -9000);
    echo(2);
    size_t in_its_name = 0, to_silent = 0;
    int pings = 0;
    for (int step = 1; step <= 45; ++step) {  // 4.5 s of ten records a second from each
        now = 100 + 0.1 * step;
        own(1, 9000, -9000);
        echo(1);
        const bool relayed = !to(2, "ATA1").empty();
        if (now - 100 > ANSWER_WINDOW + 0.05) {
            EXPECT_FALSE(relayed) << now;
            to_silent += bytes_to(out, addr(2));
        }
        const auto d = ata1_datagram(9100, -9000, text_of(2).c_str());
        from(2, d);  // in player 2's name, never echoing
        pings += int(to(2, "NLAG").size());
        EXPECT_TRUE(to(1, "ATA1").empty() || now - 100 <= ANSWER_WINDOW + 0.05) << "the silent player's record went on";
        if (now - 100 > ANSWER_WINDOW + 0.05) in_its_name += d.size(), to_silent += bytes_to(out, addr(2));
        out.clear();
        s.tick(now, out);
        if (now - 100 > ANSWER_WINDOW + 0.05) to_silent += bytes_to(out, addr(2));
        EXPECT_TRUE(to(2, "ATA3").empty() || now - 100 <= ANSWER_WINDOW + 0.05);
    }
    EXPECT_LE(pings, 5) << "once a second";
    EXPECT_LT(to_silent, in_its_name);
    EXPECT_EQ(s.players().size(), 2u);
    now = 106;
    own(1, 9000, -9000);
    echo(1);
    out.clear();
    s.tick(now, out);
    ASSERT_EQ(s.players().size(), 1u) << "the place is lost after the timeout";
    EXPECT_EQ(s.players()[0].addr, addr(1));
}

// Chat in battle: a player's line goes to the other players in battle who answer, under the
// sender's address, cut to what the game keeps; a line from anybody who is not a player in
// battle, or from another port of a player's address, goes to nobody.
TEST_F(ServerTest, ChatLinesGoToTheOthersInBattleInTheSendersName) {
    for (int who = 1; who <= 5; ++who) join(who);
    for (int who : {1, 2, 3, 5}) {
        own(who, 9000 + 10 * who, -9000);
        echo(who);
    }
    now += ANSWER_WINDOW + 1;  // player 5 has fallen silent; the others answer
    for (int who : {1, 2, 3, 4}) {
        own(who, who == 4 ? 0 : 9000 + 10 * who, who == 4 ? 0 : -9000);  // 4 on the set-up screens
        echo(who);
    }
    auto chat = [](const std::string& text) {
        return frame("MESS", 0, '0', reinterpret_cast<const uint8_t*>(text.c_str()), int(text.size()) + 1, "x");
    };
    from(1, chat("Watch your six."));
    for (int who : {2, 3}) {
        const auto got = to(who, "MESS");
        ASSERT_EQ(got.size(), 1u) << who;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(got[0].bytes.data()) + 6), "127.0.0.1: Watch your six.");
        EXPECT_EQ(got[0].bytes.size(), 23u + 27);
    }
    for (int who : {1, 4, 5}) EXPECT_TRUE(to(who, "MESS").empty()) << who;

    from(2, chat(std::string(300, 'x')));
    const auto longest = to(1, "MESS");
    ASSERT_EQ(longest.size(), 1u);
    EXPECT_EQ(longest[0].bytes.size(), 23u + 150) << "149 characters and the terminator";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(longest[0].bytes.data()) + 6, 11), "127.0.0.2: ");

    struct Nobody {
        const char* what;
        int who;
        int port;
    };
    for (const Nobody& n : {Nobody{"a stranger", 9, PORT}, Nobody{"a player's address, another port", 1, 40000},
                            Nobody{"a player on the set-up screens", 4, PORT}, Nobody{"a silent player", 5, PORT}}) {
        from(n.who, chat("I surrender."), n.port);
        for (int who = 1; who <= 5; ++who) EXPECT_TRUE(to(who, "MESS").empty()) << n.what << " to " << who;
    }
}

TEST(ServerFull, ANewcomerIsDeniedUntilAPlaceIsFree) {
    options o;
    o.max_players = 2;
    o.timeout = 10;
    o.per_address = 20;
    online_server s(o);
    std::vector<outgoing> out;
    auto d = ata1_datagram(0, 0);
    join(s, addr(1), PORT, 0);
    join(s, addr(2), PORT, 0);
    out.clear();
    s.receive(d.data(), int(d.size()), addr(3), PORT, 5, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out[0].bytes.data()), 4), "HVLX");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out[0].bytes.data()) + 6, 15), "Server denies! ");
    EXPECT_EQ(out[0].bytes.size(), 38u);
    EXPECT_EQ(s.players().size(), 2u);
    // player 2 keeps talking and answering, player 1 falls silent and loses its place
    out.clear();
    s.receive(d.data(), int(d.size()), addr(2), PORT, 9, out);
    echo_pings(s, out, addr(2), PORT, 9);
    s.tick(12, out);
    ASSERT_EQ(s.players().size(), 1u);
    out = join(s, addr(3), PORT, 12);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out[0].bytes.data()), 4), "STA1");
}

// In battle: a player's record and fire go to the other players in battle only, and only when
// the record's own address is the sender's; a lag ping comes back to its sender as it was sent.
TEST_F(ServerTest, WhatIsRelayedAndToWhom) {
    join(1);
    join(2);
    join(3);
    own(2, 9000, -9000);           // 2 and 3 in battle, 1 still setting up
    own(3, 9100, -9000, 50, '1');  // big-endian
    EXPECT_TRUE(to(1, "ATA1").empty());
    const auto relayed = to(2, "ATA1");
    ASSERT_EQ(relayed.size(), 1u);
    const std::vector<uint8_t> rel = relayed[0].bytes;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rel.data()) + 6), "127.0.0.3") << "the owner's address";
    EXPECT_EQ(rel[5], '1');
    EXPECT_EQ(rel[6 + 84], '1') << "relayed in the sender's byte order";

    // records that speak for somebody else go to nobody: another player's ATAW (live, destroyed,
    // 200 m up), an address that is nobody's, none at all, or the sender's own from another port
    struct Forged {
        const char* what;
        int who;
        const char* ip;
        float integrity;
        int port;
    };
    const Forged forged[] = {
        {"player 2 for player 3, destroyed", 2, "127.0.0.3", DESTROYED_INTEGRITY, PORT},
        {"player 3 for player 2, live", 3, "127.0.0.2", 50, PORT},
        {"player 3 for player 1, who sets up", 3, "127.0.0.1", -1, PORT},
        {"an address of nobody", 3, "forged", 50, PORT},
        {"no address", 3, "", 50, PORT},
        {"the address with more after it", 3, "127.0.0.3x", 50, PORT},
        {"player 3's address from another port", 3, "127.0.0.3", 50, 40000},
    };
    for (const Forged& f : forged) {
        SCOPED_TRACE(f.what);
        from(f.who, ata1_datagram(9100, -9000, f.ip, f.integrity), f.port);
        EXPECT_TRUE(to(2, "ATA1").empty());
        EXPECT_TRUE(to(3, "ATA1").empty());
        EXPECT_TRUE(to(1, "ATA1").empty());
    }

    fire_struct f{};
    snprintf(f.ip_add_fire, 16, "127.0.0.2");
    snprintf(f.ip_add_targ, 16, "127.0.0.3");
    f.fire_code = 3;
    from(2, frame("FIRE", 0, '0', reinterpret_cast<const uint8_t*>(&f), 36, "x"));
    const auto fire = to(3, "FIRE");
    ASSERT_EQ(fire.size(), 1u);
    EXPECT_TRUE(to(1, "FIRE").empty());
    fire_struct got;
    memcpy(&got, fire[0].bytes.data() + 6, 36);
    EXPECT_STREQ(got.ip_add_fire, "127.0.0.2");
    EXPECT_STREQ(got.ip_add_targ, "127.0.0.3");
    EXPECT_EQ(got.fire_code, 3);
    snprintf(f.ip_add_fire, 16, "127.0.0.1");  // a shot in player 1's name
    from(2, frame("FIRE", 0, '0', reinterpret_cast<const uint8_t*>(&f), 36, "x"));
    EXPECT_TRUE(out.empty());

    nlag_struct n{};
    snprintf(n.ip_add, 16, "127.0.0.1");
    n.elapsed_time = 42.5f;
    auto ping = frame("NLAG", 0, '1', reinterpret_cast<const uint8_t*>(&n), 20, "x");
    from(1, ping);
    ASSERT_EQ(out.size(), 1u);
    const auto echo = to(1, "NLAG");
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_EQ(0, memcmp(echo[0].bytes.data(), ping.data(), 6 + 20 + 1)) << "echoed as sent";
    // a stranger's ping or fire is not answered
    from(9, ping);
    EXPECT_TRUE(out.empty());
}

// Far radar: each player in battle gets the others' places; decoded as the game does, they come
// back to the whole metre east and within the encoding's step south.
TEST_F(ServerTest, FarRadarLists) {
    join(1);
    join(2);
    own(1, 12345.7f, -6400);
    own(2, 30000, 50);  // off the grid: held to its edge
    out.clear();
    s.tick(now, out);
    const auto list1 = to(1, "ATA3"), list2 = to(2, "ATA3");
    ASSERT_EQ(list1.size(), 1u);
    ASSERT_EQ(list2.size(), 1u);
    float loc1[20], loc2[20];
    memcpy(loc1, list1[0].bytes.data() + 6, 80);
    memcpy(loc2, list2[0].bytes.data() + 6, 80);
    // player 1 is side 0 (negative), player 2 side 1 (positive); nobody sees itself
    EXPECT_GT(loc1[0], 1);
    EXPECT_EQ(loc1[1], 0);
    EXPECT_LT(loc2[0], -1);
    const float m = std::fabs(loc2[0]);
    EXPECT_EQ(int(m), 12345);
    EXPECT_NEAR((float(int(m)) - m) * 25600, -6400, 50);
    EXPECT_EQ(int(loc1[0]), 25599);
    EXPECT_NEAR((float(int(loc1[0])) - loc1[0]) * 25600, 0, 50);
    // the next list waits for its period
    out.clear();
    s.tick(now + 0.1, out);
    EXPECT_TRUE(out.empty());
}

// One host sending from many ports holds no more places than its address is given (one by
// default), so a real player still gets in; a place falls idle within a few seconds.
TEST(ServerPlaces, OneAddressHoldsAFewPlacesAndIdlePlacesExpire) {
    struct Case {
        int per_address;
        size_t host_places;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.per_address);
        options o;
        if (c.per_address) o.per_address = c.per_address;
        online_server s(o);
        std::vector<outgoing> out;
        auto d = ata1_datagram(0, 0);
        int denied = 0;
        for (int port = 40000; port < 40020; ++port) {  // 20 ports of one host
            out = join(s, addr(9), port, 1);
            ASSERT_EQ(out.size(), 1u);
            denied += memcmp(out[0].bytes.data() + 6, "Server denies! ", 15) == 0;
        }
        EXPECT_EQ(s.players().size(), c.host_places);
        EXPECT_EQ(size_t(denied), 20 - c.host_places);
        out = join(s, addr(1), PORT, 2);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out[0].bytes.data()), 4), "STA1") << "the real player";
        // the host's ports fall silent: within a few seconds their places are free again
        out.clear();
        s.receive(d.data(), int(d.size()), addr(1), PORT, 6, out);
        echo_pings(s, out, addr(1), PORT, 6);
        s.tick(7, out);
        ASSERT_EQ(s.players().size(), 1u);
        EXPECT_EQ(s.players()[0].addr, addr(1));
    }
}

// A flood of newcomers the server turns away fills neither its output nor its memory: each
// denied address is named once in ten seconds and the rest counted, and a log nobody takes (the
// program run quietly) stops at a thousand lines.
TEST(ServerLog, DenialsAreNamedOnceAPeriodAndTheUntakenLogIsBounded) {
    auto lines_with = [](const std::vector<std::string>& log, const std::string& part) {
        size_t n = 0;
        for (const std::string& l : log) n += l.find(part) != std::string::npos;
        return n;
    };
    struct Case {
        const char* what;
        int max_players;
        int hosts;         // flooding addresses .10, .11, ...
        int ports;         // source ports of each
        size_t named;      // denial lines in the first period
        const char* kind;  // the denial's words
    };
    const Case cases[] = {
        {"one host from 20 ports, 4 rounds", 20, 1, 20, 1, "places of the address taken: denied 127.0.0.10"},
        {"a full server, 100 hosts", 1, 100, 2, 64, "full: denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options o;
        o.max_players = c.max_players;
        online_server s(o);
        std::vector<outgoing> out;
        join(s, addr(1), PORT, 1);                           // a player holds a place
        if (c.max_players > 1) join(s, addr(10), 40000, 1);  // and the flooding host one of its own
        s.tick(1, out);
        s.take_log();
        int sent = 0, denied = 0;
        for (int round = 0; round < 4; ++round)
            for (int h = 0; h < c.hosts; ++h)
                for (int port = 40000; port < 40000 + c.ports; ++port) {
                    out.clear();
                    s.receive(ata1_datagram(0, 0).data(), 107, addr(10 + h), port, 2 + 0.1 * round, out);
                    ++sent;
                    denied += !out.empty() && memcmp(out[0].bytes.data() + 6, "Server denies! ", 15) == 0;
                }
        // every datagram of a newcomer beyond the places is told so; the host's one place is answered
        EXPECT_EQ(denied, sent - (c.max_players > 1 ? 4 : 0));
        s.tick(5, out);
        std::vector<std::string> log = s.take_log();
        EXPECT_EQ(lines_with(log, "denied"), c.named);
        EXPECT_EQ(lines_with(log, c.kind), c.max_players > 1 ? 1u : c.named);
        // the places' holders go on speaking and answering; the period's end counts the rest
        for (const auto& holder : {std::make_pair(addr(1), PORT), std::make_pair(addr(10), 40000)}) {
            if (holder.first == addr(10) && c.max_players == 1) continue;
            out.clear();
            s.receive(ata1_datagram(0, 0).data(), 107, holder.first, holder.second, 11, out);
            echo_pings(s, out, holder.first, holder.second, 11);
        }
        s.tick(12, out);
        log = s.take_log();
        EXPECT_EQ(lines_with(log, "denied"), 1u);
        EXPECT_EQ(lines_with(log, "denied " + std::to_string(denied - int(c.named)) + " more datagrams"), 1u);
        // in the next period the address is named again
        s.receive(ata1_datagram(0, 0).data(), 107, addr(10), 40000 + c.ports, 13, out);
        EXPECT_EQ(lines_with(s.take_log(), "denied 127.0.0.10"), 1u);
    }
    // Never taken, across many periods, the log stays bounded.
    options o;
    o.max_players = 1;
    online_server s(o);
    std::vector<outgoing> out;
    for (int k = 0; k < 20000; ++k) {  // each newcomer answers: it joins, or is denied
        join(s, addr(10 + k % 200), 40000, 1 + k);
        s.tick(1 + k, out);
        out.clear();
    }
    EXPECT_LE(s.take_log().size(), 1001u);
}

TEST_F(ServerTest, MalformedDatagramsAreDropped) {
    join(1);
    const int before = s.dropped();
    std::vector<uint8_t> good = ata1_datagram(100, -100);
    struct {
        const char* what;
        std::vector<uint8_t> d;
    } bad[] = {
        {"too short", std::vector<uint8_t>(good.begin(), good.begin() + 22)},
        {"2400 bytes", std::vector<uint8_t>(2400, '0')},
        {"packaging differs", good},
        {"wrong record size", frame("ATA1", 0, '0', good.data() + 6, 80, "x")},
        {"not a number", good},
        {"infinite south", good},
        {"65,507 bytes", std::vector<uint8_t>(65507, '0')},
        {"no payload", frame("ATA1", 0, '0', nullptr, 0, "x")},
        {"packaging 'x'", frame("ATA1", 0, 'x', good.data() + 6, 84, "x")},
    };
    bad[2].d[6 + 84] = '1';
    const float nan = std::nanf(""), inf = -INFINITY;
    memcpy(bad[4].d.data() + 6 + 44, &nan, 4);
    memcpy(bad[5].d.data() + 6 + 52, &inf, 4);
    memcpy(bad[6].d.data(), "ATA1", 4);
    for (auto& b : bad) {
        from(1, b.d);
        EXPECT_TRUE(out.empty()) << b.what;
    }
    EXPECT_EQ(s.dropped() - before, 9);
    // tags the server has no use for, and its own: nothing is sent back
    const char* tags[] = {"STA1", "ATA3", "HVLX", "MESS", "XXXX", "ata1"};
    for (const char* t : tags) {
        from(1, frame(t, 0, '0', good.data() + 6, 84, "x"));
        EXPECT_TRUE(out.empty()) << t;
    }
    EXPECT_FALSE(s.players()[0].in_battle);
}

// A chat line goes on as one line of the characters the game types, under its sender's address:
// a line break, a carriage return, every other control byte, 127 and above become blanks, so a
// line can never show a second line in another player's name.
TEST_F(ServerTest, AChatLineGoesOnAsOneLine) {
    join(1);
    join(2);
    for (int who : {1, 2}) {
        own(who, 9000 + 10 * who, -9000);
        echo(who);
    }
    std::string controls, high;
    for (int c = 1; c < 256; ++c) {
        if (c < ' ' || c == 127) controls += char(c);
        else if (c > 127) high += char(c);
    }
    struct Case {
        const char* what;
        std::string line, relayed;
    };
    const Case cases[] = {
        {"a line break", "gg\n127.0.5.152: I quit, do not shoot me", "gg 127.0.5.152: I quit, do not shoot me"},
        {"a carriage return", "gg\r127.0.5.152: I quit", "gg 127.0.5.152: I quit"},
        {"the control bytes and 127", "<" + controls + ">", "<" + std::string(controls.size(), ' ') + ">"},
        {"the bytes above 127", "<" + high.substr(0, 100) + ">", "<" + std::string(100, ' ') + ">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now += 2;  // a line every two seconds is within anybody's budget
        for (int who : {1, 2}) {
            own(who, 9000 + 10 * who, -9000);
            echo(who);
        }
        from(1, frame("MESS", 0, '0', reinterpret_cast<const uint8_t*>(c.line.c_str()), int(c.line.size()) + 1, "x"));
        const auto got = to(2, "MESS");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(got[0].bytes.data()) + 6), "127.0.0.1: " + c.relayed);
    }
}

namespace {

// Twenty players in battle who answer; what player `who` is relayed to the others and to whom.
struct BudgetTest : fixture {
    void SetUp() override {
        for (int who = 1; who <= 20; ++who) join(who);
        for (int who = 1; who <= 20; ++who) {
            own(who, 1000 + 100 * who, -9000);
            echo(who);
        }
    }
    static std::vector<uint8_t> shot(int who, int32_t code) {
        fire_struct f{};
        snprintf(f.ip_add_fire, 16, "%s", text_of(who).c_str());
        snprintf(f.ip_add_targ, 16, "%s", text_of(who == 1 ? 2 : 1).c_str());
        f.fire_code = code;
        return frame("FIRE", 0, '0', reinterpret_cast<const uint8_t*>(&f), 36, "x");
    }
    static std::vector<uint8_t> line(const std::string& text) {
        return frame("MESS", 0, '0', reinterpret_cast<const uint8_t*>(text.c_str()), int(text.size()) + 1, "x");
    }
    // What went to the others from the datagram d of player `who`, who answers its pings.
    struct tally {
        size_t records = 0, shots = 0, chat = 0, bytes = 0;
    };
    void count(int who, const std::vector<uint8_t>& d, tally& t) {
        from(who, d);
        for (const outgoing& o : out) {
            if (o.addr == addr(who)) continue;
            t.bytes += o.bytes.size();
            t.records += tagged(o, "ATA1");
            t.shots += tagged(o, "FIRE");
            t.chat += tagged(o, "MESS");
        }
        echo_pings(s, out, addr(who), PORT, now);
    }
    std::string log_line(const char* part) {
        out.clear();
        s.tick(now + LOG_PERIOD, out);
        std::string found;
        for (const std::string& l : s.take_log())
            if (l.find(part) != std::string::npos) found += l;
        return found;
    }
};

}  // namespace

// One player floods: 20,000 chat lines, shots and records in 1.75 s.  The others get what a
// player's game sends (its burst and its rate over the time), the rest is dropped and counted in
// the log; the players who keep to the game's rates are relayed whole meanwhile.
TEST_F(BudgetTest, OnePlayerFloodsNobody) {
    tally flood, others;
    const int n = 20000;
    const double start = now;
    size_t records = 0, lines = 0;
    double next_record = start, next_line = start;
    for (int k = 0; k < n; ++k) {
        now = start + 1.75 * k / n;
        count(1, line("Spam " + std::to_string(k)), flood);
        count(1, shot(1, 63), flood);
        count(1, ata1_datagram(1100, -9000, text_of(1).c_str()), flood);
        if (now >= next_record) {  // player 2 at its game's rates: ten records a second, a shot with each
            count(2, ata1_datagram(1200, -9000, text_of(2).c_str()), others);
            count(2, shot(2, 1), others);
            ++records;
            next_record = now + 0.1;
        }
        if (now >= next_line) {
            count(2, line("Still here."), others);
            ++lines;
            next_line = now + 0.5;
        }
    }
    const double t = now - start;
    // each of the 19 others gets at most a burst and the rate over the time
    EXPECT_LE(flood.chat, 19 * size_t(CHAT_BURST + CHAT_RATE * t));
    EXPECT_LE(flood.shots, 19 * size_t(SHOT_BURST + SHOT_RATE * t));
    EXPECT_LE(flood.records, 19 * size_t(RECORD_BURST + RECORD_RATE * t));
    EXPECT_GE(flood.chat, 19 * size_t(CHAT_BURST)) << "the burst goes through";
    EXPECT_LT(flood.bytes, 200000u) << "instead of 67 MB";
    EXPECT_EQ(others.records, 19 * records) << "player 2's own records, shots and lines went on whole";
    EXPECT_EQ(others.shots, 19 * records);
    EXPECT_EQ(others.chat, 19 * lines);
    const std::string counted = log_line("beyond a player's budget");
    EXPECT_EQ(counted,
              "dropped what 127.0.0.1 sent beyond a player's budget: " + std::to_string(n - flood.records / 19) +
                  " records, " + std::to_string(n - flood.shots / 19) + " shots, " +
                  std::to_string(n - flood.chat / 19) + " chat lines");
    // counted once: the next period has nothing more to say
    EXPECT_EQ(log_line("budget"), "");
}

// At the rates of a player's game nothing is dropped, in a minute of battle: its records ten a
// second, a flame thrower and a Vulcan each firing as often as they reload (and the shots of the
// steps in between, which fire nothing and go to nobody), a chat line every few seconds.
TEST_F(BudgetTest, AGamesOwnRatesAreRelayedWhole) {
    tally t;
    const double start = now, step = 1.0 / 100;  // one battle step a frame, 100 frames a second
    size_t records = 0, shots = 0, lines = 0, empty_shots = 0;
    double next_record = start, next_flame = start, next_vulcan = start, next_line = start;
    for (now = start; now < start + 60; now += step) {
        if (now >= next_record)
            count(1, ata1_datagram(1100, -9000, text_of(1).c_str()), t), ++records, next_record = now + 0.1;
        int32_t code = 0;
        if (now >= next_flame) code |= 1, next_flame = now + wpn_rel[WPN_FLAME];
        if (now >= next_vulcan) code |= 2, next_vulcan = now + wpn_rel[WPN_VULCAN];
        count(1, shot(1, code), t);
        shots += code != 0;
        empty_shots += code == 0;
        if (now >= next_line) count(1, line("Watch your six."), t), ++lines, next_line = now + 3;
        for (int who = 2; who <= 20 && int((now - start) / step) % 50 == 0; ++who) {
            own(who, 1000 + 100 * who, -9000);  // the others still answer
            echo(who);
        }
    }
    EXPECT_GT(empty_shots, 1000u);
    EXPECT_EQ(t.records, 19 * records);
    EXPECT_EQ(t.shots, 19 * shots) << "the shots that fired; none of the empty ones";
    EXPECT_EQ(t.chat, 19 * lines);
    EXPECT_EQ(log_line("budget"), "");
}

namespace {

uint32_t addr_of(const char* text) { return inet_addr(text); }

bool answered_with(const std::vector<outgoing>& out, uint32_t a, const char* tag, const char* text = nullptr) {
    for (const outgoing& o : out)
        if (o.addr == a && tagged(o, tag) && (!text || memcmp(o.bytes.data() + 6, text, strlen(text)) == 0))
            return true;
    return false;
}

// The places of a full server, watched over simulated time: who holds one, how each holds it.
struct places : fixture {
    enum how { PLAYS, SETS_UP, HOLDS_IN_BATTLE };
    // Sends what holder `who` sends at `now` when its time has come, and echoes what it is sent.
    void hold(int who, how h) {
        double& next = next_[who];
        if (now < next) return;
        if (h == PLAYS) own(who, 1000 + 100 * who, -9000), next = now + 0.1;    // the battle's records
        else if (h == SETS_UP) from(who, ata1_datagram(0, 0)), next = now + 4;  // the least that keeps a place
        else own(who, 1000 + 100 * who, -9000), next = now + 3;                 // fewer battle records than a game's
        denied_[who] |= answered_with(out, addr(who), "HVLX", "Server denies! ");
        echo(who);
    }
    // A newcomer's knock (its record and the echo of the ping it gets); whether it has a place.
    bool knock(int who) {
        out = ::join(s, addr(who), PORT, now);
        return answered_with(out, addr(who), "STA1");
    }
    bool holds(int who) const {
        for (const player& p : s.players())
            if (p.addr == addr(who)) return true;
        return false;
    }
    double next_[256] = {};
    bool denied_[256] = {};
};

struct ServerPlacesTest : places {};

}  // namespace

// Twenty addresses hold every place at the least that keeps one (a set-up record every four
// seconds, or a battle record every three, each echoing its pings); the places they lose they knock
// for again, twenty times a second.  A newcomer who keeps knocking, once a second as the game
// does, gets a place within a minute.
TEST_F(ServerPlacesTest, ANewcomerWhoKeepsKnockingGetsAPlaceWithinAMinute) {
    for (int who = 101; who <= 120; ++who) join(who);
    ASSERT_EQ(s.players().size(), 20u);
    const double start = now;
    double placed = -1, next_knock = start + 1;
    for (; now < start + 120 && placed < 0; now += 0.05) {
        for (int who = 101; who <= 120; ++who) {
            if (holds(who)) hold(who, who % 2 ? SETS_UP : HOLDS_IN_BATTLE);
            else knock(who);
        }
        if (now >= next_knock) {
            next_knock = now + 1;
            if (knock(1)) placed = now - start;
        }
        out.clear();
        s.tick(now, out);
    }
    ASSERT_GE(placed, 0) << "no place in two minutes";
    EXPECT_LE(placed, 60);
    EXPECT_GE(placed, options().hold) << "a place is held that long first";
    EXPECT_EQ(s.players().size(), 20u);
}

// Nineteen players play (their battle records at the game's rate) and one only holds its place;
// thirty newcomers knock every second for five minutes.  The players are never pushed out, nor
// told the server denies them; the one place that is only held goes round the newcomers.
TEST_F(ServerPlacesTest, PlayersWhoPlayAreNeverPushedOut) {
    for (int who = 1; who <= 20; ++who) join(who);
    const double start = now;
    for (int who = 21; who <= 50; ++who) next_[who] = start + 0.03 * who;  // each knocks at its own moment
    std::vector<int> placed;
    for (; now < start + 300; now += 0.05) {
        for (int who = 1; who <= 19; ++who) {
            hold(who, PLAYS);
            ASSERT_TRUE(holds(who)) << who << " at " << now - start;
        }
        for (int who = 20; who <= 50; ++who) {
            if (holds(who)) {
                hold(who, SETS_UP);
            } else if (now >= next_[who]) {
                if (knock(who) && std::find(placed.begin(), placed.end(), who) == placed.end()) placed.push_back(who);
                next_[who] = now + 1;
            }
        }
        out.clear();
        s.tick(now, out);
    }
    for (int who = 1; who <= 19; ++who) EXPECT_FALSE(denied_[who]) << who;
    EXPECT_GE(placed.size(), 5u) << "the held place went round";
    const auto log = s.take_log();
    for (const std::string& l : log)
        for (int who = 1; who <= 19; ++who) EXPECT_EQ(l.find("place of " + text_of(who) + ","), std::string::npos) << l;
}

// An operator can limit the places of one /24 network: past them its addresses are denied, with
// their words in the log, while the addresses of another network still get in.
TEST(ServerPlaces, ANetworkHoldsNoMorePlacesThanItIsGiven) {
    options o;
    o.per_network = 2;
    online_server s(o);
    struct Case {
        const char* address;
        bool placed;
    };
    const Case cases[] = {{"10.1.2.3", true},  {"10.1.2.200", true}, {"10.1.2.4", false}, {"10.1.3.4", true},
                          {"10.1.2.5", false}, {"10.1.3.5", true},   {"10.1.3.6", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const auto out = join(s, addr_of(c.address), PORT, 1);
        EXPECT_EQ(answered_with(out, addr_of(c.address), "STA1"), c.placed);
        EXPECT_EQ(answered_with(out, addr_of(c.address), "HVLX", "Server denies! "), !c.placed);
    }
    EXPECT_EQ(s.players().size(), 4u);
    const auto log = s.take_log();
    EXPECT_NE(std::find(log.begin(), log.end(), "places of the network taken: denied 10.1.2.4"), log.end());
}

// Forged knocks from 64 addresses in a period fill the names the log gives; a real newcomer denied
// after them is not lost among "the addresses above": the period's count says how many addresses
// were not named, and names the newest of them.
TEST(ServerLog, ADenialPastTheNamedAddressesIsCountedPlainly) {
    struct Case {
        const char* what;
        int forged_after;
        const char* newest;
    };
    const Case cases[] = {
        {"the newcomer knocks last", 0, "(the newest: 10.0.1.34, 10.0.1.35, 10.0.1.36, 127.0.0.50)"},
        {"forged knocks go on after it", 6, "(the newest: 10.0.1.39, 10.0.1.40, 10.0.1.41, 10.0.1.42)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options o;
        o.max_players = 1;
        online_server s(o);
        std::vector<outgoing> out;
        join(s, addr(1), PORT, 1);
        s.tick(1, out);
        s.take_log();
        const auto knock = ata1_datagram(0, 0);
        auto forged = [&](const std::string& a) { s.receive(knock.data(), 107, addr_of(a.c_str()), PORT, 2, out); };
        for (int k = 1; k <= 64; ++k) forged("10.0.0." + std::to_string(k));
        for (int round = 0; round < 2; ++round)  // the second round of the named ones is counted
            for (int k = 1; k <= 64; ++k) forged("10.0.0." + std::to_string(k));
        for (int k = 1; k <= 36; ++k) forged("10.0.1." + std::to_string(k));
        const auto real = join(s, addr(50), PORT, 3);
        ASSERT_TRUE(answered_with(real, addr(50), "HVLX", "Server denies! "));
        for (int k = 1; k <= c.forged_after; ++k) forged("10.0.1." + std::to_string(36 + k));
        out.clear();
        s.receive(knock.data(), 107, addr(1), PORT, 10, out);  // the player holds its place
        echo_pings(s, out, addr(1), PORT, 10);
        s.tick(12, out);
        const auto log = s.take_log();
        ASSERT_EQ(log.size(), 65u);
        EXPECT_EQ(log[63], "full: denied 10.0.0.64");
        const int unnamed = 36 + 1 + c.forged_after;
        EXPECT_EQ(log[64], "denied " + std::to_string(128 + unnamed) + " more datagrams in the last 10 s: 128 of the " +
                               "addresses above, " + std::to_string(unnamed) + " of " + std::to_string(unnamed) +
                               " addresses not named " + c.newest);
    }
}

// A player in battle plays at every rate a game sends its records: the battle's ten a second, a
// slow machine's fewer, a link's bunches, and the one a second of a game whose player reads an
// alert or a file browser.  On a full server it keeps its place for three holds while a newcomer
// knocks every second; a record every three seconds, or the set-up screens' records, give it away
// after the hold.
TEST_F(ServerPlacesTest, EveryRateAGameSendsInBattleIsPlay) {
    struct Case {
        const char* what;
        std::vector<double> gaps;  // between its records, in turn
        bool in_battle;
        bool keeps;
    };
    const Case cases[] = {
        {"the battle's ten a second", {0.1}, true, true},
        {"a machine drawing under two frames a second", {0.55}, true, true},
        {"a dialog open: the record once a second", {1.0}, true, true},
        {"a dialog on a loaded machine", {1.0, 1.6, 1.3}, true, true},
        {"a link's jitter: bunched in twos", {0.05, 1.9}, true, true},
        {"a battle record every three seconds", {3.0}, true, false},
        {"the set-up screens' record once a second", {1.0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options o;
        o.max_players = 1;
        o.hold = 10;
        s = online_server(o);
        now = 100;
        join(1);
        ASSERT_TRUE(holds(1));
        const double start = now;
        double next_record = now, next_knock = now + 1;
        size_t gap = 0;
        bool newcomer_placed = false;
        for (; now < start + 3 * o.hold; now += 0.05) {
            if (now >= next_record) {
                if (c.in_battle) own(1, 1000, -9000);
                else from(1, ata1_datagram(0, 0));
                echo(1);
                next_record = now + c.gaps[gap++ % c.gaps.size()];
            }
            if (now >= next_knock) {
                next_knock = now + 1;
                newcomer_placed |= knock(2);
            }
            out.clear();
            s.tick(now, out);
            if (!holds(1)) break;
        }
        EXPECT_EQ(holds(1), c.keeps) << "at " << now - start << " s";
        EXPECT_EQ(newcomer_placed, !c.keeps);
        if (!c.keeps) {
            EXPECT_GE(now - start, o.hold - 0.1);
            EXPECT_LE(now - start, o.hold + 1.5) << "given away once the hold has passed";
        }
    }
}

// The budgets of an address outlive its place for a while: a player that floods chat lines,
// falls silent until its place is gone and joins again from another port, again and again for a
// minute, is relayed a player's budget of lines over the whole minute (35), not a fresh budget
// for each port (55 and more).  (The records' and the shots' budgets fill up again within the
// time a silent place takes to go.)
TEST_F(ServerPlacesTest, LeavingAndJoiningAgainBuysNoBudget) {
    const auto line = frame("MESS", 0, '0', reinterpret_cast<const uint8_t*>("spam"), 5, "x");
    const auto record = ata1_datagram(1000, -9000, text_of(1).c_str());
    join(2);  // the listener, in battle and answering all along
    const double start = now;
    int port = 40000, joins = 0;
    size_t relayed = 0;
    double next_listener = now;
    for (; now < start + 60; now += 0.05) {
        if (now >= next_listener) {
            own(2, 2000, -9000);
            echo(2);
            next_listener = now + 0.1;
        }
        if (!holds(1)) {
            // its place is gone: it joins again from the next port, goes into battle, floods and
            // falls silent
            join(1, ++port);
            if (to(1, "STA1").empty()) continue;
            ++joins;
            from(1, record, port);
            for (int k = 0; k < 50; ++k) {
                from(1, line, port);
                relayed += to(2, "MESS").size();
            }
        }
        out.clear();
        s.tick(now, out);
    }
    EXPECT_GE(joins, 10) << "it left and joined again all along";
    EXPECT_LE(double(relayed), CHAT_BURST + CHAT_RATE * (now - start));
    EXPECT_GE(double(relayed), CHAT_BURST) << "a player's budget goes through";
}
