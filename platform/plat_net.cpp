// UDP on POSIX sockets (IPv4).
#include "platform/plat_net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool is_loopback(uint32_t addr) { return (ntohl(addr) >> 24) == 127; }

// The address is already in network byte order and is copied as it stands; the port comes in host
// order and is swapped here.
sockaddr_in make_sockaddr(uint32_t addr, int port) {
    sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(uint16_t(port));
    sa.sin_addr.s_addr = addr;
    return sa;
}

}  // namespace

// The stage is written before each step is tried, so an early return leaves the failing step's
// value in *stage.
int plat_udp_open(uint32_t bind_addr, int port, int kernel_buffer, int* stage) {
    *stage = PLAT_UDP_CREATE;
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    *stage = PLAT_UDP_OPTIONS;
    // No SO_REUSEADDR: with it a second socket may bind the same port and be handed the datagrams.
    if (setsockopt(s, SOL_SOCKET, SO_RCVBUF, &kernel_buffer, sizeof kernel_buffer) != 0 ||
        setsockopt(s, SOL_SOCKET, SO_SNDBUF, &kernel_buffer, sizeof kernel_buffer) != 0) {
        close(s);
        return -1;
    }
    *stage = PLAT_UDP_BIND;
    sockaddr_in sa = make_sockaddr(bind_addr, port);
    if (bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        // errno is read before close, which may overwrite it.
        if (errno == EADDRINUSE) *stage = PLAT_UDP_IN_USE;
        close(s);
        return -1;
    }
    *stage = PLAT_UDP_OK;
    return s;
}

int plat_udp_send(int sock, const void* data, int len, uint32_t addr, int port) {
    // A negative length would turn into a huge size_t in the call below.
    if (sock < 0 || len < 0) return -1;
    sockaddr_in sa = make_sockaddr(addr, port);
    ssize_t n;
    // Only an interrupted call is repeated; a full send buffer returns -1 at once, as the socket
    // is non-blocking.
    do {
        n = sendto(sock, data, size_t(len), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : int(n);
}

int plat_udp_recv(int sock, void* buf, int cap, uint32_t* from) {
    return plat_udp_recv_from(sock, buf, cap, from, nullptr);
}

int plat_udp_recv_from(int sock, void* buf, int cap, uint32_t* from, int* port) {
    if (sock < 0 || cap < 0) return -1;
    sockaddr_in sa;
    socklen_t sl = sizeof sa;
    // Zeroed so that the family matches AF_INET only if the call filled in a sender; otherwise
    // address and port are reported as 0.
    memset(&sa, 0, sizeof sa);
    ssize_t n;
    do {
        // MSG_TRUNC: the result is the datagram's real length even when it did not fit.
        n = recvfrom(sock, buf, size_t(cap), MSG_TRUNC | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sa), &sl);
    } while (n < 0 && errno == EINTR);
    // An empty datagram is valid and returns 0, so callers must test for a negative result, not
    // for zero.
    if (n < 0) return -1;
    if (from) *from = sa.sin_family == AF_INET ? sa.sin_addr.s_addr : 0;
    if (port) *port = sa.sin_family == AF_INET ? int(ntohs(sa.sin_port)) : 0;
    return int(n);
}

void plat_udp_close(int sock) {
    if (sock >= 0) close(sock);
}

int plat_udp_port(int sock) {
    if (sock < 0) return -1;
    sockaddr_in sa;
    socklen_t sl = sizeof sa;
    memset(&sa, 0, sizeof sa);
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&sa), &sl) != 0 || sa.sin_family != AF_INET) return -1;
    return int(ntohs(sa.sin_port));
}

int plat_ipv4_of_text(const char* text, uint32_t* addr) {
    if (!text || !*text) return 0;
    in_addr a;
    // inet_pton takes only the full four-part form, so "10.1" is refused, and *addr keeps its old
    // value on failure.
    if (inet_pton(AF_INET, text, &a) != 1) return 0;
    *addr = a.s_addr;
    return 1;
}

void plat_ipv4_text(uint32_t addr, char* out, int cap) {
    if (cap <= 0) return;
    in_addr a;
    a.s_addr = addr;
    char t[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &a, t, sizeof t)) t[0] = 0;
    strncpy(out, t, size_t(cap - 1));
    out[cap - 1] = 0;
}

const char* plat_net_address_setting() {
    const char* v = getenv("QUARRANT_NET_ADDRESS");
    return (v && *v) ? v : nullptr;
}

int plat_own_ipv4(uint32_t* addr) {
    ifaddrs* list = nullptr;
    uint32_t loop = 0;
    bool have_loop = false;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs* i = list; i; i = i->ifa_next) {
            // An interface without an address has a null ifa_addr, so that test must come first.
            if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
            uint32_t a = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
            if (is_loopback(a)) {
                // The first loopback address is kept as the last resort while the search goes on.
                if (!have_loop) loop = a, have_loop = true;
                continue;
            }
            *addr = a;
            freeifaddrs(list);
            return 1;
        }
        freeifaddrs(list);
    }
    // One byte is held back because a truncated host name may come without a terminator.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        addrinfo hints;
        memset(&hints, 0, sizeof hints);
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* res = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &res) == 0 && res) {
            uint32_t a = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
            freeaddrinfo(res);
            *addr = a;
            return 1;
        }
    }
    if (have_loop) {
        *addr = loop;
        return 1;
    }
    return 0;
}
