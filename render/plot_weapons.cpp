// Weapons and effect sprites (see plot_weapons.h).
#include "render/plot_weapons.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "gfx/draw.h"
#include "gfx/scene_draw.h"
#include "gfx/texture_ids.h"
#include "render/ataw_model.h"
#include "render/view_cone.h"
#include "render/plot_frame.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/battle_records.h"
#include "records/catalogue.h"
#include "util/numeric.h"
#include "util/random.h"
#include "render/render_services.h"

namespace {

// Attitude of a sprite.
enum Frame { CAMERA, CAMERA_SPIN, PATH };

struct SpriteRow {
    float dx, dy, dz;
    float s1, t1, s2, t2;
    Frame frame;
    int burn_only;  // drawn only while the motor burns
};

// The shot sprite of each weapon type, by weapon code; rows with dy 0 draw nothing here (no sprite,
// the flame and the bolt have their own drawing).
const SpriteRow kSprites[] = {
    {0, 0, 0, 0, 0, 0, 0, CAMERA, 0},
    {1, 1, 0, 0.5f, 0, 1, 0.5f, CAMERA, 0},        // 1 Vulcan
    {1, 1, 0, 0.5f, 0, 1, 0.5f, CAMERA, 1},        // 2 Stinger flare
    {0, 0, 0, 0, 0, 0.5f, 0.5f, CAMERA_SPIN, 0},   // 3 flame (its own size)
    {0, 0.2f, -100, 0.5f, 0.5f, 1, 1, PATH, 0},    // 4 Pulse Laser
    {0, 0.2f, -100, 0.5f, 0.5f, 1, 1, PATH, 0},    // 5 Pulse Laser 2-pack
    {1, 1, 0, 0.5f, 0, 1, 0.5f, CAMERA, 0},        // 6 Quad-Vulcan
    {3, 3, 0, 0.5f, 0, 1, 0.5f, CAMERA_SPIN, 0},   // 7 Ion Mortar
    {1, 1, 0, 0.5f, 0, 1, 0.5f, CAMERA, 1},        // 8 Seeker flare
    {0, 0, 0, 0, 0, 0, 0, CAMERA, 0},              // 9 Shield Generator
    {0, 0.2f, -50, 0.5f, 0.5f, 1, 1, PATH, 0},     // 10 Gatling Laser
    {0, 0.2f, -100, 0.5f, 0.5f, 1, 1, PATH, 0},    // 11 Hi-Cap Laser
    {0, 0.2f, -100, 0.5f, 0.5f, 1, 1, PATH, 0},    // 12 Hi-Cap 2-pack
    {2, 2, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},   // 13 Guided Ion Cannon
    {1.5f, 1.5f, 0, 0.5f, 0, 1, 0.5f, CAMERA, 0},  // 14 Guided Machine Gun
    {0, 0, 0, 0, 0, 0, 0, CAMERA, 0},              // 15 Cloaking Pod
    {0, 0, 0, 0, 0, 0, 0, CAMERA, 0},              // 16 Lightning Gun (the bolt)
    {1, 1, 0, 0.5f, 0, 1, 0.5f, CAMERA, 1},        // 17 Torpedo flare
    {1, 1, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},   // 18..25 alien weapons
    {2, 2, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},
    {3, 3, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},
    {4, 4, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},
    {5, 5, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},
    {6, 6, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},
    {6, 6, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},
    {8, 8, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},
};
QR_ROWS(kSprites, NUM_WPN_TYPES);

// The missile body of each weapon type, by weapon code (see plot_wpn_physical); len 0 for the
// weapons that have none.
struct BodyRow {
    float t1, t2, len, rad;
};
const BodyRow kBodies[] = {
    {0, 0, 0, 0},             // 0 none
    {0, 0, 0, 0},             // 1 Vulcan Autocannon
    {0, 0.25f, -2, 0.1f},     // 2 Stinger 300-pack
    {0, 0, 0, 0},             // 3 Flame Thrower
    {0, 0, 0, 0},             // 4 Pulse Laser
    {0, 0, 0, 0},             // 5 Pulse Laser 2-pack
    {0, 0, 0, 0},             // 6 Quad-Vulcan Cannon
    {0, 0, 0, 0},             // 7 Ion Mortar
    {0, 0.25f, -3, 0.15f},    // 8 Seeker 80-pack
    {0, 0, 0, 0},             // 9 Shield Generator
    {0, 0, 0, 0},             // 10 Gatling Laser
    {0, 0, 0, 0},             // 11 Hi-Cap Laser
    {0, 0, 0, 0},             // 12 Hi-Cap 2-pack
    {0, 0, 0, 0},             // 13 Guided Ion Cannon
    {0, 0, 0, 0},             // 14 Guided Machine Gun
    {0, 0, 0, 0},             // 15 Cloaking Pod
    {0, 0, 0, 0},             // 16 Lightning Gun
    {0.5f, 0.75f, -4, 0.2f},  // 17 Torpedo 9-pack
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},  // 18..25 alien weapons
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
};
QR_ROWS(kBodies, NUM_WPN_TYPES);

