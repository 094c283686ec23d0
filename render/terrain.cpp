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
#include <cstring>
#include <vector>

#include "gfx/kv_graph.h"
#include "render/kv_map_tex.h"
#include "render/kv_view_cone.h"
#include "render/plot_frame.h"
#include "render/view_frustum.h"
#include "shell/kv_types.h"
#include "util/kv_math.h"

namespace {

char ter_inrange[512][512];
int map_dimensions = 3;
float wave_dx = 0, wave_dz = 0;
float sinwindpsi_ppm = 0, coswindpsi_ppm = 0.02f;
float water_phase = 0;

constexpr float kPolysPerMeter = 0.02f;
constexpr int kWaterTex = 170;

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
    std::vector<PlainVertex> v;
    size_t base = 0;              // vertices kept from frame to frame; the viewer's cells follow
    std::vector<unsigned> ix;     // this frame's triangles
};
struct CellRef {
    signed char tex;  // the land texture of the plain pass, -1 for none
    unsigned first;   // index of its vertex pair at i in the texture's array
};
struct TerrainCache {
    bool valid = false;
    const void* grid = nullptr;
    int i1 = 0, j1 = 0, i2 = 0, j2 = 0, dims = 0, num_texes = 0;
    unsigned long long print = 0;  // fingerprint of the grid data under the window
    float tiles[49] = {};
    char wet[49] = {};
    std::vector<TexLayer> layers;
    std::vector<CellRef> cells;      // (i - i1) * nj + (j - j1)
    std::vector<float> boxes;        // per cell lo xyz, hi xyz
    std::vector<Overlay> overlays;   // sorted by key
    std::vector<BorderVertex> border_v;
    std::vector<unsigned> border_ix;
};
TerrainCache cache;
char visible_cell[512 * 512];

void water_coords(const float* p, float* st) {
    ret_water_st(p[0], map_dimensions == 2 ? p[1] : p[2], st);
}

PlainVertex grid_vertex(float (*xyz)[512][3], int i, int j, float s, float t) {
    PlainVertex v;
    const float* p = xyz[i][j];
    const float* n = planenrml[i][j];
    for (int k = 0; k < 3; ++k) v.p[k] = p[k], v.n[k] = n[k];
    v.st[0] = s, v.st[1] = t;
    return v;
}

int plain_tex_of(int i, int j) {
    const int pt = PLOT_planetex[i][j];
    if (pt >= 0 && pt < 49) return pt;
    if (pt >= BORDER_CELL) {
        const int b = BORD_planetex[i][j][0];
        if (b >= 0 && b < 49) return b;
    }
    return -1;
}

// A hash of everything the window's geometry is made from: the grid points and normals of its
// vertices and the textures and overlays of its cells.
unsigned long long fingerprint(float (*xyz)[512][3], int i1, int j1, int i2, int j2) {
    unsigned long long h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t k = 0; k + 8 <= n; k += 8) {
            unsigned long long w;
            std::memcpy(&w, b + k, 8);
            h = (h ^ w) * 1099511628211ull;
            h ^= h >> 29;
        }
        for (size_t k = n / 8 * 8; k < n; ++k) h = (h ^ b[k]) * 1099511628211ull;
    };
    for (int i = i1; i <= i2; ++i) {
        const size_t nj = size_t(j2 - j1 + 1);
        mix(xyz[i][j1], nj * 3 * sizeof(float));
        mix(planenrml[i][j1], nj * 3 * sizeof(float));
        mix(&PLOT_planetex[i][j1], nj * sizeof(int));
        mix(BORD_planetex[i][j1], nj * 4 * sizeof(int));
        mix(BORD_alphatex[i][j1], nj * 4 * sizeof(int));
    }
    return h;
}

