// A quick game played through as a player plays it, in a real window: the title screen, Quick Game
// with one Galaxy against the weakest opposition, Arm ATAW, launch; in the battle the player walks
// forward, takes the mouse as the stick, turns toward the nearest enemy and holds the trigger
// until it is destroyed, and the battle ends back on the Quick Game screen.  At each step the frame
// is drawn once more into the back buffer and read there; the checks look for the terrain, the
// machine, the shots and the HUD by drawing the same frame with and without them.  The enemy is
// brought to a few hundred metres off the player's bow when the battle opens and held there until
// the player opens fire, so that the run stays short whatever the computer pilots do.  The planet is a fixed one and
// the battle is seeded, so the drop point, the opposition and the weather are the same in every run; each step waits on
// the game's own state (the screen shown, the battle clock, the shots in flight).  With QUARRANT_SHOTS set to a folder,
// the pictures are left there.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "records/battle_records.h"
#include "gfx/draw.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "platform/platform.h"
#include "support/player_walk.h"
#include "render/plot_frame.h"
#include "render/render_services.h"
#include "records/catalogue.h"
#include "setup/init_mission.h"
#include "shell/screen_switch.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "shell/qrt_main.h"
#include "support/player_pixels.h"

using namespace quicktest;

namespace {

Walk walk;
constexpr int HI_CAP_LASER = 11;
constexpr const char* PLANET = "ter_h_highland";  // hills and open ground
std::vector<std::pair<float, float>> pending;     // clicks still to make, one every few frames
int last_click = 0;
int target = -1;                 // the enemy the player goes after
float step_time = 0;             // the battle clock at which the current step began
float start_x = 0, start_z = 0;  // where the walk began
bool trigger_held = false;
int shots_seen = 0;     // frames at which shots or effects were seen in the picture
float battle_time = 0;  // the battle's clock: the sum of its steps
float sampled_at = -1;  // and when the shots were last looked for
float held_at[3];       // where the enemy is held until the trigger is pulled

// The battle scene drawn once more, read from the back buffer before anything else lands on it.
Pixels redraw(const char* name) {
    plot_scn();
    return read_back(name);
}

// The same under a clear sky: a storm's dark sky and the clouds over any part of it put back
// afterwards, for the checks that compare the ground with the sky.
Pixels redraw_clear(const char* name) {
    const char cirrus = sta2.has_cirrus, cumulus = sta2.has_cumulus;
    const int storm = sta2.tstorm;
    const float strike_stop = sta2.strike_stop_time;
    sta2.has_cirrus = sta2.has_cumulus = 0, sta2.tstorm = 0, sta2.strike_stop_time = 0;
    Pixels p = redraw(name);
    sta2.has_cirrus = cirrus, sta2.has_cumulus = cumulus, sta2.tstorm = storm, sta2.strike_stop_time = strike_stop;
    return p;
}

// Shots of ours in flight or effects of any, in the records.
bool shots_live() {
    for (const wpn_struct& w : wpn)
        if (w.type != 0 && w.fire_a == sta1.a) return true;
    for (const hit_struct& h : hit)
        if (h.type != 0) return true;
    return false;
}

// A menu screen's picture, taken just before the next swap (the hook runs after it) and checked to
// show more than a blank.
const char* menu_shot_name = nullptr;
int menu_shot_step = 0;
void menu_shot(const char* name) {
    menu_shot_name = name;
    menu_shot_step = walk.step;
}
void before_swap() {
    if (!menu_shot_name) return;
    const Pixels p = read_back(menu_shot_name);
    std::vector<int> seen;
    for (int y = 4; y < p.h; y += 9)
        for (int x = 4; x < p.w; x += 9) {
            const unsigned char* c = p.at(x, y);
            const int key = (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3);
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
        }
    if (seen.size() < 8)
        walk.problems.push_back("step " + std::to_string(menu_shot_step) + ": " + menu_shot_name + " is blank");
    menu_shot_name = nullptr;
}

// Pixels that differ clearly between two pictures, inside a window rectangle.
int differing(const Pixels& a, const Pixels& b, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = std::max(y1, 0); y < std::min(y2, a.h); ++y)
        for (int x = std::max(x1, 0); x < std::min(x2, a.w); ++x) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 40;
        }
    return n;
}