// One corner of a sprite or of a missile body as it goes to the rasteriser.
struct SprVtx {
    float xyz[3];
    float st[2];
    float rgba[4];
};

// The four corners of a sprite: the sprite's frame (translate to xyz, turn by -psi about +y, by
// the about +x, by -phi about +z) worked out here, so that a whole pass of sprites is one draw.
void sprite_corners(float dx, float dy, float dz, float s1, float t1, float s2, float t2, const float* xyz, float the,
                    float psi, float phi, SprVtx* out) {
    const float d = 0.017453292519943f;
    const float cf = std::cos(phi * d), sf = std::sin(phi * d);
    const float ct = std::cos(the * d), st = std::sin(the * d);
    const float cp = std::cos(psi * d), sp = std::sin(psi * d);
    const float u[4][3] = {{-dx, -dy, -dz}, {-dx, dy, -dz}, {dx, dy, dz}, {dx, -dy, dz}};
    const float st_c[4][2] = {{s1, t1}, {s1, t2}, {s2, t2}, {s2, t1}};
    for (int k = 0; k < 4; ++k) {
        const float x1 = u[k][0] * cf + u[k][1] * sf, y1 = -u[k][0] * sf + u[k][1] * cf, z1 = u[k][2];
        const float y2 = y1 * ct - z1 * st, z2 = y1 * st + z1 * ct;
        const float x3 = x1 * cp - z2 * sp, z3 = x1 * sp + z2 * cp;
        out[k].st[0] = st_c[k][0], out[k].st[1] = st_c[k][1];
        out[k].xyz[0] = xyz[0] + x3, out[k].xyz[1] = xyz[1] + y2, out[k].xyz[2] = xyz[2] + z3;
    }
}

// The sprites of a pass, each corner with its sprite's colour, drawn as quads in the order they
// came: one draw for the pass (a pass that fills the store goes out in more than one).
class SpriteBatch {
public:
    void colour(float r, float g, float b, float a) { rgba_[0] = r, rgba_[1] = g, rgba_[2] = b, rgba_[3] = a; }
    void colour(const float* c) { colour(c[0], c[1], c[2], c[3]); }
    // The sprite sheet the pass has bound (its cells' ink decides how large sprites are cut).
    int sheet = TEX_WEAPON_ALPHA;
    // Room for a sprite of up to three quads in one go (see trim_sprite).
    void room(int quads) {
        if (n_ + 4 * quads > kMax) flush();
    }
    SprVtx* quad() {
        if (n_ + 4 > kMax) flush();
        coloured_ = true;
        SprVtx* q = &buf_[n_];
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 4; ++c) q[k].rgba[c] = rgba_[c];
        n_ += 4;
        return q;
    }
    void flush() {
        if (n_ > 0) {
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glVertexPointer(3, GL_FLOAT, sizeof(SprVtx), buf_[0].xyz);
            glTexCoordPointer(2, GL_FLOAT, sizeof(SprVtx), buf_[0].st);
            glColorPointer(4, GL_FLOAT, sizeof(SprVtx), buf_[0].rgba);
            // with the level of detail on, a pass wholly nearer than the fog's start goes out with
            // the fog off: the same pixels (see FogClearDepth)
            bool clear = plot_level_of_detail && glIsEnabled(GL_FOG);
            if (clear) {
                const FogClearDepth fog = OGL_fog_clear_depth();
                clear = fog.on;
                for (int k = 0; k < n_ && clear; ++k) clear = fog.near(buf_[k].xyz);
            }
            if (clear) glDisable(GL_FOG);
            glDrawArrays(GL_QUADS, 0, n_);
            if (clear) glEnable(GL_FOG);
            glDisableClientState(GL_COLOR_ARRAY);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
            n_ = 0;
        }
        // the colour of the last sprite stays current, as if the sprites had gone out one by one
        if (coloured_) glColor4fv(rgba_);
        coloured_ = false;
    }

