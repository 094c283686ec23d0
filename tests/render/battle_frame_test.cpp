#define GL_GLEXT_PROTOTYPES 1
// The battle frame: the view cone's footprints and terrain window, the camera of each view type,
// the cockpit display state, the frame's colours and fog, the flash, and on the offscreen screen
// the terrain's border blend, the water animation and the frame round the window views.
#include "render_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/battle_services.h"
#include "gfx/palette.h"
#include "render/land_textures.h"
#include "records/world_records.h"
#include "render/view_cone.h"
#include "render/plot_frame.h"
#include "render/plot_objects.h"
#include "setup/init_mission.h"
#include "setup/init_ataw.h"
#include "util/numeric.h"
#include "render/render_services.h"
#include "gfx/scene_draw.h"

using namespace rendertest;

namespace {

float corner_x(int k) {
    const float* c[4] = {&x0_cone, &x1_cone, &x2_cone, &x3_cone};
    return *c[k];
}
float corner_z(int k) {
    const float* c[4] = {&z0_cone, &z1_cone, &z2_cone, &z3_cone};
    return *c[k];
}

class ConeTest : public ::testing::Test {
protected:
    void SetUp() override {
        MACIBM_set_constants();
        mnw.planet = 0;
        mnw.xoff = mnw.yoff = 0;
        con.cock_the = con.cock_psi = 0;
        con.view_phi = 0;
        con.view_xyz[0] = 12800, con.view_xyz[1] = 100, con.view_xyz[2] = -12800;
        mnw.ic_plot = 256, mnw.jc_plot = 256;
    }
    static void look(float psi, float the, float horz = 1000, float vert = 100, float agl = 100) {
        con.view_psi = psi, con.view_the = the;
        get_viewing_cone(90, 0, 0, horz, vert, agl, 1);
    }
};

}  // namespace

// ---- view cone ---------------------------------------------------------------------------------

TEST_F(ConeTest, FootprintsLevelDownAndSixtyDegrees) {
    const float* e = con.view_xyz;
    const float half = 112.5f / 2 * con.degtorad;  // 90 widened to the diagonal of 1024 x 768
    // level, looking north: the trapezoid from 1 m ahead out to 1000 m
    look(0, 0);
    const float side = 1000 / std::cos(half);
    EXPECT_NEAR(corner_x(0) - e[0], -std::sin(half), 1e-3);
    EXPECT_NEAR(corner_z(0) - e[2], -std::cos(half), 1e-3);
    EXPECT_NEAR(corner_x(1) - e[0], -side * std::sin(half), 0.05);
    EXPECT_NEAR(corner_z(1) - e[2], -1000, 0.05);
    EXPECT_NEAR(corner_x(2) - e[0], side * std::sin(half), 0.05);
    EXPECT_NEAR(corner_z(3) - e[2], -std::cos(half), 1e-3);
    float lvl[4][2];
    for (int k = 0; k < 4; ++k) lvl[k][0] = corner_x(k) - e[0], lvl[k][1] = corner_z(k) - e[2];

    // straight down (a hair short of it, where the heading is still defined): the rectangle
    // centred on the eye, 4:3 across the heading
    look(0, -89.999f);
    const float lon = std::tan(half) * 100, lat = lon * 1024 / 768;
    const float rect[4][2] = {{-lat, lon}, {-lat, -lon}, {lat, -lon}, {lat, lon}};  // x, z at heading 0
    float dwn[4][2];
    for (int k = 0; k < 4; ++k) {
        dwn[k][0] = corner_x(k) - e[0], dwn[k][1] = corner_z(k) - e[2];
        EXPECT_NEAR(dwn[k][0], rect[k][0], 0.1) << k;
        EXPECT_NEAR(dwn[k][1], rect[k][1], 0.1) << k;
    }

    // 60 degrees down: cos 60 = 0.5, each corner halfway between the two
    look(0, -60);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(corner_x(k) - e[0], 0.5f * (lvl[k][0] + dwn[k][0]), 0.05) << k;
        EXPECT_NEAR(corner_z(k) - e[2], 0.5f * (lvl[k][1] + dwn[k][1]), 0.05) << k;
    }
}

TEST_F(ConeTest, FieldOfViewWidenedAndHeld) {
    // the far edge's half-width tells the widened field of view
    struct Case {
        float xoff, yoff, fov, widened;
    };
    const Case cases[] = {{0, 0, 90, 112.5f}, {128, 0, 90, 0}, {0, 0, 140, 160}};
    for (const Case& c : cases) {
        mnw.xoff = c.xoff, mnw.yoff = c.yoff;
        con.view_psi = 0, con.view_the = 0;
        get_viewing_cone(c.fov, 0, 0, 1000, 100, 100, 1);
        float expect = c.widened;
        if (expect == 0) {  // a wider screen: its own diagonal
            const float xr = 1024 + 2 * c.xoff, yr = 768 + c.yoff;
            expect = c.fov * std::sqrt(xr * xr + yr * yr) / xr;
        }
        const float half_far = (x2_cone - x1_cone) / 2;
        EXPECT_NEAR(std::atan2(half_far, 1000.0f) * 2 * con.radtodeg, expect, 0.05) << c.fov << " " << c.xoff;
    }
}

TEST_F(ConeTest, LookOffsetsFoldIntoTheViewAngles) {
    // no offsets: the angles stay, the heading wrapped into 0..360
    look(-30, 20);
    EXPECT_NEAR(con.view_psi, 330, 1e-3);
    EXPECT_NEAR(con.view_the, 20, 1e-3);
    EXPECT_NEAR(view_psi_pre_cockpit_rot, -30, 1e-3);
    // a cockpit look 90 degrees right with the body level: heading + 90, the dome keeps the body's
    con.cock_psi = 90;
    look(10, 0);
    EXPECT_NEAR(con.view_psi, 100, 1e-3);
    EXPECT_NEAR(view_psi_pre_cockpit_rot, 10, 1e-3);
}

