// The view cone (see view_cone.h): the footprint of the camera on the ground, blended from a
// narrow trapezoid when looking level to a rectangle round the eye when looking straight down,
// and the window of terrain vertices under it.
#include "render/view_cone.h"

#include <algorithm>
#include <cmath>

#include "gfx/scene_draw.h"
#include "records/shell_records.h"
#include "records/catalogue.h"
#include "util/alert.h"
#include "util/numeric.h"

float x0_cone, z0_cone, x1_cone, z1_cone, x2_cone, z2_cone, x3_cone, z3_cone;
float cone_buffer;
float x_lo_cone, x_hi_cone, z_lo_cone, z_hi_cone;

namespace {

constexpr float kWorld = 25600;  // metres across the grid

void refresh_view_caches() {
    const float d = con.degtorad;
    con.sin_view_the = std::sin(con.view_the * d), con.cos_view_the = std::cos(con.view_the * d);
    con.sin_view_psi = std::sin(con.view_psi * d), con.cos_view_psi = std::cos(con.view_psi * d);
    con.sin_view_phi = std::sin(con.view_phi * d), con.cos_view_phi = std::cos(con.view_phi * d);
}

}  // namespace

void get_viewing_cone(float FOV, float off_lat_rad, float off_vrt_rad, float vis_dis_horz, float vis_dis_vert,
                      float y_agl, int terrain_vis) {
    (void)terrain_vis;
    if (mnw.planet < 0 || mnw.planet > 1) {
        util_alert(0, "Planet out of range!", "Must be Earth or Mars!", "", "", ALERT_FATAL);
        mnw.planet = 0;  // the alert ends the game; until then draw from the one grid there is
    }
    const int imax = regn_imax[mnw.planet], jmax = regn_jmax[mnw.planet];
    vis_dis_vert = fltlim(vis_dis_vert, 0, y_agl + 100);

    // widen the field of view to the screen's diagonal
    const float xres_view = 1024 + 2 * mnw.xoff, yres_view = 768 + mnw.yoff;
    const float corner_factor = std::sqrt(xres_view * xres_view + yres_view * yres_view) / xres_view;
    const float FOV_use = fltlim(FOV * corner_factor, 0, 160);

    // the look direction of the view in the body frame, then turned into the world
    const float a = con.cock_the * con.degtorad + off_vrt_rad;
    const float b = con.cock_psi * con.degtorad + off_lat_rad;
    const float lx = std::sin(b) * std::cos(a), ly = std::sin(a), lz = -std::cos(b) * std::cos(a);
    refresh_view_caches();
    const float x1 = lx * con.cos_view_phi + ly * con.sin_view_phi;
    const float y1 = ly * con.cos_view_phi - lx * con.sin_view_phi;
    const float z1 = lz;
    const float y2 = y1 * con.cos_view_the - z1 * con.sin_view_the;
    const float z2 = y1 * con.sin_view_the + z1 * con.cos_view_the;
    const float x2 = x1;
    const float x3 = x2 * con.cos_view_psi - z2 * con.sin_view_psi;
    const float z3 = x2 * con.sin_view_psi + z2 * con.cos_view_psi;
    const float y3 = y2;

    view_the_pre_cockpit_rot = con.view_the;
    view_psi_pre_cockpit_rot = con.view_psi;
    view_phi_pre_cockpit_rot = con.view_phi;
    con.view_psi = fltwrap(std::atan2(x3, -z3) * con.radtodeg, 0, 360);
    con.view_the = std::atan2(y3, std::sqrt(x3 * x3 + z3 * z3)) * con.radtodeg;
    refresh_view_caches();

    // level footprint: a trapezoid from 1 m ahead of the eye out to vis_dis_horz
    const float half = FOV_use * 0.5f * con.degtorad;
    const float psi_lft = con.view_psi * con.degtorad - half, psi_rgt = con.view_psi * con.degtorad + half;
    const float side_tri_len = vis_dis_horz / std::cos(half);
    const float lvl[4][2] = {{std::sin(psi_lft), -std::cos(psi_lft)},
                             {side_tri_len * std::sin(psi_lft), -side_tri_len * std::cos(psi_lft)},
                             {side_tri_len * std::sin(psi_rgt), -side_tri_len * std::cos(psi_rgt)},
                             {std::sin(psi_rgt), -std::cos(psi_rgt)}};

    // downward footprint: a rectangle centred on the eye
    const float lon = std::tan(half) * vis_dis_vert, lat = lon * xres_view / yres_view;
    const float cp = con.cos_view_psi, sp = con.sin_view_psi;
    const float ab[4][2] = {{-lat, -lon}, {-lat, lon}, {lat, lon}, {lat, -lon}};
    float dwn[4][2];
    for (int k = 0; k < 4; ++k) {
        dwn[k][0] = ab[k][0] * cp + ab[k][1] * sp;
        dwn[k][1] = ab[k][0] * sp - ab[k][1] * cp;
    }

    const float rat_tri = std::cos(fltlim(con.view_the, -90, 0) * con.degtorad);
    float* cx[4] = {&x0_cone, &x1_cone, &x2_cone, &x3_cone};
    float* cz[4] = {&z0_cone, &z1_cone, &z2_cone, &z3_cone};
    for (int k = 0; k < 4; ++k) {
        *cx[k] = con.view_xyz[0] + rat_tri * lvl[k][0] + (1 - rat_tri) * dwn[k][0];
        *cz[k] = con.view_xyz[2] + rat_tri * lvl[k][1] + (1 - rat_tri) * dwn[k][1];
    }

    const float xmin = std::min({x0_cone, x1_cone, x2_cone, x3_cone});
    const float xmax = std::max({x0_cone, x1_cone, x2_cone, x3_cone});
    const float zmin = std::min({z0_cone, z1_cone, z2_cone, z3_cone});
    const float zmax = std::max({z0_cone, z1_cone, z2_cone, z3_cone});
    mnw.i1_plot = int(fltlim(xmin / 50, 0, float(imax)));
    mnw.i2_plot = int(fltlim(xmax / 50, 0, float(imax)));
    mnw.j1_plot = int(fltlim(-zmax / 50, 0, float(jmax)));
    mnw.j2_plot = int(fltlim(-zmin / 50, 0, float(jmax)));

    // the window always holds the eye's cell (of the frame before) and two vertices more
    mnw.i1_plot = intlim(std::min(mnw.i1_plot, mnw.ic_plot) - 2, 0, imax);
    mnw.i2_plot = intlim(std::max(mnw.i2_plot, mnw.ic_plot) + 2, 0, imax);
    mnw.j1_plot = intlim(std::min(mnw.j1_plot, mnw.jc_plot) - 2, 0, jmax);
    mnw.j2_plot = intlim(std::max(mnw.j2_plot, mnw.jc_plot) + 2, 0, jmax);
    set_cone(cone_buffer);  // the tests follow the new corners at once, as before any set_cone
}