private:
    static constexpr int kMax = 4096;  // a multiple of 4: a flush never splits a quad
    SprVtx buf_[kMax];
    int n_ = 0;
    float rgba_[4] = {1, 1, 1, 1};
    bool coloured_ = false;
};

SpriteBatch sprites;

// The sprite sheets' cells are round glows on clear ground: a large sprite goes out as the octagon
// round the part of its cell that is not clear, widened by what the filtering carries past it,
// instead of the whole square; every pixel it leaves out would have been blended with a clear
// texel, which leaves the pixel as it is.  Where the cell's ink reaches further, or the sprite is
// small in the window (its few pixels cost less than the extra corners), it goes out whole.
struct CellInk {
    int tex;
    float s1, t1, s2, t2;
    float radius;  // of the ink and the filter's reach, a half-side of the cell being 1
};
std::vector<CellInk> cell_inks;
int cell_inks_loads = -1;
std::vector<unsigned char> sheet_alpha[2];
int sheet_size[2][2];

// The alpha of a sprite sheet, read back once for each image loaded.
const std::vector<unsigned char>* sheet(int tex, int* w, int* h) {
    const int k = tex == TEX_WEAPON_ALPHA ? 0 : tex == TEX_WEAPON_HITS ? 1 : -1;
    if (k < 0) return nullptr;
    if (cell_inks_loads != OGL_tex_loads()) {
        cell_inks_loads = OGL_tex_loads();
        cell_inks.clear();
        for (auto& a : sheet_alpha) a.clear();
    }
    if (sheet_alpha[k].empty()) {
        OGL_bindtex(tex, 1);
        GLint sw = 0, sh = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &sw);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &sh);
        if (sw <= 0 || sh <= 0 || sw > 4096 || sh > 4096) return nullptr;
        sheet_alpha[k].assign(size_t(sw) * size_t(sh), 0);
        GLint pack = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, sheet_alpha[k].data());
        glPixelStorei(GL_PACK_ALIGNMENT, pack);
        sheet_size[k][0] = sw, sheet_size[k][1] = sh;
    }
    *w = sheet_size[k][0], *h = sheet_size[k][1];
    return &sheet_alpha[k];
}

// The radius round the cell's centre within which its filtered alpha can be above 0: every texel
// not clear, and those of the ring of texels round the cell that a sample inside it may reach
// (the sheet repeats), each widened by a texel's diagonal.  4 (no trimming) when the sheet is not
// known.
float ink_radius(int tex, float s1, float t1, float s2, float t2) {
    for (const CellInk& c : cell_inks)
        if (c.tex == tex && c.s1 == s1 && c.t1 == t1 && c.s2 == s2 && c.t2 == t2) return c.radius;
    int w = 0, h = 0;
    const std::vector<unsigned char>* a = sheet(tex, &w, &h);
    float radius = 4;
    if (a) {
        const float x0 = std::min(s1, s2) * float(w), x1 = std::max(s1, s2) * float(w);
        const float y0 = std::min(t1, t2) * float(h), y1 = std::max(t1, t2) * float(h);
        const float cx = 0.5f * (x0 + x1), cy = 0.5f * (y0 + y1), hw = 0.5f * (x1 - x0), hh = 0.5f * (y1 - y0);
        if (hw >= 2 && hh >= 2) {
            float r2 = 0;
            for (int y = int(std::floor(y0)) - 1; y <= int(std::ceil(y1)); ++y)
                for (int x = int(std::floor(x0)) - 1; x <= int(std::ceil(x1)); ++x) {
                    const int tx = ((x % w) + w) % w, ty = ((y % h) + h) % h;
                    if ((*a)[size_t(ty) * size_t(w) + size_t(tx)] == 0) continue;
                    const float u = (std::fabs(float(x) + 0.5f - cx) + 1) / hw,
                                v = (std::fabs(float(y) + 0.5f - cy) + 1) / hh;
                    r2 = std::max(r2, u * u + v * v);
                }
            radius = std::sqrt(r2);
        }
    }
    cell_inks.push_back(CellInk{tex, s1, t1, s2, t2, radius});
    return radius;
}

