// Radar displays: the tactical radar, the overview map and the 3-D terrain radar (see cockpit.h).
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "gfx/draw.h"
#include "gfx/scene_draw.h"
#include "gfx/text.h"
#include "gfx/texture_ids.h"
#include "render/cockpit.h"
#include "render/plot_frame.h"
#include "render/radar_canvas.h"
#include "platform/platform.h"
#include "render/view_frustum.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "util/numeric.h"
#include "util/helper_threads.h"

namespace {

// Shown on radar and map: occupied, alive and not cloaked.
bool on_radar(int a) { return slot_occupied(a) && ata1[a].integrity > 0 && ata2[a].cloak_on == 0; }

// Polar placement of a world point around the player, hull-up, held just outside the circle.
void radar_point(float x, float z, float* px, float* py) {
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    const float range = set.rad_range;
    const float k = 90 / range;
    const float dx = x - ata1[P].x, dz = z - ata1[P].z;
    const float dis = fltlim(pythag(dx, dz), 0, 1.05f * range);
    const float ang = (std::atan2(dx, -dz) * con.radtodeg - ata1[P].psi) * con.degtorad;
    *px = dis * k * std::sin(ang);
    *py = dis * k * std::cos(ang);
}

}  // namespace

void plot_ATAW_radar(int a, int a_is_our_team, float px, float py, int col) {
    const float x = float(intround(px)), y = float(intround(py));
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    if (a == P) {
        OGL_fillrect(col, 1, x - 1, y - 1, 3, 3);
    } else if (!a_is_our_team) {
        OGL_framerect(col, 1, x - 1, y - 1, 2, 2);
        if (is_slot(a) && a == ata2[P].targ_a) OGL_framerect(col, 1, x - 3, y - 3, 6, 6);
    } else {
        OGL_string(col, x - 2, y - 3, "+", TEXT_NO_WRAP, CHARSET_TEXT);
    }
}

void radar_blip(int a, float* px, float* py) { radar_point(ata1[a].x, ata1[a].z, px, py); }

void map_blip(float x, float z, float* px, float* py) {
    *px = fltlim(10 + 200 * (x - 500) / 24600, 10, 210);
    *py = fltlim(210 + 200 * (-500 - z) / 24600, 210, 410);
}

namespace {

// Online, the far ATAWs the server reports (scn.radar_far_blip_*) while their reports are fresh,
// placed by `place` (the radar's or the map's) and drawn in colour col.
void plot_far_blips(void (*place)(float x, float z, float* px, float* py), int col) {
    if (sta2.game_type != GAME_ONLINE) return;
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    for (int b = 0; b < int(std::size(scn.radar_far_blip_time)); ++b) {
        if (!(float(scn.radar_far_blip_time[b]) > msc.init_time)) continue;
        float px, py;
        place(float(scn.radar_far_blip_x[b]), float(scn.radar_far_blip_z[b]), &px, &py);
        plot_ATAW_radar(9999, scn.radar_far_blip_team[b] == ata2[P].team, px, py, col);
    }
}

// The window pixels the points of one pass have lit, under the current matrices: a point surely
// inside a pixel lit before (a hundredth of a pixel from its edges, where the renderer's rounding
// cannot move it out) lights nothing new.
class RadarPixels {
public:
    RadarPixels() {
        float mv[16], pr[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        glGetFloatv(GL_PROJECTION_MATRIX, pr);
        glGetIntegerv(GL_VIEWPORT, vp_);
        view_clip_matrix(mv, pr, clip_);
        const size_t n = size_t(std::max(vp_[2], 0)) * size_t(std::max(vp_[3], 0));
        if (stamp_.size() != n) stamp_.assign(n, 0u);
        if (++now_ == 0) std::fill(stamp_.begin(), stamp_.end(), 0u), now_ = 1;
    }
    bool lit_before(float x, float y) const {
        const double c[4] = {double(clip_[0]) * x + double(clip_[4]) * y + clip_[12],
                             double(clip_[1]) * x + double(clip_[5]) * y + clip_[13], 0,
                             double(clip_[3]) * x + double(clip_[7]) * y + clip_[15]};
        if (!(c[3] > 0)) return false;
        const double wx = (c[0] / c[3] + 1) * 0.5 * vp_[2], wy = (c[1] / c[3] + 1) * 0.5 * vp_[3];
        const double fx = wx - std::floor(wx), fy = wy - std::floor(wy);
        if (!(fx > 0.01 && fx < 0.99 && fy > 0.01 && fy < 0.99)) return false;
        if (!(wx >= 0 && wy >= 0 && wx < vp_[2] && wy < vp_[3])) return false;
        unsigned& s = stamp_[size_t(wy) * size_t(vp_[2]) + size_t(wx)];
        if (s == now_) return true;
        s = now_;
        return false;
    }

private:
    float clip_[16];
    GLint vp_[4] = {0, 0, 0, 0};
    static std::vector<unsigned> stamp_;
    static unsigned now_;
};
std::vector<unsigned> RadarPixels::stamp_;
unsigned RadarPixels::now_ = 0;

}  // namespace

void radar_range_label(float range, char* out, size_t cap) {
    const float km = range * 0.001f;
    if (range < 999.5f) snprintf(out, cap, "%.0fm", double(range));
    else if (km < 9.95f) snprintf(out, cap, "%.1fkm", double(km));
    else snprintf(out, cap, "%.0fkm", double(km));
}

void plot_tactical_radar() {
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    const float range = set.rad_range;
    const float range_sqrd = range * range, k = 90 / range;
    const float view_ang = ata2[P].psi_tur;
    glPushMatrix();
    glTranslatef(100, 650, 0);
    OGL_framecircle(hudcol, 0, 0, 90);
    for (float a : {view_ang - 45 / con.zoom, view_ang + 45 / con.zoom})
        OGL_line(hudcol, 1, 0, 0, 90 * std::sin(a * con.degtorad), 90 * std::cos(a * con.degtorad));

    // scenery, turned by the hull heading; objects whose points light the same pixel go as one
    glPushMatrix();
    glRotatef(ata1[P].psi, 0, 0, 1);
    OGL_setstate(STATE_2D);
    OGL_setcolorINDEX(hudcol, 1);
    const RadarPixels pixels;
    glBegin(GL_POINTS);
    for (int o = 0; o < obj_max_use && o < OBJ_MAX; ++o) {
        const float mx = obj_xyzpa[o][0] - ata1[P].x, my = ata1[P].z - obj_xyzpa[o][2];
        if (!(mx * mx + my * my < range_sqrd)) continue;
        const float px = mx * k + 0.5f, py = my * k + 0.5f;
        if (pixels.lit_before(px, py)) continue;
        glVertex2f(px, py);
    }
    glEnd();
    glPopMatrix();

    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (!on_radar(a)) continue;
        float px, py;
        radar_blip(a, &px, &py);
        plot_ATAW_radar(a, is_our_team(a), px, py, hudcol);
    }
    plot_far_blips(radar_point, COL_HUD_GREEN);

