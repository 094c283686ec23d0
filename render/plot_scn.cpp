// One frame of the battle scene: camera and cockpit display state, the frame's light, fog and sky
// colours, sky dome, stars, terrain, scenery, clouds, ATAWs, snow and weapons in 3-D, then the
// 2-D layers of the cockpit.  The state records of the own ATAWs go out at five points of it.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "gfx/widgets.h"
#include "gfx/draw.h"
#include "gfx/scene_draw.h"
#include "render/view_cone.h"
#include "render/plot_frame.h"
#include "render/view_frustum.h"
#include "render/render_services.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "gfx/display_state.h"
#include "gfx/texture_ids.h"
#include "util/numeric.h"
#include "render/plot_weapons.h"

int hudcol = COL_HUD_GREEN, hudcol_dark = COL_HUD_GREEN_60;
int hudcol_flash1 = COL_PULSE_GREEN, hudcol_flash2 = COL_PULSE_GREEN_FAST;
float vew_x1 = 0, vew_y1 = 0, vew_dx = 1024, vew_dy = 768;
float rgb_amb[4] = {0.2f, 0.2f, 0.2f, 1}, rgb_dir[4] = {0.8f, 0.8f, 0.8f, 1};
float flash_rgb = 0;
float fog_ner = 1600, fog_far = 2000;
float plot_sky_sheet_radius = 0;
float plot_world_modelview[16], plot_world_projection[16];
int plot_world_viewport[4];
void (*plot_scn_probe)(int layer) = nullptr;
bool plot_level_of_detail = true;
bool plot_sky_first = false;

namespace {

// The end of a layer of the frame (-1: its start).  Each 3-D layer is handed to the renderer as
// soon as it is sent: a software renderer keeps what it is sent until a flush and only then fills
// the pixels, on threads of its own.  Handed over layer by layer, it fills the sky and the terrain
// while this thread sets up the scenery, and so on, instead of waiting for the whole frame.  The
// picture is the same.
void layer_done(int layer) {
    if (layer >= 0 && layer <= 6) glFlush();
    if (plot_scn_probe) plot_scn_probe(layer);
}

float snow_dx = 0, snow_dz = 0;

// The sky is drawn after the opaque world, at its own depths, so that its pixels are filled only
// where nothing nearer stands: where the world stands beyond the sky's sheet the sheet still covers
// it, and the depths it leaves are the same as if it had been drawn first.  What is blended and may
// lie over the sky (the night's lights and windows, the clouds) comes after it.  The stars are
// blended over the sky and show only where it does, so a night with stars draws the sky first,
// under everything.  Either way the lowest rows, which the terrain surely covers, are left out.
// The sky is drawn in the state the frame began with, as it was when drawn first.
constexpr float kDomeRadius = 2200;
constexpr float kTerrainCone = 200;  // the terrain's view cone distance
struct SkyLater {
    bool pending = false;
    float modelview[16];  // the view turned from the cockpit, the eye at the origin
    GLboolean cull = GL_TRUE, offset = GL_FALSE;
    GLint front = GL_CW, shade = GL_SMOOTH;
};
SkyLater sky_later;

void keep_sky_state() {
    SkyLater& s = sky_later;
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    s.cull = glIsEnabled(GL_CULL_FACE);
    s.offset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    glGetIntegerv(GL_FRONT_FACE, &s.front);
    glGetIntegerv(GL_SHADE_MODEL, &s.shade);
}

void set_enabled(GLenum cap, GLboolean on) {
    if (on) glEnable(cap);
    else glDisable(cap);
}

void draw_stars();

// The first row of the view (window pixels) from which the sky may still show.  The rows below it
// are surely covered by the terrain already drawn, nearer than the sky's sheet, where the sky would
// leave every pixel as it is: every ray through them goes down steeply enough to pass below the
// lowest ground of a square round the eye, all of whose cells in view were drawn, before it leaves
// the square (so it meets the ground, seen from above, inside it), and that well within the
// sheet and beyond the near plane.  Otherwise the view's bottom row.
int sky_rows_from() {
    const int* vp = plot_world_viewport;
    const float* m = plot_world_modelview;
    const float* p = plot_world_projection;
    const float* e = con.view_xyz;
    constexpr int kSquares = 12;  // larger squares let only a few more rows go, near the horizon
    float reach[kSquares], low[kSquares], high[kSquares];
    const int n = terrain_drawn_ground(e[0], e[2], kSquares, reach, low, high);
    if (n == 0 || !(p[0] > 0) || !(p[5] > 0) || p[11] != -1 || vp[2] <= 0 || vp[3] <= 0) return vp[1];
    const float near = p[14] / (p[10] - 1);   // as the projection gives it
    const float sheet = 0.79f * kDomeRadius;  // nearer than any part of the sheet (its rows at most 75 degrees apart)
    // does every ray through the rows vp[1] .. y (their corners) meet the ground of square k?
    auto covered = [&](int k, int y) {
        const float up = e[1] - low[k], clear = e[1] - high[k];
        if (!(clear > 0) || !(std::sqrt(reach[k] * reach[k] + up * up) < sheet)) return false;
        const float xs[2] = {float(vp[0]), float(vp[0] + vp[2])}, ys[2] = {float(vp[1]), float(y)};
        for (float wx : xs)
            for (float wy : ys) {
                const float xn = 2 * (wx - vp[0]) / vp[2] - 1, yn = 2 * (wy - vp[1]) / vp[3] - 1;
                const float eye[3] = {(xn + p[8]) / p[0], (yn + p[9]) / p[5], -1};
                const float len = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + 1);
                if (!(clear / len >= 2 * near)) return false;  // the ground met lies beyond the near plane
                float d[3];
                for (int c = 0; c < 3; ++c) d[c] = m[4 * c] * eye[0] + m[4 * c + 1] * eye[1] + m[4 * c + 2] * eye[2];
                if (!(d[1] < 0) || !(up * std::sqrt(d[0] * d[0] + d[2] * d[2]) <= reach[k] * -d[1])) return false;
            }
        return true;
    };
    int best = vp[1];
    for (int k = n - 1; k >= 0; --k) {  // the largest square mostly lets the most rows go
        if (!covered(k, best + 1)) continue;
        int lo = best + 1, hi = vp[1] + vp[3];  // covered up to lo; find the highest
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (covered(k, mid)) lo = mid;
            else hi = mid - 1;
        }
        best = lo;
    }
    return best;
}

