// Scenery objects: the visibility of every object in this frame's view cone (which the 3-D radar
// reuses), trees, lines, lit strips with their caps, and at night the lights and the lit windows;
// then the landers of our side.
//
// Object geometry is stored in world coordinates and never moves during a battle, so it is laid
// out once per world into vertex buffers, by texture and then by object.  A frame lists the
// visible objects nearest first and draws each texture's share of them in one call: the software
// rasteriser then skips most of what the near buildings hide.  Objects of the cone that lie wholly
// outside the window's clip volume (behind the eye or off to the side, within the cone's margin)
// are left out of the lists: they could not colour a pixel.  With the level of detail on, so are
// those too small in the window to fill the few pixels a player could not miss, and those hidden
// behind the walls of nearer objects: going nearest first, each object's box is tested against an
// occlusion map of the walls drawn so far, and the walls of each object kept are added to it;
// then each wall of the objects kept is tested against the whole map, as the far sides of a city
// block mostly stand behind its near ones.  Their lights and lines are drawn all the same.  The
// parts of the walls below all the ground under them (the piers of a building on a slope, its
// foundations), which the terrain always hides, are left out when the world is laid out.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "battle/battle_services.h"
#include "gfx/draw.h"
#include "gfx/scene_draw.h"
#include "render/view_cone.h"
#include "render/occlusion_map.h"
#include "render/plot_frame.h"
#include "render/plot_objects.h"
#include "render/view_frustum.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "gfx/display_state.h"
#include "gfx/texture_ids.h"
#include "util/numeric.h"
#include "util/helper_threads.h"
#include "render/render_services.h"