TEST_F(ConeTest, PointsInAndOutOfTheCone) {
    look(0, 0);
    const float* e = con.view_xyz;
    set_cone(0);
    EXPECT_FALSE(in_cone(e[0], e[2]));              // the eye lies behind the near edge
    EXPECT_TRUE(in_cone(e[0], e[2] - 500));         // straight ahead
    EXPECT_FALSE(in_cone(e[0], e[2] + 300));        // behind
    EXPECT_FALSE(in_cone(e[0] + 900, e[2] - 500));  // off to the side
    set_cone(100);
    EXPECT_TRUE(in_cone(e[0], e[2]));  // within the margin
    EXPECT_FALSE(in_cone(e[0], e[2] + 300));

    // looking down, the eye is in the middle of its rectangle
    look(45, -90);
    set_cone(0);
    EXPECT_TRUE(in_cone(e[0], e[2]));

    // a field of view of 0 makes the side corners coincide: nothing is in the cone
    con.view_psi = 0, con.view_the = 0;
    get_viewing_cone(0, 0, 0, 1000, 100, 100, 1);
    set_cone(50);
    EXPECT_FALSE(in_cone(e[0], e[2] - 500));
}

TEST_F(ConeTest, WindowHoldsTheEyeCellAndStaysOnTheGrid) {
    struct Case {
        float x, z, psi, the;
        int ic, jc;
    };
    const Case cases[] = {
        {12800, -12800, 0, 0, 256, 256},     // the eye inside its own footprint
        {12800, -12800, 0, 0, 100, 400},     // the previous eye cell far from the footprint
        {10, -10, 225, 0, 0, 0},             // at the south-west corner looking out of the world
        {25590, -25590, 45, -90, 511, 511},  // at the far corner looking down
    };
    for (const Case& c : cases) {
        con.view_xyz[0] = c.x, con.view_xyz[2] = c.z;
        mnw.ic_plot = c.ic, mnw.jc_plot = c.jc;
        look(c.psi, c.the, 2000, 100, 100);
        EXPECT_LE(mnw.i1_plot, intmax2(c.ic - 2, 0));
        EXPECT_GE(mnw.i2_plot, intmin2(c.ic + 2, 511));
        EXPECT_LE(mnw.j1_plot, intmax2(c.jc - 2, 0));
        EXPECT_GE(mnw.j2_plot, intmin2(c.jc + 2, 511));
        for (int v : {mnw.i1_plot, mnw.i2_plot, mnw.j1_plot, mnw.j2_plot}) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 511);
        }
        EXPECT_LE(mnw.i1_plot, mnw.i2_plot);
        EXPECT_LE(mnw.j1_plot, mnw.j2_plot);
    }
}

// ---- camera and display state --------------------------------------------------------------------

class FrameTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        flat_world(100);
        mnw.planet = 0;
        msc.init_time = 10;
        msc.hud_vert_v = 0;
        set.lit_en = 0;
        for (float& t : time_next_glitch) t = 0;
        hud_showing = rad_showing = cam_showing = 1;
        lgt_enh_rat = 0;
        hud_x1_os = hud_y1_os = hud_x2_os = hud_y2_os = 0;
    }
    void TearDown() override {
        for (int a = 0; a < 20; ++a) set_ataw_geo(a, NO_CLASS);
        RenderTest::TearDown();
    }
    static void machine(int a, int type, float x, float z) {
        ata2[a].type = type;
        set_ataw_geo(a, type);
        ata1[a].x = x, ata1[a].z = z, ata1[a].y = 100 + 8;
        ata1[a].psi = 0, ata1[a].the = 0, ata1[a].phi = 0;
        update_ataw(a, 0);
    }
};

TEST_F(FrameTest, HullCameraByClassAndView) {
    // the Genesis, Olympic, Huron and Marathon use it aft of 135 degrees, the Agamemnon, Cyclone,
    // Tornado and Galaxy from 90 degrees, the others never
    for (int type = 0; type < NUM_CLASSES; ++type)
        for (int view = VIEW_FORWARD; view <= VIEW_TITLE_FEED; ++view) {
            int expect = 0;
            if (type == CLASS_GENESIS || type == CLASS_OLYMPIC || type == CLASS_HURON || type == CLASS_MARATHON)
                expect = view >= VIEW_LEFT135 && view <= VIEW_AFT;
            if (type == CLASS_AGAMEMNON || type == CLASS_CYCLONE || type == CLASS_TORNADO || type == CLASS_GALAXY)
                expect = view >= VIEW_LEFT90 && view <= VIEW_AFT;
            EXPECT_EQ(plot_uses_hull_camera(type, view), expect) << type << " " << view;
        }
}

