// As a player would: the title screen's live feed shows a battle scene; on the Quick Game screen
// the player picks a Galaxy, a city planet from the planet list and day, arms and launches, walks
// out of the lander, and the cockpit shows sky above the horizon and ground below it, with scenery
// only where the world's objects lie; then he stops, turns until a city block stands a little
// left of the reticle, zooms in on it, and it shows against its sky and ground.  Escape, night,
// launch again; then the same by night and by day on an open planet, where the ground shows
// wherever no object lies.  Each check draws the frame once more into the back buffer and reads it
// there, with and without the scenery, and once with the world blanked out where it shows through
// the cockpit.  With QUARRANT_SHOTS set to a folder, the pictures are left there.
//
// One look decides: every world is built and every battle launched from a seeded generator, the
// city's battles are set down at a drop point chosen from the world (a block 260 m ahead of the
// lander with nothing in between), the opposition stands and holds its fire, and each step waits
// on the game's state (the screen shown, the machine out of the lander and standing, the aim held,
// the zoom reached), with the wall clock's limit as the only time-out.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "platform/platform.h"
#include "support/player_walk.h"
#include "render/plot_frame.h"
#include "render/render_services.h"
#include "records/catalogue.h"
#include "setup/init_mission.h"
#include "records/world_records.h"
#include "shell/screen_switch.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "shell/qrt_main.h"
#include "support/player_pixels.h"
#include "util/folder_listing.h"

using namespace quicktest;