namespace {

struct Vtx {
    float x, y, z, nx, ny, nz, s, t;
};
struct Run {
    int obj, first, count;
};
// A texture with its shading (four-sided walls are flat-shaded, everything else smooth).
struct Bucket {
    int tex, flat;
    std::vector<Run> runs;
};
struct ColVtx {
    float x, y, z, r, g, b, a;
};

std::vector<Vtx> strip_v;  // lit sides and caps, by bucket, then object
struct Plane {
    float v[4];
};
std::vector<Plane> strip_plane;  // the plane of each quad of strip_v (zero: always drawn)
// The corners the renderer is sent: those of strip_v, each object's shared between its quads of a
// bucket where that draws the same, and where each corner of strip_v went.
std::vector<Vtx> strip_drawn;
std::vector<GLuint> strip_at;
std::vector<Bucket> buckets;
std::vector<Vtx> night_v;        // night overlays, by object, then texture
std::vector<Plane> night_plane;  // the plane of each quad of night_v
std::vector<Run> night_runs;     // obj is the texture here; indexed through obj_night_*
int obj_night_first[OBJ_MAX], obj_night_n[OBJ_MAX];
// this frame's lit windows by texture, each object's pulled toward the camera
struct NightVtx {
    float x, y, z, s, t;
};
std::vector<int> night_tex;
std::vector<std::vector<NightVtx>> night_frame;
std::vector<std::vector<int>> night_frame_obj;  // the object of each quad of night_frame
std::vector<Vtx> tree_v;                        // eight corners per tree
std::vector<ColVtx> line_base, point_base;      // colours as the object files give them
int obj_line_first[OBJ_MAX], obj_line_n[OBJ_MAX];
int obj_point_first[OBJ_MAX], obj_point_n[OBJ_MAX];
std::vector<ColVtx> frame_buf;  // this frame's lines or points
// each object's share of the buckets, and the tree corners of each object (-1 none)
struct ObjRun {
    int bucket, first, count;
};
std::vector<ObjRun> obj_runs;
int obj_run_first[OBJ_MAX], obj_run_n[OBJ_MAX];
int obj_tree_first[OBJ_MAX];
// each object's box round all it draws, in the world, and whether it meets this frame's volume
float obj_lo[OBJ_MAX][3], obj_hi[OBJ_MAX][3];
char obj_in_view[OBJ_MAX];
char obj_drawn[OBJ_MAX];  // in view and drawn in full (walls, trees, lit windows)
// An object whose box covers fewer pixel centres than this is drawn with its lights and lines only.
constexpr float kTinyPixels = 20;
// this frame: the visible objects nearest first, and the indices of each bucket and of the trees
std::vector<std::pair<float, int>> near_first;
std::vector<std::vector<GLuint>> bucket_ix;
// the same for the quads that reach out of the window's volume, which the renderer cuts to it:
// drawn apart, so that the others go through its quicker path for geometry it need not cut
std::vector<std::vector<GLuint>> bucket_edge_ix;
// Each bucket's list holds the nearest objects first, up to near_end; those of all the buckets are
// drawn before the rest of any, so that the near walls hide what lies behind them before it is
// shaded (a frame's nearest few dozen objects cover most of what the scenery shows).
constexpr size_t kNearObjects = 32;
std::vector<size_t> near_end, near_edge_end;
std::vector<GLuint> tree_ix;
// The objects by cell of a grid over the world, laid out with the rest: the cone is looked for
// in the cells its box reaches, a cell wholly inside or outside it taken or left whole.  Cells
// are a power of two metres across, so the cell of a position is exact; objects beyond the world
// lie in the border cells, which are always gone through object by object.
constexpr float kCell = 256;
constexpr int kCells = 100;   // the world's 25,600 m
std::vector<int> cell_first;  // kCells * kCells + 1: cell c holds cell_obj[cell_first[c] .. cell_first[c + 1])
std::vector<int> cell_obj;    // by cell, each cell's objects in order
std::vector<int> cone_obj;    // this frame's objects in the cone, by cell
// the vertex buffers of the lists above (0 until made; remade when the context was)
GLuint vbo_strip = 0, vbo_tree = 0;

bool dirty = true;
struct Signature {
    int objs, points, lines, strips;
    float x0, z0, x1, z1;
    bool operator==(const Signature& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
Signature built_for{};

Signature current_signature() {
    Signature s{};
    s.objs = obj_max_use, s.points = point_max_use, s.lines = line_max_use, s.strips = strip_max_use;
    const int n = intlim(obj_max_use, 0, OBJ_MAX);
    if (n > 0) {
        s.x0 = obj_xyzpa[0][0], s.z0 = obj_xyzpa[0][2];
        s.x1 = obj_xyzpa[n - 1][0], s.z1 = obj_xyzpa[n - 1][2];
    }
    return s;
}

const float* bottom(int g, int j) { return &strip_xyz[g][j][0]; }
const float* top(int g, int j) { return &strip_xyz[g][j][3]; }

Vtx vtx(const float* p, const float* n, float s, float t) { return Vtx{p[0], p[1], p[2], n[0], n[1], n[2], s, t}; }

// Lays the lit quads out in strip_v by bucket (a texture with its shading, in the order of each
// one's first quad), each bucket's quads in the order they come.  The geometry is passed over
// twice: once counting each bucket's quads, then writing every quad straight into its place, so
// that a city's hundreds of thousands of corners are written once into memory sized at the start.
struct QuadSink {
    struct List {
        int tex, flat;
        size_t first, next;
    };
    std::vector<List> lists;
    std::vector<int> quad_obj;  // the object of each quad of strip_v
    bool counting = true;
    size_t last = 0;
    List& list_of(int tex, int flat) {
        if (last < lists.size() && lists[last].tex == tex && lists[last].flat == flat) return lists[last];
        for (last = 0; last < lists.size(); ++last)
            if (lists[last].tex == tex && lists[last].flat == flat) return lists[last];
        lists.push_back(List{tex, flat, 0, 0});
        return lists.back();
    }
    void add(int tex, int flat, int o, const Vtx& a, const Vtx& b, const Vtx& c, const Vtx& d) {
        List& l = list_of(tex, flat);
        if (counting) {
            ++l.next;
            return;
        }
        const size_t q = l.next++;
        quad_obj[q] = o;
        Vtx* v = &strip_v[4 * q];
        v[0] = a, v[1] = b, v[2] = c, v[3] = d;
    }
    // After the counting pass: each bucket's place, and strip_v sized for all of them.
    void place() {
        size_t quads = 0;
        for (List& l : lists) l.first = quads, quads += l.next, l.next = l.first;
        strip_v.resize(4 * quads);
        strip_plane.resize(quads);
        quad_obj.resize(quads);
        counting = false;
    }
};

// The lowest ground of the battle's grid under the box x0..x1 by z0..z1: the ground the terrain
// draws there lies nowhere below it.  Off the grid no ground is drawn: -infinity.
float lowest_ground(float x0, float z0, float x1, float z1) {
    const float gx0 = std::min(ret_xm(0), ret_xm(GRID_LAST)), gx1 = std::max(ret_xm(0), ret_xm(GRID_LAST));
    const float gz0 = std::min(ret_zm(0), ret_zm(GRID_LAST)), gz1 = std::max(ret_zm(0), ret_zm(GRID_LAST));
    if (!(x0 >= gx0 && x1 <= gx1 && z0 >= gz0 && z1 <= gz1)) return -std::numeric_limits<float>::infinity();
    auto index = [](float v, float first, float last) {
        return intlim(int(std::floor(interp(first, 0, last, GRID_N - 1, v, 1))), 0, GRID_LAST);
    };
    const int ia = index(x0, ret_xm(0), ret_xm(GRID_LAST)), ib = index(x1, ret_xm(0), ret_xm(GRID_LAST));
    const int ja = index(z0, ret_zm(0), ret_zm(GRID_LAST)), jb = index(z1, ret_zm(0), ret_zm(GRID_LAST));
    float low = 1e30f;
    for (int i = std::max(0, std::min(ia, ib) - 1); i <= std::min(GRID_LAST, std::max(ia, ib) + 2); ++i)
        for (int j = std::max(0, std::min(ja, jb) - 1); j <= std::min(GRID_LAST, std::max(ja, jb) + 2); ++j)
            low = std::min(low, planexyz[i][j][1]);
    return low;
}

// A side reaching below the ground (the piers of a building on a slope, its foundations) loses
// the part that lies below all the ground under it, which the terrain in front of it always
// hides: its lower corners move up along its upright edges to half a metre below that ground,
// their texture following.  False when the whole side lies that low.
bool above_ground(Vtx& top_a, Vtx& bottom_a, Vtx& bottom_b, Vtx& top_b) {
    if (!plot_objects_cut_underground) return true;
    const float cut = lowest_ground(std::min({top_a.x, bottom_a.x, bottom_b.x, top_b.x}),
                                    std::min({top_a.z, bottom_a.z, bottom_b.z, top_b.z}),
                                    std::max({top_a.x, bottom_a.x, bottom_b.x, top_b.x}),
                                    std::max({top_a.z, bottom_a.z, bottom_b.z, top_b.z})) -
                      0.5f;
    if (!(bottom_a.y < cut && bottom_b.y < cut)) return true;  // one corner above the cut: as it is
    if (!(top_a.y > cut && top_b.y > cut)) return false;
    auto raise = [cut](const Vtx& t, Vtx& b) {
        const float f = (cut - b.y) / (t.y - b.y);
        b.x += f * (t.x - b.x), b.z += f * (t.z - b.z), b.t += f * (t.t - b.t), b.s += f * (t.s - b.s);
        b.y = cut;
    };
    raise(top_a, bottom_a);
    raise(top_b, bottom_b);
    return true;
}

// The sides of a strip as quads: the quad strip through the corner pairs 0..n-1, 0 with each pair
// sending its top then its bottom corner; quad k joins pairs k and k + 1.  Four-sided strips are
// flat-shaded, so a quad takes the normal sent with its closing pair.  What lies below the ground
// under a side is left out.
template <class Emit>
void strip_sides(int g, int n, Emit emit) {
    const float t_hi = strip_nrm_st[g][0][4];
    float s = 0;
    for (int k = 0; k < n; ++k) {
        const int a = k, b = (k + 1) % n;
        const float s_b = s + strip_nrm_st[g][k][3];
        const float* na = n == SECTION_BOX ? strip_nrm_st[g][b] : strip_nrm_st[g][a];
        const float* nb = strip_nrm_st[g][b];
        Vtx ta = vtx(top(g, a), na, s, t_hi), ba = vtx(bottom(g, a), na, s, 0), bb = vtx(bottom(g, b), nb, s_b, 0),
            tb = vtx(top(g, b), nb, s_b, t_hi);
        if (above_ground(ta, ba, bb, tb)) emit(ta, ba, bb, tb);
        s = s_b;
    }
}

void strip_caps(QuadSink& sink, int o, int g, int n) {
    const int tex = strip_tex[g][1];
    static const float up[3] = {0, 1, 0}, down[3] = {0, -1, 0};
    if (n == SECTION_BOX) {
        if (strip_TBL[g][0])
            sink.add(tex, 0, o, vtx(top(g, 0), up, 1, 1), vtx(top(g, 1), up, 1, 0), vtx(top(g, 2), up, 0, 0),
                     vtx(top(g, 3), up, 0, 1));
        if (strip_TBL[g][1])
            sink.add(tex, 0, o, vtx(bottom(g, 3), down, 1, 1), vtx(bottom(g, 2), down, 1, 0),
                     vtx(bottom(g, 1), down, 0, 0), vtx(bottom(g, 0), down, 0, 1));
        return;
    }
    // The octagon's cap is a quad strip zig-zagging across it; as quads (v0 v1 v3 v2), ...
    struct C {
        float s, t;
        int corner;
    };
    static const C top_seq[8] = {{0, 1, 1},     {0, 0, 2},     {0.25f, 1, 0}, {0.25f, 0, 3},
                                 {0.75f, 1, 7}, {0.75f, 0, 4}, {1, 1, 6},     {1, 0, 5}};
    static const C bot_seq[8] = {{0, 0, 2},     {0, 1, 1},     {0.25f, 0, 3}, {0.25f, 1, 0},
                                 {0.75f, 0, 4}, {0.75f, 1, 7}, {1, 0, 5},     {1, 1, 6}};
    for (int side = 0; side < 2; ++side) {
        if (!strip_TBL[g][side]) continue;
        const C* q = side == 0 ? top_seq : bot_seq;
        const float* nrm = side == 0 ? up : down;
        Vtx v[8];
        for (int k = 0; k < 8; ++k)
            v[k] = vtx(side == 0 ? top(g, q[k].corner) : bottom(g, q[k].corner), nrm, q[k].s, q[k].t);
        for (int k = 0; k + 3 < 8; k += 2) sink.add(tex, 0, o, v[k], v[k + 1], v[k + 3], v[k + 2]);
    }
}

int cell_of(float x) {
    const float c = x / kCell;
    if (!(c >= 0)) return 0;
    return c < float(kCells - 1) ? int(c) : kCells - 1;
}

void build_grid(int n_obj) {
    cell_first.assign(size_t(kCells) * kCells + 1, 0);
    cell_obj.resize(size_t(n_obj));
    std::vector<int> cell(static_cast<size_t>(n_obj));
    for (int o = 0; o < n_obj; ++o) {
        cell[size_t(o)] = cell_of(-obj_xyzpa[o][2]) * kCells + cell_of(obj_xyzpa[o][0]);
        ++cell_first[size_t(cell[size_t(o)]) + 1];
    }
    for (size_t c = 1; c < cell_first.size(); ++c) cell_first[c] += cell_first[c - 1];
    std::vector<int> next(cell_first.begin(), cell_first.end() - 1);
    for (int o = 0; o < n_obj; ++o) cell_obj[size_t(next[size_t(cell[size_t(o)])]++)] = o;
    cone_obj.reserve(size_t(n_obj));
}

// obj_vis of every object as the cone's test gives it, and the objects in the cone in cone_obj.
void find_cone_objects(int n_obj, const ConeCheck& cone) {
    std::fill(obj_vis, obj_vis + n_obj, 0);
    cone_obj.clear();
    auto test = [&cone](int o) {
        if (!in_cone(cone, obj_xyzpa[o][0], obj_xyzpa[o][2])) return;
        obj_vis[o] = 1;
        cone_obj.push_back(o);
    };
    if (!(std::isfinite(cone.x_lo) && std::isfinite(cone.x_hi) && std::isfinite(cone.z_lo) &&
          std::isfinite(cone.z_hi))) {
        for (int o = 0; o < n_obj; ++o) test(o);
        return;
    }
    const int i0 = cell_of(cone.x_lo), i1 = cell_of(cone.x_hi), j0 = cell_of(-cone.z_hi), j1 = cell_of(-cone.z_lo);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const size_t c = size_t(j) * kCells + size_t(i);
            const int first = cell_first[c], end = cell_first[c + 1];
            if (first == end) continue;
            const bool border = i == 0 || j == 0 || i == kCells - 1 || j == kCells - 1;
            const int whole = border ? -1
                                     : in_cone_rect(cone, float(i) * kCell, -float(j + 1) * kCell, float(i + 1) * kCell,
                                                    -float(j) * kCell);
            if (whole == 0) continue;
            for (int k = first; k < end; ++k) {
                const int o = cell_obj[size_t(k)];
                if (whole < 0) {
                    test(o);
                } else {
                    obj_vis[o] = 1;
                    cone_obj.push_back(o);
                }
            }
        }
}

bool is_tree(int o) { return std::strcmp(obj_name[o], "tree") == 0; }

void grow_bounds(int o, float x, float y, float z) {
    const float p[3] = {x, y, z};
    for (int k = 0; k < 3; ++k)
        obj_lo[o][k] = std::min(obj_lo[o][k], p[k]), obj_hi[o][k] = std::max(obj_hi[o][k], p[k]);
}

// The lit sides and caps of strip g (a box or a round section) for object o.
void strip_quads(QuadSink& sink, int o, int g, int kind) {
    strip_sides(g, kind, [&](const Vtx& a, const Vtx& b, const Vtx& c, const Vtx& d) {
        sink.add(strip_tex[g][0], kind == SECTION_BOX, o, a, b, c, d);
    });
    strip_caps(sink, o, g, kind);
}

// Fills strip_drawn and strip_at.  The renderer lights and transforms a corner once however many
// quads of a draw refer to it, so the quads of an object in a bucket share the corners they have
// in common, looked for among the last few laid out (the neighbours of a strip's side).  A flat-
// shaded quad takes its colour from its last corner alone: its other three may share a corner
// whose normal is another quad's.
void share_corners(const QuadSink& sink) {
    constexpr size_t kLookBack = 12;
    strip_drawn.clear();
    strip_drawn.reserve(strip_v.size());
    strip_at.assign(strip_v.size(), 0);
    auto same_place = [](const Vtx& a, const Vtx& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.s == b.s && a.t == b.t;
    };
    auto same = [&](const Vtx& a, const Vtx& b) {
        return same_place(a, b) && a.nx == b.nx && a.ny == b.ny && a.nz == b.nz;
    };
    for (const QuadSink::List& l : sink.lists) {
        size_t object_first = strip_drawn.size();  // the current object's first shared corner
        int object = -1;
        for (size_t q = l.first; q < l.next; ++q) {
            if (sink.quad_obj[q] != object) object = sink.quad_obj[q], object_first = strip_drawn.size();
            for (size_t c = 0; c < 4; ++c) {
                const Vtx& v = strip_v[4 * q + c];
                const bool any_normal = l.flat && c != 3;
                size_t at = strip_drawn.size();
                const size_t from =
                    std::max(object_first, strip_drawn.size() - std::min(strip_drawn.size(), kLookBack));
                for (size_t k = strip_drawn.size(); k > from; --k)
                    if (any_normal ? same_place(strip_drawn[k - 1], v) : same(strip_drawn[k - 1], v)) {
                        at = k - 1;
                        break;
                    }
                if (at == strip_drawn.size()) strip_drawn.push_back(v);
                strip_at[4 * q + c] = GLuint(at);
            }
        }
    }
}

void build() {
    QuadSink sink;
    strip_v.clear(), strip_plane.clear(), buckets.clear();
    night_v.clear(), night_runs.clear();
    tree_v.clear();
    line_base.clear(), point_base.clear();
    const int n_obj = intlim(obj_max_use, 0, OBJ_MAX);
    for (int o = 0; o < n_obj; ++o) {
        obj_night_first[o] = int(night_runs.size()), obj_night_n[o] = 0;
        obj_line_first[o] = int(line_base.size()), obj_line_n[o] = 0;
        obj_point_first[o] = int(point_base.size()), obj_point_n[o] = 0;
        obj_tree_first[o] = -1;
        if (is_tree(o)) {
            obj_tree_first[o] = int(tree_v.size());
            float q[8][5];
            OGL_tree_quads(obj_xyzpa[o][0], obj_xyzpa[o][1], obj_xyzpa[o][2], o, q);
            for (const auto& c : q) tree_v.push_back(Vtx{c[0], c[1], c[2], 0, 1, 0, c[3], c[4]});
        }
        const int sections = intlim(obj_sections[o], 0, OBJ_SECTIONS);
        for (int sct = 0; sct < sections; ++sct) {
            const int kind = obj_sectype[o][sct], g = obj_geo_index[o][sct];
            if (g < 0 || g >= GEO_MAX) continue;
            if (kind == SECTION_POINT) {
                const float* p = point_xyz_rgb[g];
                point_base.push_back(ColVtx{p[0], p[1], p[2], p[3], p[4], p[5], 1});
                ++obj_point_n[o];
            } else if (kind == SECTION_LINE) {
                const float* l = line__xyz_rgb[g];
                line_base.push_back(ColVtx{l[0], l[1], l[2], l[6], l[7], l[8], 1});
                line_base.push_back(ColVtx{l[3], l[4], l[5], l[6], l[7], l[8], 1});
                ++obj_line_n[o];
            } else if (is_strip_section(kind)) {
                strip_quads(sink, o, g, kind);
                if (strip_TBL[g][2]) {
                    const int tex = strip_tex[g][2];
                    const int first = int(night_v.size());
                    strip_sides(g, kind, [&](const Vtx& a, const Vtx& b, const Vtx& c, const Vtx& d) {
                        night_v.push_back(a), night_v.push_back(b), night_v.push_back(c), night_v.push_back(d);
                    });
                    Run* last = obj_night_n[o] ? &night_runs.back() : nullptr;
                    if (last && last->obj == tex) {
                        last->count += int(night_v.size()) - first;
                    } else {
                        night_runs.push_back(Run{tex, first, int(night_v.size()) - first});
                        ++obj_night_n[o];
                    }
                }
            }
        }
    }
    // the quads by bucket, each bucket's objects in order
    sink.place();
    for (int o = 0; o < n_obj; ++o) {
        const int sections = intlim(obj_sections[o], 0, OBJ_SECTIONS);
        for (int sct = 0; sct < sections; ++sct) {
            const int kind = obj_sectype[o][sct], g = obj_geo_index[o][sct];
            if (g >= 0 && g < GEO_MAX && is_strip_section(kind)) strip_quads(sink, o, g, kind);
        }
    }
    for (int o = 0; o < n_obj; ++o) {
        for (int k = 0; k < 3; ++k) obj_lo[o][k] = obj_hi[o][k] = obj_xyzpa[o][k];
        if (obj_tree_first[o] >= 0)
            for (int k = 0; k < 8; ++k) {
                const Vtx& v = tree_v[size_t(obj_tree_first[o] + k)];
                grow_bounds(o, v.x, v.y, v.z);
            }
        for (int k = 0; k < 2 * obj_line_n[o]; ++k) {
            const ColVtx& v = line_base[size_t(obj_line_first[o] + k)];
            grow_bounds(o, v.x, v.y, v.z);
        }
        for (int k = 0; k < obj_point_n[o]; ++k) {
            const ColVtx& v = point_base[size_t(obj_point_first[o] + k)];
            grow_bounds(o, v.x, v.y, v.z);
        }
        for (int k = 0; k < obj_night_n[o]; ++k) {
            const Run& r = night_runs[size_t(obj_night_first[o] + k)];
            for (int v = r.first; v < r.first + r.count; ++v)
                grow_bounds(o, night_v[size_t(v)].x, night_v[size_t(v)].y, night_v[size_t(v)].z);
        }
    }
    share_corners(sink);
    for (const QuadSink::List& l : sink.lists) {
        Bucket b{l.tex, l.flat, {}};
        for (size_t q = l.first; q < l.next; ++q) {
            const int o = sink.quad_obj[q];
            if (b.runs.empty() || b.runs.back().obj != o) b.runs.push_back(Run{o, int(4 * q), 0});
            float c[4][3];
            for (int k = 0; k < 4; ++k) {
                const Vtx& v = strip_v[4 * q + size_t(k)];
                grow_bounds(o, v.x, v.y, v.z);
                c[k][0] = v.x, c[k][1] = v.y, c[k][2] = v.z;
            }
            plot_objects_quad_plane(c, strip_plane[q].v);
            b.runs.back().count += 4;
        }
        buckets.push_back(std::move(b));
    }
    // the same runs by object
    obj_runs.clear();
    std::vector<std::pair<int, ObjRun>> by_obj;
    for (size_t k = 0; k < buckets.size(); ++k)
        for (const Run& r : buckets[k].runs) by_obj.push_back({r.obj, ObjRun{int(k), r.first, r.count}});
    std::stable_sort(
        by_obj.begin(), by_obj.end(),
        [](const std::pair<int, ObjRun>& a, const std::pair<int, ObjRun>& b) { return a.first < b.first; });
    for (int o = 0; o < n_obj; ++o) obj_run_n[o] = 0;
    for (const auto& e : by_obj) {
        if (!obj_run_n[e.first]) obj_run_first[e.first] = int(obj_runs.size());
        ++obj_run_n[e.first];
        obj_runs.push_back(e.second);
    }
    bucket_ix.assign(buckets.size(), {});
    bucket_edge_ix.assign(buckets.size(), {});
    near_end.assign(buckets.size(), 0);
    near_edge_end.assign(buckets.size(), 0);
    for (size_t k = 0; k < buckets.size(); ++k) {
        size_t n = 0;
        for (const Run& r : buckets[k].runs) n += size_t(r.count);
        bucket_ix[k].reserve(n), bucket_edge_ix[k].reserve(n);
    }
    tree_ix.reserve(tree_v.size());
    near_first.reserve(size_t(n_obj));
    frame_buf.reserve(std::max(line_base.size(), point_base.size()));
    night_tex.clear();
    for (const Run& r : night_runs)
        if (std::find(night_tex.begin(), night_tex.end(), r.obj) == night_tex.end()) night_tex.push_back(r.obj);
    night_frame.assign(night_tex.size(), {});
    night_frame_obj.assign(night_tex.size(), {});
    night_plane.clear();
    for (size_t q = 0; q + 3 < night_v.size(); q += 4) {
        float c[4][3];
        for (int k = 0; k < 4; ++k) c[k][0] = night_v[q + k].x, c[k][1] = night_v[q + k].y, c[k][2] = night_v[q + k].z;
        Plane pl{};
        plot_objects_quad_plane(c, pl.v);
        night_plane.push_back(pl);
    }
    for (size_t k = 0; k < night_tex.size(); ++k) {
        size_t n = 0;
        for (const Run& r : night_runs)
            if (r.obj == night_tex[k]) n += size_t(r.count);
        night_frame[k].reserve(n);
    }
    // The last world's buffers go with it; the new lists are uploaded on first use.
    for (GLuint* id : {&vbo_strip, &vbo_tree})
        if (*id && glIsBuffer(*id)) glDeleteBuffers(1, id);
    vbo_strip = vbo_tree = 0;
    build_grid(n_obj);
    built_for = current_signature();
    dirty = false;
}

// The vertex buffer of a list, made or remade (after a new context) when needed.
GLuint buffer_of(GLuint* id, const std::vector<Vtx>& v) {
    if (v.empty()) return 0;
    if (*id && glIsBuffer(*id)) return *id;
    glGenBuffers(1, id);
    glBindBuffer(GL_ARRAY_BUFFER, *id);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(Vtx)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return *id;
}

// The box round all object o could draw this frame: its own, and its lit windows' as they are
// pulled toward the eye.
void drawn_box(int o, float* lo, float* hi) {
    const float ox = -0.01f * (obj_xyzpa[o][0] - con.view_xyz[0]), oz = -0.02f * (obj_xyzpa[o][2] - con.view_xyz[2]);
    lo[0] = obj_lo[o][0] + std::min(ox, 0.0f), hi[0] = obj_hi[o][0] + std::max(ox, 0.0f);
    lo[1] = obj_lo[o][1], hi[1] = obj_hi[o][1];
    lo[2] = obj_lo[o][2] + std::min(oz, 0.0f), hi[2] = obj_hi[o][2] + std::max(oz, 0.0f);
}

// At most how many pixel centres of the frame's window a box spanning dx by dy normalised device
// units could cover.
float window_pixels(float dx, float dy) {
    const float w = dx * 0.5f * float(plot_world_viewport[2]), h = dy * 0.5f * float(plot_world_viewport[3]);
    return (std::floor(w) + 1) * (std::floor(h) + 1);
}

// Whether the box covers fewer pixel centres than an object must to be drawn in full.  Two opposite
// corners span no more of the window than all eight, so when they alone cover enough, the box does
// (most boxes in view), and the other six need not be projected.
bool box_is_tiny(const float* lo, const float* hi) {
    float dx, dy;
    if (view_box_diagonal_extent(lo, hi, &dx, &dy) && !(window_pixels(dx, dy) < kTinyPixels)) return false;
    return view_box_extent(lo, hi, &dx, &dy) && window_pixels(dx, dy) < kTinyPixels;
}

OcclusionMap occlusion;
bool occlusion_built = false;             // the map holds this frame's walls
constexpr size_t kOccluderObjects = 128;  // the nearest kept objects whose walls go into the map

// The sky's sheet, drawn first with its depth: what lies wholly beyond it never shows.  The sheet
// is a band of flat strips round the horizontal line through the eye across the heading, their
// edges on the circle of its radius, reaching twice the radius to either side.  A box ahead of
// the eye, within that reach, whose every point lies farther from the line than the circle (and
// by a margin for the depth buffer's steps) lies beyond the sheet wherever it could show.
struct SkySheet {
    float eye[3], ahead[2], across[2], radius;  // ahead and across in x and z; radius 0: no sheet
    bool hides(const float* lo, const float* hi) const {
        if (!(radius > 0)) return false;
        // least and greatest of a linear function of x and z over the box
        auto range = [&](const float* dir, float* least, float* most) {
            const float x0 = dir[0] * (lo[0] - eye[0]), x1 = dir[0] * (hi[0] - eye[0]);
            const float z0 = dir[1] * (lo[2] - eye[2]), z1 = dir[1] * (hi[2] - eye[2]);
            *least = std::min(x0, x1) + std::min(z0, z1), *most = std::max(x0, x1) + std::max(z0, z1);
        };
        float f0, f1, s0, s1;
        range(ahead, &f0, &f1);
        range(across, &s0, &s1);
        if (!(f0 > 0) || !(s0 > -1.9f * radius) || !(s1 < 1.9f * radius)) return false;
        // the least distance from the line: the nearest ahead and the nearest in height, apart
        const float up = lo[1] > eye[1] ? lo[1] - eye[1] : hi[1] < eye[1] ? eye[1] - hi[1] : 0;
        const float beyond = 1.01f * radius + 2;
        return f0 * f0 + up * up > beyond * beyond;
    }
};

SkySheet sky_sheet() {
    SkySheet s{};
    s.radius = plot_sky_sheet_radius;
    const float psi = con.view_psi * 0.01745329252f;
    for (int k = 0; k < 3; ++k) s.eye[k] = con.view_xyz[k];
    s.ahead[0] = std::sin(psi), s.ahead[1] = -std::cos(psi);
    s.across[0] = std::cos(psi), s.across[1] = std::sin(psi);
    return s;
}

// With the level of detail on: the objects of near_first hidden behind the walls of nearer ones
// are taken off it (see the top of the file).  The walls that count face the eye surely.
void cull_hidden(const FacingFrame& facing) {
    occlusion_built = false;
    if (!plot_level_of_detail || facing.k == 0 || near_first.empty()) return;
    float clip[16];
    view_clip_matrix(plot_world_modelview, plot_world_projection, clip);
    occlusion.begin(clip, plot_world_viewport[2], plot_world_viewport[3]);
    const SkySheet sky = sky_sheet();
    size_t kept = 0;
    for (const auto& e : near_first) {
        const int o = e.second;
        float lo[3], hi[3];
        drawn_box(o, lo, hi);

        if (sky.hides(lo, hi) || occlusion.hidden(lo, hi)) {
            obj_drawn[o] = 0;
            continue;
        }
        near_first[kept++] = e;
        // an object too small in the window to fill a tile of the map adds no wall to it, and only
        // the nearest kept objects add theirs: beyond the first hundred or so the walls hide next
        // to nothing more (in the day scene all of them hide 2 % more pixels than 128 for 4 % more
        // work on this thread)
        if (kept > kOccluderObjects || !occlusion.may_cover(obj_lo[o], obj_hi[o])) continue;
        const float size =
            std::max({obj_hi[o][0] - obj_lo[o][0], obj_hi[o][1] - obj_lo[o][1], obj_hi[o][2] - obj_lo[o][2]});
        const float distance = std::sqrt(e.first) + std::fabs(facing.eye[1] - obj_xyzpa[o][1]) + size;
        for (int k = 0; k < obj_run_n[o]; ++k) {
            const ObjRun& r = obj_runs[size_t(obj_run_first[o] + k)];
            for (int v = r.first; v < r.first + r.count; v += 4) {
                const float* pl = strip_plane[size_t(v / 4)].v;
                if (pl[0] == 0 && pl[1] == 0 && pl[2] == 0) continue;  // not flat and convex
                const float f =
                    facing.k * (pl[0] * facing.eye[0] + pl[1] * facing.eye[1] + pl[2] * facing.eye[2] - pl[3]);
                if (!(f > 1e-3f * distance + 1e-3f)) continue;
                float c[4][3];
                for (int q = 0; q < 4; ++q) {
                    const Vtx& w = strip_v[size_t(v + q)];
                    c[q][0] = w.x, c[q][1] = w.y, c[q][2] = w.z;
                }
                occlusion.add_quad(c);
            }
        }
    }
    near_first.resize(kept);
    occlusion_built = true;
}

// The visible objects that meet the clip volume, nearest first.  A lit window is pulled toward the
// camera by up to 2 % of its distance, so each box is grown by that much before the test.
void sort_near_first(int n_obj) {
    near_first.clear();
    const float ex = con.view_xyz[0], ez = con.view_xyz[2];
    std::fill(obj_in_view, obj_in_view + n_obj, 0);
    std::fill(obj_drawn, obj_drawn + n_obj, 0);
    for (const int o : cone_obj) {
        const float d2 = sqr(obj_xyzpa[o][0] - ex) + sqr(obj_xyzpa[o][2] - ez);
        const float pull = 0.02f * (std::sqrt(d2) + std::max(obj_hi[o][0] - obj_lo[o][0], obj_hi[o][2] - obj_lo[o][2]));
        const float lo[3] = {obj_lo[o][0] - pull, obj_lo[o][1], obj_lo[o][2] - pull};
        const float hi[3] = {obj_hi[o][0] + pull, obj_hi[o][1], obj_hi[o][2] + pull};
        if (!view_frustum_box(lo, hi)) continue;
        obj_in_view[o] = 1;
        if (plot_level_of_detail) {
            float dlo[3], dhi[3];
            drawn_box(o, dlo, dhi);
            if (box_is_tiny(dlo, dhi)) continue;
        }
        obj_drawn[o] = 1;
        near_first.push_back({d2, o});
    }
    std::sort(near_first.begin(), near_first.end());
}

void vertex_arrays(GLuint vbo, bool normals) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glVertexPointer(3, GL_FLOAT, sizeof(Vtx), reinterpret_cast<const void*>(offsetof(Vtx, x)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vtx), reinterpret_cast<const void*>(offsetof(Vtx, s)));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (normals) {
        glNormalPointer(GL_FLOAT, sizeof(Vtx), reinterpret_cast<const void*>(offsetof(Vtx, nx)));
        glEnableClientState(GL_NORMAL_ARRAY);
    }
}

void arrays_off() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);  // the next drawer's arrays are its own memory
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

