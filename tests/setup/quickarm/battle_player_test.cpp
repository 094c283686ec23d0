// As a player would, from the title screen into a battle and back: Quick Game with one Galaxy,
// Arm ATAW, "Launch ATAWs!"; in the battle the throttle keys walk the machine forward and stop it,
// the mouse taken as the stick (a click in the middle of the screen) turns it, the space bar held
// down fires its guns; Escape goes back to Quick Game.  Keys and clicks are posted as window
// messages, so they take the same path as a real keyboard and mouse.  No alert comes up on the
// way and the log has nothing to report.
#include <fstream>
#include <sstream>

#include "battle/battle_services.h"
#include "setup/armataw.h"
#include "support/player_walk.h"
#include "records/catalogue.h"
#include "shell/screen_switch.h"
#include "util/alert.h"
#include "util/numeric.h"

using namespace quicktest;

namespace {

Walk walk;
std::vector<std::string> alerts;
std::vector<std::pair<float, float>> pending;  // clicks still to make, one every few frames
int last_click = 0;
int arm_tries = 0;
float battle_time = 0;  // simulated seconds of battle so far (the sum of the steps)
float mark_time = 0, mark_x = 0, mark_z = 0, mark_psi = 0;
int ammo_before = 0, firings = 0;
float ready_before[ATAW_MOUNTS];

int ammo_left() {
    int n = 0;
    for (int w = 0; w < ata2[0].wpnDIM && w < ATAW_MOUNTS; ++w) n += ata2[0].wpn_ammo[w];
    return n;
}

void mark() {
    mark_time = battle_time;
    mark_x = ata1[0].x;
    mark_z = ata1[0].z;
    mark_psi = ata1[0].psi;
}

// Metres walked along the heading held at the mark, forward positive.
float walked_forward() {
    const float d = con.degtorad * mark_psi;
    return (ata1[0].x - mark_x) * std::sin(d) - (ata1[0].z - mark_z) * std::cos(d);
}

// The player's machine carries one Vulcan Autocannon on its first mount and nothing else, so the
// trigger fires that gun.
bool only_a_vulcan() {
    const ata2_struct& s = ata2[0];
    for (int w = 0; w < s.wpnDIM && w < ATAW_MOUNTS; ++w)
        if (s.wpn_opt[w] != (w == 0 ? 1 : 0)) return false;
    return true;
}

// The launch goes ahead (no notice holds it up): every machine of the player's team within its
// mass, and the player's own with a gun.
bool may_launch() {
    for (int a = 0; a < ATAW_SLOTS; ++a)
        if (is_our_team(a) && ata2[a].type != NO_CLASS && ata2[a].config_mass > max_mass[ata2[a].type]) return false;
    const ata2_struct& s = ata2[0];
    if (s.type == NO_CLASS) return false;
    for (int w = 0; w < s.wpnDIM && w < ATAW_MOUNTS; ++w)
        if (s.wpn_opt[w] == 1 || s.wpn_opt[w] == 6 || s.wpn_opt[w] == 14) return true;
    return false;
}

void play(int frame) {
    if (!pending.empty() && frame - last_click >= 4) {
        click(pending.front().first, pending.front().second);
        pending.erase(pending.begin());
        last_click = frame;
    }
    if (mnw.win_mode == SCR_BATTLE) battle_time += mnw.prd;
    if (walk.timed_out()) return;
    switch (walk.step) {
    case 0:  // the title screen, then its Quick Game button
        if (!walk.shown(SCR_INTRO, frame)) break;
        alerts.clear();
        util_alert_hook = [](int, const char* l1, const char* l2, const char*, const char*, int type) {
            alerts.push_back(std::to_string(type) + " " + (l1 ? l1 : "") + " / " + (l2 ? l2 : ""));
        };
        click(28 + 72, 320);
        walk.next(frame);
        break;
    case 1:  // Quick Game: wings 2 to 5 empty, a Galaxy in wing 1, then Arm ATAW
        if (!walk.shown(SCR_QUICKPREFS, frame)) break;
        for (int row = 4; row >= 1; --row) pending.push_back({50 + 100.0f * row, 680 + 4});
        pending.push_back({50, 660 - 20 * 8 + 4});
        walk.next(frame);
        break;
    case 2:
        if (!pending.empty() || frame - last_click < 5) break;
        walk.check(ata2[0].type == CLASS_GALAXY && sta1.a == 0, "a Galaxy in wing 1, piloted");
        click(862 + 72, 14);  // "    Arm ATAW     "
        walk.next(frame);
        break;
    case 3:  // Arm ATAW: a Vulcan Autocannon on the first mount, the others taken off
        if (!walk.shown(SCR_ARMATAW, frame) || !pending.empty() || frame - last_click < 5) break;
        if (!only_a_vulcan() && arm_tries++ < 8) {
            if (ata2[0].wpn_opt[0] != 1) pending.push_back({50, 690 - 20 * 1 + 4});
            for (int m = ata2[0].wpnDIM - 1; m >= 1; --m)
                if (ata2[0].wpn_opt[m] != 0) {
                    pending.push_back({50 + 150.0f * m, 690 + 4});
                    break;
                }
            break;
        }
        if (!may_launch()) {
            std::string why;
            for (int a = 0; a < ATAW_SLOTS; ++a)
                if (is_our_team(a) && ata2[a].type != NO_CLASS)
                    why += " slot " + std::to_string(a) + " class " + std::to_string(ata2[a].type) + " mass " +
                           std::to_string(int(ata2[a].config_mass)) + "/" +
                           std::to_string(int(max_mass[ata2[a].type])) + " mount 0 " +
                           std::to_string(ata2[a].wpn_opt[0]) + ";";
            walk.check(false, "the Galaxy armed with a gun and within its mass:" + why);
            gdone = 1;
            break;
        }
        click(862 + 72, 14);  // "Launch ATAWs!"
        walk.next(frame);
        break;
    case 4:  // the battle: a second of it to settle, then full throttle
        walk.wait_for("a second of battle");
        if (!walk.shown(SCR_BATTLE, frame) || battle_time < 1) break;
        walk.check(sta2.game_type == GAME_QUICK && ata2[0].type == CLASS_GALAXY,
                   "a quick game with the player's Galaxy");
        walk.check(ata1[0].integrity > 0, "the player's machine stands");
        key('9');
        mark();
        walk.next(frame);
        break;
    case 5:  // it walks forward: within six seconds of battle at full throttle (the step ends as
             // soon as the checks hold)
        walk.wait_for("six seconds of battle at full throttle, or the throttle up and 6 m walked");
        if (battle_time - mark_time < 6 && !(ata2[0].thro_act > 0.9f && walked_forward() > 6)) break;
        walk.check(ata2[0].thro_act > 0.9f, "the throttle follows the key");
        walk.check(walked_forward() > 6,
                   "the machine walks forward at full throttle (walked " + std::to_string(walked_forward()) + " m)");
        key('1');
        mark();
        walk.next(frame);
        break;
    case 6:  // it stops within four seconds, then the mouse becomes the stick and pulls right
        walk.wait_for("four seconds of battle at the stop key, or the throttle taken back and the machine standing");
        if (battle_time - mark_time < 4 &&
            !(std::fabs(ata2[0].thro_act) < 0.35f && std::hypot(ata2[0].vx_wrl_ave, ata2[0].vz_wrl_ave) < 1))
            break;
        walk.check(std::fabs(ata2[0].thro_act) < 0.35f, "the stop key takes the throttle back");
        click(512, 384);
        walk.next(frame);
        break;
    case 7:
        walk.wait_for("a click in the middle to make the mouse the stick");
        if (mnw.mouse_is_joy != 1) break;
        plat_post_message(PLAT_WM_MOUSEMOVE, 0, pixel(512 + 80, 384));
        mark();
        walk.next(frame);
        break;
    case 8:  // it turns right, by more than 20 degrees within four seconds
        walk.wait_for("four seconds of battle with the stick to the right, or 20 degrees turned");
        if (battle_time - mark_time < 4 && !(fltwrap(ata1[0].psi - mark_psi, -180, 180) > 20)) break;
        {
            const float turned = fltwrap(ata1[0].psi - mark_psi, -180, 180);
            walk.check(turned > 20, "the stick turns the machine right (turned " + std::to_string(turned) + " deg)");
        }
        plat_post_message(PLAT_WM_MOUSEMOVE, 0, pixel(512, 384));
        click(512, 384);  // the mouse is a pointer again
        walk.next(frame);
        break;
    case 9:  // the space bar held down fires
        walk.wait_for("a second click to give the pointer back");
        if (mnw.mouse_is_joy != 0) break;
        ammo_before = ammo_left();
        for (int w = 0; w < ATAW_MOUNTS; ++w) ready_before[w] = ata2[0].wpn_ready_time[w];
        firings = 0;
        key_down(' ');
        mark();
        walk.next(frame);
        break;
    case 10:  // held until the gun has fired ten times: the gun reloads on the wall clock and the
              // battle steps on its own, so a count of firings says more than a stretch of either
        for (int w = 0; w < ATAW_MOUNTS; ++w)
            if (ata2[0].wpn_ready_time[w] != ready_before[w]) {
                ++firings;
                ready_before[w] = ata2[0].wpn_ready_time[w];
            }
        walk.wait_for("ten firings while the space bar is down (" + std::to_string(firings) + " so far, " +
                      std::to_string(mnw.fire_key_is_down) + " trigger)");
        if (firings < 10) break;
        walk.check(ammo_before - ammo_left() >= firings, "the guns use their ammunition (" +
                                                             std::to_string(ammo_before - ammo_left()) +
                                                             " rounds for " + std::to_string(firings) + " firings)");
        key_up(' ');
        walk.next(frame);
        break;
    case 11:  // the trigger let go; Escape leaves the battle
        walk.wait_for("the trigger let go with the key");
        if (mnw.fire_key_is_down != 0) break;
        key(27);
        walk.next(frame);
        break;
    case 12:
        if (!walk.shown(SCR_QUICKPREFS, frame)) break;
        walk.check(alerts.empty(), "no alert on the way");
        for (const std::string& a : alerts) walk.check(false, "alert: " + a);
        util_alert_hook = nullptr;
        walk.finish(frame);
        break;
    default: break;
    }
}

}  // namespace

using BattlePlayer = quicktest::WalkTest;

TEST_F(BattlePlayer, LaunchWalkTurnFireAndEscape) {
    play_walk(walk, play, 13);
    util_alert_hook = nullptr;
    // the log: what start-up reports about the machine, and nothing else
    std::ifstream log(folder().path() + "/Error.out");
    ASSERT_TRUE(log.good());
    std::stringstream text;
    text << log.rdbuf();
    const std::string all = text.str();
    const size_t end_of_start = all.find("num_tex_units");
    ASSERT_NE(end_of_start, std::string::npos) << all;
    const std::string rest = all.substr(all.find('\n', end_of_start) + 1);
    EXPECT_EQ(rest.find_first_not_of(" \n"), std::string::npos) << "the log reports:\n" << rest;
}