namespace {

// Window key codes of the keys the walk-through presses besides letters and digits.
constexpr unsigned KEY_EQUALS = 187;  // zoom in
constexpr unsigned KEY_MINUS = 189;   // zoom out

// The battles of the walk-through, in the order they are played: a city planet with thousands of
// buildings, and a desert with a few outposts and no forest.
struct Battle {
    const char* planet;
    int time_of_day;  // 0 day, 3 night
    bool city;
    const char* name;  // for the messages and the pictures
};
const Battle battles[] = {
    {"ter_c_harbour", 0, true, "city_by_day"},
    {"ter_c_harbour", 3, true, "city_by_night"},
    {"proving_grounds", 3, false, "open_by_night"},
    {"proving_grounds", 0, false, "open_by_day"},
};
constexpr int BATTLES = int(sizeof battles / sizeof battles[0]);

enum Step { TITLE, PREVIEW, FLEET, SETUP, ARM, BATTLE, WALK, TURN, ZOOM, BACK, DONE };

// The object the player looks at and the point of it the checks look at: over the middle of its
// box, as low as the terrain lets the eye see it, from half its height up.
struct Sight {
    int o = -1;
    float at[3] = {0, 0, 0};
    float dist = 0;
};
Walk walk;
int battle = 0;                                // the battle being set up or fought
float sky_of[BATTLES] = {-1, -1, -1, -1};      // brightness of each battle's sky
float ground_of[BATTLES][3];                   // and the colour of its ground ahead (-1 unseen)
Sight looked_at;                               // the object the player turns to look at
float zoom = 1;                                // and the zoom it is looked at with
float last_psi = 0;                            // the view's heading a frame ago
std::vector<std::pair<float, float>> pending;  // clicks still to make
int last_click = 0;
int lighten_tries = 0;
int list_clicks = 0;

// The drop point the walk-through gives the city's battles: the lander set down so that, out of
// it, the player looks at one block straight ahead with nothing in between.  Chosen once from the
// world itself, the same for the day and the night.
struct Drop {
    bool chosen = false;
    int o = -1;                   // the block
    float x = 0, z = 0, psi = 0;  // where the lander stands and which way the machine faces
};
Drop drop;

const Battle& now() { return battles[battle]; }
std::string label() { return now().name; }

void go(Step s, int frame) {
    walk.next(frame);
    walk.step = s;
}

// ---- the pictures -------------------------------------------------------------------------------

// The cockpit display state that each drawing of the frame moves on (the HUD settling to its
// place and bobbing with the walk, the light amplifier coming on): kept, so that the drawings of
// one check show the same cockpit.
struct DisplayState {
    int hud = hud_showing, rad = rad_showing, cam = cam_showing;
    float lgt = lgt_enh_rat, ter[3] = {ter_off_the, ter_off_psi, ter_off_phi};
    float os[4] = {hud_x1_os, hud_y1_os, hud_x2_os, hud_y2_os};
    float glitch[6];
    DisplayState() { std::memcpy(glitch, time_next_glitch, sizeof glitch); }
    void restore() const {
        hud_showing = hud, rad_showing = rad, cam_showing = cam, lgt_enh_rat = lgt;
        ter_off_the = ter[0], ter_off_psi = ter[1], ter_off_phi = ter[2];
        hud_x1_os = os[0], hud_y1_os = os[1], hud_x2_os = os[2], hud_y2_os = os[3];
        std::memcpy(time_next_glitch, glitch, sizeof glitch);
    }
};

// Draws the battle scene once more and reads the back buffer before anything else lands on it.
// The checks look past the weather (a storm's dark sky and its flashes, clouds over any part of
// the sky): the scene is drawn as under a clear sky, and the weather put back.
Pixels redraw(const char* name, void (*probe)(int layer) = nullptr) {
    const char cirrus = sta2.has_cirrus, cumulus = sta2.has_cumulus;
    const int storm = sta2.tstorm;
    const float strike_stop = sta2.strike_stop_time;
    sta2.has_cirrus = sta2.has_cumulus = 0, sta2.tstorm = 0, sta2.strike_stop_time = 0;
    plot_scn_probe = probe;
    plot_scn();
    plot_scn_probe = nullptr;
    sta2.has_cirrus = cirrus, sta2.has_cumulus = cumulus, sta2.tstorm = storm, sta2.strike_stop_time = strike_stop;
    return read_back(name);
}

// The scenery and the landers drawn into no pixel: what lies behind them shows.
void without_scenery(int layer) {
    if (layer == 1) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    if (layer == 2) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// One battle frame as the checks see it: as drawn, without the scenery, and where the world shows.
struct Views {
    Pixels world, bare, mask;
    bool open(int x, int y, int r) const { return world_open(mask, x, y, r); }
};

float colour_distance(const float* a, const float* b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

// Distance of a pixel colour (0..255) from the nearest sky band of this frame.
float from_sky(const float* c) {
    float best = 1e9f;
    for (const auto& band : con.rgb_sky) {
        float d = 0;
        for (int k = 0; k < 3; ++k) d += std::fabs(c[k] - band[k] * 255);
        best = std::fmin(best, d);
    }
    return best;
}

// ---- where things lie in the picture ----------------------------------------------------------

// Window pixel of a point seen from the eye at a heading offset, a pitch and a distance.
bool look_at(float d_psi, float the, float dist, bool on_ground, int* px, int* py, float* at = nullptr) {
    const float psi = (con.view_psi + d_psi) * con.degtorad, t = the * con.degtorad;
    float x = con.view_xyz[0] + std::sin(psi) * std::cos(t) * dist;
    float z = con.view_xyz[2] - std::cos(psi) * std::cos(t) * dist;
    float y = con.view_xyz[1] + std::sin(t) * dist;
    if (on_ground) y = find_local_y(-1, x, z, "test");
    if (at) at[0] = x, at[1] = y, at[2] = z;
    float fx, fy;
    if (!plot_world_to_window(x, y, z, &fx, &fy)) return false;
    *px = int(fx), *py = int(fy);
    return true;
}

bool inside_view(int px, int py) {
    const float x1 = (vew_x1 + mnw.xoff) * mnw.xy_scale, y1 = vew_y1 * mnw.xy_scale;
    return px > x1 + 8 && py > y1 + 8 && px < x1 + vew_dx * mnw.xy_scale - 8 && py < y1 + vew_dy * mnw.xy_scale - 8;
}

// Whether the terrain hides a point from the eye (a hill between them), or comes within margin
// metres of the sight line (far out the terrain is drawn with fewer, larger cells than the
// ground's own heights).
bool behind_a_hill(const float* p, float margin = -1) {
    const float* e = con.view_xyz;
    for (int k = 1; k < 40; ++k) {
        const float f = k / 40.0f;
        const float x = e[0] + (p[0] - e[0]) * f, y = e[1] + (p[1] - e[1]) * f, z = e[2] + (p[2] - e[2]) * f;
        if (find_local_y(-1, x, z, "test") > y - margin) return true;
    }
    return false;
}

// A box in the window (an object's, or a lander's): the rectangle round its eight corners and
// the pixel of its centre.
struct ObjectInView {
    std::string name;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // window pixels
    int cx = 0, cy = 0;
    float centre[3] = {0, 0, 0}, dist = 0;
};
// The world box lo..hi; false when any corner lies behind the eye or the box is off the window.
bool box_in_window(const float* lo, const float* hi, ObjectInView* v) {
    v->x1 = v->y1 = 1e9f, v->x2 = v->y2 = -1e9f;
    for (int k = 0; k < 8; ++k) {
        float fx, fy;
        const float x = k & 1 ? hi[0] : lo[0], y = k & 2 ? hi[1] : lo[1], z = k & 4 ? hi[2] : lo[2];
        if (!plot_world_to_window(x, y, z, &fx, &fy)) return false;
        v->x1 = std::fmin(v->x1, fx), v->x2 = std::fmax(v->x2, fx);
        v->y1 = std::fmin(v->y1, fy), v->y2 = std::fmax(v->y2, fy);
    }
    for (int k = 0; k < 3; ++k) v->centre[k] = 0.5f * (lo[k] + hi[k]);
    float fx, fy;
    if (!plot_world_to_window(v->centre[0], v->centre[1], v->centre[2], &fx, &fy)) return false;
    v->cx = int(fx), v->cy = int(fy);
    v->dist =
        std::hypot(v->centre[0] - con.view_xyz[0], v->centre[1] - con.view_xyz[1], v->centre[2] - con.view_xyz[2]);
    return v->x2 > 0 && v->y2 > 0 && v->x1 < mnw.xres && v->y1 < mnw.yres;
}

// The world box round all that object o draws: its own box turned to its heading, and its
// points, lines and strips (an antenna or a light may stand out of the box).
void object_box(int o, float* lo, float* hi) {
    const float* d = obj_dxyz[o];
    const float psi = obj_xyzpa[o][3] * con.degtorad, c = std::cos(psi), s = std::sin(psi);
    for (int k = 0; k < 3; ++k) lo[k] = 1e9f, hi[k] = -1e9f;
    auto take = [&](const float* p) {
        for (int k = 0; k < 3; ++k) lo[k] = std::fmin(lo[k], p[k]), hi[k] = std::fmax(hi[k], p[k]);
    };
    for (int k = 0; k < 8; ++k) {
        const float x = d[k & 1], y = d[2 + (k >> 1 & 1)], z = d[4 + (k >> 2)];
        const float p[3] = {obj_xyzpa[o][0] + x * c - z * s, obj_xyzpa[o][1] + y, obj_xyzpa[o][2] + x * s + z * c};
        take(p);
    }
    for (int k = 0; k < obj_sections[o] && k < OBJ_SECTIONS; ++k) {
        const int kind = obj_sectype[o][k], g = obj_geo_index[o][k];
        if (g < 0 || g >= GEO_MAX) continue;
        if (kind == SECTION_POINT) take(point_xyz_rgb[g]);
        if (kind == SECTION_LINE) take(line__xyz_rgb[g]), take(line__xyz_rgb[g] + 3);
        if (is_strip_section(kind))
            for (int j = 0; j < kind; ++j) take(strip_xyz[g][j]), take(strip_xyz[g][j] + 3);
    }
}

// ---- the checks ---------------------------------------------------------------------------------

// The scene shows sky where the camera looks above the horizon and ground where it looks down at
// the terrain (both a little to the left, clear of the cockpit's text panels); returns the sky's
// brightness (r + g + b, 0..765), or -1 when no sky is in view.  The ground's colour is left in
// gnd (or -1 when no ground was seen).
float check_scene(const Pixels& p, const std::string& w, float* gnd) {
    float sky[3] = {-999, -999, -999}, sky_sum = -1;
    int sx, sy, gx, gy;
    bool sky_seen = false, ground_seen = false;
    gnd[0] = gnd[1] = gnd[2] = -1;
    const float eye_agl = con.view_xyz[1] - find_local_y(-1, con.view_xyz[0], con.view_xyz[2], "test");
    // the lowest row that shows open sky: higher rows can fall on the cockpit's canopy, lower
    // ones on a hill
    bool sky_clear = false;
    for (float the : {12.0f, 20.0f, 30.0f}) {
        if (!(look_at(-30, the, 2000, false, &sx, &sy) && inside_view(sx, sy) &&
              eye_agl + 2000 * std::sin(the * con.degtorad) > 400))
            continue;
        // five points along the row; thin cloud may cross some of them, a storm's cumulus most
        int clear = 0, px, py;
        std::vector<float> sums;
        float mid[3] = {-999, -999, -999};
        for (float d_psi : {-36.0f, -33.0f, -30.0f, -27.0f, -24.0f}) {
            if (!look_at(d_psi, the, 2000, false, &px, &py) || !inside_view(px, py)) continue;
            float c[3];
            block_colour(p, px, py, c);
            clear += from_sky(c) < 60;
            sums.push_back(c[0] + c[1] + c[2]);
            if (d_psi == -30.0f) mid[0] = c[0], mid[1] = c[1], mid[2] = c[2];
        }
        if (sums.empty()) continue;
        std::sort(sums.begin(), sums.end());
        sky_seen = true;
        sky_sum = sums[sums.size() / 2];
        sky[0] = mid[0], sky[1] = mid[1], sky[2] = mid[2];
        sky_clear = clear >= 3;
        if (sky_clear) break;
    }
    if (sky_seen && sta2.tstorm == 0) walk.check(sky_clear, w + ": sky above the horizon");
    for (float d : {300.0f, 150.0f, 60.0f})  // the ground 60 to 300 m ahead, the first in the picture
        if (look_at(-30, 0, d, true, &gx, &gy) && inside_view(gx, gy)) {
            block_colour(p, gx, gy, gnd);
            // by night both are near black; the night's check is its darker sky
            if (sky_seen && sta1.time_of_day != 3)
                walk.check(colour_distance(gnd, sky) > 30, w + ": the ground differs from the sky");
            ground_seen = true;
            break;
        }
    walk.check(ground_seen, w + ": the terrain is in view");
    return sky_seen ? sky_sum : -1;
}

// The scenery objects whose boxes lie in the window, the nearest first; then the landers of our
// side (a rocket 50 m tall with boosters and wings, standing where its machine was dropped).
std::vector<ObjectInView> objects_in_window() {
    std::vector<ObjectInView> in;
    for (int o = 0; o < obj_max_use && o < OBJ_MAX; ++o) {
        ObjectInView v;
        float lo[3], hi[3];
        object_box(o, lo, hi);
        if (box_in_window(lo, hi, &v)) {
            v.name = obj_name[o];
            in.push_back(v);
        }
    }
    std::sort(in.begin(), in.end(), [](const ObjectInView& a, const ObjectInView& b) { return a.dist < b.dist; });

    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (ata2[a].type == NO_CLASS || !is_our_team(a)) continue;
        const float lo[3] = {msc.lan_x[a] - 25, msc.lan_y[a] - 2, msc.lan_z[a] - 25};
        const float hi[3] = {msc.lan_x[a] + 25, msc.lan_y[a] + 55, msc.lan_z[a] + 25};
        ObjectInView v;
        if (box_in_window(lo, hi, &v)) {
            v.name = "lander";
            in.push_back(v);
        }
    }
    return in;
}

// Wherever the scenery changed the picture, an object's box lies: no building is drawn where the
// world has none (as a city left over from the planet before would be).  On the open planet the
// ground ahead, where no object lies, shows the terrain itself.
void check_no_stray_scenery(const Views& v, const std::vector<ObjectInView>& in, const std::string& w) {
    int x1, y1, x2, y2, stray = 0, changed = 0, sx = -1, sy = -1;
    view_rect(&x1, &y1, &x2, &y2);
    for (int y = std::max(y1, 0) + 2; y < std::min(y2, v.world.h) - 2; y += 3)
        for (int x = std::max(x1, 0) + 2; x < std::min(x2, v.world.w) - 2; x += 3) {
            if (std::memcmp(v.mask.at(x, y), WORLD_MASK, 3) != 0) continue;
            const unsigned char *a = v.world.at(x, y), *b = v.bare.at(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 24) continue;
            ++changed;
            bool boxed = false;
            for (const ObjectInView& c : in)
                if (x >= c.x1 - 3 && x <= c.x2 + 3 && y >= c.y1 - 3 && y <= c.y2 + 3) {
                    boxed = true;
                    break;
                }
            if (!boxed && stray++ == 0) sx = x, sy = y;
        }
    // a few pixels may fall outside the boxes (a lit window is pulled toward the camera); a
    // scene left over from another world draws hundreds
    walk.check(stray <= 4 + changed / 100, w + ": " + std::to_string(stray) + " of " + std::to_string(changed) +
                                               " pixels the scenery drew lie on no object, the first at (" +
                                               std::to_string(sx) + ", " + std::to_string(sy) + ")");
}

void check_open_ground(const Views& v, const std::vector<ObjectInView>& in, const std::string& w) {
    int seen = 0;
    for (float d_psi : {-30.0f, -20.0f, 20.0f, 30.0f})
        for (float d : {300.0f, 150.0f, 60.0f}) {
            int gx, gy;
            float at[3];
            if (!look_at(d_psi, 0, d, true, &gx, &gy, at) || !inside_view(gx, gy) || !v.open(gx, gy, 3)) continue;
            bool on_object = false;
            for (const ObjectInView& c : in)
                on_object = on_object || (gx >= c.x1 - 6 && gx <= c.x2 + 6 && gy >= c.y1 - 6 && gy <= c.y2 + 6);
            if (on_object || behind_a_hill(at)) continue;
            float shown[3], bare[3];
            block_colour(v.world, gx, gy, shown);
            block_colour(v.bare, gx, gy, bare);
            walk.check(colour_distance(shown, bare) < 6,
                       w + ": the ground " + std::to_string(int(d)) + " m ahead is the terrain's");
            if (sta1.time_of_day != 3)
                walk.check(from_sky(shown) > 30,
                           w + ": the ground " + std::to_string(int(d)) + " m ahead differs from the sky");
            ++seen;
            break;
        }
    walk.check(seen >= 2, w + ": open ground in view");
}

// The frame drawn the three ways the checks compare, with one cockpit.
Views draw_views(const std::string& name) {
    Views v;
    const DisplayState display;
    v.world = redraw(name.c_str());
    display.restore();
    // the scenery's colour switched off between its layers shows what was drawn before it: the
    // sky too, when it is drawn first, under everything
    plot_sky_first = true;
    v.bare = redraw((name + "_without_scenery").c_str(), without_scenery);
    plot_sky_first = false;
    display.restore();
    v.mask = redraw((name + "_world_shows").c_str(), world_blanked);
    return v;
}

// Out of the lander, looking ahead: the planet and hour chosen, sky and ground, on the open
// planet the bare ground, and no scenery where no object lies.
void check_ahead() {
    const std::string w = label();
    walk.check(std::strcmp(world_built_planet(), now().planet) == 0,
               w + ": the battle is on " + now().planet + ", not " + world_built_planet());
    walk.check(sta1.time_of_day == now().time_of_day, w + ": the time of day");
    const Views v = draw_views(now().name);
    float gnd[3];
    ground_of[battle][0] = -1;
    sky_of[battle] = check_scene(v.world, w, gnd);
    walk.check(sky_of[battle] >= 0, w + ": sky in view");
    if (sky_of[battle] >= 0 && gnd[0] >= 0)
        ground_of[battle][0] = gnd[0], ground_of[battle][1] = gnd[1], ground_of[battle][2] = gnd[2];
    const std::vector<ObjectInView> in = objects_in_window();
    if (!now().city) check_open_ground(v, in, w);
    check_no_stray_scenery(v, in, w);
    // the night sky is darker than the day's on the same planet
    for (int b = 0; b < battle; ++b)
        if (std::strcmp(battles[b].planet, now().planet) == 0 && battles[b].time_of_day != now().time_of_day) {
            const float day = now().time_of_day == 3 ? sky_of[b] : sky_of[battle];
            const float night = now().time_of_day == 3 ? sky_of[battle] : sky_of[b];
            walk.check(night < day - 60, w + ": the night sky is darker than the day sky");
        }
}

// ---- looking at a building --------------------------------------------------------------------

// Bearing of a world point from the eye, relative to where the view looks, -180..180 degrees,
// right positive.
float bearing_from_eye(float x, float z) {
    const float b = std::atan2(x - con.view_xyz[0], -(z - con.view_xyz[2])) * con.radtodeg;
    return std::fmod(b - (con.view_psi + con.cock_psi) + 720.0f + 180.0f, 360.0f) - 180.0f;
}

bool sight_point(int o, Sight* s) {
    const float* d = obj_dxyz[o];
    const float pos[3] = {obj_xyzpa[o][0], obj_xyzpa[o][1], obj_xyzpa[o][2]};
    for (float f : {0.5f, 0.65f, 0.8f}) {
        const float psi = obj_xyzpa[o][3] * con.degtorad, c = std::cos(psi), sn = std::sin(psi);
        const float x = 0.5f * (d[0] + d[1]), z = 0.5f * (d[4] + d[5]);
        s->at[0] = pos[0] + x * c - z * sn;
        s->at[1] = pos[1] + d[2] + f * (d[3] - d[2]);
        s->at[2] = pos[2] + x * sn + z * c;
        if (!behind_a_hill(s->at, 5 + 0.01f * std::hypot(s->at[0] - con.view_xyz[0], s->at[2] - con.view_xyz[2]))) {
            s->o = o;
            s->dist = std::hypot(s->at[0] - con.view_xyz[0], s->at[2] - con.view_xyz[2]);
            return true;
        }
    }
    return false;
}

// Solid scenery whose middle is a wall or a crown: the city blocks, the monorail's pylons and the
// trees.
bool solid(int o) {
    const char* n = obj_name[o];
    if (std::strcmp(n, "tree") == 0) return true;
    const size_t len = std::strlen(n);
    if (std::strcmp(n, "monopylon2") == 0) return true;
    return std::strncmp(n, "block", 5) == 0 && !(len >= 4 && std::strcmp(n + len - 4, "_des") == 0);
}

// A box round an object on the ground: its middle and the radius of the circle round it.
void footprint(int o, float* cx, float* cz, float* r) {
    float lo[3], hi[3];
    object_box(o, lo, hi);
    *cx = 0.5f * (lo[0] + hi[0]), *cz = 0.5f * (lo[2] + hi[2]);
    *r = 0.5f * std::hypot(hi[0] - lo[0], hi[2] - lo[2]);
}

// The city battles' drop point: the first block (in the world's own order) that the lander can
// be set down 260 m short of, on dry land at one of eight bearings, with no other object within
// 30 m of the way from the lander to the block nor 40 m of the lander, and the ground along the
// way without a hill over the sight line.  Out of the lander and stopped, the player stands some
// 150 m from it and looks at it without a turn; the checks' look is decided by one picture.
bool choose_drop() {
    constexpr float kOut = 260;  // metres from the lander to the block's edge
    const int n = std::min(obj_max_use, OBJ_MAX);
    std::vector<float> ox(n), oz(n), orad(n);
    for (int o = 0; o < n; ++o) footprint(o, &ox[o], &oz[o], &orad[o]);
    auto dry = [](float x, float z) {
        const int i = int(std::lround(x / GRID_STEP)), j = int(std::lround(-z / GRID_STEP));
        return i > 4 && j > 4 && i < GRID_N - 4 && j < GRID_N - 4 && landuse[i][j] != LU_WATER;
    };
    for (int o = 0; o < n; ++o) {
        const char* name = obj_name[o];
        if (std::strcmp(name, "tree") == 0 || !solid(o) || obj_dxyz[o][3] - obj_dxyz[o][2] < 8) continue;
        for (int k = 0; k < 8; ++k) {
            const float psi = 45.0f * k, dx = std::sin(psi * con.degtorad), dz = -std::cos(psi * con.degtorad);
            const float reach = orad[o] + kOut;
            const float lx = ox[o] - dx * reach, lz = oz[o] - dz * reach;  // the lander
            bool ok = true;
            for (float f = 0; f <= kOut && ok; f += 20) ok = dry(lx + dx * f, lz + dz * f);
            for (int q = 0; q < n && ok; ++q) {
                if (q == o) continue;
                // distance from the object's middle to the way from the lander to the block's edge
                const float px = ox[q] - lx, pz = oz[q] - lz;
                const float along = std::fmax(0.0f, std::fmin(kOut, px * dx + pz * dz));
                const float off = std::hypot(px - along * dx, pz - along * dz);
                ok = off > orad[q] + 30 && std::hypot(px, pz) > orad[q] + 40;
            }
            if (!ok) continue;
            // the eye some 110 m out of the lander, 10 m over the ground, sees the block's middle
            // over the terrain with some metres to spare
            const float ex = lx + dx * 110, ez = lz + dz * 110;
            const float eye[3] = {ex, find_local_y(-1, ex, ez, "test") + 10, ez};
            const float mid[3] = {ox[o], obj_xyzpa[o][1] + 0.5f * (obj_dxyz[o][2] + obj_dxyz[o][3]), oz[o]};
            for (int step = 1; step < 40 && ok; ++step) {
                const float t = step / 40.0f;
                const float x = eye[0] + (mid[0] - eye[0]) * t, z = eye[2] + (mid[2] - eye[2]) * t;
                ok = find_local_y(-1, x, z, "test") < eye[1] + (mid[1] - eye[1]) * t - 5;
            }
            if (!ok) continue;
            drop.chosen = true, drop.o = o, drop.x = lx, drop.z = lz, drop.psi = psi;
            return true;
        }
    }
    return false;
}

// The player's machine and its lander moved to the drop point as the battle opens, the machine
// in the lander's bay facing out of it.
void set_down_at_drop() {
    const int a = sta1.a;
    ata1[a].x = drop.x, ata1[a].z = drop.z;
    ata1[a].y = find_local_y(-1, drop.x, drop.z, "test") - ata2[a].bnd_box[0][2];
    ata1[a].psi = drop.psi;
    ata1[a].psipos_tur_req_DEG = 0;
    init_quaternion(ata1[a].the, ata1[a].psi, ata1[a].phi, ata2[a].q);
    msc.lan_x[a] = drop.x, msc.lan_z[a] = drop.z;
    msc.lan_y[a] = find_local_y(-1, drop.x, drop.z, "test");
    msc.lan_psi[a] = drop.psi + 180;
}

// The zoom that makes the object some 30 pixels wide, and the angle off its bearing that puts it
// 200 pixels left of the middle of the view, between the radar and the reticle.
float zoom_for(const Sight& s) {
    const int o = s.o;
    const float wide = std::fmax(obj_dxyz[o][1] - obj_dxyz[o][0], obj_dxyz[o][5] - obj_dxyz[o][4]);
    float factor = 1;
    while (factor < 8 && wide / s.dist * 512 * factor < 30) factor *= 2;
    return factor;
}
float aim_off(float factor) { return std::atan(200 / (512 * factor)) * con.radtodeg; }

// Elevation of a point from the eye, degrees, up positive.
float elevation_from_eye(const float* p) {
    return std::atan2(p[1] - con.view_xyz[1], std::hypot(p[0] - con.view_xyz[0], p[2] - con.view_xyz[2])) *
           con.radtodeg;
}

// The pointer as the stick: right of the middle turns right, a hundred pixels for a full turn;
// below it, pulled back, raises the guns and the cockpit with them, 0.3 degrees a pixel.
void stick(float turn, float pitch) {
    const float dx = std::fmax(-100.0f, std::fmin(100.0f, turn));
    const float dy = std::fmax(-100.0f, std::fmin(100.0f, -pitch / 0.3f));
    plat_post_message(PLAT_WM_MOUSEMOVE, 0, pixel(512 + dx, 384 + dy));
}

// The object looked at shows where its sight point lies (what fails is left in found): there the picture differs from
// the same frame without the scenery, from the sky above the object and from the ground before it.
bool check_object(const Sight& s, std::vector<std::string>* found) {
    auto check = [&](bool cond, const std::string& what) {
        if (!cond) found->push_back(what);
    };
    const std::string w = label() + "_zoomed";
    const Views v = draw_views(w);
    const int o = s.o;
    ObjectInView c;
    float fx, fy;
    const std::string what = w + ": " + obj_name[o];
    float lo[3], hi[3];
    object_box(o, lo, hi);
    if (!box_in_window(lo, hi, &c) || !plot_world_to_window(s.at[0], s.at[1], s.at[2], &fx, &fy) ||
        !inside_view(int(fx), int(fy))) {
        check(false, what + " is in the window");
        return false;
    }
    const int px = int(fx), py = int(fy);
    const std::string at = what + " " + std::to_string(int(s.dist)) + " m away at (" + std::to_string(px) + ", " +
                           std::to_string(py) + "), " + std::to_string(int(c.x2 - c.x1)) + " x " +
                           std::to_string(int(c.y2 - c.y1)) + " pixels";
    check(v.open(px, py, 3), at + " is clear of the cockpit");
    // the sky just over the object's box and the ground just short of it, without the scenery
    float sky[3], ground[3];
    block_colour(v.bare, px, int(c.y2) + 12, sky);
    int gx = px, gy = int(c.y1) - 12;
    float near_at[3];
    const float f = std::fmax(0.5f, 1 - 40 / s.dist);
    near_at[0] = con.view_xyz[0] + (s.at[0] - con.view_xyz[0]) * f;
    near_at[2] = con.view_xyz[2] + (s.at[2] - con.view_xyz[2]) * f;
    near_at[1] = find_local_y(-1, near_at[0], near_at[2], "test");
    if (plot_world_to_window(near_at[0], near_at[1], near_at[2], &fx, &fy)) gx = int(fx), gy = int(fy);
    block_colour(v.bare, gx, gy, ground);
    // The middle of the object's box in the picture: many of its pixels differ from the frame
    // without the scenery, and what they show differs from the sky and from the ground.
    const int w3 = int(0.3f * (c.x2 - c.x1)), h3 = int(0.3f * (c.y2 - c.y1));
    int seen = 0, drawn = 0;
    float mean[3] = {0, 0, 0};
    for (int y = std::max(0, py - h3); y <= std::min(v.world.h - 1, py + h3); ++y)
        for (int x = std::max(0, px - w3); x <= std::min(v.world.w - 1, px + w3); ++x) {
            if (std::memcmp(v.mask.at(x, y), WORLD_MASK, 3) != 0) continue;
            const unsigned char *p = v.world.at(x, y), *q = v.bare.at(x, y);
            ++seen;
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) <= 24) continue;
            ++drawn;
            for (int k = 0; k < 3; ++k) mean[k] += p[k];
        }
    const int share = 4;  // one pixel in four
    check(seen > 0 && drawn * share >= seen,
          at + ": " + std::to_string(drawn) + " of " + std::to_string(seen) + " pixels of its middle are drawn there");
    if (drawn == 0) return false;
    for (float& m : mean) m /= float(drawn);
    if (c.y2 + 12 < v.world.h && v.open(px, int(c.y2) + 12, 3))
        check(colour_distance(mean, sky) > 20, at + " differs from the sky over it");
    if (inside_view(gx, gy) && v.open(gx, gy, 3))
        check(colour_distance(mean, ground) > 20, at + " differs from the ground before it");
    return found->empty();
}