void draw_colour_buffer(GLenum mode) {
    if (frame_buf.empty()) return;
    glVertexPointer(3, GL_FLOAT, sizeof(ColVtx), &frame_buf[0].x);
    glColorPointer(4, GL_FLOAT, sizeof(ColVtx), &frame_buf[0].r);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDrawArrays(mode, 0, GLsizei(frame_buf.size()));
    arrays_off();
}

void plot_trees() {
    if (!sta2.has_trees || tree_v.empty()) return;
    OGL_setstate(FOG_ON, 1, LIT_OFF, ALPHA_TEST_ON, BLEND_OFF, DEPTH_TEST_ON, DEPTH_WRITE_ON);
    OGL_setcolorINDEX(COL_LIGHT_GREY, 1);
    OGL_bindtex(TEX_TREES, 1);
    // The tree sheet's alpha is its brightness: the dim fringe of a crown is not drawn, so no dark
    // halo shows around the trees.
    GLint func = GL_GREATER;
    GLfloat ref = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    glAlphaFunc(GL_GREATER, 0.25f);
    glDisable(GL_CULL_FACE);
    tree_ix.clear();
    for (const auto& e : near_first) {
        const int first = obj_tree_first[e.second];
        if (first >= 0)
            for (int k = 0; k < 8; ++k) tree_ix.push_back(GLuint(first + k));
    }
    if (!tree_ix.empty()) {
        vertex_arrays(buffer_of(&vbo_tree, tree_v), false);
        glDrawElements(GL_QUADS, GLsizei(tree_ix.size()), GL_UNSIGNED_INT, tree_ix.data());
        arrays_off();
    }
    glEnable(GL_CULL_FACE);
    glAlphaFunc(GLenum(func), ref);
}

