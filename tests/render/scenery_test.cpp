// Scenery, landers and weather on the offscreen screen: lit faces of a building, lights and lit
// windows only at night, trees cut out by their brightness, the lander on its point, the cloud
// lattice at the grid's edge, storms on planets without a cumulus sheet, and the strikes.
#define GL_GLEXT_PROTOTYPES 1
#include "render_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "battle/battle_services.h"
#include "render/view_cone.h"
#include "render/plot_frame.h"
#include "render/plot_objects.h"
#include "render/view_frustum.h"
#include "setup/init_mission.h"
#include "util/numeric.h"

using namespace rendertest;

namespace {

const unsigned char kSky[3] = {76, 128, 204};

class Scenery : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        flat_world(0);
        world_clear_objects();
        sta2.has_trees = 0;
        sta2.tstorm = 0;
        day_sky();
        con.cock_the = con.cock_psi = 0;
        mnw.planet = 0;
        plot_objects_rebuild();
    }
    static void day_sky() { con.rgb_sky[9][0] = 0.4f, con.rgb_sky[9][1] = 0.6f, con.rgb_sky[9][2] = 0.9f; }
    static void night_sky() { con.rgb_sky[9][0] = 0.02f, con.rgb_sky[9][1] = 0.03f, con.rgb_sky[9][2] = 0.08f; }

    // Eye, heading and pitch; clears to the sky colour and aims the cone the way the frame does.
    static void look(float x, float y, float z, float psi, float the, bool black = false) {
        if (black) gl_fixture_clear(0, 0, 0);
        else gl_fixture_clear(kSky[0] / 255.0f, kSky[1] / 255.0f, kSky[2] / 255.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
        const float eye[3] = {x, y, z};
        camera(eye, psi, the);
        mnw.ic_plot = intlim(int(x / 50), 0, 511), mnw.jc_plot = intlim(int(-z / 50), 0, 511);
        mnw.i1_plot = intlim(mnw.ic_plot - 20, 0, 511), mnw.i2_plot = intlim(mnw.ic_plot + 20, 0, 511);
        mnw.j1_plot = intlim(mnw.jc_plot - 20, 0, 511), mnw.j2_plot = intlim(mnw.jc_plot + 20, 0, 511);
        get_viewing_cone(90, 0, 0, 2000, fltlim(2000, 1, y), y, 1);
    }

    // A world point in window pixels (false behind the eye).
    static bool project(float x, float y, float z, int* px, int* py) {
        double m[16], p[16];
        int vp[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        glGetDoublev(GL_PROJECTION_MATRIX, p);
        glGetIntegerv(GL_VIEWPORT, vp);
        double e[4], c[4];
        const double w[4] = {x, y, z, 1};
        for (int r = 0; r < 4; r++) e[r] = m[r] * w[0] + m[4 + r] * w[1] + m[8 + r] * w[2] + m[12 + r] * w[3];
        for (int r = 0; r < 4; r++) c[r] = p[r] * e[0] + p[4 + r] * e[1] + p[8 + r] * e[2] + p[12 + r] * e[3];
        if (c[3] <= 0) return false;
        *px = int(vp[0] + (c[0] / c[3] * 0.5 + 0.5) * vp[2]);
        *py = int(vp[1] + (c[1] / c[3] * 0.5 + 0.5) * vp[3]);
        return true;
    }
    static int brightness(const unsigned char* p) { return p[0] + p[1] + p[2]; }
    // The colour at a world point.
    static void at(float x, float y, float z, unsigned char rgb[3]) {
        int px = 0, py = 0;
        ASSERT_TRUE(project(x, y, z, &px, &py));
        glFinish();
        gl_fixture_read(px, py, rgb);
    }
    static bool is_sky(const unsigned char* p) {
        return std::abs(p[0] - kSky[0]) + std::abs(p[1] - kSky[1]) + std::abs(p[2] - kSky[2]) < 12;
    }

    // One object from the text of an object file, standing at (x, 0, z).
    static int add(const char* name, float x, float z, const char* text) {
        const int o = obj_max_use++;
        std::snprintf(obj_name[o], sizeof obj_name[o], "%s", name);
        obj_xyzpa[o][0] = x, obj_xyzpa[o][1] = 0, obj_xyzpa[o][2] = z;
        if (text) {
            EXPECT_EQ(world_parse_object(o, text, "test object"), 1);
        }
        return o;
    }
};

// An untextured box 80 x 60 x 80 m with a roof and lit windows on its walls, or not.
const char* box_text(bool windows) {
    return windows ? "4 box\n1 0\n0 0 win_night\n"
                     "-40 0 -40  40 0 -40  40 0 40  -40 0 40\n-40 60 -40  40 60 -40  40 60 40  -40 60 40\n"
                   : "4 box\n1 0\n0 0 0\n"
                     "-40 0 -40  40 0 -40  40 0 40  -40 0 40\n-40 60 -40  40 60 -40  40 60 40  -40 60 40\n";
}

TEST_F(Scenery, BoxFacesTakeTheirShareOfTheSun) {
    // light 0 comes from above, a little south and east: the roof brightest, then the south wall,
    // then the east wall; a wall drawn inside out would show only the ambient light
    add("block", 5000, -5000, box_text(false));
    look(5200, 120, -4800, 315, -20);
    plot_objects(5000, 6000);
    unsigned char roof[3], south[3], east[3];
    at(5000, 60, -5000, roof);
    at(5000, 30, -4960, south);
    at(5040, 30, -5000, east);
    shot("scenery_box");
    for (const unsigned char* p : {roof, south, east}) EXPECT_FALSE(is_sky(p));
    EXPECT_GT(brightness(roof), brightness(south) + 40);
    EXPECT_GT(brightness(south), brightness(east) + 25);
    EXPECT_EQ(obj_vis[0], 1);  // the radar reads the same decision

    // out of the cone, the object is neither visible to the radar nor drawn: looking away from it,
    // with it 1 km behind the eye, beyond the objects' margin of 500 m
    look(5700, 120, -4300, 135, -20);
    plot_objects(5000, 6000);
    EXPECT_EQ(obj_vis[0], 0);
}

TEST_F(Scenery, TexturedWallsFollowTheLightWhateverTheUnitWasLeftDoing) {
    // a drawer before may leave the texture unit replacing; the walls must still be lit, and the
    // unit is handed back as it was found
    add("block", 5000, -5000,
        "4 box\n1 0\nsteel_wall steel_wall 0\n"
        "-40 0 -40  40 0 -40  40 0 40  -40 0 40\n-40 60 -40  40 60 -40  40 60 40  -40 60 40\n");
    float mean[2];
    for (int k = 0; k < 2; ++k) {
        look(5200, 120, -4800, 315, -20);
        const float light = k == 0 ? 1.0f : 0.3f;
        const float amb[4] = {0.35f * light, 0.35f * light, 0.35f * light, 1},
                    dif[4] = {0.75f * light, 0.75f * light, 0.75f * light, 1};
        glLightfv(GL_LIGHT0, GL_AMBIENT, amb);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, dif);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        plot_objects(5000, 6000);
        sta2.has_cirrus = 1, sta2.cloud_y = 500;
        plot_clouds(2000);
        GLint env = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        EXPECT_EQ(env, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        int px, py;
        ASSERT_TRUE(project(5000, 30, -4960, &px, &py));
        mean[k] = mean_brightness(px - 10, py - 10, 20, 20, kSky, 0);
    }
    EXPECT_GT(mean[0], 2 * mean[1]);
}

TEST_F(Scenery, LightsAndLitWindowsOnlyAtNight) {
    add("block", 5000, -5000, box_text(true));
    // a red light standing clear of the building, and its pulse at its brightest now
    add("lamp", 5100, -4900, "1 light\n1 0 0  0 20 0\n");
    mnw.elapsed_time = (1.5707963f - 2.0f * 1 + 6.2831853f) / 3.0f;
    ASSERT_NEAR(plot_objects_twinkle(1, mnw.elapsed_time), 1, 1e-4);
    ASSERT_NEAR(plot_objects_twinkle(1, mnw.elapsed_time + 1.0471976f), 0, 1e-4);

    struct Case {
        bool night;
        bool lights;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        if (c.night) night_sky();
        else day_sky();
        EXPECT_EQ(plot_objects_is_night(), c.night);
        look(5200, 40, -4700, 315, 0, true);
        // a dark scene, as by night, so that the windows show against their walls
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, std::array<float, 4>{0, 0, 0, 1}.data());
        const float dim[4] = {0.05f, 0.05f, 0.05f, 1};
        glLightfv(GL_LIGHT0, GL_AMBIENT, dim);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, dim);
        plot_objects(5000, 6000);
        shot(c.night ? "scenery_night" : "scenery_day");
        unsigned char lamp[3];
        at(5100, 20, -4900, lamp);
        EXPECT_EQ(lamp[0] > 200 && lamp[1] < 60, c.lights) << int(lamp[0]) << " " << int(lamp[1]);
        // bright window texels on the south wall
        int px0, py0, px1, py1;
        ASSERT_TRUE(project(4960, 55, -4960, &px0, &py0));
        ASSERT_TRUE(project(5040, 5, -4960, &px1, &py1));
        const unsigned char black[3] = {0, 0, 0};
        const int lit =
            differing(std::min(px0, px1), std::min(py0, py1), std::abs(px1 - px0), std::abs(py1 - py0), black, 250);
        if (c.lights) EXPECT_GT(lit, 50);
        else EXPECT_EQ(lit, 0);
    }
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, std::array<float, 4>{0.2f, 0.2f, 0.2f, 1}.data());
}

