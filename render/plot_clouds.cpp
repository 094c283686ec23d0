// The weather overhead: a cirrus sheet at cloud height in fair weather; in a thunderstorm a field
// of cumulus billboards with forked lightning beneath, the clouds near a strike lit by its flash.
// The strikes are made in the battle's step (battle/lightning.cpp) and kept in sta2; the drawing
// only shows them.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/draw.h"
#include "gfx/scene_draw.h"
#include "render/plot_frame.h"
#include "render/view_frustum.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "gfx/display_state.h"
#include "gfx/texture_ids.h"
#include "util/numeric.h"
#include "util/random.h"
#include "render/render_services.h"

namespace {

constexpr float HRZ = 150;          // half-width of a cumulus billboard, m
constexpr float VRT = 0.75f * HRZ;  // half-height
constexpr float HRZ_SQR = HRZ * HRZ;
constexpr float HRZ4_SQR = (4 * HRZ) * (4 * HRZ);
// a billboard's corners lie within this of its centre, however it is turned
constexpr float kBillboardReach = 190;
constexpr float FLASH_REACH = 1500;  // m: clouds this close to a strike light up

struct CVtx {
    float x, y, z, s, t, r, g, b, a;
};

// The billboards of a frame: 130 columns of 130 rows at the most.
CVtx cloud_buf[4 * 130 * 130];
float bolt_buf[4 * 19 * 2][3];

void colour_arrays(const CVtx* v, bool tex) {
    glVertexPointer(3, GL_FLOAT, sizeof(CVtx), &v[0].x);
    glColorPointer(4, GL_FLOAT, sizeof(CVtx), &v[0].r);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    if (tex) {
        glTexCoordPointer(2, GL_FLOAT, sizeof(CVtx), &v[0].s);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

// The sheets are mostly clear: an alpha test passes over their clear texels, which blending would
// leave as they are anyway, instead of blending them.  The test is off again afterwards.
GLint alpha_func_was = GL_GREATER;
GLfloat alpha_ref_was = 0;
void skip_clear_on() {
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alpha_func_was);
    glGetFloatv(GL_ALPHA_TEST_REF, &alpha_ref_was);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_ALPHA_TEST);
}
void skip_clear_off() {
    glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GLenum(alpha_func_was), alpha_ref_was);
}

void arrays_off() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void cirrus_sheet(int step, int i1, int j1, int i2, int j2, float sqrvis) {
    OGL_setstate(STATE_GLOW);
    OGL_bindtex(TEX_CIRRUS, 1);
    glDisable(GL_CULL_FACE);
    const float vx = con.view_xyz[0], vz = con.view_xyz[2];
    // The sheet fades out toward the fog's far distance; a quad whose four corners are clear is
    // left out, so each row goes out as the strips of its runs of quads that show, all the strips
    // of the sheet in one draw.
    static std::vector<CVtx> v;
    static std::vector<GLint> first;
    static std::vector<GLsizei> count;
    v.clear(), first.clear(), count.clear();
    for (int j = j1; j <= j2 - step; j += step) {
        size_t start = v.size();  // the strip being laid out
        auto end_strip = [&]() {
            if (v.size() - start >= 4) first.push_back(GLint(start)), count.push_back(GLsizei(v.size() - start));
            else v.resize(start);
        };
        bool last_clear = true;  // the pair before this one has both corners clear
        for (int i = i1; i <= i2 - step; i += step) {
            const float* c[2] = {planexyz[i][j], planexyz[i][j + step]};
            CVtx pair[2];
            for (int k = 0; k < 2; ++k) {
                const float x = c[k][0], z = c[k][2];
                const float alpha = fltlim(1 - (sqr(vx - x) + sqr(vz - z)) / sqrvis, 0, 1);
                pair[k] = CVtx{x,
                               sta2.cloud_y,
                               z,
                               float(i) / float(step),
                               float(k),
                               r_manual_lighting,
                               g_manual_lighting,
                               b_manual_lighting,
                               alpha};
            }
            const bool clear = !(pair[0].a > 0) && !(pair[1].a > 0);
            if (clear && last_clear) {
                // neither quad on this pair's sides shows: end the run here
                end_strip();
                start = v.size();
            }
            v.push_back(pair[0]), v.push_back(pair[1]);
            last_clear = clear;
        }
        end_strip();
    }
    if (!first.empty()) {
        colour_arrays(v.data(), true);
        skip_clear_on();
        glMultiDrawArrays(GL_QUAD_STRIP, first.data(), count.data(), GLsizei(first.size()));
        skip_clear_off();
        arrays_off();
    }
    glEnable(GL_CULL_FACE);
}