TEST_F(FrameTest, CockpitViewsLookOffTheTurret) {
    struct Case {
        int type, view;
        float look;
        int hull;
    };
    const Case cases[] = {{CLASS_ATLANTIC, VIEW_FORWARD, 0, 0},  {CLASS_ATLANTIC, VIEW_LEFT45, -45, 0},
                          {CLASS_ATLANTIC, VIEW_RIGHT90, 90, 0}, {CLASS_ATLANTIC, VIEW_LEFT135, -135, 0},
                          {CLASS_ATLANTIC, VIEW_AFT, 180, 0},    {CLASS_GENESIS, VIEW_LEFT135, -135, 1},
                          {CLASS_GENESIS, VIEW_RIGHT45, 45, 0},  {CLASS_AGAMEMNON, VIEW_LEFT90, -90, 1}};
    for (const Case& c : cases) {
        machine(0, c.type, 5000, -5000);
        ata2[0].the_tur = 10, ata2[0].psi_tur = 20;
        ata2[0].sin_psi_tur = std::sin(20 * con.degtorad), ata2[0].cos_psi_tur = std::cos(20 * con.degtorad);
        con.view_type = c.view;
        plot_camera();
        EXPECT_EQ(cam_view, c.hull) << c.type << " " << c.view;
        EXPECT_NEAR(con.cock_psi, 20 + c.look, 1e-4);
        EXPECT_NEAR(con.cock_the, c.hull ? 0 : 10, 1e-4);
        // level hull at the origin's heading: the eye is the turned eye point plus the position
        const float* v = ata2[0].xyzvew;
        float y = v[1] + ata2[0].tur_dy + (c.hull ? ata2[0].camera_y_os : 0);
        if (c.type != CLASS_GENESIS) {
            EXPECT_NEAR(con.view_xyz[1] - ata1[0].y, y, 0.05f) << c.type << " " << c.view;
        }
        EXPECT_NEAR(con.view_psi, 0, 1e-4);
    }
    // the Genesis cockpit swings with the turret's pitch, others only tilt the view
    machine(0, CLASS_GENESIS, 5000, -5000);
    con.view_type = 0;
    ata2[0].psi_tur = 0, ata2[0].sin_psi_tur = 0, ata2[0].cos_psi_tur = 1;
    ata2[0].the_tur = 0;
    plot_camera();
    const float level_y = con.view_xyz[1], level_z = con.view_xyz[2];
    ata2[0].the_tur = 30;
    plot_camera();
    EXPECT_GT(std::fabs(con.view_xyz[1] - level_y) + std::fabs(con.view_xyz[2] - level_z), 0.05f);
}

TEST_F(FrameTest, OrbitLagsAndLeadsAndTheGroundHoldsTheEye) {
    machine(0, CLASS_ATLANTIC, 5000, -5000);
    scn.view_ataw = 0;
    ata2[0].vx_wrl_ave = 10, ata2[0].vy_wrl_ave = 0, ata2[0].vz_wrl_ave = 0;
    con.view_type = 8;
    con.circ_dist = 50, con.circ_psi_rad = 0, con.circ_the_rad = 0;
    mnw.prd = 0.05f;
    con.view_xyz[0] = 5000, con.view_xyz[1] = 200, con.view_xyz[2] = -4800;
    const float tx = 5000 + 10 * 0.95f, tz = -5000 + 50;
    plot_camera();
    EXPECT_NEAR(con.view_xyz[0], 5000 * 0.95f + tx * 0.05f, 1e-2);
    EXPECT_NEAR(con.view_xyz[2], -4800 * 0.95f + tz * 0.05f, 1e-2);
    EXPECT_NEAR(con.view_xyz[1], 200 * 0.95f + ata1[0].y * 0.05f, 1e-2);
    // aimed at the machine: it lies north of the eye and below it
    EXPECT_NEAR(fltwrap(con.view_psi, -180, 180), 0, 1.0f);
    EXPECT_LT(con.view_the, 0);
    EXPECT_EQ(con.view_phi, 0);

    // the ground spot under the terrain is lifted to 2 m above it
    con.view_type = 9;
    con.spot_x = 5100, con.spot_y = 50, con.spot_z = -5100;
    plot_camera();
    EXPECT_NEAR(con.view_xyz[1], 102, 1e-3);
    // view 10 keeps what its caller set
    con.view_type = 10;
    con.view_xyz[1] = 77, con.view_psi = 400, con.view_the = 3;
    plot_camera();
    EXPECT_NEAR(con.view_xyz[1], 77, 1e-4);
    EXPECT_NEAR(con.view_psi, 40, 1e-3);
    EXPECT_NEAR(con.view_the, 3, 1e-4);
}

TEST_F(FrameTest, DisplaysPowerOnAndSettle) {
    machine(0, CLASS_ATLANTIC, 5000, -5000);
    mnw.prd = 0.05f;
    hud_showing = rad_showing = cam_showing = 0;
    lgt_enh_rat = 0.7f;
    msc.init_time = 0.1f;
    plot_display_decay();
    plot_display_update();
    EXPECT_EQ(hud_showing + rad_showing + cam_showing, 3);
    EXPECT_EQ(lgt_enh_rat, 0);
    EXPECT_EQ(hud_x1_os, -9999);
    EXPECT_EQ(hud_y2_os, 9999);
    // then each frame keeps 1 - 4 prd of the offsets
    msc.init_time = 1;
    for (int k = 0; k < 10; ++k) {
        plot_display_decay();
        plot_display_update();
    }
    EXPECT_NEAR(hud_x1_os, -9999 * std::pow(0.8f, 10), 0.5f);
    EXPECT_NEAR(hud_y2_os, 9999 * std::pow(0.8f, 10), 0.5f);
    // the amplifier fades in over a second and out again
    set.lit_en = 1;
    for (int k = 0; k < 10; ++k) plot_display_update();
    EXPECT_NEAR(lgt_enh_rat, 0.5f, 1e-4);
    for (int k = 0; k < 30; ++k) plot_display_update();
    EXPECT_EQ(lgt_enh_rat, 1);
    set.lit_en = 0;
    plot_display_update();
    EXPECT_NEAR(lgt_enh_rat, 0.95f, 1e-4);
}

TEST_F(FrameTest, FailedDisplaysFlickerTheirOwnWay) {
    machine(0, CLASS_ATLANTIC, 5000, -5000);
    mnw.prd = 0.01f;
    ata2[0].fail_hud_flick = 1;
    ata2[0].fail_hud_radar = 1;
    int hud_lit = 0, rad_lit = 0;
    const int n = 20000;
    for (int k = 0; k < n; ++k) {
        mnw.elapsed_time += 0.01f;
        plot_display_update();
        hud_lit += hud_showing, rad_lit += rad_showing;
    }
    // the failed HUD mostly lit (0.7 s spells, 0.2 s flickers), the failed radar mostly dark
    EXPECT_GT(hud_lit, n * 6 / 10);
    EXPECT_LT(rad_lit, n * 4 / 10);
    EXPECT_GT(rad_lit, n / 20);
}

