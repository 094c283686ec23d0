// Stand-ins for functions the Quick Game and Arm ATAW screens need that are not on main yet.
#include "setup/armataw.h"
#include "setup/quickprefs.h"

// stand-in until the Quick Game screen lands
void start_quickprefs() {}
// stand-in until the Quick Game screen lands
void handle_quickprefs() {}
// stand-in until the Arm ATAW screen lands
void start_armataw() {}
// stand-in until the Arm ATAW screen lands
void handle_armataw() {}
// stand-in until the Arm ATAW screen lands
void display_ataw(int, float, float, float, float) {}
