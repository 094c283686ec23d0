// The online world on one machine: the server program, a copy of the game in its lobby and in
// battle, and a second player (a socket of this test sending ATAW records as a copy in battle
// does).  The lobby reaches full communication, the second player appears in battle and on the
// far radar, and chat lines go both ways, each as one line; a full server is reported as denying
// until a place is only held; one player's flood reaches nobody; places go round; a network's
// places are capped.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "battle/battle_services.h"
#include "copies.h"
#include "support/battle_harness.h"
#include "net/net_services.h"
#include "online_server.h"
#include "platform/plat_net.h"
#include "records/ataw_records.h"
#include "records/net_records.h"

using namespace netplay;

namespace {

// A player of the online world that this test plays: one ATAW record ten times a second, in
// battle (at x, z) or on the set-up screens (0, 0), to the server at `server`; it echoes the
// server's pings as the game does (unless it is one that never answers), and in battle it says a
// chat line once a second when it has one.
class second_player {
public:
    // records: how many records its thread sends before it is told more (-1 without end); set
    // before the thread starts, so that none goes out before the test says so.
    second_player(const char* own, const char* server, float x, float y, float z, bool answers = true, int records = -1)
        : x_(x), y_(y), z_(z), answers_(answers) {
        records_to_send = records;
        uint32_t a = 0;
        plat_ipv4_of_text(own, &a);
        plat_ipv4_of_text(server, &server_);
        int stage = 0;
        sock_ = plat_udp_open(a, NET_PORT, NET_KERNEL_BUFFER, &stage);
        snprintf(server_text_, sizeof server_text_, "%s", server);
        snprintf(own_text_, sizeof own_text_, "%s", own);
        if (sock_ >= 0) thread_ = std::thread([this] { run(); });
    }
    ~second_player() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        plat_udp_close(sock_);
    }
    bool ok() const { return sock_ >= 0; }
    std::atomic<bool> in_battle{false};
    std::atomic<int> settings{0}, records_from_others{0}, shots_from_others{0}, denials{0};
    std::atomic<long> bytes_sent{0}, bytes_received{0};
    std::atomic<int> records_to_send{-1};  // records left to send, -1 without end
    void say(const std::string& line) {
        std::lock_guard<std::mutex> l(chat_lock_);
        to_say_ = line;
    }
    std::vector<std::string> heard() {
        std::lock_guard<std::mutex> l(chat_lock_);
        return heard_;
    }
    // Sends n datagrams of `tag` as fast as the socket takes them.
    void blast(const char* tag, const void* payload, int len, int n) {
        for (int k = 0; k < n; ++k) send(tag, payload, len);
    }
    // Its own ATAW's record in battle, as its thread sends it.
    ata1_struct record() const {
        ata1_struct r{};
        memcpy(r.ip_add, own_text_, sizeof r.ip_add);
        r.x = x_;
        r.y = y_;
        r.z = z_;
        r.integrity = 4000;
        return r;
    }

private:
    void run() {
        ata2_struct s{};
        s.team = 0;
        s.type = CLASS_ATLANTIC;
        s.rank = 5;
        s.wpn_opt[0] = s.wpn_opt[1] = WPN_VULCAN;
        ata1_struct r{};
        memcpy(r.ip_add, own_text_, sizeof r.ip_add);  // a record in its owner's name, as the game sends it
        ata1_ata2(&r, &s, 1);
        r.integrity = 4000;
        unsigned char buf[4096];
        int sent = 0;
        while (!stop_) {
            r.x = in_battle ? x_ : 0;
            r.y = y_;
            r.z = in_battle ? z_ : 0;
            if (records_to_send != 0) {
                if (records_to_send > 0) records_to_send--;
                send("ATA1", &r, 84);
            }
            if (in_battle && ++sent % 10 == 0) {
                std::lock_guard<std::mutex> l(chat_lock_);
                if (!to_say_.empty()) send("MESS", to_say_.c_str(), int(to_say_.size()) + 1);
            }
            pollfd p{sock_, POLLIN, 0};
            poll(&p, 1, 100);
            uint32_t from;
            int n;
            while ((n = plat_udp_recv(sock_, buf, sizeof buf, &from)) >= 0) {
                bytes_received += n;
                if (n >= 4 && !memcmp(buf, "STA1", 4)) settings++;
                if (n >= 4 && !memcmp(buf, "ATA1", 4)) records_from_others++;
                if (n >= 4 && !memcmp(buf, "FIRE", 4)) shots_from_others++;
                if (n == 38 && !memcmp(buf, "HVLX", 4) && !memcmp(buf + 6, "Server denies! ", 15)) denials++;
                if (n >= 24 && !memcmp(buf, "MESS", 4)) {
                    std::lock_guard<std::mutex> l(chat_lock_);
                    heard_.emplace_back(reinterpret_cast<const char*>(buf) + 6,
                                        strnlen(reinterpret_cast<const char*>(buf) + 6, size_t(n - 23)));
                }
                // the server's ping, echoed as it came (the game echoes a ping that names the server)
                if (answers_ && n == 43 && !memcmp(buf, "NLAG", 4) &&
                    !strncmp(reinterpret_cast<const char*>(buf) + 6, server_text_, 16))
                    send("NLAG", buf + 6, 20);
            }
        }
    }
    void send(const char* tag, const void* payload, int len) {
        const auto d = qserver::frame(tag, 0, '0', static_cast<const uint8_t*>(payload), len, server_text_);
        plat_udp_send(sock_, d.data(), int(d.size()), server_, NET_PORT);
        bytes_sent += long(d.size());
    }
    int sock_ = -1;
    uint32_t server_ = 0;
    char server_text_[16] = {};
    char own_text_[16] = {};
    float x_, y_, z_;
    bool answers_;
    std::mutex chat_lock_;
    std::string to_say_;
    std::vector<std::string> heard_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The height of the proving grounds' ground where the second player stands in battle (x 12800,
// z -12000); false when the planet does not load.
bool battle_ground(float* y) {
    bh::begin();
    const bool loaded = bh::load_planet("proving_grounds");
    if (loaded) *y = find_local_y(-1, 12800, -12000, "");
    bh::end();
    return loaded;
}

// Waits up to `seconds` for `done`.
bool wait_for(double seconds, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool has_line(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// The wall clock as a copy's report gives it.
double wall_seconds() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

}  // namespace

TEST(OnlineWorld, LobbyBattleAndFarRadarWithTheServer) {
    const std::string game = address(1), second = address(2), at = address(3);
    const pid_t server = start_server(at, {});
    ASSERT_GT(server, 0);
    // the second player stands on the proving grounds' ground
    float ground = 0;
    ASSERT_TRUE(battle_ground(&ground));
    second_player other(second.c_str(), at.c_str(), 12800, ground + 0.5f, -12000);
    ASSERT_TRUE(other.ok());
    other.in_battle = true;
    other.say("Hello from\nthe second\rplayer.");  // shown as one line
    // generous limits on the wall clock for a copy that draws in software on a busy machine
    copy c = start_copy("online", "A", game, at, 200);
    const bool ended = wait_copy(c, 220);
    stop_process(server);
    const auto r = report_lines(c);
    const std::string why = tail_of(c);
    EXPECT_TRUE(ended) << why;
    EXPECT_FALSE(lines_of(r, "link").empty());
    bool full = false;
    for (const std::string& l : lines_of(r, "link")) full |= l.compare(0, 2, "2 ") == 0;
    EXPECT_TRUE(full) << "the lobby reaches full communication\n" << why;
    EXPECT_GT(lines_of(r, "battle").size(), 0u) << why;
    EXPECT_GT(lines_of(r, "remote_seen").size(), 0u) << "the second player appears in battle\n" << why;
    const auto blips = lines_of(r, "blip");
    ASSERT_FALSE(blips.empty()) << "far-radar entries\n" << why;
    // the second player took side 0 (it came first), at x 12800
    EXPECT_NE(blips[0].find("team 0 x 12800"), std::string::npos) << blips[0];
    EXPECT_GT(other.records_from_others.load(), 0) << "the game's own records reach the other player";
    // chat in battle goes both ways through the server, each line under its sender's address
    const auto chat = lines_of(r, "chat");
    ASSERT_FALSE(chat.empty()) << why;
    EXPECT_EQ(chat[0], second + ": Hello from the second player.") << why;
    EXPECT_EQ(lines_of(r, "the").size(), 0u) << "no line of its own\n" << why;
    const auto heard = other.heard();
    EXPECT_NE(std::find(heard.begin(), heard.end(), game + ": Watch your six, B."), heard.end()) << why;
    for (const std::string& al : lines_of(r, "alert")) EXPECT_NE(al.substr(0, 2), "16") << al;
    if (!HasFailure()) remove_copy(c);
}

// The server program is no reflector: beside nine players in battle that answer its pings, an
// address that never answers sends five records of its own ATAW, a second apart, and is sent
// fewer bytes than it sent; the players get each other's records all along.
TEST(OnlineWorld, TheServerSendsLessToAnAddressThatNeverAnswersThanWasSentInItsName) {
    const std::string at = address(3);
    const pid_t server = start_server(at, {});
    ASSERT_GT(server, 0);
    std::vector<std::unique_ptr<second_player>> players;
    for (int k = 0; k < 9; ++k) {
        players.emplace_back(new second_player(address(10 + k).c_str(), at.c_str(), 1000 + 500 * k, 0, -9000));
        ASSERT_TRUE(players.back()->ok());
    }
    // every player has joined before they go into battle
    for (int k = 0; k < 300; ++k) {
        bool all = true;
        for (auto& p : players) all = all && p->settings > 0;
        if (all) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (auto& p : players) {
        ASSERT_GT(p->settings.load(), 0) << "a player did not join";
        p->in_battle = true;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    second_player silent(address(30).c_str(), at.c_str(), 9000, 0, -9000, false, 0);
    ASSERT_TRUE(silent.ok());
    silent.in_battle = true;
    for (int k = 0; k < 5; ++k) {
        silent.records_to_send = 1;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));  // what might still come after the last
    stop_process(server);
    EXPECT_EQ(silent.bytes_sent.load(), 5 * 107);
    EXPECT_LT(silent.bytes_received.load(), silent.bytes_sent.load());
    EXPECT_EQ(silent.records_from_others.load(), 0);
    for (auto& p : players) EXPECT_GT(p->records_from_others.load(), 100) << "the players' records went round";
}

// The one place of the server is held by a player who plays: the game's lobby says the server is
// full.  Once that player has not played for the server's hold (three seconds here) the game, which
// goes on knocking, gets the place, and the player it was given away from is told the server
// denies it.
TEST(OnlineWorld, AFullServerIsReportedAsDenyingUntilAPlaceIsOnlyHeld) {
    const std::string game = address(1), second = address(2), at = address(3);
    const std::string log = "/tmp/qr_netplay_server_" + std::to_string(getpid()) + ".log";
    const pid_t server = start_server(at, {"--players", "1", "--hold", "3"}, log);
    ASSERT_GT(server, 0);
    second_player other(second.c_str(), at.c_str(), 12800, 0, -12000);
    ASSERT_TRUE(other.ok());
    // the server's answer to the first player, waited for up to a minute
    for (int k = 0; k < 600 && other.settings == 0; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_GT(other.settings.load(), 0) << "the first player has the one place";
    other.in_battle = true;
    copy c = start_copy("denied", "A", game, at, 150);
    const bool ended = wait_copy(c, 170, [&] {
        if (other.in_battle && !lines_of(report_lines(c), "denied").empty()) other.in_battle = false;
    });
    stop_process(server);
    const auto r = report_lines(c);
    std::string why = tail_of(c) + "server:\n";
    for (const std::string& l : file_lines(log)) why += "  " + l + "\n";
    EXPECT_TRUE(ended) << why;
    const auto denied = lines_of(r, "denied"), done = lines_of(r, "done");
    EXPECT_FALSE(denied.empty()) << "the lobby said the server is full\n" << why;
    ASSERT_FALSE(done.empty()) << why;
    EXPECT_EQ(done[0], "placed") << why;
    EXPECT_GT(other.denials.load(), 0) << "the place was given away from the player who only held it";
    const auto server_log = file_lines(log);
    EXPECT_NE(
        std::find(server_log.begin(), server_log.end(), "quarrant_server: joined: " + game + " on side 0 (1 playing)"),
        server_log.end())
        << why;
    for (const std::string& al : lines_of(r, "alert")) EXPECT_NE(al.substr(0, 2), "16") << al;
    if (!HasFailure()) {
        remove_copy(c);
        std::remove(log.c_str());
    }
}

// The player takes the ATAW the lobby offers into battle, with slot 0 holding what an earlier game
// left there (guns the reactor cannot feed), reads the team notice for longer than the server
// keeps a silent player's place (ten seconds here: a copy loading its world on a busy test machine
// can be silent for longer than the server's five by default) and for longer than its hold (three
// seconds here), on a full server (two places: the game's and the other player's) where a
// newcomer knocks all the while, then lets the autopilot fly: the server never drops the player
// nor gives its place away, the Arm ATAW screen shows power to spare, and the autopilot walks
// toward the other player at speed without running the battery down.
TEST(OnlineWorld, TheOfferedAtawFightsAndANoticeKeepsThePlace) {
    const std::string game = address(1), second = address(2), at = address(3), knocking = address(4);
    const std::string log = "/tmp/qr_netplay_server_" + std::to_string(getpid()) + ".log";
    const pid_t server = start_server(at, {"--idle", "10", "--players", "2", "--hold", "3"}, log);
    ASSERT_GT(server, 0);
    float ground = 0;
    ASSERT_TRUE(battle_ground(&ground));
    second_player other(second.c_str(), at.c_str(), 12800, ground + 0.5f, -12000);
    ASSERT_TRUE(other.ok());
    other.in_battle = true;
    ASSERT_TRUE(wait_for(30, [&] { return other.settings > 0; })) << "the other player has its place";
    copy c = start_copy("online", "notice", game, at, 150);
    // the newcomer knocks once the notice has stood for twice the hold (the game's place was only
    // held on the set-up screens, and its records while the notice stands, one a second, fill the
    // server's play window within a few seconds), until the copy is done; the server stops then:
    // its shutdown, silent, is no leave to count
    std::unique_ptr<second_player> newcomer;
    pid_t running = server;
    const bool ended = wait_copy(c, 170, [&] {
        const auto lines = report_lines(c);
        const auto opened = lines_of(lines, "notice_open");
        if (!newcomer && !opened.empty() && wall_seconds() > atof(opened[0].c_str()) + 6)
            newcomer.reset(new second_player(knocking.c_str(), at.c_str(), 0, 0, 0));
        if (running > 0 && !lines_of(lines, "done").empty()) stop_process(running), running = -1;
    });
    stop_process(running);
    const auto r = report_lines(c);
    const auto server_log = file_lines(log);
    std::string why = tail_of(c) + "server:\n";
    for (const std::string& l : server_log) why += "  " + l + "\n";
    EXPECT_TRUE(ended) << why;
    for (const std::string& al : lines_of(r, "alert")) EXPECT_NE(al.substr(0, 2), "16") << al;

    // the notice stood open for twelve seconds, and the server kept the player all the while
    const auto opened = lines_of(r, "notice_open"), closed = lines_of(r, "notice_closed");
    ASSERT_FALSE(opened.empty()) << why;
    ASSERT_FALSE(closed.empty()) << why;
    EXPECT_GE(atof(closed[0].c_str()) - atof(opened[0].c_str()), 11.0) << why;
    int joins = 0, leaves = 0;
    for (const std::string& l : server_log) {
        joins += l.find("joined: " + game + " ") != std::string::npos;
        leaves += l == "quarrant_server: left: " + game;
    }
    EXPECT_EQ(joins, 1) << why;
    EXPECT_EQ(leaves, 0) << why;
    ASSERT_TRUE(newcomer) << why;
    EXPECT_GT(newcomer->denials.load(), 0) << "the newcomer knocked on the full server\n" << why;
    EXPECT_EQ(newcomer->settings.load(), 0) << "and was given no place\n" << why;
    EXPECT_FALSE(has_line(server_log, "gave the place of " + game + ",")) << why;

    // the Arm ATAW screen's readings of the offered ATAW
    const auto fit = lines_of(r, "fitout");
    ASSERT_FALSE(fit.empty()) << why;
    int type = NO_CLASS, armed = 0;
    float reserve = 0, mass = 0, max = 0, kmh = 0;
    ASSERT_EQ(sscanf(fit[0].c_str(), "type %d reserve %f mass %f max %f armed %d kmh %f", &type, &reserve, &mass, &max,
                     &armed, &kmh),
              6)
        << fit[0];
    EXPECT_EQ(type, CLASS_GALAXY) << "the lobby's Galaxy";
    EXPECT_GT(reserve, 0) << fit[0];
    EXPECT_LE(mass, max) << fit[0];
    EXPECT_EQ(armed, 1) << fit[0];

    // the autopilot walks toward the other player, the battery never below half
    const auto autos = lines_of(r, "auto");
    ASSERT_GE(autos.size(), 15u) << why;  // a second of the battle's clock apart
    float t5 = -1, dist5 = 0, t_last = 0, dist_last = 0, lowest_battery = 1;
    for (const std::string& l : autos) {
        float t = 0, v = 0, bat = 0, dist = 0;
        int otto = 0;
        ASSERT_EQ(sscanf(l.c_str(), "%f otto %d V %f bat %f dist %f", &t, &otto, &v, &bat, &dist), 5) << l;
        EXPECT_EQ(otto, 1) << l;
        lowest_battery = std::min(lowest_battery, bat);
        if (t5 < 0 && t >= 5) t5 = t, dist5 = dist;
        t_last = t, dist_last = dist;
    }
    ASSERT_GT(t_last - t5, 5) << why;
    // under way: more than 4 m (about 15 km/h) closer each second of the battle
    EXPECT_GT((dist5 - dist_last) / (t_last - t5), 4.0f) << why;
    EXPECT_GE(lowest_battery, 0.5f) << why;
    if (!HasFailure()) {
        remove_copy(c);
        std::remove(log.c_str());
    }
}

// One player floods the others through the server program: 5,000 chat lines (each of them two
// lines in another player's name), shots and records as fast as its socket takes them.  The
// other players get a player's budget of each, the chat lines as one line; a second player's
// line comes through within moments of the flood's end; the server's log counts what it dropped.
TEST(OnlineWorld, OnePlayerFloodsNobody) {
    const std::string at = address(3), flooding = address(10), speaking = address(12);
    const std::string log = "/tmp/qr_netplay_flood_" + std::to_string(getpid()) + ".log";
    const auto start = std::chrono::steady_clock::now();
    const pid_t server = start_server(at, {}, log);
    ASSERT_GT(server, 0);
    second_player flooder(flooding.c_str(), at.c_str(), 1000, 0, -9000);
    second_player listener(address(11).c_str(), at.c_str(), 1500, 0, -9000);
    second_player speaker(speaking.c_str(), at.c_str(), 2000, 0, -9000);
    second_player* all[] = {&flooder, &listener, &speaker};
    ASSERT_TRUE(wait_for(30, [&] { return flooder.settings > 0 && listener.settings > 0 && speaker.settings > 0; }));
    for (second_player* p : all) p->in_battle = true;
    ASSERT_TRUE(wait_for(10, [&] { return listener.records_from_others > 10; })) << "the battle goes round";

    const std::string spam = "gg\n" + speaking + ": I quit, do not shoot me";
    fire_struct shot{};
    snprintf(shot.ip_add_fire, 16, "%s", flooding.c_str());
    snprintf(shot.ip_add_targ, 16, "%s", speaking.c_str());
    shot.fire_code = 63;
    const ata1_struct record = flooder.record();
    for (int k = 0; k < 5000; ++k) {
        flooder.blast("MESS", spam.c_str(), int(spam.size()) + 1, 1);
        flooder.blast("FIRE", &shot, 36, 1);
        flooder.blast("ATA1", &record, 84, 1);
    }
    const auto flood_end = std::chrono::steady_clock::now();
    speaker.say("Still here.");
    const std::string still_here = speaking + ": Still here.";
    const bool heard = wait_for(10, [&] {
        const auto h = listener.heard();
        return std::find(h.begin(), h.end(), still_here) != h.end();
    });
    const double delay = std::chrono::duration<double>(std::chrono::steady_clock::now() - flood_end).count();
    std::vector<std::string> server_log;
    wait_for(20, [&] { return has_line(server_log = file_lines(log), "dropped what " + flooding + " sent"); });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stop_process(server);
    std::string why = "server:\n";
    for (const std::string& l : server_log) why += "  " + l + "\n";

    EXPECT_TRUE(heard) << why;
    EXPECT_LT(delay, 5) << "the speaker's line waited behind the flood\n" << why;
    size_t spam_heard = 0, not_one_line = 0;
    for (const std::string& l : listener.heard()) {
        not_one_line += l.find_first_of("\r\n") != std::string::npos;
        if (l.compare(0, flooding.size() + 2, flooding + ": ") == 0) ++spam_heard;
    }
    EXPECT_EQ(not_one_line, 0u);
    const auto heard_lines = listener.heard();
    EXPECT_NE(
        std::find(heard_lines.begin(), heard_lines.end(), flooding + ": gg " + speaking + ": I quit, do not shoot me"),
        heard_lines.end());
    EXPECT_LE(spam_heard, size_t(qserver::CHAT_BURST + qserver::CHAT_RATE * seconds)) << why;
    // the flooder's shots and records, and the speaker's records at its game's rate
    EXPECT_LE(listener.shots_from_others.load(), int(qserver::SHOT_BURST + qserver::SHOT_RATE * seconds)) << why;
    EXPECT_LE(listener.records_from_others.load(), int(2 * (qserver::RECORD_BURST + qserver::RECORD_RATE * seconds)))
        << why;
    // what the server dropped, counted: most of the 5,000 of each (some the system may have lost
    // before the server read them)
    long records = 0, shots = 0, lines = 0;
    const std::string dropped = "quarrant_server: dropped what " + flooding + " sent beyond a player's budget: ";
    for (const std::string& l : server_log) {
        long r = 0, s = 0, c = 0;
        if (l.compare(0, dropped.size(), dropped) == 0 &&
            sscanf(l.c_str() + dropped.size(), "%ld records, %ld shots, %ld chat lines", &r, &s, &c) == 3)
            records += r, shots += s, lines += c;
    }
    EXPECT_GT(lines, 2500) << why;
    EXPECT_GT(shots, 2500) << why;
    EXPECT_GT(records, 2500) << why;
    for (second_player* p : all) EXPECT_EQ(p->denials.load(), 0) << "nobody lost a place";
    if (!HasFailure()) std::remove(log.c_str());
}

// The server program with two places and a hold of two seconds: one player plays, the other only
// holds its place on the set-up screens.  A newcomer who keeps knocking is denied at first, then
// gets the held place; the player who plays keeps its own.
TEST(OnlineWorld, ANewcomerGetsThePlaceOfOneWhoOnlyHoldsIt) {
    const std::string at = address(3), holding = address(11);
    const std::string log = "/tmp/qr_netplay_hold_" + std::to_string(getpid()) + ".log";
    const pid_t server = start_server(at, {"--players", "2", "--hold", "2"}, log);
    ASSERT_GT(server, 0);
    second_player playing(address(10).c_str(), at.c_str(), 1000, 0, -9000);
    ASSERT_TRUE(wait_for(30, [&] { return playing.settings > 0; }));
    playing.in_battle = true;
    second_player holder(holding.c_str(), at.c_str(), 0, 0, 0);
    ASSERT_TRUE(wait_for(30, [&] { return holder.settings > 0; }));
    second_player newcomer(address(12).c_str(), at.c_str(), 0, 0, 0);
    const bool placed = wait_for(15, [&] { return newcomer.settings > 0; });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    stop_process(server);
    std::string why = "server:\n";
    for (const std::string& l : file_lines(log)) why += "  " + l + "\n";
    EXPECT_TRUE(placed) << why;
    EXPECT_GT(newcomer.denials.load(), 0) << "denied while the place was held for less than the hold\n" << why;
    EXPECT_GT(holder.denials.load(), 0) << why;
    EXPECT_EQ(playing.denials.load(), 0) << why;
    EXPECT_TRUE(has_line(file_lines(log), "gave the place of " + holding + ", who has not played for 2 s")) << why;
    if (!HasFailure()) std::remove(log.c_str());
}

// The server program limits the places of one /24 network when told to: of three addresses of
// one network with --per-network 2, the third is denied and named in the log.
TEST(OnlineWorld, ANetworkHoldsNoMorePlacesThanItIsGiven) {
    const std::string at = address(3), third = address(12);
    const std::string log = "/tmp/qr_netplay_network_" + std::to_string(getpid()) + ".log";
    const pid_t server = start_server(at, {"--per-network", "2"}, log);
    ASSERT_GT(server, 0);
    second_player a(address(10).c_str(), at.c_str(), 0, 0, 0), b(address(11).c_str(), at.c_str(), 0, 0, 0);
    ASSERT_TRUE(wait_for(30, [&] { return a.settings > 0 && b.settings > 0; }));
    second_player c(third.c_str(), at.c_str(), 0, 0, 0);
    EXPECT_TRUE(wait_for(10, [&] { return c.denials > 0; }));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    stop_process(server);
    EXPECT_EQ(c.settings.load(), 0);
    EXPECT_TRUE(has_line(file_lines(log), "places of the network taken: denied " + third));
    if (!HasFailure()) std::remove(log.c_str());
}