void bolt() {
    OGL_setstate(STATE_3D_PLAIN);
    OGL_setcolorRGBA(filtered_light_r, filtered_light_g, filtered_light_b, 1, 1);
    int n = 0;
    for (int b = 0; b < 4; ++b)
        for (int k = 0; k < 19; ++k) {
            for (int c = 0; c < 3; ++c) bolt_buf[n][c] = sta2.strikeXYZ[b][k][c];
            for (int c = 0; c < 3; ++c) bolt_buf[n + 1][c] = sta2.strikeXYZ[b][k + 1][c];
            n += 2;
        }
    OGL_3dlines(&bolt_buf[0][0], n);
}

// The part of the cumulus texture that is not clear: the box of its texels with alpha above 0, as
// fractions of the texture (s0, t0, s1, t1), read back once for each image loaded.
struct InkBox {
    float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
    int size = 0;
};
InkBox cumulus_ink() {
    static InkBox box;
    static int loads = -1;
    if (loads == OGL_tex_loads()) return box;
    loads = OGL_tex_loads();
    box = InkBox{};
    OGL_bindtex(TEX_CUMULUS, 1);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return box;
    std::vector<unsigned char> a(size_t(w) * size_t(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, a.data());
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (a[size_t(y) * size_t(w) + size_t(x)] > 0)
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) return box;  // wholly clear: drawn whole, as it comes
    box = InkBox{float(x0) / float(w), float(y0) / float(h), float(x1 + 1) / float(w), float(y1 + 1) / float(h),
                 std::max(w, h)};
    return box;
}

// With the level of detail on, a billboard large in the window goes out as the part of it that
// can show: the texture's box of ink, widened by what the filtering can carry past it (a texel and
// a half of the coarser of the two mipmap levels its size in the window makes it sample); the rest
// is clear, which the alpha test passes over anyway.  (s0, t0, s1, t1) is the part to draw.
bool cumulus_part(const CVtx* q, const InkBox& ink, float* s0, float* t0, float* s1, float* t1) {
    if (!plot_level_of_detail || ink.size == 0) return false;
    float px[4], py[4];
    for (int k = 0; k < 4; ++k)
        if (!plot_world_to_window(q[k].x, q[k].y, q[k].z, &px[k], &py[k])) return false;
    float edge = 1e30f;  // the shortest side in the window, pixels
    for (int k = 0; k < 4; ++k) edge = std::min(edge, std::hypot(px[(k + 1) % 4] - px[k], py[(k + 1) % 4] - py[k]));
    const float texels_per_px = float(ink.size) / std::max(edge, 1.0f);
    if (texels_per_px > 8) return false;  // small in the window: it costs little whole
    // the finer level it samples and the next, whose texels reach one and a half of theirs past the ink
    const float level = std::ceil(std::log2(std::max(texels_per_px, 1.0f))) + 1;
    const float margin = (1.5f * std::exp2(level) + 1) / float(ink.size);
    *s0 = std::max(ink.s0 - margin, 0.0f), *t0 = std::max(ink.t0 - margin, 0.0f);
    *s1 = std::min(ink.s1 + margin, 1.0f), *t1 = std::min(ink.t1 + margin, 1.0f);
    return *s0 > 0 || *t0 > 0 || *s1 < 1 || *t1 < 1;
}

