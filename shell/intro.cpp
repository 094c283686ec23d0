// Title screen.
#include "shell/intro.h"
#include "shell/app_update.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "battle/battle_services.h"
#include "campaign/campaign_services.h"
#include "gfx/palette.h"
#include "gfx/widgets.h"
#include "gfx/text.h"
#include "setup/init_ataw.h"
#include "setup/init_mission.h"
#include "shell/screen_switch.h"
#include "shell/alert_box.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/campaign_records.h"
#include "util/folder_listing.h"
#include "util/game_clock.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

// When set, choose_planet takes this folder if it is listed and usable; otherwise the random
// choice stands.
const char* g_test_title_planet = nullptr;
// ATAWs on each side of the title battle. It is redrawn only together with a new planet, so a
// restart on the same planet keeps its fleet size.
int num_ataws = 1;

namespace {

constexpr float GRID_EDGE = GRID_STEP * GRID_LAST;  // the last vertex of the terrain grid, m

// One candidate set of equipment indices, held outside ata2 so that intro_fit_out can put the
// closest one back after later tries have overwritten the record.
struct fit_out {
    int wpn_opt[ATAW_MOUNTS];
    int rac, bat, arm, eng, jet;
};

// Writes the choices only; set_ataw_geo has to run afterwards before config_mass is read.
void apply_fit(int a, const fit_out& f) {
    for (int w = 0; w < ATAW_MOUNTS; ++w) ata2[a].wpn_opt[w] = f.wpn_opt[w];
    ata2[a].rac_rate_i = f.rac;
    ata2[a].bat_stor_i = f.bat;
    ata2[a].arm_mass_i = f.arm;
    ata2[a].eng_rate_i = f.eng;
    ata2[a].jet_time_i = f.jet;
}

void no_planets() {
    MACIBM_alert(0, "Something is wrong!", "I cannot find any planets to fight on!",
                 "Could you have moved your copy of Quarrant to the desktop?", "Bad move!", ALERT_FATAL);
}

// Planet folders whose world did not load this run: the title screen does not draw them again.
constexpr int SKIP_MAX = 64;
char skipped[SKIP_MAX][150];
int skipped_n = 0;

bool was_skipped(const char* name) {
    for (int k = 0; k < skipped_n; ++k)
        if (strcmp(skipped[k], name) == 0) return true;
    return false;
}

// Once the list is full a planet is still logged but no longer remembered, so it can be drawn
// again.
void skip_planet(const char* name) {
    const util_caught_alert& c = util_fatal_caught();
    char line[2700];
    snprintf(line, sizeof line, "The title screen skipped the planet %.149s, whose world does not load: %s %s %s %s",
             name, c.line[0], c.line[1], c.line[2], c.line[3]);
    util_log(line);
    if (skipped_n < SKIP_MAX && !was_skipped(name)) snprintf(skipped[skipped_n++], sizeof skipped[0], "%s", name);
}

// Listed folder k as the planet of the next battle: its whole name, when it fits the record.
bool take_planet(int k) { return dir_item_name(k, sta1.pla_name, sizeof sta1.pla_name); }

// The order of the tests matters: dir_item_name fills name before the two checks after it read it.
bool usable(int k) {
    char name[sizeof sta1.pla_name];
    return g_is_folder[k] && dir_item_name(k, name, sizeof name) && intro_title_planet(name) && !was_skipped(name);
}

// The usable listed folder named `name`, or -1.
int usable_named(int n, const char* name) {
    for (int k = 0; k < n; ++k) {
        char item[sizeof sta1.pla_name];
        if (usable(k) && dir_item_name(k, item, sizeof item) && strcmp(item, name) == 0) return k;
    }
    return -1;
}

// Chooses the title planet; false when no usable planet folder turned up.
bool choose_planet() {
    // GetDirItems lists the folder in wrk_path, so the path is set first.
    C_to_C(pla_path, wrk_path);
    int n = GetDirItems(17);
    if (n <= 0) return false;
    // The clock decides how many draws are thrown away: r = 0 drops the first and r = 99 the first
    // 100, which leaves at least 100 draws that can be accepted.
    int r = int(time_sec()) % 100;
    for (int draw = 1; draw <= 200; ++draw) {
        int k = intrand(0, n - 1);
        take_planet(k);
        sta1.time_of_day = intrand(0, 3);
        if (draw <= r + 1) continue;
        if (usable(k)) {
            // The pinned name is looked up only after a draw was accepted, so pinning uses up no
            // fewer random numbers than a normal choice.
            const int pinned = g_test_title_planet ? usable_named(n, g_test_title_planet) : -1;
            return take_planet(pinned >= 0 ? pinned : k);
        }
    }
    // Many folders skipped: the first usable one in list order.
    for (int k = 0; k < n; ++k)
        if (usable(k)) return take_planet(k);
    return false;
}

}  // namespace