void plot_lines(int n_obj) {
    if (line_base.empty()) return;
    OGL_setstate(FOG_ON, 0, LIT_OFF, ALPHA_TEST_OFF, BLEND_OFF, DEPTH_TEST_ON, DEPTH_WRITE_ON);
    frame_buf.clear();
    for (int o = 0; o < n_obj; ++o) {
        if (!obj_in_view[o] || !obj_line_n[o]) continue;
        for (int k = 0; k < 2 * obj_line_n[o]; ++k) {
            ColVtx v = line_base[size_t(obj_line_first[o] + k)];
            v.r *= r_manual_lighting, v.g *= g_manual_lighting, v.b *= b_manual_lighting;
            frame_buf.push_back(v);
        }
    }
    draw_colour_buffer(GL_LINES);
}

// The facing of this frame's quads under the current matrices, or none (k = 0) when the
// rasteriser would not cull back faces anyway.
FacingFrame frame_facing() {
    FacingFrame none{{0, 0, 0}, 0};
    GLint cull_mode = GL_BACK, front = GL_CW;
    if (!glIsEnabled(GL_CULL_FACE)) return none;
    glGetIntegerv(GL_CULL_FACE_MODE, &cull_mode);
    if (cull_mode != GL_BACK) return none;
    glGetIntegerv(GL_FRONT_FACE, &front);
    float m[16], p[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    return plot_objects_facing(m, p, front == GL_CCW);
}

// This frame's bucket lists, the nearest objects' share of every bucket first; each bucket with
// its texture and shading when textured.
void draw_bucket_lists(bool textured) {
    for (int part = 0; part < 2; ++part)
        for (size_t k = 0; k < buckets.size(); ++k) {
            const std::vector<GLuint>& in = bucket_ix[k];
            const std::vector<GLuint>& edge = bucket_edge_ix[k];
            const size_t from = part ? near_end[k] : 0, to = part ? in.size() : near_end[k];
            const size_t edge_from = part ? near_edge_end[k] : 0, edge_to = part ? edge.size() : near_edge_end[k];
            if (to == from && edge_to == edge_from) continue;
            if (textured) {
                OGL_bindtex(buckets[k].tex, 1);
                glShadeModel(buckets[k].flat ? GL_FLAT : GL_SMOOTH);
            }
            if (to > from) glDrawElements(GL_QUADS, GLsizei(to - from), GL_UNSIGNED_INT, in.data() + from);
            if (edge_to > edge_from)
                glDrawElements(GL_QUADS, GLsizei(edge_to - edge_from), GL_UNSIGNED_INT, edge.data() + edge_from);
        }
}

// Where a quad stands against the window's volume: wholly outside it, across its faces, or inside.
enum class InView { OUT, ACROSS, INSIDE };
InView quad_in_view(const Vtx* c) {
    const float lo[3] = {std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
                         std::min({c[0].z, c[1].z, c[2].z, c[3].z})};
    const float hi[3] = {std::max({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].y, c[1].y, c[2].y, c[3].y}),
                         std::max({c[0].z, c[1].z, c[2].z, c[3].z})};
    if (!view_frustum_box(lo, hi)) return InView::OUT;
    return view_frustum_box_inside(lo, hi) ? InView::INSIDE : InView::ACROSS;
}

