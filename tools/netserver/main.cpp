// quarrant_server: the online world's server, on UDP port 49000.
//
//   quarrant_server [--address A] [--players N] [--per-address N] [--per-network N] [--idle S] [--hold S]
//                   [--planet NAME] [--time T] [--difficulty D] [--quiet] [--help] [--version]
//
// --address binds to one IPv4 address (default: QUARRANT_NET_ADDRESS when set, else every local
// address); on one machine give it its own loopback address (for example 127.0.0.3), so that the
// game copies on 127.0.0.1 and 127.0.0.2 hear it answer from the address they were told.
// --players caps the players (1..20, default 20); a player beyond the cap is told the server is
// full.  --per-address caps the places one address may hold (1..20, default 1: one player per
// host; give more to try several players from one address), --per-network those of the addresses
// of one /24 network (1..20, default 20).  --idle is the time, in seconds (2..60, default 5), after
// which a player that no longer echoes the server's pings loses its place (at least 2: the pings
// go out once a second, so their echoes come a little over a second apart); --hold the time (1..600,
// default 40) a player that does not play keeps its place while a newcomer waits for one.  --help
// prints the usage, --version the build's version.  The port is bound exclusively: when another program holds it, the
// server says "address in use" and ends.  Ends on Ctrl-C.
#include <poll.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "online_server.h"
#include "platform/plat_net.h"

namespace {

volatile std::sig_atomic_t stop = 0;
void on_signal(int) { stop = 1; }

double now_seconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

const char k_usage[] =
    "usage: quarrant_server [--address A] [--players N] [--per-address N] [--per-network N] [--idle S] "
    "[--hold S] [--planet NAME] [--time 0-3] [--difficulty 1-5] [--quiet] [--help] [--version]\n";

#ifndef QR_VERSION
#error "the build gives the server's version (QR_VERSION)"
#endif

int usage(const char* why) {
    fprintf(stderr, "quarrant_server: %s\n", why);
    fputs(k_usage, stderr);
    return 2;
}

bool number_arg(const char* text, int lo, int hi, int* out) {
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    if (!end || end == text || *end || v < lo || v > hi) return false;
    *out = int(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qserver::options opt;
    const char* address = plat_net_address_setting();
    bool quiet = false;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        const bool has_value = k + 1 < argc;
        if (a == "--help") {
            fputs(k_usage, stdout);
            return 0;
        }
        if (a == "--version") {
            printf("quarrant_server %s\n", QR_VERSION);
            return 0;
        }
        if (a == "--quiet") {
            quiet = true;
        } else if (a == "--address" && has_value) {
            address = argv[++k];
        } else if (a == "--players" && has_value) {
            if (!number_arg(argv[++k], 1, qserver::MAX_PLAYERS, &opt.max_players))
                return usage("--players takes 1..20");
        } else if (a == "--per-address" && has_value) {
            if (!number_arg(argv[++k], 1, qserver::MAX_PLAYERS, &opt.per_address))
                return usage("--per-address takes 1..20");
        } else if (a == "--per-network" && has_value) {
            if (!number_arg(argv[++k], 1, qserver::MAX_PLAYERS, &opt.per_network))
                return usage("--per-network takes 1..20");
        } else if (a == "--idle" && has_value) {
            int idle = 0;
            if (!number_arg(argv[++k], 2, 60, &idle)) return usage("--idle takes 2..60 seconds");
            opt.timeout = idle;
        } else if (a == "--hold" && has_value) {
            int hold = 0;
            if (!number_arg(argv[++k], 1, 600, &hold)) return usage("--hold takes 1..600 seconds");
            opt.hold = hold;
        } else if (a == "--planet" && has_value) {
            opt.planet = argv[++k];
            if (opt.planet.empty() || opt.planet.size() > 149) return usage("--planet takes a folder name");
        } else if (a == "--time" && has_value) {
            if (!number_arg(argv[++k], 0, 3, &opt.time_of_day)) return usage("--time takes 0..3");
        } else if (a == "--difficulty" && has_value) {
            if (!number_arg(argv[++k], 1, 5, &opt.difficulty)) return usage("--difficulty takes 1..5");
        } else {
            return usage(("unknown or incomplete option " + a).c_str());
        }
    }
    uint32_t bind_addr = 0;
    if (address && !plat_ipv4_of_text(address, &bind_addr)) return usage("the address is not an IPv4 address");

    int stage = 0;
    const int sock = plat_udp_open(bind_addr, qserver::PORT, 1 << 20, &stage);
    if (sock < 0) {
        if (stage == PLAT_UDP_IN_USE)
            fprintf(stderr,
                    "quarrant_server: could not bind UDP port %d of %s: address in use (another copy of the server "
                    "or the game holds it)\n",
                    qserver::PORT, address ? address : "this machine");
        else if (stage == PLAT_UDP_BIND)
            fprintf(stderr, "quarrant_server: could not bind UDP port %d of %s\n", qserver::PORT,
                    address ? address : "this machine");
        else fprintf(stderr, "quarrant_server: could not open the UDP socket\n");
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    if (!quiet) {
        printf(
            "quarrant_server: online world on %s:%d, up to %d players (%d per address, %d per /24 network), "
            "planet %s\n",
            address ? address : "*", qserver::PORT, opt.max_players, opt.per_address, opt.per_network,
            opt.planet.c_str());
        fflush(stdout);
    }

    qserver::online_server server(opt);
    std::vector<qserver::outgoing> out;
    static uint8_t buf[qserver::DATAGRAM_LIMIT + 1];
    while (!stop) {
        pollfd p{sock, POLLIN, 0};
        poll(&p, 1, 20);
        const double now = now_seconds();
        // One pass takes what is waiting, within reason, so a flood cannot starve the ticks.
        for (int k = 0; k < 1000; ++k) {
            uint32_t from = 0;
            int from_port = 0;
            const int n = plat_udp_recv_from(sock, buf, int(sizeof buf), &from, &from_port);
            if (n < 0) break;
            server.receive(buf, n > int(sizeof buf) ? int(sizeof buf) : n, from, from_port, now, out);
        }
        server.tick(now, out);
        for (const qserver::outgoing& o : out) plat_udp_send(sock, o.bytes.data(), int(o.bytes.size()), o.addr, o.port);
        out.clear();
        // Taken every pass, also when it is not printed, so that it never piles up.
        const std::vector<std::string> lines = server.take_log();
        if (!quiet)
            for (const std::string& line : lines) printf("quarrant_server: %s\n", line.c_str());
        fflush(stdout);
    }
    plat_udp_close(sock);
    return 0;
}
