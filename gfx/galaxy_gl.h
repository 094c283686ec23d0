// The few 3-D calls of the galaxy map: matrices handed over from the caller, the map's light,
// fog and depth set-up, front-face winding, and batches of quads, one quad strip and points in
// world coordinates that the caller has already worked out.
#pragma once

// Loads a column-major 4 x 4 matrix as the model-view transform.
void OGL_load_modelview(const float* m);
// The current projection matrix (16 floats, column-major) and viewport (x, y, w, h in pixels).
void OGL_read_projection(float* pr, float* vp);
// Clears the depth buffer (depth writes on), sets light 0 in view space (ambient, diffuse, and a
// direction with w 0) with the model view at identity, and black linear fog from near to far.
void OGL_map_scene(const float* amb, const float* dif, const float* dir, float fog_near, float fog_far);
// Front faces counter-clockwise (1) or clockwise (0, the game's usual winding).
void OGL_front_face(int ccw);
// n vertices as n / 4 quads: positions, and normals and texture coordinates where given.
void OGL_quads_3d(const float* xyz, const float* nrm, const float* st, int n);
// One quad strip of n vertices with normals, all at one texture coordinate, seen from both sides.
void OGL_strip_3d(const float* xyz, const float* nrm, int n, float s, float t);
// n points.
void OGL_points_3d(const float* xyz, int n);
