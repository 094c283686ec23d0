// The terrain mesh of the battle: the visible window of the grid, each land texture in strips
// along i (one run per column, a fixed random tile offset per column), the cells round the viewer
// one by one with their coordinates brought near 0, water with its 16 animated frames drifting
// with the wind, and the border overlays that blend neighbouring land textures through their
// alpha masks.  Everything goes out as vertex arrays, one draw per texture (per texture and mask
// for the overlays), laid out once per window and world; cells wholly outside the window's clip
// volume are left out.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/draw.h"
#include "gfx/scene_draw.h"
#include "gfx/texture_ids.h"
#include "render/land_textures.h"
#include "render/view_cone.h"
#include "render/plot_frame.h"
#include "render/view_frustum.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/world_records.h"
#include "util/numeric.h"
#include "util/random.h"

namespace {

char ter_inrange[GRID_N][GRID_N];
int map_dimensions = 3;
float wave_dx = 0, wave_dz = 0;
float sinwindpsi_ppm = 0, coswindpsi_ppm = 0.02f;
float water_phase = 0;

constexpr float kPolysPerMeter = 0.02f;

// Vertex of the plain pass: s t, normal, position (the layout of GL_T2F_N3F_V3F).
struct PlainVertex {
    float st[2], n[3], p[3];
};
// Vertex of the border pass: land s t, mask s t, normal, position.
struct BorderVertex {
    float st[2], mst[2], n[3], p[3];
};
// One overlay of a border cell; `key` orders them by overlay level, then texture, then mask.
struct Overlay {
    int key, i, j, k;
};

// What the terrain window looks like does not change from frame to frame unless the window moves
// or the world under it changes, so its vertices are laid out once: per land texture the vertex
// pairs of its strips (each cell refers to the pair at its i and the one after it), and the four
// corners of every border overlay in drawing order.  A frame only picks the cells it sees, adds
// the few cells round the viewer and moves the water's texture coordinates.
struct TexLayer {
    std::vector<PlainVertex> v;      // every cell of the window on this texture
    std::vector<PlainVertex> out;    // this frame's: the cells it sees, copied out in drawing order
    std::vector<unsigned> ix;        // this frame's triangles
    std::vector<unsigned> ix_clear;  // and those nearer than the fog's start (see FogFree)
    int last_i = -9, last_j = -9;    // the cell copied out last and the index of its pair at i + 1
    unsigned last_pair = 0;
    bool last_flat = false;   // that cell may be drawn as one with the next (see below)
    bool last_clear = false;  // and it went out with the fog off
};
struct CellRef {
    std::int8_t tex;  // the land texture of the plain pass, -1 for none
    unsigned first;   // index of its vertex pair at i in the texture's array
    bool flat;        // its four corners at one height with one normal
};
struct TerrainCache {
    bool valid = false;
    const void* grid = nullptr;
    int i1 = 0, j1 = 0, i2 = 0, j2 = 0, dims = 0, num_texes = 0;
    float tiles[LAND_TEX_SLOTS] = {};
    char wet[LAND_TEX_SLOTS] = {};
    std::vector<TexLayer> layers;
    std::vector<CellRef> cells;     // the region's, (i - i1) * nj + (j - j1)
    std::vector<float> boxes;       // per cell lo xyz, hi xyz
    std::vector<Overlay> overlays;  // sorted by key
    std::vector<BorderVertex> border_v;
    std::vector<BorderVertex> border_out;  // this frame's
    std::vector<size_t> border_runs;
};
TerrainCache cache;
int cache_layouts = 1;  // how many times the cache was laid out
char visible_cell[GRID_N * GRID_N];
// What the last 3-D drawing of the battle's grid drew: its window, and per cell of the cache
// (as visible_cell) whether the plain pass drew it.
struct LastDrawn {
    bool valid = false;
    int i1 = 0, j1 = 0, i2 = 0, j2 = 0;
};
LastDrawn last_drawn;
char drawn_cell[GRID_N * GRID_N];

void water_coords(const float* p, float* st) { ret_water_st(p[0], map_dimensions == 2 ? p[1] : p[2], st); }

PlainVertex grid_vertex(float (*xyz)[GRID_N][3], int i, int j, float s, float t) {
    PlainVertex v;
    const float* p = xyz[i][j];
    const float* n = planenrml[i][j];
    for (int k = 0; k < 3; ++k) v.p[k] = p[k], v.n[k] = n[k];
    v.st[0] = s, v.st[1] = t;
    return v;
}

int plain_tex_of(int i, int j) {
    const int pt = PLOT_planetex[i][j];
    if (pt >= 0 && pt < LAND_TEX_SLOTS) return pt;
    if (pt >= BORDER_CELL) {
        const int b = BORD_planetex[i][j][0];
        if (b >= 0 && b < LAND_TEX_SLOTS) return b;
    }
    return -1;
}

void build_cache(float (*xyz)[GRID_N][3], int i1, int j1, int i2, int j2) {
    TerrainCache& c = cache;
    ++cache_layouts;
    const int ntex = std::min(con.num_land_texes, LAND_TEX_SLOTS);
    c.layers.assign(size_t(std::max(ntex, 0)), TexLayer{});
    const int ni = i2 - i1 + 1, nj = j2 - j1 + 1;
    c.cells.assign(size_t(ni) * size_t(nj), CellRef{-1, 0, false});
    c.boxes.assign(size_t(ni) * size_t(nj) * 6, 0);

    // the plain pass: per texture, per column, a vertex pair at every i of a run and one after it;
    // counted first, so that each texture's array is allocated once at its size (grown by
    // doubling, the copies and fresh pages of a wide window cost a tenth of a second at start-up)
    std::vector<size_t> count(c.layers.size(), 0);
    for (int j = j1; j < j2; ++j) {
        int run_tex = -1;
        for (int i = i1; i < i2; ++i) {
            const int t = plain_tex_of(i, j);
            if (t < 0 || t >= ntex) {
                run_tex = -1;
                continue;
            }
            count[size_t(t)] += run_tex != t ? 4 : 2;
            run_tex = t;
        }
    }
    for (size_t t = 0; t < count.size(); ++t) c.layers[t].v.reserve(count[t]);
    for (int j = j1; j < j2; ++j) {
        int run_tex = -1;  // the texture of the cell before, whose pair at i is already laid out
        for (int i = i1; i < i2; ++i) {
            const int t = plain_tex_of(i, j);
            CellRef& cr = c.cells[size_t(i - i1) * nj + size_t(j - j1)];
            if (t < 0 || t >= ntex) {
                run_tex = -1;
                continue;
            }
            TexLayer& L = c.layers[size_t(t)];
            const float tiles = con.tex_tiles[t] > 0 ? con.tex_tiles[t] : 1;
            const float s_rep_rat = 1 / tiles;
            const int i_offset = int_seedrand(0, int(tiles), j % GRID_N);
            if (run_tex != t) {
                const float s = float(i + i_offset) * s_rep_rat;
                L.v.push_back(grid_vertex(xyz, i, j, s, 0));
                L.v.push_back(grid_vertex(xyz, i, j + 1, s, 1));
            }
            cr.tex = static_cast<std::int8_t>(t);
            cr.first = unsigned(L.v.size() - 2);
            const float* n = planenrml[i][j];
            cr.flat = true;
            for (int q = 1; q < 4 && cr.flat; ++q) {
                const int ii = i + (q & 1), jj = j + (q >> 1);
                const float* m = planenrml[ii][jj];
                cr.flat = xyz[ii][jj][1] == xyz[i][j][1] && m[0] == n[0] && m[1] == n[1] && m[2] == n[2];
            }
            const float s = float(i + 1 + i_offset) * s_rep_rat;
            L.v.push_back(grid_vertex(xyz, i + 1, j, s, 0));
            L.v.push_back(grid_vertex(xyz, i + 1, j + 1, s, 1));
            run_tex = t;
        }
    }

    // the cells' boxes, a metre larger all round so rounding never loses an edge
    for (int i = i1; i < i2; ++i)
        for (int j = j1; j < j2; ++j) {
            float* b = &c.boxes[(size_t(i - i1) * nj + size_t(j - j1)) * 6];
            view_cell_box(xyz, i, j, 0, b, b + 3);
        }

    // the border overlays, in drawing order
    c.overlays.clear();
    for (int i = i1; i < i2; ++i)
        for (int j = j1; j < j2; ++j) {
            if (PLOT_planetex[i][j] < BORDER_CELL) continue;
            for (int k = 1; k <= 3; ++k) {
                const int slot = BORD_planetex[i][j][k];
                if (k > 1 && slot >= NO_TEX) continue;
                const int code = BORD_alphatex[i][j][k] - BORDER_CELL - 14 * slot;
                if (slot < 0 || slot >= LAND_TEX_SLOTS || code < 0 || code > 13) continue;  // no such overlay
                c.overlays.push_back({((k - 1) * LAND_TEX_SLOTS + slot) * 14 + code, i, j, k});
            }
        }
    std::stable_sort(c.overlays.begin(), c.overlays.end(),
                     [](const Overlay& a, const Overlay& b) { return a.key < b.key; });
    c.border_v.clear();
    c.border_v.reserve(4 * c.overlays.size());
    for (const Overlay& o : c.overlays) {
        const int slot = BORD_planetex[o.i][o.j][o.k];
        const float s_hi = 1 / (con.tex_tiles[slot] > 0 ? con.tex_tiles[slot] : 1);
        // corners 1, 2, 3, 0: as a quad this splits along the same diagonal as the plain pass
        const int ci[4] = {o.i, o.i + 1, o.i + 1, o.i}, cj[4] = {o.j + 1, o.j + 1, o.j, o.j};
        const float ls[4] = {0, s_hi, s_hi, 0}, lt[4] = {1, 1, 0, 0}, ms[4] = {0, 1, 1, 0};
        for (int q = 0; q < 4; ++q) {
            BorderVertex v;
            const float* p = xyz[ci[q]][cj[q]];
            const float* n = planenrml[ci[q]][cj[q]];
            v.st[0] = ls[q], v.st[1] = lt[q];
            v.mst[0] = ms[q], v.mst[1] = lt[q];
            for (int r = 0; r < 3; ++r) v.p[r] = p[r], v.n[r] = n[r];
            c.border_v.push_back(v);
        }
    }
    c.valid = true;
}

// Makes sure the cache holds the window.  It is laid out for a region a little larger than the
// window, so the small moves of a walk or a turn find it still good; it is remade when the window
// leaves that region, when the textures' tiling changes, or after terrain_forget (a new world).
void refresh_cache(float (*xyz)[GRID_N][3], int i1, int j1, int i2, int j2, int dims) {
    constexpr int kPad = 12;
    TerrainCache& c = cache;
    // inside the region, and the region not much larger than the window wants (after a wide view)
    bool same = c.valid && c.grid == static_cast<const void*>(xyz) && i1 >= c.i1 && j1 >= c.j1 && i2 <= c.i2 &&
                j2 <= c.j2 && c.i2 - c.i1 <= i2 - i1 + 3 * kPad && c.j2 - c.j1 <= j2 - j1 + 3 * kPad &&
                c.dims == dims && c.num_texes == con.num_land_texes;
    for (int t = 0; t < LAND_TEX_SLOTS && same; ++t)
        same = c.tiles[t] == con.tex_tiles[t] && c.wet[t] == char(con.tex_is_water[t] != 0);
    if (same) return;
    c.i1 = std::max(i1 - kPad, 0), c.j1 = std::max(j1 - kPad, 0);
    c.i2 = std::min(i2 + kPad, GRID_LAST), c.j2 = std::min(j2 + kPad, GRID_LAST);
    c.grid = xyz, c.dims = dims, c.num_texes = con.num_land_texes;
    for (int t = 0; t < LAND_TEX_SLOTS; ++t) c.tiles[t] = con.tex_tiles[t], c.wet[t] = char(con.tex_is_water[t] != 0);
    build_cache(xyz, c.i1, c.j1, c.i2, c.j2);
}

void draw_plain(int tex, const TexLayer& L) {
    OGL_bindtex(tex, 1);
    glInterleavedArrays(GL_T2F_N3F_V3F, 0, L.out.data());
    if (!L.ix.empty()) glDrawElements(GL_TRIANGLES, GLsizei(L.ix.size()), GL_UNSIGNED_INT, L.ix.data());
    if (!L.ix_clear.empty()) {
        glDisable(GL_FOG);
        glDrawElements(GL_TRIANGLES, GLsizei(L.ix_clear.size()), GL_UNSIGNED_INT, L.ix_clear.data());
        glEnable(GL_FOG);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void set_env(GLenum unit, GLint mode) {
    glActiveTexture(unit);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
    glActiveTexture(GL_TEXTURE0);
}

// With the level of detail on, the cells of the plain pass wholly nearer than the linear fog's
// start go out with the fog switched off (see FogClearDepth): most of the ground in view lies that
// near.  A cell counts as near when each of its corners does.
struct FogFree {
    FogClearDepth depth;
    bool near(float (*xyz)[GRID_N][3], int i, int j) const {
        return depth.on && depth.near(xyz[i][j]) && depth.near(xyz[i][j + 1]) && depth.near(xyz[i + 1][j]) &&
               depth.near(xyz[i + 1][j + 1]);
    }
};

FogFree fog_free_view(int fog) {
    FogFree f;
    if (plot_level_of_detail && fog == FOG_ON) f.depth = OGL_fog_clear_depth();
    return f;
}

// The arguments of a look at the window's cells, and whether it was taken and not yet drawn.
struct Seen {
    bool valid = false;
    const void* xyz = nullptr;
    int i1 = 0, j1 = 0, i2 = 0, j2 = 0, dims = 0;
    float conedis = 0;
    bool operator==(const Seen& o) const {
        return valid && o.valid && xyz == o.xyz && i1 == o.i1 && j1 == o.j1 && i2 == o.i2 && j2 == o.j2 &&
               dims == o.dims && conedis == o.conedis;
    }
};
Seen seen;

// Which cells of the window can be seen, once for all passes: in the cone (when culled) and not
// wholly outside the window's clip volume; and of the battle's grid in 3-D, which cells the plain
// pass draws (a texture that is neither loaded nor water is left out).
void see_cells(const Seen& w) {
    float(*xyz)[GRID_N][3] = static_cast<float(*)[GRID_N][3]>(const_cast<void*>(w.xyz));
    const int i1 = w.i1, j1 = w.j1, i2 = w.i2, j2 = w.j2, dimensions = w.dims;
    const float conedis = w.conedis;
    refresh_cache(xyz, i1, j1, i2, j2, dimensions);
    TerrainCache& c = cache;
    const int nj = c.j2 - c.j1 + 1;
    auto cell_at = [nj](int i, int j) { return size_t(i - cache.i1) * size_t(nj) + size_t(j - cache.j1); };
    const bool culled = conedis >= 0;
    if (culled) {
        set_cone(conedis);
        for (int i = i1; i <= i2; ++i)
            for (int j = j1; j <= j2; ++j) ter_inrange[i][j] = char(in_cone(xyz[i][j][0] + 25, xyz[i][j][2] - 25));
    }
    std::memset(visible_cell, 0, c.cells.size());  // nothing outside the window
    for (int i = i1; i < i2; ++i)
        for (int j = j1; j < j2; ++j) {
            const size_t at = cell_at(i, j);
            const float* b = &c.boxes[at * 6];
            visible_cell[at] = char((!culled || ter_inrange[i][j]) && view_frustum_box(b, b + 3));
        }
    const int ntex = int(c.layers.size());
    const bool battle_grid = dimensions == 3 && xyz == planexyz;
    last_drawn.valid = false;
    if (battle_grid) {
        std::memset(drawn_cell, 0, c.cells.size());
        for (int i = i1; i < i2; ++i)
            for (int j = j1; j < j2; ++j) {
                const size_t at = cell_at(i, j);
                const int t = c.cells[at].tex;
                drawn_cell[at] =
                    char(visible_cell[at] && t >= 0 && t < ntex && (ram.vram[t] > 0 || con.tex_is_water[t] != 0));
            }
        last_drawn = LastDrawn{true, i1, j1, i2, j2};
    }
}

}  // namespace

void ret_water_st(float x, float z, float* st) {
    const float s1 = 5 * x - wave_dx, t1 = -5 * z - wave_dz;
    st[0] = s1 * coswindpsi_ppm - t1 * sinwindpsi_ppm;
    st[1] = t1 * coswindpsi_ppm + s1 * sinwindpsi_ppm;
}

void ret_water_land_color_state(int is_water, int is_clear, int tex, int fog, int deR, int deW) {
    if (is_water) {
        OGL_setstate(fog, tex, LIT_OFF, ALPHA_TEST_OFF, BLEND_OFF, deR, deW);
        if (map_dimensions == 2) OGL_setcolorRGBA(45 / 255.0f, 65 / 255.0f, 75 / 255.0f, 1, 1);
        else OGL_setcolorRGBA(con.rgb_water[0], con.rgb_water[1], con.rgb_water[2], 1, 1);
        return;
    }
    OGL_setstate(fog, tex, LIT_ON, ALPHA_TEST_OFF, is_clear ? BLEND_ON : BLEND_OFF, deR, deW);
    OGL_setcolorRGBA(1, 1, 1, 1, 1);
}

void terrain_forget() { cache.valid = last_drawn.valid = seen.valid = false; }

void terrain_see(float (*xyz)[GRID_N][3], int i1, int j1, int i2, int j2, int dimensions, float conedis) {
    i1 = intlim(i1, 0, GRID_LAST), i2 = intlim(i2, 0, GRID_LAST), j1 = intlim(j1, 0, GRID_LAST),
    j2 = intlim(j2, 0, GRID_LAST);
    i2 = std::max(i2, i1), j2 = std::max(j2, j1);
    seen = Seen{true, xyz, i1, j1, i2, j2, dimensions, conedis};
    see_cells(seen);
}

namespace {

// Blocks of 8 x 8 cells of the grid, for terrain_drawn_ground: their lowest and highest ground and
// whether the clip volume holds any of them, worked out once a frame when first asked.
constexpr int kBlock = 8, kBlocks = (GRID_LAST + kBlock - 1) / kBlock;
// Its box is laid out once for each layout of the terrain cache (the world's grid as it was then),
// whether the clip volume holds it once a frame.
struct GroundBlock {
    int layout = 0, stamp = 0;
    float lo[3] = {}, hi[3] = {};
    bool in_view = true;
};
GroundBlock ground_block[kBlocks][kBlocks];
int ground_stamp = 0;

const GroundBlock& block_of(int i, int j) {
    GroundBlock& g = ground_block[i / kBlock][j / kBlock];
    if (g.stamp == ground_stamp && g.layout == cache_layouts) return g;
    if (g.layout != cache_layouts) {
        g.layout = cache_layouts;
        const int i0 = i / kBlock * kBlock, j0 = j / kBlock * kBlock;
        const int i1 = std::min(i0 + kBlock, GRID_LAST), j1 = std::min(j0 + kBlock, GRID_LAST);
        for (int k = 0; k < 3; ++k) g.lo[k] = 1e30f, g.hi[k] = -1e30f;
        for (int a = i0; a <= i1; ++a)
            for (int b = j0; b <= j1; ++b)
                for (int k = 0; k < 3; ++k)
                    g.lo[k] = std::min(g.lo[k], planexyz[a][b][k] - 1),
                    g.hi[k] = std::max(g.hi[k], planexyz[a][b][k] + 1);
    }
    g.stamp = ground_stamp;
    g.in_view = view_frustum_box(g.lo, g.hi);
    return g;
}

}  // namespace

int terrain_drawn_ground(float x, float z, int max, float* reach, float* low, float* high) {
    const LastDrawn& d = last_drawn;
    const TerrainCache& c = cache;
    if (!d.valid || !c.valid || max <= 0) return 0;
    ++ground_stamp;
    const int nj = c.j2 - c.j1 + 1;
    // the cell under the point (the grid's x goes with i, its z with j)
    int ic = -1, jc = -1;
    for (int i = d.i1; i < d.i2 && ic < 0; ++i)
        if (std::min(planexyz[i][d.j1][0], planexyz[i + 1][d.j1][0]) <= x &&
            x <= std::max(planexyz[i][d.j1][0], planexyz[i + 1][d.j1][0]))
            ic = i;
    for (int j = d.j1; j < d.j2 && jc < 0; ++j)
        if (std::min(planexyz[d.i1][j][2], planexyz[d.i1][j + 1][2]) <= z &&
            z <= std::max(planexyz[d.i1][j][2], planexyz[d.i1][j + 1][2]))
            jc = j;
    if (ic < 0 || jc < 0) return 0;
    float lo_y = 1e30f, hi_y = -1e30f;
    int n = 0;
    for (int r = 0; n < max; ++r) {
        // ring r: the cells r away from the point's cell; a cell that was not drawn (outside the
        // window, culled or without a texture) matters only where the clip volume holds it
        if (ic - r < 0 || jc - r < 0 || ic + r >= GRID_LAST || jc + r >= GRID_LAST) break;
        bool whole = true;
        for (int i = ic - r; i <= ic + r && whole; ++i) {
            const int step = (i == ic - r || i == ic + r) ? 1 : 2 * r;  // the whole row at the ends, else its two ends
            for (int j = jc - r; j <= jc + r && whole; j += std::max(step, 1)) {
                const GroundBlock& g = block_of(i, j);
                lo_y = std::min(lo_y, g.lo[1]), hi_y = std::max(hi_y, g.hi[1]);
                if (!g.in_view) continue;
                if (i >= d.i1 && i < d.i2 && j >= d.j1 && j < d.j2) {
                    const size_t at = size_t(i - c.i1) * size_t(nj) + size_t(j - c.j1);
                    const float* b = &c.boxes[at * 6];
                    if (!drawn_cell[at] && view_frustum_box(b, b + 3)) whole = false;
                } else {
                    float b[6];
                    view_cell_box(planexyz, i, j, 0, b, b + 3);
                    if (view_frustum_box(b, b + 3)) whole = false;
                }
            }
        }
        if (!whole) break;
        const float xa = planexyz[ic - r][jc][0], xb = planexyz[ic + r + 1][jc][0];
        const float za = planexyz[ic][jc - r][2], zb = planexyz[ic][jc + r + 1][2];
        reach[n] =
            std::min({x - std::min(xa, xb), std::max(xa, xb) - x, z - std::min(za, zb), std::max(za, zb) - z}) - 1;
        low[n] = lo_y, high[n] = hi_y;
        ++n;
    }
    return n;
}

float terrain_water_phase() { return water_phase; }
void terrain_set_water(float phase, float dx, float dz) { water_phase = phase, wave_dx = dx, wave_dz = dz; }
void terrain_wave_offsets(float* dx, float* dz) { *dx = wave_dx, *dz = wave_dz; }

void terrain_grid_2d_3d(float (*xyz)[GRID_N][3], int i1, int j1, int i2, int j2, int iview, int jview, int dimensions,
                        float conedis, int do_borders) {
    i1 = intlim(i1, 0, GRID_LAST), i2 = intlim(i2, 0, GRID_LAST), j1 = intlim(j1, 0, GRID_LAST),
    j2 = intlim(j2, 0, GRID_LAST);
    i2 = std::max(i2, i1), j2 = std::max(j2, j1);  // an empty window holds no cells either way
    map_dimensions = dimensions;
    const int fog = dimensions == 3 ? 2 : 3, deR = dimensions == 3 ? 10 : 11, deW = dimensions == 3 ? 12 : 13;

    // the water's drift with the wind
    const float* w = sta2.wnd_xyz;
    const float water_x = 0.5f * w[0], water_z = 0.5f * w[2];
    const float water_d = std::atan2(w[0], w[2]);
    wave_dx = fltwrap(wave_dx + water_x * mnw.prd, -1000, 1000);
    wave_dz = fltwrap(wave_dz + water_z * mnw.prd, -1000, 1000);
    sinwindpsi_ppm = std::sin(water_d) * kPolysPerMeter;
    coswindpsi_ppm = std::cos(water_d) * kPolysPerMeter;

    // which cells of the window can be seen (worked out already when the frame looked ahead)
    const Seen wanted{true, xyz, i1, j1, i2, j2, dimensions, conedis};
    if (!(seen == wanted)) see_cells(wanted);
    seen.valid = false;
    TerrainCache& c = cache;
    const int nj = c.j2 - c.j1 + 1;  // the cache's cells: (i - c.i1) * nj + (j - c.j1)
    auto cell_at = [nj](int i, int j) { return size_t(i - cache.i1) * size_t(nj) + size_t(j - cache.j1); };

    // plain pass, one texture at a time; the cells round the viewer each with coordinates of their
    // own.  One sweep over the window sorts the cells it sees to their textures, in drawing order.
    const int ntex = int(c.layers.size());
    // Only the vertices drawn are copied out (the rasteriser shades every vertex between the
    // lowest and highest index of a draw), a strip's cells sharing their pairs as before.
    for (TexLayer& L : c.layers)
        L.ix.clear(), L.ix_clear.clear(), L.out.clear(), L.last_i = L.last_j = -9, L.last_flat = false;
    const FogFree fog_free = fog_free_view(fog);
    // cells this far from the viewer's, in either direction, lie wholly ahead of the eye wherever
    // the window's volume meets them (the fog's distance is affine over a flat row only there)
    constexpr int kMergeFrom = 8;
    char wet_tex[LAND_TEX_SLOTS];
    for (int t = 0; t < LAND_TEX_SLOTS; ++t) wet_tex[t] = char(con.tex_is_water[t] != 0);
    for (int j = j1; j < j2; ++j)
        for (int i = i1; i < i2; ++i) {
            const size_t at = cell_at(i, j);
            const CellRef& cr = c.cells[at];
            if (cr.tex < 0 || !visible_cell[at]) continue;
            const int t = cr.tex;
            TexLayer& L = c.layers[size_t(t)];
            const bool clear = fog_free.near(xyz, i, j);
            unsigned a0, a1;
            if (i >= iview - 1 && i <= iview + 2 && j >= jview - 1 && j <= jview + 2) {
                const float tiles = con.tex_tiles[t] > 0 ? con.tex_tiles[t] : 1;
                const float s_rep_rat = 1 / tiles;
                const int i_offset = int_seedrand(0, int(tiles), j % GRID_N);
                float slo = float(i + i_offset) * s_rep_rat;
                while (slo > 1) slo -= 1;
                const float shi = slo + s_rep_rat;
                a0 = unsigned(L.out.size()), a1 = a0 + 2;
                L.out.push_back(grid_vertex(xyz, i, j, slo, 0));
                L.out.push_back(grid_vertex(xyz, i, j + 1, slo, 1));
                L.out.push_back(grid_vertex(xyz, i + 1, j, shi, 0));
                L.out.push_back(grid_vertex(xyz, i + 1, j + 1, shi, 1));
                L.last_i = -9;  // its corners are its own
            } else {
                const PlainVertex* v = &L.v[cr.first];
                // With the level of detail on, a row of flat cells on one texture well ahead of the
                // viewer goes out as one pair of triangles: on one plane, with one normal and the
                // texture's coordinates running straight on, it shows the same pixels.
                const bool flat = plot_level_of_detail && cr.flat && !wet_tex[t] &&
                                  std::max(std::abs(i - iview), std::abs(j - jview)) >= kMergeFrom;
                if (L.last_i == i - 1 && L.last_j == j) {
                    if (flat && L.last_flat && clear == L.last_clear) {
                        L.out[L.last_pair] = v[2];
                        L.out[L.last_pair + 1] = v[3];
                        L.last_i = i;
                        continue;
                    }
                    a0 = L.last_pair;
                } else {
                    a0 = unsigned(L.out.size());
                    L.out.push_back(v[0]);
                    L.out.push_back(v[1]);
                }
                a1 = unsigned(L.out.size());
                L.out.push_back(v[2]);
                L.out.push_back(v[3]);
                L.last_i = i, L.last_j = j, L.last_pair = a1, L.last_flat = flat, L.last_clear = clear;
            }
            const unsigned b0 = a0 + 1, b1 = a1 + 1;
            std::vector<unsigned>& ix = clear ? L.ix_clear : L.ix;
            ix.insert(ix.end(), {b0, a1, a0, b0, b1, a1});
        }
    int last_state = -1, last_set = -1;  // the last texture that set the drawing state, and its draw
    for (int t = 0; t < ntex; ++t) {
        const bool wet = con.tex_is_water[t] != 0;
        if (!(ram.vram[t] > 0) && !wet) continue;
        int tex = TEX_LAND + t;
        if (wet) {
            water_phase = fltwrap(water_phase + 0.5f * mnw.prd, 0, 1);
            tex = TEX_SEA_FIRST + intround((TEX_SEA_COUNT - 1) * water_phase);
        }
        last_state = t;
        TexLayer& L = c.layers[size_t(t)];
        if (!L.ix.empty() || !L.ix_clear.empty()) {
            if (wet)
                for (PlainVertex& v : L.out) water_coords(v.p, v.st);
            ret_water_land_color_state(wet, 0, 1, fog, deR, deW);
            last_set = t;
            draw_plain(tex, L);
        }
    }
    // the drawing state as the last texture leaves it, drawn or not
    if (last_state >= 0 && last_state != last_set)
        ret_water_land_color_state(con.tex_is_water[last_state] != 0, 0, 1, fog, deR, deW);

    // border pass: the overlays of each border cell through their masks, the ones seen copied out
    // in drawing order, one draw for each run of the same texture and mask
    if (do_borders && !c.overlays.empty()) {
        const std::vector<Overlay>& ov = c.overlays;
        std::vector<BorderVertex>& bv = c.border_out;
        std::vector<size_t>& runs = c.border_runs;  // per run: its first overlay, its end in bv
        bv.clear();
        runs.clear();
        for (size_t k = 0; k < ov.size(); ++k) {
            const Overlay& o = ov[k];
            if (!visible_cell[cell_at(o.i, o.j)]) continue;
            if (runs.empty() || ov[runs[runs.size() - 2]].key != o.key) runs.insert(runs.end(), {k, 0});
            bv.insert(bv.end(), &c.border_v[4 * k], &c.border_v[4 * k + 4]);
            runs.back() = bv.size();
        }
        if (!bv.empty()) {
            ret_water_land_color_state(0, 1, 2, fog, deR, 13);
            // the colour from the land texture, the alpha from the mask
            set_env(GL_TEXTURE0, GL_MODULATE);
            set_env(GL_TEXTURE1, GL_REPLACE);
            OGL_poly_offset(1);
            const GLsizei stride = sizeof(BorderVertex);
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            glVertexPointer(3, GL_FLOAT, stride, bv[0].p);
            glNormalPointer(GL_FLOAT, stride, bv[0].n);
            glClientActiveTexture(GL_TEXTURE1);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, stride, bv[0].mst);
            glClientActiveTexture(GL_TEXTURE0);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, stride, bv[0].st);
            size_t from = 0;
            for (size_t r = 0; r < runs.size(); r += 2) {
                const Overlay& o = ov[runs[r]];
                OGL_bindtex(BORD_planetex[o.i][o.j][o.k], 1);
                OGL_bindtex(BORD_alphatex[o.i][o.j][o.k], 2);
                glDrawArrays(GL_QUADS, GLint(from), GLsizei(runs[r + 1] - from));
                from = runs[r + 1];
            }
            glClientActiveTexture(GL_TEXTURE1);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glClientActiveTexture(GL_TEXTURE0);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_NORMAL_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
            // unit 2 back to its usual modulate, so no later draw inherits the mask's mode
            set_env(GL_TEXTURE1, GL_MODULATE);
            OGL_poly_offset(0);
            glDepthMask(deW == 12 ? GL_TRUE : GL_FALSE);
        }
    }
}
