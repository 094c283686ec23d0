/*
 * Passes the caller's matrices and vertex arrays straight to fixed-function OpenGL and keeps
 * nothing between calls. OGL_map_scene resets the model view, so it comes before
 * OGL_load_modelview; the draws then use whatever colour, texture and lighting state is current.
 */
#include "gfx/galaxy_gl.h"

#include <GL/gl.h>

#include "gfx/gl_setup.h"

void OGL_load_modelview(const float* m) {
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m);
}

void OGL_read_projection(float* pr, float* vp) {
    glGetFloatv(GL_PROJECTION_MATRIX, pr);
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    for (int k = 0; k < 4; ++k) vp[k] = float(v[k]);
}

void OGL_map_scene(const float* amb, const float* dif, const float* dir, float fog_near, float fog_far) {
    // OpenGL puts a light's position through the model view current when it is set, so the
    // identity must be loaded before OGL_lit_scene; matrices loaded later leave the light alone.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    OGL_lit_scene(amb, dif, dir, fog_near, fog_far);
}

void OGL_front_face(int ccw) { glFrontFace(ccw ? GL_CCW : GL_CW); }

void OGL_quads_3d(const float* xyz, const float* nrm, const float* st, int n) {
    if (n < 4) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, xyz);
    if (nrm) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, nrm);
    }
    if (st) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, st);
    }
    // Leftover vertices are dropped: n = 10 draws 8, two quads.
    glDrawArrays(GL_QUADS, 0, n - n % 4);
    if (st) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (nrm) glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void OGL_strip_3d(const float* xyz, const float* nrm, int n, float s, float t) {
    glDisable(GL_CULL_FACE);
    glBegin(GL_QUAD_STRIP);
    glTexCoord2f(s, t);
    for (int i = 0; i < n; ++i) {
        glNormal3fv(nrm + 3 * i);
        glVertex3fv(xyz + 3 * i);
    }
    glEnd();
    // Culling is on at return, whatever it was before.
    glEnable(GL_CULL_FACE);
}

void OGL_points_3d(const float* xyz, int n) {
    if (n <= 0) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, xyz);
    glDrawArrays(GL_POINTS, 0, n);
    glDisableClientState(GL_VERTEX_ARRAY);
}
