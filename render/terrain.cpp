// The terrain mesh of the battle: the visible window of the grid, each land texture in strips
// along i (one run per column, a fixed random tile offset per column), the cells round the viewer
// one by one with their coordinates brought near 0, water with its 16 animated frames drifting
// with the wind, and the border overlays that blend neighbouring land textures through their
// alpha masks.  Everything goes out as vertex arrays, one draw per texture (per texture and mask
// for the overlays), built from the grid each frame.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/kv_graph.h"
#include "render/kv_map_tex.h"
#include "render/kv_view_cone.h"
#include "render/plot_frame.h"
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

std::vector<PlainVertex> plain_v;
std::vector<unsigned> plain_ix;
std::vector<BorderVertex> border_v;
std::vector<Overlay> overlays;

void water_coords(const float* p, float* st) {
    ret_water_st(p[0], map_dimensions == 2 ? p[1] : p[2], st);
}

// Adds grid vertex (i, j) with coordinates (s, t), or water coordinates.
unsigned add_vertex(float (*xyz)[512][3], int i, int j, float s, float t, bool wet) {
    PlainVertex v;
    const float* p = xyz[i][j];
    const float* n = planenrml[i][j];
    for (int k = 0; k < 3; ++k) v.p[k] = p[k], v.n[k] = n[k];
    if (wet) water_coords(p, v.st);
    else v.st[0] = s, v.st[1] = t;
    plain_v.push_back(v);
    return unsigned(plain_v.size() - 1);
}

// The two triangles of cell (i, j) from the vertex pairs of its rows i and i + 1 (a = (i, j),
// b = (i, j + 1)); both split the cell from corner (i, j + 1) to corner (i + 1, j).
void add_cell(unsigned a0, unsigned b0, unsigned a1, unsigned b1) {
    plain_ix.insert(plain_ix.end(), {b0, a1, a0, b0, b1, a1});
}

