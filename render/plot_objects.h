// What the scenery drawer decides besides drawing, for the frame and the tests.
#pragma once

// Night by the sky: the top band of this frame's sky is dark enough for lights and lit windows.
bool plot_objects_is_night();
// Alpha of the lights of object o at time t (s): a pulse out of phase with the neighbours.
float plot_objects_twinkle(int o, float t);

// The plane of a quad (four corners in drawing order) as a unit normal by the corners' winding and
// an offset (n . p = d on the plane).  False, with a zero plane, when the quad is not flat and
// convex enough for one plane to tell which way all of its triangles face.
bool plot_objects_quad_plane(const float corner[4][3], float plane[4]);

// How the current matrices and front-face winding turn a quad's plane into a facing: the eye in the
// world and the sign k such that a quad is drawn when k * (n . eye - d) > 0.  k is 0 (nothing may be
// skipped) when the matrices are not a plain camera and perspective.
struct FacingFrame {
    float eye[3];
    float k;
};
FacingFrame plot_objects_facing(const float* modelview, const float* projection, bool front_is_ccw);

// True only when the quad surely faces away from the eye: the eye lies behind its plane by more
// than a small share of the distance, so quads seen nearly edge-on are left to the rasteriser.
inline bool plot_objects_faces_away(const float plane[4], const FacingFrame& f, float distance) {
    const float s = f.k * (plane[0] * f.eye[0] + plane[1] * f.eye[1] + plane[2] * f.eye[2] - plane[3]);
    return s < -(1e-3f * distance + 1e-3f);
}

// Test switch: the parts of the sides below all the ground under them, which the terrain always
// hides, are left out of the scenery laid out for drawing (on in the game; off, the sides are laid
// out whole at the next build).
extern bool plot_objects_cut_underground;

// The scenery as this frame drew it (walls, caps, trees and lit windows), each object o in a flat
// colour of its own: red, green and blue hold o + 1 in their 24 bits.  Depth is tested (less or
// equal) against the frame's and not written, so after a frame, with only the colour cleared to
// black, each object's colour marks the pixels where it shows.  For the picture test.
void plot_objects_draw_ids();
