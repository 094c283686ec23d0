// Stand-ins for the title screen until the planet folders it draws from are generated.
#include "shell/intro.h"

int num_ataws = 1;
// stand-in until the title screen lands
void start_intro() {}
// stand-in until the title screen lands
void handle_intro() {}
