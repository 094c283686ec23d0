// The quad store and the primitives of the procedural ATAW mesh.  Everything here is plain
// arithmetic and stores into the slot's fixed arrays: the editing screens rebuild every occupied
// slot each frame.
#include "setup/ataw_geometry.h"

#include <cmath>

#include "records/ataw_records.h"
#include "render/ataw_model.h"
#include "util/alert.h"
#include "util/numeric.h"

namespace {

// Breaks boxes, claws and cylinders down into textured quads and appends them to a slot's mesh
// arrays. Each builder computes rings of corner points, joins them with side quads and adds end
// faces where wanted, and every quad ends up in add_poly. That function also sets the strip and
// part flags, the normal and the part's bounding box. The flags depend on the quad stored just
// before, so the order of calls is part of the result. Nothing here resets geo_max or the boxes,
// so a rebuild has to start with both already reset.
int last_body = -999;  // part of the quad stored last, by any slot and any build

// fltmin2 and fltmax2, inline: the store grows a box by every corner
inline float lo(float a, float b) { return a < b ? a : b; }
inline float hi(float a, float b) { return a > b ? a : b; }

struct pt3 {
    float x, y, z;
};

void add_quad(int a, int ptype, int body, const pt3& p0, const pt3& p1, const pt3& p2, const pt3& p3, float s1,
              float s2, float t1, float t2, int has_rank) {
    add_poly(a, ptype, body, p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, p3.x, p3.y, p3.z, s1, s2, t1, t2,
             has_rank);
}

// One side quad per ring edge k -> k+1 between end 1 and end 2, the first starting a strip.
// s_of(k) gives the s at ring point k for edge k (s1) and s_end(k) the s at point k+1 (s2).
template <int N, class SFn>
void ring_sides(int a, int body, const pt3 (&e1)[N], const pt3 (&e2)[N], const bool* skip, float t1, float t2,
                int has_rank, SFn s_pair) {
    // Counts stored quads rather than ring edges, so the first quad opens the strip even if edge 0
    // is skipped, and alternating textures keep their rhythm across a skipped edge.
    int built = 0;
    for (int k = 0; k < N; k++) {
        if (skip && skip[k]) continue;
        // Wraps the last edge back to point 0, which closes the ring.
        const int k1 = (k + 1) % N;
        float s1, s2;
        s_pair(k, built, &s1, &s2);
        // Corners 3 and 2 of one quad are corners 0 and 1 of the next, the shared edge a strip
        // relies on. Corners 0 and 3 lie on end 1 and take t1, and the other two lie on end 2 and
        // take t2.
        add_quad(a, built == 0 ? 0 : 1, body, e1[k], e2[k], e2[k1], e1[k1], s1, s2, t1, t2, has_rank);
        built++;
    }
}

// Covers an eight-sided face with a strip of three quads. The points must follow the rim in order,
// since the quads pair them across the face: 0-1 with 7-2, then 6-3, then 5-4. The s values swap
// from quad to quad so that both sides of a shared edge agree.
void octo(int a, int body, const pt3& p0, const pt3& p1, const pt3& p2, const pt3& p3, const pt3& p4, const pt3& p5,
          const pt3& p6, const pt3& p7) {
    add_quad(a, 0, body, p0, p1, p2, p7, 0.875f, 1.0f, 0.5f, 0.75f, 0);
    add_quad(a, 1, body, p7, p2, p3, p6, 1.0f, 0.875f, 0.5f, 0.75f, 0);
    add_quad(a, 1, body, p6, p3, p4, p5, 0.875f, 1.0f, 0.5f, 0.75f, 0);
}

// Box sides about a vertical axis, from corners e1 (bottom) to e2 (top), then the top face and the
// bottom face: shared by build_vrtcube and build_claw.
void upright_box(int a, int body, const pt3 (&bot)[4], const pt3 (&top)[4], float side_s1, float side_s2,
                 bool alternate, float side_t1, float side_t2, float cap_s1, float cap_s2, float cap_t1, float cap_t2) {
    ring_sides<4>(a, body, bot, top, nullptr, side_t1, side_t2, 0, [&](int, int built, float* s1, float* s2) {
        // With alternate set, every second side runs its s backwards: side 0 goes 0.875 to 1.0 and
        // side 1 goes 1.0 to 0.875, so the texture meets at the corner. Without it each side
        // repeats the same span.
        const bool flip = alternate && (built % 2 == 1);
        *s1 = flip ? side_s2 : side_s1;
        *s2 = flip ? side_s1 : side_s2;
    });
    // ring order: 0 (+x,-z), 1 (-x,-z), 2 (-x,+z), 3 (+x,+z)
    add_quad(a, 0, body, top[2], top[1], top[0], top[3], cap_s1, cap_s2, cap_t1, cap_t2, 0);
    // Goes round the opposite way to the top face, so that its normal points down instead of up.
    add_quad(a, 0, body, bot[3], bot[0], bot[1], bot[2], cap_s1, cap_s2, cap_t1, cap_t2, 0);
}

}  // namespace

