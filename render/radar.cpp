// Radar displays: the tactical radar, the overview map and the 3-D terrain radar (see cockpit.h).
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "gfx/kv_graph.h"
#include "render/cockpit.h"
#include "render/plot_frame.h"
#include "render/view_frustum.h"
#include "shell/kv_types.h"
#include "util/kv_math.h"

namespace {

// Shown on radar and map: occupied, alive and not cloaked.
bool on_radar(int a) { return ata2[a].type != -1 && ata1[a].integrity > 0 && ata2[a].cloak_on == 0; }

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
        if (a >= 0 && a < ATAW_SLOTS && a == ata2[P].targ_a) OGL_framerect(col, 1, x - 3, y - 3, 6, 6);
    } else {
        OGL_string(col, x - 2, y - 3, "+", 9999, 104);
    }
}

void radar_blip(int a, float* px, float* py) { radar_point(ata1[a].x, ata1[a].z, px, py); }

void map_blip(float x, float z, float* px, float* py) {
    *px = fltlim(10 + 200 * (x - 500) / 24600, 10, 210);
    *py = fltlim(210 + 200 * (-500 - z) / 24600, 210, 410);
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

    // scenery, turned by the hull heading
    glPushMatrix();
    glRotatef(ata1[P].psi, 0, 0, 1);
    OGL_setstate(3, 0, 5, 7, 9, 11, 13);
    OGL_setcolorINDEX(hudcol, 1);
    glBegin(GL_POINTS);
    for (int o = 0; o < obj_max_use && o < OBJ_MAX; ++o) {
        const float mx = obj_xyzpa[o][0] - ata1[P].x, my = ata1[P].z - obj_xyzpa[o][2];
        if (mx * mx + my * my < range_sqrd) glVertex2f(mx * k + 0.5f, my * k + 0.5f);
    }
    glEnd();
    glPopMatrix();

    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (!on_radar(a)) continue;
        float px, py;
        radar_blip(a, &px, &py);
        plot_ATAW_radar(a, is_our_team(a), px, py, hudcol);
    }
    if (sta2.game_type == 3)
        for (int b = 0; b < 20; ++b) {
            if (!(float(scn.radar_far_blip_time[b]) > msc.init_time)) continue;
            float px, py;
            radar_point(float(scn.radar_far_blip_x[b]), float(scn.radar_far_blip_z[b]), &px, &py);
            plot_ATAW_radar(9999, scn.radar_far_blip_team[b] == ata2[P].team, px, py, 66);
        }

    if (range < 1000) {
        OGL_number(hudcol, -15, -100, range, 3, 0, 0, 104);
        OGL_string(hudcol, 3, -100, "m", 9999, 104);
    } else {
        OGL_number(hudcol, -15, -100, range * 0.001f, 3, 1, 0, 104);
        OGL_string(hudcol, 3, -100, "km", 9999, 104);
    }
    glPopMatrix();
}

void plot_overview_map() {
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    OGL_2dquad(50, hudcol, 0.4f, 10, 210, 0, 0, 10, 410, 0, 1, 210, 410, 1, 1, 210, 210, 1, 0, 1, 7, 8);
    OGL_framerect(hudcol, 0.5f, 10, 210, 200, 200);
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (!on_radar(a)) continue;
        float px, py;
        map_blip(ata1[a].x, ata1[a].z, &px, &py);
        plot_ATAW_radar(a, is_our_team(a), px, py, hudcol);
    }
    if (sta2.game_type == 3)
        for (int b = 0; b < 20; ++b) {
            if (!(float(scn.radar_far_blip_time[b]) > msc.init_time)) continue;
            float px, py;
            map_blip(float(scn.radar_far_blip_x[b]), float(scn.radar_far_blip_z[b]), &px, &py);
            plot_ATAW_radar(9999, scn.radar_far_blip_team[b] == ata2[P].team, px, py, hudcol);
        }
}

namespace {
// The twelve edges of one hit box, inside the caller's GL_LINES batch; none when the box lies
// wholly outside the window's clip volume.
void box_lines(int targ_type, int ao, int b) {
    static const int edges[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    float c[8][3];
    if (!hit_box_corners(targ_type, ao, b, c)) return;
    float lo[3] = {c[0][0], c[0][1], c[0][2]}, hi[3] = {c[0][0], c[0][1], c[0][2]};
    for (const auto& p : c)
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    if (!view_frustum_box(lo, hi)) return;
    for (int k = 0; k < 24; ++k) glVertex3fv(c[edges[k]]);
}
}  // namespace

void plot_terrain_radar() {
    static const float sqrHUDDIM = 30 * 30, sqrHUDran = 2000.0f * 2000.0f;
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    const float* e = con.view_xyz;

    glPushMatrix();
    glTranslatef(e[0], e[1], e[2]);
    glRotatef(ter_off_phi, 0, 0, 1);
    glRotatef(ter_off_the, -1, 0, 0);
    glRotatef(ter_off_psi, 0, 1, 0);
    glTranslatef(-e[0], -e[1], -e[2]);
    OGL_setstate(3, 0, 5, 7, 9, 11, 13);
    OGL_setcolorINDEX(hudcol_dark, 1);
    const int ic = mnw.ic_plot, jc = mnw.jc_plot;
    const int i1 = intlim(ic - 30, 0, 510), i2 = intlim(ic + 30, 0, 510);
    const int j1 = intlim(jc - 30, 0, 510), j2 = intlim(jc + 30, 0, 510);
    glBegin(GL_LINES);
    for (int i = i1; i < i2; ++i)
        for (int j = j1; j < j2; ++j) {
            if (float((i - ic) * (i - ic) + (j - jc) * (j - jc)) >= sqrHUDDIM) continue;
            glVertex3fv(planexyz[i][j]);
            glVertex3fv(planexyz[i][j + 1]);
            glVertex3fv(planexyz[i][j]);
            glVertex3fv(planexyz[i + 1][j]);
        }
    glEnd();
    glPopMatrix();

    // the hit boxes of the machines in range and of the objects in view, all in one batch of lines
    OGL_setcolorINDEX(hudcol, 1);
    glBegin(GL_LINES);
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (a == P || ata2[a].type == -1 || !(ata2[a].cloak_rat < 0.001f)) continue;
        if (sqr(ata1[a].x - ata1[P].x) + sqr(ata1[a].z - ata1[P].z) >= sqrHUDran) continue;
        if (ata2[a].shield_on) {
            box_lines(0, a, PART_SHIELD);
        } else {
            for (int b = PART_BODY; b <= ata2[a].wpnDIM + 19; ++b) box_lines(0, a, b);
        }
    }
    for (int o = 0; o < obj_max_use && o < OBJ_MAX; ++o)
        if (obj_vis[o]) box_lines(1, o, -1);
    glEnd();

    OGL_setcolorINDEX(hudcol_flash2, 1);
    glPointSize(2);
    glBegin(GL_POINTS);
    for (int w = 0; w < WPN_SLOTS; ++w) {
        if (wpn[w].type == 0) continue;
        if (sqr(wpn[w].xyz[0] - ata1[P].x) + sqr(wpn[w].xyz[2] - ata1[P].z) >= sqrHUDran) continue;
        glVertex3fv(wpn[w].xyz);
    }
    glEnd();
    glPointSize(1);
}