// The sprite just laid out in q (its corners (-,-) (-,+) (+,+) (+,-) in the cell's u and v),
// cut to the octagon round its ink: q becomes the middle band and two more quads the caps.
void trim_sprite(SprVtx* q, int tex, float s1, float t1, float s2, float t2) {
    if (!plot_level_of_detail) return;
    const float r = ink_radius(tex, s1, t1, s2, t2);
    const float a = std::min(r, 1.0f), c = r * 1.41421356f;  // the sides at a, the corners cut at |u| + |v| = c
    if (!(c < 2 * a)) return;                                // the octagon holds the whole square
    float px[2], py[2];
    if (!plot_world_to_window(q[0].xyz[0], q[0].xyz[1], q[0].xyz[2], &px[0], &py[0]) ||
        !plot_world_to_window(q[2].xyz[0], q[2].xyz[1], q[2].xyz[2], &px[1], &py[1]))
        return;
    if (std::hypot(px[1] - px[0], py[1] - py[0]) < 48) return;  // small in the window
    const float b = c - a;
    SprVtx base[4];
    std::copy(q, q + 4, base);
    auto at = [&base](float u, float v, SprVtx& out) {
        const float fu = 0.5f * (u + 1), fv = 0.5f * (v + 1);
        for (int k = 0; k < 3; ++k)
            out.xyz[k] =
                base[0].xyz[k] + (base[3].xyz[k] - base[0].xyz[k]) * fu + (base[1].xyz[k] - base[0].xyz[k]) * fv;
        for (int k = 0; k < 2; ++k)
            out.st[k] = base[0].st[k] + (base[3].st[k] - base[0].st[k]) * fu + (base[1].st[k] - base[0].st[k]) * fv;
        for (int k = 0; k < 4; ++k) out.rgba[k] = base[0].rgba[k];
    };
    // the octagon's corners, once each: shared edges of its quads meet exactly
    SprVtx o[8];
    const float corner[8][2] = {{a, -b}, {a, b}, {b, a}, {-b, a}, {-a, b}, {-a, -b}, {-b, -a}, {b, -a}};
    for (int k = 0; k < 8; ++k) at(corner[k][0], corner[k][1], o[k]);
    q[0] = o[5], q[1] = o[4], q[2] = o[1], q[3] = o[0];  // the middle band
    SprVtx* top = sprites.quad();
    top[0] = o[4], top[1] = o[3], top[2] = o[2], top[3] = o[1];
    SprVtx* bottom = sprites.quad();
    bottom[0] = o[6], bottom[1] = o[5], bottom[2] = o[0], bottom[3] = o[7];
}

void filter_colour(float alpha) { sprites.colour(filtered_light_r, filtered_light_g, filtered_light_b, alpha); }

}  // namespace

void plot_sprite(float dx, float dy, float dz, float s1, float t1, float s2, float t2, float* xyz, float the, float psi,
                 float phi) {
    sprites.room(3);
    SprVtx* q = sprites.quad();
    sprite_corners(dx, dy, dz, s1, t1, s2, t2, xyz, the, psi, phi, q);
    if (dz == 0) trim_sprite(q, sprites.sheet, s1, t1, s2, t2);  // a square facing its frame's +z
}

