// The object store's placement side: add_object, the automatic city with its towers, blocks and
// monorail lines, and the forests.
#include <cstring>

#include "battle/battle_services.h"
#include "setup/init_mission.h"
#include "records/world_records.h"
#include "util/numeric.h"
#include "util/random.h"

// Fills the object store and turns flat ground into an automatic city with monorails, then plants
// forests. Objects enter through add_object, which cuts names at 39 characters and drops the
// object once the store is full. The steps hand over through shared grids: world_auto_city derives
// avail from the terrain and leaves line starts in mono_dir and mono_y, world_monorails follows
// these, and world_forests keeps off the vertices add_object marked in city_here. They therefore
// run in that order, on finished terrain.
void add_object(const char* name, float i, float j, float psi, float h) {
    // A full store drops the object before anything of it is written.
    if (obj_max_use >= OBJ_MAX) return;
    const int n = obj_max_use;
    const size_t len = strnlen(name, 39);
    memcpy(obj_name[n], name, len);
    obj_name[n][len] = 0;
    const float x = ret_xm(i), z = ret_zm(j);
    obj_xyzpa[n][0] = x;
    obj_xyzpa[n][1] = h;
    obj_xyzpa[n][2] = z;
    obj_xyzpa[n][3] = psi;
    // A height of zero or less asks for the ground height. Mission lines arrive before their
    // terrain is built, so the loader takes this height again in ground_mission_objects.
    if (h <= 0) obj_xyzpa[n][1] = find_local_y(-1, x, z, "object height");
    obj_max_use = n + 1;
    // Trees leave no mark, so overlapping forest clumps can both plant at one vertex.
    if (strcmp(obj_name[n], "tree") != 0) {
        const int ci = intround(i), cj = intround(j);
        if (ci >= 0 && ci < GRID_N && cj >= 0 && cj < GRID_N) city_here[ci][cj] = 1;
    }
}

namespace {

// Samples nine vertices, the centre and eight at distance step, not those between. A step of zero
// would loop forever, and i and j must lie at least step inside the grid.
bool all_avail(int i, int j, int step) {
    for (int a = -step; a <= step; a += step)
        for (int b = -step; b <= step; b += step)
            if (!avail[i + a][j + b]) return false;
    return true;
}

// A vertex is flat when every height of the 9 x 9 vertices round it lies within 1 cm of its own.
// The highest and the lowest of them decide that (the difference of two floats grows with either),
// so the test takes the window's extremes: per column over the nine rows, then over nine columns,
// each step along whole rows of the heights (copied out of the vertex records first).
void flat_test() {
    constexpr int lo = 20, hi = 491, r = 4;
    // This gives j0 = 16 and n = 480, columns 16 to 495, so vertices 20 to 491 have four
    // neighbours on either side.
    constexpr int j0 = lo - r, n = hi + r - j0 + 1;  // the columns the windows reach
    static float height[GRID_N][n];
    for (int i = lo - r; i <= hi + r; ++i)
        for (int j = 0; j < n; ++j) height[i][j] = planexyz[i][j0 + j][1];
    float col_min[n], col_max[n], win_min[n], win_max[n];
    for (int i = lo; i <= hi; ++i) {
        for (int j = 0; j < n; ++j) col_min[j] = col_max[j] = height[i - r][j];
        for (int si = -r + 1; si <= r; ++si) {
            const float* row = height[i + si];
            for (int j = 0; j < n; ++j) {
                const float y = row[j];
                col_min[j] = y < col_min[j] ? y : col_min[j];
                col_max[j] = y > col_max[j] ? y : col_max[j];
            }
        }
        // window k (vertex j0 + r + k) spans the columns k .. k + 2r
        constexpr int m = n - 2 * r;
        for (int k = 0; k < m; ++k) win_min[k] = col_min[k], win_max[k] = col_max[k];
        for (int s = 1; s <= 2 * r; ++s)
            for (int k = 0; k < m; ++k) {
                win_min[k] = col_min[k + s] < win_min[k] ? col_min[k + s] : win_min[k];
                win_max[k] = col_max[k + s] > win_max[k] ? col_max[k + s] : win_max[k];
            }
        for (int j = lo; j <= hi; ++j) {
            const float mn = win_min[j - lo], mx = win_max[j - lo];
            const float y0 = planexyz[i][j][1];
            // With the centre at 10.000, extremes of 9.995 and 10.008 pass, while a highest of
            // 10.020 fails.
            char ok = char(!(mx - y0 > 0.01f) && !(y0 - mn > 0.01f));
            if (landuse[i][j] == LU_WATER) ok = 0;
            // Vertices outside 20 to 491 keep the zero set by world_auto_city, which holds the
            // city off the border.
            avail[i][j] = ok;
        }
    }
}

}  // namespace

