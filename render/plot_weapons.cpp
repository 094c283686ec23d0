// Weapons and effect sprites (see plot_weapons.h).
#include "render/plot_weapons.h"

#include <GL/gl.h>

#include <cmath>

#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "gfx/kv_graph.h"
#include "render/kv_view_cone.h"
#include "render/plot_frame.h"
#include "shell/kv_types.h"
#include "util/kv_math.h"

namespace {

constexpr int kSolidTex = 231;
constexpr int kAlphaTex = 228;
constexpr int kHitsTex = 230;

// Attitude of a sprite.
enum Frame { CAMERA, CAMERA_SPIN, PATH };

struct SpriteRow {
    float dx, dy, dz;
    float s1, t1, s2, t2;
    Frame frame;
    int burn_only;  // drawn only while the motor burns
};

// The shot sprites of weapon types 1..25; rows with dy 0 draw nothing here (no sprite, the flame
// and the bolt have their own drawing).
const SpriteRow kSprites[26] = {
    {0, 0, 0, 0, 0, 0, 0, CAMERA, 0},
    {1, 1, 0, 0.5f, 0, 1, 0.5f, CAMERA, 0},          // 1 Vulcan
    {1, 1, 0, 0.5f, 0, 1, 0.5f, CAMERA, 1},          // 2 Stinger flare
    {0, 0, 0, 0, 0, 0.5f, 0.5f, CAMERA_SPIN, 0},     // 3 flame (its own size)
    {0, 0.2f, -100, 0.5f, 0.5f, 1, 1, PATH, 0},      // 4 Pulse Laser
    {0, 0.2f, -100, 0.5f, 0.5f, 1, 1, PATH, 0},      // 5 Pulse Laser 2-pack
    {1, 1, 0, 0.5f, 0, 1, 0.5f, CAMERA, 0},          // 6 Quad-Vulcan
    {3, 3, 0, 0.5f, 0, 1, 0.5f, CAMERA_SPIN, 0},     // 7 Ion Mortar
    {1, 1, 0, 0.5f, 0, 1, 0.5f, CAMERA, 1},          // 8 Seeker flare
    {0, 0, 0, 0, 0, 0, 0, CAMERA, 0},                // 9 Shield Generator
    {0, 0.2f, -50, 0.5f, 0.5f, 1, 1, PATH, 0},       // 10 Gatling Laser
    {0, 0.2f, -100, 0.5f, 0.5f, 1, 1, PATH, 0},      // 11 Hi-Cap Laser
    {0, 0.2f, -100, 0.5f, 0.5f, 1, 1, PATH, 0},      // 12 Hi-Cap 2-pack
    {2, 2, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},     // 13 Guided Ion Cannon
    {1.5f, 1.5f, 0, 0.5f, 0, 1, 0.5f, CAMERA, 0},    // 14 Guided Machine Gun
    {0, 0, 0, 0, 0, 0, 0, CAMERA, 0},                // 15 Cloaking Pod
    {0, 0, 0, 0, 0, 0, 0, CAMERA, 0},                // 16 Lightning Gun (the bolt)
    {1, 1, 0, 0.5f, 0, 1, 0.5f, CAMERA, 1},          // 17 Torpedo flare
    {1, 1, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},     // 18..25 alien weapons
    {2, 2, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},
    {3, 3, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},
    {4, 4, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},
    {5, 5, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},
    {6, 6, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},
    {6, 6, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},
    {8, 8, 0, 0, 0.5f, 0.5f, 1, CAMERA_SPIN, 0},
};

// The four corners of a sprite inside the caller's batch of quads: the sprite's frame (translate
// to xyz, turn by -psi about +y, by the about +x, by -phi about +z) worked out here, so that a
// whole pass of sprites is one batch.
void sprite_corners(float dx, float dy, float dz, float s1, float t1, float s2, float t2, const float* xyz,
                    float the, float psi, float phi) {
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
        glTexCoord2f(st_c[k][0], st_c[k][1]);
        glVertex3f(xyz[0] + x3, xyz[1] + y2, xyz[2] + z3);
    }
}

void filter_colour(float alpha) { OGL_setcolorRGBA(filtered_light_r, filtered_light_g, filtered_light_b, alpha, 1); }

