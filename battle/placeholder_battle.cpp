// Stand-ins for the battle simulation, so that the shell and the set-up screens link and run.
#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "setup/ataw_records.h"

// stand-in until the damage model lands
void hit_do_damage(int, int, int, int, int, float, float) {}

// stand-in until group firing lands: a mount fires with the selected weapon when it carries the
// same weapon type
int equiv_wpn(int a, int w, int typ_selected) {
    if (a < 0 || a >= ATAW_SLOTS || w < 0 || w >= ATAW_MOUNTS) return 0;
    return ata2[a].wpn_opt[w] == typ_selected && typ_selected > 0;
}
// stand-in until group firing lands: nothing fires
void group_fire(int, int, int) {}
// stand-in until projectile flight lands
void weapon_update() {}
// stand-in until the AI pilots land: the slot keeps its demands
void ai_pilot(int, int, float) {}
// stand-in until wrecks, victory and auto-resolve land
void mission_wrecks_and_victory() {}
// stand-in until the collisions land
void mission_collisions() {}