// Whether the walls in the occlusion map hide the quad whole (a wall of an object the map did not
// hide as a whole may still lie behind nearer walls).
bool quad_hidden(const Vtx* c) {
    const float p[4][3] = {
        {c[0].x, c[0].y, c[0].z}, {c[1].x, c[1].y, c[1].z}, {c[2].x, c[2].y, c[2].z}, {c[3].x, c[3].y, c[3].z}};
    return occlusion.hidden_quad(p);
}

// This frame's bucket lists of the walls and caps to draw, the objects of near_first in order
// (no OpenGL: see plan_frame).  Quads that surely face away are left out: the rasteriser would
// light and transform their corners only to cull them.
void gather_strip_lists(const FacingFrame& facing) {
    for (auto& ix : bucket_ix) ix.clear();
    for (auto& ix : bucket_edge_ix) ix.clear();
    size_t rank = 0;
    auto mark_near = [] {
        for (size_t k = 0; k < buckets.size(); ++k)
            near_end[k] = bucket_ix[k].size(), near_edge_end[k] = bucket_edge_ix[k].size();
    };
    for (const auto& e : near_first) {
        if (rank++ == kNearObjects) mark_near();
        const int o = e.second;
        const float size =
            std::max({obj_hi[o][0] - obj_lo[o][0], obj_hi[o][1] - obj_lo[o][1], obj_hi[o][2] - obj_lo[o][2]});
        const float distance = std::sqrt(e.first) + std::fabs(facing.eye[1] - obj_xyzpa[o][1]) + size;
        // an object reaching out of the window's volume: its quads wholly outside it are left out
        const bool inside = view_frustum_box_inside(obj_lo[o], obj_hi[o]);
        for (int k = 0; k < obj_run_n[o]; ++k) {
            const ObjRun& r = obj_runs[size_t(obj_run_first[o] + k)];
            for (int v = r.first; v < r.first + r.count; v += 4) {
                if (facing.k != 0 && plot_objects_faces_away(strip_plane[size_t(v / 4)].v, facing, distance)) continue;
                const InView where = inside ? InView::INSIDE : quad_in_view(&strip_v[size_t(v)]);
                if (where == InView::OUT) continue;
                if (occlusion_built && quad_hidden(&strip_v[size_t(v)])) continue;
                std::vector<GLuint>& ix = (where == InView::INSIDE ? bucket_ix : bucket_edge_ix)[size_t(r.bucket)];
                for (int c = 0; c < 4; ++c) ix.push_back(strip_at[size_t(v + c)]);
            }
        }
    }
    if (rank <= kNearObjects) mark_near();
}

