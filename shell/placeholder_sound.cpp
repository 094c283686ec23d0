// Stand-ins for shell functions the sound module calls that are not written yet.
#include "shell/kv_mnw.h"

// stand-in until the splash screen lands
void MACIBM_showinit(const char*) {}