void add_poly(int a, int ptype, int body, float x0, float y0, float z0, float x1, float y1, float z1, float x2,
              float y2, float z2, float x3, float y3, float z3, float s1, float s2, float t1, float t2, int has_rank) {
    ata2_struct& g = ata2[a];
    ataw_mesh_touched(a);
    // A geo_max that is negative or too large is sent to the last entry, so the writes below stay
    // inside the arrays. Once the store is full, further quads overwrite that one entry.
    if (g.geo_max < 0 || g.geo_max >= ATAW_GEO_MAX - 1) g.geo_max = ATAW_GEO_MAX - 1;
    const int i = g.geo_max;

    g.is_bod_start[i] = (body != last_body) ? 1 : 0;
    g.is_str_start[i] = (ptype == 0) ? 1 : 0;
    g.is_str_finis[i] = 0;
    // Whether a quad ends its strip is known only when the next one arrives, so the flag is set
    // backwards. A build_vrtcube stored from index 10 starts strips at 10, 14 and 15 and marks 13
    // and 14 as finished. The newest quad keeps 0 until another follows.
    if (i > 0) g.is_str_finis[i - 1] = (g.is_str_start[i] || g.is_bod_start[i]) ? 1 : 0;
    last_body = body;

    g.body[i] = body;
    g.has_rank[i] = has_rank;
    const float xs[4] = {x0, x1, x2, x3}, ys[4] = {y0, y1, y2, y3}, zs[4] = {z0, z1, z2, z3};
    for (int c = 0; c < 4; c++) {
        g.xyzG[i][c][0] = xs[c];
        g.xyzG[i][c][1] = ys[c];
        g.xyzG[i][c][2] = zs[c];
    }
    // Corners 0 and 1 share s1, and corners 2 and 3 share s2. t1 belongs to corners 0 and 3, t2 to
    // corners 1 and 2. Callers must pass the corners in this order round the quad or the texture
    // twists.
    g.st[i][0][0] = s1;
    g.st[i][0][1] = t1;
    g.st[i][1][0] = s1;
    g.st[i][1][1] = t2;
    g.st[i][2][0] = s2;
    g.st[i][2][1] = t2;
    g.st[i][3][0] = s2;
    g.st[i][3][1] = t1;

    // The normal comes from the two edges meeting at corner 0, so corner 2 has no influence and
    // the quad should be flat. Reversing the corner order flips the normal. If corner 0 coincides
    // with corner 1 or 3, one edge is zero and gives no direction.
    float u[3] = {x0 - x3, y0 - y3, z0 - z3};
    float v[3] = {x0 - x1, y0 - y1, z0 - z1};
    find_normal_vects(u, v, g.xyzN[i]);

    // A body number outside the part range is still stored as a quad but grows no box. Each box
    // holds min and max x, then y, then z, and it can only grow here.
    if (body >= 0 && body < ATAW_PARTS) {
        float* b = g.bnd_box[body];
        for (int c = 0; c < 4; c++) {
            b[0] = lo(b[0], xs[c]);
            b[1] = hi(b[1], xs[c]);
            b[2] = lo(b[2], ys[c]);
            b[3] = hi(b[3], ys[c]);
            b[4] = lo(b[4], zs[c]);
            b[5] = hi(b[5], zs[c]);
        }
    }

    g.geo_max = i + 1;
    // Reaching the limit counts as an overflow: with room for 100 quads, the one stored at index
    // 99 already raises the alert.
    if (g.geo_max >= ATAW_GEO_MAX) {
        util_alert(0, "Too many polys on ATAW!", "", "", "", ALERT_FATAL);
        g.geo_max = ATAW_GEO_MAX - 1;  // never past the store, should the alert return
    }
}

