// As a player would: the title screen's live feed shows a battle scene; on the Quick Game screen
// the player picks day, arms and launches, and the cockpit shows sky above the horizon and ground
// below it where the camera points; Escape, night, launch again, and the sky is dark.  Each check
// draws the frame once more into the back buffer and reads it there.  With QUARRANT_SHOTS set to
// a folder, the pictures are left there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_services.h"
#include "platform/platform.h"
#include "quickarm/player_walk.h"
#include "render/plot_frame.h"
#include "render/render_services.h"
#include "setup/catalogue.h"
#include "shell/kv_btn_switch.h"
#include "shell/kv_types.h"
#include "shell/qrt_main.h"
#include "support/player_pixels.h"

using namespace quicktest;

namespace {

std::vector<std::string> problems;
int step = 0, step_frame = 0;
float day_sky = -1, night_sky = -1;
std::vector<std::pair<float, float>> pending;  // clicks still to make
int last_click = 0;
int lighten_tries = 0;

#define PLAYER_CHECK(cond, what)                                                                       \
    do {                                                                                               \
        if (!(cond)) problems.push_back("step " + std::to_string(step) + ": " + std::string(what));    \
    } while (0)

void next(int frame) {
    step++;
    step_frame = frame;
}

// Draws the battle scene once more and reads the back buffer before anything else lands on it.
// The checks look past the weather (a storm's dark sky and its flashes, clouds over any part of
// the sky): the scene is drawn as under a clear sky, and the weather put back.
Pixels redraw(const char* name) {
    const char cirrus = sta2.has_cirrus, cumulus = sta2.has_cumulus;
    const int storm = sta2.tstorm;
    const float strike_stop = sta2.strike_stop_time;
    sta2.has_cirrus = sta2.has_cumulus = 0, sta2.tstorm = 0, sta2.strike_stop_time = 0;
    plot_scn();
    sta2.has_cirrus = cirrus, sta2.has_cumulus = cumulus, sta2.tstorm = storm, sta2.strike_stop_time = strike_stop;
    return read_back(name);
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

// Window pixel of a point seen from the eye at a heading offset, a pitch and a distance.
bool look_at(float d_psi, float the, float dist, bool on_ground, int* px, int* py) {
    const float psi = (con.view_psi + d_psi) * con.degtorad, t = the * con.degtorad;
    float x = con.view_xyz[0] + std::sin(psi) * std::cos(t) * dist;
    float z = con.view_xyz[2] - std::cos(psi) * std::cos(t) * dist;
    float y = con.view_xyz[1] + std::sin(t) * dist;
    if (on_ground) y = find_local_y(-1, x, z, "test");
    float fx, fy;
    if (!plot_world_to_window(x, y, z, &fx, &fy)) return false;
    *px = int(fx), *py = int(fy);
    return true;
}

bool inside_view(int px, int py) {
    const float x1 = (vew_x1 + mnw.xoff) * mnw.xy_scale, y1 = vew_y1 * mnw.xy_scale;
    return px > x1 + 8 && py > y1 + 8 && px < x1 + vew_dx * mnw.xy_scale - 8 && py < y1 + vew_dy * mnw.xy_scale - 8;
}

// The scene shows sky where the camera looks above the horizon and ground where it looks down at
// the terrain (both a little to the left, clear of the cockpit's text panels); returns the sky's
// brightness (r + g + b, 0..765), or -1 when no sky is in view.
float check_scene(const Pixels& p, const char* where) {
    const std::string w(where);
    float sky[3] = {-999, -999, -999}, gnd[3], sky_sum = -1;
    int sx, sy, gx, gy;
    bool sky_seen = false, ground_seen = false;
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
    if (sky_seen && sta2.tstorm == 0) PLAYER_CHECK(sky_clear, w + ": sky above the horizon");
    for (float d : {300.0f, 150.0f, 60.0f})  // the ground 60 to 300 m ahead, the first in the picture
        if (look_at(-30, 0, d, true, &gx, &gy) && inside_view(gx, gy)) {
            block_colour(p, gx, gy, gnd);
            if (sky_seen) {
                const float d_sky = std::fabs(gnd[0] - sky[0]) + std::fabs(gnd[1] - sky[1]) + std::fabs(gnd[2] - sky[2]);
                // by night both are near black; the night's check is its darker sky
                if (sta1.time_of_day != 3) PLAYER_CHECK(d_sky > 30, w + ": the ground differs from the sky");
            }
            ground_seen = true;
            break;
        }
    PLAYER_CHECK(ground_seen, w + ": the terrain is in view");
    return sky_seen ? sky_sum : -1;
}

void play(int frame) {
    // queued clicks go out one every few frames, as a hand clicks them
    if (!pending.empty() && frame % 4 == 0) {
        click(pending.front().first, pending.front().second);
        pending.erase(pending.begin());
        last_click = frame;
    }
    const int since = frame - step_frame;
    if (since > 400) {
        problems.push_back("step " + std::to_string(step) + " timed out on screen " + std::to_string(mnw.win_mode));
        gdone = 1;
        return;
    }
    switch (step) {
    case 0:  // the title screen's live feed
        if (mnw.win_mode != SCR_INTRO || since < 40) break;
        {
            const Pixels p = redraw("title");
            PLAYER_CHECK(con.view_type == 11, "the title feed is view 11");
            PLAYER_CHECK(distinct_colours(p) > 12, "the live feed shows a scene");
            // a random planet, hour and camera, under static: the machine on camera is in the picture
            const int v = scn.view_ataw;
            float fx = -1, fy = -1;
            PLAYER_CHECK(plot_world_to_window(ata1[v].x, ata1[v].y, ata1[v].z, &fx, &fy) && inside_view(int(fx), int(fy)),
                         "the title feed looks at its machine");
        }
        click(28 + 72, 320);  // Quick Game
        next(frame);
        break;
    case 1:  // the preview of the chosen planet, then one Galaxy of our own and day
        if (mnw.win_mode != SCR_QUICKPREFS || since < 30) break;
        {
            const Pixels p = redraw("quick_preview");
            PLAYER_CHECK(con.view_type == 10, "the preview is view 10");
            PLAYER_CHECK(distinct_colours(p) > 12, "the preview shows the planet");
        }
        for (int row = 4; row >= 1; --row) pending.push_back({50 + 100.0f * row, 680 + 4});  // wings 2 to 5: none
        pending.push_back({50, 660 - 20 * 8 + 4});                                            // wing 1: Galaxy
        pending.push_back({920, 420 + 4});                                                    // time: day
        next(frame);
        break;
    case 2:
        if (since < 5 || !pending.empty() || frame - last_click < 5) break;
        PLAYER_CHECK(sta1.time_of_day == 0, "day chosen");
        PLAYER_CHECK(ata2[0].type == 8 && sta1.a == 0, "a Galaxy in wing 1, piloted");
        click(862 + 72, 14);  // Arm ATAW
        next(frame);
        break;
    case 3:
    case 7:
        if (mnw.win_mode != SCR_ARMATAW || since < 10 || !pending.empty() || frame - last_click < 5) break;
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
            problems.push_back("step " + std::to_string(step) + ": the fleet cannot launch");
            gdone = 1;
            break;
        }
        click(862 + 72, 14);  // launch
        next(frame);
        break;
    case 4:  // the battle by day, from the cockpit
        if (mnw.win_mode != SCR_BATTLE || since < 60) break;
        {
            PLAYER_CHECK(con.view_type == 0, "the battle starts in the cockpit");
            const Pixels p = redraw("battle_day");
            day_sky = check_scene(p, "battle by day");
            PLAYER_CHECK(day_sky >= 0, "battle by day: sky in view");
        }
        key(27);
        next(frame);
        break;
    case 5:  // back on Quick Game: night
        if (mnw.win_mode != SCR_QUICKPREFS || since < 10) break;
        click(920, 360 + 4);
        next(frame);
        break;
    case 6:
        if (since < 5) break;
        PLAYER_CHECK(sta1.time_of_day == 3, "night chosen");
        click(862 + 72, 14);
        next(frame);
        break;
    case 8:  // the battle by night
        if (mnw.win_mode != SCR_BATTLE || since < 60) break;
        {
            const Pixels p = redraw("battle_night");
            night_sky = check_scene(p, "battle by night");
            PLAYER_CHECK(night_sky >= 0, "battle by night: sky in view");
            PLAYER_CHECK(night_sky < day_sky - 60, "the night sky is darker than the day sky");
        }
        park_pointer();
        gdone = 1;
        next(frame);
        break;
    default: break;
    }
}

}  // namespace

TEST(BattleViewPlayer, TitleFeedPreviewAndBattleByDayAndNight) {
    char dir[] = "/tmp/qr_battle_view_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    setenv("QUARRANT_PREFS_DIR", (std::string(dir) + "/settings/").c_str(), 1);
    unsetenv("QUARRANT_TEST_FRAMES");
    g_test_frame_hook = play;
    EXPECT_EQ(qrt_main(0, nullptr), 0);
    g_test_frame_hook = nullptr;
    EXPECT_EQ(step, 9) << "the walk-through stopped early";
    for (const std::string& p : problems) ADD_FAILURE() << p;
}
