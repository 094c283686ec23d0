// The ATAW model (see ataw_model.h).
#include "render/ataw_model.h"

#include <GL/gl.h>

#include <cmath>
#include <utility>
#include <vector>

#include "gfx/draw.h"
#include "gfx/texture_ids.h"
#include "render/plot_frame.h"
#include "render/plot_objects.h"
#include "render/render_services.h"
#include "render/view_frustum.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "util/numeric.h"
#include "util/random.h"

namespace {

constexpr float kDeg = 0.017453292519943f;

// Shield grid, rebuilt on every bubble draw.
float sxyz[16][31][3];
float sa[16][31];

// The bubble's quads as they go out, each corner with its own opacity.
struct ShieldVtx {
    float xyz[3];
    float rgba[4];
};
ShieldVtx shield_quads[30 * 15 * 4];

void mult(part_xform& t, const float* r) {  // t = t x r, both column-major
    float o[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += t.m[k * 4 + row] * r[c * 4 + k];
            o[c * 4 + row] = v;
        }
    for (int k = 0; k < 16; ++k) t.m[k] = o[k];
}

// The cloak colour: grey at the cloak's opacity, under the frame's light level.
void cloak_colour(float cloak_rat) { OGL_setcolorRGBA(0.5f, 0.5f, 0.5f, fltlim(1 - cloak_rat, 0, 1), 0); }

void model_state(int cloaked, int units) {
    if (cloaked) OGL_setstate(FOG_ON, units, LIT_OFF, ALPHA_TEST_OFF, BLEND_ON, DEPTH_TEST_ON, DEPTH_WRITE_OFF);
    else OGL_setstate(FOG_ON, units, LIT_ON, ALPHA_TEST_OFF, BLEND_OFF, DEPTH_TEST_ON, DEPTH_WRITE_ON);
}

// The normal n of a part's vertex turned by the part's rotation (the frames hold no scale).
void rotate_normal(const part_xform& t, const float* n, float* out) {
    for (int row = 0; row < 3; ++row) out[row] = t.m[row] * n[0] + t.m[4 + row] * n[1] + t.m[8 + row] * n[2];
}

// One machine's mesh in the ATAW frame: vertices with their normals and the texture coordinates
// of both units, and the quad strips of the model as indexed triangles.  The strips gathered since
// the last flush go out in one draw; a flush comes only where the skin, the insignia or the
// texture change.
struct MeshVtx {
    float xyz[3];
    float nrm[3];
    float st0[2];
    float st1[2];
};

// The arrays a mesh is drawn from (positions, normals, the first unit's texture coordinates),
// switched on and off; the client's texture unit is left at the first.
void mesh_arrays_on(const MeshVtx* vtx) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(MeshVtx), vtx[0].xyz);
    glNormalPointer(GL_FLOAT, sizeof(MeshVtx), vtx[0].nrm);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(MeshVtx), vtx[0].st0);
}
void mesh_arrays_off() {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

struct MeshBatch {
    static constexpr int kMaxVtx = ATAW_GEO_MAX * 4;
    static MeshVtx vtx[kMaxVtx];
    static constexpr int kMaxIdx = kMaxVtx * 3;
    static GLushort idx[kMaxIdx];
    int nv = 0, strip0 = 0, ni = 0, drawn = 0;  // vertices, start of the open strip, indices, drawn
    int rank = 0;

    void begin(int a) {
        rank = ata2[a].rank;
        nv = strip0 = ni = drawn = 0;
    }
    void vertex(const part_xform& t, const float* p, const float* n, const float* st) {
        if (nv >= kMaxVtx) return;
        MeshVtx& v = vtx[nv++];
        xf_apply(t, p, v.xyz);
        v.nrm[0] = n[0], v.nrm[1] = n[1], v.nrm[2] = n[2];
        v.st0[0] = st[0], v.st0[1] = st[1];
        ataw_rank_st(rank, st, v.st1);
    }
    // Quad k of the strip, from vertex pairs k and k + 1, as the two triangles the rasteriser
    // cuts a strip's quad into: the same diagonal, and the last corner of each (the one whose
    // colour a flat-shaded primitive takes) the strip quad's own last corner.
    void end_strip() {
        for (int k = strip0; k + 3 < nv && ni + 6 <= kMaxIdx; k += 2) {
            const GLushort q[6] = {GLushort(k + 2), GLushort(k),     GLushort(k + 3),
                                   GLushort(k),     GLushort(k + 1), GLushort(k + 3)};
            for (GLushort v : q) idx[ni++] = v;
        }
        strip0 = nv;
    }
    void flush(int units) {
        if (ni > drawn) {
            mesh_arrays_on(vtx);
            if (units >= 2) {
                glClientActiveTexture(GL_TEXTURE1);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glTexCoordPointer(2, GL_FLOAT, sizeof(MeshVtx), vtx[0].st1);
            }
            glDrawElements(GL_TRIANGLES, ni - drawn, GL_UNSIGNED_SHORT, idx + drawn);
            if (units >= 2) {
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                glClientActiveTexture(GL_TEXTURE0);
            }
            mesh_arrays_off();
        }
        drawn = ni;
    }
};

MeshVtx MeshBatch::vtx[MeshBatch::kMaxVtx];
GLushort MeshBatch::idx[MeshBatch::kMaxIdx];

// ---- level of detail ------------------------------------------------------------------------
// Far off, a machine's strips are drawn with what its size in the window can show: round parts
// with fewer sides, the inner walls of thin barrels and parts under a pixel or so left out, and
// the strips gathered by texture and insignia so that a machine goes out in at most four draws.

constexpr float kDropPx = 0.75f;  // a part thinner than this is left out
constexpr float kInnerPx = 4;     // a barrel's inner wall, seen through a muzzle narrower than this
constexpr float kRingPx = 4;      // a round part narrower than this: half its sides (a third of 18
                                  // below 6 pixels)
constexpr float kThinRingPx = 2;  // an 18-sided one narrower than this: three sides
constexpr float kEdgeOnPx = 1;    // a flat face (a cap, a box's end) seen so edge-on that it is
                                  // thinner than this is left out

// How the current matrices turn a point of the ATAW frame into window pixels: pixels a metre at
// a depth of one metre, and the row of the modelview that gives a point's depth ahead of the eye.
// scale is 0 (draw in full) with the level of detail off or without a perspective.
struct LodView {
    float scale = 0;
    float depth_row[4] = {0, 0, 0, 0};
    FacingFrame facing{{0, 0, 0}, 0};  // k 0: the rasteriser culls nothing, so nothing is left out
    float reach = 0;                   // the eye's distance from the machine, plus its mesh's reach
    float planes[6][4] = {};           // the clip volume in the ATAW frame, each n . x + d >= 0 inside
    bool clip = false;
};

LodView lod_view_of_current_matrices() {
    LodView v;
    if (!plot_level_of_detail) return v;
    float m[16], p[16];
    GLint vp[4] = {0, 0, 0, 0};
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetIntegerv(GL_VIEWPORT, vp);
    if (p[11] != -1 || p[15] != 0 || p[3] != 0 || p[7] != 0) return v;
    v.scale = fltmax2(0.5f * float(vp[2]) * std::fabs(p[0]), 0.5f * float(vp[3]) * std::fabs(p[5]));
    v.depth_row[0] = -m[2], v.depth_row[1] = -m[6], v.depth_row[2] = -m[10], v.depth_row[3] = -m[14];
    float c[16];
    view_clip_matrix(m, p, c);
    v.clip = true;
    for (int k = 0; k < 6; ++k) {
        const int r = k / 2;
        const float sign = (k % 2) ? -1.0f : 1.0f;
        float* q = v.planes[k];
        for (int col = 0; col < 4; ++col) q[col] = c[col * 4 + 3] + sign * c[col * 4 + r];
        const float len = std::sqrt(sqr(q[0]) + sqr(q[1]) + sqr(q[2]));
        if (!(len > 0)) {
            v.clip = false;
            break;
        }
        for (int col = 0; col < 4; ++col) q[col] /= len;
    }
    GLint cull_mode = GL_BACK, front = GL_CW;
    if (glIsEnabled(GL_CULL_FACE)) {
        glGetIntegerv(GL_CULL_FACE_MODE, &cull_mode);
        glGetIntegerv(GL_FRONT_FACE, &front);
        if (cull_mode == GL_BACK) v.facing = plot_objects_facing(m, p, front == GL_CCW);
    }
    return v;
}

// Whether part `body` placed by `part` lies wholly outside the clip volume (its box's sphere beyond
// one of the planes), so that none of its triangles could reach the window.
bool part_outside(const LodView& v, const ata2_struct& s, int body, const part_xform& part) {
    if (!v.clip || body < 0 || body >= ATAW_PARTS) return false;
    const float* b = s.bnd_box[body];
    if (!(b[1] >= b[0] && b[3] >= b[2] && b[5] >= b[4])) return false;
    const float mid[3] = {0.5f * (b[0] + b[1]), 0.5f * (b[2] + b[3]), 0.5f * (b[4] + b[5])};
    const float r = 0.5f * std::sqrt(sqr(b[1] - b[0]) + sqr(b[3] - b[2]) + sqr(b[5] - b[4])) + 1e-3f * v.reach + 0.01f;
    float x[3];
    xf_apply(part, mid, x);
    for (const auto& q : v.planes)
        if (q[0] * x[0] + q[1] * x[1] + q[2] * x[2] + q[3] < -r) return true;
    return false;
}

// Pixels a metre at the nearest point of part `body` placed by `part` (0 when the part may reach
// the eye's plane: drawn in full).
float part_pixels_per_metre(const LodView& v, const ata2_struct& s, int body, const part_xform& part) {
    if (v.scale <= 0) return 0;
    float r = 0;
    if (body >= 0 && body < ATAW_PARTS) {
        const float* b = s.bnd_box[body];
        if (b[1] >= b[0])
            r = std::sqrt(sqr(fltmax2(std::fabs(b[0]), std::fabs(b[1]))) +
                          sqr(fltmax2(std::fabs(b[2]), std::fabs(b[3]))) +
                          sqr(fltmax2(std::fabs(b[4]), std::fabs(b[5]))));
        else r = 1e6f;
    }
    const float* d = v.depth_row;
    const float depth = d[0] * part.m[12] + d[1] * part.m[13] + d[2] * part.m[14] + d[3] - r;
    return depth > 1 ? v.scale / depth : 0;
}

// One strip of the store as the vertex pairs the drawing takes from it.
struct StripPair {
    const float* p[2];
    const float* st[2];
    const float* n;
};
StripPair strip_pairs[ATAW_GEO_MAX * 2];

// The pairs of the strip from quad i up to the next strip or part start into strip_pairs; the
// count of pairs, and in *end the quad after the strip.
int strip_of(const ata2_struct& s, int i, int n, int* end) {
    int np = 0, j = i;
    for (; j < n; ++j) {
        if (j > i && (s.is_str_start[j] || s.is_bod_start[j])) break;
        strip_pairs[np++] = {{s.xyzG[j][0], s.xyzG[j][1]}, {s.st[j][0], s.st[j][1]}, s.xyzN[j]};
        if (s.is_str_finis[j]) strip_pairs[np++] = {{s.xyzG[j][3], s.xyzG[j][2]}, {s.st[j][3], s.st[j][2]}, s.xyzN[j]};
    }
    *end = j;
    return np;
}

// What the level of detail knows of one strip of a slot's store, worked out once a build.
struct StripInfo {
    int first, end;  // quads first..end-1
    int pairs;
    float size;             // m: a ring's width across its axis, else the strip's middle extent
    bool ring, inner;       // a closed ring of four quads or more; its faces turned in (a barrel's bore)
    int plane0;             // the planes of its triangles in the slot's list, two a quad
    float mid[3];           // the middle of its box
    float span;             // m: its largest extent
    bool flat;              // its corners in one plane (a cap or a box's face)
    int pair0;              // its pairs in the slot's list
    int body;               // the part of its first quad, and whether a part starts there
    bool part_start, rank;  // ... and whether it carries the insignia
};

// The plane of a triangle in its part's frame, as it winds when it goes out: unit normal n and
// offset d (n . p = d on the plane); n is 0 for a triangle with no area.
struct TriPlane {
    float n[3], d;
};

TriPlane plane_of(const float* a, const float* b, const float* c) {
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    TriPlane t{{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]}, 0};
    const float len = std::sqrt(sqr(t.n[0]) + sqr(t.n[1]) + sqr(t.n[2]));
    if (!(len > 0)) return TriPlane{{0, 0, 0}, 0};
    for (float& x : t.n) x /= len;
    t.d = t.n[0] * a[0] + t.n[1] * a[1] + t.n[2] * a[2];
    return t;
}