bool intro_title_planet(const char* name) {
    static const char* const prefixes[5] = {"enrgy_", "metal_", "ter_c_", "ter_d_", "ter_h_"};
    for (const char* p : prefixes)
        if (strncmp(name, p, strlen(p)) == 0) return true;
    return false;
}

// Terrain runs from 0 up in x and from 0 down in z. The clamp keeps the lookup 1 m inside the
// edges even when a camera spot lies beyond them.
float intro_ground_height(float x, float z) {
    return find_local_y(-1, fltlim(x, 1, GRID_EDGE - 1), fltlim(z, -(GRID_EDGE - 1), -1), "intro camera");
}

// Draws random equipment until config_mass lies between 90% and 100% of the class limit, and
// returns 1. After INTRO_FIT_TRIES misses it applies the closest draw and returns 0. Both ways
// leave the geometry matching the choices.
int intro_fit_out(int a, int cls) {
    // Caps the draws by class: at class 0 the square root reaches about 0.22 of each table, at the
    // last human class all of it. The root also favours the higher entries.
    float s = interp(0, 0.05f, LAST_HUMAN_CLASS, 1.0f, float(cls), 0);
    float limit = max_mass[cls];
    fit_out best{};
    float best_miss = 1e30f;
    for (int attempt = 0; attempt < INTRO_FIT_TRIES; ++attempt) {
        // Sets the class up before the draw, because wpnDIM decides which mounts get a weapon and
        // which get WPN_NONE.
        set_ataw_geo(a, cls);
        fit_out f{};
        for (int w = 0; w < ATAW_MOUNTS; ++w)
            f.wpn_opt[w] = w < ata2[a].wpnDIM ? int((NUM_HUMAN_WPN_TYPES - 1) * std::sqrt(fltrand(0, s))) : WPN_NONE;
        f.rac = int((NUM_PLANTS - 1) * std::sqrt(fltrand(0, s)));
        f.bat = int((NUM_PLANTS - 1) * std::sqrt(fltrand(0, s)));
        f.arm = int((NUM_ARMOUR - 1) * std::sqrt(fltrand(0, s)));
        f.eng = max_engi[cls];
        f.jet = intrand(0, 2);
        apply_fit(a, f);
        set_ataw_geo(a, cls);
        float m = ata2[a].config_mass;
        if (m >= 0.9f * limit && m <= limit) return 1;
        // Distance to the nearer end of the window. With a limit of 100, a mass of 104 misses by 4
        // and 85 by 5, so the kept fit may be overweight.
        float miss = m > limit ? m - limit : 0.9f * limit - m;
        if (miss < best_miss) {
            best_miss = miss;
            best = f;
        }
    }
    apply_fit(a, best);  // no draw reached the window: keep the closest
    set_ataw_geo(a, cls);
    return 0;
}

