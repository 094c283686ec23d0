// The battle world's terrain: elevation, smoothing, land use (water clean-up, hills, majority
// filter, second-flat discs) and the sky colours.
#include <cstring>

#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/world_records.h"
#include "util/numeric.h"
#include "util/random.h"

namespace {
// Clamps an index to the grid, so a neighbour looked up past an edge is the edge vertex itself: -1
// gives 0 and GRID_N gives GRID_N - 1.
int clampi(int v) { return v < 0 ? 0 : (v > GRID_N - 1 ? GRID_N - 1 : v); }
}  // namespace

void world_terrain_from_rgb(const unsigned char* rgb, double scale) {
    for (int i = 0; i < GRID_N; ++i)  // each vertex on its own: j inside, along the rows in memory
        for (int j = 0; j < GRID_N; ++j) {
            // The image is stored row by row with j as the row, while the grid arrays take i
            // first. The caller must supply GRID_N * GRID_N pixels of three bytes.
            const unsigned char* p = rgb + (size_t(j) * GRID_N + i) * 3;
            landuse[i][j] = LU_FLAT;
            planexyz[i][j][0] = float(50.0 * i);
            // Height is the mean of the three channels as a fraction of 256, times scale: a pixel
            // of 128, 128, 128 at scale 1000 stands at 500.
            planexyz[i][j][1] = float((double(p[0]) + p[1] + p[2]) * (1.0 / 3.0) * (1.0 / 256.0) * scale);
            planexyz[i][j][2] = float(-50.0 * j);
            planest[i][j][0][0] = 0;
            planest[i][j][0][1] = 0;
            planest[i][j][1][0] = 0;
            planest[i][j][1][1] = 1;
            planest[i][j][2][0] = 1;
            planest[i][j][2][1] = 1;
            planest[i][j][3][0] = 1;
            planest[i][j][3][1] = 0;
            // Blue above red marks water; green has no say, and a tie stays flat.
            if (p[2] > p[0]) landuse[i][j] = LU_WATER;
        }
}

void world_smooth_terrain() {
    // In place: each vertex sees its neighbours at i - 1 and j - 1 already smoothed, those at i + 1
    // and j + 1 not yet, in either order of the loops; j runs inside, along the rows in memory.
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < GRID_N; ++j) {
            // At the border the clamped neighbours are the vertex itself, so the sum still has
            // five terms: corner 0, 0 counts its own height three times.
            double s = double(planexyz[i][j][1]) + planexyz[clampi(i - 1)][j][1] + planexyz[clampi(i + 1)][j][1] +
                       planexyz[i][clampi(j - 1)][1] + planexyz[i][clampi(j + 1)][1];
            planexyz[i][j][1] = float(0.2 * s);
        }
}

void world_water_cleanup() {
    for (int j = 0; j < GRID_N; ++j)
        for (int i = 0; i < GRID_N; ++i) {
            if (landuse[i][j] != LU_WATER) continue;
            bool land = false;
            // Only LU_FLAT counts as land here, a hill neighbour does not. The break leaves just
            // the inner loop; the test of land ends the outer one.
            for (int b = -1; b <= 1 && !land; ++b)
                for (int a = -1; a <= 1; ++a)
                    if (landuse[clampi(i + a)][clampi(j + b)] == LU_FLAT) {
                        land = true;
                        break;
                    }
            if (land) landuse[i][j] = LU_FLAT;
        }
}

void world_hills(bool has_hill_texture) {
    if (!has_hill_texture) return;
    for (int i = 1; i <= 509; ++i)
        for (int j = 1; j <= 509; ++j) {
            float dx = planexyz[i + 1][j][0] - planexyz[i][j][0];
            float dyx = planexyz[i + 1][j][1] - planexyz[i][j][1];
            float dz = planexyz[i][j + 1][2] - planexyz[i][j][2];
            float dyz = planexyz[i][j + 1][1] - planexyz[i][j][1];
            // The two slopes are added, not combined as a length: rises of 6 and 5 over 50 m steps
            // give 0.12 + 0.10 = 0.22, a hill.
            if (fastfabs(dyz / dz) + fastfabs(dyx / dx) > 0.2f && landuse[i][j] != LU_WATER) landuse[i][j] = LU_HILL;
        }
}

void world_majority_filter() {
    const int B = 5;
    // Blocks of five step by four, so neighbouring blocks share an edge line, and a later block
    // counts codes an earlier one has already rewritten.
    for (int i = 0; i < 507; i += 4)
        for (int j = 0; j < 507; j += 4) {
            int water = 0, flat = 0, hill = 0;
            for (int a = 0; a < B; ++a)
                for (int b = 0; b < B; ++b) {
                    int u = landuse[i + a][j + b];
                    if (u == LU_WATER) ++water;
                    else if (u == LU_FLAT) ++flat;
                    else if (u == LU_HILL) ++hill;
                }
            // One water vertex leaves the whole block as it was, which keeps shorelines intact.
            if (water) continue;
            int code = flat > hill ? LU_FLAT : LU_HILL;
            // Every vertex is overwritten, LU_FLAT2 included, so discs laid before this filter
            // would be lost.
            for (int a = 0; a < B; ++a)
                for (int b = 0; b < B; ++b) landuse[i + a][j + b] = code;
        }
}

void world_flat2_discs() {
    for (int n = 0; n < 500; ++n) {
        int ci = world_intrand(0, GRID_N);
        int cj = world_intrand(0, GRID_N);
        for (int si = ci - 8; si < ci + 8; ++si)
            for (int sj = cj - 8; sj < cj + 8; ++sj) {
                if (si < 0 || sj < 0 || si >= GRID_N || sj >= GRID_N || landuse[si][sj] != LU_FLAT) continue;
                float r = pythag(float(si - ci), float(sj - cj)) * 0.125f;
                // The random threshold frays the rim: at distance 4 r is 0.5 and the vertex always
                // turns, at 8 r is 1 and it turns about half the time, past 10 never.
                if (world_fltrand(0.75f, 1.25f) > r) landuse[si][sj] = LU_FLAT2;
            }
    }
}

void get_color_sample(float* rgb, int x, int y) {
    // Four bytes a pixel, 1024 pixels a row; the fourth byte is ignored and x and y are not
    // checked.
    const unsigned char* p = scratch_array + (size_t(x) + 1024 * size_t(y)) * 4;
    rgb[0] = p[0] / 255.0f;
    rgb[1] = p[1] / 255.0f;
    rgb[2] = p[2] / 255.0f;
}

void world_sample_sky() {
    for (int s = 0; s < 10; ++s) {
        for (int b = 0; b < 10; ++b) {
            // Ten rows spread evenly from 33 to 254: b = 1 gives 57.6, cut to 57. Each s reads its
            // own 14-pixel column, at the middle.
            int y = int(interp(0, 33, 9, 254, float(b), 0));
            get_color_sample(con.raw_sky_color[s][b], 14 * s + 7, y);
        }
        get_color_sample(con.raw_lit_color[s][0], 14 * s + 4, 19);
        get_color_sample(con.raw_lit_color[s][1], 14 * s + 10, 19);
        get_color_sample(con.raw_wat_color[s], 14 * s + 7, 12);
    }
}
