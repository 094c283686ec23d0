/*
 * Sorts the cells of the land-use grid into plain ones with one texture slot and border ones with
 * up to four layers, and loads the textures and alpha masks those layers name. prep_border_texes
 * takes the full path: slots first, then normals on a helper thread while bitmaps load, then the
 * classification. map_tex_normals followed by map_tex_classify gives the same cell data without
 * loading. The steps meet in shared globals: slot_used picks what to load, and scratch_array with
 * alph_tex_semi_dx carries a sheet to the mask cutter. Classification overwrites slots filled
 * earlier, so it comes last.
 */
#include "render/land_textures.h"

#include <GL/gl.h>

#include <chrono>
#include <cstring>

#include "gfx/texture_load.h"
#include "gfx/texture_ids.h"
#include "platform/platform.h"
#include "render/render_services.h"
#include "records/shell_records.h"
#include "records/world_records.h"
#include "util/numeric.h"
#include "util/helper_threads.h"
#include "util/game_strings.h"

int PLOT_planetex[GRID_N][GRID_N];
// The layers of a border cell from the bottom up; unused entries hold NO_TEX. The values mean
// nothing unless PLOT_planetex of the cell is BORDER_CELL, since plain cells leave old ones in
// place.
int BORD_planetex[GRID_N][GRID_N][4];
int BORD_alphatex[GRID_N][GRID_N][4];
int land_tex_dx, land_tex_dy;
int alph_tex_semi_dx, alph_tex_semi_dy;

namespace {
char slot_used[LAND_TEX_SLOTS];
int remembered_tres = -99;
unsigned char mask_texels[1024 * 1024];
}  // namespace

// Codes from LU_TEXTURE up are slots already and pass through unchanged. Negative codes pass
// through too, so callers check the range before indexing with the result.
int landuse_to_tex(int poly_landuse) {
    if (poly_landuse >= 0 && poly_landuse < LU_TEXTURE) return con.tex_of_use[poly_landuse];
    return poly_landuse;
}

void get_tex_paths(int t, char* tex_path, char* border_path_1, char* border_path_2, char* border_path_3,
                   char* border_path_4, float lat, float lon) {
    (void)lat;
    (void)lon;
    C_to_C(con.tex_path[t], tex_path);
    C_plus_C(con.tex_path[t], "_C1", border_path_1);
    C_plus_C(con.tex_path[t], "_C2", border_path_2);
    C_plus_C(con.tex_path[t], "_C3", border_path_3);
    C_plus_C(con.tex_path[t], "_C4", border_path_4);
}

// Builds a bit set of the corners that have texture t and looks up its code. With t at corners 0
// and 1 the set is 1 | 2 = 3, which is code 2. The table holds each set from 1 to 14 once; 0 and
// 15 are no border and raise an alert.
int which_border_index(int t0, int t1, int t2, int t3, int t) {
    const int set = (t0 == t ? 1 : 0) | (t1 == t ? 2 : 0) | (t2 == t ? 4 : 0) | (t3 == t ? 8 : 0);
    // corner sets (bit k = corner k) of the codes 1..14
    static const int kSets[15] = {0, 1 | 8,     1 | 2,     2 | 4,     4 | 8,     4,     8,    1,
                                  2, 1 | 2 | 8, 1 | 2 | 4, 2 | 4 | 8, 1 | 4 | 8, 2 | 8, 1 | 4};
    if (set == 0) {
        util_alert(0, "Trying to do a border on a poly that does not have that texture!", "", "", "", ALERT_FATAL);
        return 1;
    }
    if (set == 15) {
        util_alert(0, "Trying to do a border on a poly that has that texture for every node!", "", "", "", ALERT_FATAL);
        return 1;
    }
    for (int c = 1; c <= 14; ++c)
        if (kSets[c] == set) return c;
    return 1;
}

