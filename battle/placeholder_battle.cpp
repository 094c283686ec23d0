// Stand-ins for the battle simulation, so that the shell and the set-up screens link and run.
#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "setup/ataw_records.h"

// stand-in until the AI pilots land: the slot keeps its demands
void ai_pilot(int, int, float) {}
// stand-in until wrecks, victory and auto-resolve land
void mission_wrecks_and_victory() {}
// stand-in until the collisions land
void mission_collisions() {}
