// Stand-ins for speech, so that start-up runs end to end.
#include "sound/kv_sound.h"

// stand-in until speech lands
int initspeechsynth() { return 0; }
