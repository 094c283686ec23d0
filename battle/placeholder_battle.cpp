// Stand-ins for the battle simulation, so that the shell and the set-up screens link and run.
#include "battle/battle_services.h"
#include "battle/walker.h"

// stand-in until the battle simulation lands
void handle_mission() {}
// stand-in until the battle simulation lands
void hit_do_damage(int, int, int, int, int, float, float) {}

// stand-in until the walker dynamics land: no power budget, the legs keep their rest phase
void walker_power_stage(int, gait_drive&) {}
// stand-in until the walker dynamics land: no contact forces, no motion
void walker_contact_stage(int, const gait_drive&) {}
