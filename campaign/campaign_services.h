// What the shell and the set-up screens call in the strategic campaign.
#pragma once

void process_strat_turn();
void start_stratprefs();
void handle_stratprefs();
void start_briefing();
void handle_briefing();
void start_galaxy();
void handle_galaxy();
void set_planet_names();
