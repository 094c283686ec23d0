// The walk-through input helpers by their earlier name; they live in player_walk.h.
#pragma once
#include "player_walk.h"
