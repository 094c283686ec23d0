/*
 * A static object's constructor installs the tap before any test runs; each send then overwrites
 * the last record but adds to its count.
 */
#include "support/net_tap.h"

#include <cstdio>
#include <cstring>

#include "net/net_services.h"

NetSentRecord g_net_sent = {};
int g_net_reinit_calls = 0;

namespace {

void record_send(const char* tag, int index, const void* data, int length, int slot) {
    g_net_sent.count++;
    snprintf(g_net_sent.tag, sizeof g_net_sent.tag, "%.4s", tag ? tag : "");
    g_net_sent.index = index;
    g_net_sent.length = length;
    g_net_sent.slot = slot;
    // A send of 100 bytes keeps 63, so the zeroed last byte still ends the text.
    const int n = length < 0 ? 0 : (length > 63 ? 63 : length);
    memset(g_net_sent.data, 0, sizeof g_net_sent.data);
    if (data) memcpy(g_net_sent.data, data, size_t(n));
}

void record_reinit() { g_net_reinit_calls++; }

const net_call_tap tap = {record_send, record_reinit};

struct Install {
    Install() { net_tap = &tap; }
} install;

}  // namespace