namespace {

void sprite_in_frame(const SpriteRow& r, float size, wpn_struct& p) {
    const float dx = size > 0 ? size : r.dx, dy = size > 0 ? size : r.dy;
    switch (r.frame) {
    case CAMERA:
        plot_sprite(dx, dy, r.dz, r.s1, r.t1, r.s2, r.t2, p.xyz, con.view_the, con.view_psi, con.view_phi);
        break;
    case CAMERA_SPIN:
        plot_sprite(dx, dy, r.dz, r.s1, r.t1, r.s2, r.t2, p.xyz, con.view_the, con.view_psi, con.view_phi + p.phi);
        break;
    case PATH: plot_sprite(dx, dy, r.dz, r.s1, r.t1, r.s2, r.t2, p.xyz, p.the, p.psi, 0); break;
    }
}

void bolt_corner(SprVtx& v, float s, float t, const float* p, float dx, float dy) {
    v.st[0] = s, v.st[1] = t;
    v.xyz[0] = p[0] + dx, v.xyz[1] = p[1] + dy, v.xyz[2] = p[2];
}

void bolt_quad(const float* a, const float* b, float alpha) {
    // two crossed ribbons 0.8 m wide from the previous joint a to this joint b
    filter_colour(alpha);
    SprVtx* q = sprites.quad();
    bolt_corner(q[0], 0.5f, 0.5f, b, 0, 0.4f);
    bolt_corner(q[1], 0.5f, 1, b, 0, -0.4f);
    bolt_corner(q[2], 1, 1, a, 0, -0.4f);
    bolt_corner(q[3], 1, 0.5f, a, 0, 0.4f);
    q = sprites.quad();
    bolt_corner(q[0], 0.5f, 0.5f, b, 0.4f, 0);
    bolt_corner(q[1], 0.5f, 1, b, -0.4f, 0);
    bolt_corner(q[2], 1, 1, a, -0.4f, 0);
    bolt_corner(q[3], 1, 0.5f, a, 0.4f, 0);
}

void plot_bolt(const wpn_struct& p) {
    const int a = p.fire_a, m = intlim(p.fire_sel, 0, ATAW_MOUNTS - 1);
    if (!is_slot(a) || ata2[a].type < 0) return;
    const float* mount = ata2[a].xyzwpn_mount[m];
    float muzzle[3];
    wpn_lcl_to_wrl(mount[0], mount[1], mount[2] - 5, &muzzle[0], &muzzle[1], &muzzle[2], a);
    const int stepmax = bolt_steps(pythag(p.xyz[0] - muzzle[0], p.xyz[1] - muzzle[1], p.xyz[2] - muzzle[2]));
    float v[3] = {0, 0, 0}, d[3] = {0, 0, 0}, prev[3] = {0, 0, 0};
    for (int step = 0; step <= stepmax; ++step) {
        float j[3];
        bolt_joint(muzzle, p.xyz, step, stepmax, j);
        if (step > 0 && step < stepmax)
            for (int k = 0; k < 3; ++k) {
                v[k] += look_fltrand(-1, 1);
                d[k] += v[k];
                j[k] += d[k];
                v[k] *= 0.75f;
                d[k] *= 0.75f;
            }
        if (step > 0) bolt_quad(prev, j, look_fltrand(0, 1));
        prev[0] = j[0], prev[1] = j[1], prev[2] = j[2];
    }
}

// Missile bodies in the world frame, each a tube and its nose cone of eight sides carried
// through the missile's attitude here, drawn together as triangles: each quad of a strip cut
// along the diagonal the rasteriser takes for a strip's quad.
struct BodyVtx {
    float xyz[3];
    float nrm[3];
    float st[2];
};

class BodyBatch {
public:
    void strip_begin() { strip0_ = n_; }
    void vertex(const part_xform& t, float x, float y, float z, const float* nrm, float s, float tc) {
        BodyVtx& v = buf_[n_++];
        const float p[3] = {x, y, z};
        xf_apply(t, p, v.xyz);
        for (int r = 0; r < 3; ++r) v.nrm[r] = t.m[r] * nrm[0] + t.m[4 + r] * nrm[1] + t.m[8 + r] * nrm[2];
        v.st[0] = s, v.st[1] = tc;
    }
    void strip_end() {
        for (int k = strip0_; k + 3 < n_; k += 2) {
            const GLushort q[6] = {GLushort(k + 2), GLushort(k),     GLushort(k + 3),
                                   GLushort(k),     GLushort(k + 1), GLushort(k + 3)};
            for (GLushort v : q) idx_[ni_++] = v;
        }
    }
    // room for one more body (two strips of nine pairs)
    bool room() const { return n_ + 36 <= kMax; }
    void flush() {
        if (ni_ > 0) {
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glVertexPointer(3, GL_FLOAT, sizeof(BodyVtx), buf_[0].xyz);
            glNormalPointer(GL_FLOAT, sizeof(BodyVtx), buf_[0].nrm);
            glTexCoordPointer(2, GL_FLOAT, sizeof(BodyVtx), buf_[0].st);
            glDrawElements(GL_TRIANGLES, ni_, GL_UNSIGNED_SHORT, idx_);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_NORMAL_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
        }
        n_ = ni_ = 0;
    }

private:
    static constexpr int kMax = 36 * 256;
    BodyVtx buf_[kMax];
    GLushort idx_[kMax * 3];
    int n_ = 0, ni_ = 0, strip0_ = 0;
};

BodyBatch bodies;

}  // namespace