// The sky, in the state the frame began with, its matrices, colour and the state it touches given
// back as they were; behind the opaque world, or first, with the stars (blended over it).  The rows
// the terrain surely covers are left out: behind the world the sky would leave them as they are,
// and drawn first the terrain covers them (stars and all) afterwards.
void draw_sky(bool behind) {
    const SkyLater& s = sky_later;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE), offset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    GLint front = GL_CW, shade = GL_SMOOTH;
    glGetIntegerv(GL_FRONT_FACE, &front);
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    set_enabled(GL_CULL_FACE, s.cull);
    set_enabled(GL_POLYGON_OFFSET_FILL, s.offset);
    glFrontFace(GLenum(s.front));
    glShadeModel(GLenum(s.shade));
    const int* vp = plot_world_viewport;
    const int from = sky_rows_from();
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    if (from > vp[1]) {
        int x0 = vp[0], y0 = from, x1 = vp[0] + vp[2], y1 = vp[1] + vp[3];
        if (scissor)
            x0 = std::max(x0, box[0]), y0 = std::max(y0, box[1]), x1 = std::min(x1, box[0] + box[2]),
            y1 = std::min(y1, box[1] + box[3]);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(s.modelview);
    OGL_dome_sky(kDomeRadius, 0, 0, 0, 0, behind);
    glPopMatrix();
    set_enabled(GL_CULL_FACE, cull);
    set_enabled(GL_POLYGON_OFFSET_FILL, offset);
    glFrontFace(GLenum(front));
    glShadeModel(GLenum(shade));
    glColor4fv(colour);
    if (!behind) draw_stars();
    if (from > vp[1]) {
        glScissor(box[0], box[1], box[2], box[3]);
        set_enabled(GL_SCISSOR_TEST, scissor);
    }
}

// The sky drawn first over the whole view used to set the view's depths as well (the frame does
// not clear them); drawn behind the world or short of the rows the terrain covers it does not, so
// they are cleared here, in the view only.
void clear_view_depth() {
    const int* vp = plot_world_viewport;
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    int x0 = vp[0], y0 = vp[1], x1 = vp[0] + vp[2], y1 = vp[1] + vp[3];
    if (scissor)
        x0 = std::max(x0, box[0]), y0 = std::max(y0, box[1]), x1 = std::min(x1, box[0] + box[2]),
        y1 = std::min(y1, box[1] + box[3]);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthMask(mask);
    glScissor(box[0], box[1], box[2], box[3]);
    set_enabled(GL_SCISSOR_TEST, scissor);
}

