// Night on the generated planets: a battle by night, as the player's cockpit shows it from where
// the battle puts the player, looking toward the enemy and away from it, shows the ground lit
// enough to be seen, with its texture and relief, and the machines on it; light amplification
// shows the ground's structure, not a flat green; and the night stays clearly darker than the day
// on the same spot.  The ground is measured over the lower part of the window (the scenery and
// the machines left out, as the frame's own id passes show them): its mean luminance and its
// local contrast, the mean of the luminance's standard deviation over squares of 32 x 32 pixels.
// With QUARRANT_SHOTS set to a folder, every frame measured is left there as a picture.
#include "render_fixture.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/battle_services.h"
#include "gfx/gl_setup.h"
#include "render/ataw_model.h"
#include "render/plot_objects.h"
#include "setup/init_mission.h"
#include "util/game_strings.h"
#include "util/random.h"

using namespace rendertest;

namespace {

constexpr int W = 1024, H = 768;
constexpr int GROUND_TOP = 300;  // the window rows measured as ground, from the bottom
constexpr int BLOCK = 32;        // the squares of the local contrast

std::vector<std::string> planets() {
    std::vector<std::string> out;
    DIR* d = opendir((gfxtest::resources() + "planets").c_str());
    if (!d) return out;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') out.push_back(e->d_name);
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<unsigned char> read_window() {
    std::vector<unsigned char> px(size_t(W) * H * 3);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    return px;
}

float luminance(const unsigned char* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

struct Look {
    float ground = 0;    // mean luminance of the ground, 0..255
    float contrast = 0;  // its local contrast
    float machines = 0;  // mean luminance of the machines' pixels
};

// What a frame in the window shows, with `ids` the same window after the id passes (black where
// neither scenery nor a machine shows).
Look look_at(const std::vector<unsigned char>& px, const std::vector<unsigned char>& ids) {
    Look l;
    double sum = 0, local = 0;
    int n = 0, blocks = 0;
    for (int by = 0; by + BLOCK <= GROUND_TOP; by += BLOCK)
        for (int bx = 0; bx + BLOCK <= W; bx += BLOCK) {
            double bs = 0, bq = 0;
            int bn = 0;
            for (int y = by; y < by + BLOCK; ++y)
                for (int x = bx; x < bx + BLOCK; ++x) {
                    const size_t o = (size_t(y) * W + x) * 3;
                    if (ids[o] | ids[o + 1] | ids[o + 2]) continue;
                    const double v = luminance(&px[o]);
                    bs += v, bq += v * v, ++bn;
                }
            sum += bs, n += bn;
            if (bn == BLOCK * BLOCK) {
                const double m = bs / bn;
                local += std::sqrt(std::max(0.0, bq / bn - m * m)), ++blocks;
            }
        }
    if (n) l.ground = float(sum / n);
    if (blocks) l.contrast = float(local / blocks);
    double ms = 0;
    int mn = 0;
    for (size_t o = 0; o < ids.size(); o += 3)
        if (ids[o + 2] == 0xa5 && ids[o] > 1) ms += luminance(&px[o]), ++mn;  // machines but the player's
    if (mn) l.machines = float(ms / mn);
    return l;
}

// What the measures must reach.  The night's light is the planet's own (a quarter of the day's at
// most on level ground, where the low moon adds nothing): enough that the ground shows with its
// texture, far enough under the day's light to be night, and the machines lit on their dark sides.
// Under light amplification the ground is as bright as its texture's green: its structure must
// show against that.
constexpr float NIGHT_GROUND_MIN = 12;     // mean luminance
constexpr float NIGHT_OF_DAY_MIN = 0.15f;  // the night's ground over the day's, same view
constexpr float NIGHT_OF_DAY_MAX = 0.5f;
constexpr float NIGHT_CONTRAST_MIN = 1.2f;  // local contrast, luminance levels
constexpr float NIGHT_MACHINES_MIN = 12;    // mean luminance of the machines
constexpr float AMPLIFIED_GROUND_MIN = 15;
constexpr float AMPLIFIED_CONTRAST_MIN = 0.06f;  // local contrast over the mean

class NightFrame : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // the scene's light as the game's start-up leaves it: none but the frame's own, and the
        // frame's linear fog
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, model_ambient_was);
        glGetIntegerv(GL_FOG_MODE, &fog_mode_was);
        const float none[4] = {0, 0, 0, 0};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        C_plus_C(app_path, "Quarrant Resources:planets:", pla_path);
        sta2.drop_dis = 2500;
    }
    void TearDown() override {
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, model_ambient_was);
        glFogi(GL_FOG_MODE, fog_mode_was);
        sta1.time_of_day = 0, sta2.tstorm = 0;
        set.lit_en = 0, lgt_enh_rat = 0;
        hud_showing = 1;
        RenderTest::TearDown();
    }

    // The planet loaded for a quick game of the player's Atlantic and four others, from one draw
    // of the generator (the drop point and the land-use discs are drawn).
    static void load(const std::string& name) {
        SCOPED_TRACE(name);
        empty_slots();
        const int classes[5] = {CLASS_ATLANTIC, CLASS_HURON, CLASS_CYCLONE, CLASS_NIGHTMARE1, CLASS_TERROR2};
        for (int a = 0; a < 5; ++a) ata2[a].type = classes[a];
        rand_set_state(7);
        C_to_C(name.c_str(), sta1.pla_name);
        ASSERT_EQ(load_mission(), 1);
        for (int a = 0; a < 5; ++a) set_ataw_geo(a, ata2[a].type);
    }

    // The player at (x0, z0) looking along `heading`, the others 60 to 160 m ahead across the
    // view; a frame of the cockpit at that time of day (light amplification full on or off),
    // settled, with the HUD, the briefing and the radar out of the way.
    static Look frame(float x0, float z0, float heading, int time_of_day, bool amplified, const std::string& name) {
        sta1.time_of_day = time_of_day;
        sta2.tstorm = 0;
        sta2.has_cumulus = sta2.has_cirrus = 0;
        set.brief_up = 0, set.radhud_up = 0, set.lit_en = amplified;
        const float hs = std::sin(heading * con.degtorad), hc = std::cos(heading * con.degtorad);
        for (int a = 0; a < 5; ++a) {
            const float ahead = a == 0 ? 0 : 35 + 25 * a, side = a == 0 ? 0 : (a - 2.5f) * 18;
            ata1[a].x = x0 + hs * ahead + hc * side;
            ata1[a].z = z0 - hc * ahead + hs * side;
            ata1[a].y = find_local_y(-1, ata1[a].x, ata1[a].z, "night test") + 8;
            ata1[a].psi = fltwrap(heading + 40.0f * float(a), 0, 360);
            ata1[a].the = ata1[a].phi = 0;
            ata2[a].psi_tur = 0, ata2[a].the_tur = a == 0 ? -8 : 0;
            init_quaternion(ata1[a].the, ata1[a].psi, ata1[a].phi, ata2[a].q);
            update_ataw(a, 0);
        }
        con.view_type = VIEW_FORWARD;
        con.zoom = 1;
        msc.init_time = 1;
        hud_showing = 0;
        lgt_enh_rat = amplified ? 1.0f : 0.0f;
        for (int f = 0; f < 3; ++f) {
            mnw.elapsed_time += mnw.prd;
            plot_scn();
        }
        const std::vector<unsigned char> px = read_window();
        shot(name.c_str());
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        plot_objects_draw_ids();
        plot_ataw_draw_ids();
        return look_at(px, read_window());
    }