// ---- colours, fog and flash ---------------------------------------------------------------------

class ColourTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        machine(0, CLASS_ATLANTIC, 5000, -5000);
        con.view_type = 0;
        cam_view = 0;
        flash_rgb = 0;
        sta2.tstorm = 0, sta2.density = 0.36f;
        for (int row = 0; row < 10; ++row) {
            for (int c = 0; c < 10; ++c)
                for (int k = 0; k < 3; ++k) con.raw_sky_color[row][c][k] = 0.05f * row + 0.01f * c + 0.1f * k;
            for (int k = 0; k < 3; ++k) {
                con.raw_lit_color[row][0][k] = 1.0f - 0.1f * row;
                con.raw_lit_color[row][1][k] = 1.0f - 0.1f * row - 0.05f * k;
                con.raw_wat_color[row][k] = 0.2f + 0.01f * row;
            }
        }
    }
    void TearDown() override {
        r_manual_lighting = g_manual_lighting = b_manual_lighting = 1;
        FrameTest::TearDown();
    }
};

TEST_F(ColourTest, DayNightAmplifierCloakAndStorm) {
    // day: the colour row of the hour, ambient x 0.2, sun x 0.8, the manual lighting their mean
    sta1.time_of_day = 0;
    plot_frame_colours();
    EXPECT_NEAR(rgb_amb[0], 0.2f, 1e-5);
    EXPECT_NEAR(rgb_dir[2], 0.8f * 0.9f, 1e-5);
    EXPECT_NEAR(con.rgb_sky[4][1], 0.04f + 0.1f, 1e-5);
    EXPECT_NEAR(con.rgb_water[0], 0.2f, 1e-5);
    EXPECT_NEAR(r_manual_lighting, (0.2f + 0.8f) / 2, 1e-5);
    EXPECT_EQ(hudcol, COL_HUD_GREEN);
    EXPECT_EQ(filtered_light_g, 1);

    // night with the amplifier full on: green light and sky, green filter
    sta1.time_of_day = 3;
    lgt_enh_rat = 1;
    plot_frame_colours();
    EXPECT_NEAR(rgb_amb[0], 0, 1e-5);
    EXPECT_NEAR(rgb_amb[1], 0.5f, 1e-5);
    EXPECT_NEAR(con.rgb_sky[9][1], 0.5f * std::sqrt(0.36f), 1e-5);
    EXPECT_NEAR(con.rgb_sky[9][2], 0, 1e-5);
    EXPECT_EQ(filtered_light_r, 0);
    EXPECT_EQ(filtered_light_g, 1);
    // half on: halfway from the night's own colours
    lgt_enh_rat = 0.5f;
    plot_frame_colours();
    EXPECT_NEAR(rgb_amb[1], 0.5f * (0.7f * 0.2f) + 0.25f, 1e-5);
    // the amplifier tints only the cockpit views
    con.view_type = 8;
    plot_frame_colours();
    EXPECT_NEAR(rgb_amb[1], 0.7f * 0.2f, 1e-5);
    con.view_type = 0;

    // cloaked on top of the amplifier: the red filter replaces the green, the light takes both tints
    lgt_enh_rat = 1;
    ata2[0].cloak_rat = 1;
    plot_frame_colours();
    EXPECT_EQ(hudcol, COL_ORANGE);
    EXPECT_EQ(hudcol_dark, COL_ORANGE_60);
    EXPECT_EQ(filtered_light_r, 1);
    EXPECT_EQ(filtered_light_g, 0);
    EXPECT_NEAR(rgb_amb[0], 0.5f, 1e-5);
    EXPECT_NEAR(rgb_amb[1], 0, 1e-5);
    EXPECT_NEAR(con.rgb_sky[3][0], 0.25f, 1e-5);
    ata2[0].cloak_rat = 0;
    lgt_enh_rat = 0;

    // a storm by day with a full flash: row 4, the sky brightened by density x flash x 0.5
    sta2.tstorm = 1, sta1.time_of_day = 0;
    flash_rgb = 1;
    plot_frame_colours();
    EXPECT_NEAR(rgb_amb[0], 0.6f * 0.2f, 1e-5);
    EXPECT_NEAR(con.rgb_sky[0][0], 0.2f + 0.18f, 1e-5);
    // the blanked hull camera: all black
    cam_view = 1, cam_showing = 0;
    plot_frame_colours();
    EXPECT_EQ(rgb_dir[1], 0);
    EXPECT_EQ(con.rgb_sky[5][2], 0);
    EXPECT_EQ(r_manual_lighting, 0);
    cam_view = 0, cam_showing = 1;
}

TEST(FrameFog, DistancesByDensity) {
    struct Case {
        float density, ner, far;
    };
    const Case cases[] = {{0, 1600, 2000}, {0.3f, 1150, 2000}, {0.5f, 850, 2000}, {0.75f, 475, 1100}, {1, 100, 200}};
    for (const Case& c : cases) {
        float ner, far;
        plot_fog_distances(c.density, &ner, &far);
        EXPECT_NEAR(ner, c.ner, 0.01f) << c.density;
        EXPECT_NEAR(far, c.far, 0.01f) << c.density;
    }
}

