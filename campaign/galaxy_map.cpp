// The 3-D galaxy map: textured planet spheres on a star field inside a backdrop sphere,
// ownership veils, supply links, fleet-move tubes, weak-defence pointers and the hover pick.
//
// Everything is placed on the CPU: the camera is one model-view matrix built here and handed to
// GL, and the spheres, tubes and veils are submitted in world coordinates.  The screen position of
// a point (d3tod2) is worked out on the CPU too, through that model-view and the projection that
// the viewport set, with an explicit clip against the view volume: the same answer the GL
// feedback buffer would give for one point, and testable without a GL context.
#include <cmath>
#include <cstring>

#include "campaign/campaign.h"
#include "gfx/widgets.h"
#include "gfx/galaxy_gl.h"
#include "gfx/draw.h"
#include "gfx/text.h"
#include "gfx/texture_ids.h"
#include "records/catalogue.h"
#include "records/game_records.h"
#include "records/shell_records.h"
#include "util/numeric.h"
#include "util/game_strings.h"

namespace {

// Multiplying turns degrees into radians; plot_path divides by it to go back.
constexpr float deg = 3.14159265f / 180.0f;

// Drawn camera, its rates, the planets' spin, the close-up's look-at point and the last hover.
float map_psi, map_the, map_dis;
// Rates persist between frames, because ease_camera_value carries the motion on from them.
float v_psi, v_the, v_dis;
// Advances only while the main map is drawn; the close-up shows its planet at the angle reached
// there.
float pla_psi_ref;
float map_x, map_y, map_z;
// Screen place of the last planet hovered, kept so that a name can still be put there in a frame
// where no planet is found.
float x_pla_mouse, y_pla_mouse;
// Tonnage spread of each side, from the last main map with a planet selected.
float ton_lo[2] = {9.9e9f, 9.9e9f}, ton_hi[2] = {0, 0};

// The matrices of the map being drawn, for d3tod2, and those of the last main map.
float cur_mv[16], cur_pr[16], cur_vp[4];
// A separate copy, because a close-up overwrites the current matrices and galaxy_screen_pos must
// still answer for the main map.
float main_mv[16], main_pr[16], main_vp[4];

// ---- small column-major matrix helpers --------------------------------------------------------
struct Mat {
    // Element (row, column) is m[column * 4 + row], the layout GL loads directly; 12 to 14 hold
    // the translation.
    float m[16];
};

Mat mat_identity() {
    Mat r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
}

// The product applies b first and a second, so a translation times a rotation turns a shape about
// its own centre and then moves it.
Mat mat_mul(const Mat& a, const Mat& b) {
    Mat r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

Mat mat_translate(float x, float y, float z) {
    Mat r = mat_identity();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

// Rotation by a degrees about one axis (0 x, 1 y, 2 z), counter-clockwise looking down the axis.
Mat mat_rotate(float a, int axis) {
    Mat r = mat_identity();
    const float c = std::cos(a * deg), s = std::sin(a * deg);
    if (axis == 0) {
        r.m[5] = c;
        r.m[6] = s;
        r.m[9] = -s;
        r.m[10] = c;
    } else if (axis == 1) {
        // By 90 degrees, (0, 0, 1) becomes (1, 0, 0). The camera, the tubes and the draw order all
        // rely on this sign.
        r.m[0] = c;
        r.m[2] = -s;
        r.m[8] = s;
        r.m[10] = c;
    } else {
        r.m[0] = c;
        r.m[1] = s;
        r.m[4] = -s;
        r.m[5] = c;
    }
    return r;
}

void mat_point(const Mat& a, const float* p, float* out) {
    for (int row = 0; row < 3; ++row)
        out[row] = a.m[row] * p[0] + a.m[4 + row] * p[1] + a.m[8 + row] * p[2] + a.m[12 + row];
}

// Leaves the translation out, as normals need. The matrices used here only rotate and move, so
// unit vectors stay unit length.
void mat_dir(const Mat& a, const float* p, float* out) {
    for (int row = 0; row < 3; ++row) out[row] = a.m[row] * p[0] + a.m[4 + row] * p[1] + a.m[8 + row] * p[2];
}

// ---- help-line texts --------------------------------------------------------------------------
const char* const type_help[4] = {
    "This is a terraformable planet, which means that if you own it, terraform it it, and colonize it, it will "
    "produce revenue that you can spend on building ATAWs. ",
    "This is a metal-rich-planet, containing thousands of times more metal than the terraformable planets. If you "
    "own it and spend money mining, then you will have plenty of metal to build ATAWs. ",
    "This is an energy-rich planet, containing thousands of times more energy than the terraformable planets. If "
    "you own it and spend money producing energy, you will have plenty of energy to send your ATAWs into battle. ",
    "This is a black hole. Do NOT send any fleets of ATAWs through it's field of influence if you ever want to see "
    "the fleet again! ",
};
// In the order SIDE_HUMAN, SIDE_ALIEN, SIDE_NONE, since set_planet_help indexes it by owner.
const char* const owner_help[3] = {
    "As you can tell from the beige veil, this planet is owned by you, so can provide resources to you. ",
    "As you can tell from the green veil, this planet is owned by the aliens, so can provide resources to them. ",
    ("As you can tell from the white veil, this planet is un-owned. Simply send an ATAW fleet there to claim it... "
     "if the aliens don't get there first! "),
};
const char* const pointer_help = "The 4 pointers next to some planets indicate the ones with the weakest defenses! ";
const char* const sending_help =
    "To send ATAWs to another planet, 1: Build ATAWs here, 2: Next turn hit the SELECT button beside that ATAW to "
    "select it, 3: drag from here to the target!";

// Type and owner are clamped to the bounds of the two text tables before they index them. A
// terraformable planet of the human joins four texts, which must fit in STR_LEN together.
void set_planet_help(int p) {
    char text[STR_LEN];
    const int type = intlim(pla[p].type, PLA_TERRAFORM, PLA_BLACKHOLE);
    const int owner = intlim(pla[p].owner, SIDE_HUMAN, SIDE_NONE);
    C_plus_C(type_help[type], owner_help[owner], text);
    app_C(text, pointer_help);
    if (type == PLA_TERRAFORM && owner == SIDE_HUMAN) app_C(text, sending_help);
    C_to_C(text, mnw.help_message);
}

int num_planets() { return intlim(sta2.num_pla, 0, PLA_MAX); }

// The palette colour with the scene's manual lighting, for untextured RGBA calls.
void set_palette(int index, float alpha) { OGL_setcolorINDEX(index, alpha); }

}  // namespace

// ---- pure parts --------------------------------------------------------------------------------

int planet_atlas_cell(int type, float env) {
    // Each kind has its own run of cells, and the environment moves along it: 0 to 10 for
    // terraformable planets, 12 to 14 for energy, 15 to 17 for metal. A terraformable planet at
    // 100 gets cell 5, an energy planet at 175 cell 13.
    float c;
    if (type == PLA_ENERGY) c = interp(150, 12, 200, 14, env, 0);
    else if (type == PLA_METAL) c = interp(25, 15, 200, 17, env, 0);
    else c = interp(50, 0, 150, 10, env, 0);
    return intround(c);
}

// Cells run down the columns, six to each, in a texture 512 pixels square, and start one pixel in
// from the cell's corner. Cell 8 is column 1, row 2: s runs from 129/512 to 255/512 and t from
// 167/512 to 229/512.
void planet_atlas_window(int c, float* s1, float* t1, float* s2, float* t2) {
    *s1 = float(128 * (c / 6) + 1) / 512;
    *t1 = float(83 * (c % 6) + 1) / 512;
    *s2 = *s1 + 126.0f / 512;
    *t2 = *t1 + 62.0f / 512;
}

// A damped spring: the pull grows with the distance left and the rate brakes it. From rest with an
// error of 10 and prd 0.1, the rate becomes 10 and the value moves by 1. The caller must keep one
// rate for each value.
void ease_camera_value(float* value, float* rate, float target, float prd, int is_angle) {
    float error = target - *value;
    // Takes the short way round: from 350 to 10 the error is 20, not -340.
    if (is_angle) error = fltwrap(error, -180, 180);
    const float acc = 10 * error - 5 * *rate;
    *rate += (acc - *rate) * prd;
    *value += *rate * prd;
    if (is_angle) *value = fltwrap(*value, 0, 360);
}

// Links planets of one side that lie within reach, writing both halves of the table and returning
// how many links it made. The table must come in initialised, since links already in it count;
// draw may be null.
int galaxy_links(int side, unsigned char link[PLA_MAX][PLA_MAX], void (*draw)(int p, int q)) {
    const int n = num_planets();
    int made = 0;
    const float reach = 1.1f * sta2.draw_plan_dist[side];
    int links[PLA_MAX];  // links each planet has so far, from the table as handed in
    for (int p = 0; p < n; ++p) {
        links[p] = 0;
        for (int k = 0; k < n; ++k) links[p] += link[p][k];
    }
    for (int p = 0; p < n; ++p) {
        if (pla[p].owner != side) continue;
        for (int sp = p + 1; sp < n; ++sp) {
            if (pla[sp].owner != side || link[p][sp] || link[sp][p]) continue;
            // A pair is left alone only when both ends already have a link, which keeps the web
            // sparse. With planets 0, 1 and 2 all in reach, 0-1 and 0-2 are made and 1-2 is not.
            if (links[p] > 0 && links[sp] > 0) continue;
            if (planet_dis(p, sp) >= reach) continue;
            link[p][sp] = link[sp][p] = 1;
            ++links[p];
            ++links[sp];
            ++made;
            if (draw) draw(p, sp);
        }
    }
    return made;
}

// Takes column-major matrices and a viewport of x, y, width and height. wx and wy are written only
// when it returns 1. A point on the view axis lands mid-viewport: with x 100 and width 200, wx is
// 200.
int project_point(const float* mv, const float* pr, const float* vp, float x, float y, float z, float* wx, float* wy) {
    float eye[4], clip[4];
    for (int r = 0; r < 4; ++r) eye[r] = mv[r] * x + mv[4 + r] * y + mv[8 + r] * z + mv[12 + r];
    for (int r = 0; r < 4; ++r)
        clip[r] = pr[r] * eye[0] + pr[4 + r] * eye[1] + pr[8 + r] * eye[2] + pr[12 + r] * eye[3];
    const float w = clip[3];
    // The view volume: a point behind the eye (w <= 0) or outside any of the six planes is clipped.
    if (!(w > 0)) return 0;
    for (int k = 0; k < 3; ++k)
        if (clip[k] < -w || clip[k] > w) return 0;
    *wx = vp[0] + (clip[0] / w + 1) * 0.5f * vp[2];
    *wy = vp[1] + (clip[1] / w + 1) * 0.5f * vp[3];
    return 1;
}

// Answers for the map most recently set up by display_galaxy, close-up or main. On 0 the outputs
// are untouched.
int d3tod2(float x3, float y3, float z3, float* x2, float* y2) {
    float fx, fy;
    if (!project_point(cur_mv, cur_pr, cur_vp, x3, y3, z3, &fx, &fy)) return 0;
    // Window pixels to interface units: the same mapping the shell uses for the mouse, so the
    // hover matches on any window size.
    const float scale = mnw.xy_scale > 0 ? mnw.xy_scale : 1;
    *x2 = fx / scale - mnw.xoff;
    *y2 = fy / scale;
    return 1;
}

// Before the first main map its matrices are still zero, so w comes out 0 and the answer is 0.
int galaxy_screen_pos(int p, float* x, float* y) {
    if (p < 0 || p >= num_planets()) return 0;
    float fx, fy;
    if (!project_point(main_mv, main_pr, main_vp, pla[p].xyz[0], pla[p].xyz[1], pla[p].xyz[2], &fx, &fy)) return 0;
    const float scale = mnw.xy_scale > 0 ? mnw.xy_scale : 1;
    *x = fx / scale - mnw.xoff;
    *y = fy / scale;
    return 1;
}

// ---- drawing -----------------------------------------------------------------------------------

void display_sphere(int tex, float s1, float t1, float s2, float t2, float x, float y, float z, float rad, float psi) {
    // 8 bands by 16 sectors by 4 corners make 512 vertices. The buffers are shared by all calls
    // and refilled each time.
    static float xyz[8 * 16 * 4 * 3], nrm[8 * 16 * 4 * 3], st[8 * 16 * 4 * 2];
    const Mat turn = mat_rotate(-psi, 1);
    float grid_p[9][17][3], grid_s[17], grid_t[9];
    for (int k = 0; k <= 8; ++k) {
        const float lat = -90 + 22.5f * k;
        grid_t[k] = t1 + (t2 - t1) * float(k) / 8;
        for (int m = 0; m <= 16; ++m) {
            const float lon = 22.5f * m;
            const float u[3] = {std::cos(lat * deg) * std::sin(lon * deg), std::sin(lat * deg),
                                std::cos(lat * deg) * std::cos(lon * deg)};
            // A point on the unit sphere is also its own normal, so one turned grid serves for
            // both.
            mat_dir(turn, u, grid_p[k][m]);
        }
    }
    // The texture window is mirrored onto the two halves of the sphere.
    for (int m = 0; m <= 16; ++m) {
        // Runs from 0 to 1 and back, so columns 0 and 16 meet with the same texture coordinate and
        // no seam shows. Column 12 gives 0.5.
        const float f = m <= 8 ? float(m) / 8 : float(16 - m) / 8;
        grid_s[m] = s1 + 0.01f + (s2 - s1 - 0.02f) * f;
    }
    int n = 0;
    for (int k = 0; k < 8; ++k)
        for (int m = 0; m < 16; ++m) {
            // Seen from outside, the corners run clockwise, as in facing_quad. From inside the
            // order is reversed, so the backdrop needs the front face switched.
            const int ck[4] = {k, k + 1, k + 1, k}, cm[4] = {m, m, m + 1, m + 1};
            for (int c = 0; c < 4; ++c) {
                const float* u = grid_p[ck[c]][cm[c]];
                xyz[3 * n] = x + rad * u[0];
                xyz[3 * n + 1] = y + rad * u[1];
                xyz[3 * n + 2] = z + rad * u[2];
                nrm[3 * n] = u[0];
                nrm[3 * n + 1] = u[1];
                nrm[3 * n + 2] = u[2];
                st[2 * n] = grid_s[cm[c]];
                st[2 * n + 1] = grid_t[ck[c]];
                ++n;
            }
        }
    OGL_bindtex(tex, 1);
    OGL_quads_3d(xyz, nrm, st, n);
}

// Draws an eight-sided tube from p1 to p2: type 0 a thin supply link, 1 a fleet move, 2 the
// preview of a move being dragged. The caller sets the state and binds the marker texture; the
// type and planets pick only the radius and the texture spot.
void plot_path(int p1, int p2, int type) {
    const float radius = type == 0 ? 0.3f : 1.0f;
    const float d[3] = {pla[p2].xyz[0] - pla[p1].xyz[0], pla[p2].xyz[1] - pla[p1].xyz[1],
                        pla[p2].xyz[2] - pla[p1].xyz[2]};
    const float L = pythag(d[0], d[1], d[2]);
    // The tube is built along local -z, so heading 0 means -z. A target toward +x gives 90, and
    // the turn by -90 below carries (0, 0, -1) to (1, 0, 0).
    const float heading = std::atan2(d[0], -d[2]) / deg;
    const float pitch = std::atan2(d[1], std::sqrt(d[0] * d[0] + d[2] * d[2])) / deg;

    float s, t;
    if (type == 2) {
        // Adds up the energy for the selected ATAWs that have no orders yet. find_enr grows with
        // the square of the distance, so twice as far needs four times as much. With 1 or less
        // needed, which includes nothing selected, no tube appears.
        float need = 0;
        for (int a = 0; a < FLEET_USED; ++a)
            if (pla[p1].fleet_typ[a] != NO_CLASS && pla[p1].fleet_sel[a] && pla[p1].fleet_des[a] == p1)
                need += find_enr(pla[p1].fleet_typ[a], L);
        if (need <= 1) return;
        // The texture spot shows whether the human's stored energy covers the move.
        s = ast[SIDE_HUMAN].enr >= need ? 0.875f : 0.625f;
        t = 0.875f;
    } else {
        s = pla[p1].owner == SIDE_HUMAN ? 0.875f : 0.625f;
        t = 0.625f;
    }

    const Mat frame =
        mat_mul(mat_mul(mat_translate(pla[p1].xyz[0], pla[p1].xyz[1], pla[p1].xyz[2]), mat_rotate(-heading, 1)),
                mat_rotate(pitch, 0));
    float xyz[18 * 3], nrm[18 * 3];
    // Nine steps of 45 degrees: the last repeats the first to close the tube. Each step adds a
    // near and a far point, hence 18 vertices.
    for (int i = 0; i < 9; ++i) {
        const float r = 45.0f * i * deg;
        const float n_local[3] = {std::sin(r), std::cos(r), 0};
        const float near_local[3] = {radius * std::sin(r), radius * std::cos(r), 0};
        const float far_local[3] = {radius * std::sin(r), radius * std::cos(r), -L};
        mat_point(frame, near_local, xyz + 6 * i);
        mat_point(frame, far_local, xyz + 6 * i + 3);
        mat_dir(frame, n_local, nrm + 6 * i);
        memcpy(nrm + 6 * i + 3, nrm + 6 * i, 3 * sizeof(float));
    }
    OGL_strip_3d(xyz, nrm, 18, s, t);
}

namespace {

// Gives plot_path the two-argument form that galaxy_links calls back.
void draw_link(int p, int q) { plot_path(p, q, 0); }

// One veil or pointer quad at planet p, facing the eye; h its half-size, spin about the view
// axis, z its offset toward the eye.
void facing_quad(const Mat& face, int p, float h, float spin, float zoff, float s1, float t1, float s2, float t2) {
    // Read from the right: the quad spins in its own plane, is turned to the eye, and is then
    // moved to the planet.
    const Mat m =
        mat_mul(mat_mul(mat_translate(pla[p].xyz[0], pla[p].xyz[1], pla[p].xyz[2]), face), mat_rotate(spin, 2));
    const float corner[4][2] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    const float tex[4][2] = {{s1, t1}, {s1, t2}, {s2, t2}, {s2, t1}};
    float xyz[12], st[8];
    for (int c = 0; c < 4; ++c) {
        const float local[3] = {corner[c][0], corner[c][1], zoff};
        mat_point(m, local, xyz + 3 * c);
        st[2 * c] = tex[c][0];
        st[2 * c + 1] = tex[c][1];
    }
    OGL_quads_3d(xyz, nullptr, st, 4);
}

}  // namespace

// Draws one frame of the main map (full) or of the close-up of the selected planet, and returns
// the planet under the mouse, or else the selection passed in. The matrices must be stored before
// the hover pick, which projects through them, and the tonnages worked out before the pointers.
// Opaque planets go before the blended tubes and veils, which would otherwise have nothing behind
// them to blend with.
int display_galaxy(float x1, float y1, float dx, float dy, int pla_sel_in, int full) {
    const int n = num_planets();
    // An index outside the galaxy counts as no selection, and a close-up then draws nothing, not
    // even its frame.
    const int sel = pla_sel_in >= 0 && pla_sel_in < n ? pla_sel_in : -1;
    if (!full && sel < 0) return pla_sel_in;
    const float D = sta2.gal_maxDIM > 0 ? sta2.gal_maxDIM : 40;

    // 1. frame; the drawing area is 10 units inside it
    BTN_frame2(PANEL_DISPLAY, x1, y1, dx, dy, "");
    const float ax1 = x1 + 10, ay1 = y1 + 10, ax2 = x1 + dx - 10, ay2 = y1 + dy - 10;
    const bool mouse_in = fltbox(mnw.mx, mnw.my, ax1, ay1, ax2, ay2) != 0;

    // 2. the camera eases toward the targets the keys and the set-up screen set
    ease_camera_value(&map_psi, &v_psi, msc.map_psi, mnw.prd, 1);
    ease_camera_value(&map_the, &v_the, msc.map_the, mnw.prd, 1);
    ease_camera_value(&map_dis, &v_dis, msc.map_dis, mnw.prd, 0);

    // 3. depths and the perspective projection on the drawing area
    const float back_size = fltmax2(5.5f * D, map_dis);
    // The backdrop's radius is at least the camera's distance, so the eye stays inside it, and the
    // depth reaches its far side. With D = 40 these are 220 and 440; at a camera distance of 300
    // they become 300 and 600.
    const float max_depth = fltmax2(11 * D, 2 * map_dis);
    OGL_viewport(3, -0.5f, -0.5f, 0.5f, 0.5f, ax1, ay1, ax2, ay2, 4, max_depth, 1);
    // Read back after the viewport call so that the CPU projection uses the values GL was given.
    OGL_read_projection(cur_pr, cur_vp);

    // 4.-6. light in view space, then the camera, and the fog
    const float amb[4] = {0.1f, 0.1f, 0.1f, 1}, dif[4] = {0.6f, 0.6f, 0.6f, 1}, dir[4] = {-0.8f, 0.6f, 0.6f, 0};
    OGL_setstate(STATE_SCENE_LIT);
    OGL_map_scene(amb, dif, dir, map_dis - 100, map_dis + 300);
    Mat cam;
    if (full) {
        pla_psi_ref = fltwrap(pla_psi_ref + 45 * mnw.prd, 0, 360);
        // The galaxy is turned by the heading, tilted, and then pushed back, so the camera orbits
        // the origin.
        cam = mat_mul(mat_mul(mat_translate(0, 0, -map_dis), mat_rotate(map_the, 0)), mat_rotate(-map_psi, 1));
    } else {
        map_x = closer_assymp(map_x, pla[sel].xyz[0], 4 * mnw.prd);
        map_y = closer_assymp(map_y, pla[sel].xyz[1], 4 * mnw.prd);
        map_z = closer_assymp(map_z, pla[sel].xyz[2], 4 * mnw.prd);
        // The close-up looks straight along -z from 20 units away, without rotation, while the
        // look-at point glides to a newly selected planet.
        cam = mat_translate(-map_x, -map_y, -map_z - 20);
    }
    memcpy(cur_mv, cam.m, sizeof cur_mv);
    OGL_load_modelview(cam.m);
    if (full) {
        memcpy(main_mv, cur_mv, sizeof main_mv);
        memcpy(main_pr, cur_pr, sizeof main_pr);
        memcpy(main_vp, cur_vp, sizeof main_vp);
    }

    // 7. fleet tonnage and each side's spread
    if (full && sel >= 0) {
        // Starting values that the first planet replaces. A planet without a fleet counts as 0, so
        // holdings of 0, 50 and 80 give a spread of 0 to 80.
        ton_lo[0] = ton_lo[1] = 9.9e9f;
        ton_hi[0] = ton_hi[1] = 0;
        for (int p = 0; p < n; ++p) {
            float ton = 0;
            for (int a = 0; a < FLEET_USED; ++a) {
                const int t = pla[p].fleet_typ[a];
                if (class_ok(t)) ton += max_mass[t];
            }
            pla[p].fleet_ton = ton;
            const int o = pla[p].owner;
            if (o == SIDE_HUMAN || o == SIDE_ALIEN) {
                ton_lo[o] = fltmin2(ton_lo[o], ton);
                ton_hi[o] = fltmax2(ton_hi[o], ton);
            }
        }
    }

    // 8. hover
    int hovered = -1;
    if (full && mouse_in) {
        // The nearest visible planet within 999 units is picked, however far off the mouse is in
        // practice; the help line is stricter and wants it within 30.
        float best = 999;
        for (int p = 0; p < n; ++p) {
            float sx, sy;
            if (!d3tod2(pla[p].xyz[0], pla[p].xyz[1], pla[p].xyz[2], &sx, &sy)) continue;
            const float dis = pythag(sx - mnw.mx, sy - mnw.my);
            if (dis < best) {
                best = dis;
                hovered = p;
                x_pla_mouse = sx;
                y_pla_mouse = sy;
            }
        }
        if (hovered >= 0 && best < 30) set_planet_help(hovered);
    }

    // 9. backdrop, seen from inside
    OGL_setstate(FOG_OFF, 1, LIT_OFF, ALPHA_TEST_OFF, BLEND_OFF, DEPTH_TEST_OFF, DEPTH_WRITE_ON);
    OGL_setcolorRGBA(0.5f, 0.5f, 0.5f, 1, 0);
    // The switch has to be undone right after the sphere, or the planets would be drawn with the
    // wrong side in front.
    OGL_front_face(1);
    display_sphere(TEX_GALAXY_BACKDROP, 0, 0, 1, 1, 0, 0, 0, back_size, 0);
    OGL_front_face(0);

    // 10. stars in twenty groups of rising brightness
    OGL_setstate(STATE_SCENE_BLEND);
    for (int g = 0; g < GAL_STARS / 200; ++g) {
        // Opacity rises by 0.05 a group, from 0 for the first to 0.95 for the twentieth. Stars
        // beyond the last full 200 would not be drawn.
        OGL_setcolorRGBA(1, 1, 1, float(g * 200) * 0.00025f, 1);
        OGL_points_3d(&starxyz_gal[g * 200][0], 200);
    }

    // 11. planets
    OGL_setstate(STATE_SCENE_LIT);
    for (int p = 0; p < n; ++p) {
        // Black holes get no sphere; the spinning quad drawn with the veils is their whole
        // picture.
        if (pla[p].type == PLA_BLACKHOLE || (!full && p != sel)) continue;
        float s1, t1, s2, t2;
        planet_atlas_window(planet_atlas_cell(pla[p].type, pla[p].env), &s1, &t1, &s2, &t2);
        // The radius is 2.5 whatever the planet's size. The 100 degrees per index keep neighbours
        // from showing the same face.
        display_sphere(TEX_GALAXY_PLANETS, s1, t1, s2, t2, pla[p].xyz[0], pla[p].xyz[1], pla[p].xyz[2], 2.5f,
                       100.0f * p + pla_psi_ref);
    }

    // 12. tubes
    if (sel >= 0) {
        OGL_setstate(FOG_ON, 1, LIT_ON, ALPHA_TEST_OFF, BLEND_ON, DEPTH_TEST_ON, DEPTH_WRITE_OFF);
        OGL_bindtex(TEX_GALAXY_MARKERS, 1);
        if (full) {
            static unsigned char link[PLA_MAX][PLA_MAX];
            // Cleared every frame, since ownership may have changed. Both sides can share the
            // table because a link joins planets of one owner.
            memset(link, 0, sizeof link);
            galaxy_links(SIDE_HUMAN, link, draw_link);
            galaxy_links(SIDE_ALIEN, link, draw_link);
        }
        for (int p = 0; p < n; ++p)
            for (int a = 0; a < FLEET_USED; ++a) {
                // Destinations are checked against the planet count before they index pla. A slot
                // pointing at its own planet has no move to show.
                const int des = pla[p].fleet_des[a];
                if (pla[p].fleet_typ[a] != NO_CLASS && des != p && des >= 0 && des < n) plot_path(p, des, 1);
            }
        if (full && mnw.now_dragging && mouse_in && hovered >= 0 && hovered != sel) plot_path(sel, hovered, 2);
    }

    // 13. draw order: farthest first in the main map
    int order[PLA_MAX];
    for (int p = 0; p < n; ++p) order[p] = p;
    if (full) {
        const float sp = std::sin(map_psi * deg), cp = std::cos(map_psi * deg);
        const float st = std::sin(map_the * deg), ct = std::cos(map_the * deg);
        float depth[PLA_MAX];
        // The planet's position along the line toward the eye: the view-space z of the camera
        // above, without the constant distance. Larger is nearer, so the ascending sort puts the
        // farthest first, which blending needs.
        for (int p = 0; p < n; ++p) depth[p] = pla[p].xyz[0] * sp * ct + pla[p].xyz[2] * cp * ct + pla[p].xyz[1] * st;
        for (int pass = 0; pass <= n; ++pass)
            for (int k = 0; k + 1 < n; ++k)
                if (depth[order[k]] > depth[order[k + 1]]) {
                    int tmp = order[k];
                    order[k] = order[k + 1];
                    order[k + 1] = tmp;
                }
    }

    // 14. veils and pointers
    OGL_setstate(STATE_SCENE_GLOW);
    OGL_bindtex(TEX_GALAXY_MARKERS, 1);
    // The inverse of the camera's rotation, so the quads stay square to the screen. The close-up
    // camera has no rotation to undo.
    const Mat face = full ? mat_mul(mat_rotate(map_psi, 1), mat_rotate(-map_the, 0)) : mat_identity();
    for (int k = 0; k < n; ++k) {
        const int p = order[k];
        if (!full && p != sel) continue;
        int col = COL_UNLIT_WHITE;
        float h = 3.8f;
        const bool hole = pla[p].type == PLA_BLACKHOLE;
        if (pla[p].owner == SIDE_HUMAN) col = COL_GOLD;
        if (pla[p].owner == SIDE_ALIEN) col = COL_HUD_GREEN;
        if (hole) {
            col = COL_UNLIT_WHITE;
            // Drawn at the radius that found_blackhole tests, so the quad shows where paths are
            // blocked.
            h = pla[p].size;
        }
        // A battle overrides the owner's colour and a hole's look alike.
        if (pla[p].had_battle) {
            col = COL_ORANGE;
            h = 5;
        }
        // The selected planet's veil pulses between 3.5 and 4.1, even over the battle size; the
        // battle colour stays.
        if (p == sel && !hole) h = 3.8f + 0.3f * std::sin(6 * mnw.elapsed_time);
        set_palette(col, 1);
        if (hole) facing_quad(face, p, h, -15 * mnw.elapsed_time, 0, 0, 0, 0.5f, 0.5f);
        else facing_quad(face, p, h, 0, 0, 0, 0.5f, 0.5f, 1);
        const int o = pla[p].owner;
        // Marks each planet at its side's lowest tonnage, ties included. The spread must exceed 1,
        // or a side with equal fleets everywhere would have every planet marked.
        if (sel >= 0 && (o == SIDE_HUMAN || o == SIDE_ALIEN) && std::fabs(pla[p].fleet_ton - ton_lo[o]) <= 0.01f &&
            ton_hi[o] - ton_lo[o] > 1) {
            set_palette(col, 1);
            // One unit nearer the eye than the veil, so it lies in front.
            facing_quad(face, p, 4.2f, 0, 1, 0.5f, 0, 1, 0.5f);
        }
    }

    // 15.-16. back to the interface, and the hovered planet's name
    OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    OGL_setstate(STATE_2D_BLEND);
    if (full && mouse_in) {
        // With no planet hovered, the selected one's name is written at the last hover position.
        const int named = hovered >= 0 ? hovered : sel;
        if (named >= 0) {
            const int o = pla[named].owner;
            const int col = o == SIDE_HUMAN ? COL_SAND : o == SIDE_ALIEN ? COL_HUD_GREEN : COL_UNLIT_LIGHT_GREY;
            OGL_string(col, x_pla_mouse + 5, y_pla_mouse - 3, pla[named].name, TEXT_NO_WRAP, CHARSET_TEXT);
        }
    }
    return hovered >= 0 ? hovered : pla_sel_in;
}