void sprite_in_frame(const SpriteRow& r, float size, wpn_struct& p) {
    const float dx = size > 0 ? size : r.dx, dy = size > 0 ? size : r.dy;
    switch (r.frame) {
        case CAMERA:
            sprite_corners(dx, dy, r.dz, r.s1, r.t1, r.s2, r.t2, p.xyz, con.view_the, con.view_psi, con.view_phi);
            break;
        case CAMERA_SPIN:
            sprite_corners(dx, dy, r.dz, r.s1, r.t1, r.s2, r.t2, p.xyz, con.view_the, con.view_psi, con.view_phi + p.phi);
            break;
        case PATH:
            sprite_corners(dx, dy, r.dz, r.s1, r.t1, r.s2, r.t2, p.xyz, p.the, p.psi, 0);
            break;
    }
}

void bolt_quad(const float* a, const float* b, float alpha) {
    // two crossed ribbons 0.8 m wide from the previous joint a to this joint b
    filter_colour(alpha);
    glTexCoord2f(0.5f, 0.5f), glVertex3f(b[0], b[1] + 0.4f, b[2]);
    glTexCoord2f(0.5f, 1), glVertex3f(b[0], b[1] - 0.4f, b[2]);
    glTexCoord2f(1, 1), glVertex3f(a[0], a[1] - 0.4f, a[2]);
    glTexCoord2f(1, 0.5f), glVertex3f(a[0], a[1] + 0.4f, a[2]);
    glTexCoord2f(0.5f, 0.5f), glVertex3f(b[0] + 0.4f, b[1], b[2]);
    glTexCoord2f(0.5f, 1), glVertex3f(b[0] - 0.4f, b[1], b[2]);
    glTexCoord2f(1, 1), glVertex3f(a[0] - 0.4f, a[1], a[2]);
    glTexCoord2f(1, 0.5f), glVertex3f(a[0] + 0.4f, a[1], a[2]);
}

void plot_bolt(const wpn_struct& p) {
    const int a = p.fire_a, m = intlim(p.fire_sel, 0, ATAW_MOUNTS - 1);
    if (a < 0 || a >= ATAW_SLOTS || ata2[a].type < 0) return;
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
                v[k] += fltrand(-1, 1);
                d[k] += v[k];
                j[k] += d[k];
                v[k] *= 0.75f;
                d[k] *= 0.75f;
            }
        if (step > 0) bolt_quad(prev, j, fltrand(0, 1));
        prev[0] = j[0], prev[1] = j[1], prev[2] = j[2];
    }
}

}  // namespace

void plot_sprite(float dx, float dy, float dz, float s1, float t1, float s2, float t2, float* xyz, float the,
                 float psi, float phi) {
    glBegin(GL_QUADS);
    sprite_corners(dx, dy, dz, s1, t1, s2, t2, xyz, the, psi, phi);
    glEnd();
}

void plot_wpn_physical(float t1, float t2, float len, float rad, float* xyz, float the, float psi, float phi) {
    glPushMatrix();
    glTranslatef(xyz[0], xyz[1], xyz[2]);
    glRotatef(-psi, 0, 1, 0);
    glRotatef(the, 1, 0, 0);
    glRotatef(-phi, 0, 0, 1);
    for (int part = 0; part < 2; ++part) {
        const float ta = part == 0 ? t1 : t2;
        const float z0 = part == 0 ? 0 : len, z1 = part == 0 ? len : len - 0.5f;
        const float r1 = part == 0 ? rad : 0.1f * rad;
        glBegin(GL_QUAD_STRIP);
        for (int r = 0; r <= 360; r += 45) {
            const float sr = lookup_sin[r], cr = lookup_cos[r];
            glNormal3f(sr, cr, 0);
            glTexCoord2f(float(r) / 90, ta), glVertex3f(rad * sr, rad * cr, z0);
            glTexCoord2f(float(r) / 90, ta + 0.25f), glVertex3f(r1 * sr, r1 * cr, z1);
        }
        glEnd();
    }
    glPopMatrix();
}

int bolt_steps(float dist) { return int(fltlim(dist * 0.04f, 1, 999)); }

void bolt_joint(const float* m, const float* p, int step, int stepmax, float* out) {
    const float r = sqr(float(step) / float(stepmax > 0 ? stepmax : 1));
    for (int k = 0; k < 3; ++k) out[k] = m[k] + r * (p[k] - m[k]);
}