TEST(FrameFlash, FlashSumsItsSourcesAndStaysFullRightUnderAStrike) {
    mnw.elapsed_time = 50;
    scn.vulc_flash_time = scn.lasr_flash_time = scn.ligt_flash_time = scn.torp_flash_time = 0;
    sta2.strike_stop_time = 0;
    con.view_xyz[0] = 1000, con.view_xyz[1] = 50, con.view_xyz[2] = -1000;
    EXPECT_EQ(plot_flash_brightness(), 0);
    scn.vulc_flash_time = 51;
    EXPECT_NEAR(plot_flash_brightness(), 0.3f, 1e-6);
    scn.torp_flash_time = 51.5f;
    EXPECT_NEAR(plot_flash_brightness(), 0.8f, 1e-6);
    scn.vulc_flash_time = scn.torp_flash_time = 0;
    // a strike 500 m away lights half; one right overhead (no horizontal distance) lights all
    sta2.strike_stop_time = 51;
    sta2.strikeXYZ[0][0][0] = 1300, sta2.strikeXYZ[0][0][1] = 900, sta2.strikeXYZ[0][0][2] = -1400;
    EXPECT_NEAR(plot_flash_brightness(), 0.5f, 1e-5);
    sta2.strikeXYZ[0][0][0] = 1000, sta2.strikeXYZ[0][0][2] = -1000;
    const float f = plot_flash_brightness();
    EXPECT_TRUE(std::isfinite(f));
    EXPECT_EQ(f, 1);
    sta2.strike_stop_time = 0;
}

// ---- on the screen --------------------------------------------------------------------------------

namespace {

// Puts a size x size image under texture id with linear filtering and the given wrap, bound on
// unit 1 through the game's bind cache as its loaders bind (a bind past the cache would leave it
// naming a texture unit 1 no longer holds, and a later draw would show this image instead).
void upload(int id, GLenum format, int size, const unsigned char* px, GLint wrap) {
    OGL_bindtex_forget(id);
    OGL_bindtex(id, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), size, size, 0, format, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// A solid texture (land, ids below LAND_TEX_SLOTS) or an alpha ramp along s (a mask).
void solid_texture(int id, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> px(16 * 16 * 3);
    for (size_t k = 0; k < px.size(); k += 3) px[k] = r, px[k + 1] = g, px[k + 2] = b;
    upload(id, GL_RGB, 16, px.data(), GL_REPEAT);
    if (id < TEX_LAND + LAND_TEX_SLOTS) ram.vram[id] = 16 * 16 * 3;
}

void ramp_mask(int id) {
    std::vector<unsigned char> a(64 * 64);
    for (int t = 0; t < 64; ++t)
        for (int s = 0; s < 64; ++s) a[size_t(t) * 64 + s] = (unsigned char)(s * 255 / 63);
    upload(id, GL_ALPHA, 64, a.data(), GL_CLAMP_TO_EDGE);
}

void read_row(int y, int x1, int x2, std::vector<unsigned char>* rgb) {
    rgb->assign(size_t(x2 - x1) * 3, 0);
    glFinish();
    glReadPixels(x1, y, x2 - x1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb->data());
}

class TerrainScreen : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        con.num_land_texes = 4;
        for (int t = 0; t < LAND_TEX_SLOTS; ++t) con.tex_is_water[t] = 0, con.tex_tiles[t] = 1, ram.vram[t] = 0;
        flat_world(0, 1);
        sta2.wnd_xyz[0] = sta2.wnd_xyz[1] = sta2.wnd_xyz[2] = 0;
        // lit from straight above, full white: a texture shows as it is
        glDisable(GL_CULL_FACE);
    }
    // Looks straight down on the cell (i, j) from h metres above its centre.
    static void above(int i, int j, float h) {
        gl_fixture_clear(0, 0, 0);
        glClear(GL_DEPTH_BUFFER_BIT);
        const float eye[3] = {50.0f * i + 25, h, -50.0f * j - 25};
        camera(eye, 0, -90);
        const float white[4] = {1, 1, 1, 1}, none[4] = {0, 0, 0, 1}, up[4] = {0, 1, 0, 0};
        glLightfv(GL_LIGHT0, GL_AMBIENT, none);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_POSITION, up);
    }
};

}  // namespace

TEST_F(TerrainScreen, BorderCellBlendsWithoutASeamAndLeavesUnitTwoModulating) {
    // cells 99, 100, 101 of row 200: red, a border cell red -> blue, blue
    const int A = 1, B = 3, i = 100, j = 200;
    solid_texture(A, 220, 30, 30);
    solid_texture(B, 30, 30, 220);
    ramp_mask(BORDER_CELL + 14 * B + 4 - 1);  // code 4: corners 2 and 3, the cell's east side
    for (int jj = j - 2; jj <= j + 2; ++jj)
        for (int ii = i + 1; ii <= i + 3; ++ii) PLOT_planetex[ii][jj] = B;
    PLOT_planetex[i][j] = BORDER_CELL;
    const int bord[4] = {A, B, NO_TEX, NO_TEX}, mask[4] = {NO_TEX, BORDER_CELL + 14 * B + 3, NO_TEX, NO_TEX};
    for (int k = 0; k < 4; ++k) BORD_planetex[i][j][k] = bord[k], BORD_alphatex[i][j][k] = mask[k];
    above(i, j, 60);
    terrain_grid_2d_3d(planexyz, i - 3, j - 2, i + 4, j + 3, 0, 0, 3, -1, 1);
    shot("terrain_border");

    // along the row through the cells' centres, from the middle of the red cell to the blue one
    // project with the fixture camera's matrices
    float ax, ay, bx, by;
    GLfloat m[16], p[16];
    GLint vp[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetIntegerv(GL_VIEWPORT, vp);
    for (int k = 0; k < 16; ++k) plot_world_modelview[k] = m[k], plot_world_projection[k] = p[k];
    for (int k = 0; k < 4; ++k) plot_world_viewport[k] = vp[k];
    ASSERT_TRUE(plot_world_to_window(50.0f * i - 25, 0, -50.0f * j - 25, &ax, &ay));
    ASSERT_TRUE(plot_world_to_window(50.0f * i + 75, 0, -50.0f * j - 25, &bx, &by));
    std::vector<unsigned char> row;
    read_row(int(ay), int(ax), int(bx), &row);
    const int n = int(row.size() / 3);
    ASSERT_GT(n, 60);
    EXPECT_GT(row[0], 180);                      // red at the start
    EXPECT_GT(row[size_t(n - 1) * 3 + 2], 180);  // blue at the end
    int worst = 0;
    for (int x = 1; x < n; ++x) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d += std::abs(row[size_t(x) * 3 + k] - row[size_t(x - 1) * 3 + k]);
        worst = std::max(worst, d);
    }
    EXPECT_LT(worst, 24) << "a step in the colour where the cells meet";
    // halfway across the border cell the two are mixed
    const unsigned char* mid = &row[size_t(n / 2) * 3];
    EXPECT_GT(mid[0], 70);
    EXPECT_GT(mid[2], 70);

    // the mask unit's environment is back to modulate, the first unit's untouched
    GLint mode = 0;
    glActiveTexture(GL_TEXTURE1);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE);
    glActiveTexture(GL_TEXTURE0);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE);
}