std::string colour(const float* c) {
    return "(" + std::to_string(int(c[0])) + ", " + std::to_string(int(c[1])) + ", " + std::to_string(int(c[2])) + ")";
}

// Where the world shows through the cockpit in this frame (under a clear sky, as the checks
// draw it).
Pixels world_mask(const char* name) {
    plot_scn_probe = world_blanked;
    Pixels m = redraw_clear(name);
    plot_scn_probe = nullptr;
    return m;
}

// The terrain: the ground 100 m ahead of the eye lies in the view and differs from the sky seen
// above it, 2 km out and 20 degrees up, whatever the planet's weather.  Both are judged where the
// world shows through the cockpit (not under a display or a text panel): straight ahead, or a
// little to either side.
void check_terrain(const Pixels& p, const std::string& where, const char* mask_name) {
    int x1, y1, x2, y2;
    view_rect(&x1, &y1, &x2, &y2);
    auto inside = [&](float px, float py) { return px > x1 + 4 && px < x2 - 4 && py > y1 + 4 && py < y2 - 4; };
    walk.check(distinct_colours(p) > 12, where + ": the view shows a scene");
    const Pixels mask = world_mask(mask_name);
    bool ahead_seen = false, compared = false;
    for (float d_psi : {0.0f, -12.0f, 12.0f, -24.0f, 24.0f}) {
        const float psi = (con.view_psi + d_psi) * con.degtorad, t = 20 * con.degtorad;
        const float x = con.view_xyz[0] + std::sin(psi) * 100, z = con.view_xyz[2] - std::cos(psi) * 100;
        float gx, gy, sx, sy;
        const bool seen = plot_world_to_window(x, find_local_y(-1, x, z, "test"), z, &gx, &gy) && inside(gx, gy);
        if (d_psi == 0) ahead_seen = seen;
        if (!seen ||
            !plot_world_to_window(con.view_xyz[0] + std::sin(psi) * std::cos(t) * 2000,
                                  con.view_xyz[1] + std::sin(t) * 2000,
                                  con.view_xyz[2] - std::cos(psi) * std::cos(t) * 2000, &sx, &sy) ||
            !inside(sx, sy) || !world_open(mask, int(gx), int(gy), 3) || !world_open(mask, int(sx), int(sy), 3))
            continue;
        float g[3], s[3];
        block_colour(p, int(gx), int(gy), g);
        block_colour(p, int(sx), int(sy), s);
        const float d = std::fabs(g[0] - s[0]) + std::fabs(g[1] - s[1]) + std::fabs(g[2] - s[2]);
        walk.check(d > 20, where + ": the ground ahead at (" + std::to_string(int(gx)) + ", " +
                               std::to_string(int(gy)) + ") " + colour(g) + " differs from the sky above it at (" +
                               std::to_string(int(sx)) + ", " + std::to_string(int(sy)) + ") " + colour(s));
        compared = true;
        break;
    }
    walk.check(ahead_seen, where + ": the ground ahead is in view");
    walk.check(compared, where + ": the ground ahead and the sky above it show through the cockpit");
}

// The HUD: its tapes, bars and status texts, drawn and not drawn, change many pixels of the
// cockpit's upper part.
void check_hud(const Pixels& p, const std::string& where) {
    ata2_struct& s = ata2[sta1.a];
    const int before = s.fail_hud_tapes;
    s.fail_hud_tapes = 1;
    const Pixels bare = redraw(nullptr);
    s.fail_hud_tapes = before;
    const int n_diff = differing(p, bare, 0, 0, p.w, p.h);
    walk.check(n_diff > 300, where + ": the HUD's tapes are drawn");
}