    // one run of text, the point a glyph of its own on the digits' baseline
    char label[16];
    radar_range_label(range, label, sizeof label);
    OGL_string(hudcol, -15, -100, label, TEXT_NO_WRAP, CHARSET_TEXT);
    glPopMatrix();
}

void plot_overview_map() {
    OGL_2dquad(TEX_ELEVATION, hudcol, 0.4f, 10, 210, 0, 0, 10, 410, 0, 1, 210, 410, 1, 1, 210, 210, 1, 0, 1, 7, 8);
    OGL_framerect(hudcol, 0.5f, 10, 210, 200, 200);
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (!on_radar(a)) continue;
        float px, py;
        map_blip(ata1[a].x, ata1[a].z, &px, &py);
        plot_ATAW_radar(a, is_our_team(a), px, py, hudcol);
    }
    plot_far_blips(map_blip, hudcol);
}

namespace {

// The twelve edges of a box as pairs of its corners (the corner order of hit_box_corners).
const GLuint kBoxEdges[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};

// Line ends gathered for one draw: the corners (or grid points) and the pairs that join them.
struct LineBatch {
    std::vector<float> xyz;
    std::vector<GLuint> ix;
    void clear() { xyz.clear(), ix.clear(); }
    GLuint points() const { return GLuint(xyz.size() / 3); }
    // The eight corners and twelve edges of one box.
    void add_box(const float c[8][3]) {
        const GLuint base = points();
        xyz.insert(xyz.end(), &c[0][0], &c[0][0] + 24);
        for (GLuint e : kBoxEdges) ix.push_back(base + e);
    }
};

void box_bounds(const float c[8][3], float lo[3], float hi[3]) {
    for (int k = 0; k < 3; ++k) lo[k] = hi[k] = c[0][k];
    for (int p = 1; p < 8; ++p)
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[p][k]), hi[k] = std::max(hi[k], c[p][k]);
}

// One box of a machine part, placed where the part stands this frame; none when it lies wholly
// outside the window's clip volume.
void add_part_box(LineBatch& lines, int a, int b) {
    float c[8][3], lo[3], hi[3];
    if (!hit_box_corners(TARG_ATAW, a, b, c)) return;
    box_bounds(c, lo, hi);
    if (view_frustum_box(lo, hi)) lines.add_box(c);
}

uint64_t mix64(uint64_t h) {
    h ^= h >> 33, h *= 0xff51afd7ed558ccdull, h ^= h >> 33, h *= 0xc4ceb53fe1a85ec9ull, h ^= h >> 33;
    return h;
}

// A box corner's place in the hash tables: from the bits of its three coordinates, so that only
// the very same corner finds the same slot first.
uint64_t corner_hash(const float* p) {
    uint32_t w[3];
    std::memcpy(w, p, sizeof w);
    return mix64((uint64_t(w[0]) << 32 | w[1]) ^ mix64(w[2]));
}

