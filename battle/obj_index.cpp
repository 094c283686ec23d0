// Spatial index of the scenery objects: a uniform grid of 200 m cells over the terrain, each cell
// listing its objects in increasing index.  A rectangle query gathers the cells it touches, keeps
// the objects that lie inside the rectangle (inclusive bounds, the very test of obj_in_range) and
// sorts them, so callers see the same objects in the same order as a scan over all objects.
// Fixed tables, no allocation; built when a battle world loads and rebuilt on demand.
#include <algorithm>
#include <cmath>

#include "battle/weapons.h"
#include "setup/world_records.h"

namespace {

constexpr float CELL = 200;
constexpr int CELLS = 130;  // 26000 m: the grid plus a margin; positions beyond go to edge cells

int cell_start[CELLS * CELLS + 1];
int cell_items[OBJ_MAX];
int built_count = -1;  // objects in the index; -1 not built
float reach = 0;       // the farthest any indexed object's box reaches from its position in x or z

int cell_of(float v) {
    const float c = std::floor(v / CELL);
    if (!(c >= 0)) return 0;  // also a NaN, which no rectangle accepts anyway
    if (c > CELLS - 1) return CELLS - 1;
    return int(c);
}

int cell_i(float x) { return cell_of(x); }
int cell_j(float z) { return cell_of(-z); }

}  // namespace

void obj_index_invalidate() { built_count = -1; }

void obj_index_build() {
    const int n = std::max(0, std::min(obj_max_use, OBJ_MAX));
    std::fill(cell_start, cell_start + CELLS * CELLS + 1, 0);
    reach = 0;
    for (int o = 0; o < n; o++) {
        if (!std::isfinite(obj_xyzpa[o][0]) || !std::isfinite(obj_xyzpa[o][2])) continue;
        cell_start[cell_i(obj_xyzpa[o][0]) * CELLS + cell_j(obj_xyzpa[o][2]) + 1]++;
        for (int k : {0, 1, 4, 5})
            if (std::fabs(obj_dxyz[o][k]) > reach) reach = std::fabs(obj_dxyz[o][k]);
    }
    for (int c = 0; c < CELLS * CELLS; c++) cell_start[c + 1] += cell_start[c];
    static int fill[CELLS * CELLS];
    std::copy(cell_start, cell_start + CELLS * CELLS, fill);
    for (int o = 0; o < n; o++) {  // in increasing o, so every cell's list is sorted
        if (!std::isfinite(obj_xyzpa[o][0]) || !std::isfinite(obj_xyzpa[o][2])) continue;
        cell_items[fill[cell_i(obj_xyzpa[o][0]) * CELLS + cell_j(obj_xyzpa[o][2])]++] = o;
    }
    built_count = n;
}

float obj_index_reach() {
    const int n = std::max(0, std::min(obj_max_use, OBJ_MAX));
    if (built_count != n) obj_index_build();
    return reach;
}

int obj_index_collect(float x1, float x2, float z1, float z2, int* out) {
    const int n = std::max(0, std::min(obj_max_use, OBJ_MAX));
    if (built_count != n) obj_index_build();
    if (!(x1 <= x2) || !(z1 <= z2)) return 0;
    const int i1 = cell_i(x1), i2 = cell_i(x2);
    const int j1 = cell_j(z2), j2 = cell_j(z1);  // z grows south, j north
    int count = 0;
    bool sorted = true;
    for (int i = i1; i <= i2; i++)
        for (int j = j1; j <= j2; j++) {
            const int c = i * CELLS + j;
            for (int k = cell_start[c]; k < cell_start[c + 1]; k++) {
                const int o = cell_items[k];
                const float x = obj_xyzpa[o][0], z = obj_xyzpa[o][2];
                if (x >= x1 && x <= x2 && z >= z1 && z <= z2) {
                    if (count > 0 && out[count - 1] > o) sorted = false;
                    out[count++] = o;
                }
            }
        }
    if (!sorted) std::sort(out, out + count);
    return count;
}