// The renderer is sent each object's own corners, shared only among its own quads: two blocks whose
// walls and roofs lie corner for corner on the same spot each draw their own identity in the pass
// that tells the objects apart.  The first one stands farther from the eye, so it is drawn second
// and wins the ties on the walls.
TEST_F(Scenery, ObjectsOnTheSameSpotKeepTheirOwnCorners) {
    add("block a", 4990, -5010,
        "4 box\n1 0\nsteel_wall steel_wall 0\n"
        "-30 0 -30  50 0 -30  50 0 50  -30 0 50\n-30 60 -30  50 60 -30  50 60 50  -30 60 50\n");
    add("block b", 5000, -5000,
        "4 box\n1 0\nsteel_wall steel_wall 0\n"
        "-40 0 -40  40 0 -40  40 0 40  -40 0 40\n-40 60 -40  40 60 -40  40 60 40  -40 60 40\n");
    look(5200, 120, -4800, 315, -20);
    plot_objects(5000, 6000);
    glGetFloatv(GL_MODELVIEW_MATRIX, plot_world_modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, plot_world_projection);
    glGetIntegerv(GL_VIEWPORT, plot_world_viewport);
    gl_fixture_clear(0, 0, 0);
    plot_objects_draw_ids();
    struct Spot {
        const char* what;
        float x, y, z;
    };
    for (const Spot s : {Spot{"south wall", 5000, 30, -4960}, Spot{"east wall", 5040, 30, -5000},
                         Spot{"south wall's corner", 5036, 56, -4960}, Spot{"east wall's corner", 5040, 4, -4964}}) {
        unsigned char id[3];
        at(s.x, s.y, s.z, id);
        EXPECT_EQ(int(id[0]) | int(id[1]) << 8 | int(id[2]) << 16, 1) << s.what;
    }
}