// Every distinct corner and edge of the scenery's boxes, numbered as the boxes are first worked
// out.  Boxes that touch or stand on one another share corners (the very same coordinates) and
// so edges, and a frame draws each edge once.  An edge's number carries its direction in its
// lowest bit: (edge << 1) | 1 when it runs from the higher-numbered corner to the lower.
class BoxGraph {
public:
    unsigned generation() const { return generation_; }
    size_t corners() const { return xyz_.size() / 3; }
    size_t edges() const { return ends_.size(); }
    const float* corner(GLuint v) const { return &xyz_[3 * size_t(v)]; }
    // Numbers the corners and the twelve edges of a box (in kBoxEdges' order); false when the
    // numbering was started again (every box numbered before is out of date).
    bool add(const float c[8][3], GLuint vid[8], GLuint eid[12]);

private:
    GLuint corner_id(const float* p);
    GLuint edge_id(GLuint lo, GLuint hi);

    std::vector<float> xyz_;
    std::vector<uint64_t> ends_;
    std::vector<GLuint> corner_slots_, edge_slots_;  // id + 1, 0 empty
    unsigned generation_ = 1;
};

GLuint BoxGraph::corner_id(const float* p) {
    const uint64_t h = corner_hash(p);
    const size_t mask = corner_slots_.size() - 1;
    for (size_t s = size_t(h) & mask;; s = (s + 1) & mask) {
        if (corner_slots_[s] == 0) {
            const GLuint id = GLuint(corners());
            xyz_.insert(xyz_.end(), p, p + 3);
            corner_slots_[s] = id + 1;
            return id;
        }
        if (std::memcmp(corner(corner_slots_[s] - 1), p, 3 * sizeof(float)) == 0) return corner_slots_[s] - 1;
    }
}

GLuint BoxGraph::edge_id(GLuint lo, GLuint hi) {
    const uint64_t key = uint64_t(lo) << 32 | hi;
    const size_t mask = edge_slots_.size() - 1;
    for (size_t s = size_t(mix64(key)) & mask;; s = (s + 1) & mask) {
        if (edge_slots_[s] == 0) {
            ends_.push_back(key);
            edge_slots_[s] = GLuint(ends_.size());
            return GLuint(ends_.size() - 1);
        }
        if (ends_[edge_slots_[s] - 1] == key) return edge_slots_[s] - 1;
    }
}

bool BoxGraph::add(const float c[8][3], GLuint vid[8], GLuint eid[12]) {
    bool kept = true;
    // boxes worked out again (objects falling, a new world) leave numbers no box uses: past a
    // bound the numbering starts again
    if (corners() + 8 > size_t(16) * OBJ_MAX) {
        xyz_.clear(), ends_.clear(), corner_slots_.clear(), edge_slots_.clear();
        ++generation_, kept = false;
    }
    const auto rehash = [](std::vector<GLuint>& slots, size_t used, auto&& key_of) {
        if (2 * (used + 16) <= slots.size()) return;
        size_t n = 4096;
        while (n < 4 * (used + 16)) n *= 2;
        slots.assign(n, 0u);
        const size_t mask = slots.size() - 1;
        for (size_t id = 0; id < used; ++id)
            for (size_t s = size_t(key_of(id)) & mask;; s = (s + 1) & mask)
                if (slots[s] == 0) {
                    slots[s] = GLuint(id + 1);
                    break;
                }
    };
    rehash(corner_slots_, corners(), [this](size_t id) { return corner_hash(corner(GLuint(id))); });
    rehash(edge_slots_, edges(), [this](size_t id) { return mix64(ends_[id]); });
    for (int k = 0; k < 8; ++k) vid[k] = corner_id(c[k]);
    for (int k = 0; k < 12; ++k) {
        const GLuint u = vid[kBoxEdges[2 * k]], v = vid[kBoxEdges[2 * k + 1]];
        eid[k] = edge_id(std::min(u, v), std::max(u, v)) << 1 | (u > v ? 1u : 0u);
    }
    return kept;
}

BoxGraph box_graph;

// A scenery object's box stays put for a whole battle unless the object falls or is ruined, so
// its corners are kept and worked out again only when what places the box (its extent, position
// and heading) has changed.
struct ObjectBox {
    float key[10];
    float c[8][3];
    float lo[3], hi[3];
    GLuint vid[8], eid[12];   // its corners and edges in box_graph
    unsigned generation = 0;  // box_graph's when numbered
    bool valid = false;
};
std::vector<ObjectBox> object_boxes;

const ObjectBox* object_box(int o) {
    if (o < 0 || o >= OBJ_MAX) return nullptr;
    if (object_boxes.size() < size_t(OBJ_MAX)) object_boxes.resize(size_t(OBJ_MAX));
    ObjectBox& ob = object_boxes[size_t(o)];
    float key[10];
    std::memcpy(key, obj_dxyz[o], 6 * sizeof(float));
    std::memcpy(key + 6, obj_xyzpa[o], 4 * sizeof(float));
    if (!ob.valid || ob.generation != box_graph.generation() || std::memcmp(key, ob.key, sizeof key) != 0) {
        ob.valid = false;
        if (!hit_box_corners(TARG_OBJECT, o, -1, ob.c)) return nullptr;
        box_bounds(ob.c, ob.lo, ob.hi);
        std::memcpy(ob.key, key, sizeof key);
        if (!box_graph.add(ob.c, ob.vid, ob.eid))
            for (ObjectBox& other : object_boxes) other.valid = false;
        ob.generation = box_graph.generation();
        ob.valid = true;
    }
    return &ob;
}