void draw_plain(int tex) {
    if (plain_ix.empty()) return;
    OGL_bindtex(tex, 1);
    glInterleavedArrays(GL_T2F_N3F_V3F, 0, plain_v.data());
    glDrawElements(GL_TRIANGLES, GLsizei(plain_ix.size()), GL_UNSIGNED_INT, plain_ix.data());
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

    // which cells of the window can be seen, once for all passes
    const bool culled = conedis >= 0;
    if (culled) {
        set_cone(conedis);
        for (int i = i1; i <= i2; ++i)
            for (int j = j1; j <= j2; ++j) ter_inrange[i][j] = char(in_cone(xyz[i][j][0] + 25, xyz[i][j][2] - 25));
    }
    auto visible = [&](int i, int j) { return !culled || ter_inrange[i][j]; };

    // plain pass, one texture at a time
    for (int t = 0; t < con.num_land_texes && t < 49; ++t) {
        const bool wet = con.tex_is_water[t] != 0;
        if (!(ram.vram[t] > 0) && !wet) continue;
        const float tiles = con.tex_tiles[t] > 0 ? con.tex_tiles[t] : 1;
        const int num_tiles = int(tiles);
        const float s_rep_rat = 1 / tiles;
        ret_water_land_color_state(wet, 0, 1, fog, deR, deW);
        int tex = t;
        if (wet) {
            water_phase = fltwrap(water_phase + 0.5f * mnw.prd, 0, 1);
            tex = kWaterTex + intround(15 * water_phase);
        }
        plain_v.clear();
        plain_ix.clear();
        for (int j = j1; j < j2; ++j) {
            const int i_offset = int_seedrand(0, num_tiles, j % 512);
            bool open = false;
            unsigned pa = 0, pb = 0;  // the strip's last vertex pair
            auto pair_at = [&](int i, float s) {
                const unsigned a = add_vertex(xyz, i, j, s, 0, wet), b = add_vertex(xyz, i, j + 1, s, 1, wet);
                if (open) add_cell(pa, pb, a, b);
                pa = a, pb = b;
            };
            for (int i = i1; i <= i2; ++i) {
                const float s_strip = float(i + i_offset) * s_rep_rat;
                const int pt = PLOT_planetex[i][j];
                const bool drawable = i < i2 && visible(i, j) &&
                                      (pt == t || (pt >= BORDER_CELL && BORD_planetex[i][j][0] == t));
                const bool near = i >= iview - 1 && i <= iview + 2 && j >= jview - 1 && j <= jview + 2;
                if (drawable && near) {
                    if (open) pair_at(i, s_strip), open = false;
                    float slo = s_strip;
                    while (slo > 1) slo -= 1;
                    const float shi = slo + s_rep_rat;
                    const unsigned a0 = add_vertex(xyz, i, j, slo, 0, wet), b0 = add_vertex(xyz, i, j + 1, slo, 1, wet);
                    const unsigned a1 = add_vertex(xyz, i + 1, j, shi, 0, wet),
                                   b1 = add_vertex(xyz, i + 1, j + 1, shi, 1, wet);
                    add_cell(a0, b0, a1, b1);
                } else if (drawable) {
                    pair_at(i, s_strip);
                    open = true;
                } else if (open) {
                    pair_at(i, s_strip);
                    open = false;
                }
            }
        }
        draw_plain(tex);
    }

    // border pass: the overlays of each border cell through their masks
    if (do_borders) {
        overlays.clear();
        for (int i = i1; i < i2; ++i)
            for (int j = j1; j < j2; ++j) {
                if (!visible(i, j) || PLOT_planetex[i][j] < BORDER_CELL) continue;
                for (int k = 1; k <= 3; ++k) {
                    const int slot = BORD_planetex[i][j][k];
                    if (k > 1 && slot >= NO_TEX) continue;
                    const int code = BORD_alphatex[i][j][k] - BORDER_CELL - 14 * slot;
                    if (slot < 0 || slot >= 49 || code < 0 || code > 13) continue;  // no such overlay
                    overlays.push_back({((k - 1) * 49 + slot) * 14 + code, i, j, k});
                }
            }
        std::stable_sort(overlays.begin(), overlays.end(), [](const Overlay& a, const Overlay& b) { return a.key < b.key; });
        border_v.clear();
        for (const Overlay& o : overlays) {
            const int slot = BORD_planetex[o.i][o.j][o.k];
            const float s_hi = 1 / (con.tex_tiles[slot] > 0 ? con.tex_tiles[slot] : 1);
            // corners 1, 2, 3, 0: as a quad this splits along the same diagonal as the plain pass
            const int ci[4] = {o.i, o.i + 1, o.i + 1, o.i}, cj[4] = {o.j + 1, o.j + 1, o.j, o.j};
            const float ls[4] = {0, s_hi, s_hi, 0}, lt[4] = {1, 1, 0, 0}, ms[4] = {0, 1, 1, 0};
            for (int c = 0; c < 4; ++c) {
                BorderVertex v;
                const float* p = xyz[ci[c]][cj[c]];
                const float* n = planenrml[ci[c]][cj[c]];
                v.st[0] = ls[c], v.st[1] = lt[c];
                v.mst[0] = ms[c], v.mst[1] = lt[c];
                for (int q = 0; q < 3; ++q) v.p[q] = p[q], v.n[q] = n[q];
                border_v.push_back(v);
            }
        }
        if (!border_v.empty()) {
            ret_water_land_color_state(0, 1, 2, fog, deR, 13);
            // the colour from the land texture, the alpha from the mask
            set_env(GL_TEXTURE0, GL_MODULATE);
            set_env(GL_TEXTURE1, GL_REPLACE);
            OGL_poly_offset(1);
            const GLsizei stride = sizeof(BorderVertex);
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            glVertexPointer(3, GL_FLOAT, stride, border_v[0].p);
            glNormalPointer(GL_FLOAT, stride, border_v[0].n);
            glClientActiveTexture(GL_TEXTURE1);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, stride, border_v[0].mst);
            glClientActiveTexture(GL_TEXTURE0);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, stride, border_v[0].st);
            size_t first = 0;
            while (first < overlays.size()) {
                size_t last = first;
                while (last < overlays.size() && overlays[last].key == overlays[first].key) ++last;
                const Overlay& o = overlays[first];
                OGL_bindtex(BORD_planetex[o.i][o.j][o.k], 1);
                OGL_bindtex(BORD_alphatex[o.i][o.j][o.k], 2);
                glDrawArrays(GL_QUADS, GLint(4 * first), GLsizei(4 * (last - first)));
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
