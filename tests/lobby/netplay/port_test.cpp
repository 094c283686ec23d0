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
#include "records/shell_records.h"
#include "support/spawn.h"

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

// The game finds its port held by another program when a network screen opens the link: the
// player is told the address is in use, in a notice (and in "Error.out"), and the game goes on:
// the screen stays and says that nothing can be received, nothing is tried again behind the
// player's back, and once the port is free the link comes up when the other machine's address
// is typed again on the two-machine screen, or when the online lobby is entered again.
TEST(PortBinding, TheGameKeepsItsScreenWhileThePortIsHeld) {
    struct Case {
        const char* role;
        int screen;
    };
    for (const Case& c : {Case{"retype", SCR_MULTIPLAYER}, Case{"reenter", SCR_VIRTWORLD}}) {
        SCOPED_TRACE(c.role);
        const bool online = c.screen == SCR_VIRTWORLD;
        const std::string own = address(1), peer = online ? address(3) : address(2);
        int stage = 0;
        int holder = bind_here(own, &stage);
        ASSERT_GE(holder, 0);
        pid_t server = -1;
        std::unique_ptr<answering_peer> other;
        if (online) server = start_server(peer, {});
        else other.reset(new answering_peer(peer));
        copy cp = start_copy("port", c.role, own, peer, 150);
        const bool ended = wait_copy(cp, 170, [&] {
            // the port is freed once the copy has shown how it stands with the port held
            if (holder >= 0 && !lines_of(report_lines(cp), "still").empty()) plat_udp_close(holder), holder = -1;
        });
        if (holder >= 0) plat_udp_close(holder);
        stop_process(server);
        other.reset();
        const auto r = report_lines(cp);
        const std::string why = tail_of(cp);
        EXPECT_TRUE(ended) << why;
        const auto alerts = lines_of(r, "alert");
        ASSERT_EQ(alerts.size(), 1u) << why;
        EXPECT_EQ(alerts[0], "15 Could not bind socket to port!") << why;
        const auto lines = lines_of(r, "alert_line");
        ASSERT_FALSE(lines.empty()) << why;
        EXPECT_NE(lines[0].find("address in use"), std::string::npos) << lines[0];
        const std::string log = read_file(cp.dir + "/Error.out");
        EXPECT_NE(log.find("Could not bind socket to port!"), std::string::npos) << why;
        EXPECT_NE(log.find("address in use"), std::string::npos) << why;

        const std::string at = "screen " + std::to_string(c.screen) + " ";
        const auto busy = lines_of(r, "busy"), still = lines_of(r, "still"), linked = lines_of(r, "linked");
        ASSERT_EQ(busy.size(), 1u) << why;
        EXPECT_NE(busy[0].find(at + "socket 0 port_busy 1"), std::string::npos) << busy[0];
        ASSERT_EQ(still.size(), 1u) << why;
        EXPECT_EQ(still[0], at + "socket 0 port_busy 1 notices 1") << "tried again behind the player's back";
        ASSERT_EQ(linked.size(), 1u) << why;
        EXPECT_NE(linked[0].find(at + "socket 1 port_busy 0 notices 1"), std::string::npos) << linked[0];
        if (!HasFailure()) remove_copy(cp);
    }
}
