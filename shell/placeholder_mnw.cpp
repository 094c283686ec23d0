// Stand-ins for shell functions that are not written yet.
#include <cstdio>
#include <cstdlib>

#include "shell/kv_mnw.h"

// stand-in until the real alert window and log land
void MACIBM_alert(int close_to, const char* C_string1, const char* C_string2, const char* C_string3,
                  const char* C_string4, int type) {
    std::fprintf(stderr, "%s\n%s\n%s\n%s\n", C_string1, C_string2, C_string3, C_string4);
    if (type == 16) std::exit(1);
}
