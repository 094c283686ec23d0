// The lander: a winged rocket 50 m tall standing on its tail, made of surfaces of revolution and
// swept fins.  The model never changes, so it is compiled once into a display list and each
// lander is only a transform and a call.
#include <GL/gl.h>

#include <cmath>

#include "gfx/draw.h"
#include "gfx/scene_draw.h"
#include "gfx/texture_ids.h"
#include "render/plot_frame.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "util/numeric.h"

void LAN_section(float x1, float z1, float s1, float t1, float r1, float x2, float z2, float s2, float t2, float r2,
                 int open) {
    const float slope = std::atan2(r2 - r1, z2 - z1);
    const float cs = std::cos(slope), ss = std::sin(slope);
    const float pi = 3.14159265f;
    glBegin(GL_QUAD_STRIP);
    for (int ang = 0; ang <= 360; ang += 36) {
        float sinang = lookup_sin[ang], cosang = lookup_cos[ang];
        if (open) {
            // a trough open over the top: straight side walls up to pi/2 of the radius
            if (ang == 0) sinang = 1, cosang = pi / 2;
            if (ang == 36) sinang = 1, cosang = pi / 4;
            if (ang == 324) sinang = -1, cosang = pi / 4;
            if (ang == 360) sinang = -1, cosang = pi / 2;
        }
        glNormal3f(sinang * cs, cosang * cs, -ss);
        const float c = ang <= 180 ? 1 - float(ang) / 180 : float(ang - 180) / 180;
        const float t = t1 + (t2 - t1) * c;
        glTexCoord2f(s2, t);
        glVertex3f(r2 * sinang + x2, r2 * cosang, z2);
        glTexCoord2f(s1, t);
        glVertex3f(r1 * sinang + x1, r1 * cosang, z1);
    }
    glEnd();
}

void LAN_foil(float x, float z, float cr, float ct, float tcn, float dx, float dy, float dz, float s1, int capend) {
    const float root[4][3] = {{x, 0, z - cr / 2}, {x, (cr / 2) * tcn, z}, {x, 0, z + cr / 2}, {x, -(cr / 2) * tcn, z}};
    const float tip[4][3] = {{x + dx, dy, z + dz - ct / 2},
                             {x + dx, (ct / 2) * tcn + dy, z + dz},
                             {x + dx, dy, z + dz + ct / 2},
                             {x + dx, dy - (ct / 2) * tcn, z + dz}};
    const float len = fltmax2(cr, cr / 2 + dz + ct / 2);
    for (int copy = 0; copy < 2; ++copy) {
        glPushMatrix();
        if (copy == 1) glRotatef(180, 0, 0, 1);  // the fin on the opposite side
        glBegin(GL_QUADS);
        for (int j = 0; j < 4; ++j) {
            const int k = (j + 1) % 4;
            OGL_3dquad_range(root[j], tip[j], tip[k], root[k], x, z - cr / 2, dx, len, s1, 0, s1 + 0.25f, 0.5f);
        }
        if (capend) {
            glNormal3f(1, 0, 0);
            glVertex3fv(tip[3]), glVertex3fv(tip[2]), glVertex3fv(tip[1]), glVertex3fv(tip[0]);
        }
        glEnd();
        glPopMatrix();
    }
}

namespace {

void lander_model() {
    // pointed nose from z -50 to -20
    static const float R[8] = {0, 0, 1.25f, 2, 2.5f, 3, 4.5f, 5};  // R[k + 1] is the radius after section k
    for (int k = 0; k <= 6; ++k)
        LAN_section(0, -50 + 30.0f * k / 7, k / 14.0f, 0.5f, R[k], 0, -50 + 30.0f * (k + 1) / 7, (k + 1) / 14.0f, 1,
                    R[k + 1], 0);
    // hull with its open bay, and the base
    LAN_section(0, -20, 0, 0, 5, 0, -0.6f, 0.2425f, 0.5f, 5, 1);
    LAN_section(0, -0.6f, 0.2425f, 0, 5, 0, 0, 0.25f, 0.5f, 5, 0);
    LAN_section(0, 0, 0.25f, 0, 5, 0, 0, 0.25f, 0.5f, 0, 0);
    LAN_section(0, -20, 0.75f, 0, 5, 0, -20, 1, 0.5f, 0, 0);
    LAN_section(0, -0.6f, 0.75f, 0, 5, 0, -20, 1, 0.5f, 5, 1);
    LAN_section(0, -0.6f, 0.75f, 0, 0, 0, -0.6f, 1, 0.5f, 5, 0);
    // two boosters along the profile (r, z), the left one first
    static const float prof[11][2] = {{0, 0},         {1.5f, 6},  {2, 6},  {2, 5},     {2.25f, 7}, {2.5f, 10},
                                      {2.75f, 17.5f}, {2.5f, 27}, {2, 29}, {2, 26.5f}, {0, 26.5f}};
    for (int side = -1; side <= 1; side += 2) {
        const float bx = 11.5f * float(side);
        float S = 0;
        for (int k = 0; k <= 9; ++k) {
            const float* a = prof[k];
            const float* b = prof[k + 1];
            const float S2 = S + (std::fabs(b[0] - a[0]) + std::fabs(b[1] - a[1])) / 39;
            LAN_section(bx, a[1] - 30, 0.5f + 0.5f * S, 0.5f, a[0], bx, b[1] - 30, 0.5f + 0.5f * S2, 1, b[0], 0);
            S = S2;
        }
    }
    // forward fins and wings
    LAN_foil(0, -35, 27, 0, 0.1f, 8.1f, 0, 13.5f, 0.5f, 0);
    LAN_foil(4.75f, -13.5f, 25, 5, 0.1f, 15, 0, 7, 0.25f, 1);
}

GLuint lander_list = 0;

}  // namespace

void plot_lander(int a) {
    if (!is_slot(a)) return;
    OGL_bindtex(TEX_LANDER, 1);
    if (!lander_list || !glIsList(lander_list)) {
        lander_list = glGenLists(1);
        glNewList(lander_list, GL_COMPILE);
        lander_model();
        glEndList();
    }
    glPushMatrix();
    glTranslatef(msc.lan_x[a], msc.lan_y[a], msc.lan_z[a]);
    glRotatef(-msc.lan_psi[a], 0, 1, 0);
    glRotatef(90, 1, 0, 0);  // the model's -z points up, its +y to the lander's local +z
    glCallList(lander_list);
    glPopMatrix();
}
