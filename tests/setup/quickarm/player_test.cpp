// As a player would: the game starts on the title screen; the player opens the Quick Game screen,
// picks two ATAWs and another planet, then a damaged planet listed among the good ones (a notice,
// and the world shown before stays), goes on to Arm ATAW, changes a weapon and sees the mass
// readout change, then goes back and forth between the two screens.  The pointer moves and clicks
// are posted as window messages, so they take the same path as a real mouse.  With
// QUARRANT_SHOTS set to a folder, a screenshot of each screen is written there (BMP).
#include <sys/stat.h>
#include <unistd.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/player_walk.h"
#include "support/screen_fixture.h"
#include "battle/battle_services.h"
#include "setup/armataw.h"
#include "records/catalogue.h"
#include "setup/init_mission.h"
#include "setup/quickprefs.h"
#include "shell/event_pass.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/campaign_records.h"
#include "shell/qrt_main.h"
#include "util/alert.h"
#include "util/folder_listing.h"
#include "util/game_strings.h"

using namespace quicktest;

namespace {

Walk walk;
float mass_before = 0.0f;
int old_weapon = 0, new_weapon = 4;
char planet_before[150];
std::vector<std::string> notices;
std::string planets_folder;

// A planet whose mission file is damaged, listed among the generated ones.
const char* const BROKEN_PLANET = "ter_d_broken";

// The entries the planet list shows (the same listing the screen makes every frame), and where a
// name stands among them.
int listed_count() {
    C_to_C(pla_path, wrk_path);
    return GetDirItems(17);
}
int listed(const std::string& name) {
    const int n = listed_count();
    for (int k = 0; k < n; k++)
        if (name == g_name[k]) return k;
    return -1;
}

// The planets folder becomes one of the test's own, inside the program folder where planets are
// looked for: every generated planet linked in, and a planet whose mission file is malformed.
bool make_planets_with_a_broken_one() {
    char app[500];
    plat_app_folder(app, sizeof app);
    planets_folder = std::string(app) + "player_test_planets_" + std::to_string(getpid()) + "/";
    const std::string real = std::string(app) + "Quarrant Resources/planets/";
    const std::string cmd = "rm -rf '" + planets_folder + "' && mkdir -p '" + planets_folder + BROKEN_PLANET +
                            "' && for p in '" + real + "'*/; do ln -s \"$p\" '" + planets_folder +
                            "'\"$(basename \"$p\")\"; done";
    if (std::system(cmd.c_str()) != 0) return false;
    FILE* f = std::fopen((planets_folder + BROKEN_PLANET + "/" + BROKEN_PLANET + ".MIS").c_str(), "wb");
    if (!f) return false;
    std::fputs("I\n3 version\nx\nGarbled.\n1000\n0.2\nwindy\n", f);
    std::fclose(f);
    C_to_C(planets_folder.c_str(), pla_path);
    return true;
}
int shots_taken = 0;

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;  // bottom row first
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
};

// The frame just presented.
Shot grab() {
    Shot s;
    s.w = (int)mnw.xres;
    s.h = (int)mnw.yres;
    s.rgb.resize(size_t(s.w) * s.h * 3);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.w, s.h, GL_RGB, GL_UNSIGNED_BYTE, s.rgb.data());
    glReadBuffer(GL_BACK);
    return s;
}

void save(const Shot& s, const char* name) {
    const char* dir = std::getenv("QUARRANT_SHOTS");
    if (!dir || !*dir) return;
    std::string path = std::string(dir) + "/" + name + ".bmp";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    const int row = (s.w * 3 + 3) / 4 * 4;
    const unsigned size = 54u + unsigned(row) * unsigned(s.h);
    unsigned char h[54] = {'B', 'M'};
    auto put32 = [&](int off, unsigned v) {
        for (int k = 0; k < 4; k++) h[off + k] = (unsigned char)(v >> (8 * k));
    };
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, (unsigned)s.w);
    put32(22, (unsigned)s.h);
    h[26] = 1;
    h[28] = 24;
    std::fwrite(h, 1, 54, f);
    std::vector<unsigned char> line(row, 0);
    for (int y = 0; y < s.h; y++) {
        for (int x = 0; x < s.w; x++) {
            const unsigned char* p = s.at(x, y);
            line[x * 3] = p[2], line[x * 3 + 1] = p[1], line[x * 3 + 2] = p[0];
        }
        std::fwrite(line.data(), 1, row, f);
    }
    std::fclose(f);
    shots_taken++;
}

