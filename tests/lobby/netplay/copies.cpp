/*
 * Runs the helper processes of the network play tests and carries datagrams between two of them. A
 * copy is this same executable started again in a fresh folder under /tmp, told its part through
 * environment variables, and it answers through a report file that the reading functions here turn
 * into lines. The usual order is start_copy, wait_copy, a look at the report, then remove_copy,
 * since removal takes the report along. The relay owns two sockets and one thread; the test sets
 * its losses through atomics while that thread runs, and reads its counters the same way.
 */
#include "copies.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "net/net_services.h"
#include "platform/plat_net.h"
#include "support/spawn.h"

namespace netplay {

namespace {

// readlink writes no terminating zero, so the string is built from the returned length; a failure
// gives an empty string.
std::string self_path() {
    char p[4096] = {};
    ssize_t n = readlink("/proc/self/exe", p, sizeof p - 1);
    return n > 0 ? std::string(p, size_t(n)) : std::string();
}

std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

// A file that can't be opened reads as empty, so a copy that wrote no report gives no lines rather
// than an error.
std::string read_file(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

std::string address(int host) {
    // The low two bytes of the process id become the middle numbers: pid 4660 is 0x1234, so host 1
    // gives 127.18.52.1.
    const unsigned pid = unsigned(getpid());
    return "127." + std::to_string((pid >> 8) & 0xFF) + "." + std::to_string(pid & 0xFF) + "." + std::to_string(host);
}

copy start_copy(const std::string& script, const std::string& role, const std::string& own, const std::string& peer,
                double deadline_s) {
    return start_copy(script, role, own, peer, deadline_s, {});
}

copy start_copy(const std::string& script, const std::string& role, const std::string& own, const std::string& peer,
                double deadline_s, const std::vector<std::pair<std::string, std::string>>& more) {
    copy c;
    char dir[] = "/tmp/qr_netplay_XXXXXX";
    // Without a folder the copy goes back with pid -1 and an empty dir, which wait_copy answers
    // with false and remove_copy leaves alone.
    if (!mkdtemp(dir)) return c;
    c.dir = dir;
    c.report = c.dir + "/report.txt";
    quicktest::spawn_setup run;
    run.folder = c.dir;
    run.env = {{"QUARRANT_NET_ADDRESS", own},
               {"QUARRANT_PREFS_DIR", c.dir + "/settings/"},
               {"QUARRANT_DATA_DIR", c.dir + "/data/"},
               {"QR_COPY_SCRIPT", script},
               {"QR_COPY_ROLE", role},
               {"QR_COPY_PEER", peer},
               {"QR_COPY_REPORT", c.report},
               {"QR_COPY_DEADLINE", std::to_string(deadline_s)}};
    run.env.insert(run.env.end(), more.begin(), more.end());
    run.defaults = {{"SDL_VIDEODRIVER", "offscreen"},
                    {"ALSOFT_DRIVERS", "null"},
                    {"SDL_AUDIODRIVER", "dummy"},
                    {"LP_NUM_THREADS", "2"},            // the software renderer of two copies shares the machine
                    {"QUARRANT_TEST_FRAME_CAP", "1"}};  // and each draws no more frames than a display shows
    // the copy's own output goes to its folder
    run.out = c.dir + "/stdout.txt";
    run.err = c.dir + "/stderr.txt";
    const std::string exe = self_path();
    // The test's DISABLED_ prefix keeps it out of ordinary runs, so the filter alone would not
    // start it; the second flag is needed too.
    const pid_t pid = quicktest::spawn_program(
        exe, {exe, "--gtest_filter=DISABLED_NetplayCopy.Play", "--gtest_also_run_disabled_tests"}, run);
    c.pid = pid;
    return c;
}

bool wait_copy(copy& c, double timeout_s) {
    return wait_copy(c, timeout_s, [] {});
}

bool wait_copy(copy& c, double timeout_s, const std::function<void()>& watch) {
    // waitpid and kill read 0 and negative ids as groups of processes, so such a pid must not get
    // past here.
    if (c.pid <= 0) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(c.pid, &status, WNOHANG) == c.pid) {
            // The process has been reaped and its id may be reused, so the handle is cleared; a
            // second wait_copy returns false at once. True means only that the copy ended,
            // whatever its exit status.
            c.pid = -1;
            return true;
        }
        watch();
        usleep(100000);
    }
    kill(c.pid, SIGKILL);
    // SIGKILL can't be caught, so this blocking wait ends soon and leaves no zombie.
    waitpid(c.pid, nullptr, 0);
    c.pid = -1;
    return false;
}

std::vector<std::string> report_lines(const copy& c) {
    std::vector<std::string> out;
    std::istringstream in(read_file(c.report));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The blank is part of the match: key "link" turns "link 2 0.500" into "2 0.500" but passes over
// "link_after 2".
std::vector<std::string> lines_of(const std::vector<std::string>& lines, const std::string& key) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.compare(0, key.size() + 1, key + " ") == 0) out.push_back(l.substr(key.size() + 1));
    return out;
}

