// Stand-ins for the battle simulation, so that the shell and the set-up screens link and run.
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "battle/walker.h"
#include "render/render_services.h"
#include "setup/ataw_records.h"
#include "setup/world_records.h"

// stand-in until the battle frame lands: only draws the scene (whose drawing sends the own records)
void handle_mission() { plot_scn(); }
// stand-in until the damage model lands
void hit_do_damage(int, int, int, int, int, float, float) {}

// stand-in until the weapons land: nothing fires
void group_fire(int, int, int) {}

// stand-in until the walker dynamics land: no power budget, the legs keep their rest phase
void walker_power_stage(int, gait_drive&) {}
// stand-in until the walker dynamics land: no contact forces, no motion
void walker_contact_stage(int, const gait_drive&) {}

// stand-in until the walker dynamics land: body axes to world axes (roll, pitch, heading) with the
// slot's cached sines and cosines
void lcl_to_wrl(float x, float y, float z, float* xo, float* yo, float* zo, int w) {
    if (w < 0 || w >= ATAW_SLOTS) { *xo = x; *yo = y; *zo = z; return; }
    const ata2_struct& s = ata2[w];
    const float x1 = x * s.cosphi + y * s.sinphi, y1 = y * s.cosphi - x * s.sinphi;
    const float y2 = y1 * s.costhe - z * s.sinthe, z2 = y1 * s.sinthe + z * s.costhe;
    *xo = x1 * s.cospsi - z2 * s.sinpsi;
    *yo = y2;
    *zo = x1 * s.sinpsi + z2 * s.cospsi;
}

// stand-in until the battle frame lands: the rectangle obj_in_range tests against
static float obj_test_x1, obj_test_x2, obj_test_z1, obj_test_z2;
// stand-in until the battle frame lands
void set_obj_range(float x1, float x2, float z1, float z2) {
    obj_test_x1 = x1; obj_test_x2 = x2; obj_test_z1 = z1; obj_test_z2 = z2;
}
// stand-in until the battle frame lands
int obj_in_range(int o) {
    if (o < 0 || o >= OBJ_MAX) return 0;
    const float x = obj_xyzpa[o][0], z = obj_xyzpa[o][2];
    return (x >= obj_test_x1 && x <= obj_test_x2 && z >= obj_test_z1 && z <= obj_test_z2) ? 1 : 0;
}

// stand-in until group firing lands: a mount fires with the selected weapon when it carries the
// same weapon type
int equiv_wpn(int a, int w, int typ_selected) {
    if (a < 0 || a >= ATAW_SLOTS || w < 0 || w >= ATAW_MOUNTS) return 0;
    return ata2[a].wpn_opt[w] == typ_selected && typ_selected > 0;
}
