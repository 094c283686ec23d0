// Every global record of the game, in one include.  Each record is defined once, in its owner's
// folder; this header only gathers them.
#pragma once
#include "shell/shell_records.h"
#include "shell/game_records.h"
#include "setup/ataw_records.h"
#include "setup/catalogue.h"
#include "setup/world_records.h"
#include "battle/battle_records.h"
#include "campaign/campaign_records.h"