void plot_wpn_physical(float t1, float t2, float len, float rad, float* xyz, float the, float psi, float phi) {
    if (!bodies.room()) bodies.flush();
    part_xform t = xf_identity();
    xf_translate(t, xyz[0], xyz[1], xyz[2]);
    xf_rotate(t, -psi, 0, 1, 0);
    xf_rotate(t, the, 1, 0, 0);
    xf_rotate(t, -phi, 0, 0, 1);
    for (int part = 0; part < 2; ++part) {
        const float ta = part == 0 ? t1 : t2;
        const float z0 = part == 0 ? 0 : len, z1 = part == 0 ? len : len - 0.5f;
        const float r1 = part == 0 ? rad : 0.1f * rad;
        bodies.strip_begin();
        for (int r = 0; r <= 360; r += 45) {
            const float sr = lookup_sin[r], cr = lookup_cos[r];
            const float nrm[3] = {sr, cr, 0};
            bodies.vertex(t, rad * sr, rad * cr, z0, nrm, float(r) / 90, ta);
            bodies.vertex(t, r1 * sr, r1 * cr, z1, nrm, float(r) / 90, ta + 0.25f);
        }
        bodies.strip_end();
    }
}

int bolt_steps(float dist) { return int(fltlim(dist * 0.04f, 1, 999)); }

void bolt_joint(const float* m, const float* p, int step, int stepmax, float* out) {
    const float r = sqr(float(step) / float(stepmax > 0 ? stepmax : 1));
    for (int k = 0; k < 3; ++k) out[k] = m[k] + r * (p[k] - m[k]);
}

void effect_move(int k) {
    hit_struct& h = hit[k];
    if (h.type == FX_TRACER && is_slot(h.a_generator)) {
        const ata2_struct& g = ata2[h.a_generator];
        h.vxyz[0] = g.vx_wrl, h.vxyz[1] = g.vy_wrl, h.vxyz[2] = g.vz_wrl;
    } else {
        for (int c = 0; c < 3; ++c) h.vxyz[c] = closer_assymp(h.vxyz[c], sta2.wnd_xyz[c], mnw.prd);
    }
    for (int c = 0; c < 3; ++c) h.xyz[c] += mnw.prd * h.vxyz[c];
    h.phi += mnw.prd * h.phidot;
}

bool effect_ground(int k, float size) {
    hit_struct& h = hit[k];
    float miny = -1000000;
    if (h.a_generator >= 0) miny = find_local_y(h.a_generator, h.xyz[0], h.xyz[2], "effect ground") + size;
    if (h.type == FX_WRECK_BLAST || h.type == FX_WRECK_FIRE)
        miny = find_local_y(-1, h.xyz[0], h.xyz[2], "effect terrain") + size;
    if (!(miny >= -1 && h.xyz[1] < miny)) return false;
    h.xyz[1] = miny;
    const float dir = look_fltrand(0, 2 * 3.14159265f);
    h.vxyz[0] += std::sin(dir) * h.vxyz[1];
    h.vxyz[2] += std::cos(dir) * h.vxyz[1];
    h.vxyz[1] = 0;
    return true;
}