TEST_F(TerrainScreen, WaterFramesAdvanceWithTime) {
    // slot 0 is water; its 16 frames each a grey of their own
    con.tex_is_water[0] = 1;
    flat_world(0, 0);
    for (int f = 0; f < TEX_SEA_COUNT; ++f)
        solid_texture(TEX_SEA_FIRST + f, (unsigned char)(40 + 12 * f), (unsigned char)(40 + 12 * f),
                      (unsigned char)(40 + 12 * f));
    con.rgb_water[0] = con.rgb_water[1] = con.rgb_water[2] = 1;
    mnw.prd = 0.08f;
    const float phase0 = terrain_water_phase();
    std::vector<int> seen;
    for (int k = 0; k < 25; ++k) {
        above(200, 200, 80);
        terrain_grid_2d_3d(planexyz, 195, 195, 205, 205, 0, 0, 3, -1, 0);
        unsigned char c[3];
        gl_fixture_read(512, 384, c);
        seen.push_back(c[0]);
    }
    // 0.04 of the cycle per frame: 25 frames make one full turn of the 16 pictures
    EXPECT_NEAR(fltwrap(terrain_water_phase() - phase0, 0, 1), 0, 1e-3);
    int changes = 0;
    for (size_t k = 1; k < seen.size(); ++k) changes += seen[k] != seen[k - 1];
    EXPECT_GE(changes, 12);
    EXPECT_GE(*std::max_element(seen.begin(), seen.end()) - *std::min_element(seen.begin(), seen.end()), 150);
}

TEST_F(TerrainScreen, KeptGeometryFollowsTheWindowAndTheWorld) {
    // the terrain keeps its vertex arrays between frames: each step changes what lies under the
    // camera (the window, the viewer's cell, a world made by the loader or by the fixture) and the
    // next frame must show it
    solid_texture(1, 220, 30, 30);
    solid_texture(3, 30, 30, 220);
    static int saved_landuse[512][512];
    std::memcpy(saved_landuse, landuse, sizeof landuse);
    const int use_was = con.tex_of_use[LU_FLAT];
    enum World { KEEP, LOADER_BLUE, FIXTURE_RED };
    enum Look { RED, BLUE, NONE };
    struct Step {
        const char* what;
        int i1, i2, iview;
        World world;
        Look want;
    };
    const Step steps[] = {
        {"first frame", 195, 205, 0, KEEP, RED},
        {"same window again", 195, 205, 0, KEEP, RED},
        {"the window moves off the cell", 201, 210, 0, KEEP, NONE},
        {"and back", 195, 205, 0, KEEP, RED},
        {"drawn one by one round the viewer", 195, 205, 200, KEEP, RED},
        {"the loader makes a blue world", 195, 205, 0, LOADER_BLUE, BLUE},
        {"far off and back", 400, 420, 0, KEEP, NONE},
        {"back from far off", 195, 205, 0, KEEP, BLUE},
        {"the fixture's red world", 195, 205, 0, FIXTURE_RED, RED},
    };
    for (const Step& st : steps) {
        if (st.world == LOADER_BLUE) {
            for (auto& row : landuse)
                for (int& lu : row) lu = LU_FLAT;
            con.tex_of_use[LU_FLAT] = 3;
            map_tex_normals();
        }
        if (st.world == FIXTURE_RED) flat_world(0, 1);
        above(200, 200, 80);
        terrain_grid_2d_3d(planexyz, st.i1, 195, st.i2, 205, st.iview, st.iview, 3, -1, 0);
        unsigned char c[3];
        gl_fixture_read(512, 384, c);
        const bool red = c[0] > 150 && c[2]<80, blue = c[2]> 150 && c[0] < 80, none = c[0] < 20 && c[2] < 20;
        EXPECT_TRUE(st.want == RED    ? red
                    : st.want == BLUE ? blue
                                      : none)
            << st.what << ": " << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
    }
    std::memcpy(landuse, saved_landuse, sizeof landuse);
    con.tex_of_use[LU_FLAT] = use_was;
}

