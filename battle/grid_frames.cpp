// Terrain-grid coordinates and the attitude quaternion set-up.
#include "battle/grid_frames.h"

#include <cmath>

#include "battle/battle_services.h"
#include "records/shell_records.h"
#include "records/world_records.h"

// The grid spans GRID_N cells of GRID_STEP metres east and north of the origin.
constexpr float GRID_CELL = 1.0f / float(GRID_N), GRID_SPAN = float(GRID_N) * GRID_STEP;

float ret_xm(float i) { return i * GRID_CELL * GRID_SPAN; }

// North is negative z, so row 0 lies at z = 0 and a higher row gives a lower z.
float ret_zm(float j) { return -(j * GRID_CELL) * GRID_SPAN; }

// Angles are in degrees and halved here. q[0] is the scalar part; phi alone fills q[1], the alone
// q[2], psi alone q[3]. A psi of 90 with the others 0 gives about (0.707, 0, 0, 0.707).
void init_quaternion(float the, float psi, float phi, float* q) {
    const float h = con.degtorad * 0.5f;
    const float sphi = std::sin(phi * h), cphi = std::cos(phi * h);
    const float sthe = std::sin(the * h), cthe = std::cos(the * h);
    const float spsi = std::sin(psi * h), cpsi = std::cos(psi * h);
    q[0] = cphi * cthe * cpsi + sphi * sthe * spsi;
    q[1] = sphi * cthe * cpsi - cphi * sthe * spsi;
    q[2] = cphi * sthe * cpsi + sphi * cthe * spsi;
    q[3] = cphi * cthe * spsi - sphi * sthe * cpsi;
}

namespace {
float obj_test_x1, obj_test_x2, obj_test_z1, obj_test_z2;
}  // namespace

// The bounds are kept unsorted: with x1 > x2 or z1 > z2, obj_in_range accepts nothing.
void set_obj_range(float x1, float x2, float z1, float z2) {
    obj_test_x1 = x1;
    obj_test_x2 = x2;
    obj_test_z1 = z1;
    obj_test_z2 = z2;
}

int obj_in_range(int o) {
    if (o < 0 || o >= OBJ_MAX) return 0;
    // Only the object's reference point is tested, not the extent of its box.
    const float x = obj_xyzpa[o][0], z = obj_xyzpa[o][2];
    return (x >= obj_test_x1 && x <= obj_test_x2 && z >= obj_test_z1 && z <= obj_test_z2) ? 1 : 0;
}