// The grid round the eye joins each lattice point inside the radar's 30 cells to its neighbours
// along j and along i.  Which pairs those are depends on the eye's cell alone; the points are
// copied from the lattice each frame.
struct GridLines {
    int ic = -1, jc = -1;
    int i1 = 0, i2 = 0, j1 = 0, j2 = 0;
    std::vector<GLuint> ix;
};
GridLines grid;

void grid_pairs(int ic, int jc) {
    if (grid.ic == ic && grid.jc == jc) return;
    static const float sqrHUDDIM = 30 * 30;
    grid.ic = ic, grid.jc = jc;
    grid.i1 = intlim(ic - 30, 0, 510), grid.i2 = intlim(ic + 30, 0, 510);
    grid.j1 = intlim(jc - 30, 0, 510), grid.j2 = intlim(jc + 30, 0, 510);
    grid.ix.clear();
    const GLuint w = GLuint(grid.j2 - grid.j1 + 1);
    for (int i = grid.i1; i < grid.i2; ++i)
        for (int j = grid.j1; j < grid.j2; ++j) {
            if (float((i - ic) * (i - ic) + (j - jc) * (j - jc)) >= sqrHUDDIM) continue;
            const GLuint p = GLuint(i - grid.i1) * w + GLuint(j - grid.j1);
            grid.ix.insert(grid.ix.end(), {p, p + 1, p, p + w});
        }
}