// A world built afresh (a new battle, a reload) lets the last world's vertex buffers go: after five
// builds the context holds no more buffers than one world draws with (nothing else makes any).
TEST_F(Scenery, ANewWorldLetsTheLastWorldsBuffersGo) {
    add("tree", 5000, -4900,
        "4 box\n1 0\nsteel_wall steel_wall 0\n"
        "-8 0 -8  8 0 -8  8 0 8  -8 0 8\n-8 20 -8  8 20 -8  8 20 8  -8 20 8\n");
    const auto live_buffers = [] {
        int n = 0;
        for (GLuint id = 1; id < 4096; ++id) n += glIsBuffer(id) ? 1 : 0;
        return n;
    };
    for (int round = 0; round < 5; ++round) {
        plot_objects_rebuild();
        look(5000, 120, -4700, 0, -20);
        plot_objects(5000, 6000);
    }
    glFinish();
    EXPECT_GE(live_buffers(), 1);  // the scenery draws from buffers of its own
    EXPECT_LE(live_buffers(), 2);
}

// The radar reads the scenery's cone decision for every object of the world, however the scenery
// finds them: objects all over the world, on the lines between the cells it sorts them into,
// and beyond the world's edges, seen from eyes and headings round the world and at its corners.
TEST_F(Scenery, EveryObjectOfTheWorldIsInTheConeExactlyWhenItsPlaceIs) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> at(0, 1);
    for (int k = 0; k < 6000; ++k) {
        float x = -300 + 26200 * at(rng), z = 300 - 26200 * at(rng);
        if (k % 3 == 0) x = std::round(x / 256) * 256;
        if (k % 5 == 0) z = std::round(z / 256) * 256;
        add("thing", x, z, nullptr);
    }
    struct View {
        float x, y, z, psi, the;
    };
    const View views[] = {{5000, 40, -5000, 0, -2},    {12800, 40, -12800, 37, -10}, {12900, 300, -12700, 200, -60},
                          {300, 40, -300, 45, -5},     {25400, 40, -25500, 225, -5}, {25300, 40, -12800, 90, -5},
                          {25000, 900, -1000, 90, -89}};
    for (const View& v : views) {
        look(v.x, v.y, v.z, v.psi, v.the);
        plot_objects(5000, 6000);
        set_cone(500);  // the scenery's margin
        int seen = 0;
        for (int o = 0; o < obj_max_use; ++o) {
            ASSERT_EQ(obj_vis[o], in_cone(obj_xyzpa[o][0], obj_xyzpa[o][2]))
                << "object " << o << " at " << obj_xyzpa[o][0] << " " << obj_xyzpa[o][2] << ", eye " << v.x << " "
                << v.z;
            seen += obj_vis[o];
        }
        EXPECT_GT(seen, 10) << "eye " << v.x << " " << v.z;
    }
}