// The sky behind the opaque world, when it was left for later.  It goes to the renderer with the
// scenery's layer (a layer handed over costs the renderer's threads more than the sky's own work
// saves); only the probe's timing takes it as a layer of its own.
void draw_sky_later() {
    SkyLater& s = sky_later;
    if (!s.pending) return;
    s.pending = false;
    if (plot_scn_probe) layer_done(2);  // the opaque scenery's share
    draw_sky(true);
    if (plot_scn_probe) layer_done(0);
}

// Moves each of r, g, b from its value toward a target by the fraction k.
void tint(float* c, float k, float r, float g, float b) {
    c[0] += (r - c[0]) * k;
    c[1] += (g - c[1]) * k;
    c[2] += (b - c[2]) * k;
}

void clamp_rgb(float* c) {
    for (int k = 0; k < 3; ++k) c[k] = fltlim(c[k], 0, 1);
}

float ground_under(float x, float z, const char* label) { return find_local_y(-1, x, z, label); }

bool stars_show() {
    if (sta2.tstorm != 0 || (cam_view && !cam_showing)) return false;
    const float* base = con.rgb_sky[9];
    const float base_brite = (base[0] + base[1] + base[2]) / 3;
    const float star_brite = (1 - sta2.density) * (1 - base_brite);
    return star_brite > 0.5f && (star_brite > base[0] || star_brite > base[1] || star_brite > base[2]);
}

void draw_stars() {
    if (!stars_show()) return;
    glTranslatef(con.view_xyz[0], con.view_xyz[1], con.view_xyz[2]);
    OGL_setstate(STATE_2D_BLEND);
    // 20 bands of 200 stars, each band brighter than the one before, in one draw
    static float colour[SKY_STARS][4];
    for (int s = 0; s < SKY_STARS; ++s) {
        float* c = colour[s];
        c[0] = filtered_light_r, c[1] = filtered_light_g, c[2] = filtered_light_b;
        c[3] = 0.25f + 0.75f * float(s / 200 * 200) / SKY_STARS;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, starxyz_sky);
    glColorPointer(4, GL_FLOAT, 0, colour);
    glDrawArrays(GL_POINTS, 0, SKY_STARS);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    const float* last = colour[SKY_STARS - 1];
    OGL_setcolorRGBA(last[0], last[1], last[2], last[3], 1);
    glTranslatef(-con.view_xyz[0], -con.view_xyz[1], -con.view_xyz[2]);
}

// The snow layer: quads over the terrain window that float just above the ground, their texture
// drifting with the wind.
void draw_snow() {
    static std::vector<float> v;  // per vertex: normal, s t, x y z
    const float* w = sta2.wnd_xyz;
    const float psi = std::atan2(w[0], -w[2]);
    const float sinpsi = std::sin(psi), cospsi = std::cos(psi);
    snow_dx = fltwrap(snow_dx + w[0] * mnw.prd, -99999, 99999);
    snow_dz = fltwrap(snow_dz + w[2] * mnw.prd, -99999, 99999);
    const float h = (con.view_xyz[1] - ground_under(con.view_xyz[0], con.view_xyz[2], "snow height")) * 0.01f + 1;

    glTranslatef(0, h, 0);
    OGL_bindtex(TEX_SNOW, 1);
    OGL_setstate(FOG_ON, 1, LIT_ON, ALPHA_TEST_OFF, BLEND_ON, DEPTH_TEST_ON, DEPTH_WRITE_ON);
    OGL_poly_offset(1);
    set_cone(250);
    v.clear();
    const int i1 = mnw.i1_plot, i2 = intmin2(mnw.i2_plot, 510), j1 = mnw.j1_plot, j2 = intmin2(mnw.j2_plot, 510);
    for (int j = j1; j <= j2; ++j)
        for (int i = i1; i <= i2; ++i) {
            if (!in_cone(planexyz[i][j][0], planexyz[i][j][2])) continue;
            // a quad wholly outside the clip volume is left out (a metre's margin for rounding)
            float lo[3], hi[3];
            view_cell_box(planexyz, i, j, h, lo, hi);
            if (!view_frustum_box(lo, hi)) continue;
            const int corner[4][2] = {{i, j}, {i, j + 1}, {i + 1, j + 1}, {i + 1, j}};
            for (const auto& c : corner) {
                const float* p = planexyz[c[0]][c[1]];
                const float* n = planenrml[c[0]][c[1]];
                const float s = (p[0] - snow_dx) * 0.01f, t = (p[2] - snow_dz) * 0.01f;
                v.insert(v.end(),
                         {n[0], n[1], n[2], s * cospsi + t * sinpsi, s * sinpsi - t * cospsi, p[0], p[1], p[2]});
            }
        }
    if (!v.empty()) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glNormalPointer(GL_FLOAT, 8 * sizeof(float), v.data());
        glTexCoordPointer(2, GL_FLOAT, 8 * sizeof(float), v.data() + 3);
        glVertexPointer(3, GL_FLOAT, 8 * sizeof(float), v.data() + 5);
        glDrawArrays(GL_QUADS, 0, GLsizei(v.size() / 8));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    OGL_poly_offset(0);
    glTranslatef(0, -h, 0);
}