// Which side of the clip volume a point lies on, one bit a face, under the modelview and
// projection given.  A point counts as outside only when it clearly is (by a hundredth of its
// reach), so that a line left out for lying beyond one face could not have lit a pixel.  With at,
// also each point's place in the world's window in pixels (x, y), or a NaN behind the eye.
void clip_outcodes(const float* mv, const float* pr, const std::vector<float>& xyz, std::vector<unsigned char>& out,
                   std::vector<float>* at = nullptr) {
    float m[16];
    view_clip_matrix(mv, pr, m);
    const size_t n = xyz.size() / 3;
    out.resize(n);
    if (at) at->resize(2 * n);
    const float half_w = 0.5f * float(plot_world_viewport[2]), half_h = 0.5f * float(plot_world_viewport[3]);
    for (size_t v = 0; v < n; ++v) {
        const float* p = &xyz[3 * v];
        float q[4];
        for (int r = 0; r < 4; ++r) q[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        unsigned char code = 0;
        for (int a = 0; a < 3; ++a) {
            const float slack = 0.01f * (std::fabs(q[a]) + std::fabs(q[3]));
            if (q[a] - q[3] > slack) code |= 1u << (2 * a);
            if (-q[a] - q[3] > slack) code |= 2u << (2 * a);
        }
        out[v] = code;
        if (at) {
            const bool ahead = q[3] > 1e-3f;
            (*at)[2 * v] = ahead ? q[0] / q[3] * half_w : std::nanf("");
            (*at)[2 * v + 1] = ahead ? q[1] / q[3] * half_h : std::nanf("");
        }
    }
}

// A line whose ends both lie beyond one face of the clip volume lights no pixel.
inline bool beyond_one_face(const std::vector<unsigned char>& codes, GLuint a, GLuint b) {
    return (codes[a] & codes[b]) != 0;
}

// The lines of a list whose ends do not both lie beyond one face of the clip volume.
void keep_in_view(const std::vector<unsigned char>& codes, const std::vector<GLuint>& ix, std::vector<GLuint>& kept) {
    kept.clear();
    for (size_t k = 0; k + 1 < ix.size(); k += 2) {
        const GLuint a = ix[k], b = ix[k + 1];
        if (beyond_one_face(codes, a, b)) continue;
        kept.push_back(a), kept.push_back(b);
    }
}

// The grid's lines with each row of them that lies on one straight line (flat ground) joined
// into one line from its first point to its last.  Lines run from a point to the next along j
// (p to p + 1) or along i (p to p + w).
void join_straight_runs(const std::vector<float>& xyz, GLuint w, const std::vector<GLuint>& ix,
                        std::vector<GLuint>& out) {
    static std::vector<unsigned char> next;  // 1: a line to p + 1, 2: a line to p + w
    const size_t n = xyz.size() / 3;
    next.assign(n, 0);
    for (size_t k = 0; k + 1 < ix.size(); k += 2) next[ix[k]] |= ix[k + 1] == ix[k] + 1 ? 1 : 2;
    const auto straight = [&](GLuint a, GLuint b, GLuint c) {
        const float* p = &xyz[3 * size_t(a)];
        const float* q = &xyz[3 * size_t(b)];
        const float* r = &xyz[3 * size_t(c)];
        const float u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, v[3] = {r[0] - q[0], r[1] - q[1], r[2] - q[2]};
        return u[1] * v[2] - u[2] * v[1] == 0 && u[2] * v[0] - u[0] * v[2] == 0 && u[0] * v[1] - u[1] * v[0] == 0;
    };
    out.clear();
    for (GLuint p = 0; p < GLuint(n); ++p)
        for (unsigned char dir : {1, 2}) {
            if (!(next[p] & dir)) continue;
            const GLuint step = dir == 1 ? 1 : w;
            GLuint end = p + step;
            next[p] &= ~dir;
            while (end + step < n && (next[end] & dir) && straight(p, end, end + step)) next[end] &= ~dir, end += step;
            out.push_back(p), out.push_back(end);
        }
}

// With the level of detail on, a box line shorter than this (in pixels) is left out: it lights a
// pixel or two, where its box's other lines meet (an edge seen end on, a thin box far off).
constexpr float kSubPixelLine = 2.0f;

// The box lines to draw: in view, and with the level of detail on, not too short to see; the
// owners (when kept) go with their lines.
void keep_box_lines(const std::vector<unsigned char>& codes, const std::vector<float>& at,
                    const std::vector<GLuint>& ix, std::vector<GLuint>& kept, std::vector<int>* owners) {
    kept.clear();
    size_t n_owned = 0;
    for (size_t k = 0; k + 1 < ix.size(); k += 2) {
        const GLuint a = ix[k], b = ix[k + 1];
        if (beyond_one_face(codes, a, b)) continue;
        if (plot_level_of_detail) {
            const float dx = at[2 * a] - at[2 * b], dy = at[2 * a + 1] - at[2 * b + 1];
            if (dx * dx + dy * dy < kSubPixelLine * kSubPixelLine) continue;  // false with an end behind the eye
        }
        kept.push_back(a), kept.push_back(b);
        if (owners) (*owners)[n_owned++] = (*owners)[k / 2];
    }
    if (owners) owners->resize(n_owned);
}

// The scenery's box lines of one frame, each edge once (see BoxGraph).  A line and its reverse
// may light different end pixels, so in full drawing they stay two lines; with the level of
// detail on an edge is drawn once whichever way its boxes run it.
class FrameEdges {
public:
    void start(bool any_way) {
        any_way_ = any_way;
        if (corner_stamp_.size() < box_graph.corners())
            corner_stamp_.resize(box_graph.corners() + 1024, 0u), corner_at_.resize(corner_stamp_.size());
        if (edge_stamp_.size() < 2 * box_graph.edges()) edge_stamp_.resize(2 * box_graph.edges() + 2048, 0u);
        if (++now_ == 0) {
            std::fill(corner_stamp_.begin(), corner_stamp_.end(), 0u);
            std::fill(edge_stamp_.begin(), edge_stamp_.end(), 0u);
            now_ = 1;
        }
    }
    void add(const ObjectBox& ob, LineBatch& lines, std::vector<int>* owners, int owner) {
        for (int k = 0; k < 12; ++k) {
            const GLuint d = ob.eid[k], slot = any_way_ ? d & ~1u : d;
            if (owners) {
                owners->push_back(owner);  // each box whole, whatever it shares
            } else {
                if (edge_stamp_[slot] == now_) continue;
                edge_stamp_[slot] = now_;
            }
            lines.ix.push_back(local(ob.vid[kBoxEdges[2 * k]], lines));
            lines.ix.push_back(local(ob.vid[kBoxEdges[2 * k + 1]], lines));
        }
    }

private:
    GLuint local(GLuint v, LineBatch& lines) {
        if (corner_stamp_[v] != now_) {
            corner_stamp_[v] = now_;
            corner_at_[v] = lines.points();
            const float* p = box_graph.corner(v);
            lines.xyz.insert(lines.xyz.end(), p, p + 3);
        }
        return corner_at_[v];
    }
    std::vector<unsigned> corner_stamp_, edge_stamp_;
    std::vector<GLuint> corner_at_;
    unsigned now_ = 0;
    bool any_way_ = false;
};

// With the level of detail on, an object's box is drawn when it stands near or spans a few pixels
// of the window: a smaller one far off is a speck among the grid's lines.
bool box_worth_drawing(const ObjectBox& ob, const float* eye) {
    if (!plot_level_of_detail) return true;
    const float cx = 0.5f * (ob.lo[0] + ob.hi[0]) - eye[0], cz = 0.5f * (ob.lo[2] + ob.hi[2]) - eye[2];
    if (cx * cx + cz * cz < 300.0f * 300.0f) return true;
    float dx, dy;
    if (!view_box_extent(ob.lo, ob.hi, &dx, &dy)) return true;
    return std::max(dx * float(plot_world_viewport[2]), dy * float(plot_world_viewport[3])) >= 2 * 4.0f;
}

std::vector<float> grid_points;
std::vector<unsigned char> grid_codes;
std::vector<GLuint> grid_drawn, grid_joined;
FrameEdges frame_edges;

// A batch of box lines and, where the clip volume is known, the ones to draw.
struct BoxLines {
    LineBatch batch;
    std::vector<unsigned char> codes;
    std::vector<float> at;
    std::vector<GLuint> drawn;
};
BoxLines object_lines, machine_lines, all_lines;

// The box lines of the objects in view into out (each edge once, see FrameEdges; with owners,
// every box's lines and the object o of each).
void gather_object_lines(BoxLines& out, std::vector<int>* owners) {
    // the boxes worked out (and numbered) first; should the numbering start again on the way,
    // once more for the boxes numbered before it
    for (unsigned pass = 0, numbering = 0; pass < 2 && numbering != box_graph.generation(); ++pass) {
        numbering = box_graph.generation();
        for (int o = 0; o < obj_max_use && o < OBJ_MAX; ++o)
            if (obj_vis[o]) object_box(o);
    }
    frame_edges.start(plot_level_of_detail);
    for (int o = 0; o < obj_max_use && o < OBJ_MAX; ++o) {
        if (!obj_vis[o]) continue;
        const ObjectBox& ob = object_boxes[size_t(o)];
        if (ob.valid && ob.generation == box_graph.generation() && view_frustum_box(ob.lo, ob.hi) &&
            box_worth_drawing(ob, con.view_xyz))
            frame_edges.add(ob, out.batch, owners, o);
    }
}

// The box lines of the machines in range (but the player's own and the cloaked) into out; with
// owners, the machine (OBJ_MAX + a) of each.
void gather_machine_lines(BoxLines& out, std::vector<int>* owners) {
    static const float sqrHUDran = 2000.0f * 2000.0f;
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (a == P || !slot_occupied(a) || !(ata2[a].cloak_rat < 0.001f)) continue;
        if (sqr(ata1[a].x - ata1[P].x) + sqr(ata1[a].z - ata1[P].z) >= sqrHUDran) continue;
        const size_t had = out.batch.ix.size() / 2;
        if (ata2[a].shield_on) {
            add_part_box(out.batch, a, PART_SHIELD);
        } else {
            for (int b = PART_BODY; b <= ata2[a].wpnDIM + 19; ++b) add_part_box(out.batch, a, b);
        }
        if (owners) owners->resize(owners->size() + out.batch.ix.size() / 2 - had, OBJ_MAX + a);
    }
}