// With the level of detail on, rows of flat cells on one texture well ahead of the viewer go to the
// renderer as one pair of triangles each, and the cells nearer than the fog's start go out with the
// fog off: a flat plain in two textures, with a hill whose cells are not flat, under a near fog and
// a patterned texture laid in its tiles, shows the same picture with far fewer triangles, seen low
// along the rows and across them, and with the fog starting further out.  (Rows reaching past the
// viewer stay cut up: the fog goes by the distance from the eye's plane, which bends there.)
TEST_F(TerrainScreen, FlatRowsDrawnAsOneShowTheSamePixels) {
    std::vector<unsigned char> px(16 * 16 * 3);
    for (int t = 0; t < 16; ++t)
        for (int s = 0; s < 16; ++s) {
            unsigned char* p = &px[size_t(t * 16 + s) * 3];
            p[0] = (unsigned char)(s * 15), p[1] = (unsigned char)(t * 15),
            p[2] = (unsigned char)((s ^ t) & 1 ? 200 : 40);
        }
    upload(1, GL_RGB, 16, px.data(), GL_REPEAT);
    ram.vram[1] = 16 * 16 * 3;
    solid_texture(3, 30, 30, 220);
    con.tex_tiles[1] = 3, con.tex_tiles[3] = 2;
    for (int i = 60; i < 180; ++i)
        for (int j = 160; j < 280; ++j) PLOT_planetex[i][j] = (i / 7 + j / 5) % 3 == 0 ? 3 : 1;
    // a hill of 20 cells across, its cells sloping
    for (int i = 120; i <= 140; ++i)
        for (int j = 230; j <= 250; ++j) {
            const float r = std::hypot(float(i - 130), float(j - 240));
            planexyz[i][j][1] = std::max(0.0f, 200 - 20 * r);
            if (r > 0 && r < 10) {
                const float di = float(i - 130) / r, dj = float(j - 240) / r;
                planenrml[i][j][0] = 0.37f * di, planenrml[i][j][1] = 0.93f, planenrml[i][j][2] = -0.37f * dj;
            }
        }
    terrain_forget();
    struct View {
        const char* what;
        float x, y, z, psi, the, fog_start;
    };
    const View views[] = {{"along the rows", 5000, 40, -10000, 90, -3, 150},
                          {"across them", 5000, 60, -10000, 20, -4, 150},
                          {"along the rows, the fog starting 1,100 m out", 5000, 40, -10000, 90, -3, 1100},
                          {"across them, the fog starting 1,100 m out", 5000, 60, -10000, 20, -4, 1100}};
    for (const View& v : views) {
        std::string picture[2];
        long primitives[2] = {0, 0};
        for (int lod = 0; lod < 2; ++lod) {
            plot_level_of_detail = lod == 1;
            gl_fixture_clear(0.3f, 0.5f, 0.8f);
            glClear(GL_DEPTH_BUFFER_BIT);
            const float eye[3] = {v.x, v.y, v.z};
            camera(eye, v.psi, v.the);
            glFogf(GL_FOG_START, v.fog_start);
            glFogf(GL_FOG_END, 1500);
            GLuint q = 0;
            glGenQueries(1, &q);
            glBeginQuery(GL_PRIMITIVES_GENERATED, q);
            terrain_grid_2d_3d(planexyz, 60, 160, 179, 279, 100, 200, 3, -1, 0);
            glEndQuery(GL_PRIMITIVES_GENERATED);
            GLuint n = 0;
            glGetQueryObjectuiv(q, GL_QUERY_RESULT, &n);
            glDeleteQueries(1, &q);
            primitives[lod] = long(n);
            picture[lod].assign(size_t(mnw.xres) * size_t(mnw.yres) * 3, '\0');
            glFinish();
            glReadPixels(0, 0, int(mnw.xres), int(mnw.yres), GL_RGB, GL_UNSIGNED_BYTE, picture[lod].data());
        }
        plot_level_of_detail = true;
        // the same but for a last bit of a channel here and there, where the texture's
        // coordinates or the fog come out a rounding apart between corners further apart
        const std::string& full = picture[0];
        const std::string& merged = picture[1];
        const unsigned char sky[3] = {(unsigned char)full[0], (unsigned char)full[1], (unsigned char)full[2]};
        long ground = 0, far_off = 0;
        double sum = 0;
        for (size_t i = 0; i + 2 < full.size(); i += 3) {
            int worst = 0;
            for (int k = 0; k < 3; ++k) {
                const int d = std::abs(int((unsigned char)full[i + k]) - int((unsigned char)merged[i + k]));
                worst = std::max(worst, d);
                sum += d;
            }
            far_off += worst > 16;
            ground += std::memcmp(&full[i], sky, 3) != 0;
        }
        EXPECT_GT(ground, long(mnw.xres) * long(mnw.yres) / 10) << v.what;
        EXPECT_LE(sum / double(full.size()) / 255, 1e-4) << v.what;
        EXPECT_LE(far_off, ground / 2000) << v.what;
        EXPECT_LT(primitives[1], primitives[0] / 3) << v.what << ": " << primitives[1] << " of " << primitives[0];
    }
    flat_world(0, 1);
}