// Light 1, the flash: a light at infinity behind the turret, shining the way it points.
void flash_light() {
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    const float den_flash = 0.5f + 0.5f * sta2.density;
    const float amb[4] = {den_flash * flash_rgb, den_flash * flash_rgb, den_flash * flash_rgb, 1};
    const float d = flash_rgb * (1 - den_flash);
    const float dif[4] = {d, d, d, 1};
    const float h = (ata1[P].psi + ata2[P].psi_tur) * con.degtorad;
    const float pos[4] = {-std::sin(h), 0, std::cos(h), 0};
    glLightfv(GL_LIGHT1, GL_AMBIENT, amb);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, dif);
    glLightfv(GL_LIGHT1, GL_POSITION, pos);
    glEnable(GL_LIGHT1);
}

}  // namespace

float plot_flash_brightness() {
    const float t = mnw.elapsed_time;
    float f = 0;
    if (t < scn.vulc_flash_time) f += 0.3f;
    if (t < scn.lasr_flash_time) f += 1.0f;
    if (t < scn.ligt_flash_time) f += 2.0f;
    if (t < scn.torp_flash_time) f += (scn.torp_flash_time - t) / 3;
    if (t < sta2.strike_stop_time) {
        const float* s = sta2.strikeXYZ[0][0];
        // right under the strike the flash is simply full
        const float d = pythag(s[0] - con.view_xyz[0], s[2] - con.view_xyz[2]);
        f += 250 / fltmax2(d, 1);
    }
    return fltlim(f, 0, 1);
}

void plot_fog_distances(float density, float* ner, float* far) {
    *far = fog_far_distance(density);
    *ner = interp(1, 100, 0, 1600, density, 0);
}

