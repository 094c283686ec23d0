// The UDP port is held by one program alone: a second server on the server's address, or a
// socket of another program, cannot bind it beside the first and take its datagrams, and the one
// that cannot bind says "address in use" (the server on its error stream, the game in a notice
// and in "Error.out", after which it goes on and tries again when the player asks it to).
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <atomic>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <thread>

#include "copies.h"
#include "net/net_services.h"
#include "online_server.h"
#include "platform/plat_net.h"
#include "records/game_records.h"
#include "records/shell_records.h"
#include "support/spawn.h"
#include "util/preferences.h"

using namespace netplay;

namespace {

std::string self_folder() {
    char p[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", p, sizeof p - 1);
    const std::string s = n > 0 ? std::string(p, size_t(n)) : std::string();
    return s.substr(0, s.rfind('/'));
}

std::string read_file(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs the server with its error stream in `errors`; its process id.
pid_t run_server(const std::string& address, const std::string& errors) {
    const std::string exe = self_folder() + "/quarrant_server";
    quicktest::spawn_setup run;
    run.err = errors;
    const pid_t pid = quicktest::spawn_program(exe, {exe, "--address", address, "--quiet"}, run);
    return pid;
}

// Waits up to `s` seconds for the process to end; its exit status, or -1 while it runs on.
int exit_status(pid_t pid, double s) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
    do {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return -1;
}

// A socket of this program on `address`, port 49000; the failing stage in *stage.
int bind_here(const std::string& address, int* stage) {
    uint32_t a = 0;
    plat_ipv4_of_text(address.c_str(), &a);
    return plat_udp_open(a, NET_PORT, NET_KERNEL_BUFFER, stage);
}

}  // namespace

// The server answers a player's set-up record with the settings record (once the player has
// echoed its ping): whether it hears its port.
bool server_answers(int player_sock, const std::string& player, const std::string& at) {
    uint32_t server = 0;
    plat_ipv4_of_text(at.c_str(), &server);
    unsigned char record[84] = {};
    memcpy(record, player.c_str(), player.size());
    const auto d = qserver::frame("ATA1", 0, '0', record, 84, at.c_str());
    for (int k = 0; k < 100; ++k) {  // up to about ten seconds for the server to come up
        plat_udp_send(player_sock, d.data(), int(d.size()), server, NET_PORT);
        pollfd pf{player_sock, POLLIN, 0};
        poll(&pf, 1, 100);
        unsigned char buf[4096];
        uint32_t from = 0;
        int n;
        while ((n = plat_udp_recv(player_sock, buf, sizeof buf, &from)) >= 0) {
            if (n >= 4 && memcmp(buf, "STA1", 4) == 0 && from == server) return true;
            if (n == 43 && memcmp(buf, "NLAG", 4) == 0 && from == server) {
                const auto e = qserver::frame("NLAG", 0, '0', buf + 6, 20, at.c_str());
                plat_udp_send(player_sock, e.data(), int(e.size()), server, NET_PORT);
            }
        }
    }
    return false;
}

TEST(PortBinding, ASecondServerOrProgramCannotTakeTheServersPort) {
    const std::string at = address(3), player = address(1);
    char dir[] = "/tmp/qr_port_XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string first_err = std::string(dir) + "/first.err", second_err = std::string(dir) + "/second.err";
    int stage = 0;
    const int p = bind_here(player, &stage);
    ASSERT_GE(p, 0);
    const pid_t first = run_server(at, first_err);
    ASSERT_GT(first, 0);
    EXPECT_TRUE(server_answers(p, player, at)) << "the first server did not come up: " << read_file(first_err);

    // a socket of another program cannot bind the port beside it
    const int s = bind_here(at, &stage);
    EXPECT_LT(s, 0) << "a socket of another program bound the server's port beside it";
    EXPECT_EQ(stage, PLAT_UDP_IN_USE);
    if (s >= 0) plat_udp_close(s);

    // a second server on the same address ends at once with the reason
    const pid_t second = run_server(at, second_err);
    ASSERT_GT(second, 0);
    const int status = exit_status(second, 20);
    if (status < 0) stop_process(second);
    EXPECT_EQ(status, 1) << "the second server started beside the first";
    EXPECT_NE(read_file(second_err).find("address in use"), std::string::npos) << read_file(second_err);

    // the first one still gets what is sent to the port
    EXPECT_TRUE(server_answers(p, player, at)) << "the first server no longer hears its port";
    plat_udp_close(p);
    stop_process(first);
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

// A socket of this test standing in for the other machine: every heartbeat of the game is
// answered with "I am receiving!", as the other copy of the game answers it.
class answering_peer {
public:
    explicit answering_peer(const std::string& own) {
        int stage = 0;
        sock_ = bind_here(own, &stage);
        if (sock_ >= 0) thread_ = std::thread([this] { run(); });
    }
    ~answering_peer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        plat_udp_close(sock_);
    }
    bool ok() const { return sock_ >= 0; }
    std::atomic<int> heard{0};

private:
    void run() {
        unsigned char buf[4096];
        while (!stop_) {
            pollfd pf{sock_, POLLIN, 0};
            poll(&pf, 1, 50);
            uint32_t from = 0;
            int n;
            while ((n = plat_udp_recv(sock_, buf, sizeof buf, &from)) >= 0) {
                if (n < 4 || memcmp(buf, "HVLX", 4) != 0) continue;
                heard++;
                const auto d =
                    qserver::frame("HVLX", 0, '0', reinterpret_cast<const uint8_t*>("I am receiving!"), 15, "");
                plat_udp_send(sock_, d.data(), int(d.size()), from, NET_PORT);
            }
        }
    }
    int sock_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The game's port is held by another program when the two-machine screen opens the link: the
// screen says so, with no notice (the log has it), and the game goes on from a port the system
// picks; nothing is tried again behind the player's back, and once the port is free the link
// comes up on the game's port when the other machine's address is typed again.
TEST(PortBinding, AHeldPortIsToldOnTheScreenAndTriedAgainWhenTheAddressIsTyped) {
    const std::string own = address(1), peer = address(2);
    int stage = 0;
    int holder = bind_here(own, &stage);
    ASSERT_GE(holder, 0);
    answering_peer other(peer);
    ASSERT_TRUE(other.ok());
    copy cp = start_copy("port", "retype", own, peer, 150);
    const bool ended = wait_copy(cp, 170, [&] {
        // the port is freed once the copy has shown how it stands with the port held
        if (holder >= 0 && !lines_of(report_lines(cp), "still").empty()) plat_udp_close(holder), holder = -1;
    });
    if (holder >= 0) plat_udp_close(holder);
    const auto r = report_lines(cp);
    const std::string why = tail_of(cp);
    EXPECT_TRUE(ended) << why;
    EXPECT_TRUE(lines_of(r, "alert").empty()) << "no notice\n" << why;
    EXPECT_NE(read_file(cp.dir + "/Error.out").find("is held by another program"), std::string::npos) << why;
    const auto busy = lines_of(r, "busy"), still = lines_of(r, "still"), linked = lines_of(r, "linked");
    ASSERT_EQ(busy.size(), 1u) << why;
    ASSERT_EQ(still.size(), 1u) << why;
    ASSERT_EQ(linked.size(), 1u) << why;
    for (const std::string* l : {busy.data(), still.data()}) {
        EXPECT_NE(l->find("screen 2 socket 1 port "), std::string::npos) << *l;
        EXPECT_EQ(l->find("port 49000"), std::string::npos) << "another port stands in\n" << *l;
        EXPECT_NE(l->find("port_busy 1 held 1 notices 0 link 0"), std::string::npos) << *l;
    }
    EXPECT_NE(linked[0].find("screen 2 socket 1 port 49000 port_busy 0 held 0 notices 0 link 2"), std::string::npos)
        << linked[0];
    if (!HasFailure()) remove_copy(cp);
}

// The online world's server and the game on one machine with no setting: the server holds the
// game's port on the machine's one address (the copy's own address here), the two-machine screen
// says so without a notice, the server's address typed there outlives the notice of a screen
// refused before any link, the online lobby links with the server from a port the system picks,
// and File > Quit keeps the address in the settings.
TEST(PortBinding, TheServerAndTheGameShareOneMachine) {
    const std::string own = address(1);
    const pid_t server = start_server(own, {});
    ASSERT_GT(server, 0);
    int stage = 0;
    for (int k = 0; k < 100; ++k) {  // until the server holds the port
        const int s = bind_here(own, &stage);
        if (s < 0) break;
        plat_udp_close(s);
        usleep(100000);
    }
    EXPECT_EQ(stage, PLAT_UDP_IN_USE) << "the server did not come up";
    copy cp = start_copy("port", "server", own, address(9), 150, {{"QR_COPY_NEWPEER", own}});
    const bool ended = wait_copy(cp, 170);
    stop_process(server);
    const auto r = report_lines(cp);
    const std::string why = tail_of(cp);
    EXPECT_TRUE(ended) << why;
    EXPECT_TRUE(lines_of(r, "alert").empty()) << "no notice of the port\n" << why;
    const auto busy = lines_of(r, "busy"), linked = lines_of(r, "linked");
    ASSERT_EQ(busy.size(), 1u) << why;
    EXPECT_NE(busy[0].find("port_busy 1 held 1 notices 0"), std::string::npos) << busy[0];
    const auto typed = lines_of(r, "typed"), after = lines_of(r, "after_notice");
    ASSERT_EQ(typed.size(), 1u) << why;
    EXPECT_EQ(typed[0], own);
    ASSERT_EQ(after.size(), 1u) << why;
    EXPECT_EQ(after[0], "field 0 address " + own) << "the typed address outlives the notice\n" << why;
    ASSERT_EQ(linked.size(), 1u) << why;
    EXPECT_NE(linked[0].find("screen 1 socket 1 port "), std::string::npos) << linked[0];
    EXPECT_EQ(linked[0].find("port 49000"), std::string::npos) << linked[0];
    EXPECT_NE(linked[0].find(" link 2"), std::string::npos) << linked[0];
    // the address the settings keep from Quit
    char path[500];
    snprintf(path, sizeof path, "%s/settings/Quarrant1.prf", cp.dir.c_str());
    memset(net.str_ipad_them[1], 0, sizeof net.str_ipad_them[1]);
    ASSERT_EQ(handle_prefs(PREFS_GENERAL, PREFS_READ, path), 1) << why;
    EXPECT_EQ(std::string(net.str_ipad_them[1]), own) << why;
    if (!HasFailure()) remove_copy(cp);
}