// Buildings whose walls reach down into the ground lose the parts below all the ground under them,
// which the terrain in front always hides: four blocks, two on flat ground and two on a slope,
// their walls 120 m into it, seen from below and across the slope, show the same picture, terrain
// and all, as with their walls whole, while the renderer shades far fewer of their pixels.
TEST_F(TerrainScreen, SidesBelowTheGroundAreLeftOutWithoutChangingAPixel) {
    solid_texture(1, 90, 140, 60);
    glEnable(GL_CULL_FACE);
    // the ground rises 20 m a cell to the east over cells 95..110 of rows 180..240
    for (int i = 80; i < 140; ++i)
        for (int j = 170; j < 250; ++j) planexyz[i][j][1] = 20.0f * float(intlim(i - 100, -5, 10));
    terrain_forget();
    world_clear_objects();
    for (int k = 0; k < 4; ++k) {
        const int o = obj_max_use++;
        std::snprintf(obj_name[o], sizeof obj_name[o], "block %d", k);
        obj_xyzpa[o][0] = k < 2 ? 4600 + 100.0f * float(k) : 4900 + 100.0f * float(k), obj_xyzpa[o][1] = -120;
        obj_xyzpa[o][2] = -10100;
        ASSERT_EQ(world_parse_object(
                      o,
                      "4 box\n1 0\n0 0 0\n"
                      "-15 0 -15  15 0 -15  15 0 15  -15 0 15\n-15 200 -15  15 200 -15  15 200 15  -15 200 15\n",
                      "test object"),
                  1);
    }
    const float eye[3] = {4800, 30, -9700};
    auto draw = [&](bool cut, bool terrain, long* samples) {
        plot_objects_cut_underground = cut;
        plot_objects_rebuild();
        gl_fixture_clear(0.3f, 0.5f, 0.8f);
        glClear(GL_DEPTH_BUFFER_BIT);
        camera(eye, 8, -2);
        mnw.ic_plot = 96, mnw.jc_plot = 194;
        if (terrain) terrain_grid_2d_3d(planexyz, 80, 170, 139, 249, mnw.ic_plot, mnw.jc_plot, 3, -1, 0);
        GLuint q = 0;
        glGenQueries(1, &q);
        glBeginQuery(GL_SAMPLES_PASSED, q);
        plot_objects(5000, 6000);
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint n = 0;
        glGetQueryObjectuiv(q, GL_QUERY_RESULT, &n);
        glDeleteQueries(1, &q);
        *samples = long(n);
        std::string px(size_t(mnw.xres) * size_t(mnw.yres) * 3, '\0');
        glFinish();
        glReadPixels(0, 0, int(mnw.xres), int(mnw.yres), GL_RGB, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    long whole = 0, cut = 0, shown_whole = 0, shown_cut = 0;
    const std::string with_walls_whole = draw(false, true, &shown_whole);
    const std::string with_walls_cut = draw(true, true, &shown_cut);
    shot("underground_walls_cut");
    draw(false, false, &whole);  // with no ground in front, every pixel of the walls is shaded
    draw(true, false, &cut);
    plot_objects_cut_underground = true;
    world_clear_objects();
    plot_objects_rebuild();
    // the same pixels but for a few along the line where the walls meet the ground, which both
    // drawings reach at nearly the same depth (the walls' triangles run between other corners)
    long differ = 0;
    for (size_t i = 0; i + 2 < with_walls_whole.size(); i += 3)
        differ += with_walls_whole.compare(i, 3, with_walls_cut, i, 3) != 0;
    EXPECT_GT(shown_cut, 5000) << "the blocks show above the slope";
    EXPECT_LE(differ, shown_cut / 500);
    EXPECT_LE(std::labs(shown_whole - shown_cut), shown_cut / 500);
    EXPECT_LT(cut, whole * 3 / 4) << "the walls' parts under the ground are left out";
}

TEST_F(FrameTest, WindowViewsGetTheirFrameOutside) {
    // views 10 and 11 draw a frame 10 px outside their window; the battle views none
    con.num_land_texes = 0;
    sta2.has_snow = sta2.has_cumulus = sta2.has_cirrus = 0;
    sta2.density = 0.3f;
    sta2.tstorm = 0, sta1.time_of_day = 0;
    for (auto& band : con.raw_sky_color[0]) band[0] = 0.4f, band[1] = 0.6f, band[2] = 0.9f;  // a day sky
    struct Case {
        int view;
        float x1, y1, dx, dy;
    };
    const Case cases[] = {{10, 48, 58, 640, 350}, {11, 180, 228, 796, 464}};
    for (const Case& c : cases) {
        gl_fixture_clear(0, 0, 0);
        con.view_type = c.view;
        con.view_xyz[0] = 5000, con.view_xyz[1] = 150, con.view_xyz[2] = -5000;
        con.view_psi = 0, con.view_the = 0, con.zoom = 1;
        plot_scn();
        float x1, y1, dx, dy;
        plot_view_rect(c.view, &x1, &y1, &dx, &dy);
        EXPECT_EQ(x1, c.x1);
        EXPECT_EQ(dy, c.dy);
        const unsigned char black[3] = {0, 0, 0};
        // the band 10 px round the window is framed; 40 px further out nothing is drawn
        EXPECT_GT(differing(int(c.x1 - 10), int(c.y1 + 20), 10, int(c.dy - 40), black), 0) << c.view;
        EXPECT_GT(differing(int(c.x1 + 20), int(c.y1 + c.dy), int(c.dx - 40), 10, black), 0) << c.view;
        EXPECT_EQ(differing(int(c.x1 - 40), int(c.y1 + 20), 15, int(c.dy - 40), black), 0) << c.view;
        // and the window holds the scene
        EXPECT_GT(differing(int(c.x1 + 20), int(c.y1 + 20), int(c.dx - 40), int(c.dy - 40), black),
                  int(c.dx * c.dy / 2));
    }
    shot("window_view_frame");
}

TEST_F(FrameTest, TheBattleViewFillsALargerWindowToItsEdges) {
    // At 1280 x 1024 the interface keeps its 1024 x 768 in the middle, but the battle's own
    // picture runs out to every edge of the window: sky above the horizon and ground below it
    // right to the left and right edges, with no band of the bare window anywhere.
    con.num_land_texes = 0;
    sta2.has_snow = sta2.has_cumulus = sta2.has_cirrus = 0;
    sta2.density = 0.3f;
    sta2.tstorm = 0, sta1.time_of_day = 0;
    for (auto& band : con.raw_sky_color[0]) band[0] = 0.4f, band[1] = 0.6f, band[2] = 0.9f;
    const float xres = mnw.xres, yres = mnw.yres, xoff = mnw.xoff, yoff = mnw.yoff;
    mnw.xres = 1280, mnw.yres = 1024, mnw.xoff = 128, mnw.yoff = 256;
    gl_fixture_clear(0, 0, 0);
    con.view_type = VIEW_FORWARD;
    con.view_xyz[0] = 5000, con.view_xyz[1] = 150, con.view_xyz[2] = -5000;
    con.view_psi = 0, con.view_the = 0, con.zoom = 1;
    plot_scn();
    const unsigned char black[3] = {0, 0, 0};
    const int w = 1280, h = 1024, edge = 8;
    EXPECT_EQ(differing(0, 0, edge, h, black), edge * h) << "the left edge";
    EXPECT_EQ(differing(w - edge, 0, edge, h, black), edge * h) << "the right edge";
    EXPECT_EQ(differing(0, h - edge, w, edge, black), edge * w) << "the top edge";
    EXPECT_EQ(differing(0, 0, w, edge, black), edge * w) << "the bottom edge";
    shot("battle_view_1280x1024");
    mnw.xres = xres, mnw.yres = yres, mnw.xoff = xoff, mnw.yoff = yoff;
}
