// Stand-ins for functions the Quick Game and Arm ATAW screens need that are not on main yet.
#include "setup/init_mission.h"

// stand-in until the battle-world loader lands
void load_mission() {}
