// Stand-ins for the strategic campaign, so that the shell and the set-up screens link and run.
#include "campaign/campaign.h"

// stand-in until the strategic campaign lands
void process_strat_turn() {}
// stand-in until the strategic campaign lands
int send_old_ATAW_out(int, int) { return 0; }
// stand-in until the alien strategist lands
void alien_strategist() {}