// The two triangles of the quad from pair j to pair k of a strip's pairs sp, in the order and
// winding they go out in: (k.0, j.0, k.1) and (j.0, j.1, k.1).
void quad_planes(const StripPair* sp, int j, int k, TriPlane* out) {
    const StripPair& pj = sp[j];
    const StripPair& pk = sp[k];
    out[0] = plane_of(pk.p[0], pj.p[0], pk.p[1]);
    out[1] = plane_of(pj.p[0], pj.p[1], pk.p[1]);
}

// The strip whose pairs strip_of has just set out.
StripInfo strip_info(int first, int end, int np) {
    StripInfo t{first, end, np, 0, false, false, 0, {0, 0, 0}, 0, false, 0, 0, false, false};
    if (np < 2) return t;
    float c[3] = {0, 0, 0}, axis[3] = {0, 0, 0};
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int k = 0; k < np; ++k)
        for (int e = 0; e < 2; ++e)
            for (int d = 0; d < 3; ++d) {
                const float x = strip_pairs[k].p[e][d];
                c[d] += x, lo[d] = fltmin2(lo[d], x), hi[d] = fltmax2(hi[d], x);
                axis[d] += e ? x : -x;
            }
    for (float& x : c) x /= float(2 * np);
    for (int d = 0; d < 3; ++d) t.mid[d] = 0.5f * (lo[d] + hi[d]);
    t.span = fltmax2(hi[0] - lo[0], fltmax2(hi[1] - lo[1], hi[2] - lo[2]));
    const StripPair& f = strip_pairs[0];
    const StripPair& l = strip_pairs[np - 1];
    float gap = 0;
    for (int d = 0; d < 3; ++d) gap += std::fabs(f.p[0][d] - l.p[0][d]) + std::fabs(f.p[1][d] - l.p[1][d]);
    const float alen = std::sqrt(sqr(axis[0]) + sqr(axis[1]) + sqr(axis[2]));
    if (gap < 1e-4f && np - 1 >= 4 && alen > 0) {
        // a closed ring about the axis of its ribs: its width across the axis
        for (float& x : axis) x /= alen;
        float rad = 0, facing = 0;
        for (int k = 0; k < np; ++k) {
            float q[3];
            for (int d = 0; d < 3; ++d) q[d] = strip_pairs[k].p[0][d] - c[d];
            const float along = q[0] * axis[0] + q[1] * axis[1] + q[2] * axis[2];
            rad = fltmax2(rad, sqr(q[0] - along * axis[0]) + sqr(q[1] - along * axis[1]) + sqr(q[2] - along * axis[2]));
            if (k < np - 1)
                facing += strip_pairs[k].n[0] * q[0] + strip_pairs[k].n[1] * q[1] + strip_pairs[k].n[2] * q[2];
        }
        t.ring = true;
        t.inner = facing < 0;
        t.size = 2 * std::sqrt(rad);
        return t;
    }
    // anything else by its middle extent: a flat panel keeps its breadth, a rod its thickness
    float ext[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    if (ext[0] > ext[1]) std::swap(ext[0], ext[1]);
    if (ext[1] > ext[2]) std::swap(ext[1], ext[2]);
    if (ext[0] > ext[1]) std::swap(ext[0], ext[1]);
    t.size = ext[1];
    t.flat = ext[0] < 1e-3f * ext[2];
    return t;
}