void build_octo(int a, int body, float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                float z2, float x3, float y3, float z3, float x4, float y4, float z4, float x5, float y5, float z5,
                float x6, float y6, float z6, float x7, float y7, float z7) {
    octo(a, body, {x0, y0, z0}, {x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3}, {x4, y4, z4}, {x5, y5, z5}, {x6, y6, z6},
         {x7, y7, z7});
}

// A box lying along x, centred on (x, y, z), with dx, dy and dz as half-sizes: dx = 2 makes it 4
// long. Only the four long sides are built and the two x ends stay open. Each side shows the full
// texture.
void build_latcube(int a, int body, float x, float y, float z, float dx, float dy, float dz) {
    const float ry[4] = {+dy, +dy, -dy, -dy}, rz[4] = {+dz, -dz, -dz, +dz};
    pt3 e1[4], e2[4];
    for (int k = 0; k < 4; k++) {
        e1[k] = {x + dx, y + ry[k], z + rz[k]};
        e2[k] = {x - dx, y + ry[k], z + rz[k]};
    }
    ring_sides<4>(a, body, e1, e2, nullptr, 0.0f, 1.0f, 0, [](int, int, float* s1, float* s2) {
        *s1 = 0.0f;
        *s2 = 1.0f;
    });
}

// Takes half-sizes about the centre and stores six quads: four sides, the top and the bottom. The
// ring order of rx and rz has to match the one upright_box expects for its caps.
void build_vrtcube(int a, int body, float x, float y, float z, float dx, float dy, float dz) {
    const float rx[4] = {+dx, -dx, -dx, +dx}, rz[4] = {-dz, -dz, +dz, +dz};
    pt3 bot[4], top[4];
    for (int k = 0; k < 4; k++) {
        bot[k] = {x + rx[k], y - dy, z + rz[k]};
        top[k] = {x + rx[k], y + dy, z + rz[k]};
    }
    upright_box(a, body, bot, top, 0.875f, 1.0f, true, 0.75f, 1.0f, 0.875f, 1.0f, 0.5f, 0.75f);
}

// Here y is the top face and dy the full depth below it, unlike the half-size in build_vrtcube.
void build_claw(int a, int body, float x, float y, float z, float dx, float dy, float dz) {
    const float rx[4] = {+dx, -dx, -dx, +dx}, rz[4] = {-dz, -dz, +dz, +dz};
    pt3 bot[4], top[4];
    for (int k = 0; k < 4; k++) {
        float depth = dy;
        // Corners on the side away from the origin are made shallower, once for x and once for z.
        // For a claw at positive x and z with dy = 1, the inner corner is 1.0 deep, two are 0.4
        // and the outermost is 0.16. Within 0.01 of an axis that direction does not taper.
        if ((x < -0.01f && rx[k] < 0) || (x > 0.01f && rx[k] > 0)) depth *= 0.4f;
        if ((z < -0.01f && rz[k] < 0) || (z > 0.01f && rz[k] > 0)) depth *= 0.4f;
        bot[k] = {x + rx[k], y - depth, z + rz[k]};
        top[k] = {x + rx[k], y, z + rz[k]};
    }
    upright_box(a, body, bot, top, 0.5f, 0.75f, false, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f);
}