void build_cache(float (*xyz)[512][3], int i1, int j1, int i2, int j2) {
    TerrainCache& c = cache;
    const int ntex = std::min(con.num_land_texes, 49);
    c.layers.assign(size_t(std::max(ntex, 0)), TexLayer{});
    const int ni = i2 - i1 + 1, nj = j2 - j1 + 1;
    c.cells.assign(size_t(ni) * size_t(nj), CellRef{-1, 0});
    c.boxes.assign(size_t(ni) * size_t(nj) * 6, 0);

    // the plain pass: per texture, per column, a vertex pair at every i of a run and one after it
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
            const int i_offset = int_seedrand(0, int(tiles), j % 512);
            if (run_tex != t) {
                const float s = float(i + i_offset) * s_rep_rat;
                L.v.push_back(grid_vertex(xyz, i, j, s, 0));
                L.v.push_back(grid_vertex(xyz, i, j + 1, s, 1));
            }
            cr.tex = static_cast<signed char>(t);
            cr.first = unsigned(L.v.size() - 2);
            const float s = float(i + 1 + i_offset) * s_rep_rat;
            L.v.push_back(grid_vertex(xyz, i + 1, j, s, 0));
            L.v.push_back(grid_vertex(xyz, i + 1, j + 1, s, 1));
            run_tex = t;
        }
    }
    for (TexLayer& L : c.layers) L.base = L.v.size();

    // the cells' boxes, a metre larger all round so rounding never loses an edge
    for (int i = i1; i < i2; ++i)
        for (int j = j1; j < j2; ++j) {
            float* b = &c.boxes[(size_t(i - i1) * nj + size_t(j - j1)) * 6];
            for (int k = 0; k < 3; ++k) b[k] = 1e30f, b[3 + k] = -1e30f;
            for (int di = 0; di <= 1; ++di)
                for (int dj = 0; dj <= 1; ++dj)
                    for (int k = 0; k < 3; ++k) {
                        const float q = xyz[i + di][j + dj][k];
                        b[k] = std::min(b[k], q - 1), b[3 + k] = std::max(b[3 + k], q + 1);
                    }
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
                if (slot < 0 || slot >= 49 || code < 0 || code > 13) continue;  // no such overlay
                c.overlays.push_back({((k - 1) * 49 + slot) * 14 + code, i, j, k});
            }
        }
    std::stable_sort(c.overlays.begin(), c.overlays.end(), [](const Overlay& a, const Overlay& b) { return a.key < b.key; });
    c.border_v.clear();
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

// Makes sure the cache holds the window; remade when the window, the grid or the textures change.
void refresh_cache(float (*xyz)[512][3], int i1, int j1, int i2, int j2, int dims) {
    TerrainCache& c = cache;
    const unsigned long long print = fingerprint(xyz, i1, j1, i2, j2);
    bool same = c.valid && c.grid == static_cast<const void*>(xyz) && c.i1 == i1 && c.j1 == j1 && c.i2 == i2 &&
                c.j2 == j2 && c.dims == dims && c.num_texes == con.num_land_texes && c.print == print;
    for (int t = 0; t < 49 && same; ++t)
        same = c.tiles[t] == con.tex_tiles[t] && c.wet[t] == char(con.tex_is_water[t] != 0);
    if (same) return;
    c.grid = xyz, c.i1 = i1, c.j1 = j1, c.i2 = i2, c.j2 = j2, c.dims = dims, c.num_texes = con.num_land_texes;
    c.print = print;
    for (int t = 0; t < 49; ++t) c.tiles[t] = con.tex_tiles[t], c.wet[t] = char(con.tex_is_water[t] != 0);
    build_cache(xyz, i1, j1, i2, j2);
}