// Human slots start at 0 and alien slots at SIDE_SLOTS, so per_side must not exceed SIDE_SLOTS.
// The remaining slots are set to NO_CLASS, which clears out an earlier, larger fleet.
void intro_fleets(int per_side) {
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        int cls = NO_CLASS;
        if (a < per_side) cls = intrand(0, LAST_HUMAN_CLASS);
        if (a >= SIDE_SLOTS && a < per_side + SIDE_SLOTS)
            cls = intlim(int(interp(0, FIRST_ALIEN_CLASS, SIDE_SLOTS - 1, LAST_ALIEN_CLASS, float(a - SIDE_SLOTS), 0)),
                         FIRST_ALIEN_CLASS, LAST_ALIEN_CLASS);
        ata2[a].rank = intrand(6, TOP_RANK);
        if (!is_human_class(cls)) set_ataw_geo(a, cls);
        else intro_fit_out(a, cls);
    }
}

// Sets up the title battle, trying planets until load_mission succeeds. If none is left it raises
// the fatal alert and returns before the camera view and msc.otto are set.
void start_intro() {
    sta2.game_type = GAME_QUICK;
    sta2.drop_dis = fltrand(2000, 2500);
    ast[SIDE_HUMAN].tech_wpn = TOP_RESEARCH_LEVEL;
    ast[SIDE_ALIEN].tech_wpn = TOP_RESEARCH_LEVEL;
    // The request is used up here. Without it the first pass reloads the planet already in sta1,
    // and only a failed load forces a new choice.
    bool fresh = sta2.tickle_new_planet != 0;
    sta2.tickle_new_planet = 0;
    for (;;) {
        if (fresh) {
            if (!choose_planet()) {
                no_planets();
                return;
            }
            set_planet_names();
            sta2.demo_planet_name_ind = intrand(0, 74);
            num_ataws = int(fltrand(1, 5));
        }
        sta1.a = 0;
        intro_fleets(num_ataws);
        if (load_mission()) break;
        // A damaged planet folder: noted in the log, and another planet is drawn.
        skip_planet(sta1.pla_name);
        fresh = true;
    }
    con.view_type = VIEW_TITLE_FEED;
    msc.otto = 1;
}

namespace {

// The title battle's camera: every 5 to 10 s a new shot of the ATAW on camera (now and then
// another one) from beside, behind, close behind, above, far above, or a spot on the ground ahead
// of it; in between the camera eases toward the shot.
struct TitleShot {
    // The -99 makes the first camera step choose a shot at once, replacing these defaults.
    int mode = 1;
    float until = -99;
    float psi = 0, dis = 30;
    float spotx = 0, spoty = 0, spotz = 0;
};
TitleShot shot;

void choose_shot() {
    shot.until = mnw.elapsed_time + look_fltrand(5, 10);
    shot.mode = look_intrand(0, 5);
    // Distances below are multiplied by the zoom, so a stronger zoom stands farther back: 20 m at
    // zoom 4 becomes 80 m. Mode 2 stays at zoom 1 to remain close.
    con.zoom_req = shot.mode == 2 ? 1.0f : look_fltrand(1, 5);
    const float z = con.zoom_req;
    if (num_ataws > 1 && look_fltrand(0, 1) < 0.25f) scn.view_ataw = look_intrand(0, num_ataws - 1);
    const int v = intlim(scn.view_ataw, 0, ATAW_SLOTS - 1);
    const float H = ata1[v].psi, Py = ata1[v].y;
    switch (shot.mode) {
    case 0:
        shot.psi = H + 90;
        shot.dis = look_fltrand(15, 50) * z;
        break;
    case 1:
        shot.psi = H + 180;
        shot.dis = look_fltrand(15, 50) * z;
        break;
    case 2:
        shot.psi = H + 180;
        shot.dis = look_fltrand(5, 10) * z;
        break;
    case 3:
        shot.psi = look_fltrand(0, 360);
        shot.dis = look_fltrand(15, 50) * z;
        // The height is fixed when the shot is chosen; follow_shot does not raise it if the ATAW
        // climbs later.
        shot.spoty = Py + look_fltrand(15, 50) * z;
        break;
    case 4:
        shot.psi = look_fltrand(0, 360);
        shot.dis = look_fltrand(100, 500) * z;
        shot.spoty = Py + look_fltrand(20, 100) * z;
        break;
    default: {
        // The added 5 keeps the spot away from a standing ATAW. At speed 15 and zoom 2 it lies 20
        // * 8 * 2 = 320 m off, within 15 degrees of the direction of travel.
        float V = pythag(ata2[v].vx_wrl_ave, ata2[v].vz_wrl_ave) + 5;
        float A = std::atan2(ata2[v].vx_wrl_ave, -ata2[v].vz_wrl_ave) + look_fltrand(-15, 15) * con.degtorad;
        shot.spotx = ata1[v].x + std::sin(A) * V * 8 * z;
        shot.spotz = ata1[v].z - std::cos(A) * V * 8 * z;
        shot.spoty = intro_ground_height(shot.spotx, shot.spotz);
        break;
    }
    }
}

// Moves the camera part of the way to its target on each pass, scaled by mnw.prd. Mode 5 eases to
// a fixed spot; the other modes recompute the target from the moving ATAW.
void follow_shot(int v) {
    float* cam = con.view_xyz;
    if (shot.mode == 5) {
        cam[0] = closer_assymp(cam[0], shot.spotx, mnw.prd);
        cam[1] = closer_assymp(cam[1], shot.spoty, mnw.prd);
        cam[2] = closer_assymp(cam[2], shot.spotz, mnw.prd);
        return;
    }
    float psi = shot.psi * con.degtorad;
    // Adding the average velocity aims one second of travel ahead, which offsets the lag of the
    // easing.
    float tx = ata1[v].x - std::sin(psi) * shot.dis + ata2[v].vx_wrl_ave;
    float tz = ata1[v].z + std::cos(psi) * shot.dis + ata2[v].vz_wrl_ave;
    cam[0] = closer_assymp(cam[0], tx, mnw.prd);
    cam[2] = closer_assymp(cam[2], tz, mnw.prd);
    // Uses the camera's position just updated, not its target, so a low shot follows the terrain
    // it is passing over.
    float ty = (shot.mode == 3 || shot.mode == 4) ? shot.spoty : intro_ground_height(cam[0], cam[2]);
    cam[1] = closer_assymp(cam[1], ty, mnw.prd);
}

}  // namespace