// The lines of the batch to draw under the modelview and projection given (see keep_box_lines);
// all of them when no clip volume is set.
void keep_lines(BoxLines& l, const float* mv, const float* pr, std::vector<int>* owners) {
    if (view_frustum_active()) {
        clip_outcodes(mv, pr, l.batch.xyz, l.codes, &l.at);
        keep_box_lines(l.codes, l.at, l.batch.ix, l.drawn, owners);
    } else {
        l.drawn = l.batch.ix;
    }
}

// This frame's box lines, the objects' in view and the machines' in range, into all_lines under
// the current matrices; with owners, every box's lines (shared ones too) and the scenery object
// (o) or machine (OBJ_MAX + a) of each.
void gather_box_lines(std::vector<int>* owners) {
    all_lines.batch.clear();
    if (owners) owners->clear();
    gather_object_lines(all_lines, owners);
    gather_machine_lines(all_lines, owners);
    float mv[16], pr[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glGetFloatv(GL_PROJECTION_MATRIX, pr);
    keep_lines(all_lines, mv, pr, owners);
}

// The radar's lines and points go into a picture of the window, laid over the frame in one
// pass (see radar_canvas.h).  The picture's tiles that hold any go up into a texture made afresh
// each frame under an id after every one the game loads its images under: the renderer keeps a
// texture it drew from in an earlier frame until it needs the memory, and writing into it again
// would make it finish all the frame's drawing first.
RadarCanvas canvas;
constexpr GLuint kCanvasTex = VRAM_IDS;

// What the radar's lines are drawn with: the matrices of the grid (turned by the radar's own
// offsets) and of the boxes, the window, the colours, and what decides which lines are drawn.
struct RadarView {
    float grid_mv[16], mv[16], pr[16];
    int fb_w, fb_h, viewport[4], scissor_box[4], scissor;
    int frustum, detail, ic, jc;
    uint32_t grid_rgba, box_rgba, shot_rgba;
};

uint32_t palette_rgba(int index) {
    float c[4] = {1, 1, 1, 1};
    OGL_colorINDEX_value(index, 1, c);
    c[3] = 1;  // an opaque palette colour goes out with alpha 1
    return radar_canvas_rgba(c);
}

// The radar's view as the frame stands now (the current matrices are the world's).
RadarView radar_view_now() {
    RadarView v{};
    const float* e = con.view_xyz;
    glGetFloatv(GL_MODELVIEW_MATRIX, v.mv);
    glGetFloatv(GL_PROJECTION_MATRIX, v.pr);
    glPushMatrix();
    glTranslatef(e[0], e[1], e[2]);
    glRotatef(ter_off_phi, 0, 0, 1);
    glRotatef(ter_off_the, -1, 0, 0);
    glRotatef(ter_off_psi, 0, 1, 0);
    glTranslatef(-e[0], -e[1], -e[2]);
    glGetFloatv(GL_MODELVIEW_MATRIX, v.grid_mv);
    glPopMatrix();
    glGetIntegerv(GL_VIEWPORT, v.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, v.scissor_box);
    v.scissor = glIsEnabled(GL_SCISSOR_TEST) ? 1 : 0;
    plat_drawable_size(&v.fb_w, &v.fb_h);
    v.frustum = view_frustum_active() ? 1 : 0;
    v.detail = plot_level_of_detail ? 1 : 0;
    v.ic = mnw.ic_plot, v.jc = mnw.jc_plot;
    v.grid_rgba = palette_rgba(hudcol_dark), v.box_rgba = palette_rgba(hudcol),
    v.shot_rgba = palette_rgba(hudcol_flash2);
    return v;
}

bool same_view(const RadarView& a, const RadarView& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The grid round the eye and the objects' boxes into a new picture (no OpenGL: it may run on a
// helper thread while the frame draws the clouds and the machines, see plot_terrain_radar_ahead).
void draw_ahead(const RadarView& v) {
    radar_canvas_begin(canvas, v.fb_w, v.fb_h, v.viewport, v.scissor != 0, v.scissor_box);
    grid_pairs(v.ic, v.jc);
    grid_points.clear();
    for (int i = grid.i1; i <= grid.i2; ++i)
        grid_points.insert(grid_points.end(), &planexyz[i][grid.j1][0], &planexyz[i][grid.j2][0] + 3);
    const std::vector<GLuint>* grid_lines = &grid.ix;
    if (v.frustum) {
        // in the frame's own view, lines wholly beyond one face of the clip volume are left out
        clip_outcodes(v.grid_mv, v.pr, grid_points, grid_codes);
        keep_in_view(grid_codes, grid.ix, grid_drawn);
        grid_lines = &grid_drawn;
        if (v.detail) {
            // the joined line lights nearly the pixels of its pieces (a few where they meet differ)
            join_straight_runs(grid_points, GLuint(grid.j2 - grid.j1 + 1), grid_drawn, grid_joined);
            grid_lines = &grid_joined;
        }
    }
    radar_canvas_lines(canvas, v.grid_mv, v.pr, grid_points.data(), grid_lines->data(), grid_lines->size(),
                       v.grid_rgba);
    // the hit boxes of the objects in view (opaque, one colour, no depth test: the order of the
    // lines changes no pixel)
    object_lines.batch.clear();
    gather_object_lines(object_lines, nullptr);
    keep_lines(object_lines, v.mv, v.pr, nullptr);
    radar_canvas_lines(canvas, v.mv, v.pr, object_lines.batch.xyz.data(), object_lines.drawn.data(),
                       object_lines.drawn.size(), v.box_rgba);
}

RadarView ahead_view{};
bool ahead_ready = false;         // the picture holds ahead_view's grid and boxes
util_task* ahead_task = nullptr;  // drawing them on a helper thread

void ahead_wait() {
    if (!ahead_task) return;
    util_task_wait(ahead_task);
    ahead_task = nullptr;
}

// The picture's lit tiles over the frame: texels one for one with the window's pixels, the lit
// ones replacing the frame's, the others passed over by the alpha test.
void canvas_lay_over() {
    if (canvas.lit_tiles == 0) return;
    const int w = canvas.fb_w, h = canvas.fb_h, T = RadarCanvas::kTile;
    glDeleteTextures(1, &kCanvasTex);
    OGL_bindtex_unbound(int(kCanvasTex));
    OGL_bindtex(int(kCanvasTex), 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLint row_length = 0;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
    static std::vector<float> quads;  // per corner: s t x y
    quads.clear();
    // each lit tile goes out as the box round its lit pixels; a row of tiles is uploaded as the
    // box round theirs
    for (int ty = 0; ty < canvas.tiles_y; ++ty) {
        int ux0 = w, ux1 = -1, uy0 = h, uy1 = -1;
        for (int tx = 0; tx < canvas.tiles_x; ++tx) {
            const size_t at = size_t(ty) * size_t(canvas.tiles_x) + size_t(tx);
            if (!canvas.lit[at]) continue;
            const RadarCanvas::Box& b = canvas.box[at];
            const int bx0 = tx * T + b.x0, bx1 = tx * T + b.x1 + 1, by0 = ty * T + b.y0, by1 = ty * T + b.y1 + 1;
            ux0 = std::min(ux0, bx0), ux1 = std::max(ux1, bx1), uy0 = std::min(uy0, by0), uy1 = std::max(uy1, by1);
            const float x0 = float(bx0), y0 = float(by0), x1 = float(bx1), y1 = float(by1);
            const float s0 = x0 / float(w), s1 = x1 / float(w), t0 = y0 / float(h), t1 = y1 / float(h);
            quads.insert(quads.end(),
                         {s0, t0, x0, y0, s0, t1, x0, y1, s1, t1, x1, y1, s1, t0, x1, y0});  // clockwise, the front
        }
        if (ux1 < 0) continue;
        glTexSubImage2D(GL_TEXTURE_2D, 0, ux0, uy0, ux1 - ux0, uy1 - uy0, GL_RGBA, GL_UNSIGNED_BYTE,
                        &canvas.px[size_t(uy0) * size_t(w) + size_t(ux0)]);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);

    GLint env = GL_MODULATE, alpha_func = GL_GREATER;
    GLfloat alpha_ref = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alpha_func);
    glGetFloatv(GL_ALPHA_TEST_REF, &alpha_ref);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    OGL_setstate(STATE_2D_KEYED);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glAlphaFunc(GL_GREATER, 0);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(float), quads.data());
    glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), quads.data() + 2);
    glDrawArrays(GL_QUADS, 0, GLsizei(quads.size() / 4));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(vp[0], vp[1], vp[2], vp[3]);
    glAlphaFunc(GLenum(alpha_func), alpha_ref);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env);
    OGL_setstate(STATE_2D);
}

}  // namespace

