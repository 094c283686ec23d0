// The ATAW model: one slot's quad mesh drawn part by part in its current articulation, with the
// class skin, the rank insignia, the cloak fade, the infra-red look, the shield bubble and the
// jump-jet flame.  The part frames are plain arithmetic so that the hit boxes and the tests can
// place a part exactly where it is drawn.
#pragma once

// A 4 x 4 transform in OpenGL's column-major order (m[12..14] the translation).
struct part_xform {
    float m[16];
};

// Identity, and the products that glTranslatef and glRotatef (degrees, about a unit axis) make.
part_xform xf_identity();
void xf_translate(part_xform& t, float x, float y, float z);
void xf_rotate(part_xform& t, float deg, float ax, float ay, float az);
// p (part frame) to the frame the transform leads into.
void xf_apply(const part_xform& t, const float* p, float* out);

// Marks slot a's quad store as changed (the builder calls it for every quad it stores): what the
// drawing worked out from the old store is worked out again.
void ataw_mesh_touched(int a);

// A radius about the slot's origin that holds its whole mesh in its current articulation (the
// parts' boxes, each at the farthest its frame can carry it), a metre to spare.
float ataw_mesh_reach(int a);

// The slot's ATAW frame within the world: position, then heading, pitch and roll.
part_xform ataw_frame(int a);
// Part `body` (2..26) within the ATAW frame, from the slot's turret angles, leg joints, shock
// deflection, foot yaw and mount offsets.  Codes outside 2..26 give the identity.
part_xform ataw_part_frame(int a, int body);

// The class skin of class `type` (0..15): texture ids 205..215.
int ataw_skin_tex(int type);

// The shield bubble's grid: vertex (i, j) of 16 rings and 31 meridians relative to the bubble's
// centre, and its alpha before the slot's strength is applied.  s is the clamped shield flash.
void shield_vertex(float R, int i, int j, float s, float* xyz, float* alpha);

// The rank insignia's cell on the second unit for a mesh vertex's skin coordinates st.
void ataw_rank_st(int rank, const float* st, float* out);
// Texture coordinates of one mesh vertex for one or two units.
void ataw_st(int a, float* st);

// plot_ataw, which draws an occupied slot, is declared in render/render_services.h.

// Every occupied slot's mesh as the frame drew it (the level of detail as plot_level_of_detail
// says), slot a in the flat colour (a + 1, 0, 0xa5) under the frame's world matrices, depth
// tested (less or equal) against the frame's depth and not written: after a frame, with only the
// colour cleared to black, each machine's colour marks the pixels where it shows.  For the
// picture test.
void plot_ataw_draw_ids();
