// The UDP port is held by one program alone: a second server on the server's address, or a
// socket of another program, cannot bind it beside the first and take its datagrams, and the one
// that cannot bind says "address in use" (the server on its error stream, the game in its alert
// and in "Error.out").
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "copies.h"
#include "net/net_services.h"
#include "online_server.h"
#include "platform/plat_net.h"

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
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(errors.c_str(), "w", stderr)) _exit(5);
        execl(exe.c_str(), exe.c_str(), "--address", address.c_str(), "--quiet", static_cast<char*>(nullptr));
        _exit(4);
    }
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

// The server answers a player's set-up record with the settings record: whether it hears its port.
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
        const int n = plat_udp_recv(player_sock, buf, sizeof buf, &from);
        if (n >= 4 && memcmp(buf, "STA1", 4) == 0 && from == server) return true;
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

// The game finds its port held by another program when a network screen opens the link: the
// player is told the address is in use, and "Error.out" says so too.
TEST(PortBinding, TheGameSaysTheAddressIsInUse) {
    const std::string own = address(1), server = address(3);
    int stage = 0;
    const int holder = bind_here(own, &stage);
    ASSERT_GE(holder, 0);
    copy c = start_copy("port", "A", own, server, 40);
    const bool ended = wait_copy(c, 60);
    plat_udp_close(holder);
    const auto r = report_lines(c);
    EXPECT_TRUE(ended) << tail_of(c);
    const auto alerts = lines_of(r, "alert");
    ASSERT_FALSE(alerts.empty()) << tail_of(c);
    EXPECT_EQ(alerts[0], "16 Could not bind socket to port!") << tail_of(c);
    const auto lines = lines_of(r, "alert_line");
    ASSERT_FALSE(lines.empty()) << tail_of(c);
    EXPECT_NE(lines[0].find("address in use"), std::string::npos) << lines[0];
    const std::string log = read_file(c.dir + "/Error.out");
    EXPECT_NE(log.find("Could not bind socket to port!"), std::string::npos) << tail_of(c);
    EXPECT_NE(log.find("address in use"), std::string::npos) << tail_of(c);
    if (!HasFailure()) remove_copy(c);
}
