// Stand-ins for platform functions that are not written yet.
#include <sys/stat.h>

#include <cstring>

#include "platform/platform.h"

// stand-in until the platform's file names land
void plat_native_path(const char* in, char* out, int cap) {
    int n = 0;
    for (; in[n] && n < cap - 1; n++) out[n] = (n >= 2 && (in[n] == ':' || in[n] == '\\')) ? '/' : in[n];
    out[n] = 0;
}

// stand-in until the platform's file names land (exact names only)
int plat_resolve_path(const char* path, char* out, int cap) {
    plat_native_path(path, out, cap);
    struct stat st;
    return stat(out, &st) == 0 && S_ISREG(st.st_mode);
}