// Leaves con.view_xyz alone: the next step picks a new shot and eases there from the present
// position.
void intro_camera_reset() { shot = TitleShot{}; }

void intro_camera_step() {
    if (mnw.elapsed_time > shot.until) choose_shot();
    // Read after choose_shot, which may have switched to another ATAW.
    follow_shot(intlim(scn.view_ataw, 0, ATAW_SLOTS - 1));
}

void handle_intro() {
    BTN_util_switch_screen(28, 440, SCR_VIRTWORLD);  // the online world, through its server
    BTN_util_switch_screen(28, 410, SCR_MULTIPLAYER);
    BTN_util_switch_screen(28, 350, SCR_STRATPREFS);
    BTN_util_switch_screen(28, 320, SCR_QUICKPREFS);
    BTN_util_switch_screen(28, 260, SCR_HARDWARE);
    BTN_util_switch_screen(28, 230, SCR_JOYAXIS);
    if (mnw.win_mode != SCR_INTRO) return;  // a button led away in this frame

    // The camera moves before handle_mission draws the scene with it; the panel and text come
    // afterwards so that they lie on top.
    intro_camera_step();
    handle_mission();

    BTN_frame2(PANEL_DISPLAY, 38, 48, 948, 160, "");
    OGL_string(COL_HUD_GREEN, 50, 190,
               "Visit the Quarrant web site for information about the game and for new versions.", TEXT_NO_WRAP,
               CHARSET_TEXT);
    OGL_string(COL_HUD_GREEN, 50, 70,
               "Quarrant: the old surveyors' word for a quarter of the sky, and for the ground beneath it",
               TEXT_NO_WRAP, CHARSET_TEXT);
    OGL_string(COL_HUD_GREEN, 50, 60, "that a walking battle group was sworn to hold against all comers.", TEXT_NO_WRAP,
               CHARSET_TEXT);
}