// How thick flat strip t shows, in pixels at `ppm` pixels a metre, seen from `eye` (both in its
// part's frame): its largest extent foreshortened by the slant of its plane to the line of sight.
float edge_on_px(const StripInfo& t, const TriPlane* planes, const float* eye, float ppm) {
    int k = 0;  // its first triangle with an area
    while (k + 1 < 2 * (t.pairs - 1) && planes[k].n[0] == 0 && planes[k].n[1] == 0 && planes[k].n[2] == 0) ++k;
    const TriPlane* q = planes + k;
    const float v[3] = {eye[0] - t.mid[0], eye[1] - t.mid[1], eye[2] - t.mid[2]};
    const float dist = std::sqrt(sqr(v[0]) + sqr(v[1]) + sqr(v[2]));
    if (!(dist > 0)) return 1e6f;
    return t.span * ppm * std::fabs(q->n[0] * v[0] + q->n[1] * v[1] + q->n[2] * v[2]) / dist;
}

// The plan for a strip at `ppm` pixels a metre: 0 leave it out, else keep every stride-th pair
// (and the last).
int strip_stride(const StripInfo& t, float ppm) {
    if (ppm <= 0 || t.pairs < 2) return 1;
    const float px = t.size * ppm;
    if (px < kDropPx) return 0;
    if (!t.ring) return 1;
    if (t.inner && px < kInnerPx) return 0;
    const int quads = t.pairs - 1;
    if (quads % 3 == 0 && quads >= 12) return px < kThinRingPx ? quads / 3 : (px < kRingPx + 2 ? 3 : 1);
    if (quads % 2 == 0 && quads >= 8 && px < kRingPx) return 2;
    return 1;
}