// The walls left out as wholly outside the window's volume could not have coloured a pixel: blocks
// standing across the window's left and right edges, and a long one across the whole view and
// beyond, draw the same picture with the volume culling as with no volume at all.
TEST_F(Scenery, WallsLeftOutOfTheWindowsVolumeChangeNoPixel) {
    const char* row =
        "4 row\n1 0\nsteel_wall steel_wall 0\n"
        "-900 0 -10  900 0 -10  900 0 10  -900 0 10\n-900 40 -10  900 40 -10  900 40 10  -900 40 10\n";
    add("row", 5000, -4600, row);
    for (int k = 0; k < 8; ++k) {
        // pairs of blocks to either side, nearer and farther, reaching out of the window
        const float side = k % 2 ? 1.0f : -1.0f, ahead = 60 + 40 * float(k / 2);
        add("block", 5000 + side * ahead * 0.95f, -4900 - ahead, box_text(false));
    }
    const bool lod = plot_level_of_detail;
    plot_level_of_detail = false;  // the small and hidden stay in: only the volume culls here
    std::string picture[2];
    for (int pass = 0; pass < 2; ++pass) {
        look(5000, 30, -4900, 0, -5);
        if (pass == 1) view_frustum_set(plot_world_modelview, plot_world_projection);
        plot_objects(5000, 6000);
        glFinish();
        picture[pass].assign(size_t(mnw.xres) * size_t(mnw.yres) * 3, '\0');
        glReadPixels(0, 0, int(mnw.xres), int(mnw.yres), GL_RGB, GL_UNSIGNED_BYTE, picture[pass].data());
        view_frustum_clear();
    }
    plot_level_of_detail = lod;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(picture[0].data());
    int walls = 0;
    for (size_t i = 0; i + 2 < picture[0].size(); i += 3) walls += !is_sky(p + i);
    EXPECT_GT(walls, int(mnw.xres) * 40);  // the blocks fill both edges of the window
    size_t differ = 0;
    for (size_t i = 0; i < picture[0].size(); ++i) differ += picture[0][i] != picture[1][i];
    EXPECT_EQ(differ, 0u);
}

// Every object in view is drawn, however many nearer ones there are: 60 blocks spread out ahead,
// seen from above so that no roof hides another, each show their roof.
TEST_F(Scenery, EveryBlockInViewShowsHoweverFarDownTheList) {
    constexpr int kBlocks = 60;
    float roof[kBlocks][3];
    for (int k = 0; k < kBlocks; ++k) {
        const float x = 5000 + (float(k % 10) - 4.5f) * 40, z = -4150 - float(k) * 10;
        char name[16];
        std::snprintf(name, sizeof name, "block %d", k);
        add(name, x, z,
            "4 box\n1 0\n0 0 0\n"
            "-8 0 -8  8 0 -8  8 0 8  -8 0 8\n-8 20 -8  8 20 -8  8 20 8  -8 20 8\n");
        roof[k][0] = x, roof[k][1] = 20, roof[k][2] = z;
    }
    look(5000, 250, -4000, 0, -45);
    plot_objects(5000, 6000);
    for (int k = 0; k < kBlocks; ++k) {
        unsigned char rgb[3];
        at(roof[k][0], roof[k][1], roof[k][2], rgb);
        EXPECT_FALSE(is_sky(rgb)) << "block " << k;
    }
}