bool same_facing(const FacingFrame& a, const FacingFrame& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The frame's plan of the scenery: the objects in the cone (obj_vis), those to draw nearest first,
// less those hidden behind nearer walls, and the lists of the walls to draw.  It reads the world,
// the frame's view and frustum and the facing it is given, and calls no OpenGL, so it may run on a
// helper thread while the frame draws the sky and the terrain (see plot_objects_plan_ahead).
struct Plan {
    ConeCheck cone;
    FacingFrame hidden_facing, strips_facing;  // the facing of the occlusion test and of the lists
    int n_obj;
};
Plan plan_made{};                // the plan of the frame, once made
util_task* plan_task = nullptr;  // making it, on a helper thread
bool plan_ready = false;         // plan_made holds this frame's plan

void plan_frame(const Plan& p) {
    find_cone_objects(p.n_obj, p.cone);
    sort_near_first(p.n_obj);
    cull_hidden(p.hidden_facing);
    gather_strip_lists(p.strips_facing);
}

// The plan made ahead, once it is there (run here if no helper took it up yet).
void plan_wait() {
    if (!plan_task) return;
    util_task_wait(plan_task);
    plan_task = nullptr;
}

void plot_strips(const FacingFrame& facing) {
    if (strip_v.empty()) return;
    OGL_setstate(STATE_SCENE_LIT);
    // the lists were made for the facing the frame had when it planned; should the state the
    // walls are drawn in turn them otherwise, they are made again for it
    const FacingFrame now = frame_facing();
    if (!same_facing(now, facing)) gather_strip_lists(now);
    vertex_arrays(buffer_of(&vbo_strip, strip_drawn), true);
    draw_bucket_lists(true);
    glShadeModel(GL_SMOOTH);
    arrays_off();
}

bool night_drawn = false;  // this frame's lit windows are in night_frame

void plot_night(int n_obj, float fog_start, float fog_end) {
    night_drawn = false;
    if (!plot_objects_is_night()) return;
    glFogf(GL_FOG_START, 2 * fog_start);
    glFogf(GL_FOG_END, 2 * fog_end);

    // lights: each object's twinkle out of phase with its neighbours
    if (!point_base.empty()) {
        OGL_setstate(STATE_SCENE_BLEND);
        glPointSize(2);
        frame_buf.clear();
        for (int o = 0; o < n_obj; ++o) {
            if (!obj_in_view[o] || !obj_point_n[o]) continue;
            const float alpha = plot_objects_twinkle(o, mnw.elapsed_time);
            for (int k = 0; k < obj_point_n[o]; ++k) {
                ColVtx v = point_base[size_t(obj_point_first[o] + k)];
                v.r *= filtered_light_r, v.g *= filtered_light_g, v.b *= filtered_light_b, v.a = alpha;
                frame_buf.push_back(v);
            }
        }
        draw_colour_buffer(GL_POINTS);
        glPointSize(1);
    }

    // lit windows, pulled a little toward the camera so they lie in front of their walls
    if (!night_v.empty()) {
        for (auto& f : night_frame) f.clear();
        for (auto& f : night_frame_obj) f.clear();
        OGL_setstate(FOG_ON, 1, LIT_OFF, ALPHA_TEST_OFF, BLEND_ON, DEPTH_TEST_ON, DEPTH_WRITE_ON);
        // as with the walls, windows on the far sides are left out (each judged where it is drawn)
        const FacingFrame facing = frame_facing();
        for (int o = 0; o < n_obj; ++o) {
            if (!obj_drawn[o] || !obj_night_n[o]) continue;
            const float dx = obj_xyzpa[o][0] - con.view_xyz[0], dz = obj_xyzpa[o][2] - con.view_xyz[2];
            const float ox = -0.01f * dx, oz = -0.02f * dz;
            const float size =
                std::max({obj_hi[o][0] - obj_lo[o][0], obj_hi[o][1] - obj_lo[o][1], obj_hi[o][2] - obj_lo[o][2]});
            const float distance = std::sqrt(dx * dx + dz * dz) + std::fabs(facing.eye[1] - obj_xyzpa[o][1]) + size;
            for (int k = 0; k < obj_night_n[o]; ++k) {
                const Run& r = night_runs[size_t(obj_night_first[o] + k)];
                const size_t slot = size_t(std::find(night_tex.begin(), night_tex.end(), r.obj) - night_tex.begin());
                for (int v = r.first; v < r.first + r.count; v += 4) {
                    if (facing.k != 0) {
                        const float* p = night_plane[size_t(v / 4)].v;
                        const float moved[4] = {p[0], p[1], p[2], p[3] + p[0] * ox + p[2] * oz};
                        if (plot_objects_faces_away(moved, facing, distance)) continue;
                    }
                    for (int c = 0; c < 4; ++c) {
                        const Vtx& w = night_v[size_t(v + c)];
                        night_frame[slot].push_back(NightVtx{w.x + ox, w.y, w.z + oz, w.s, w.t});
                    }
                    night_frame_obj[slot].push_back(o);
                }
            }
        }
        night_drawn = true;
        OGL_setcolorRGBA(filtered_light_r, filtered_light_g, filtered_light_b, 1, 1);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        for (size_t k = 0; k < night_tex.size(); ++k) {
            if (night_frame[k].empty()) continue;
            OGL_bindtex(night_tex[k], 1);
            glVertexPointer(3, GL_FLOAT, sizeof(NightVtx), &night_frame[k][0].x);
            glTexCoordPointer(2, GL_FLOAT, sizeof(NightVtx), &night_frame[k][0].s);
            glDrawArrays(GL_QUADS, 0, GLsizei(night_frame[k].size()));
        }
        arrays_off();
    }

    glFogf(GL_FOG_START, fog_start);
    glFogf(GL_FOG_END, fog_end);
}

void plot_landers() {
    if (!game_against_computer(sta2.game_type)) return;
    if (con.view_type == VIEW_PREVIEW) return;
    OGL_setstate(STATE_SCENE_LIT);
    set_cone(100);
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (!slot_occupied(a) || !is_our_team(a)) continue;
        if (!in_cone(msc.lan_x[a], msc.lan_z[a])) continue;
        plot_lander(a);
    }
}

