/*
 * Sets up the view, light and fog of a 3-D scene and draws vertex batches from plain float arrays.
 * OGL_map_scene clears depth and leaves an identity model view, so OGL_load_modelview follows it
 * and the draws come last. Lighting, fog and texturing are not switched on here; the caller's
 * state decides whether they apply.
 */
#include "gfx/kv_gal3d.h"

#include <GL/gl.h>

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
    // Must precede the clear, which skips the depth buffer while its writes are masked.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_AMBIENT, amb);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, dif);
    // Stored in eye space through the identity just loaded, so matrices loaded later do not turn
    // the light.
    glLightfv(GL_LIGHT0, GL_POSITION, dir);
    const float black[4] = {0, 0, 0, 1};
    glFogfv(GL_FOG_COLOR, black);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, fog_near);
    glFogf(GL_FOG_END, fog_far);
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
    // With n = 7 only the first 4 vertices are drawn.
    glDrawArrays(GL_QUADS, 0, n - n % 4);
    if (st) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (nrm) glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void OGL_strip_3d(const float* xyz, const float* nrm, int n, float s, float t) {
    glDisable(GL_CULL_FACE);
    glBegin(GL_QUAD_STRIP);
    // Set once, since the current texture coordinate holds for each vertex that follows.
    glTexCoord2f(s, t);
    for (int i = 0; i < n; ++i) {
        glNormal3fv(nrm + 3 * i);
        glVertex3fv(xyz + 3 * i);
    }
    glEnd();
    glEnable(GL_CULL_FACE);
}

void OGL_points_3d(const float* xyz, int n) {
    if (n <= 0) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, xyz);
    glDrawArrays(GL_POINTS, 0, n);
    glDisableClientState(GL_VERTEX_ARRAY);
}
