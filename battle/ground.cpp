// Terrain height under a ground point, by interpolation over the triangle of the grid cell.
#include "battle/ground.h"

#include <cmath>

#include "battle/battle_services.h"
#include "records/game_records.h"
#include "records/world_records.h"
#include "util/numeric.h"

float find_local_y(int w, float x, float z, const char* label) {
    (void)label;
    if (w == sta1.a && msc.over_obs) return msc.obs_elev;
    // Projectiles, AI probes and cameras ask off the grid too: such points take the height at the
    // nearest point of the grid's edge.
    const float xmax = ret_xm(GRID_N - 1), zmin = ret_zm(GRID_N - 1);
    if (!std::isfinite(x)) x = 0;
    if (!std::isfinite(z)) z = 0;
    x = fltlim(x, 0, xmax);
    z = fltlim(z, zmin, 0);
    int i = int(interp(ret_xm(0), 0, ret_xm(GRID_N - 1), GRID_N - 1, x, 1));
    int j = int(interp(ret_zm(0), 0, ret_zm(GRID_N - 1), GRID_N - 1, z, 1));
    i = intlim(i, 0, GRID_N - 2);
    j = intlim(j, 0, GRID_N - 2);

    const float* p1;
    const float* p2;
    const float* p3;
    const float* d = planexyz[i][j + 1];
    if (z > d[2] + (x - d[0])) {
        p1 = planexyz[i][j];
        p2 = planexyz[i + 1][j];
        p3 = planexyz[i][j + 1];
    } else {
        p1 = planexyz[i + 1][j + 1];
        p2 = planexyz[i][j + 1];
        p3 = planexyz[i + 1][j];
    }
    const float dx12 = p2[0] - p1[0], dz12 = p2[2] - p1[2];
    const float dx13 = p3[0] - p1[0], dz13 = p3[2] - p1[2];
    const float y1 = p1[1], y2 = p2[1], y3 = p3[1];
    // Before the first world is built the grid is all zeros: no triangle, the height is its corner's.
    const float den = dx13 * dz12 - dx12 * dz13;
    if (den == 0) return y1;
    const float mx = ((y3 - y1) * dz12 - (y2 - y1) * dz13) / (dx13 * dz12 - dx12 * dz13);
    const float mz = ((y3 - y1) * dx12 - (y2 - y1) * dx13) / (dz13 * dx12 - dz12 * dx13);
    return y1 + (x - p1[0]) * mx + (z - p1[2]) * mz;
}