TEST_F(Scenery, TreeIsCutOutByItsBrightness) {
    char path[500];
    C_plus_C(app_path, "Quarrant Resources:planets:ter_c_harbour:ter_c_harbour_tree", path);
    int dx = 0, dy = 0;
    ASSERT_EQ(OGL_texbmp(BMP_TO_TEXTURE, TEX_TREES, BMP_FILTER_BRIGHTNESS_MIPMAPPED, path, &dx, &dy), 1);
    add("tree", 5000, -5000, nullptr);
    struct Case {
        int has_trees;
        bool drawn;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        sta2.has_trees = char(c.has_trees);
        look(5000, 7, -4960, 0, 0);
        plot_objects(5000, 6000);
        if (c.drawn) shot("scenery_tree");
        // the tree's quad spans x 4993..5007 and y 0..15 in front of the eye
        int px0, py0, px1, py1;
        ASSERT_TRUE(project(4993, 0.5f, -5000, &px0, &py0));
        ASSERT_TRUE(project(5007, 14.5f, -5000, &px1, &py1));
        const int w = px1 - px0, h = py1 - py0;
        ASSERT_GT(w, 50);
        const int drawn = differing(px0, py0, w, h, kSky, 30);
        const unsigned char black[3] = {0, 0, 0};
        const int near_black = w * h - differing(px0, py0, w, h, black, 45);
        if (c.drawn) {
            EXPECT_GT(drawn, w * h / 8);
            EXPECT_LT(drawn, w * h * 9 / 10);  // the sheet's black stays out
        } else {
            EXPECT_EQ(drawn, 0);
        }
        EXPECT_EQ(near_black, 0);
    }
}

TEST_F(Scenery, LanderStandsOnItsPoint) {
    ata2[0].type = CLASS_HURON, ata2[0].team = 0;
    ata2[12].type = CLASS_HURON, ata2[12].team = 1;
    sta1.a = 0;
    for (int a : {0, 12}) {
        msc.lan_x[a] = 5000, msc.lan_y[a] = 0, msc.lan_z[a] = -5000, msc.lan_psi[a] = 30;
    }
    struct Case {
        int game_type, view_type, slot;
        bool drawn;
    };
    const Case cases[] = {{0, 8, 0, true}, {1, 8, 0, true}, {0, 8, 12, false}, {2, 8, 0, false}, {0, 10, 0, false}};
    for (const Case& c : cases) {
        sta2.game_type = c.game_type, con.view_type = c.view_type;
        msc.lan_x[0] = c.slot == 0 ? 5000 : 9000;
        look(5000, 25, -4880, 0, 0);
        plot_objects(5000, 6000);
        unsigned char low[3], mid[3], high[3], side[3];
        at(5000, 4, -5000, low);
        at(5000, 30, -5000, mid);
        at(5000, 56, -5000, high);
        at(5030, 30, -5000, side);
        if (c.drawn) shot("scenery_lander");
        EXPECT_NE(is_sky(low), c.drawn) << c.game_type << " " << c.view_type << " " << c.slot;
        EXPECT_NE(is_sky(mid), c.drawn);
        EXPECT_TRUE(is_sky(high));  // 50 m tall
        EXPECT_TRUE(is_sky(side));
    }
}

TEST_F(Scenery, CloudLatticeKeepsItsPlacesAtTheGridEdge) {
    for (int step : {4, 8}) {
        for (int lo = 0; lo <= 40; ++lo) {
            const int hi = 511 - lo;
            mnw.i1_plot = lo, mnw.j1_plot = lo + 3, mnw.i2_plot = hi, mnw.j2_plot = hi - 7;
            int i1, j1, i2, j2;
            plot_cloud_window(step, &i1, &j1, &i2, &j2);
            // every lattice point sits on a multiple of the step, however the window is clamped
            EXPECT_EQ(i1 % step, 0) << step << " " << lo;
            EXPECT_EQ(j1 % step, 0) << step << " " << lo;
            // and the window still covers the terrain in view by 4 cells, inside the grid
            EXPECT_LE(i1, std::max(lo - 4, 0));
            EXPECT_LE(j1, std::max(lo + 3 - 4, 0));
            EXPECT_GE(i2, std::min(hi + 4, 511));
            EXPECT_GE(j2, std::min(hi - 7 + 4, 511));
            EXPECT_GE(i1, 0);
            EXPECT_LE(i2, 511);
        }
    }
}

