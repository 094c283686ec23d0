// As a player would: the game starts on the title screen; the player opens the Quick Game screen,
// picks two ATAWs and another planet, goes on to Arm ATAW, changes a weapon and sees the mass
// readout change, then goes back and forth between the two screens.  The pointer moves and clicks
// are posted as window messages, so they take the same path as a real mouse.  With
// QUARRANT_SHOTS set to a folder, a screenshot of each screen is written there (BMP).
#include <gtest/gtest.h>
#include <unistd.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "player_input.h"
#include "screen_fixture.h"
#include "battle/battle_services.h"
#include "setup/armataw.h"
#include "setup/catalogue.h"
#include "setup/quickprefs.h"
#include "shell/kv_mnw.h"
#include "shell/kv_types.h"
#include "shell/qrt_main.h"

using namespace quicktest;

namespace {

std::vector<std::string> problems;
#define PLAYER_CHECK(cond, what)                                                               \
    do {                                                                                       \
        if (!(cond)) problems.push_back(std::string("step ") + std::to_string(step) + ": " + (what)); \
    } while (0)

int step = 0;
int step_frame = 0;  // frame at which the current step began
float mass_before = 0.0f;
int old_weapon = 0, new_weapon = 4;
char planet_before[150];
bool tried_above = false;
int shots_taken = 0;

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;  // bottom row first
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
};

