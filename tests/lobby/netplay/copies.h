// Starting and watching the processes of the network play tests: copies of the game (this test
// program running its copy driver), the online world's server, and a relay that loses datagrams.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace netplay {

struct copy {
    pid_t pid = -1;
    std::string dir;     // its working folder (Error.out) with the settings folder inside
    std::string report;  // what it saw, one line each
};

// A loopback address of this test process: 127.B.C.host with B and C taken from the process id,
// so that test programs running side by side (other build folders too) never share an address.
std::string address(int host);

// Starts a copy of the game on address `own` with `peer` as the other machine (or the server).
copy start_copy(const std::string& script, const std::string& role, const std::string& own, const std::string& peer,
                double deadline_s);
// The same with further settings of the copy's part (QR_COPY_... variables).
copy start_copy(const std::string& script, const std::string& role, const std::string& own, const std::string& peer,
                double deadline_s, const std::vector<std::pair<std::string, std::string>>& more);
// Waits until the copy has ended, at most `timeout_s` (then it is killed); true when it ended.
bool wait_copy(copy& c, double timeout_s);
// Calls `watch` about ten times a second while waiting.
bool wait_copy(copy& c, double timeout_s, const std::function<void()>& watch);
std::vector<std::string> report_lines(const copy& c);
// The lines beginning with `key` followed by a blank.
std::vector<std::string> lines_of(const std::vector<std::string>& lines, const std::string& key);
// Removes the copy's folder (kept when a test failed, for a look at its report and Error.out).
void remove_copy(const copy& c);
// The last lines of the copy's Error.out and report, for a failure message.
std::string tail_of(const copy& c);

// The online world's server program, bound to `address`, with extra arguments; with `log` its
// joins, leaves and refusals are written to that file.
pid_t start_server(const std::string& address, const std::vector<std::string>& args, const std::string& log = "");
// The lines of a file (a server's log).
std::vector<std::string> file_lines(const std::string& path);
void stop_process(pid_t pid);

// Sits between two copies: what copy A (at a_addr) sends to `a_side` goes on from `b_side` to copy
// B (at b_addr), and back; each datagram is lost with probability `loss`.
class relay {
public:
    relay(const std::string& a_addr, const std::string& a_side, const std::string& b_addr, const std::string& b_side,
          double loss);
    ~relay();
    void set_loss(double loss) { loss_ = loss; }
    // The first `kills` records of a destroyed ATAW that copy A sends ("ATA1" at integrity
    // -999.9) are lost, and every later one goes through.
    void lose_kills(int kills) { kills_to_lose_ = kills; }
    // From now on the two copies' settings records always cross, as two records sent at about the
    // same time do on a slow link: a settings record ("STA1") is held, with all that its copy sends
    // after it, until the other copy's next one comes, and then both go on at once; one that no
    // other comes to meet within `hold_s` seconds is lost.
    void cross_settings(double hold_s) { cross_hold_ = hold_s; }
    int settings_crossed() const { return crossed_; }
    int settings_lost() const { return unmet_; }
    int kills_lost() const { return kills_lost_; }
    int kills_forwarded() const { return kills_forwarded_; }
    int forwarded() const { return forwarded_; }
    int lost() const { return lost_; }
    bool ok() const { return ok_; }

private:
    void run();
    int sock_a_ = -1, sock_b_ = -1;
    uint32_t a_ = 0, b_ = 0;
    std::atomic<double> loss_;
    std::atomic<double> cross_hold_{0};
    std::atomic<int> crossed_{0}, unmet_{0};
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> forwarded_{0}, lost_{0};
    std::atomic<int> kills_to_lose_{0}, kills_lost_{0}, kills_forwarded_{0};
    std::thread thread_;
};

}  // namespace netplay