// Each slot's strips, worked out again when its store was built since.
unsigned mesh_generation[ATAW_SLOTS];
struct SlotStrips {
    unsigned generation = 0;
    int quads = -1;
    std::vector<StripInfo> strips;
    std::vector<TriPlane> planes;  // each strip's quads in full, pair k to k + 1
    std::vector<StripPair> pairs;  // each strip's pairs, as strip_of sets them out
};
SlotStrips slot_strips[ATAW_SLOTS];

const std::vector<StripInfo>& strips_of(int a) {
    const ata2_struct& s = ata2[a];
    SlotStrips& c = slot_strips[a];
    const int n = intlim(s.geo_max, 0, ATAW_GEO_MAX - 1);
    if (c.quads == n && c.generation == mesh_generation[a]) return c.strips;
    c.strips.clear();
    c.planes.clear();
    c.pairs.clear();
    for (int i = 0; i < n;) {
        int end = i;
        const int np = strip_of(s, i, n, &end);
        c.strips.push_back(strip_info(i, end, np));
        StripInfo& t = c.strips.back();
        t.plane0 = int(c.planes.size());
        t.pair0 = int(c.pairs.size());
        t.body = s.body[i];
        t.part_start = s.is_bod_start[i] || i == 0;
        t.rank = s.has_rank[i] != 0;
        c.pairs.insert(c.pairs.end(), strip_pairs, strip_pairs + np);
        for (int k = 0; k + 1 < np; ++k) {
            TriPlane q[2];
            quad_planes(strip_pairs, k, k + 1, q);
            c.planes.push_back(q[0]), c.planes.push_back(q[1]);
        }
        i = end;
    }
    c.quads = n;
    c.generation = mesh_generation[a];
    return c.strips;
}

// The machine's strips by level of detail into a vertex array and an index list for each skin /
// insignia pairing: 0 skin, 1 skin and insignia, 2 weapon case, 3 case and insignia.  Each draw
// takes its vertices from its own array, so that the range a draw hands the rasteriser holds only
// the corners of its own triangles.
struct LodBatch {
    static constexpr int kMaxVtx = MeshBatch::kMaxVtx;
    static constexpr int kMaxIdx = ATAW_GEO_MAX * 4 * 3;
    static MeshVtx vtx[4][kMaxVtx];
    static GLushort idx[4][kMaxIdx];
    int nv[4] = {0, 0, 0, 0};
    int ni[4] = {0, 0, 0, 0};
};
MeshVtx LodBatch::vtx[4][LodBatch::kMaxVtx];
GLushort LodBatch::idx[4][LodBatch::kMaxIdx];

void draw_shield(int a, float ir_rat) {
    ata1_struct& s1 = ata1[a];
    ata2_struct& s = ata2[a];
    if (!(s1.shield_left > 0 && s.shield_rat > 0.001f) || !(s.shield_rad > 0)) return;

    OGL_setstate(FOG_ON, 0, LIT_OFF, ALPHA_TEST_OFF, BLEND_ON, DEPTH_TEST_ON, DEPTH_WRITE_OFF);
    glDisable(GL_CULL_FACE);
    const float vx = con.view_xyz[0], vy = con.view_xyz[1], vz = con.view_xyz[2];
    const float dis_ref = pythag(s1.x - vx, vz - s1.z);
    const float psi_ref = std::atan2(s1.x - vx, vz - s1.z);
    const float the_ref = std::atan2(s1.y - vy, dis_ref);

    const float spike = fltlim(s.shield_spike, 0, 1);
    const float strength = (1 - s.cloak_rat) * s.shield_rat;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 31; ++j) {
            shield_vertex(s.shield_rad, i, j, spike, sxyz[i][j], &sa[i][j]);
            sa[i][j] *= strength;
        }

    // The bubble is centred shield_y above the slot's origin whatever the line of sight: the
    // height goes in before the turn toward the viewer, so the bubble stays on the machine when
    // it is seen steeply from above or below.
    glPushMatrix();
    glTranslatef(s1.x, s1.y + s.shield_y, s1.z);
    glRotatef(-psi_ref * con.radtodeg, 0, 1, 0);
    glRotatef(the_ref * con.radtodeg, 1, 0, 0);
    int nv = 0;
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 15; ++i) {
            const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
            for (int c = 0; c < 4; ++c, ++nv) {
                ShieldVtx& v = shield_quads[nv];
                for (int k = 0; k < 3; ++k) v.xyz[k] = sxyz[ci[c]][cj[c]][k];
                v.rgba[0] = v.rgba[1] = v.rgba[2] = ir_rat;
                v.rgba[3] = sa[ci[c]][cj[c]];
            }
        }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(ShieldVtx), shield_quads[0].xyz);
    glColorPointer(4, GL_FLOAT, sizeof(ShieldVtx), shield_quads[0].rgba);
    glDrawArrays(GL_QUADS, 0, nv);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColor4fv(shield_quads[nv - 1].rgba);  // the last corner's colour stays current
    glPopMatrix();
    glEnable(GL_CULL_FACE);
}