// ---- the Quick Game screen ----------------------------------------------------------------------

// A click of the hand now, the game's generator seeded with it when the click builds a world or
// opens a screen that draws the battle (the city, the opposition, the drop point, the weather).
void click_now(float x, float y, int frame, bool seeded) {
    if (seeded) seed_random();
    click(x, y);
    last_click = frame;
}

// Clicks the planet list toward the battle's planet.  True once the planet is chosen and its
// world built.
bool choose_planet(int frame) {
    float x, y;
    if (planet_list_click(now().planet, &x, &y)) {
        click_now(x, y, frame, true);
        ++list_clicks;
        return false;
    }
    if (std::strcmp(sta1.pla_name, now().planet) != 0)
        walk.check(false, label() + ": " + now().planet + " is not in the planet list");
    return std::strcmp(world_built_planet(), now().planet) == 0;
}

// The battle's checks are done: Escape back to Quick Game for the next, or the walk-through ends.
void end_battle(int frame) {
    battle_pilots_off = 0;
    if (++battle == BATTLES) {
        walk.finish(frame);
        walk.step = DONE;
        return;
    }
    if (mnw.mouse_is_joy) click(512, 384);  // the pointer back to a pointer
    key(27);
    go(BACK, frame);
}

// Whether the hand is still busy with the clicks queued on this screen.
bool busy(int frame) { return !pending.empty() || frame - last_click < 5; }