void world_auto_city(int city_type) {
    // city_here was cleared at the start of the rebuild, before the mission's own objects marked
    // their cells; the other work grids start clean here.
    memset(avail, 0, sizeof avail);
    memset(mono_dir, 0, sizeof mono_dir);
    memset(mono_y, 0, sizeof mono_y);
    flat_test();
    for (int i = 0; i <= 510; ++i)
        for (int j = 0; j <= 510; ++j)
            if (avail[i][j]) landuse[i][j] = LU_CITY;

    if (city_type == 1) {
        for (int i = 50; i <= 450; i += 50)
            for (int j = 50; j <= 450; j += 50) {
                if (!all_avail(i, j, 10)) continue;
                add_object("Vaskor", float(i), float(j), 0, -1);
                // A tower at 50 clears 40 to 59. In line with it, the nearest block centres that
                // can still pass are 35 and 67, whose samples reach only to 39 and 63.
                for (int a = i - 10; a < i + 10; ++a)
                    for (int b = j - 10; b < j + 10; ++b) avail[a][b] = 0;
                for (int a = i - 14; a < i + 14; ++a)
                    for (int b = j - 14; b < j + 14; ++b) landuse[a][b] = LU_TOWER;
            }
    }

    static const char* const kinds1[11] = {"",          "block1",     "block2",     "block3",    "circle",   "table",
                                           "tabletall", "platforms1", "platforms2", "suspended", "boookends"};
    static const int mono1[11] = {0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0};
    static const char* const kinds2[7] = {"",           "block1_des",   "block2_des", "seven_des", "tabletall_des",
                                          "block3_des", "tablewide_des"};
    static const int mono2[7] = {0, 0, 1, 0, 1, 1, 0};

    for (int i = 11; i <= 499; i += 4)
        for (int j = 11; j <= 499; j += 4) {
            // The first centre that can pass is 27, as 23 would sample 19, outside the tested
            // range; the last is 487. A placed block leaves these samples set, so blocks may stand
            // on adjacent lattice points.
            if (!all_avail(i, j, 4)) continue;
            for (int a = i - 2; a <= i + 2; ++a)
                for (int b = j - 2; b <= j + 2; ++b) landuse[a][b] = LU_BLOCK;
            // Draws start at 1, so entry 0 of the tables is not picked. The loader seeds this
            // sequence from the planet name; an added or reordered draw changes the world that
            // follows.
            int draw = city_type == 1 ? world_intrand(1, 10) : world_intrand(1, 6);
            const char* kind = city_type == 1 ? kinds1[draw] : kinds2[draw];
            int starts = city_type == 1 ? mono1[draw] : mono2[draw];
            // The last two kinds also need the vertices between the samples along i, and claim
            // them. After one at 27, a line-starting block at 31 finds 26 and 25 taken and gets
            // direction 4.
            if (city_type == 1 && draw >= 9) {
                if (!(avail[i - 2][j] && avail[i - 1][j] && avail[i + 1][j] && avail[i + 2][j])) continue;
                avail[i - 2][j] = avail[i - 1][j] = avail[i + 1][j] = avail[i + 2][j] = 0;
            }
            add_object(kind, float(i), float(j), 0, -1);
            if (!starts) continue;
            int dir = 0;
            // A line leaves towards a side where the ground 5 or 6 vertices away is unavailable.
            // Later tests override earlier ones, so direction 4 wins; with all sides available no
            // line starts.
            if (!avail[i][j + 5] || !avail[i][j + 6]) dir = 1;
            if (!avail[i + 5][j] || !avail[i + 6][j]) dir = 2;
            if (!avail[i][j - 5] || !avail[i][j - 6]) dir = 3;
            if (!avail[i - 5][j] || !avail[i - 6][j]) dir = 4;
            if (dir) {
                mono_dir[i][j] = dir;
                // The line's level is cut to a whole number: ground at 120.7 gives 70.
                mono_y[i][j] = int(planexyz[i][j][1] - 50.0f);
            }
        }
}

