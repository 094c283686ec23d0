/*
 * Gives the shared scratch string its storage, zero-filled at start-up.
 */
#include "util/kv_file.h"

char C_s[500];