// Share of the pixels of a logical rectangle that differ from the interface background: a drawn
// panel, text or widget covers much of its area, an empty screen none.
float covered(const Shot& s, float x1, float y1, float x2, float y2) {
    int n = 0, drawn = 0;
    for (float y = y1; y < y2; y += 2)
        for (float x = x1; x < x2; x += 2) {
            const int px = (int)((x + mnw.xoff) * mnw.xy_scale), py = (int)(y * mnw.xy_scale);
            if (px < 0 || py < 0 || px >= s.w || py >= s.h) continue;
            const unsigned char* p = s.at(px, py);
            n++;
            if (std::abs(p[0] - (int)r_back) + std::abs(p[1] - (int)g_back) + std::abs(p[2] - (int)b_back) > 24)
                drawn++;
        }
    return n ? (float)drawn / (float)n : 0.0f;
}

// What the current screen draws in one more frame, without a click.
std::vector<Text> screen_texts() {
    const int clicked = mnw.mouse_clicked;
    mnw.mouse_clicked = 0;
    std::vector<Text> t = texts([] {
        if (mnw.win_mode == SCR_QUICKPREFS) handle_quickprefs();
        if (mnw.win_mode == SCR_ARMATAW) handle_armataw();
    });
    mnw.mouse_clicked = clicked;
    return t;
}