// The frame just presented.
Shot grab()
{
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

void save(const Shot& s, const char* name)
{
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
float covered(const Shot& s, float x1, float y1, float x2, float y2)
{
    int n = 0, drawn = 0;
    for (float y = y1; y < y2; y += 2)
        for (float x = x1; x < x2; x += 2) {
            const int px = (int)((x + mnw.xoff) * mnw.xy_scale), py = (int)(y * mnw.xy_scale);
            if (px < 0 || py < 0 || px >= s.w || py >= s.h) continue;
            const unsigned char* p = s.at(px, py);
            n++;
            if (std::abs(p[0] - (int)r_back) + std::abs(p[1] - (int)g_back) + std::abs(p[2] - (int)b_back) > 24) drawn++;
        }
    return n ? (float)drawn / (float)n : 0.0f;
}

// What the current screen draws in one more frame, without a click.
std::vector<Text> screen_texts()
{
    const int clicked = mnw.mouse_clicked;
    mnw.mouse_clicked = 0;
    std::vector<Text> t = texts([] {
        if (mnw.win_mode == 4) handle_quickprefs();
        if (mnw.win_mode == 7) handle_armataw();
    });
    mnw.mouse_clicked = clicked;
    return t;
}

void next(int frame)
{
    step++;
    step_frame = frame;
}

void play(int frame)
{
    const int since = frame - step_frame;
    if (since > 300) {  // a step that never completes ends the run
        problems.push_back("step " + std::to_string(step) + " timed out on screen " + std::to_string(mnw.win_mode));
        gdone = 1;
        return;
    }
    switch (step) {
    case 0:  // the title screen, then its Quick Game button
        if (mnw.win_mode == 10 && since >= 20) {
            save(grab(), "1_title");
            click(28 + 72, 320);
            next(frame);
        }
        break;
    case 1:  // Quick Game: two ATAWs, then the planet one row below the current one (or above it)
        if (mnw.win_mode != 4 || since < 10) break;
        {
            const auto t = screen_texts();
            PLAYER_CHECK(count(t, "WING  :") == 5, "five fleet rows");
            PLAYER_CHECK(find(t, "aluminum") != nullptr, "difficulty buttons");
            PLAYER_CHECK(sta1.pla_name[0] != 0, "a planet is chosen");
        }
        std::snprintf(planet_before, sizeof planet_before, "%s", sta1.pla_name);
        click(50, 640 + 4);   // row 1 Atlantic
        next(frame);
        break;
    case 2:
        if (since < 3) break;
        click(150, 620 + 4);  // row 2 Olympic
        next(frame);
        break;
    case 3:
        if (since < 3) break;
        click(700, 573 - 10);  // one row below the centre row
        next(frame);
        break;
    case 4:
        if (since < 20) break;
        if (std::string(sta1.pla_name) == planet_before && !tried_above) {
            // the planet was the last one listed, so the row below was empty: take the one above
            tried_above = true;
            click(700, 573 + 15);
            step_frame = frame;
            break;
        }
        {
            PLAYER_CHECK(ata2[0].type == 1 && ata2[1].type == 2, "two ATAWs chosen");
            PLAYER_CHECK(std::string(sta1.pla_name) != planet_before, "another planet chosen");
            const Shot s = grab();
            save(s, "2_quick_game");
            PLAYER_CHECK(covered(s, 26, 470, 520, 700) > 0.05f, "fleet rows drawn");
            PLAYER_CHECK(covered(s, 660, 440, 980, 706) > 0.3f, "planet list drawn");
            PLAYER_CHECK(covered(s, 708, 48, 985, 325) > 0.3f, "preview panel drawn");
            const auto t = screen_texts();
            PLAYER_CHECK(find(t, sta1.pla_name) != nullptr, "the chosen planet is listed");
            PLAYER_CHECK(count_exact(t, "Olympic") == 6, "row labels and the preview caption");
        }
        click(862 + 72, 14);  // "    Arm ATAW     "
        next(frame);
        break;
    case 5:  // Arm ATAW: note the mass, change the weapon on mount 2
        if (mnw.win_mode != 7 || since < 10) break;
        PLAYER_CHECK(sta1.a == 0, "the lowest slot of the team is piloted");
        {
            // the title battle may have left more of the fleet rows filled: size from what is there
            int n_own = 0, best = 0;
            for (int a = 0; a < 20; a++) {
                if (is_our_team(a)) n_own++;
                if (ata2[a].type >= 0 && ata2[a].type <= 9 && ata2[a].type > best) best = ata2[a].type;
            }
            const int n = arm_opponent_count(n_own, sta1.difficulty);
            for (int a = 10; a < 20; a++)
                PLAYER_CHECK((a < 10 + n) == (ata2[a].type >= 10), "aliens in the first opponent slots");
            PLAYER_CHECK(ast[0].tech_wpn == arm_tech_from_class(best), "technology from the best class");
        }
        mass_before = ata2[0].config_mass;
        {
            const auto t = screen_texts();
            char m[16];
            std::snprintf(m, sizeof m, "%06d", (int)(mass_before + 0.5f));
            PLAYER_CHECK(find(t, m) != nullptr, std::string("mass readout ") + m);
        }
        old_weapon = ata2[0].wpn_opt[1];
        new_weapon = old_weapon == 4 ? 2 : 4;  // a Pulse Laser, or Stingers where it already is
        click(50 + 150, 690 - 20 * (float)new_weapon + 4);
        next(frame);
        break;
    case 6:
        if (since < 5) break;
        {
            PLAYER_CHECK(ata2[0].wpn_opt[1] == new_weapon, "the new weapon on mount 2");
            const float expect = mass_before - wpn_mas[old_weapon] + wpn_mas[new_weapon];
            PLAYER_CHECK(std::fabs(ata2[0].config_mass - expect) < 0.5f, "mass changes by the weapons' difference");
            const auto t = screen_texts();
            char m[16];
            std::snprintf(m, sizeof m, "%06d", (int)(expect + 0.5f));
            const Text* total = find(t, m);
            PLAYER_CHECK(total != nullptr, std::string("mass readout shows ") + m);
            PLAYER_CHECK(find(t, new_weapon == 4 ? "The pulse laser is a short range weapon"
                                                 : "The stinger missile is a short-range") != nullptr,
                         "weapon description");
            PLAYER_CHECK(find(t, "Power reserve:") != nullptr, "power budget");
            const Shot s = grab();
            save(s, "3_arm_ataw");
            PLAYER_CHECK(covered(s, 38, 275, 689, 335) > 0.3f, "description panel drawn");
            PLAYER_CHECK(covered(s, 699, 48, 986, 335) > 0.3f, "preview panel drawn");
        }
        click(732 + 72, 14);  // back to Quick Game
        next(frame);
        break;
    case 7:
        if (mnw.win_mode != 4 || since < 10) break;
        PLAYER_CHECK(ata2[0].type == 1 && ata2[1].type == 2, "the fleet is kept");
        save(grab(), "4_quick_game_again");
        click(862 + 72, 14);
        next(frame);
        break;
    case 8:
        if (mnw.win_mode != 7 || since < 10) break;
        PLAYER_CHECK(ata2[0].wpn_opt[1] == new_weapon, "the loadout is kept");
        save(grab(), "5_arm_ataw_again");
        park_pointer();
        gdone = 1;
        next(frame);
        break;
    default:
        break;
    }
}

}  // namespace

TEST(QuickArmPlayer, TitleQuickGameArmAtawAndBack)
{
    char dir[] = "/tmp/qr_player_XXXXXX";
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