void plot_frame_colours() {
    const int vt = con.view_type;
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);
    hudcol = COL_HUD_GREEN, hudcol_dark = COL_HUD_GREEN_60;
    hudcol_flash1 = COL_PULSE_GREEN, hudcol_flash2 = COL_PULSE_GREEN_FAST;
    const int typ_use = intlim(sta2.tstorm * 4 + sta1.time_of_day, 0, 9);
    for (int k = 0; k < 3; ++k) {
        rgb_amb[k] = con.raw_lit_color[typ_use][0][k] * 0.2f;
        rgb_dir[k] = con.raw_lit_color[typ_use][1][k] * 0.8f;
        con.rgb_water[k] = con.raw_wat_color[typ_use][k];
    }
    rgb_amb[3] = rgb_dir[3] = 1;
    const float flash_sky = sta2.density * flash_rgb * 0.5f;
    for (int c = 0; c < 10; ++c)
        for (int k = 0; k < 3; ++k) con.rgb_sky[c][k] = con.raw_sky_color[typ_use][c][k] + flash_sky;
    filtered_light_r = filtered_light_g = filtered_light_b = 1;

    if (is_cockpit_view(vt) && lgt_enh_rat > 0.01f) {  // light amplification: everything turns green
        const float k = lgt_enh_rat;
        filtered_light_r += (0 - filtered_light_r) * k;
        filtered_light_g += (1 - filtered_light_g) * k;
        filtered_light_b += (0 - filtered_light_b) * k;
        tint(rgb_amb, k, 0, 0.5f, 0);
        tint(rgb_dir, k, 0, 0.5f, 0);
        const float g = 0.5f * std::sqrt(fltmax2(sta2.density, 0));
        for (auto& band : con.rgb_sky) tint(band, k, 0, g, 0);
    }
    const float cloak = ata2[P].cloak_rat;
    if (is_cockpit_view(vt) && cloak > 0.01f) {  // the cloak's red
        hudcol = COL_ORANGE, hudcol_dark = COL_ORANGE_60;
        hudcol_flash1 = COL_PULSE_RED, hudcol_flash2 = COL_PULSE_RED_FAST;
        const float k = cloak;
        filtered_light_r = 1, filtered_light_g = 1 - k, filtered_light_b = 1 - k;
        tint(rgb_amb, k, 0.5f, 0, 0);
        tint(rgb_dir, k, 0.5f, 0, 0);
        for (auto& band : con.rgb_sky) tint(band, k, 0.25f, 0, 0);
    }
    if (cam_view && !cam_showing) {  // the hull camera is blanked
        for (int k = 0; k < 3; ++k) rgb_amb[k] = rgb_dir[k] = 0;
        for (auto& band : con.rgb_sky) band[0] = band[1] = band[2] = 0;
    }
    clamp_rgb(rgb_amb);
    clamp_rgb(rgb_dir);
    for (auto& band : con.rgb_sky) clamp_rgb(band);
    r_manual_lighting = (rgb_amb[0] + rgb_dir[0]) / 2;
    g_manual_lighting = (rgb_amb[1] + rgb_dir[1]) / 2;
    b_manual_lighting = (rgb_amb[2] + rgb_dir[2]) / 2;
}