void play(int frame) {
    if (walk.timed_out(frame, 300)) return;
    const int since = walk.since(frame);
    switch (walk.step) {
    case 0:  // the title screen, then its Quick Game button
        if (mnw.win_mode == SCR_INTRO && since >= 20) {
            save(grab(), "1_title");
            walk.check(make_planets_with_a_broken_one(), "a planets folder with a damaged planet");
            // from here until the damaged planet has been seen, alerts are noted instead of shown:
            // a box left open would hold the walk-through up
            notices.clear();
            util_alert_hook = [](int, const char* l1, const char* l2, const char*, const char*, int type) {
                notices.push_back(std::to_string(type) + " " + l1 + " / " + l2);
            };
            click(28 + 72, 320);
            walk.next(frame);
        }
        break;
    case 1:  // Quick Game: two ATAWs, then the planet one row below the current one (or above it)
        if (mnw.win_mode != SCR_QUICKPREFS || since < 10) break;
        {
            const auto t = screen_texts();
            walk.check(count(t, "WING  :") == 5, "five fleet rows");
            walk.check(find(t, "aluminum") != nullptr, "difficulty buttons");
            walk.check(sta1.pla_name[0] != 0, "a planet is chosen");
        }
        std::snprintf(planet_before, sizeof planet_before, "%s", sta1.pla_name);
        click(50, 640 + 4);  // row 1 Atlantic
        walk.next(frame);
        break;
    case 2:
        if (since < 3) break;
        click(150, 620 + 4);  // row 2 Olympic
        walk.next(frame);
        break;
    case 3:  // a good planet next to the current one: the row below, or above at the list's end
        if (since < 3) break;
        {
            const int count = listed_count(), centre = listed(sta1.pla_name), below = centre + 1;
            const bool take_below = below < count && std::string(g_name[below]) != BROKEN_PLANET;
            const int target = take_below                                         ? below
                               : std::string(g_name[centre - 1]) != BROKEN_PLANET ? centre - 1
                                                                                  : centre - 2;
            walk.check(centre >= 0 && target >= 0, "the current planet is listed");
            click(700, 573 + 5 - 10.0f * (float)(target - centre));
        }
        walk.next(frame);
        break;
    case 4:
        if (since < 20) break;
        {
            walk.check(ata2[0].type == CLASS_ATLANTIC && ata2[1].type == CLASS_OLYMPIC, "two ATAWs chosen");
            walk.check(std::string(sta1.pla_name) != planet_before, "another planet chosen");
            const Shot s = grab();
            save(s, "2_quick_game");
            walk.check(covered(s, 26, 470, 520, 700) > 0.05f, "fleet rows drawn");
            walk.check(covered(s, 660, 440, 980, 706) > 0.3f, "planet list drawn");
            walk.check(covered(s, 708, 48, 985, 325) > 0.3f, "preview panel drawn");
            const auto t = screen_texts();
            walk.check(find(t, sta1.pla_name) != nullptr, "the chosen planet is listed");
            walk.check(count_exact(t, "Olympic") == 6, "row labels and the preview caption");
        }
        // the damaged planet among the good ones: its row, counted from the centre row
        {
            const int broken = listed(BROKEN_PLANET), centre = listed(sta1.pla_name);
            walk.check(broken >= 0 && centre >= 0 && std::abs(broken - centre) <= 10, "the damaged planet is listed");
            std::snprintf(planet_before, sizeof planet_before, "%s", sta1.pla_name);
            walk.check(notices.empty(), "no alert on the way to the damaged planet");
            notices.clear();
            click(700, 573 + 5 - 10.0f * (float)(broken - centre));
        }
        walk.next(frame);
        break;
    case 5:  // the damaged planet: a notice, and the world shown before stays
        if (since < 20) break;
        util_alert_hook = nullptr;
        {
            int shown = 0;
            for (const std::string& n : notices)
                if (n.rfind("15 Can't open mission file!", 0) == 0) shown++;
            walk.check(shown == 1, "one notice says the mission file cannot be read");
            walk.check(std::string(sta1.pla_name) == planet_before, "the planet chosen before is kept");
            walk.check(std::string(world_built_planet()) == planet_before, "its world stays loaded");
            walk.check(mnw.win_mode == SCR_QUICKPREFS, "the game goes on on the Quick Game screen");
        }
        click(862 + 72, 14);  // "    Arm ATAW     "
        walk.next(frame);
        break;
    case 6:  // Arm ATAW: note the mass, change the weapon on mount 2
        if (mnw.win_mode != SCR_ARMATAW || since < 10) break;
        walk.check(sta1.a == 0, "the lowest slot of the team is piloted");
        {
            // the title battle may have left more of the fleet rows filled: size from what is there
            int n_own = 0, best = 0;
            for (int a = 0; a < 20; a++) {
                if (is_our_team(a)) n_own++;
                if (is_human_class(ata2[a].type) && ata2[a].type > best) best = ata2[a].type;
            }
            const int n = arm_opponent_count(n_own, sta1.difficulty);
            for (int a = 10; a < 20; a++)
                walk.check((a < 10 + n) == (ata2[a].type >= FIRST_ALIEN_CLASS), "aliens in the first opponent slots");
            walk.check(ast[SIDE_HUMAN].tech_wpn == arm_tech_from_class(best), "technology from the best class");
        }
        mass_before = ata2[0].config_mass;
        {
            const auto t = screen_texts();
            char m[16];
            std::snprintf(m, sizeof m, "%06d", (int)(mass_before + 0.5f));
            walk.check(find(t, m) != nullptr, std::string("mass readout ") + m);
        }
        old_weapon = ata2[0].wpn_opt[1];
        new_weapon = old_weapon == 4 ? 2 : 4;  // a Pulse Laser, or Stingers where it already is
        click(50 + 150, 690 - 20 * (float)new_weapon + 4);
        walk.next(frame);
        break;
    case 7:
        if (since < 5) break;
        {
            walk.check(ata2[0].wpn_opt[1] == new_weapon, "the new weapon on mount 2");
            const float expect = mass_before - wpn_mas[old_weapon] + wpn_mas[new_weapon];
            walk.check(std::fabs(ata2[0].config_mass - expect) < 0.5f, "mass changes by the weapons' difference");
            const auto t = screen_texts();
            char m[16];
            std::snprintf(m, sizeof m, "%06d", (int)(expect + 0.5f));
            const Text* total = find(t, m);
            walk.check(total != nullptr, std::string("mass readout shows ") + m);
            walk.check(find(t, new_weapon == 4 ? "The pulse laser is a short range weapon"
                                               : "The stinger missile is a short-range") != nullptr,
                       "weapon description");
            walk.check(find(t, "Power reserve:") != nullptr, "power budget");
            const Shot s = grab();
            save(s, "3_arm_ataw");
            walk.check(covered(s, 38, 275, 689, 335) > 0.3f, "description panel drawn");
            walk.check(covered(s, 699, 48, 986, 335) > 0.3f, "preview panel drawn");
        }
        click(732 + 72, 14);  // back to Quick Game
        walk.next(frame);
        break;
    case 8:
        if (mnw.win_mode != SCR_QUICKPREFS || since < 10) break;
        walk.check(ata2[0].type == CLASS_ATLANTIC && ata2[1].type == CLASS_OLYMPIC, "the fleet is kept");
        save(grab(), "4_quick_game_again");
        click(862 + 72, 14);
        walk.next(frame);
        break;
    case 9:
        if (mnw.win_mode != SCR_ARMATAW || since < 10) break;
        walk.check(ata2[0].wpn_opt[1] == new_weapon, "the loadout is kept");
        save(grab(), "5_arm_ataw_again");
        walk.finish(frame);
        break;
    default: break;
    }
}

}  // namespace

using QuickArmPlayer = quicktest::WalkTest;

TEST_F(QuickArmPlayer, TitleQuickGameArmAtawAndBack) {
    play_walk(walk, play, 10);
    util_alert_hook = nullptr;
    if (!planets_folder.empty() && std::system(("rm -rf '" + planets_folder + "'").c_str()) != 0)
        ADD_FAILURE() << "remove " << planets_folder;
}
