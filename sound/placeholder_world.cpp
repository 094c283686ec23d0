// Stand-ins for sound functions that are not written yet.
#include "sound/kv_sound.h"

// stand-in until speech lands
void speakstring(const char* text) { (void)text; }