// The machine stands: no walk left in it and the view's heading still.
bool standing(float rate) { return rate < 0.2f && std::hypot(ata2[sta1.a].vx_wrl_ave, ata2[sta1.a].vz_wrl_ave) < 1; }

void play(int frame) {
    // queued clicks go out one every few frames, as a hand clicks them
    if (!pending.empty() && frame % 4 == 0) {
        click(pending.front().first, pending.front().second);
        pending.erase(pending.begin());
        last_click = frame;
    }
    // every step has the same generous limit on the wall clock, and none on frames
    if (walk.timed_out()) return;
    switch (walk.step) {
    case TITLE: {  // the title screen's live feed, once its camera has found its machine
        walk.wait_for("the title feed's camera on its machine and the scene shown");
        if (!walk.shown(SCR_INTRO, frame) || con.view_type != 11) break;
        // a random planet, hour and camera, under static: the machine on camera comes into the picture
        const int v = scn.view_ataw;
        float fx = -1, fy = -1;
        if (!plot_world_to_window(ata1[v].x, ata1[v].y, ata1[v].z, &fx, &fy) || !inside_view(int(fx), int(fy))) break;
        // and shows the scene between bursts of its static
        if (!feed_shows_scene(redraw("title"))) break;
        click(28 + 72, 320);  // Quick Game
        go(PREVIEW, frame);
        break;
    }
    case PREVIEW:  // the preview of the chosen planet, then one Galaxy of our own
        walk.wait_for("the preview over a built world, showing the planet");
        if (!walk.shown(SCR_QUICKPREFS, frame) || world_built_planet()[0] == 0) break;
        // the planet and hour are the title's, a night among them: the preview's static passes
        if (!feed_shows_scene(redraw("quick_preview"))) break;
        walk.check(con.view_type == 10, "the preview is view 10");
        for (int row = 4; row >= 1; --row) pending.push_back({50 + 100.0f * row, 680 + 4});  // wings 2 to 5: none
        pending.push_back({50, 660 - 20 * 8 + 4});                                           // wing 1: Galaxy
        go(FLEET, frame);
        break;
    case FLEET:
        if (busy(frame)) break;
        walk.check(ata2[0].type == CLASS_GALAXY && sta1.a == 0, "a Galaxy in wing 1, piloted");
        go(SETUP, frame);
        break;
    case SETUP:  // the battle's planet from the list, and its time of day
        walk.wait_for(label() + ": the planet list to come to " + now().planet);
        if (!walk.shown(SCR_QUICKPREFS, frame) || busy(frame)) break;
        if (!choose_planet(frame)) {
            if (list_clicks > 12) {
                walk.check(false, label() + ": the planet list did not come to " + now().planet);
                gdone = 1;
            }
            break;
        }
        if (sta1.time_of_day != now().time_of_day) {
            pending.push_back({920, 420 - 20.0f * now().time_of_day + 4});
            break;
        }
        {
            // the preview flies over the chosen planet, shown between bursts of its static
            walk.wait_for(label() + ": the preview to show the planet");
            const Pixels p = redraw((label() + "_preview").c_str());
            if (sta1.time_of_day != 3 && !feed_shows_scene(p)) break;
            walk.check(con.view_type == 10, label() + ": the preview is view 10");
        }
        list_clicks = 0;
        lighten_tries = 0;
        click_now(862 + 72, 14, frame, true);  // Arm ATAW, which draws the opposition
        go(ARM, frame);
        break;
    case ARM:
        walk.wait_for(label() + ": the fleet armed within its mass");
        if (!walk.shown(SCR_ARMATAW, frame) || busy(frame)) break;
        if (!fleet_may_launch() && lighten_tries++ < 6) {
            // as a player would: a weapon on the first mount, the others taken off while over mass
            const ata2_struct& s0 = ata2[0];
            if (s0.wpn_opt[0] == 0 || s0.wpn_opt[0] == 9 || s0.wpn_opt[0] == 15) pending.push_back({50, 690 - 20 + 4});
            for (int m = s0.wpnDIM - 1; m >= 1; --m)
                if (s0.wpn_opt[m] != 0) {
                    pending.push_back({50 + 150.0f * m, 690 + 4});
                    break;
                }
            break;
        }
        if (!fleet_may_launch()) {  // the launch would stop on a notice that no frame of ours sees
            walk.check(false, label() + ": the fleet cannot launch");
            gdone = 1;
            break;
        }
        click_now(862 + 72, 14, frame, true);  // launch
        go(BATTLE, frame);
        break;
    case BATTLE:  // the battle opens in the cockpit, inside the lander's bay: full throttle out of it
        walk.wait_for(label() + ": the battle");
        if (!walk.shown(SCR_BATTLE, frame)) break;
        walk.check(con.view_type == 0, label() + ": the battle starts in the cockpit");
        // the opposition's pilots off: one burst of the aliens' fire destroys a lightly armoured
        // Galaxy (its fit-out is the title battle's, drawn by the clock) before the look is done
        battle_pilots_off = 1;
        looked_at = Sight();
        if (now().city) {
            if (!drop.chosen && !choose_drop()) {
                walk.check(false, label() + ": the city has a block to drop in sight of");
                end_battle(frame);
                break;
            }
            set_down_at_drop();
        }
        if (set.drive_help_up) key('V');  // the driving instructions put away
        key('0');
        go(WALK, frame);
        break;
    case WALK:  // clear of the lander, stop and look ahead
        walk.wait_for(label() + ": 45 m walked out of the lander");
        if (mnw.win_mode != SCR_BATTLE) break;
        if (std::hypot(ata1[sta1.a].x - msc.lan_x[sta1.a], ata1[sta1.a].z - msc.lan_z[sta1.a]) < 45) break;
        check_ahead();
        key('1');
        // by night the city stands out of the fog only by its lit windows, which the sight of a
        // single block does not show reliably: the night's checks are the ones ahead
        if (!now().city || now().time_of_day == 3) {
            end_battle(frame);
            break;
        }
        click(512, 384);  // the pointer becomes the stick
        last_psi = con.view_psi;
        go(TURN, frame);
        break;
    case TURN: {  // stopped, then the block of the drop point brought a little left of the reticle
        const float rate = std::fabs(std::fmod(con.view_psi - last_psi + 540.0f, 360.0f) - 180.0f);
        last_psi = con.view_psi;
        if (looked_at.o != drop.o) {
            walk.wait_for(label() + ": the machine stopped and the stick taken");
            if (!mnw.mouse_is_joy || !standing(rate)) break;
            if (!sight_point(drop.o, &looked_at)) {
                walk.check(false, label() + ": " + obj_name[drop.o] + " is hidden from the eye by the terrain");
                end_battle(frame);
                break;
            }
            zoom = zoom_for(looked_at);
        }
        const float off = bearing_from_eye(looked_at.at[0], looked_at.at[2]) + aim_off(zoom);
        stick(off * 3, elevation_from_eye(looked_at.at));
        walk.wait_for(label() + ": the aim on " + obj_name[drop.o] + " (" + std::to_string(off) + " deg off, turning " +
                      std::to_string(rate) + " deg a frame)");
        if (std::fabs(off) > 1 || !standing(rate)) break;
        for (float z = 1; z < zoom; z *= 2) key(KEY_EQUALS);
        go(ZOOM, frame);
        break;
    }
    case ZOOM: {  // zoomed in on it, the stick still holding the aim, until all stands still
        const float rate = std::fabs(std::fmod(con.view_psi - last_psi + 540.0f, 360.0f) - 180.0f);
        last_psi = con.view_psi;
        const float off = bearing_from_eye(looked_at.at[0], looked_at.at[2]) + aim_off(zoom);
        stick(off * 3, elevation_from_eye(looked_at.at));
        walk.wait_for(label() + ": the zoom at " + std::to_string(zoom) + " (at " + std::to_string(con.zoom) +
                      ") and the aim held (" + std::to_string(off) + " deg off)");
        if (std::fabs(con.zoom - zoom) > 0.02f * zoom || std::fabs(off) > 1 || !standing(rate)) break;
        std::vector<std::string> found;
        check_object(looked_at, &found);
        for (const std::string& f : found) walk.check(false, f);
        for (float z = 1; z < zoom; z *= 2) key(KEY_MINUS);
        end_battle(frame);
        break;
    }
    case BACK:  // Escape leads back to Quick Game
        walk.wait_for("Quick Game after Escape");
        if (!walk.shown(SCR_QUICKPREFS, frame)) break;
        go(SETUP, frame);
        break;
    default: break;
    }
}

}  // namespace

using BattleViewPlayer = quicktest::WalkTest;

TEST_F(BattleViewPlayer, TitleFeedPreviewAndBattlesOnACityAndAnOpenPlanetByDayAndNight) {
    EXPECT_EQ(play_game(walk, play), 0);
    battle_pilots_off = 0;
    EXPECT_EQ(walk.step, DONE) << "the walk-through stopped early, at battle " << battle;
    walk.report();
}