void cumulus(int step, int i1, int j1, int i2, int j2, float sqrvis, bool flashing) {
    const float coverage = 100;
    const float vx = con.view_xyz[0], vz = con.view_xyz[2];
    const float man[3] = {r_manual_lighting, g_manual_lighting, b_manual_lighting};
    const float filt[3] = {filtered_light_r, filtered_light_g, filtered_light_b};
    const float sin_the = std::sin(con.view_the * con.degtorad), cos_the = std::cos(con.view_the * con.degtorad);
    const int cap = int(sizeof cloud_buf / sizeof cloud_buf[0]);
    const InkBox ink = cumulus_ink();
    int n = 0;
    for (int i = i1; i < i2 && n + 4 <= cap; i += step)
        for (int j = j1; j < j2 && n + 4 <= cap; j += step) {
            if (!(flt_seedrand(0, 100, i + j) < coverage)) continue;
            const int seed = i * j;
            const float x = flt_seedrand(-200.0f, 200.0f, int(0.25f * float(seed))) + planexyz[i][j][0];
            const float z = flt_seedrand(-200.0f, 200.0f, int(0.75f * float(seed))) + planexyz[i][j][2];
            const float dx = vx - x, dz = vz - z;
            const float sqrdis = dx * dx + dz * dz;
            const float dis_rat = sqrdis / sqrvis;
            if (!(dis_rat < 1)) continue;
            const float y = sta2.cloud_y + flt_seedrand(-100, 100, seed);
            if (!view_frustum_sphere(x, y, z, kBillboardReach)) continue;  // wholly outside the window
            float col[3] = {man[0], man[1], man[2]};
            if (flashing) {
                const float disij = pythag(x - sta2.strikeXYZ[0][0][0], z - sta2.strikeXYZ[0][0][2]);
                if (disij < FLASH_REACH) {
                    const float k = sqr(1 - disij / FLASH_REACH);
                    for (int c = 0; c < 3; ++c) col[c] = man[c] + (filt[c] - man[c]) * k;
                }
            }
            // faces the camera along its bearing; close up it turns to the camera's own heading,
            // so a cloud flown through never shows its edge
            float psi = std::atan2(-dx, dz) * con.radtodeg;
            if (sqrdis < HRZ4_SQR) {
                const float track = fltlim(interp(HRZ_SQR, 1, HRZ4_SQR, 0, sqrdis, 0), 0, 1);
                psi += fltwrap(con.view_psi - psi, -180, 180) * track;
            }
            // the quad turned by the camera's pitch about x, then by -psi about y
            const float sp = std::sin(-psi * con.degtorad), cp = std::cos(-psi * con.degtorad);
            static const float corner[4][4] = {
                {-HRZ, -VRT, 0, 0}, {-HRZ, VRT, 0, 1}, {HRZ, VRT, 1, 1}, {HRZ, -VRT, 1, 0}};
            for (const auto& q : corner) {
                const float lx = q[0], ly = q[1] * cos_the, lz = q[1] * sin_the;
                cloud_buf[n++] = CVtx{x + lx * cp + lz * sp,
                                      y + ly,
                                      z - lx * sp + lz * cp,
                                      q[2],
                                      q[3],
                                      col[0],
                                      col[1],
                                      col[2],
                                      1 - dis_rat};
            }
            float s0, t0, s1, t1;
            if (cumulus_part(&cloud_buf[n - 4], ink, &s0, &t0, &s1, &t1)) {
                // the same corners moved in along the billboard's sides to the part that shows
                const CVtx a = cloud_buf[n - 4], b = cloud_buf[n - 3], c = cloud_buf[n - 1];  // (0,0) (0,1) (1,0)
                const float st[4][2] = {{s0, t0}, {s0, t1}, {s1, t1}, {s1, t0}};
                for (int k = 0; k < 4; ++k) {
                    CVtx& v = cloud_buf[n - 4 + k];
                    const float s = st[k][0], t = st[k][1];
                    v.x = a.x + (c.x - a.x) * s + (b.x - a.x) * t;
                    v.y = a.y + (c.y - a.y) * s + (b.y - a.y) * t;
                    v.z = a.z + (c.z - a.z) * s + (b.z - a.z) * t;
                    v.s = s, v.t = t;
                }
            }
        }
    if (n == 0) return;
    OGL_setstate(STATE_GLOW);
    OGL_bindtex(TEX_CUMULUS, 1);
    colour_arrays(cloud_buf, true);
    skip_clear_on();
    glDrawArrays(GL_QUADS, 0, n);
    skip_clear_off();
    arrays_off();
}

}  // namespace

void plot_cloud_window(int step, int* i1, int* j1, int* i2, int* j2) {
    // The terrain window widened by 4 cells, out to whole steps: the lattice stays on multiples of
    // the step wherever the window lies, so clamping it to the grid at the edge never shifts the
    // clouds by part of a step.
    const int last = GRID_N - 1;
    auto down = [step](int v) { return v / step * step; };
    auto up = [step](int v) { return (v + step - 1) / step * step; };
    *i1 = down(intlim(mnw.i1_plot - 4, 0, last));
    *j1 = down(intlim(mnw.j1_plot - 4, 0, last));
    *i2 = intlim(up(intlim(mnw.i2_plot, 0, last) + 4), 0, last);
    *j2 = intlim(up(intlim(mnw.j2_plot, 0, last) + 4), 0, last);
}

void plot_clouds(float fog_end) {
    const int step = sta2.tstorm ? 4 : 8;
    int i1, j1, i2, j2;
    plot_cloud_window(step, &i1, &j1, &i2, &j2);
    const float sqrvis = fltmax2(fog_end * fog_end, 1);

    GLint env = GL_MODULATE;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glClientActiveTexture(GL_TEXTURE0);

    if (!sta2.tstorm) {
        // without its own sheet the planet has no cirrus (the texture would be the missing-file
        // checkerboard)
        if (sta2.has_cirrus) cirrus_sheet(step, i1, j1, i2, j2, sqrvis);
    } else {
        const bool flashing = mnw.elapsed_time < sta2.strike_stop_time && (mnw.cntr % 2) == 0;
        if (flashing) bolt();
        // a storm over a planet without a cumulus sheet shows its lightning under no clouds
        if (sta2.has_cumulus) cumulus(step, i1, j1, i2, j2, sqrvis, flashing);
    }

    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env);
}
