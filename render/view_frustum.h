// The clip volume of the frame's 3-D world as six planes in world coordinates.  The view cone
// decides what a drawer considers; this only spares the rasteriser geometry that cannot reach the
// window at all, so a test against it never changes a pixel.  Outside the 3-D layers of the frame
// no volume is set and every test passes.
#pragma once
#include "records/world_records.h"

// clip = projection x modelview, all three column-major (as glGetFloatv gives them).
void view_clip_matrix(const float* modelview, const float* projection, float* clip);
// Takes the planes from a column-major modelview and projection.
void view_frustum_set(const float* modelview, const float* projection);
// Forgets the planes: every test passes until the next set.
void view_frustum_clear();
bool view_frustum_active();
// False only when the sphere lies wholly outside the volume.
bool view_frustum_sphere(float x, float y, float z, float r);
// False only when the box (corners lo and hi, axis-aligned in the world) lies wholly outside.
bool view_frustum_box(const float* lo, const float* hi);
// True when the box lies wholly inside the volume (or no volume is set): nothing inside it fails
// the tests above.
bool view_frustum_box_inside(const float* lo, const float* hi);
// The box of lattice cell (i, j) of the terrain grid, raised by lift, a metre larger all round so
// that rounding never loses an edge.
void view_cell_box(const float (*xyz)[GRID_N][3], int i, int j, float lift, float* lo, float* hi);
// The span of the box's corners across the window in normalised device units (2 the whole width
// or height); false when no volume is set or a corner lies at or behind the eye.
bool view_box_extent(const float* lo, const float* hi, float* dx, float* dy);
// The same span for the corners lo and hi alone, worked out corner by corner as above: never more
// than the whole box's (false as above, or when either corner lies at or behind the eye).
bool view_box_diagonal_extent(const float* lo, const float* hi, float* dx, float* dy);
