// The 3-D scene helpers of the drawing layer (see scene_draw.h).
#include "gfx/scene_draw.h"

#include <GL/gl.h>

#include <cmath>
#include <initializer_list>

#include "gfx/display_state.h"
#include "gfx/draw.h"
#include "records/shell_records.h"
#include "util/numeric.h"

// Angles in degrees, which OGL_dome_turn applies beneath the cockpit's own rotations.
float view_phi_pre_cockpit_rot, view_the_pre_cockpit_rot, view_psi_pre_cockpit_rot;

// ---- 3-D helpers --------------------------------------------------------------------------------

void OGL_3dlines(const float* xyz, int n) {
    if (!xyz || n < 2) return;
    glBegin(GL_LINES);
    // An odd last point has no partner and is dropped: n = 5 draws 0-1 and 2-3.
    for (int k = 0; k + 1 < n; k += 2) {
        glVertex3fv(xyz + 3 * k);
        glVertex3fv(xyz + 3 * k + 3);
    }
    glEnd();
}

// Sends only a normal and four corners, so the caller must have a quad batch open.
void OGL_3dquad_range(const float* xyz1, const float* xyz2, const float* xyz3, const float* xyz4, float xmin,
                      float zmin, float xrange, float zrange, float s1, float t1, float s2, float t2) {
    float a[3], b[3], n[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = xyz3[k] - xyz2[k];
        b[k] = xyz2[k] - xyz1[k];
    }
    // One normal serves all four corners and comes from the first three, so the fourth should lie
    // in their plane.
    find_normal_vects(a, b, n);
    glNormal3fv(n);
    for (const float* p : {xyz1, xyz2, xyz3, xyz4}) {
        // The texture follows x and z alone: with xmin 0, xrange 100, s1 0 and s2 1, a corner at x
        // = 25 gets s = 0.25.
        float s = interp(xmin, s1, xmin + xrange, s2, p[0], 1);
        float t = interp(zmin, t1, zmin + zrange, t2, p[2], 1);
        glTexCoord2f(s, t);
        glVertex3fv(p);
    }
}

void OGL_setspec(float spec) {
    // Light and material both take spec and GL multiplies them, so 0.5 gives a highlight of 0.25.
    const float c[4] = {spec, spec, spec, 1};
    glLightfv(GL_LIGHT0, GL_SPECULAR, c);
    glMaterialfv(GL_FRONT, GL_SPECULAR, c);
    glMaterialf(GL_FRONT, GL_SHININESS, 128);
}

void OGL_dome_sheet(float dome_rad, float v[15][2][3]) {
    float h = -std::atan(con.view_ele / (150.0f * con.nmtomtrs)) * 57.29577951f;
    // The limits keep the rows in rising order: h stays above the -45 row, and the top row of the
    // ten, h + 45, reaches at most 75, below the 90 row.
    h = fltlim(h, -30, 30);
    float rows[15] = {-135, -90, -45};
    for (int k = 0; k < 10; ++k) rows[3 + k] = h + 5.0f * k;
    rows[13] = 90, rows[14] = 135;
    const float R = dome_rad, psi = con.view_psi * 0.01745329252f;  // the heading is in degrees
    const float cp = std::cos(psi), sp = std::sin(psi);
    for (int k = 0; k < 15; ++k) {
        float a = rows[k] * 0.01745329252f;
        // At heading 0 a row at angle 0 lies at z = -R, and at heading 90 at x = R. The rows at
        // -135 and 135 fall behind the eye, so the sheet also passes under and over it.
        float up = R * std::sin(a), d = -R * std::cos(a);
        for (int e = 0; e < 2; ++e) {
            const float s = e == 0 ? 2 * R : -2 * R;
            v[k][e][0] = s * cp - d * sp, v[k][e][1] = up, v[k][e][2] = s * sp + d * cp;
        }
    }
}

// Multiplies the current matrix without saving it. GL applies the last rotation to a point first,
// so the saved view angles act before the quarter turns and the cockpit's angles.
void OGL_dome_turn() {
    glRotatef(con.cock_the, -1, 0, 0);
    glRotatef(con.cock_psi, 0, 1, 0);
    if (con.vert1) glRotatef(-90, 0, 0, 1);
    if (con.vert2) glRotatef(90, 0, 0, 1);
    glRotatef(view_phi_pre_cockpit_rot, 0, 0, 1);
    glRotatef(view_the_pre_cockpit_rot, -1, 0, 0);
    glRotatef(view_psi_pre_cockpit_rot, 0, 1, 0);
}

