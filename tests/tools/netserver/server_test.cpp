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

    struct Wrong { const char* what; int who; int port; uint32_t time_xor; };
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

    struct Nobody { const char* what; int who; int port; };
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
    own(2, 9000, -9000);  // 2 and 3 in battle, 1 still setting up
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
    struct Forged { const char* what; int who; const char* ip; float integrity; int port; };
    const Forged forged[] = {
        {"player 2 for player 3, destroyed", 2, "127.0.0.3", -999.9f, PORT},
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
    struct Case { int per_address; size_t host_places; };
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
        int hosts;          // flooding addresses .10, .11, ...
        int ports;          // source ports of each
        size_t named;       // denial lines in the first period
        const char* kind;   // the denial's words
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
        join(s, addr(1), PORT, 1);  // a player holds a place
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
    struct { const char* what; std::vector<uint8_t> d; } bad[] = {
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