TEST_F(Scenery, CloudsOnlyWithTheirOwnSheets) {
    char path[500];
    int dx = 0, dy = 0;
    C_plus_C(app_path, "Quarrant Resources:planets:ter_c_harbour:ter_c_harbour_cumulus", path);
    ASSERT_EQ(OGL_texbmp(BMP_TO_TEXTURE, TEX_CUMULUS, BMP_FILTER_BRIGHTNESS_MIPMAPPED, path, &dx, &dy), 1);
    C_plus_C(app_path, "Quarrant Resources:planets:ter_c_harbour:ter_c_harbour_cirrus", path);
    ASSERT_EQ(OGL_texbmp(BMP_TO_TEXTURE, TEX_CIRRUS, BMP_FILTER_BRIGHTNESS_MIPMAPPED, path, &dx, &dy), 1);
    sta2.cloud_y = 500;
    sta2.strike_stop_time = 0;
    mnw.prd = 0;  // no new strike
    struct Case {
        int tstorm, cumulus, cirrus;
        bool drawn;
    };
    const Case cases[] = {{1, 1, 1, true}, {1, 0, 1, false}, {0, 1, 1, true}, {0, 1, 0, false}};
    for (const Case& c : cases) {
        sta2.tstorm = c.tstorm, sta2.has_cumulus = char(c.cumulus), sta2.has_cirrus = char(c.cirrus);
        look(12800, 100, -12800, 0, 40);
        plot_clouds(2000);
        if (c.drawn) shot(c.tstorm ? "clouds_storm" : "clouds_fair");
        const int drawn = differing(0, 0, int(mnw.xres), int(mnw.yres), kSky, 24);
        if (c.drawn) EXPECT_GT(drawn, 5000) << c.tstorm << c.cumulus << c.cirrus;
        else EXPECT_EQ(drawn, 0) << c.tstorm << c.cumulus << c.cirrus;
    }
}

// The drawing shows a storm's strikes and never makes one (the battle's step does): however long
// its frame, the strike stays as it stood.
TEST_F(Scenery, TheDrawingNeverMakesAStrike) {
    sta2.tstorm = 1, sta2.has_cumulus = 1, sta2.has_cirrus = 1;
    sta2.cloud_y = 900;
    sta2.strike_stop_time = 0;
    mnw.prd = 100;  // a strike would be certain
    for (int n = 0; n < 10; ++n) {
        mnw.elapsed_time = 200.0f + float(n);
        look(8000, 100, -9000, 0, 0);
        plot_clouds(700);
        EXPECT_EQ(sta2.strike_stop_time, 0);
    }
}

// The wall a camera at (5200, 120, -4800) looking north-west and down sees: x 4960..5040, y 0..60
// in the plane z = -4960, wound one way or the other.
void south_wall(bool reversed, float c[4][3]) {
    const float cw[4][3] = {{4960, 0, -4960}, {4960, 60, -4960}, {5040, 60, -4960}, {5040, 0, -4960}};
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a) c[k][a] = cw[reversed ? 3 - k : k][a];
}

