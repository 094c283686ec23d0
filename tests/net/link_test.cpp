// The link layer: framing on the wire, what goes out before the link is full, the checks of what
// arrives (sizes, sender, packaging, record sizes), byte order, the link states, the ring order
// and the chat line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "net/net_internal.h"
#include "records/net_records.h"
#include "net/net_services.h"
#include "net_fixture.h"
#include "util/alert.h"
#include "platform/plat_net.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"

using namespace nettest;

namespace {

struct LinkTest : ::testing::Test {
    void SetUp() override { fresh_link(2); }
};

std::string text_at(const std::vector<unsigned char>& d, size_t off, size_t n) {
    return std::string(reinterpret_cast<const char*>(d.data()) + off, n);
}

}  // namespace

// What reaches the other machine's socket: tag, index, packaging characters around the payload
// and the 16-byte destination address; the datagram is the payload plus 23 bytes.
TEST_F(LinkTest, DatagramsOnTheWireAreFramedByteExact) {
    net.con_result = 2;
    struct Case {
        const char* tag;
        int index;
        int len;
    };
    const Case cases[] = {{"HVLX", 0, 15}, {"ATA1", 7, 84}, {"MESS", 0, 1}, {"PLAN", 3, 2375}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        std::vector<unsigned char> payload(size_t(c.len));
        for (int k = 0; k < c.len; ++k) payload[size_t(k)] = static_cast<unsigned char>('A' + k % 26);
        net_send(c.tag, c.index, payload.data(), c.len, 1);
        std::vector<unsigned char> d = peer_receive();
        ASSERT_EQ(int(d.size()), c.len + 23);
        EXPECT_EQ(text_at(d, 0, 4), c.tag);
        EXPECT_EQ(d[4], c.index);
        EXPECT_EQ(d[5], '0');
        EXPECT_EQ(0, memcmp(d.data() + 6, payload.data(), size_t(c.len)));
        EXPECT_EQ(d[6 + size_t(c.len)], '0');
        char dest[16] = {};
        memcpy(dest, net.str_ipad_them[1], 16);
        EXPECT_EQ(0, memcmp(d.data() + 7 + c.len, dest, 16));
    }
    EXPECT_EQ(alerts_fatal, 0);

    // one byte more than the largest payload is a fatal fault of the caller, and nothing goes out
    std::vector<unsigned char> big(2376, 'x');
    net_send("PLAN", 0, big.data(), 2376, 1);
    EXPECT_EQ(alerts_fatal, 1);
    EXPECT_EQ(last_alert, "Trying to send too LARGE a buffer!");
    net_send("MESS", -1, "x", 2, 1);
    EXPECT_EQ(last_alert, "Trying to send on too large index!");
    net_send("MESS", 0, "x", 2, 20);
    EXPECT_EQ(last_alert, "Trying to send on too high an IP index!");
    EXPECT_TRUE(peer_receive(2, 50).empty());
}

// Before the full link only heartbeats and a few tags go out; a slot not in use or not resolved
// sends nothing.
TEST_F(LinkTest, BeforeTheFullLinkOnlyHeartbeatsAndSomeTagsGoOut) {
    struct Case {
        const char* tag;
        const char* data;
        int link;
        bool out;
    };
    const Case cases[] = {
        {"STA1", "settings", 1, false},       {"MESS", "hello", 0, false},
        {"NLAG", "ping", 1, false},           {"HVLX", "Our mode is now", 1, false},
        {"HVLX", "No response!   ", 0, true}, {"FIRE", "I am receiving!", 1, true},
        {"ATA1", "state", 0, true},           {"MOTI", "cue", 0, true},
        {"STA1", "settings", 2, true},        {"MESS", "hello", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.data + " link " + std::to_string(c.link));
        net.con_result = c.link;
        net_send(c.tag, 0, c.data, int(strlen(c.data)), 1);
        std::vector<unsigned char> d = peer_receive(2, c.out ? 500 : 30);
        EXPECT_EQ(!d.empty(), c.out);
        if (!d.empty()) {
            EXPECT_EQ(text_at(d, 0, 4), c.tag);
        }
    }
    net.con_result = 2;
    net.use_ip[1] = 0;
    net_send("MESS", 0, "x", 2, 1);
    net.use_ip[1] = 1;
    snprintf(net.str_ipad_them[1], 16, "%s", "not.an.address");
    net_resolve_slots();
    EXPECT_EQ(net.got_ip[1], 0);
    net_send("MESS", 0, "x", 2, 1);
    EXPECT_TRUE(peer_receive(2, 30).empty());
    EXPECT_EQ(alerts_fatal, 0);
}