// The enemy machine: the picture with it and with it moved far away differ round where it stands.
bool machine_in_view(const Pixels& p, int a) {
    float fx, fy;
    int x1, y1, x2, y2;
    view_rect(&x1, &y1, &x2, &y2);
    if (!plot_world_to_window(ata1[a].x, ata1[a].y, ata1[a].z, &fx, &fy) || fx < x1 || fx > x2 || fy < y1 || fy > y2)
        return false;
    const float x = ata1[a].x;
    ata1[a].x += 20000;
    const Pixels without = redraw(nullptr);
    ata1[a].x = x;
    const int r = int(60 * mnw.xy_scale);
    return differing(p, without, int(fx) - r, int(fy) - r, int(fx) + r, int(fy) + r) > 20;
}

// Shots and effects: the picture with the projectile and effect records and with them cleared
// differ inside the view.
bool shots_in_view(const Pixels& p) {
    static wpn_struct wpn_keep[WPN_SLOTS];
    static hit_struct hit_keep[HIT_SLOTS];
    std::memcpy(wpn_keep, wpn, sizeof wpn);
    std::memcpy(hit_keep, hit, sizeof hit);
    std::memset(wpn, 0, sizeof wpn);
    std::memset(hit, 0, sizeof hit);
    const Pixels without = redraw(nullptr);
    std::memcpy(wpn, wpn_keep, sizeof wpn);
    std::memcpy(hit, hit_keep, sizeof hit);
    int x1, y1, x2, y2;
    view_rect(&x1, &y1, &x2, &y2);
    return differing(p, without, x1, y1, x2, y2) > 30;
}

// Bearing of the target from the player's hull, -180..180 degrees, right positive.
float bearing_to(int a) {
    const int p = sta1.a;
    const float b = std::atan2(ata1[a].x - ata1[p].x, -(ata1[a].z - ata1[p].z)) * con.radtodeg;
    float rel = std::fmod(b - ata1[p].psi + 540.0f, 360.0f) - 180.0f;
    return rel;
}

// Elevation of the target's middle from the player's first gun, degrees, up positive.
float elevation_to(int a) {
    const int p = sta1.a;
    float gx, gy, gz;
    wpn_lcl_to_wrl(ata2[p].xyzwpn_mount[0][0], ata2[p].xyzwpn_mount[0][1], ata2[p].xyzwpn_mount[0][2], &gx, &gy, &gz,
                   p);
    return std::atan2(ata1[a].y - gy, std::hypot(ata1[a].x - gx, ata1[a].z - gz)) * con.radtodeg;
}

// The pointer, which flies as the stick: right of the centre turns right, and as on a stick,
// pulled back (below the centre) raises the guns, a hundred pixels for thirty degrees.
void aim(int a) {
    const float dx = std::fmax(-100.0f, std::fmin(100.0f, bearing_to(a) * 3.0f));
    const float dy = std::fmax(-100.0f, std::fmin(100.0f, -elevation_to(a) * 100 / 30));
    plat_post_message(PLAT_WM_MOUSEMOVE, 0, pixel(512 + dx, mnw.yres / 2 + dy));
}

int nearest_enemy() {
    const int p = sta1.a;
    int best = -1;
    float best_d = 1e30f;
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (ata2[a].type == NO_CLASS || is_our_team(a) || ata1[a].integrity <= 0) continue;
        const float d = std::hypot(ata1[a].x - ata1[p].x, ata1[a].z - ata1[p].z);
        if (d < best_d) best_d = d, best = a;
    }
    return best;
}

void next(int frame) {
    walk.next(frame);
    step_time = battle_time;
}

