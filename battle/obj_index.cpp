// Spatial index of the scenery objects: a uniform grid of 50 m cells over the terrain, each cell
// listing its objects in increasing index.  A rectangle query gathers the cells it touches, keeps
// the objects that lie inside the rectangle (inclusive bounds, the very test of obj_in_range) and
// sorts them, so callers see the same objects in the same order as a scan over all objects.
// Fixed tables, no allocation; built when a battle world loads and rebuilt on demand.  An object's
// box is taken as fixed once the index is built: whoever moves an object or changes its box calls
// obj_index_invalidate.
#include "battle/obj_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/weapons.h"
#include "records/world_records.h"

namespace {

constexpr float CELL = 50;
constexpr int CELLS = 520;  // 26000 m: the grid plus a margin; positions beyond go to edge cells

int cell_start[CELLS * CELLS + 1];
int cell_items[OBJ_MAX];
int built_count = -1;  // objects in the index; -1 not built
float reach = 0;       // the farthest any indexed object's box, at any heading, reaches from its position

// How far object o's box, turned to any heading, reaches from its position over the ground.
float ground_radius(int o) {
    const float* b = obj_dxyz[o];
    const float rx = std::fmax(std::fabs(b[0]), std::fabs(b[1]));
    const float rz = std::fmax(std::fabs(b[4]), std::fabs(b[5]));
    return std::sqrt(rx * rx + rz * rz);
}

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
        const float r = ground_radius(o);
        if (!(r <= reach)) reach = r;  // a broken box (NaN) makes every query wide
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
    return std::isnan(reach) ? std::numeric_limits<float>::infinity() : reach;
}

int obj_index_gather(float x1, float x2, float z1, float z2, int* out) {
    const int n = std::max(0, std::min(obj_max_use, OBJ_MAX));
    if (built_count != n) obj_index_build();
    if (!(x1 <= x2) || !(z1 <= z2)) return 0;
    const int i1 = cell_i(x1), i2 = cell_i(x2);
    const int j1 = cell_j(z2), j2 = cell_j(z1);  // z grows south, j north
    int count = 0;
    for (int i = i1; i <= i2; i++) {
        // the cells of one column follow each other in the tables
        const int c1 = i * CELLS + j1, c2 = i * CELLS + j2;
        for (int k = cell_start[c1]; k < cell_start[c2 + 1]; k++) {
            const int o = cell_items[k];
            const float x = obj_xyzpa[o][0], z = obj_xyzpa[o][2];
            if (x >= x1 && x <= x2 && z >= z1 && z <= z2) out[count++] = o;
        }
    }
    return count;
}

int obj_index_collect(float x1, float x2, float z1, float z2, int* out) {
    const int count = obj_index_gather(x1, x2, z1, z2, out);
    bool sorted = true;
    for (int k = 1; k < count && sorted; k++) sorted = out[k - 1] < out[k];
    if (!sorted) std::sort(out, out + count);
    return count;
}