void OGL_dome_sky(float dome_rad, int use_under_ocast_col, float under_ocast_r, float under_ocast_g,
                  float under_ocast_b, bool behind_drawn) {
    OGL_setstate(STATE_3D_PLAIN);
    glDepthFunc(behind_drawn ? GL_LESS : GL_ALWAYS);
    float v[15][2][3];
    OGL_dome_sheet(dome_rad, v);
    glBegin(GL_QUAD_STRIP);
    for (int k = 0; k < 15; ++k) {
        // Rows 0 to 3 share colour 0, rows 4 to 12 take 1 to 9, and the two above stay at 9.
        const float* c = con.rgb_sky[intlim(k - 3, 0, 9)];
        if (use_under_ocast_col && k <= 2) glColor4f(under_ocast_r, under_ocast_g, under_ocast_b, 1);
        else glColor4f(c[0], c[1], c[2], 1);
        glVertex3fv(v[k][0]);
        glVertex3fv(v[k][1]);
    }
    glEnd();
    glDepthFunc(GL_LEQUAL);
}

void OGL_dome_light(const float* lgt_amb, const float* lgt_dif, float lgt_azi, float lgt_dec, float fog_near,
                    float fog_far) {
    // Must follow the sky, whose sheet is built around the eye at the origin.
    glTranslatef(-con.view_xyz[0], -con.view_xyz[1], -con.view_xyz[2]);

    glPushMatrix();
    glRotatef(lgt_azi, 0, 0, 1);
    glRotatef(lgt_dec, 1, 0, 0);
    // With w = 0 this is a direction, turned by the modelview current at the glLightfv call, so
    // the view's rotations must already be in place. Azimuth 0 and declination 90 turn it to +z.
    const float pos[4] = {0, 1, 0, 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, lgt_amb);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lgt_dif);
    glLightfv(GL_LIGHT0, GL_POSITION, pos);
    glPopMatrix();

    // The same colour as the sky's row at h, so fully fogged land matches the sky there.
    const float fog[4] = {con.rgb_sky[0][0], con.rgb_sky[0][1], con.rgb_sky[0][2], 1};
    glFogfv(GL_FOG_COLOR, fog);
    glFogf(GL_FOG_START, fog_near);
    glFogf(GL_FOG_END, fog_far);
}

FogClearDepth OGL_fog_clear_depth() {
    FogClearDepth f;
    GLint mode = 0, source = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    glGetIntegerv(GL_FOG_COORDINATE_SOURCE, &source);
    GLfloat start = 0, end = 0, m[16];
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    // The negated tests also turn away NaN. The f returned here has reach 0, so near() is false
    // for every point.
    if (mode != GL_LINEAR || source != GL_FRAGMENT_DEPTH || !(start > 0) || !(end > start)) return f;
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    f.on = true;
    // GL stores matrices by column, so these four make up the third row, which gives the eye's z.
    // A later change of the modelview makes them stale.
    f.row[0] = m[2], f.row[1] = m[6], f.row[2] = m[10], f.row[3] = m[14];
    f.reach = start * 0.999f;
    return f;
}

void OGL_dome(float dome_rad, int use_under_ocast_col, float under_ocast_r, float under_ocast_g, float under_ocast_b,
              const float* lgt_amb, const float* lgt_dif, float lgt_azi, float lgt_dec, float fog_near, float fog_far) {
    // Nothing is pushed, so the matrix left behind is the one the scene is drawn with.
    OGL_dome_turn();
    OGL_dome_sky(dome_rad, use_under_ocast_col, under_ocast_r, under_ocast_g, under_ocast_b, false);
    OGL_dome_light(lgt_amb, lgt_dif, lgt_azi, lgt_dec, fog_near, fog_far);
}

void OGL_tree_quads(float x, float y, float z, int t, float out[8][5]) {
    t %= 8;
    // The remainder keeps the sign of t, so -3 becomes 5: column 1, row 1 of the 4 x 2 sheet, s
    // 0.25 to 0.5 and t 0.5 to 1.
    if (t < 0) t += 8;
    float c = float(t % 4), r = float(t / 4);
    float s0 = c / 4, s1 = c / 4 + 0.25f, t0 = r / 2, t1 = r / 2 + 0.5f;
    const float v[8][5] = {
        {x - 7, y, z, s0, t0}, {x - 7, y + 15, z, s0, t1}, {x + 7, y + 15, z, s1, t1}, {x + 7, y, z, s1, t0},
        {x, y, z - 7, s0, t0}, {x, y + 15, z - 7, s0, t1}, {x, y + 15, z + 7, s1, t1}, {x, y, z + 7, s1, t0},
    };
    for (int k = 0; k < 8; ++k)
        for (int c2 = 0; c2 < 5; ++c2) out[k][c2] = v[k][c2];
}

// Sends bare corners for two upright quads crossing at (x, z), so the caller must have a GL_QUADS
// batch open.
void OGL_tree(float x, float y, float z, int t) {
    float q[8][5];
    OGL_tree_quads(x, y, z, t, q);
    for (const auto& v : q) glTexCoord2f(v[3], v[4]), glVertex3f(v[0], v[1], v[2]);
}