void play(int frame) {
    if (!pending.empty() && frame % 4 == 0) {
        click(pending.front().first, pending.front().second);
        pending.erase(pending.begin());
        last_click = frame;
    }
    if (mnw.win_mode == SCR_BATTLE) battle_time += mnw.prd;
    // the enemy stands where it was brought until the player opens fire: however long the walk
    // and the turn take on a busy machine, the player faces it 220 m off, not at its feet
    if (walk.step > 5 && walk.step <= 8 && target >= 0)
        ata1[target].x = held_at[0], ata1[target].y = held_at[1], ata1[target].z = held_at[2];
    // every step has the same generous limit on the wall clock, and none on frames
    if (walk.timed_out()) return;
    const int p = sta1.a;
    switch (walk.step) {
    case 0:  // the title screen once its feed shows a scene between bursts of static, then its
             // Quick Game button
        walk.wait_for("the title feed to show a scene");
        if (!walk.shown(SCR_INTRO, frame) || !feed_shows_scene(redraw("1_title"))) break;
        click(28 + 72, 320);
        next(frame);
        break;
    case 1:  // Quick Game: one Galaxy of our own, the weakest opposition, by day
        if (!walk.shown(SCR_QUICKPREFS, frame)) break;
        menu_shot("2_quick_game");
        for (int row = 4; row >= 1; --row) pending.push_back({50 + 100.0f * row, 680 + 4});  // wings 2 to 5: none
        pending.push_back({50, 660 - 20 * 8 + 4});                                           // wing 1: Galaxy
        pending.push_back({775, 420 + 4});                                                   // playdough
        pending.push_back({920, 420 + 4});                                                   // day
        next(frame);
        break;
    case 2:  // and the planet, a click on the list at a time
        walk.wait_for(std::string("the planet list to come to ") + PLANET);
        if (!pending.empty() || frame - last_click < 5) break;
        {
            float x, y;
            if (planet_list_click(PLANET, &x, &y)) {
                seed_random();  // the world that click builds is the same in every run
                pending.push_back({x, y});
                break;
            }
        }
        if (std::strcmp(world_built_planet(), PLANET) != 0) break;
        walk.check(ata2[0].type == CLASS_GALAXY && sta1.a == 0, "a Galaxy in wing 1, piloted");
        walk.check(sta1.difficulty == 1 && sta1.time_of_day == 0, "playdough by day");
        seed_random();        // the opposition drawn as Arm ATAW opens, the same in every run
        click(862 + 72, 14);  // Arm ATAW
        next(frame);
        break;
    case 3:  // Arm ATAW: a Hi-Cap Laser on every mount, the strongest single shot the Galaxy carries
        if (!walk.shown(SCR_ARMATAW, frame)) break;
        menu_shot("3_arm_ataw");
        for (int m = 0; m < ata2[0].wpnDIM && m < ATAW_MOUNTS; ++m)
            pending.push_back({50 + 150.0f * m, 690 - 20.0f * HI_CAP_LASER + 4});
        next(frame);
        break;
    case 4:  // then launch; over mass, the last mounts are emptied again one by one
        if (!pending.empty() || frame - last_click < 5) break;
        walk.check(ata2[0].wpn_opt[0] == HI_CAP_LASER, "a Hi-Cap Laser on the first mount");
        if (!fleet_may_launch()) {
            for (int m = ata2[0].wpnDIM - 1; m >= 1; --m)
                if (ata2[0].wpn_opt[m] != 0) {
                    pending.push_back({50 + 150.0f * m, 690 + 4});
                    break;
                }
            if (pending.empty()) {
                walk.problems.push_back("the Galaxy as armed cannot launch");
                gdone = 1;
            }
            break;
        }
        seed_random();  // the drop point, the opposition and the weather the same in every run
        click(862 + 72, 14);
        next(frame);
        break;
    case 5:  // the battle opens; the enemy is brought near, off the bow to the right, and weak
        if (!walk.shown(SCR_BATTLE, frame)) break;
        target = nearest_enemy();
        if (target < 0) {
            walk.problems.push_back("the battle has no enemy");
            gdone = 1;
            break;
        }
        {
            const float psi = (ata1[p].psi + 40) * con.degtorad;
            ata1[target].x = ata1[p].x + std::sin(psi) * 220;
            ata1[target].z = ata1[p].z - std::cos(psi) * 220;
            ata1[target].y = find_local_y(-1, ata1[target].x, ata1[target].z, "test") - ata2[target].bnd_box[0][2];
            // and worn down to a few hits of a Hi-Cap Laser with its guns shot away, whatever class
            // and loadout the opposition drew: the computer pilot still walks and turns, but the
            // run does not hang on who hits first
            ata1[target].integrity = std::fmin(ata1[target].integrity, 2000.0f);
            held_at[0] = ata1[target].x, held_at[1] = ata1[target].y, held_at[2] = ata1[target].z;
            for (int w = 0; w < ATAW_MOUNTS; ++w) ata2[target].integrity_wpn[w] = -1;
        }
        next(frame);
        break;
    case 6:  // the cockpit once its displays are up and the HUD has grown to its place: terrain
             // and HUD; then walk forward
        walk.wait_for("two seconds of battle and the HUD grown to its place");
        if (battle_time - step_time < 2 ||
            std::fabs(hud_x1_os) + std::fabs(hud_y1_os) + std::fabs(hud_x2_os) + std::fabs(hud_y2_os) > 4)
            break;
        {
            walk.check(con.view_type == 0, "the battle starts in the cockpit");
            if (set.drive_help_up) key('V');  // the driving instructions put away, as a player does
            const Pixels pic = redraw_clear("4_battle");
            check_terrain(pic, "battle", "4_battle_world_shows");
            check_hud(pic, "battle");
        }
        start_x = ata1[p].x, start_z = ata1[p].z;
        key('5');
        next(frame);
        break;
    case 7:  // walking
        walk.wait_for("15 m walked");
        if (std::hypot(ata1[p].x - start_x, ata1[p].z - start_z) < 15) break;
        {
            const Pixels pic = redraw_clear("5_walking");
            check_terrain(pic, "walking", "5_walking_world_shows");
        }
        key('2');                  // slow, to turn in a tight circle
        click(512, mnw.yres / 2);  // the pointer becomes the stick
        next(frame);
        break;
    case 8:  // turning toward the nearest enemy
        walk.wait_for("the pointer as the stick, and the enemy ahead");
        if (mnw.mouse_is_joy != 1) break;
        if (target < 0) {
            next(frame);
            break;
        }
        aim(target);
        if (std::fabs(bearing_to(target)) > 4) break;
        {
            const Pixels pic = redraw_clear("6_facing_the_enemy");
            check_terrain(pic, "facing the enemy", "6_facing_the_enemy_world_shows");
            walk.check(machine_in_view(pic, target), "facing the enemy: the machine is in the picture");
        }
        plat_post_message(PLAT_WM_KEYDOWN, ' ', 0);  // the trigger, held
        trigger_held = true;
        next(frame);
        break;
    case 9:  // firing until the enemy is destroyed or the battle ends
        walk.wait_for("the battle won");
        if (ata1[p].integrity <= 0) {
            walk.problems.push_back("our Galaxy fell to the weakest opposition");
            next(frame);
            break;
        }
        target = nearest_enemy();
        if (target >= 0) aim(target);
        // the shots looked for while some are in flight, every tenth of a second of battle
        if (shots_seen < 3 && shots_live() && battle_time - sampled_at >= 0.1f) {
            sampled_at = battle_time;
            const Pixels pic = redraw(shots_seen == 0 ? "7_firing" : nullptr);
            if (shots_in_view(pic)) ++shots_seen;
        }
        if (!sta2.alldone) break;  // the rules settle the frame after the last hit
        redraw("8_enemy_destroyed");
        put_clock_forward(9);  // of the ten seconds the won battle runs on, the last is left
        plat_post_message(PLAT_WM_KEYUP, ' ', 0);
        trigger_held = false;
        walk.check(shots_seen > 0, "shots or their effects were seen in flight");
        walk.check(sta2.success == 1, "the battle is won");
        next(frame);
        break;
    case 10:  // the battle ends by itself and the Quick Game screen is back
        if (!walk.shown(SCR_QUICKPREFS, frame)) break;
        menu_shot("9_back_on_quick_game");
        park_pointer();
        next(frame);
        break;
    case 11:  // the last picture is taken at the next swap
        if (menu_shot_name == nullptr) gdone = 1;
        break;
    default: break;
    }
}

}  // namespace

using BattlePlayer = quicktest::WalkTest;

TEST_F(BattlePlayer, QuickGameWalkTurnFireAndWin) {
    g_before_swap_hook = before_swap;
    play_walk(walk, play, 11);
    g_before_swap_hook = nullptr;
}
