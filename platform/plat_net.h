// UDP datagrams over IPv4 on POSIX sockets: the one socket of the network layer, the own address
// and the dotted address texts.  Addresses are 32-bit IPv4 addresses in network byte order.
#pragma once
#include <cstdint>

// What failed when the socket could not be opened.
// PLAT_UDP_IN_USE: the bind failed because another socket already holds the port on that address.
enum plat_udp_stage {
    PLAT_UDP_OK = 0,
    PLAT_UDP_CREATE = 1,
    PLAT_UDP_OPTIONS = 2,
    PLAT_UDP_BIND = 3,
    PLAT_UDP_IN_USE = 4
};

// Opens a non-blocking UDP socket with kernel send and receive buffers of `kernel_buffer` bytes,
// bound to `port` on `bind_addr` (0: every local address).  The bind is exclusive: no address
// reuse, so no second program can bind the same port beside it and take its datagrams, and a
// port already held fails with PLAT_UDP_IN_USE.  Returns the socket, or -1 with *stage telling
// which step failed.
int plat_udp_open(uint32_t bind_addr, int port, int kernel_buffer, int* stage);
// Sends one datagram; returns the bytes sent or -1.
int plat_udp_send(int sock, const void* data, int len, uint32_t addr, int port);
// Takes one waiting datagram without blocking.  Copies at most `cap` bytes into buf and returns
// the datagram's full length (which may exceed cap: the rest is lost), or -1 when nothing was
// waiting or the receive failed.  *from gets the sender's address.
int plat_udp_recv(int sock, void* buf, int cap, uint32_t* from);
// The same with the sender's port (a server answers where a datagram came from).
int plat_udp_recv_from(int sock, void* buf, int cap, uint32_t* from, int* port);
void plat_udp_close(int sock);
// The port a socket is bound to (the one the system picked when 0 was asked for), or -1.
int plat_udp_port(int sock);

// Dotted IPv4 text ("192.168.1.7") to an address; 1 when the text is exactly such an address.
int plat_ipv4_of_text(const char* text, uint32_t* addr);
// Address to dotted text (at most 15 characters and the terminator; cap >= 16).
void plat_ipv4_text(uint32_t addr, char* out, int cap);

// The address text set in the environment as QUARRANT_NET_ADDRESS, or null when unset or empty.
// It makes the game bind to that address and report it as its own (two copies on one machine).
const char* plat_net_address_setting();
// The machine's own IPv4 address: the first non-loopback address of its interfaces, else the
// address its host name resolves to, else a loopback address.  Returns 0 when none is found.
int plat_own_ipv4(uint32_t* addr);