void draw_jet_flame(int a) {
    const ata1_struct& s1 = ata1[a];
    const ata2_struct& s = ata2[a];
    if (s.jet_mode <= JETS_OFF) return;
    const float size = std::sqrt(fltmax2(s.config_mass, 0) * 0.00025f);
    const float alpha = look_fltrand(0.5f, 1);
    OGL_setstate(STATE_SCENE_GLOW);
    OGL_setcolorRGBA(filtered_light_r, filtered_light_g, filtered_light_b, alpha, 1);
    OGL_bindtex(TEX_JET_FLAME, 1);
    glPushMatrix();
    glTranslatef(s1.x, s1.y + s.jet_y, s1.z);
    glRotatef(-con.view_psi, 0, 1, 0);
    glRotatef(s1.the, 1, 0, 0);
    glRotatef(-s1.phi, 0, 0, 1);
    const float h = size / 2;
    glBegin(GL_QUADS);
    glTexCoord2f(1, 1), glVertex3f(h, 0, 0);
    glTexCoord2f(1, 0), glVertex3f(h, -size, 0);
    glTexCoord2f(0, 0), glVertex3f(-h, -size, 0);
    glTexCoord2f(0, 1), glVertex3f(-h, 0, 0);
    glEnd();
    glPopMatrix();
}

}  // namespace

part_xform xf_identity() {
    part_xform t{};
    t.m[0] = t.m[5] = t.m[10] = t.m[15] = 1;
    return t;
}

void xf_translate(part_xform& t, float x, float y, float z) {
    part_xform r = xf_identity();
    r.m[12] = x, r.m[13] = y, r.m[14] = z;
    mult(t, r.m);
}

void xf_rotate(part_xform& t, float deg, float ax, float ay, float az) {
    const float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg), k = 1 - c;
    part_xform r = xf_identity();
    r.m[0] = ax * ax * k + c, r.m[4] = ax * ay * k - az * s, r.m[8] = ax * az * k + ay * s;
    r.m[1] = ay * ax * k + az * s, r.m[5] = ay * ay * k + c, r.m[9] = ay * az * k - ax * s;
    r.m[2] = ax * az * k - ay * s, r.m[6] = ay * az * k + ax * s, r.m[10] = az * az * k + c;
    mult(t, r.m);
}

void ataw_mesh_touched(int a) {
    if (is_slot(a)) ++mesh_generation[a];
}

void xf_apply(const part_xform& t, const float* p, float* out) {
    for (int row = 0; row < 3; ++row)
        out[row] = t.m[row] * p[0] + t.m[4 + row] * p[1] + t.m[8 + row] * p[2] + t.m[12 + row];
}

float ataw_mesh_reach(int a) {
    if (!is_slot(a)) return 0;
    const ata2_struct& s = ata2[a];
    auto len = [](float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); };
    float reach = 0;
    for (int b = 0; b < ATAW_PARTS; ++b) {
        const float* x = s.bnd_box[b];
        if (!(x[1] >= x[0] && x[3] >= x[2] && x[5] >= x[4])) continue;  // no quads in this part
        const float r = len(fltmax2(std::fabs(x[0]), std::fabs(x[1])), fltmax2(std::fabs(x[2]), std::fabs(x[3])),
                            fltmax2(std::fabs(x[4]), std::fabs(x[5])));
        // how far the part's origin can lie from the machine's: the frames only turn and move
        float origin = 0;
        if (b == PART_TURRET || b == PART_PODS) {
            origin = std::fabs(s.tur_dy);
        } else if (b >= PART_LEG0 && b < PART_MOUNT0) {
            const float* j = s.xyz_leg[b % 2][(b - PART_LEG0) / 2];
            origin = len(j[0], j[1], j[2]) + 0.8f * std::fabs(s.shock_def[b % 2]);
        } else if (b >= PART_MOUNT0 && b < PART_PODS) {
            const float* m = s.xyzwpn_mount[b - PART_MOUNT0];
            origin = std::fabs(s.tur_dy) + len(m[0], m[1], m[2]);
        }
        reach = fltmax2(reach, origin + r);
    }
    return reach + 1;
}

part_xform ataw_frame(int a) {
    const ata1_struct& s1 = ata1[a];
    part_xform t = xf_identity();
    xf_translate(t, s1.x, s1.y, s1.z);
    xf_rotate(t, -s1.psi, 0, 1, 0);
    xf_rotate(t, s1.the, 1, 0, 0);
    xf_rotate(t, -s1.phi, 0, 0, 1);
    return t;
}