// A box along z that can taper: dx and dy are half-sizes per end, while dz1 and dz2 are offsets of
// the two ends from z. The sides and caps face outward when dz1 is the larger. c1 and c2 decide
// which ends are closed.
void build_loncube(int a, int body, float x, float dx1, float dx2, float y, float dy1, float dy2, float z, float dz1,
                   float dz2, float s1, float s2, float t1, float t2, int c1, int c2) {
    const float rx[4] = {-1, +1, +1, -1}, ry[4] = {+1, +1, -1, -1};
    pt3 e1[4], e2[4];
    for (int k = 0; k < 4; k++) {
        e1[k] = {x + rx[k] * dx1, y + ry[k] * dy1, z + dz1};
        e2[k] = {x + rx[k] * dx2, y + ry[k] * dy2, z + dz2};
    }
    ring_sides<4>(a, body, e1, e2, nullptr, t1, t2, 0, [&](int, int built, float* a1, float* a2) {
        *a1 = (built % 2) ? s2 : s1;
        *a2 = (built % 2) ? s1 : s2;
    });
    const float za = z + dz1, zb = z + dz2;
    if (c1)
        add_quad(a, 0, body, {x - dx1, y - dy1, za}, {x - dx1, y + dy1, za}, {x + dx1, y + dy1, za},
                 {x + dx1, y - dy1, za}, 0.875f, 1.0f, 0.5f, 0.75f, 0);
    if (c2)
        add_quad(a, 0, body, {x + dx2, y - dy2, zb}, {x + dx2, y + dy2, zb}, {x - dx2, y + dy2, zb},
                 {x - dx2, y - dy2, zb}, 0.875f, 1.0f, 0.5f, 0.75f, 0);
}

void build_long_cyl(int a, int body, float x, float y, float z1, float z2, float dx1, float dy1, float dx2, float dy2,
                    float s1, float s2, float t1, float t2, float r_x, float r_y, int c1, int c2, int has_rank) {
    // ring offsets as multiples of the end's half-sizes (dx, dy)
    const float ox[10] = {1, 1, r_x, 0, -r_x, -1, -1, -r_x, 0, r_x};
    // r_x and r_y set how far the corners are cut: 1 gives a plain rectangle, 0 a diamond. Points
    // 3 and 8 are the middles of the bottom and top edges.
    const float oy[10] = {r_y, -r_y, -1, -1, -1, -r_y, r_y, 1, 1, 1};
    // Share of the way from s1 to s2 at each ring point: 0 at the top middle, 1 at the bottom
    // middle and equal on left and right, so the texture is mirrored. With s1 = 0 and s2 = 0.5,
    // point 0 gets 0.2.
    static const float f[10] = {0.4f, 0.6f, 0.85f, 1.0f, 0.85f, 0.6f, 0.4f, 0.15f, 0.0f, 0.15f};
    pt3 e1[10], e2[10];
    for (int k = 0; k < 10; k++) {
        e1[k] = {x + ox[k] * dx1, y + oy[k] * dy1, z1};
        e2[k] = {x + ox[k] * dx2, y + oy[k] * dy2, z2};
    }
    ring_sides<10>(a, body, e1, e2, nullptr, t1, t2, has_rank, [&](int k, int, float* a1, float* a2) {
        *a1 = s1 + (s2 - s1) * f[k];
        *a2 = s1 + (s2 - s1) * f[(k + 1) % 10];
    });
    // The caps leave out points 3 and 8, which lie on straight edges and add nothing to the
    // outline. End 2 lists its rim in the opposite direction so that it faces the other way.
    if (c1) octo(a, body, e1[5], e1[6], e1[7], e1[9], e1[0], e1[1], e1[2], e1[4]);
    if (c2) octo(a, body, e2[1], e2[0], e2[9], e2[7], e2[6], e2[5], e2[4], e2[2]);
}

