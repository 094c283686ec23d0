// Stand-ins for the ATAW catalogue, so that start-up runs end to end.
#include "setup/catalogue.h"

// stand-in until the catalogue lands
float max_mass[16] = {68000,  105000, 120000, 80000,  160000, 180000, 80000,  90000,
                      240000, 500000, 80000,  160000, 240000, 200000, 600000, 800000};