// Codes 13 and 14 are the two diagonals, where opposite corners share a texture. They count as
// joined when more than half of the 3 x 3 block around is water: five cells give 0.56, four give
// 0.44. Cells beyond the grid's edge add nothing, so five are needed there too.
bool is_land_bridge(int i, int j, int which_border) {
    if (which_border != 13 && which_border != 14) return false;
    float sum = 0;
    for (int si = intmax2(i - 1, 0); si <= intmin2(i + 1, GRID_N - 1); ++si)
        for (int sj = intmax2(j - 1, 0); sj <= intmin2(j + 1, GRID_N - 1); ++sj)
            if (landuse[si][sj] == LU_WATER2 || landuse[si][sj] == LU_WATER) sum += 1.0f / 9.0f;
    return sum > 0.5f;
}

// Cuts an s x s square of alpha bytes out of the sheet in scratch_array, from column i_os and row
// j_os, and loads it as texture tex. The sheet is taken to be 2 s texels wide with 4 bytes a
// texel, alpha last. Set alph_tex_semi_dx and alph_tex_semi_dy first; the limit of 1024 keeps the
// square within mask_texels.
void make_border_texture(int tex, int i_os, int j_os) {
    if (alph_tex_semi_dx < 1 || alph_tex_semi_dx > 1024 || alph_tex_semi_dy < 1 || alph_tex_semi_dy > 512) {
        util_alert(0, "Border-Mask texture size wrong!", "", "", "", ALERT_FATAL);
        return;
    }
    const int s = alph_tex_semi_dx;
    const size_t row = size_t(2 * s);
    for (int r = 0; r < s; ++r)
        for (int c = 0; c < s; ++c) {
            // With s = 128, i_os = 0 and j_os = 128, the first texel is (128 * 256 + 0) * 4 + 3 =
            // byte 131075. Texels past the end of the array read as 0.
            const size_t at = ((size_t(j_os) + r) * row + size_t(i_os) + c) * 4 + 3;
            mask_texels[size_t(r) * s + c] = at < sizeof scratch_array ? scratch_array[at] : 0;
        }
    char name[] = "land-use border";
    const auto t0 = std::chrono::steady_clock::now();
    OGL_load_tex(name, tex, 0, GL_ALPHA, s, s, mask_texels);
    OGL_mini_me(name, tex, BMP_FILTER_MIPMAPPED, GL_ALPHA, s, s, mask_texels);
    world_texture_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

namespace {

void read_mask_sheet(int index, const char* path, int* dx, int* dy) {
    const auto t0 = std::chrono::steady_clock::now();
    BMP_read_texels_shown(BMP_TO_TEXTURE, index, BMP_FILTER_BRIGHTNESS, path, dx, dy);
    world_texture_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

namespace {

// The terrain normals alone (from planexyz into planenrml, nothing else).
void terrain_normals() {
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < GRID_N; ++j) {
            // At the last row or column the neighbour is the point itself, which keeps the read
            // inside the grid and leaves that difference zero.
            const int ii = intmin2(i + 1, GRID_N - 1), jj = intmin2(j + 1, GRID_N - 1);
            float a[3], b[3];
            for (int c = 0; c < 3; ++c) {
                a[c] = planexyz[ii][j][c] - planexyz[i][j][c];
                b[c] = planexyz[i][jj][c] - planexyz[i][j][c];
            }
            // Height differences count fourfold, so the normals lean further than the ground
            // really slopes.
            a[1] *= 4;
            b[1] *= 4;
            find_normal_vects(a, b, planenrml[i][j]);
        }
}

// Each cell's texture slot, and which slots the land uses.
void cell_slots() {
    memset(slot_used, 0, sizeof slot_used);
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < GRID_N; ++j) {
            PLOT_planetex[i][j] = landuse_to_tex(landuse[i][j]);
            if (PLOT_planetex[i][j] >= 0 && PLOT_planetex[i][j] < LAND_TEX_SLOTS) slot_used[PLOT_planetex[i][j]] = 1;
        }
}

}  // namespace

void map_tex_normals() {
    cell_slots();
    terrain_normals();
    terrain_forget();
}

// Expects PLOT_planetex filled by cell_slots, because it changes border cells alone. The last cell
// tested is 510, as the corners of a cell reach one row and column further.
void map_tex_classify() {
    for (int i = 0; i <= 510; ++i)
        for (int j = 0; j <= 510; ++j) {
            // The corners go round the cell, and this order fixes the bits in which_border_index.
            const int lu[4] = {landuse[i][j], landuse[i][j + 1], landuse[i + 1][j + 1], landuse[i + 1][j]};
            if (lu[0] == lu[1] && lu[1] == lu[2] && lu[2] == lu[3]) continue;  // one texture, no border
            int tc[4];
            bool fixed = false;
            for (int k = 0; k < 4; ++k) {
                tc[k] = landuse_to_tex(lu[k]);
                if (lu[k] >= LU_TEXTURE) fixed = true;
            }
            // A corner with a fixed texture code keeps the cell plain, with the slot of its first
            // corner. So do different land uses that share one slot.
            if (fixed || (tc[0] == tc[1] && tc[1] == tc[2] && tc[2] == tc[3])) continue;
            PLOT_planetex[i][j] = BORDER_CELL;
            for (int k = 0; k < 4; ++k) BORD_planetex[i][j][k] = BORD_alphatex[i][j][k] = NO_TEX;
            int t[4];
            int prev = -1;
            // Picks the distinct slots in rising order: corners 5, 2, 5, 9 give 2, 5, 9, NO_TEX.
            // The lowest becomes the base that the others lie over.
            for (int k = 0; k < 4; ++k) {
                int m = NO_TEX;
                for (int c = 0; c < 4; ++c)
                    if (tc[c] > prev && tc[c] < m) m = tc[c];
                t[k] = m;
                prev = m == NO_TEX ? NO_TEX : m;
            }
            int wb[4] = {0, 0, 0, 0};
            for (int k = 1; k <= 3; ++k)
                if (t[k] < NO_TEX) wb[k] = which_border_index(tc[0], tc[1], tc[2], tc[3], t[k]);
            // A diagonal that is no land bridge is split into two single corners, each a layer of
            // its own. In the example slot 5 has code 14 and becomes codes 7 and 5, while slot 9
            // moves up to the last place. There is room, because a texture at two corners leaves
            // at most three distinct ones.
            if ((wb[1] == 13 || wb[1] == 14) && !is_land_bridge(i, j, wb[1])) {
                const int from = wb[1];
                t[3] = t[2];
                wb[3] = wb[2];
                t[2] = t[1];
                wb[2] = from == 13 ? 6 : 5;
                wb[1] = from == 13 ? 8 : 7;
            }
            if ((wb[2] == 13 || wb[2] == 14) && !is_land_bridge(i, j, wb[2])) {
                const int from = wb[2];
                t[3] = t[2];
                wb[3] = from == 13 ? 6 : 5;
                wb[2] = from == 13 ? 8 : 7;
            }
            BORD_planetex[i][j][0] = t[0];
            BORD_alphatex[i][j][0] = t[0];
            int e = 1;
            for (int k = 1; k <= 3; ++k) {
                if (t[k] >= NO_TEX) continue;
                // Water is never laid over land; it shows where it is the base.
                if (t[k] < LAND_TEX_SLOTS && con.tex_is_water[t[k]]) continue;
                BORD_planetex[i][j][e] = t[k];
                // Must match the ids prep_border_texes loads: 14 masks a slot, code 1 first. Slot
                // 5 with code 7 is BORDER_CELL + 76.
                BORD_alphatex[i][j][e] = BORDER_CELL + 14 * t[k] + wb[k] - 1;
                ++e;
            }
            // Water overlays were all there was, so the cell goes back to a plain one.
            if (e == 1) PLOT_planetex[i][j] = t[0];
        }
    terrain_forget();
}

void prep_border_texes() {
    // The normals are worked out by a helper thread while the textures load: nothing here reads
    // them or the grid they come from.
    cell_slots();
    terrain_forget();
    // The destructor waits for the helper on the early return below as well, so the thread cannot
    // go on writing normals after this function has ended.
    struct Normals {
        util_task* task = util_task_start(terrain_normals);
        ~Normals() { util_task_wait(task); }
    } normals;
    const bool new_res = mnw.tres != remembered_tres;
    remembered_tres = mnw.tres;
    for (int t = 0; t < con.num_land_texes && t < LAND_TEX_SLOTS; ++t) {
        if (!slot_used[t]) continue;
        char tex[500], b1[500], b2[500], b3[500], b4[500];
        get_tex_paths(t, tex, b1, b2, b3, b4, 0, 0);
        const bool new_path = strcmp(tex, con.tex_path_INRAM[t]) != 0;
        C_to_C(tex, con.tex_path_INRAM[t]);
        // A texture stays as it is while it is loaded, the resolution is the same and its path has
        // not changed. The old path is compared before it is overwritten.
        if (ram.vram[t] != 0 && !new_res && !new_path) continue;
        if (con.tex_is_water[t]) {
            con.tex_tiles[t] = 1;
            continue;
        }
        if (!world_texbmp(BMP_TO_TEXTURE, TEX_LAND + t, BMP_FILTER_MIPMAPPED, tex, &land_tex_dx, &land_tex_dy)) {
            util_alert(0, "Could not open land-use texture!", tex, "", "", ALERT_FATAL);
            return;
        }
        con.tex_tiles[t] = float(land_tex_dx) / float(land_tex_dy);
        // The mask sheets are read only to be cut into the masks of their quarters (the first of
        // them under the sheet's own id), so they are not made textures themselves.
        const int base = BORDER_CELL + 14 * t;
        // The order follows the codes: 1 to 4 come from the third sheet, 5 to 8 from the second, 9
        // to 12 from the first, 13 and 14 from the fourth.
        char* sheets[3] = {b3, b2, b1};
        for (int g = 0; g < 3; ++g) {
            int w = 0, h = 0;
            // The next read replaces the texels in scratch_array, so a sheet is cut up before
            // another is read. The offsets take the sheet as square.
            read_mask_sheet(base + 4 * g, sheets[g], &w, &h);
            const int s = w / 2, hh = h / 2;
            alph_tex_semi_dx = s;
            alph_tex_semi_dy = hh;
            make_border_texture(base + 4 * g + 0, 0, 0);
            make_border_texture(base + 4 * g + 1, 0, s);
            make_border_texture(base + 4 * g + 2, hh, s);
            make_border_texture(base + 4 * g + 3, hh, 0);
        }
        int w = 0, h = 0;
        read_mask_sheet(base + 12, b4, &w, &h);
        alph_tex_semi_dx = w / 2;
        alph_tex_semi_dy = h;
        make_border_texture(base + 12, 0, 0);
        // The second mask starts at column h, which is the middle of a sheet twice as wide as it
        // is high.
        make_border_texture(base + 13, h, 0);
    }
    util_task_wait(normals.task);
    // Cleared so that the destructor does not wait for the finished task again.
    normals.task = nullptr;
    map_tex_classify();
}

double world_texture_seconds = 0;

int world_textures_off = 0;

int world_texbmp(int type, int index, int filter_type, const char* path, int* dx, int* dy) {
    // Without textures only the bitmaps whose texels the world is built from are read (the sky
    // colours, the elevation and the camouflage); of the others only their presence counts.
    if (world_textures_off) {
        if (type == BMP_TO_CANVAS || index == TEX_ELEVATION || index == TEX_CAMO)
            return BMP_read_texels(type, index, filter_type, path, dx, dy);
        char full[500], native[500];
        C_plus_C(bmp_path, path, full);
        // A path that already begins with app_path is taken as it stands instead of going under
        // bmp_path.
        if (strncmp(path, app_path, strlen(app_path)) == 0) C_to_C(path, full);
        app_C(full, ".BMP");
        *dx = *dy = 16;
        return plat_resolve_path(full, native, sizeof native) ? 1 : 0;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const int found = OGL_texbmp(type, index, filter_type, path, dx, dy);
    world_texture_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return found;
}