void plot_world_view_again() {
    glViewport(plot_world_viewport[0], plot_world_viewport[1], plot_world_viewport[2], plot_world_viewport[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(plot_world_projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(plot_world_modelview);
}

bool plot_world_to_window(float x, float y, float z, float* px, float* py) {
    const float* m = plot_world_modelview;
    const float* p = plot_world_projection;
    float e[4], c[4];
    for (int r = 0; r < 4; ++r) e[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
    for (int r = 0; r < 4; ++r) c[r] = p[r] * e[0] + p[4 + r] * e[1] + p[8 + r] * e[2] + p[12 + r] * e[3];
    if (c[3] <= 0) return false;
    *px = plot_world_viewport[0] + (c[0] / c[3] + 1) * 0.5f * plot_world_viewport[2];
    *py = plot_world_viewport[1] + (c[1] / c[3] + 1) * 0.5f * plot_world_viewport[3];
    return true;
}

void plot_scn() {
    const int vt = con.view_type;
    const int P = intlim(sta1.a, 0, ATAW_SLOTS - 1);

    layer_done(-1);

    // camera and cockpit display state, the view rectangle and the frame round a window view
    plot_camera();
    plot_display_decay();
    plot_view_rect(vt, &vew_x1, &vew_y1, &vew_dx, &vew_dy);
    if (vt == VIEW_PREVIEW || vt == VIEW_TITLE_FEED) {
        OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
        BTN_frame2(PANEL_DISPLAY, vew_x1 - 10, vew_y1 - 10, vew_dx + 20, vew_dy + 20, "");
    }
    plot_display_update();

    flash_rgb = plot_flash_brightness();
    plot_frame_colours();

    // fog, the view cone, the projection and the sky
    const float y_agl = con.view_xyz[1] - ground_under(con.view_xyz[0], con.view_xyz[2], "viewpoint");
    plot_fog_distances(sta2.density, &fog_ner, &fog_far);
    const float dome_rad = kDomeRadius;
    const float vis_dis_horz = fog_far;
    const float vis_dis_vert = fltmin2(fltmax2(fog_far, 1), y_agl);
    const float cosfac = std::cos(fltlim(con.view_the, -45, 45) * con.degtorad);
    const float lgt_dirNS = 30, lgt_dirEW = float(sta1.time_of_day + 1) * 25;
    get_viewing_cone(90, 0, 0, vis_dis_horz, vis_dis_vert, y_agl, 1);
    const float zoom = con.zoom > 0 ? con.zoom : 1;
    OGL_viewport(3, -1, -1, 1, 1, vew_x1, vew_y1, vew_x1 + vew_dx, vew_y1 + vew_dy, 1, dome_rad * std::sqrt(2.0f),
                 zoom);
    OGL_dome_turn();
    const bool stars = stars_show();
    if (plot_sky_first) OGL_dome_sky(dome_rad, 0, 0, 0, 0, false);
    else keep_sky_state();
    sky_later.pending = !plot_sky_first && !stars;
    OGL_dome_light(rgb_amb, rgb_dir, lgt_dirNS, lgt_dirEW, fog_ner * cosfac, fog_far * cosfac);
    plot_sky_sheet_radius = dome_rad;
    glGetFloatv(GL_MODELVIEW_MATRIX, plot_world_modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, plot_world_projection);
    glGetIntegerv(GL_VIEWPORT, plot_world_viewport);
    view_frustum_set(plot_world_modelview, plot_world_projection);
    // the scenery's culling is worked out on a helper thread while the sky and the terrain go out
    plot_objects_plan_ahead();

    if (!plot_sky_first) clear_view_depth();
    if (flash_rgb > 0) flash_light();
    if (plot_sky_first) {
        draw_stars();
    } else if (stars) {
        // the sky and its stars go first, less the rows the terrain will cover
        terrain_see(planexyz, mnw.i1_plot, mnw.j1_plot, mnw.i2_plot, mnw.j2_plot, 3, kTerrainCone);
        draw_sky(false);
    }
    layer_done(0);

    // terrain, from the eye's grid vertex
    mnw.ic_plot = int(fltlim(interp(ret_xm(0), 0, ret_xm(GRID_LAST), GRID_LAST, con.view_xyz[0], 0), 0, GRID_LAST));
    mnw.jc_plot = int(fltlim(interp(ret_zm(0), 0, ret_zm(GRID_LAST), GRID_LAST, con.view_xyz[2], 0), 0, GRID_LAST));
    terrain_grid_2d_3d(planexyz, mnw.i1_plot, mnw.j1_plot, mnw.i2_plot, mnw.j2_plot, mnw.ic_plot, mnw.jc_plot, 3,
                       kTerrainCone, 1);
    layer_done(1);

    OGL_setspec(1);
    plot_objects(fog_ner, fog_far, draw_sky_later);
    draw_sky_later();  // in any case, should the scenery not have called it
    OGL_setspec(0);
    layer_done(2);
    // the radar's grid and boxes are drawn on a helper thread while the clouds and machines go out
    const bool radar_up = is_cockpit_view(vt) && set.radhud_up && hud_showing;
    if (radar_up) plot_terrain_radar_ahead();
    else plot_terrain_radar_drop();
    if (sta2.has_cumulus || sta2.has_cirrus) plot_clouds(fog_far);
    layer_done(3);

    set_cone(100);
    OGL_setspec(1);
    if (vt != VIEW_PREVIEW)
        for (int a = 0; a < ATAW_SLOTS; ++a)
            if (slot_occupied(a) && in_cone(ata1[a].x, ata1[a].z)) plot_ataw(a, rgb_amb, rgb_dir);
    OGL_setspec(0);
    layer_done(4);

    if (sta2.has_snow) draw_snow();
    plot_weapons();
    layer_done(5);
    if (is_cockpit_view(vt) && set.radhud_up && hud_showing) plot_terrain_radar();
    else plot_terrain_radar_drop();
    view_frustum_clear();
    plot_sky_sheet_radius = 0;
    layer_done(6);

    // the 2-D layers
    OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    if (vt == VIEW_FORWARD) plot_windscreen();
    OGL_setstate(STATE_2D);
    OGL_viewport(2, hud_x1_os, hud_y1_os, hud_x2_os, hud_y2_os, 0, 0, 0, 0, 0, 0, 1);
    plot_hud();
    OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    if (cam_view || vt == VIEW_PREVIEW || vt == VIEW_TITLE_FEED) plot_camera_feed();
    if (is_battle_view(vt)) plot_reticle();
    if (is_battle_view(vt) && ata1[P].integrity > 0) plot_text_panels();

    r_manual_lighting = g_manual_lighting = b_manual_lighting = 1;
    layer_done(7);
    glDisable(GL_LIGHT1);
}