void plot_terrain_radar_draw_ids() {
    ahead_wait();
    ahead_ready = false;
    plot_world_view_again();
    OGL_setstate(STATE_2D);
    glDisable(GL_DITHER);
    view_frustum_set(plot_world_modelview, plot_world_projection);
    std::vector<int> owners;
    gather_box_lines(&owners);
    view_frustum_clear();
    // drawn by the renderer itself, as a check on the picture's lines
    glBegin(GL_LINES);
    for (size_t k = 0; k + 1 < all_lines.drawn.size(); k += 2) {
        const unsigned v = unsigned(owners[k / 2] + 1);
        glColor3ub((unsigned char)(v & 255), (unsigned char)((v >> 8) & 255), (unsigned char)((v >> 16) & 255));
        glVertex3fv(&all_lines.batch.xyz[3 * size_t(all_lines.drawn[k])]);
        glVertex3fv(&all_lines.batch.xyz[3 * size_t(all_lines.drawn[k + 1])]);
    }
    glEnd();
    glEnable(GL_DITHER);
}

void plot_terrain_radar_draw_lines() {
    ahead_wait();
    ahead_ready = false;
    plot_world_view_again();
    OGL_setstate(STATE_2D);
    view_frustum_set(plot_world_modelview, plot_world_projection);
    gather_box_lines(nullptr);
    view_frustum_clear();
    // as the frame draws them: into the picture, laid over the window
    const RadarView v = radar_view_now();
    const float white[4] = {1, 1, 1, 1};
    radar_canvas_begin(canvas, v.fb_w, v.fb_h, v.viewport, v.scissor != 0, v.scissor_box);
    radar_canvas_lines(canvas, v.mv, v.pr, all_lines.batch.xyz.data(), all_lines.drawn.data(), all_lines.drawn.size(),
                       radar_canvas_rgba(white));
    canvas_lay_over();
}