void effect_colour(int type, float time1, float time2, float now, float* rgba) {
    if (type == FX_FLAME || type == FX_WRECK_FIRE) {
        rgba[0] = rgba[1] = rgba[2] = 0;
        rgba[3] = fltlim(std::sin(interp(time1, 0, time2, 3.14159265f, now, 0)), 0, 1);
        return;
    }
    const float fade = fltlim(interp(time1, 2, time2, 0, now, 0), 0, 1);
    if (type < FX_WRECK_SMOKE) {  // impacts, blasts, tracers: the scene's light; the smokes and all after: dark
        rgba[0] = filtered_light_r, rgba[1] = filtered_light_g, rgba[2] = filtered_light_b;
    } else {
        rgba[0] = rgba[1] = rgba[2] = 0;
    }
    rgba[3] = fade;
}

void plot_weapons() {
    // 1. missile bodies
    set_cone(100);
    OGL_setstate(STATE_SCENE_LIT);
    OGL_bindtex(TEX_WEAPON_SOLID, 1);
    for (int w = 0; w < WPN_SLOTS; ++w) {
        wpn_struct& p = wpn[w];
        if (!wpn_ok(p.type) || kBodies[p.type].len == 0) continue;
        if (!in_cone(p.xyz[0], p.xyz[2])) continue;
        const BodyRow& b = kBodies[p.type];
        plot_wpn_physical(b.t1, b.t2, b.len, b.rad, p.xyz, p.the, p.psi, p.phi);
    }
    bodies.flush();

    // 2. shot sprites, beams, flames and bolts
    set_cone(100);
    OGL_setstate(STATE_SCENE_GLOW);
    OGL_bindtex(TEX_WEAPON_ALPHA, 1);
    sprites.sheet = TEX_WEAPON_ALPHA;
    glDisable(GL_CULL_FACE);
    // the whole pass is one draw; each sprite's colour goes with its corners
    for (int w = 0; w < WPN_SLOTS; ++w) {
        wpn_struct& p = wpn[w];
        if (p.type == WPN_NONE || !wpn_ok(p.type)) continue;
        const SpriteRow& r = kSprites[p.type];
        if (p.type != WPN_FLAME && p.type != WPN_LIGHTNING && r.dy == 0) continue;
        if (!in_cone(p.xyz[0], p.xyz[2])) continue;
        if (r.burn_only && !(mnw.elapsed_time < p.time)) continue;
        if (p.type == WPN_LIGHTNING) {
            plot_bolt(p);
            continue;
        }
        if (p.type == WPN_FLAME) {
            const float age_rat = flame_age_rat(w);
            filter_colour(fltlim(interp(0.5f, 1, 1, 0, age_rat, 0), 0, 1));
            sprite_in_frame(r, p.flame_size, p);
            continue;
        }
        // every plain sprite takes the full filter colour, whatever a flame or bolt before it set
        filter_colour(1);
        sprite_in_frame(r, 0, p);
    }
    sprites.flush();

    // 3. effects
    set_cone(100);
    OGL_bindtex(TEX_WEAPON_HITS, 1);
    sprites.sheet = TEX_WEAPON_HITS;
    const float now = mnw.elapsed_time;
    for (int k = 0; k < HIT_SLOTS; ++k) {
        hit_struct& h = hit[k];
        if (!(h.time1 <= now && now <= h.time2)) continue;
        effect_move(k);
        if (!in_cone(h.xyz[0], h.xyz[2])) continue;
        const float size = interp(h.time1, h.size1, h.time2, h.size2, now, 1);
        effect_ground(k, size);
        float c[4];
        effect_colour(h.type, h.time1, h.time2, now, c);
        sprites.colour(c);
        plot_sprite(size, size, 0, h.s1, h.t1, h.s2, h.t2, h.xyz, con.view_the, con.view_psi, con.view_phi + h.phi);
    }
    sprites.flush();
    glEnable(GL_CULL_FACE);
}