namespace {
// The margin and edges of the last set_cone.
ConeCheck cone_now{};
}  // namespace

ConeCheck cone_check(float buffer) {
    ConeCheck c{};
    c.buffer = buffer;
    c.x_lo = fltlim(std::min({x0_cone, x1_cone, x2_cone, x3_cone}) - buffer, 0, kWorld);
    c.x_hi = fltlim(std::max({x0_cone, x1_cone, x2_cone, x3_cone}) + buffer, 0, kWorld);
    c.z_lo = fltlim(std::min({z0_cone, z1_cone, z2_cone, z3_cone}) - buffer, -kWorld, 0);
    c.z_hi = fltlim(std::max({z0_cone, z1_cone, z2_cone, z3_cone}) + buffer, -kWorld, 0);
    c.edges[0] = cw_edge(x0_cone, z0_cone, x1_cone, z1_cone);
    c.edges[1] = cw_edge(x1_cone, z1_cone, x2_cone, z2_cone);
    c.edges[2] = cw_edge(x2_cone, z2_cone, x3_cone, z3_cone);
    c.edges[3] = cw_edge(x3_cone, z3_cone, x0_cone, z0_cone);
    return c;
}

void set_cone(float buffer) {
    cone_now = cone_check(buffer);
    cone_buffer = buffer;
    x_lo_cone = cone_now.x_lo, x_hi_cone = cone_now.x_hi, z_lo_cone = cone_now.z_lo, z_hi_cone = cone_now.z_hi;
}

// Each edge as inside_cw_reg(corner, next corner, x, z, buffer) gives it.
int in_cone(const ConeCheck& c, float x, float z) {
    if (x < c.x_lo || x > c.x_hi || z < c.z_lo || z > c.z_hi) return 0;
    for (const CwEdge& e : c.edges)
        if (!inside_cw_edge(e, x, z, c.buffer)) return 0;
    return 1;
}

int in_cone_rect(const ConeCheck& c, float x0, float z0, float x1, float z1) {
    // Every test of in_cone is monotone in x and in z taken apart (an edge's test compares a
    // rounded function of x with one of z), so over the rectangle each is at its worst at a
    // corner: true at all four corners, it is true throughout; false at all four, false throughout.
    if (x1 < c.x_lo || x0 > c.x_hi || z1 < c.z_lo || z0 > c.z_hi) return 0;
    const float cx[4] = {x0, x1, x0, x1}, cz[4] = {z0, z0, z1, z1};
    int inside = 0;
    for (int k = 0; k < 4; ++k) inside += in_cone(c, cx[k], cz[k]);
    if (inside == 4) return 1;
    for (const CwEdge& e : c.edges) {
        int out = 0;
        for (int k = 0; k < 4; ++k) out += !inside_cw_edge(e, cx[k], cz[k], c.buffer);
        if (out == 4) return 0;
    }
    return -1;
}

int in_cone(float x, float z) { return in_cone(cone_now, x, z); }

int in_cone_rect(float x0, float z0, float x1, float z1) { return in_cone_rect(cone_now, x0, z0, x1, z1); }