void remove_copy(const copy& c) {
    // The prefix check keeps the recursive delete to folders made by start_copy; an empty dir
    // fails it.
    if (c.dir.rfind("/tmp/qr_netplay_", 0) == 0) std::filesystem::remove_all(c.dir);
}

std::string tail_of(const copy& c) {
    std::string r = read_file(c.report), e = read_file(c.dir + "/Error.out");
    std::string out;
    // the report without its position samples
    std::istringstream in(r);
    for (std::string l; std::getline(in, l);)
        if (l.compare(0, 4, "pos ") != 0) out += "  " + l + "\n";
    const size_t gl = e.rfind("num_tex_units");  // what follows the start-up's driver report
    if (gl != std::string::npos) e = e.substr(gl);
    if (e.size() > 1500) e = e.substr(e.size() - 1500);
    return "report:\n" + out + "Error.out (end):\n" + e;
}

std::vector<std::string> file_lines(const std::string& path) {
    std::vector<std::string> out;
    std::istringstream in(read_file(path));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

pid_t start_server(const std::string& address, const std::vector<std::string>& args, const std::string& log) {
    // The server program is looked for in the folder of the running test program.
    const std::string exe = folder_of(self_path()) + "/quarrant_server";
    std::vector<std::string> a = {exe, "--address", address};
    if (log.empty()) a.push_back("--quiet");
    a.insert(a.end(), args.begin(), args.end());
    quicktest::spawn_setup run;
    run.out = log;
    const pid_t pid = quicktest::spawn_program(exe, a, run);
    return pid;
}

void stop_process(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // 40 tries 50 ms apart give the process about two seconds to end on SIGTERM before it is
    // killed.
    for (int k = 0; k < 40; ++k) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(50000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// An address that can't be read or a socket that doesn't open leaves ok_ false and no thread
// running, so a test has to ask ok() before relying on the relay.
relay::relay(const std::string& a_addr, const std::string& a_side, const std::string& b_addr, const std::string& b_side,
             double loss)
    : loss_(loss) {
    uint32_t as = 0, bs = 0;
    if (!plat_ipv4_of_text(a_addr.c_str(), &a_) || !plat_ipv4_of_text(b_addr.c_str(), &b_) ||
        !plat_ipv4_of_text(a_side.c_str(), &as) || !plat_ipv4_of_text(b_side.c_str(), &bs))
        return;
    int stage = 0;
    sock_a_ = plat_udp_open(as, NET_PORT, NET_KERNEL_BUFFER, &stage);
    sock_b_ = plat_udp_open(bs, NET_PORT, NET_KERNEL_BUFFER, &stage);
    ok_ = sock_a_ >= 0 && sock_b_ >= 0;
    if (ok_) thread_ = std::thread([this] { run(); });
}

relay::~relay() {
    stop_ = true;
    // The thread must have ended before the sockets are closed, since run() still uses them; its
    // poll timeout of 20 ms bounds the wait for stop_ to be noticed.
    if (thread_.joinable()) thread_.join();
    plat_udp_close(sock_a_);
    plat_udp_close(sock_b_);
}

void relay::run() {
    // A fixed seed gives the same sequence of draws in each run, though which datagram meets which
    // draw depends on arrival.
    std::mt19937 rng(20260);
    std::uniform_real_distribution<double> u(0, 1);
    static unsigned char buf[4096];
    // While the settings records cross: what each copy sent, in its order, with the time it came.
    struct held {
        std::vector<unsigned char> d;
        std::chrono::steady_clock::time_point at;
    };
    std::deque<held> queue[2];
    auto is_settings = [](const held& h) { return h.d.size() >= 4 && std::memcmp(h.d.data(), "STA1", 4) == 0; };
    // h refers to the front element, so the pop has to come after the send.
    auto pass_on = [&](int side) {
        const held& h = queue[side].front();
        plat_udp_send(side == 0 ? sock_b_ : sock_a_, h.d.data(), int(h.d.size()), side == 0 ? b_ : a_, NET_PORT);
        forwarded_++;
        queue[side].pop_front();
    };
    // Repeats until a pass moves nothing, because each removal can bring a sendable datagram to
    // the front. With STA1, ATA1 queued from A and STA1 from B, the two settings records go first,
    // crossed_ becomes 1, and the next pass sends the ATA1.
    auto flush_crossing = [&] {
        const auto now = std::chrono::steady_clock::now();
        for (bool moved = true; moved;) {
            moved = false;
            for (int side = 0; side < 2; ++side)
                while (!queue[side].empty() && !is_settings(queue[side].front())) pass_on(side), moved = true;
            // The loop above has sent everything ahead of a settings record, so a queue that isn't
            // empty here has one at its front.
            if (!queue[0].empty() && !queue[1].empty()) {  // two settings records: both go on together
                pass_on(0);
                pass_on(1);
                crossed_++;
                moved = true;
            }
            for (int side = 0; side < 2; ++side)
                if (!queue[side].empty() &&
                    std::chrono::duration<double>(now - queue[side].front().at).count() > cross_hold_.load()) {
                    queue[side].pop_front();
                    unmet_++;
                    lost_++;
                    moved = true;
                }
        }
    };
    while (!stop_) {
        pollfd p[2] = {{sock_a_, POLLIN, 0}, {sock_b_, POLLIN, 0}};
        // The timeout also lets held records expire while no datagram arrives.
        poll(p, 2, 20);
        for (int side = 0; side < 2; ++side) {
            const int in = side == 0 ? sock_a_ : sock_b_, out = side == 0 ? sock_b_ : sock_a_;
            const uint32_t to = side == 0 ? b_ : a_;
            // The limit of 200 a round keeps a busy side from shutting out the other.
            for (int k = 0; k < 200; ++k) {
                uint32_t from = 0;
                const int n = plat_udp_recv(in, buf, int(sizeof buf), &from);
                if (n < 0) break;
                // While crossing is on, datagrams skip the random loss and the kill count below;
                // flush_crossing alone decides what becomes of them.
                if (cross_hold_.load() > 0) {
                    queue[side].push_back({std::vector<unsigned char>(buf, buf + n), std::chrono::steady_clock::now()});
                    continue;
                }
                // the framing: a tag of 4 bytes, the index, the packaging byte, then the record
                const bool from_a = side == 0;
                float integrity = 0;
                // The length check covers the read, which takes bytes 82 to 85 of at least 90;
                // memcpy is used because that offset isn't aligned for a float.
                if (from_a && n >= 6 + 84 && std::memcmp(buf, "ATA1", 4) == 0) std::memcpy(&integrity, buf + 6 + 76, 4);
                const bool kill = integrity < -999;
                // Kill records never reach the random draw, so the count is exact: after
                // lose_kills(2), the first two are dropped and the third goes on even at a high
                // loss.
                if (kill && kills_to_lose_ > 0) {
                    kills_to_lose_--;
                    kills_lost_++;
                    lost_++;
                    continue;
                }
                if (kill) {
                    kills_forwarded_++;
                    plat_udp_send(out, buf, n, to, NET_PORT);
                    forwarded_++;
                    continue;
                }
                // Draws lie from 0 up to but not including 1, so a loss of 0 drops nothing and a
                // loss of 1 drops each datagram that gets here.
                if (u(rng) < loss_.load()) {
                    lost_++;
                    continue;
                }
                plat_udp_send(out, buf, n, to, NET_PORT);
                forwarded_++;
            }
        }
        flush_crossing();
    }
}

}  // namespace netplay