TEST_F(Scenery, QuadsLeftOutAsFacingAwayAreTheOnesTheRasteriserCulls) {
    // The facing must agree with GL's own culling whichever way the camera is mirrored and the
    // front winding set: of the two windings of a wall, GL draws exactly one, and that one only is
    // kept.  The eye is found back from the matrices.
    struct Case {
        const char* what;
        bool mirrored, front_ccw;
    };
    const Case cases[] = {{"the game's camera", false, false},
                          {"a camera mirrored left to right", true, false},
                          {"counter-clockwise fronts", false, true},
                          {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int drawn_windings = 0;
        for (bool reversed : {false, true}) {
            look(5200, 120, -4800, 315, -20);
            if (c.mirrored) {
                float m[16];
                glGetFloatv(GL_MODELVIEW_MATRIX, m);
                glLoadIdentity();
                glScalef(-1, 1, 1);
                glMultMatrixf(m);
            }
            float q[4][3];
            south_wall(reversed, q);
            glFrontFace(c.front_ccw ? GL_CCW : GL_CW);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glDisable(GL_LIGHTING), glDisable(GL_TEXTURE_2D), glDisable(GL_FOG), glDisable(GL_BLEND);
            glColor3f(1, 0, 0);
            glBegin(GL_QUADS);
            for (const auto& v : q) glVertex3fv(v);
            glEnd();
            unsigned char rgb[3];
            at(5000, 30, -4960, rgb);
            const bool drawn = !is_sky(rgb);
            drawn_windings += drawn;

            float plane[4], m[16], p[16];
            ASSERT_TRUE(plot_objects_quad_plane(q, plane));
            glGetFloatv(GL_MODELVIEW_MATRIX, m);
            glGetFloatv(GL_PROJECTION_MATRIX, p);
            const FacingFrame f = plot_objects_facing(m, p, c.front_ccw);
            EXPECT_NEAR(f.eye[0], 5200, 0.05f);
            EXPECT_NEAR(f.eye[1], 120, 0.05f);
            EXPECT_NEAR(f.eye[2], -4800, 0.05f);
            EXPECT_NE(f.k, 0);
            EXPECT_EQ(plot_objects_faces_away(plane, f, 300), !drawn) << (reversed ? "reversed" : "as wound");
        }
        EXPECT_EQ(drawn_windings, 1);
    }
    glFrontFace(GL_CW);
}

TEST(SceneryFacing, OnlyFlatConvexQuadsGetAPlane) {
    struct Case {
        const char* what;
        float c[4][3];
        bool planar;
    };
    const Case cases[] = {
        {"a wall", {{0, 0, 5}, {0, 10, 5}, {10, 10, 5}, {10, 0, 5}}, true},
        {"a quad with two corners in one (a triangle)", {{0, 0, 5}, {0, 10, 5}, {10, 10, 5}, {10, 10, 5}}, true},
        {"a warped quad", {{0, 0, 5}, {0, 10, 5}, {10, 10, 5}, {10, 0, 8}}, false},
        {"a bow-tie", {{0, 0, 5}, {10, 10, 5}, {0, 10, 5}, {10, 0, 5}}, false},
        {"a dart (one corner pushed inside)", {{0, 0, 5}, {5, 2, 5}, {10, 0, 5}, {5, 10, 5}}, false},
        {"corners on one line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, false},
        {"a point", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float pl[4] = {9, 9, 9, 9};
        EXPECT_EQ(plot_objects_quad_plane(c.c, pl), c.planar);
        if (c.planar) {
            // the normal by the winding (clockwise seen from -z turns toward -z) and the offset
            EXPECT_FLOAT_EQ(pl[0], 0);
            EXPECT_FLOAT_EQ(pl[1], 0);
            EXPECT_FLOAT_EQ(pl[2], -1);
            EXPECT_FLOAT_EQ(pl[3], -5);
        } else {
            // no plane: never left out, wherever the eye is
            for (const float z : {-100.0f, 100.0f}) {
                const FacingFrame f{{3, 3, z}, 1};
                EXPECT_FALSE(plot_objects_faces_away(pl, f, 100));
            }
        }
    }
}

TEST(SceneryFacing, EdgeOnAndUnusualCamerasAreLeftToTheRasteriser) {
    const float wall[4] = {0, 0, -1, -5};  // z = 5, facing -z
    struct Case {
        const char* what;
        float eye_z, distance;
        bool away;
    };
    const Case cases[] = {{"in front", 0, 100, false},
                          {"behind", 10, 100, true},
                          {"just behind, far off: nearly edge-on", 5.05f, 100, false},
                          {"just behind and near", 5.05f, 10, true},
                          {"in the plane", 5, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FacingFrame f{{3, 3, c.eye_z}, 1};
        EXPECT_EQ(plot_objects_faces_away(wall, f, c.distance), c.away);
    }
    // an orthographic projection, a projective modelview, a singular camera: nothing is judged
    const float ident[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float persp[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -2, 0};
    float projective[16], flat[16];
    std::copy(ident, ident + 16, projective), projective[3] = 0.5f;
    std::copy(ident, ident + 16, flat), flat[10] = 0;
    EXPECT_EQ(plot_objects_facing(ident, ident, false).k, 0);
    // NOLINTNEXTLINE(readability-suspicious-call-argument): a projective modelview on purpose
    EXPECT_EQ(plot_objects_facing(projective, persp, false).k, 0);
    EXPECT_EQ(plot_objects_facing(flat, persp, false).k, 0);
    EXPECT_NE(plot_objects_facing(ident, persp, false).k, 0);
}

}  // namespace