part_xform ataw_part_frame(int a, int body) {
    const ata2_struct& s = ata2[a];
    part_xform t = xf_identity();
    if (body == PART_BODY) {
        if (hull_pitches_with_turret(s.type)) xf_rotate(t, s.the_tur, 1, 0, 0);
    } else if (body == PART_TURRET) {
        xf_translate(t, 0, s.tur_dy, 0);
        xf_rotate(t, -s.psi_tur, 0, 1, 0);
    } else if (body >= PART_LEG0 && body < PART_MOUNT0) {
        const int leg = body % 2, seg = (body - PART_LEG0) / 2;
        const float* j = s.xyz_leg[leg][seg];
        float dy = 0, yaw = 0;
        if (seg == 6) dy = 0.4f * s.shock_def[leg];
        if (seg == 7) dy = 0.8f * s.shock_def[leg];
        if (seg >= 6) yaw = -s.foot_rot[leg];
        xf_translate(t, j[0], j[1] + dy, j[2]);
        xf_rotate(t, -yaw, 0, 1, 0);
        xf_rotate(t, -s.ang_leg_rad[leg][seg] * con.radtodeg, 1, 0, 0);
    } else if (body >= PART_MOUNT0 && body <= PART_PODS) {
        xf_translate(t, 0, s.tur_dy, 0);
        xf_rotate(t, -s.psi_tur, 0, 1, 0);
        xf_rotate(t, s.the_tur, 1, 0, 0);
        if (body < PART_PODS) {
            const float* m = s.xyzwpn_mount[body - PART_MOUNT0];
            xf_translate(t, m[0], m[1], m[2]);
        }
    }
    return t;
}

int ataw_skin_tex(int type) {
    // the skin of each class, by class code: a painted skin of its own for each human class, the
    // one alien skin for every alien class
    static const int kSkin[] = {TEX_SKIN_FIRST + 0, TEX_SKIN_FIRST + 1, TEX_SKIN_FIRST + 6, TEX_SKIN_FIRST + 7,
                                TEX_SKIN_FIRST + 2, TEX_SKIN_FIRST + 8, TEX_SKIN_FIRST + 4, TEX_SKIN_FIRST + 3,
                                TEX_SKIN_FIRST + 5, TEX_SKIN_FIRST + 9, TEX_ALIEN_SKIN,     TEX_ALIEN_SKIN,
                                TEX_ALIEN_SKIN,     TEX_ALIEN_SKIN,     TEX_ALIEN_SKIN,     TEX_ALIEN_SKIN};
    QR_ROWS(kSkin, NUM_CLASSES);
    return class_ok(type) ? kSkin[type] : TEX_ALIEN_SKIN;
}

void shield_vertex(float R, int i, int j, float s, float* xyz, float* alpha) {
    const int p = 90 + 12 * i, q = 12 * j;
    const float cp = lookup_cos[p], sp = lookup_sin[p], cq = lookup_cos[q], sq = lookup_sin[q];
    xyz[0] = sq * cp * R;
    xyz[1] = sp * R;
    xyz[2] = -cq * cp * R;
    // |z / R| worked from the unit vector, so a bubble of radius 0 has no undefined alpha.
    const float edge_den = 0.7f + 0.25f * s, dist_fad = 0.4f - 0.25f * s;
    *alpha = fltlim(sqr(edge_den - std::fabs(cq * cp) * dist_fad), 0, 1);
}

void ataw_rank_st(int rank, const float* st, float* out) {
    out[0] = float(rank % 4) * 0.25f + 0.5f * st[0];
    out[1] = float(rank / 4) * 0.25f + 0.25f * st[1];
}

void ataw_st(int a, float* st) {
    if (num_texes >= 2) {
        float st1[2];
        ataw_rank_st(ata2[a].rank, st, st1);
        glMultiTexCoord2f(GL_TEXTURE0, st[0], st[1]);
        glMultiTexCoord2f(GL_TEXTURE1, st1[0], st1[1]);
    } else {
        glTexCoord2f(st[0], st[1]);
    }
}

