// The projectile and effect tables, defined once.
#include "records/battle_records.h"

wpn_struct wpn[WPN_SLOTS];
hit_struct hit[HIT_SLOTS];
