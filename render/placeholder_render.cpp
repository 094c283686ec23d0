// Stand-ins for battle rendering, so that the shell and the set-up screens link and run.
#include "render/render_services.h"

// stand-in until battle rendering lands
void plot_scn() {}