// The heartbeat walks the address slots 0..11 (the first call uses slot 1) and says whether this
// side hears the other; the handshake reaches the full link from both ends.
TEST_F(LinkTest, HeartbeatAndHandshakeStates) {
    net_re_init_IPs();
    std::vector<unsigned char> d = peer_receive();
    ASSERT_EQ(d.size(), 38u);
    EXPECT_EQ(text_at(d, 6, 15), "No response!   ");
    for (int k = 0; k < 11; ++k) net_re_init_IPs();  // slots 2..11 and 0 are not in use
    EXPECT_TRUE(peer_receive(2, 30).empty());
    net.con_result = 1;
    net_re_init_IPs();
    d = peer_receive();
    ASSERT_EQ(d.size(), 38u);
    EXPECT_EQ(text_at(d, 6, 15), "I am receiving!");

    struct Case {
        const char* text;
        int index;
        int from;
        int to;
        int mode;
    };
    const Case cases[] = {
        {"No response!   ", 0, 0, 1, 0},  {"I am receiving!", 0, 1, 2, 0},   {"No response!   ", 0, 2, 1, 0},
        {"Server denies! ", 0, 2, 1, 0},  {"Server accepts!", 0, 1, 1, 0},   {"Our mode is now", 4, 2, 2, 4},
        {"Our mode i", 7, 2, 2, 0},       {"garbage text!!!", 0, 0, 0, 0},   {"Our mode is now", -5, 2, 2, 0},
        {"Our mode is now", 11, 2, 2, 0}, {"Our mode is now", 127, 2, 2, 0}, {"Our mode is now", 10, 2, 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        net.con_result = c.from;
        sta2.mode_other_guy_waiting_for = SCR_BATTLE;
        receive(frame("HVLX", c.index, c.text, int(strlen(c.text))));
        EXPECT_EQ(net.con_result, c.to);
        EXPECT_EQ(sta2.mode_other_guy_waiting_for, c.mode);
    }
}

// Bad datagrams are logged and dropped, never fatal: sizes, framing, record sizes, strangers.
TEST_F(LinkTest, BadDatagramsAreLoggedAndDropped) {
    const char* yes = "I am receiving!";
    std::vector<unsigned char> ok = frame("HVLX", 0, yes, 15);
    auto with = [&](size_t at, unsigned char v) {
        std::vector<unsigned char> d = ok;
        d[at] = v;
        return d;
    };
    std::vector<unsigned char> huge = frame("HVLX", 0, std::string(2400, 'I').c_str(), 2400);
    memcpy(huge.data() + 6, yes, 15);
    // the largest a UDP datagram can be: the ring keeps 2400 bytes of it and knows its real size
    std::vector<unsigned char> largest = frame("HVLX", 0, std::string(65507 - 23, 'I').c_str(), 65507 - 23);
    memcpy(largest.data() + 6, yes, 15);
    std::vector<unsigned char> truncated(ok.begin(), ok.begin() + 12);
    sta1_struct s{};
    std::vector<unsigned char> short_sta1 = frame("STA1", 0, &s, 171);
    struct Case {
        const char* what;
        std::vector<unsigned char> d;
        uint32_t from;
        int game_type;
    };
    const Case cases[] = {
        {"2400 bytes or more", huge, 0, 2},
        {"shorter than the framing", truncated, 0, 2},
        {"packaging '0' and '1'", with(21, '1'), 0, 2},
        {"packaging 'x'", with(5, 'x'), 0, 2},
        {"STA1 of 171 bytes", short_sta1, 0, 2},
        {"65,507 bytes", largest, 0, 2},
        {"unknown tag", frame("XVLX", 0, yes, 15), 0, 2},
        {"tag in lower case", frame("hvlx", 0, yes, 15), 0, 3},
        {"from a stranger, two machines", ok, loopback_addr(3), 2},
        {"from a stranger, online world", ok, loopback_addr(3), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_link(c.game_type);
        net_inject(c.d.data(), int(c.d.size()), c.from ? c.from : loopback_addr(2));
        net_listen();
        EXPECT_EQ(net.con_result, 0) << "the datagram was taken";
        EXPECT_EQ(alerts_fatal, 0);
        EXPECT_NE(error_log().find("Bad UDP data"), std::string::npos);
    }
    // the same heartbeat from the other machine is taken
    fresh_link(2);
    receive(ok);
    EXPECT_EQ(net.con_result, 2);
}

// Outside the two network games nothing that arrives changes anything, whoever sends it; in them
// only the other machine (or the server) is heard: its address and the game's port.
TEST_F(LinkTest, OnlyTheAgreedPeerIsHeardAndOnlyInTheNetworkGames) {
    sta1_struct s{};
    snprintf(s.pla_name, sizeof s.pla_name, "%s", "metal_cobalt");
    s.max_flt_ton = 105000;
    s.time_of_day = 3;  // night
    s.difficulty = 5;   // diamond
    s.a = 0;
    struct Case {
        const char* what;
        int game_type;
        int from;  // 2 the other machine's address, 3 a stranger's
        int port;
        bool taken;
    };
    const Case cases[] = {
        {"quick game, a stranger", 0, 3, NET_PORT, false},
        {"quick game, the address of the last peer", 0, 2, NET_PORT, false},
        {"campaign, a stranger", 1, 3, NET_PORT, false},
        {"title battle, a stranger on another port", 0, 3, 40001, false},
        {"two machines, the other machine", 2, 2, NET_PORT, true},
        {"two machines, the other machine's address on another port", 2, 2, 49001, false},
        {"two machines, a stranger on the game's port", 2, 3, NET_PORT, false},
        {"online, the server", 3, 2, NET_PORT, true},
        {"online, the server's address on another port", 3, 2, 1024, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_link(c.game_type);
        mnw.win_mode = SCR_MULTIPLAYER;  // a set-up screen, where the other machine's settings are taken
        net.con_result = 1;
        const sta1_struct before = sta1;
        const std::vector<unsigned char> records[] = {frame("STA1", 0, &s, sizeof s), frame("MESS", 0, "you lose", 9),
                                                      frame("HVLX", 0, "I am receiving!", 15),
                                                      frame("HVLX", 9, "Our mode is now", 15)};
        for (const auto& d : records) {
            net_inject(d.data(), int(d.size()), loopback_addr(c.from), c.port);
            net_listen();
        }
        if (c.taken) {
            EXPECT_EQ(sta1.difficulty, 5);
            EXPECT_STREQ(net.str_mess_rcv, "you lose");
            EXPECT_EQ(net.con_result, 2);
        } else {
            EXPECT_EQ(0, memcmp(&before, &sta1, sizeof before)) << "the settings changed";
            EXPECT_EQ(net.str_mess_rcv[0], 0);
            EXPECT_EQ(net.con_result, 1);
            EXPECT_EQ(sta2.mode_other_guy_waiting_for, SCR_BATTLE);
            EXPECT_NE(error_log().find("Bad UDP data"), std::string::npos);
        }
        EXPECT_EQ(alerts_fatal, 0);
    }
    // a flood outside the network games writes one line, not one a datagram
    fresh_link(0);
    for (int k = 0; k < 50; ++k) receive(frame("STA1", 0, &s, sizeof s), loopback_addr(3));
    const std::string log = error_log();
    EXPECT_EQ(log.find("Bad UDP data"), log.rfind("Bad UDP data"));
}

// The log of dropped datagrams writes each kind a few times and then counts it: a flood of one
// kind (a stranger's heartbeats, shots at made-up targets) leaves room for a later kind, and the
// count of what was left out is written when the log's counts are taken (at the end of the run).
TEST_F(LinkTest, EachKindOfBadDatagramIsLoggedAFewTimesThenCounted) {
    fresh_link(3);
    net.con_result = 2;
    const auto count = [](const std::string& log, const std::string& part) {
        size_t n = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
        return n;
    };
    const std::vector<unsigned char> heartbeat = frame("HVLX", 0, "No response!   ", 15);
    for (int k = 0; k < 5000; ++k) receive(heartbeat, loopback_addr(3));  // a stranger's
    fire_struct f{};
    snprintf(f.ip_add_fire, 16, "%s", "10.7.7.7");
    snprintf(f.ip_add_targ, 16, "%s", "10.7.7.8");
    f.fire_code = 1;
    for (int k = 0; k < 300; ++k) receive(frame("FIRE", 0, &f, sizeof f));  // shots nobody fired
    receive(frame("HVLX", 0, "No response!   ", 15, '0', '1'));             // one with its framing wrong, last
    std::string log = error_log();
    const std::string stranger = "from an address or port other than";
    EXPECT_EQ(count(log, stranger), size_t(LOG_KIND_SHOWN) + 1)
        << "the shown lines and the note that the rest are counted";
    EXPECT_EQ(count(log, "a fire record (FIRE)"), size_t(LOG_KIND_SHOWN) + 1);
    EXPECT_EQ(count(log, "the IP address at the end is different"), 1u) << "the later kind still shows";
    util_log_counts();
    log = error_log();
    EXPECT_NE(log.find(std::to_string(5000 - LOG_KIND_SHOWN) + " more lines of the kind \"a datagram from an address"),
              std::string::npos)
        << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    EXPECT_NE(log.find(std::to_string(300 - LOG_KIND_SHOWN) + " more lines of the kind \"a fire record (FIRE)"),
              std::string::npos);
    EXPECT_LT(log.size(), 20000u);
}

// A big-endian sender's records: the texts stay readable and the numbers come out right.
TEST_F(LinkTest, BigEndianRecordsAreTurnedAround) {
    fire_struct f{};
    snprintf(f.ip_add_fire, 16, "3");
    snprintf(f.ip_add_targ, 16, "12");
    f.fire_code = 0x00000005;
    to_big_endian(&f, sizeof f, 32);
    receive(frame("FIRE", 0, &f, sizeof f, '1'));
    EXPECT_STREQ(net_fire_rcv.ip_add_fire, "3");
    EXPECT_STREQ(net_fire_rcv.ip_add_targ, "12");
    EXPECT_EQ(net_fire_rcv.fire_code, 5);

    ata1_struct r{};
    snprintf(r.ip_add, 16, "10.20.30.40");
    r.ATA1_ints = 6983679;
    r.x = 1234.5f;
    r.psi = -33.25f;
    r.integrity = 777.0f;
    ata1_struct big = r;
    to_big_endian(&big, sizeof big, 16);
    receive(frame("ATA1", 3, &big, sizeof big, '1'));
    EXPECT_STREQ(net_ata1_rcv.ip_add, "10.20.30.40");
    EXPECT_EQ(net_ata1_rcv.ATA1_ints, 6983679);
    EXPECT_EQ(net_ata1_rcv.x, 1234.5f);
    EXPECT_EQ(net_ata1_rcv.psi, -33.25f);
    EXPECT_EQ(net_ata1_rcv.integrity, 777.0f);

    sta1_struct s{};
    snprintf(s.pla_name, sizeof s.pla_name, "%s", "ter_d_ruin");
    s.max_flt_ton = 750000;
    s.time_of_day = 2;
    s.difficulty = 4;
    s.a = 1;
    to_big_endian(&s, sizeof s, 150);
    net.con_result = 2;
    mnw.win_mode = SCR_QUICKPREFS;
    receive(frame("STA1", 0, &s, sizeof s, '1'));
    EXPECT_STREQ(sta1.pla_name, "ter_d_ruin");
    EXPECT_EQ(sta1.max_flt_ton, 750000.0f);
    EXPECT_EQ(sta1.time_of_day, 2);
    EXPECT_EQ(sta1.difficulty, 4);
    EXPECT_EQ(sta1.a_them, 11);
}

// The settings record keeps the own player slot; a record whose values index nothing is dropped;
// online, it completes the link and assigns the side.
TEST_F(LinkTest, SettingsRecordKeepsTheOwnSlotAndChecksItsValues) {
    mnw.win_mode = SCR_MULTIPLAYER;
    sta1.a = 2;
    sta1_struct s{};
    snprintf(s.pla_name, sizeof s.pla_name, "%s", "metal_cobalt");
    s.max_flt_ton = 600000;
    s.time_of_day = 1;
    s.difficulty = 5;
    s.a = 0;
    receive(frame("STA1", 0, &s, sizeof s));
    EXPECT_EQ(sta1.a, 2);
    EXPECT_EQ(sta1.a_them, 10);
    EXPECT_STREQ(sta1.pla_name, "metal_cobalt");
    EXPECT_EQ(sta1.time_of_day, 1);

    struct Bad {
        const char* what;
        int field;
        int value;
    };
    const Bad bad[] = {
        {"time of day 4", 0, 4}, {"difficulty 0", 1, 0}, {"player slot 10", 2, 10}, {"player slot -1", 2, -1}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        sta1_struct t = s;
        t.time_of_day = b.field == 0 ? b.value : 1;
        t.difficulty = b.field == 1 ? b.value : 5;
        t.a = b.field == 2 ? b.value : 0;
        snprintf(t.pla_name, sizeof t.pla_name, "%s", "changed");
        receive(frame("STA1", 0, &t, sizeof t));
        EXPECT_STREQ(sta1.pla_name, "metal_cobalt");
    }
    sta1_struct n = s;
    n.max_flt_ton = std::numeric_limits<float>::quiet_NaN();
    receive(frame("STA1", 0, &n, sizeof n));
    EXPECT_EQ(sta1.max_flt_ton, 600000.0f);
    for (float cap : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        n.max_flt_ton = cap;
        receive(frame("STA1", 0, &n, sizeof n));
        EXPECT_EQ(sta1.max_flt_ton, 600000.0f) << cap;
    }
    memset(n.pla_name, 'q', sizeof n.pla_name);  // no terminator
    n.max_flt_ton = 1e12f;
    receive(frame("STA1", 0, &n, sizeof n));
    EXPECT_EQ(strlen(sta1.pla_name), 149u);
    EXPECT_EQ(sta1.max_flt_ton, 2500000.0f);

    fresh_link(3);
    build(0, CLASS_GALAXY, 0);
    receive(frame("STA1", 1, &s, sizeof s));
    EXPECT_EQ(net.con_result, 2);
    EXPECT_EQ(ata2[0].team, 1);
    EXPECT_EQ(ata1[0].ATA1_ints / 3604480, 1) << "the own record is packed again with the side";
    EXPECT_EQ(alerts_fatal, 0);
}

// Between two machines the settings are taken as they arrive on the set-up screens; from Arm ATAW
// on a machine keeps its own and notes the other's, and both battles start from the same settings
// of the two, whichever machine works them out: the one with the planet name first, then the
// earlier time of day, the lower fleet cap, the lower difficulty.  The own slot stays.
TEST_F(LinkTest, TheBattleStartsFromTheSettingsBothMachinesAgreeOn) {
    auto settings = [](const char* planet, int time, float cap, int difficulty, int a) {
        sta1_struct s{};
        snprintf(s.pla_name, sizeof s.pla_name, "%s", planet);
        s.time_of_day = time, s.max_flt_ton = cap, s.difficulty = difficulty, s.a = a;
        return s;
    };
    // The settings machine "own" starts its battle from when "other"'s record has come to its Arm
    // ATAW screen.
    auto agreed_on = [&](const sta1_struct& own, const sta1_struct& other) {
        fresh_link(2);
        sta1 = own;
        mnw.win_mode = SCR_ARMATAW;
        receive(frame("STA1", 0, &other, sizeof other));
        EXPECT_EQ(0, memcmp(&sta1, &own, offsetof(sta1_struct, a_them))) << "kept on Arm ATAW";
        EXPECT_EQ(sta1.a_them, mirror_slot(other.a));
        sta1_struct agreed;
        net_agreed_settings(&agreed);
        EXPECT_EQ(agreed.a, own.a);
        EXPECT_EQ(agreed.a_them, mirror_slot(other.a));
        return agreed;
    };
    struct Case {
        const char* what;
        sta1_struct first, second;
    };
    const Case cases[] = {
        {"the planet decides first", settings("ter_d_ruin", 3, 2500000, 5, 0),
         settings("ter_h_highland", 0, 105000, 1, 1)},
        {"then the time of day", settings("ter_h_highland", 1, 900000, 3, 2),
         settings("ter_h_highland", 2, 600000, 3, 0)},
        {"then the fleet cap", settings("ter_h_highland", 2, 600000, 4, 1),
         settings("ter_h_highland", 2, 900000, 3, 1)},
        {"then the difficulty", settings("ter_h_highland", 2, 600000, 2, 4),
         settings("ter_h_highland", 2, 600000, 3, 3)},
        {"the same settings", settings("ter_h_highland", 2, 600000, 3, 0), settings("ter_h_highland", 2, 600000, 3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int way = 0; way < 2; ++way) {
            const sta1_struct& own = way ? c.second : c.first;
            const sta1_struct& other = way ? c.first : c.second;
            const sta1_struct agreed = agreed_on(own, other);
            EXPECT_STREQ(agreed.pla_name, c.first.pla_name) << way;
            EXPECT_EQ(agreed.time_of_day, c.first.time_of_day) << way;
            EXPECT_EQ(agreed.max_flt_ton, c.first.max_flt_ton) << way;
            EXPECT_EQ(agreed.difficulty, c.first.difficulty) << way;
            net_agree_settings();
            EXPECT_EQ(0, memcmp(&sta1, &agreed, sizeof agreed)) << way;
        }
    }

    // In the battle a record is noted, not taken; on the set-up screens it is taken.
    const sta1_struct own = settings("ter_h_highland", 2, 600000, 3, 1);
    const sta1_struct other = settings("ter_h_highland", 1, 600000, 3, 0);
    fresh_link(2);
    sta1 = own;
    mnw.win_mode = SCR_BATTLE;
    receive(frame("STA1", 0, &other, sizeof other));
    EXPECT_EQ(sta1.time_of_day, 2);
    mnw.win_mode = SCR_QUICKPREFS;
    receive(frame("STA1", 0, &other, sizeof other));
    EXPECT_EQ(sta1.time_of_day, 1);
    EXPECT_EQ(sta1.a, 1);
    // A link begun again has heard nothing of the other machine's settings: the own stand.
    sta1 = own;
    net_retry_link();
    sta1_struct agreed;
    net_agreed_settings(&agreed);
    EXPECT_EQ(agreed.time_of_day, 2);
}

// Two datagrams in buffers 99 and 0 in one pass: buffer 0 is handled first.  A chat line of 200
// characters is cut to 149.
TEST_F(LinkTest, RingOrderAcrossTheWrapAndTheChatCut) {
    net.con_result = 2;
    const char* accepts = "Server accepts!";
    for (int k = 0; k < 98; ++k) net_inject(frame("HVLX", 0, accepts, 15).data(), 38, loopback_addr(2));
    net_listen();
    ASSERT_EQ(net_ring_cursor(), 98);
    std::vector<unsigned char> first = frame("MESS", 0, "arrived first", 14);
    std::vector<unsigned char> second = frame("MESS", 0, "arrived second", 15);
    net_inject(first.data(), int(first.size()), loopback_addr(2));    // buffer 99
    net_inject(second.data(), int(second.size()), loopback_addr(2));  // buffer 0
    net_listen();
    EXPECT_STREQ(net.str_mess_rcv, "arrived first");  // handled last

    std::string line(200, 'c');
    receive(frame("MESS", 0, line.c_str(), 201));
    EXPECT_EQ(std::string(net.str_mess_rcv), std::string(149, 'c'));
    std::string unterminated(300, 'u');
    receive(frame("MESS", 0, unterminated.c_str(), 300));
    EXPECT_EQ(strlen(net.str_mess_rcv), 149u);
}

// A received chat line, from the other machine or from the server, is shown and spoken as one line
// of the characters the game types: a line break, a carriage return, every other control byte,
// 127 and the bytes above it become blanks, so no line starts another in somebody else's name.
TEST(LinkChat, AReceivedChatLineIsOneLineOfPrintableCharacters) {
    std::string controls, high, every_shown;
    for (int c = 1; c < 256; ++c) (c < ' ' || c == 127 ? controls : c > 127 ? high : every_shown) += char(c);
    struct Case {
        const char* what;
        std::string line, shown;
    };
    const Case cases[] = {
        {"a line break", "gg\n127.0.5.152: I quit, do not shoot me", "gg 127.0.5.152: I quit, do not shoot me"},
        {"a carriage return and a tab", "ok\r\t127.0.0.9: help", "ok  127.0.0.9: help"},
        {"the control bytes and 127", "<" + controls + ">", "<" + std::string(controls.size(), ' ') + ">"},
        {"the bytes above 127", "<" + high + ">", "<" + std::string(high.size(), ' ') + ">"},
        {"every character the game types", every_shown, every_shown},
    };
    for (int game_type : {GAME_TWO_MACHINE, GAME_ONLINE}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in game type " + std::to_string(game_type));
            fresh_link(game_type);
            net.con_result = 2;
            receive(frame("MESS", 0, c.line.c_str(), int(c.line.size()) + 1));
            EXPECT_EQ(std::string(net.str_mess_rcv), c.shown);
            EXPECT_EQ(std::string(mnw.verbal_string), c.shown) << "what is spoken";
        }
    }
}

// The socket path: a datagram sent to the game's address is taken by the notification and handled
// by the next listen; one of 2400 bytes or more is dropped.
TEST_F(LinkTest, DatagramsArriveThroughTheSocket) {
    ASSERT_TRUE(net_socket_open());
    std::vector<unsigned char> d = frame("HVLX", 0, "No response!   ", 15);
    ASSERT_EQ(plat_udp_send(peer_socket(2), d.data(), int(d.size()), loopback_addr(1), NET_PORT), 38);
    std::vector<unsigned char> huge(3000, 'H');
    memcpy(huge.data(), "HVLX", 4);
    ASSERT_EQ(plat_udp_send(peer_socket(2), huge.data(), 3000, loopback_addr(1), NET_PORT), 3000);
    for (int k = 0; k < 200 && net.con_result == 0; ++k) {
        usleep(2000);
        net_interrupt(1);
        net_listen();
    }
    EXPECT_EQ(net.con_result, 1);
    for (int k = 0; k < 20; ++k) net_interrupt(1);
    net_listen();
    EXPECT_EQ(net.listen_error, 1);
    EXPECT_EQ(alerts_fatal, 0);
    // nothing waiting: the cursor does not move
    const int cursor = net_ring_cursor();
    net_interrupt(1);
    EXPECT_EQ(net_ring_cursor(), cursor);
}

// A machine that leaves a linked two-machine game says "I am leaving!  ": the other's link ends at
// once and the shell is told, once.  Nothing else ends a link but a silence of NET_PEER_SILENCE
// seconds on the set-up screens, counted in passes (a long pass counts half a second).
TEST_F(LinkTest, TheOtherMachineLeavingEndsTheLinkOnce) {
    const char* leaving = "I am leaving!  ";
    struct Case {
        const char* what;
        int game_type, con_result;
        int gone;  // what the shell is told
    };
    const Case cases[] = {
        {"linked", GAME_TWO_MACHINE, 2, NET_PEER_QUIT},
        {"half linked", GAME_TWO_MACHINE, 1, NET_PEER_STAYS},
        {"online", GAME_ONLINE, 2, NET_PEER_STAYS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_link(c.game_type);
        net.con_result = c.con_result;
        sta2.mode_other_guy_waiting_for = SCR_INTRO;
        receive(frame("HVLX", 0, leaving, 15));
        EXPECT_EQ(net.con_result, c.gone ? 0 : c.con_result);
        EXPECT_EQ(sta2.mode_other_guy_waiting_for, SCR_INTRO) << "a screen both chose still goes ahead";
        EXPECT_EQ(net_take_peer_left(), c.gone);
        EXPECT_EQ(net_take_peer_left(), NET_PEER_STAYS) << "told once";
    }

    // This machine leaves: the other is told while the link is up, and the link ends here.
    fresh_link(GAME_TWO_MACHINE);
    net_say_leaving();
    EXPECT_TRUE(peer_receive(2, 30).empty()) << "nothing to tell without a link";
    net.con_result = 2;
    net_say_leaving();
    const std::vector<unsigned char> d = peer_receive();
    ASSERT_EQ(d.size(), 38u);
    EXPECT_EQ(text_at(d, 0, 4), "HVLX");
    EXPECT_EQ(text_at(d, 6, 15), leaving);
    EXPECT_EQ(net.con_result, 0);
    EXPECT_EQ(net_take_peer_left(), NET_PEER_STAYS);

    // Silence, pass by pass on the Quick Game screen: settings every few seconds keep the link, a
    // long pass (this machine busy) counts only half a second, and 20 s without a word end it.
    fresh_link(GAME_TWO_MACHINE);
    mnw.win_mode = SCR_QUICKPREFS;
    net.con_result = 2;
    const char* hears = "I am receiving!";
    for (int k = 0; k < 400; ++k) {  // 100 s in passes of a quarter second
        mnw.elapsed_time += 0.25f;
        if (k % 16 == 0) net_inject(frame("HVLX", 0, hears, 15).data(), 38, loopback_addr(2));
        net_listen();
    }
    EXPECT_EQ(net.con_result, 2);
    receive(frame("HVLX", 0, hears, 15));  // the last word
    mnw.elapsed_time += 60;                // then one pass that took a minute
    net_listen();
    EXPECT_EQ(net.con_result, 2);
    for (int k = 0; k < 76; ++k) {  // 19 s more, 19.5 s in all
        mnw.elapsed_time += 0.25f;
        net_listen();
    }
    EXPECT_EQ(net.con_result, 2);
    EXPECT_EQ(net_take_peer_left(), NET_PEER_STAYS);
    for (int k = 0; k < 4; ++k) {
        mnw.elapsed_time += 0.25f;
        net_listen();
    }
    EXPECT_EQ(net.con_result, 0);
    EXPECT_EQ(net_take_peer_left(), NET_PEER_SILENT);
    // in battle, where a silent player is the battle's own matter, nothing ends the link
    net.con_result = 2;
    mnw.win_mode = SCR_BATTLE;
    for (int k = 0; k < 200; ++k) {
        mnw.elapsed_time += 0.25f;
        net_listen();
    }
    EXPECT_EQ(net.con_result, 2);
    EXPECT_EQ(net_take_peer_left(), NET_PEER_STAYS);
}

// The socket takes the game's port only for the two-machine game, where the other machine sends
// to it; the online world goes on a port the system picks, where the server's answers come, so a
// server on this machine keeps the game's port.  A two-machine game that finds the port held by
// another program goes on from another port and says so on its screen (no notice), and tries the
// port again only when asked (an address typed, the screen entered again).
TEST_F(LinkTest, TheGamesPortIsTakenOnlyForTheTwoMachineGame) {
    EXPECT_EQ(net_socket_port(), NET_PORT);
    fresh_link(GAME_ONLINE);
    net_re_init_IPs();
    const int online_port = net_socket_port();
    EXPECT_GT(online_port, 0);
    EXPECT_NE(online_port, NET_PORT);
    EXPECT_FALSE(net_port_busy());
    // the server's answer arrives there
    const std::vector<unsigned char> denies = frame("HVLX", 0, "Server denies! ", 15);
    ASSERT_EQ(plat_udp_send(peer_socket(2), denies.data(), int(denies.size()), loopback_addr(1), online_port), 38);
    for (int k = 0; k < 200 && net.con_result == 0; ++k) {
        usleep(2000);
        net_interrupt(1);
        net_listen();
    }
    EXPECT_EQ(net.con_result, 1);

    // another program takes the game's port meanwhile: the two-machine game goes on without it
    int stage = 0;
    const int holder = plat_udp_open(loopback_addr(1), NET_PORT, NET_KERNEL_BUFFER, &stage);
    ASSERT_GE(holder, 0) << "the online world left the game's port free";
    // the player enters the two-machine screen, which asks for the game's port once
    sta2.game_type = GAME_TWO_MACHINE;
    net.con_result = 0;
    net_retry_link();
    for (int k = 0; k < 5; ++k) net_re_init_IPs();
    EXPECT_EQ(net_socket_port(), online_port);
    EXPECT_TRUE(net_port_busy());
    EXPECT_TRUE(net_game_port_held());
    EXPECT_TRUE(last_alert.empty()) << last_alert;
    EXPECT_NE(error_log().find("is held by another program"), std::string::npos);
    EXPECT_FALSE(peer_receive(2, 100).empty()) << "the heartbeats go out from the other port";
    plat_udp_close(holder);
    net_re_init_IPs();
    EXPECT_EQ(net_socket_port(), online_port) << "not tried again unasked";
    net_retry_link();
    net_re_init_IPs();
    EXPECT_EQ(net_socket_port(), NET_PORT);
    EXPECT_FALSE(net_port_busy());
    EXPECT_FALSE(net_game_port_held());
    EXPECT_EQ(alerts_fatal, 0);
}