private:
    float model_ambient_was[4] = {};
    int fog_mode_was = GL_EXP;
};

// Seen from 150 m on from the drop point toward the enemy (the moon at its back) and the other
// way (the machines' unlit sides toward the player).
TEST_F(NightFrame, GroundAndMachinesShowOnEveryPlanetByNight) {
    const std::vector<std::string> names = planets();
    ASSERT_GE(names.size(), 11u);
    for (const std::string& name : names) {
        load(name);
        const float* drop = sta2.fix_xyz[0];
        const float* enemy = sta2.fix_xyz[1];
        const float psi = std::atan2(enemy[0] - drop[0], drop[2] - enemy[2]) * con.radtodeg;
        const float x0 = drop[0] + 150 * std::sin(psi * con.degtorad);
        const float z0 = drop[2] - 150 * std::cos(psi * con.degtorad);
        for (int turn = 0; turn < 2; ++turn) {
            const std::string at = name + (turn ? "_away" : "_toward");
            SCOPED_TRACE(at);
            const float heading = fltwrap(psi + 180.0f * turn, 0, 360);
            const Look day = frame(x0, z0, heading, 0, false, "night_" + at + "_day");
            const Look night = frame(x0, z0, heading, 3, false, "night_" + at + "_night");
            const Look amp = frame(x0, z0, heading, 3, true, "night_" + at + "_amplified");
            EXPECT_GE(night.ground, NIGHT_GROUND_MIN);
            EXPECT_GE(night.ground, NIGHT_OF_DAY_MIN * day.ground) << "day " << day.ground;
            EXPECT_LE(night.ground, NIGHT_OF_DAY_MAX * day.ground) << "day " << day.ground;
            EXPECT_GE(night.contrast, NIGHT_CONTRAST_MIN);
            EXPECT_GE(night.machines, NIGHT_MACHINES_MIN);
            EXPECT_GE(amp.ground, AMPLIFIED_GROUND_MIN);
            EXPECT_GE(amp.contrast, AMPLIFIED_CONTRAST_MIN * amp.ground) << "ground " << amp.ground;
        }
    }
}

}  // namespace
