// Stand-ins for the battle simulation, so that the shell and the set-up screens link and run.
#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "setup/ataw_records.h"

// stand-in until the AI pilots land: the slot keeps its demands
void ai_pilot(int, int, float) {}