void build_wpn_cyl(int a, int body, float xc, float yc, float z1, float z2, float rad, float s1, float s2, float t1,
                   float t2) {
    constexpr float deg = 3.1415927f / 180.0f;
    // Builds the open tube twice with the ends exchanged, which reverses the corner order, so one
    // layer faces outward and the other inward. The t values are exchanged too, so each end keeps
    // the same t in both layers.
    for (int layer = 0; layer < 2; layer++) {
        float sa = s1, sb = s2;
        const float za = layer == 0 ? z1 : z2, zb = layer == 0 ? z2 : z1;
        const float ta = layer == 0 ? t1 : t2, tb = layer == 0 ? t2 : t1;
        for (int f = 0; f < 18; f++) {
            // Swapping s at every 20 degree step makes neighbouring segments agree on their shared
            // edge. With 18 segments, an even number, the last one also meets the first.
            const float tmp = sa;
            sa = sb;
            sb = tmp;
            const float g0 = static_cast<float>(f * 20) * deg, g1 = static_cast<float>(f * 20 + 20) * deg;
            const float xa = xc + rad * std::sin(g0), ya = yc + rad * std::cos(g0);
            const float xb = xc + rad * std::sin(g1), yb = yc + rad * std::cos(g1);
            add_poly(a, f == 0 ? 0 : 1, body, xa, ya, za, xa, ya, zb, xb, yb, zb, xb, yb, za, sa, sb, ta, tb, 0);
        }
    }
}

// The upright counterpart of build_long_cyl, always centred on x = 0. The sides face outward when
// y1 is the lower end.
void build_vert_cyl(int a, int body, float z, float y1, float y2, float dx1, float dz1, float dx2, float dz2, float s1,
                    float s2, float t1, float t2, float r_x, float r_z, int it, int c1, int c2, int has_rank) {
    // ring offsets as multiples of the end's half-sizes (dx, dz)
    const float ox[10] = {-r_x, r_x, 1, 1, 1, r_x, -r_x, -1, -1, -1};
    const float oz[10] = {1, 1, r_z, 0, -r_z, -1, -1, -r_z, 0, r_z};
    static const float fixed_s[10] = {0.3f, 0.2f, 0.075f, 0.0f, 0.075f, 0.2f, 0.3f, 0.425f, 0.5f, 0.425f};
    pt3 e1[10], e2[10];
    for (int k = 0; k < 10; k++) {
        e1[k] = {ox[k] * dx1, y1, z + oz[k] * dz1};
        e2[k] = {ox[k] * dx2, y2, z + oz[k] * dz2};
    }
    bool skip[10] = {};
    // Without it, edges 3 and 8, one on each x side, are left out and eight side quads remain,
    // with s alternating between s1 and s2. With it, the ring is complete and takes s from
    // fixed_s, ignoring s1 and s2.
    if (!it) skip[3] = skip[8] = true;
    ring_sides<10>(a, body, e1, e2, skip, t1, t2, has_rank, [&](int k, int built, float* a1, float* a2) {
        if (it) {
            *a1 = fixed_s[k];
            *a2 = fixed_s[(k + 1) % 10];
        } else {
            *a1 = (built % 2) ? s2 : s1;
            *a2 = (built % 2) ? s1 : s2;
        }
    });
    // The rims again omit the two middle points, 3 and 8, and run in opposite directions for the
    // lower and upper caps.
    if (c1) octo(a, body, e1[7], e1[9], e1[0], e1[1], e1[2], e1[4], e1[5], e1[6]);
    if (c2) octo(a, body, e2[4], e2[2], e2[1], e2[0], e2[9], e2[7], e2[6], e2[5]);
}
