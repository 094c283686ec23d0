// Stand-ins for the scenery and cloud drawers, so that the battle frame links and runs until
// they land.
#include "render/plot_frame.h"

// stand-in until the scenery objects land: draws nothing
void plot_objects(float, float) {}
// stand-in until the clouds land: draws nothing
void plot_clouds(float) {}