void effect_move(int k) {
    hit_struct& h = hit[k];
    if (h.type == FX_TRACER && h.a_generator >= 0 && h.a_generator < ATAW_SLOTS) {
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
    if (h.type == 29 || h.type == 31) miny = find_local_y(-1, h.xyz[0], h.xyz[2], "effect terrain") + size;
    if (!(miny >= -1 && h.xyz[1] < miny)) return false;
    h.xyz[1] = miny;
    const float dir = fltrand(0, 2 * 3.14159265f);
    h.vxyz[0] += std::sin(dir) * h.vxyz[1];
    h.vxyz[2] += std::cos(dir) * h.vxyz[1];
    h.vxyz[1] = 0;
    return true;
}

void effect_colour(int type, float time1, float time2, float now, float* rgba) {
    if (type == 39 || type == 31) {
        rgba[0] = rgba[1] = rgba[2] = 0;
        rgba[3] = fltlim(std::sin(interp(time1, 0, time2, 3.14159265f, now, 0)), 0, 1);
        return;
    }
    const float fade = fltlim(interp(time1, 2, time2, 0, now, 0), 0, 1);
    if (type < 32) {
        rgba[0] = filtered_light_r, rgba[1] = filtered_light_g, rgba[2] = filtered_light_b;
    } else {
        rgba[0] = rgba[1] = rgba[2] = 0;
    }
    rgba[3] = fade;
}

void plot_weapons() {
    // 1. missile bodies
    set_cone(100);
    OGL_setstate(2, 1, 4, 7, 9, 10, 12);
    OGL_bindtex(kSolidTex, 1);
    for (int w = 0; w < WPN_SLOTS; ++w) {
        wpn_struct& p = wpn[w];
        if (p.type != 2 && p.type != 8 && p.type != 17) continue;
        if (!in_cone(p.xyz[0], p.xyz[2])) continue;
        if (p.type == 2) plot_wpn_physical(0, 0.25f, -2, 0.1f, p.xyz, p.the, p.psi, p.phi);
        if (p.type == 8) plot_wpn_physical(0, 0.25f, -3, 0.15f, p.xyz, p.the, p.psi, p.phi);
        if (p.type == 17) plot_wpn_physical(0.5f, 0.75f, -4, 0.2f, p.xyz, p.the, p.psi, p.phi);
    }

    // 2. shot sprites, beams, flames and bolts
    set_cone(100);
    OGL_setstate(2, 1, 5, 7, 8, 10, 13);
    OGL_bindtex(kAlphaTex, 1);
    glDisable(GL_CULL_FACE);
    glBegin(GL_QUADS);  // the whole pass is one batch; colours go with the vertices
    for (int w = 0; w < WPN_SLOTS; ++w) {
        wpn_struct& p = wpn[w];
        if (p.type < 1 || p.type > 25) continue;
        const SpriteRow& r = kSprites[p.type];
        if (p.type != 3 && p.type != 16 && r.dy == 0) continue;
        if (!in_cone(p.xyz[0], p.xyz[2])) continue;
        if (r.burn_only && !(mnw.elapsed_time < p.time)) continue;
        if (p.type == 16) {
            plot_bolt(p);
            continue;
        }
        if (p.type == 3) {
            const float age_rat = flame_age_rat(w);
            grow_flame(w, age_rat);
            filter_colour(fltlim(interp(0.5f, 1, 1, 0, age_rat, 0), 0, 1));
            sprite_in_frame(r, p.flame_size, p);
            continue;
        }
        // every plain sprite takes the full filter colour, whatever a flame or bolt before it set
        filter_colour(1);
        sprite_in_frame(r, 0, p);
    }
    glEnd();

    // 3. effects
    set_cone(100);
    OGL_bindtex(kHitsTex, 1);
    const float now = mnw.elapsed_time;
    glBegin(GL_QUADS);
    for (int k = 0; k < HIT_SLOTS; ++k) {
        hit_struct& h = hit[k];
        if (!(h.time1 <= now && now <= h.time2)) continue;
        effect_move(k);
        if (!in_cone(h.xyz[0], h.xyz[2])) continue;
        const float size = interp(h.time1, h.size1, h.time2, h.size2, now, 1);
        effect_ground(k, size);
        float c[4];
        effect_colour(h.type, h.time1, h.time2, now, c);
        glColor4f(c[0], c[1], c[2], c[3]);
        sprite_corners(size, size, 0, h.s1, h.t1, h.s2, h.t2, h.xyz, con.view_the, con.view_psi, con.view_phi + h.phi);
    }
    glEnd();
    glEnable(GL_CULL_FACE);
}