void world_monorails(int city_type) {
    for (int i = 11; i <= 499; i += 2)
        for (int j = 11; j <= 499; j += 2) {
            const int dir = mono_dir[i][j];
            if (!dir) continue;
            static const int step_i[5] = {0, 0, 2, 0, -2}, step_j[5] = {0, 2, 0, -2, 0};
            const int di = step_i[dir], dj = step_j[dir];
            const float heading = float((dir - 1) * 90);
            float im = float(i + di), jm = float(j + dj);
            const float h = float(mono_y[i][j]);
            // At most 19 segments are laid, since the twentieth pass always ends the line with its
            // station.
            for (int c = 0; c < 20; ++c) {
                const int ilo = int(int(im) + 3 * di), jlo = int(int(jm) + 3 * dj);
                const int ihi = ilo + 1, jhi = jlo + 1;
                bool cancel = false;
                // A look-ahead off the grid ends the line (its station stands at the last segment).
                if (ilo < 0 || jlo < 0 || ihi >= GRID_N || jhi >= GRID_N) {
                    cancel = true;
                } else {
                    const float e = (planexyz[ilo][jlo][1] + planexyz[ihi][jhi][1]) / 2;
                    // A line at level 70 goes on while the ground six vertices ahead averages 45
                    // to 145.
                    if (e < h - 25 || e > h + 75) cancel = true;
                }
                if (c == 19) cancel = true;
                if (!(im >= 5 && im <= 507 && jm >= 5 && jm <= 507)) cancel = true;
                if (cancel) {
                    // Segments lie four vertices apart, so this steps back half a segment: after
                    // segments at 29, 33 and 37, a stop at 41 puts the station at 39.
                    im -= float(di);
                    jm -= float(dj);
                    add_object(city_type == 1 ? "block4" : "block3_des", im, jm, heading, h);
                    break;
                }
                add_object("monopylon2", im, jm, heading, h);
                add_object("monotrack2", im, jm, heading, h);
                im += float(2 * di);
                jm += float(2 * dj);
            }
        }
}

void world_forests() {
    for (int n = 0; n < 125; ++n) {
        const int ci = world_intrand(15, 497);
        const int cj = world_intrand(15, 497);
        for (int i = ci - 5; i <= ci + 5; ++i)
            for (int j = cj - 5; j <= cj + 5; ++j) {
                if (city_here[i][j]) continue;
                const int u = landuse[i][j];
                if (u != LU_HILL && u != LU_FLAT && u != LU_FLAT2) continue;
                // The random stretch frays the clump's edge: a vertex 4 away counts as anything
                // from 2 to 8.
                const float d = pythag(float(i - ci), float(j - cj)) * world_fltrand(0.5f, 2.0f);
                const float p = interp(1.25f, 1, 5, 0, d, 0);
                if (world_fltrand(0, 1) >= p) continue;
                // The offset along j is drawn before that along i; swapping them would move the
                // trees.
                const float oj = world_fltrand(-1, 1);
                const float oi = world_fltrand(-1, 1);
                // add_object returns nothing, so the count shows whether the tree was stored.
                // Without this test a full store would have its last object's box overwritten.
                const int before = obj_max_use;
                add_object("tree", float(i) + oi, float(j) + oj, 0, -1);
                if (obj_max_use == before) continue;  // store full
                const int o = obj_max_use - 1;
                obj_xyzpa[o][4] = 1;
                obj_dxyz[o][0] = -8;
                obj_dxyz[o][1] = 8;
                obj_dxyz[o][2] = 0;
                obj_dxyz[o][3] = 20;
                obj_dxyz[o][4] = -8;
                obj_dxyz[o][5] = 8;
            }
    }
}