namespace {

// The mesh of slot a by level of detail (the machine's frame already on the matrix stack): each
// strip by its plan, then one draw for each skin / insignia pairing in use.
void draw_mesh_lod(int a, const LodView& view_in, int cloaked, bool ids) {
    const ata2_struct& s = ata2[a];
    LodBatch lb;
    int ppm_body = -1, bucket = 0;
    bool case_tex = false, outside = false;
    float ppm = 0;
    part_xform part = xf_identity();
    LodView view = view_in;
    view.reach =
        std::sqrt(sqr(view.facing.eye[0]) + sqr(view.facing.eye[1]) + sqr(view.facing.eye[2])) + ataw_mesh_reach(a);
    // a triangle that surely faces away is left out: the eye lies behind its plane by more than a
    // small share of the distance, so triangles seen nearly edge-on are left to the rasteriser
    const float facing_k = view.facing.k, margin = 1e-3f * view.reach + 1e-3f;
    float eye[3] = {0, 0, 0};  // in the current part's frame
    // each part's frame once a drawing, however often the store comes back to the part
    part_xform frames[ATAW_PARTS];
    bool framed[ATAW_PARTS] = {};
    const std::vector<StripInfo>& strips = strips_of(a);
    const std::vector<TriPlane>& planes = slot_strips[a].planes;
    const std::vector<StripPair>& pairs = slot_strips[a].pairs;
    for (const StripInfo& t : strips) {
        if (t.part_start) {
            const int body = t.body;
            if (body >= 0 && body < ATAW_PARTS) {
                if (!framed[body]) frames[body] = ataw_part_frame(a, body), framed[body] = true;
                part = frames[body];
            } else {
                part = ataw_part_frame(a, body);
            }
            if (body >= PART_MOUNT0 && body < PART_PODS) case_tex = true;
            if (body != ppm_body) {
                ppm = part_pixels_per_metre(view, s, body, part), ppm_body = body;
                outside = part_outside(view, s, body, part);
            }
            // the eye carried back through the part's turn and move
            const float* m = part.m;
            const float* e = view.facing.eye;
            const float d[3] = {e[0] - m[12], e[1] - m[13], e[2] - m[14]};
            for (int c = 0; c < 3; ++c) eye[c] = m[c * 4] * d[0] + m[c * 4 + 1] * d[1] + m[c * 4 + 2] * d[2];
        }
        if (outside) continue;
        bucket = (case_tex ? 2 : 0) + (t.rank ? 1 : 0);
        const int stride = strip_stride(t, ppm);
        if (t.flat && ppm > 0 && facing_k != 0 && edge_on_px(t, &planes[size_t(t.plane0)], eye, ppm) < kEdgeOnPx)
            continue;
        int& nv = lb.nv[bucket];
        if (stride == 0 || nv + 2 * t.pairs > LodBatch::kMaxVtx) continue;
        const int np = t.pairs;
        const StripPair* sp = &pairs[size_t(t.pair0)];
        MeshVtx* vtx = LodBatch::vtx[bucket];
        GLushort* ix = LodBatch::idx[bucket];
        int& ni = lb.ni[bucket];
        // pair k's two corners into the array, with the normal of the span from pair `from` (the
        // pair before it that is drawn, or -1): the flat colour of the quad it closes
        auto put_pair = [&](int k, int from) {
            float nrm[3];
            if (stride == 1 || from < 0) {
                rotate_normal(part, sp[k].n, nrm);
            } else {
                float sum[3] = {0, 0, 0};
                for (int r = from + 1; r <= k; ++r)
                    for (int d = 0; d < 3; ++d) sum[d] += sp[r].n[d];
                const float len = std::sqrt(sqr(sum[0]) + sqr(sum[1]) + sqr(sum[2]));
                if (len > 0)
                    for (float& x : sum) x /= len;
                rotate_normal(part, sum, nrm);
            }
            const StripPair& pk = sp[k];
            for (int e = 0; e < 2; ++e) {
                MeshVtx& v = vtx[nv + e];
                xf_apply(part, pk.p[e], v.xyz);
                v.nrm[0] = nrm[0], v.nrm[1] = nrm[1], v.nrm[2] = nrm[2];
                v.st0[0] = pk.st[e][0], v.st0[1] = pk.st[e][1];
                if (bucket & 1) ataw_rank_st(s.rank, pk.st[e], v.st1);
            }
            nv += 2;
            return nv - 2;
        };
        // the quads from each drawn pair to the next; a pair's corners go into the array only
        // when a triangle that shows uses them
        int prev = -1, before_prev = -1, prev_at = -1;
        for (int k = 0; k < np;) {
            int at = -1;
            if (prev >= 0) {
                TriPlane q[2];
                if (stride == 1) q[0] = planes[t.plane0 + 2 * prev], q[1] = planes[t.plane0 + 2 * prev + 1];
                else quad_planes(sp, prev, k, q);
                bool show[2];
                for (int h = 0; h < 2; ++h)
                    show[h] =
                        !(facing_k != 0 &&
                          facing_k * (q[h].n[0] * eye[0] + q[h].n[1] * eye[1] + q[h].n[2] * eye[2] - q[h].d) < -margin);
                if ((show[0] || show[1]) && ni + 6 <= LodBatch::kMaxIdx) {
                    if (prev_at < 0) prev_at = put_pair(prev, before_prev);
                    at = put_pair(k, prev);
                    const int b = prev_at, c = at;
                    if (show[0]) ix[ni++] = GLushort(c), ix[ni++] = GLushort(b), ix[ni++] = GLushort(c + 1);
                    if (show[1]) ix[ni++] = GLushort(b), ix[ni++] = GLushort(b + 1), ix[ni++] = GLushort(c + 1);
                }
            }
            before_prev = prev, prev = k, prev_at = at;
            if (k == np - 1) break;
            k = (k + stride < np - 1) ? k + stride : np - 1;
        }
    }
    if (lb.ni[0] + lb.ni[1] + lb.ni[2] + lb.ni[3] == 0) return;

    int units = 1, tex = ataw_skin_tex(s.type);
    for (int b = 0; b < 4; ++b) {
        if (lb.ni[b] == 0) continue;
        const MeshVtx* vtx = LodBatch::vtx[b];
        mesh_arrays_on(vtx);
        const int want_units = (b & 1) ? 2 : 1, want_tex = (b & 2) ? TEX_WEAPON_CASES : ataw_skin_tex(s.type);
        if (want_units != units) {
            units = want_units;
            if (!ids) model_state(cloaked, units);
            if (units == 2) {
                if (!ids) {
                    OGL_bindtex(TEX_RANK, 2);
                    glActiveTexture(GL_TEXTURE1);
                    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                    glActiveTexture(GL_TEXTURE0);
                }
                glClientActiveTexture(GL_TEXTURE1);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glTexCoordPointer(2, GL_FLOAT, sizeof(MeshVtx), vtx[0].st1);
                glClientActiveTexture(GL_TEXTURE0);
            } else {
                glClientActiveTexture(GL_TEXTURE1);
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                glClientActiveTexture(GL_TEXTURE0);
            }
            if (cloaked && !ids) cloak_colour(s.cloak_rat);
        } else if (units == 2) {
            glClientActiveTexture(GL_TEXTURE1);
            glTexCoordPointer(2, GL_FLOAT, sizeof(MeshVtx), vtx[0].st1);
            glClientActiveTexture(GL_TEXTURE0);
        }
        if (want_tex != tex) {
            tex = want_tex;
            if (!ids) OGL_bindtex(tex, 1);
        }
        glDrawRangeElements(GL_TRIANGLES, 0, GLuint(lb.nv[b] - 1), lb.ni[b], GL_UNSIGNED_SHORT, LodBatch::idx[b]);
    }
    if (units == 2) {
        glClientActiveTexture(GL_TEXTURE1);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glClientActiveTexture(GL_TEXTURE0);
    }
    mesh_arrays_off();
}

// The mesh of slot a in full, strip by strip and part by part (the machine's frame already on the
// matrix stack), in the order of the store; ids: in the current colour, with no state changes.
void draw_mesh_full(int a, int cloaked, bool ids) {
    const ata2_struct& s = ata2[a];
    int units = 1;
    MeshBatch mb;
    mb.begin(a);
    int tex = ataw_skin_tex(s.type);
    part_xform part = xf_identity();
    const int n = intlim(s.geo_max, 0, ATAW_GEO_MAX - 1);
    for (int i = 0; i < n; ++i) {
        if (s.is_str_start[i] || s.is_bod_start[i]) {
            mb.end_strip();
            if (units == 1 && s.has_rank[i]) {
                mb.flush(units);
                units = 2;
                if (!ids) {
                    model_state(cloaked, units);
                    OGL_bindtex(TEX_RANK, 2);
                    // the insignia darken the skin under them, whatever another drawer left set
                    glActiveTexture(GL_TEXTURE1);
                    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                    glActiveTexture(GL_TEXTURE0);
                    if (cloaked) cloak_colour(s.cloak_rat);
                }
            } else if (units == 2 && !s.has_rank[i]) {
                mb.flush(units);
                units = 1;
                if (!ids) {
                    model_state(cloaked, units);
                    if (cloaked) cloak_colour(s.cloak_rat);
                }
            }
            if (s.is_bod_start[i]) {
                part = ataw_part_frame(a, s.body[i]);
                if (s.body[i] >= PART_MOUNT0 && s.body[i] < PART_PODS && tex != TEX_WEAPON_CASES) {
                    mb.flush(units);
                    tex = TEX_WEAPON_CASES;
                    if (!ids) OGL_bindtex(TEX_WEAPON_CASES, 1);
                }
            }
        }
        float nrm[3];
        rotate_normal(part, s.xyzN[i], nrm);
        mb.vertex(part, s.xyzG[i][0], nrm, s.st[i][0]);
        mb.vertex(part, s.xyzG[i][1], nrm, s.st[i][1]);
        if (s.is_str_finis[i]) {
            mb.vertex(part, s.xyzG[i][3], nrm, s.st[i][3]);
            mb.vertex(part, s.xyzG[i][2], nrm, s.st[i][2]);
        }
    }
    mb.end_strip();
    mb.flush(units);
}

// The mesh of slot a, by level of detail when it is on and the view is a perspective.
void draw_mesh(int a, int cloaked, bool ids) {
    const LodView view = lod_view_of_current_matrices();
    if (view.scale > 0) draw_mesh_lod(a, view, cloaked, ids);
    else draw_mesh_full(a, cloaked, ids);
}

}  // namespace

