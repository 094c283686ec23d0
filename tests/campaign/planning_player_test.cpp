// As a player would, in the game's own window: from the title screen to Strategic Game, a galaxy
// size and difficulty picked on the set-up screen (the size picked again, for a new galaxy, while
// Earth has no planet in reach), on to the planning screen; an ATAW built at Earth, the turn
// ended, the ATAW selected and dragged to a neighbouring planet (the map turned first while every
// planet in reach crowds another on the screen); the campaign saved from the File menu, Quit, a
// second start that loads it from the menu and finds the same galaxy and the same move order on
// the planning screen.  Pointer and keys are posted as window messages; the pictures are read from
// the back buffer of finished frames (QUARRANT_SHOTS=folder keeps them as PNG files).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "gfx/draw.h"
#include "platform/platform.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/campaign_records.h"
#include "shell/qrt_main.h"
#include "support/player_pixels.h"
#include "support/player_walk.h"
#include "support/png_shot.h"
#include "util/folder_listing.h"

namespace {

quicktest::Walk walk;
std::vector<std::string>& problems = walk.problems;
int& step = walk.step;
long long step_pass = -1, last_pass = -1;
int run = 1;

#define PLAYER_CHECK(cond, what)                                                                                \
    do {                                                                                                        \
        if (!(cond))                                                                                            \
            problems.push_back("run " + std::to_string(run) + " step " + std::to_string(step) + ": " + (what)); \
    } while (0)

using quicktest::click;
using quicktest::key;
using quicktest::menu_item;
using quicktest::pixel;
using quicktest::Pixels;
using quicktest::read_back;

// A drag's steps: the button pressed at one place, the pointer moved, the button let go.
void move_to(float x, float y) { plat_post_message(PLAT_WM_MOUSEMOVE, 0, pixel(x, y)); }
void press(float x, float y) {
    move_to(x, y);
    plat_post_message(PLAT_WM_LBUTTONDOWN, 0, pixel(x, y));
}
void release(float x, float y) { plat_post_message(PLAT_WM_LBUTTONUP, 0, pixel(x, y)); }

// The game's clock (the sum of its steps, which the cameras ease by) at the start of the step: the
// cameras are waited for by it; a step is given up by the walk's limit on the wall clock.
float game_time = 0, step_time = 0;
void next() {
    walk.next(int(mnw.cntr));
    step_pass = mnw.cntr;
    step_time = game_time;
}
float elapsed() { return game_time - step_time; }
long long waited() { return mnw.cntr - step_pass; }
// The same step over again, its clocks started anew.
void again() {
    --step;
    next();
}

// With QUARRANT_SHOTS set, the frame about to be shown is kept there as <name>.png; the checks read
// it with read_back (support/player_pixels.h).
void keep(const char* name) {
    const char* dir = std::getenv("QUARRANT_SHOTS");
    if (dir && *dir) png_shot(std::string(dir) + "/" + name + ".png", 0, 0, int(mnw.xres), int(mnw.yres));
}
// Distinct colours (coarsely binned) and lit pixels in a box of interface units.
void survey(const Pixels& s, float x1, float y1, float x2, float y2, int* colours, int* lit) {
    std::set<int> bins;
    *lit = 0;
    for (float y = y1; y < y2; y += 2)
        for (float x = x1; x < x2; x += 2) {
            const int px = int((x + mnw.xoff) * mnw.xy_scale), py = int(y * mnw.xy_scale);
            if (px < 0 || py < 0 || px >= s.w || py >= s.h) continue;
            const unsigned char* c = s.at(px, py);
            bins.insert((c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4));
            if (c[0] + c[1] + c[2] > 120) ++*lit;
        }
    *colours = int(bins.size());
}

// What the first run leaves for the second to find.
pla_struct pla_saved[PLA_MAX];
int num_pla_saved = 0, target = -1, new_galaxies = 0, map_turns = 0;
std::string saved_name, saved_path;
float drag_x = 0, drag_y = 0, menu_tx, menu_ty, menu_ix, menu_iy;

// A planet an ATAW at Earth can be sent to with the energy in hand: not a black hole, and a path
// to it clear of black holes.
bool in_reach(int p) {
    return p != HOME_HUMAN && pla[p].type != PLA_BLACKHOLE && !found_blackhole(pla[HOME_HUMAN].xyz, pla[p].xyz) &&
           find_enr(0, planet_dis(HOME_HUMAN, p)) <= ast[SIDE_HUMAN].enr;
}
bool earth_has_reach() {
    for (int p = 0; p < sta2.num_pla; ++p)
        if (in_reach(p)) return true;
    return false;
}

// The neighbour of Earth the ATAW is dragged to: the nearest planet in reach that stands on the map.
int pick_neighbour() {
    int best = -1;
    float best_dis = 1e9f;
    for (int p = 0; p < sta2.num_pla; ++p) {
        if (!in_reach(p)) continue;
        float x, y;
        if (!galaxy_screen_pos(p, &x, &y) || x < 60 || x > 715 || y < 170 || y > 680) continue;
        // the neighbour must stand apart on the screen, so the pointer picks it and not another
        bool apart = true;
        for (int q = 0; q < sta2.num_pla; ++q) {
            float qx, qy;
            if (q != p && galaxy_screen_pos(q, &qx, &qy) && std::hypot(qx - x, qy - y) < 14) apart = false;
        }
        if (!apart) continue;
        const float d = planet_dis(HOME_HUMAN, p);
        if (d < best_dis) {
            best_dis = d;
            best = p;
        }
    }
    return best;
}

void first_run() {
    switch (step) {
    case 0:  // title: Strategic Game
        if (mnw.win_mode == SCR_INTRO && waited() > 15) {
            click(28 + 72, 350);
            next();
        }
        break;
    case 1:  // set-up: a moderate galaxy, rubber difficulty
        if (mnw.win_mode == SCR_STRATPREFS && waited() > 10) {
            click(95, 650 + 4);
            next();
        }
        break;
    case 2:
        if (waited() > 5) {
            click(95, 510 + 4);
            next();
        }
        break;
    case 3:  // the preview turns to its view
        if (waited() > 10 && elapsed() > 3) {
            PLAYER_CHECK(sta2.size == 3 && sta2.num_pla == 31, "the moderate galaxy has 31 planets");
            PLAYER_CHECK(sta1.difficulty == 2, "rubber is difficulty 2");
            const Pixels s = read_back(nullptr);
            int colours, lit;
            survey(s, 180, 58, 976, 692, &colours, &lit);
            PLAYER_CHECK(colours > 25 && lit > 100, "the preview shows the galaxy");
            if (!earth_has_reach()) {
                // Earth walled in by black holes: every planet the energy in hand reaches lies
                // behind one.  A new galaxy, by another size and the moderate one again.
                PLAYER_CHECK(++new_galaxies <= 5, "one of six galaxies gives Earth a neighbour in reach");
                if (new_galaxies > 5) {
                    gdone = 1;
                    break;
                }
                click(95, 670 + 4);  // present
                step = 0;
                next();
                break;
            }
            keep("campaign_setup");
            click(862 + 72, 14);  // on to galactic planning
            next();
        }
        break;
    case 4:  // planning: wait for the camera to settle, then pick Earth on the map
        if (mnw.win_mode == SCR_GALAXY && elapsed() > 4) {
            float x, y;
            PLAYER_CHECK(galaxy_screen_pos(HOME_HUMAN, &x, &y), "Earth is on the map");
            click(x, y);
            next();
        }
        break;
    case 5:
        if (waited() > 5) {
            PLAYER_CHECK(pla_sel == HOME_HUMAN, "a click on Earth selects it");
            click(923, 379);  // Build ATAW fleet! (a Genesis)
            next();
        }
        break;
    case 6:
        if (waited() > 5) {
            PLAYER_CHECK(pla[HOME_HUMAN].fleet_typ[0] == CLASS_GENESIS, "a Genesis stands at Earth");
            PLAYER_CHECK(std::fabs(ast[SIDE_HUMAN].cre - 300) < 0.5f, "the build cost 700 credits");
            const Pixels s = read_back(nullptr);
            int colours, lit;
            survey(s, 48, 160, 726, 692, &colours, &lit);
            PLAYER_CHECK(colours > 25 && lit > 100, "the map shows the galaxy");
            survey(s, 756, 474, 976, 692, &colours, &lit);
            PLAYER_CHECK(lit > 50, "the close-up shows Earth");
            survey(s, 811, 238, 921, 350, &colours, &lit);
            PLAYER_CHECK(lit > 20, "the fleet list shows the new ATAW");
            keep("campaign_planning_built");
            click(892, 14);  // End turn and Launch Offensives!
            next();
        }
        break;
    case 7:  // the turn is resolved; a new one begins with the ATAW ready
        if (mnw.win_mode == SCR_GALAXY && !sta2.turn_in_progress && pla[HOME_HUMAN].fleet_red[0] == 1 &&
            waited() > 20) {
            PLAYER_CHECK(pla_sel == HOME_HUMAN, "Earth stays selected");
            click(822 - 47, 330 + 4);  // Select
            next();
        }
        break;
    case 8:  // after a turn of the map, its camera settles first
        if (waited() > 5 && (map_turns == 0 || elapsed() > 4)) {
            PLAYER_CHECK(pla[HOME_HUMAN].fleet_sel[0] == 1, "the ATAW is selected");
            target = pick_neighbour();
            if (target < 0 && earth_has_reach() && map_turns < 7) {
                // every planet in reach crowds another on the screen: the map turned 45 degrees
                for (int k = 0; k < 9; ++k) key(37);  // Left arrow, 5 degrees a press
                ++map_turns;
                again();
                break;
            }
            PLAYER_CHECK(target >= 0, "Earth has a neighbour in reach");
            if (target < 0) {
                gdone = 1;
                break;
            }
            float x, y;
            galaxy_screen_pos(HOME_HUMAN, &x, &y);
            press(x, y);
            galaxy_screen_pos(target, &drag_x, &drag_y);
            next();
        }
        break;
    case 9:  // drag over a few frames
        if (waited() > 2 && waited() < 12) {
            float x, y;
            galaxy_screen_pos(HOME_HUMAN, &x, &y);
            const float f = float(waited() - 2) / 9;
            move_to(x + (drag_x - x) * f, y + (drag_y - y) * f);
        }
        if (waited() == 14) {
            const Pixels s = read_back(nullptr);
            keep("campaign_planning_drag");
            release(drag_x, drag_y);
            next();
        }
        break;
    case 10:
        if (waited() > 5) {
            PLAYER_CHECK(pla[HOME_HUMAN].fleet_des[0] == target, "the drag orders the ATAW to the neighbour");
            PLAYER_CHECK(pla_sel == HOME_HUMAN, "the drag keeps Earth selected");
            move_to(500, 400);
            keep("campaign_planning_ordered");
            PLAYER_CHECK(menu_item(100, &menu_tx, &menu_ty, &menu_ix, &menu_iy), "the menus have Save");
            click(menu_tx, menu_ty);
            next();
        }
        break;
    case 11:
        if (waited() > 3) {
            click(menu_ix, menu_iy);
            next();
        }
        break;
    case 12:  // the save browser: type a name and press Enter
        if (mnw.top_win == WIN_SAVE && waited() > 3) {
            saved_name = "CAMP" + std::to_string(getpid() % 100000);
            for (char c : saved_name) key((unsigned char)c);
            key(13);
            next();
        }
        break;
    case 13:
        if (mnw.top_win == 0 && waited() > 5) {
            saved_path = msc.saved_game_path;
            FILE* f = fopen(saved_path.c_str(), "rb");
            long size = -1;
            if (f) {
                fseek(f, 0, SEEK_END);
                size = ftell(f);
                fclose(f);
            }
            PLAYER_CHECK(size == 125457, "the save wrote the whole campaign to " + saved_path);
            PLAYER_CHECK(msc.game_dirty == 0, "a saved campaign is not changed");
            memcpy(pla_saved, pla, sizeof pla);
            num_pla_saved = sta2.num_pla;
            move_to(-1, -1);
            plat_post_message(PLAT_WM_CLOSE, 0, 0);  // Quit
            next();
        }
        break;
    default: break;
    }
}

void second_run() {
    switch (step) {
    case 0:
        if (mnw.win_mode == SCR_INTRO && waited() > 15) {
            PLAYER_CHECK(menu_item(101, &menu_tx, &menu_ty, &menu_ix, &menu_iy), "the menus have Load");
            click(menu_tx, menu_ty);
            next();
        }
        break;
    case 1:
        if (waited() > 3) {
            click(menu_ix, menu_iy);
            next();
        }
        break;
    case 2:  // the load browser lists the saved games: click ours
        if (mnw.top_win == WIN_OPEN && waited() > 3) {
            int count = 0, mine = -1;
            for (int i = 0; i < 1000 && g_name[i][0]; ++i, ++count)
                if (saved_path.size() >= strlen(g_name[i]) &&
                    strcasecmp(saved_path.c_str() + saved_path.size() - strlen(g_name[i]), g_name[i]) == 0)
                    mine = i;
            PLAYER_CHECK(mine >= 0, "the saved game is listed");
            if (mine < 0) {
                gdone = 1;
                break;
            }
            click(28 + 60, 168.0f - 10 * float(mine - count / 2));
            next();
        }
        break;
    case 3:
        if (mnw.win_mode == SCR_GALAXY && mnw.top_win == 0 && waited() > 10 && elapsed() > 3) {
            PLAYER_CHECK(sta2.game_type == GAME_STRATEGIC && sta2.num_pla == num_pla_saved,
                         "the loaded campaign has its galaxy");
            bool same = true;
            for (int p = 0; p < num_pla_saved; ++p)
                same = same && pla[p].type == pla_saved[p].type && pla[p].owner == pla_saved[p].owner &&
                       memcmp(pla[p].xyz, pla_saved[p].xyz, sizeof pla[p].xyz) == 0 &&
                       strcmp(pla[p].name, pla_saved[p].name) == 0;
            PLAYER_CHECK(same, "every planet is where and what it was");
            PLAYER_CHECK(pla[HOME_HUMAN].fleet_typ[0] == CLASS_GENESIS && pla[HOME_HUMAN].fleet_des[0] == target,
                         "the ATAW at Earth still has its order");
            const Pixels s = read_back(nullptr);
            int colours, lit;
            survey(s, 48, 160, 726, 692, &colours, &lit);
            PLAYER_CHECK(colours > 25 && lit > 100, "the map shows the loaded galaxy");
            keep("campaign_planning_loaded");
            move_to(-1, -1);
            plat_post_message(PLAT_WM_CLOSE, 0, 0);
            next();
        }
        break;
    default: break;
    }
}

void drive() {
    if (mnw.cntr == last_pass) return;  // once per event pass
    last_pass = mnw.cntr;
    game_time += mnw.prd;
    if (step_pass < 0) {
        step_pass = mnw.cntr;
        step_time = game_time;
        walk.step_wall = quicktest::wall_seconds();
    }
    if (run == 1) first_run();
    else second_run();
}

}  // namespace

using PlanningPlayer = quicktest::WalkTest;

TEST_F(PlanningPlayer, BuildMoveSaveQuitAndLoadTheCampaign) {
    g_before_swap_hook = drive;
    EXPECT_EQ(quicktest::play_game(walk, nullptr), 0);
    EXPECT_EQ(step, 14) << "the first run stopped early";
    for (const std::string& p : problems) ADD_FAILURE() << p;
    problems.clear();

    if (!saved_path.empty()) {
        run = 2;
        step = 0;
        step_pass = -1;
        last_pass = -1;
        EXPECT_EQ(quicktest::play_game(walk, nullptr), 0);
        EXPECT_EQ(step, 4) << "the second run stopped early";
        for (const std::string& p : problems) ADD_FAILURE() << p;
        remove(saved_path.c_str());
    }
    g_before_swap_hook = nullptr;
}