// The colour of object o in the pass of plot_objects_draw_ids.
struct IdColour {
    unsigned char c[4];
};
IdColour id_colour(int o) {
    const unsigned v = unsigned(o + 1);
    return IdColour{{(unsigned char)(v & 255), (unsigned char)((v >> 8) & 255), (unsigned char)((v >> 16) & 255), 255}};
}

}  // namespace

void plot_objects_draw_ids() {
    plot_world_view_again();
    OGL_setstate(FOG_OFF, 0, LIT_OFF, ALPHA_TEST_OFF, BLEND_OFF, DEPTH_TEST_ON, DEPTH_WRITE_OFF);
    glDisable(GL_DITHER);
    glDepthFunc(GL_LEQUAL);
    std::vector<IdColour> colour;

    // walls and caps, as this frame's index lists hold them
    if (!strip_v.empty()) {
        colour.assign(strip_drawn.size(), IdColour{{0, 0, 0, 255}});
        for (const Bucket& b : buckets)
            for (const Run& r : b.runs)
                for (int v = r.first; v < r.first + r.count; ++v) colour[strip_at[size_t(v)]] = id_colour(r.obj);
        vertex_arrays(buffer_of(&vbo_strip, strip_drawn), false);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colour.data());
        glEnableClientState(GL_COLOR_ARRAY);
        draw_bucket_lists(false);
        arrays_off();
    }

    // trees: their colour, the sheet's alpha tested as the frame tests it
    if (sta2.has_trees && !tree_ix.empty()) {
        colour.assign(tree_v.size(), IdColour{{0, 0, 0, 255}});
        for (int o = 0; o < intlim(obj_max_use, 0, OBJ_MAX); ++o)
            if (obj_tree_first[o] >= 0)
                for (int k = 0; k < 8; ++k) colour[size_t(obj_tree_first[o] + k)] = id_colour(o);
        OGL_setstate(FOG_OFF, 1, LIT_OFF, ALPHA_TEST_ON, BLEND_OFF, DEPTH_TEST_ON, DEPTH_WRITE_OFF);
        OGL_bindtex(TEX_TREES, 1);
        glAlphaFunc(GL_GREATER, 0.25f);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
        glDisable(GL_CULL_FACE);
        vertex_arrays(buffer_of(&vbo_tree, tree_v), false);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colour.data());
        glEnableClientState(GL_COLOR_ARRAY);
        glDrawElements(GL_QUADS, GLsizei(tree_ix.size()), GL_UNSIGNED_INT, tree_ix.data());
        arrays_off();
        glEnable(GL_CULL_FACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glAlphaFunc(GL_GREATER, 0);
        OGL_setstate(FOG_OFF, 0, LIT_OFF, ALPHA_TEST_OFF, BLEND_OFF, DEPTH_TEST_ON, DEPTH_WRITE_OFF);
    }

    // lit windows: the whole quad, as the frame wrote its depth
    if (night_drawn)
        for (size_t k = 0; k < night_frame.size(); ++k) {
            if (night_frame[k].empty()) continue;
            colour.clear();
            for (int o : night_frame_obj[k])
                for (int c = 0; c < 4; ++c) colour.push_back(id_colour(o));
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glVertexPointer(3, GL_FLOAT, sizeof(NightVtx), &night_frame[k][0].x);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, colour.data());
            glDrawArrays(GL_QUADS, 0, GLsizei(night_frame[k].size()));
            arrays_off();
        }
    glEnable(GL_DITHER);
}