void plot_ataw_draw_ids() {
    plot_world_view_again();
    OGL_setstate(FOG_OFF, 0, LIT_OFF, ALPHA_TEST_OFF, BLEND_OFF, DEPTH_TEST_ON, DEPTH_WRITE_OFF);
    glDisable(GL_DITHER);
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_FLAT);
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (ata2[a].type < 0) continue;
        glColor4ub(GLubyte(a + 1), 0, 0xa5, 255);
        const part_xform frame = ataw_frame(a);
        glPushMatrix();
        glMultMatrixf(frame.m);
        draw_mesh(a, 0, true);
        glPopMatrix();
    }
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DITHER);
}

void plot_ataw(int a, float* lgt_amb, float* lgt_dif) {
    if (!is_slot(a) || ata2[a].type < 0) return;
    ata2_struct& s = ata2[a];

    // 1-2. cloak (its ratio goes with the battle's step) and infra-red
    const int cloaked = s.cloak_rat > 0.001f;
    const int vt = con.view_type;
    const float ir_rat =
        (set.inf_red && vt != VIEW_ORBIT && vt != VIEW_SPOT && vt != VIEW_PREVIEW && vt != VIEW_TITLE_FEED) ? 1.0f
                                                                                                            : 0.0f;

    // a mesh wholly outside the view is not drawn (its cloak, shield and flame go on as ever)
    const ata1_struct& s1 = ata1[a];
    if (view_frustum_sphere(s1.x, s1.y, s1.z, ataw_mesh_reach(a))) {
        // 3-5. state, light, skin
        int units = 1;
        model_state(cloaked, units);
        if (cloaked) cloak_colour(s.cloak_rat);
        if (ir_rat > 0.5f) {
            const float amb_ir[4] = {1, 1, 1, 1}, dif_ir[4] = {0, 0, 0, 1};
            glLightfv(GL_LIGHT0, GL_AMBIENT, amb_ir);
            glLightfv(GL_LIGHT0, GL_DIFFUSE, dif_ir);
        }
        glShadeModel(GL_FLAT);
        OGL_bindtex(ataw_skin_tex(s.type), 1);

        // 6. ATAW frame: the one matrix change of the machine; the parts are carried into it here
        const part_xform frame = ataw_frame(a);
        glPushMatrix();
        glMultMatrixf(frame.m);

        // 7. the mesh, strip by strip and part by part, gathered into arrays and drawn in one call
        // for each run of strips that share the skin, the insignia and the texture
        draw_mesh(a, cloaked, false);

        // 8. back to the caller's frame and light
        glPopMatrix();
        glShadeModel(GL_SMOOTH);
        if (ir_rat > 0.5f) {
            glLightfv(GL_LIGHT0, GL_AMBIENT, lgt_amb);
            glLightfv(GL_LIGHT0, GL_DIFFUSE, lgt_dif);
        }
    }

    draw_shield(a, ir_rat);
    draw_jet_flame(a);
    glEnable(GL_CULL_FACE);
}
