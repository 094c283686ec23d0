// The battle-world loader.
#pragma once

// Builds the world of the planet named in sta1.pla_name and places both sides.
void load_mission();