const float (*terrain_radar_object_box(int o))[3] {
    ahead_wait();
    const ObjectBox* ob = object_box(o);
    return ob ? ob->c : nullptr;
}

void plot_terrain_radar_ahead() {
    ahead_wait();
    ahead_view = radar_view_now();
    ahead_ready = true;
    ahead_task = util_task_start([] { draw_ahead(ahead_view); });
}

void plot_terrain_radar_drop() {
    ahead_wait();
    ahead_ready = false;
}

void plot_terrain_radar() {
    OGL_setstate(STATE_2D);
    // the grid and the objects' boxes, drawn ahead when nothing they were drawn from has changed
    const RadarView v = radar_view_now();
    ahead_wait();
    if (!(ahead_ready && same_view(ahead_view, v))) draw_ahead(v);
    ahead_ready = false;

    // the machines' boxes, as their cloaks stand once the machines are drawn
    machine_lines.batch.clear();
    gather_machine_lines(machine_lines, nullptr);
    keep_lines(machine_lines, v.mv, v.pr, nullptr);
    radar_canvas_lines(canvas, v.mv, v.pr, machine_lines.batch.xyz.data(), machine_lines.drawn.data(),
                       machine_lines.drawn.size(), v.box_rgba);

    // the shots in range, as two-pixel points
    static const float sqrHUDran = 2000.0f * 2000.0f;
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    static std::vector<float> shots;
    shots.clear();
    for (int w = 0; w < WPN_SLOTS; ++w) {
        if (wpn[w].type == 0) continue;
        if (sqr(wpn[w].xyz[0] - ata1[P].x) + sqr(wpn[w].xyz[2] - ata1[P].z) >= sqrHUDran) continue;
        shots.insert(shots.end(), wpn[w].xyz, wpn[w].xyz + 3);
    }
    radar_canvas_points(canvas, v.mv, v.pr, shots.data(), shots.size() / 3, 2, v.shot_rgba);
    canvas_lay_over();
    OGL_setcolorINDEX(hudcol_flash2, 1);  // the current colour as the shots' points left it
}

void plot_hit_box(int targ_type, int ao, int b) {
    float c[8][3];
    if (!hit_box_corners(targ_type, ao, b, c)) return;
    static const int edges[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    float pts[24][3];
    for (int k = 0; k < 24; k++)
        for (int i = 0; i < 3; i++) pts[k][i] = c[edges[k]][i];
    OGL_3dlines(&pts[0][0], 24);
}