void draw_plain(int tex, const TexLayer& L) {
    OGL_bindtex(tex, 1);
    glInterleavedArrays(GL_T2F_N3F_V3F, 0, L.v.data());
    glDrawElements(GL_TRIANGLES, GLsizei(L.ix.size()), GL_UNSIGNED_INT, L.ix.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void set_env(GLenum unit, GLint mode) {
    glActiveTexture(unit);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace

void ret_water_st(float x, float z, float* st) {
    const float s1 = 5 * x - wave_dx, t1 = -5 * z - wave_dz;
    st[0] = s1 * coswindpsi_ppm - t1 * sinwindpsi_ppm;
    st[1] = t1 * coswindpsi_ppm + s1 * sinwindpsi_ppm;
}

void ret_water_land_color_state(int is_water, int is_clear, int tex, int fog, int deR, int deW) {
    if (is_water) {
        OGL_setstate(fog, tex, 5, 7, 9, deR, deW);
        if (map_dimensions == 2) OGL_setcolorRGBA(45 / 255.0f, 65 / 255.0f, 75 / 255.0f, 1, 1);
        else OGL_setcolorRGBA(con.rgb_water[0], con.rgb_water[1], con.rgb_water[2], 1, 1);
        return;
    }
    OGL_setstate(fog, tex, 4, 7, is_clear ? 8 : 9, deR, deW);
    OGL_setcolorRGBA(1, 1, 1, 1, 1);
}

float terrain_water_phase() { return water_phase; }
void terrain_wave_offsets(float* dx, float* dz) { *dx = wave_dx, *dz = wave_dz; }

void terrain_grid_2d_3d(float (*xyz)[512][3], int i1, int j1, int i2, int j2, int iview, int jview,
                        int dimensions, float conedis, int do_borders) {
    i1 = intlim(i1, 0, 511), i2 = intlim(i2, 0, 511), j1 = intlim(j1, 0, 511), j2 = intlim(j2, 0, 511);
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

    // which cells of the window can be seen, once for all passes: in the cone (when culled) and not
    // wholly outside the window's clip volume
    refresh_cache(xyz, i1, j1, i2, j2, dimensions);
    TerrainCache& c = cache;
    const int nj = j2 - j1 + 1;
    const bool culled = conedis >= 0;
    if (culled) {
        set_cone(conedis);
        for (int i = i1; i <= i2; ++i)
            for (int j = j1; j <= j2; ++j) ter_inrange[i][j] = char(in_cone(xyz[i][j][0] + 25, xyz[i][j][2] - 25));
    }
    for (int i = i1; i < i2; ++i)
        for (int j = j1; j < j2; ++j) {
            const size_t at = size_t(i - i1) * nj + size_t(j - j1);
            const float* b = &c.boxes[at * 6];
            visible_cell[at] = char((!culled || ter_inrange[i][j]) && view_frustum_box(b, b + 3));
        }

    // plain pass, one texture at a time; the cells round the viewer each with coordinates of their
    // own.  One sweep over the window sorts the cells it sees to their textures, in drawing order.
    const int ntex = int(c.layers.size());
    for (TexLayer& L : c.layers) L.ix.clear();
    for (int j = j1; j < j2; ++j)
        for (int i = i1; i < i2; ++i) {
            const size_t at = size_t(i - i1) * nj + size_t(j - j1);
            const CellRef& cr = c.cells[at];
            if (cr.tex < 0 || !visible_cell[at]) continue;
            const int t = cr.tex;
            TexLayer& L = c.layers[size_t(t)];
            unsigned a0 = cr.first;
            if (i >= iview - 1 && i <= iview + 2 && j >= jview - 1 && j <= jview + 2) {
                const float tiles = con.tex_tiles[t] > 0 ? con.tex_tiles[t] : 1;
                const float s_rep_rat = 1 / tiles;
                const int i_offset = int_seedrand(0, int(tiles), j % 512);
                float slo = float(i + i_offset) * s_rep_rat;
                while (slo > 1) slo -= 1;
                const float shi = slo + s_rep_rat;
                a0 = unsigned(L.v.size());
                L.v.push_back(grid_vertex(xyz, i, j, slo, 0));
                L.v.push_back(grid_vertex(xyz, i, j + 1, slo, 1));
                L.v.push_back(grid_vertex(xyz, i + 1, j, shi, 0));
                L.v.push_back(grid_vertex(xyz, i + 1, j + 1, shi, 1));
            }
            const unsigned b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
            L.ix.insert(L.ix.end(), {b0, a1, a0, b0, b1, a1});
        }
    int last_state = -1, last_set = -1;  // the last texture that set the drawing state, and its draw
    for (int t = 0; t < ntex; ++t) {
        const bool wet = con.tex_is_water[t] != 0;
        if (!(ram.vram[t] > 0) && !wet) continue;
        int tex = t;
        if (wet) {
            water_phase = fltwrap(water_phase + 0.5f * mnw.prd, 0, 1);
            tex = kWaterTex + intround(15 * water_phase);
        }
        last_state = t;
        TexLayer& L = c.layers[size_t(t)];
        if (!L.ix.empty()) {
            if (wet)
                for (PlainVertex& v : L.v) water_coords(v.p, v.st);
            ret_water_land_color_state(wet, 0, 1, fog, deR, deW);
            last_set = t;
            draw_plain(tex, L);
        }
    }
    for (TexLayer& L : c.layers) L.v.resize(L.base);  // the viewer's cells are the frame's own
    // the drawing state as the last texture leaves it, drawn or not
    if (last_state >= 0 && last_state != last_set)
        ret_water_land_color_state(con.tex_is_water[last_state] != 0, 0, 1, fog, deR, deW);

    // border pass: the overlays of each border cell through their masks
    if (do_borders && !c.overlays.empty()) {
        const std::vector<Overlay>& ov = c.overlays;
        bool any = false;
        for (const Overlay& o : ov)
            if (visible_cell[size_t(o.i - i1) * nj + size_t(o.j - j1)]) {
                any = true;
                break;
            }
        if (any) {
            ret_water_land_color_state(0, 1, 2, fog, deR, 13);
            // the colour from the land texture, the alpha from the mask
            set_env(GL_TEXTURE0, GL_MODULATE);
            set_env(GL_TEXTURE1, GL_REPLACE);
            OGL_poly_offset(1);
            const GLsizei stride = sizeof(BorderVertex);
            const BorderVertex* bv = c.border_v.data();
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
            size_t first = 0;
            while (first < ov.size()) {
                size_t last = first;
                std::vector<unsigned>& ix = c.border_ix;
                ix.clear();
                for (; last < ov.size() && ov[last].key == ov[first].key; ++last) {
                    const Overlay& o = ov[last];
                    if (!visible_cell[size_t(o.i - i1) * nj + size_t(o.j - j1)]) continue;
                    const unsigned q = unsigned(4 * last);
                    ix.insert(ix.end(), {q, q + 1, q + 2, q + 3});
                }
                if (!ix.empty()) {
                    const Overlay& o = ov[first];
                    OGL_bindtex(BORD_planetex[o.i][o.j][o.k], 1);
                    OGL_bindtex(BORD_alphatex[o.i][o.j][o.k], 2);
                    glDrawElements(GL_QUADS, GLsizei(ix.size()), GL_UNSIGNED_INT, ix.data());
                }
                first = last;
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