bool plot_objects_cut_underground = true;

void plot_objects_rebuild() {
    plan_wait();
    plan_ready = false;
    dirty = true;
}

bool plot_objects_quad_plane(const float c[4][3], float plane[4]) {
    plane[0] = plane[1] = plane[2] = plane[3] = 0;
    auto sub = [](const float* a, const float* b, float* r) {
        r[0] = a[0] - b[0], r[1] = a[1] - b[1], r[2] = a[2] - b[2];
    };
    auto cross = [](const float* a, const float* b, float* r) {
        r[0] = a[1] * b[2] - a[2] * b[1], r[1] = a[2] * b[0] - a[0] * b[2], r[2] = a[0] * b[1] - a[1] * b[0];
    };
    auto dot = [](const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    // the normal of the diagonals' cross product, which weighs both halves of the quad
    float d02[3], d13[3], n[3];
    sub(c[2], c[0], d02), sub(c[3], c[1], d13);
    cross(d02, d13, n);
    const float len = std::sqrt(dot(n, n));
    const float size = std::max(std::sqrt(dot(d02, d02)), std::sqrt(dot(d13, d13)));
    if (!(len > 1e-6f * size * size) || !(size > 0)) return false;
    for (float& x : n) x /= len;
    const float d = 0.25f * (dot(n, c[0]) + dot(n, c[1]) + dot(n, c[2]) + dot(n, c[3]));
    for (int k = 0; k < 4; ++k)
        if (std::fabs(dot(n, c[k]) - d) > 1e-4f * size) return false;  // warped
    // every triangle the rasteriser might cut it into winds the same way (or is a sliver)
    static const int tri[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}, {1, 2, 3}};
    for (const auto& t : tri) {
        float e1[3], e2[3], tn[3];
        sub(c[t[1]], c[t[0]], e1), sub(c[t[2]], c[t[0]], e2);
        cross(e1, e2, tn);
        if (dot(tn, n) < -1e-5f * size * size) return false;
    }
    plane[0] = n[0], plane[1] = n[1], plane[2] = n[2], plane[3] = d;
    return true;
}

FacingFrame plot_objects_facing(const float* m, const float* p, bool front_is_ccw) {
    FacingFrame f{{0, 0, 0}, 0};
    // a camera: rotation (and scale) plus a move; a perspective with no roll or skew in it
    if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1) return f;
    if (p[1] != 0 || p[4] != 0 || p[3] != 0 || p[7] != 0 || p[15] != 0 || p[11] == 0) return f;
    if (p[0] == 0 || p[5] == 0) return f;
    // A[r][c] = m[c * 4 + r]; the eye is where the modelview sends to the origin: A e + t = 0
    const double a00 = m[0], a01 = m[4], a02 = m[8], a10 = m[1], a11 = m[5], a12 = m[9];
    const double a20 = m[2], a21 = m[6], a22 = m[10];
    const double c00 = a11 * a22 - a12 * a21, c01 = a12 * a20 - a10 * a22, c02 = a10 * a21 - a11 * a20;
    const double det = a00 * c00 + a01 * c01 + a02 * c02;
    if (!(std::fabs(det) > 1e-12)) return f;
    const double inv[3][3] = {{c00 / det, (a02 * a21 - a01 * a22) / det, (a01 * a12 - a02 * a11) / det},
                              {c01 / det, (a00 * a22 - a02 * a20) / det, (a02 * a10 - a00 * a12) / det},
                              {c02 / det, (a01 * a20 - a00 * a21) / det, (a00 * a11 - a01 * a10) / det}};
    const double t[3] = {m[12], m[13], m[14]};
    for (int r = 0; r < 3; ++r) f.eye[r] = float(-(inv[r][0] * t[0] + inv[r][1] * t[1] + inv[r][2] * t[2]));
    // A face whose winding turns toward the eye shows counter-clockwise in the window when the
    // camera keeps handedness, the projection keeps x and y, and the eye looks down -z.
    double k = det > 0 ? 1 : -1;
    if (double(p[0]) * double(p[5]) < 0) k = -k;
    if (p[11] > 0) k = -k;
    if (!front_is_ccw) k = -k;
    f.k = float(k);
    return f;
}

bool plot_objects_is_night() { return con.rgb_sky[9][0] + con.rgb_sky[9][1] + con.rgb_sky[9][2] < 1.75f; }

float plot_objects_twinkle(int o, float t) { return 0.5f * std::sin(2.0f * float(o) + 3.0f * t) + 0.5f; }

void plot_objects_plan_ahead() {
    plan_wait();
    plan_ready = false;
    const int n_obj = intlim(obj_max_use, 0, OBJ_MAX);
    if (dirty || !(current_signature() == built_for)) build();
    Plan p{};
    p.cone = cone_check(500);
    p.hidden_facing = p.strips_facing = frame_facing();
    p.n_obj = n_obj;
    plan_made = p;
    plan_ready = true;
    plan_task = util_task_start([] { plan_frame(plan_made); });
}

void plot_objects(float fog_start, float fog_end, void (*after_opaque)()) {
    plan_wait();
    const int n_obj = intlim(obj_max_use, 0, OBJ_MAX);
    if (dirty || !(current_signature() == built_for)) build(), plan_ready = false;
    set_cone(500);
    // the plan made ahead stands when what it was made from still does; otherwise it is made here
    Plan p{};
    p.cone = cone_check(500);
    p.hidden_facing = p.strips_facing = frame_facing();
    p.n_obj = n_obj;
    if (!(plan_ready && std::memcmp(&p, &plan_made, sizeof p) == 0)) plan_frame(p);
    plan_ready = false;

    // every textured pass here modulates the texture by the colour or the light
    GLint env = GL_MODULATE;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glClientActiveTexture(GL_TEXTURE0);

    plot_trees();
    plot_lines(n_obj);
    plot_strips(p.strips_facing);
    if (after_opaque) after_opaque();
    plot_night(n_obj, fog_start, fog_end);
    plot_landers();

    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env);
}
