// The cockpit display: target projection, weapon list colours, tapes, the HUD with failed tapes,
// the coolant purge, radar placement and range label, the bearing text and the text panels.
#include "render_fixture.h"

#include <random>
#include <string>

#include "battle/weapons.h"
#include "gfx/palette.h"
#include "support/screen_fixture.h"
#include "render/cockpit.h"
#include "render/plot_frame.h"
#include "util/numeric.h"
#include "util/game_strings.h"

using namespace rendertest;
using quicktest::Text;

namespace {

class Cockpit : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        hudcol = COL_HUD_GREEN, hudcol_dark = COL_HUD_GREEN_60;
        hudcol_flash1 = COL_PULSE_GREEN, hudcol_flash2 = COL_PULSE_GREEN_FAST;
        hud_showing = rad_showing = 1;
        cam_view = 0;
        con.view_type = 0;
        con.zoom = 1;
        con.view_psi = con.view_the = con.view_phi = 0;  // facing north, level (a battle run earlier turned it)
        set.rad_range = 2000;
        set.lit_en = 0;
        msc.time_clo_warn = msc.time_shi_warn = msc.time_eng_warn = 0;
        msc.otto = 0;  // the player at the controls (a battle run earlier left the autopilot on)
        sta2.game_type = GAME_QUICK;
        obj_max_use = 0;
        OGL_pulse_palette(0);
    }
    void TearDown() override {
        gfxtest::open_screen();
        RenderTest::TearDown();
    }
    // A window of w x h with the margins the game gives it.
    static void window(int w, int h) { gfxtest::open_screen(w, h); }
    // The window's pixels that are not black, row by row from the bottom.
    static std::vector<bool> lit_pixels() {
        const int w = int(mnw.xres), h = int(mnw.yres);
        glFinish();
        std::vector<unsigned char> px(size_t(w) * size_t(h) * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
        std::vector<bool> lit(size_t(w) * size_t(h));
        for (size_t k = 0; k < lit.size(); ++k) lit[k] = px[3 * k] | px[3 * k + 1] | px[3 * k + 2];
        return lit;
    }
};

// The bracket projection agrees with the frame's own projection, margins or not, and a target
// behind the eye is held at the edge of its side.
TEST_F(Cockpit, TargetProjection) {
    struct Case {
        int w, h;
        float zoom;
        float x, y, z;
    };
    const Case cases[] = {
        {1024, 768, 1, 1000, 100, -1100}, {1024, 768, 1, 1050, 120, -1100}, {1280, 1024, 1, 1050, 120, -1100},
        {1280, 1024, 2, 980, 90, -1200},  {1600, 900, 1, 930, 110, -1080},
    };
    for (const Case& c : cases) {
        window(c.w, c.h);
        const float eye[3] = {1000, 100, -1000};
        camera(eye, 0, 0, c.zoom);
        GLdouble mv[16], pr[16];
        GLint vp[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        glGetIntegerv(GL_VIEWPORT, vp);
        // where GL puts the point, in window pixels, then in logical HUD pixels
        double clip[4] = {0, 0, 0, 0};
        const double p[4] = {c.x, c.y, c.z, 1};
        double eyep[4] = {0, 0, 0, 0};
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 4; k++) eyep[r] += mv[k * 4 + r] * p[k];
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 4; k++) clip[r] += pr[k * 4 + r] * eyep[k];
        const double wx = vp[0] + (clip[0] / clip[3] + 1) * vp[2] / 2, wy = vp[1] + (clip[1] / clip[3] + 1) * vp[3] / 2;
        float px, py, dis;
        ret_xyHUD(c.x, c.y, c.z, &px, &py, &dis);
        EXPECT_NEAR(px, wx - mnw.xoff, 1.0) << c.w << " zoom " << c.zoom;
        // the height divides by the level distance rather than the distance ahead: the same on the
        // line of sight, a little lower off to the side
        if (c.x == 1000) EXPECT_NEAR(py, wy, 1.0) << c.w << " zoom " << c.zoom;
        else EXPECT_LE(py, wy + 0.5) << c.w << " zoom " << c.zoom;
        EXPECT_NEAR(dis, pythag(c.x - 1000, c.y - 100, c.z + 1000), 1e-2f);
    }
    // behind: straight behind, behind to the left, behind to the right
    window(1280, 1024);
    con.view_xyz[0] = 1000, con.view_xyz[1] = 100, con.view_xyz[2] = -1000, con.view_psi = 0, con.view_the = 0;
    float px, py, dis;
    ret_xyHUD(1000, 100, -900, &px, &py, &dis);
    EXPECT_EQ(px, 1024 + 128 - 10) << "exactly behind is pushed to the edge, not the centre";
    ret_xyHUD(990, 100, -900, &px, &py, &dis);
    EXPECT_EQ(px, -128 + 10);
    ret_xyHUD(1010, 100, -900, &px, &py, &dis);
    EXPECT_EQ(px, 1024 + 128 - 10);
    ret_xyHUD(1000, 5000, -1001, &px, &py, &dis);
    EXPECT_EQ(py, 768 + mnw.yoff - 10);  // the top of the window, above the interface
}

TEST_F(Cockpit, WeaponListColourPrecedence) {
    set_ataw_geo(0, CLASS_AGAMEMNON);
    struct Case {
        int ammo;
        float ready;
        float energy;
        float integrity;
        int col;
    };
    const Case cases[] = {
        {10, 0, 5000, 100, COL_HUD_GREEN},         // ready: plain
        {10, 200, 5000, 100, COL_PULSE_GREEN},     // reloading
        {10, 200, 10, 100, COL_PULSE_GREEN_FAST},  // reloading with too little energy: the alarm wins
        {10, 0, 10, 0, COL_UNLIT_BLACK},           // destroyed: black whatever else
        {0, 0, 5000, 100, COL_UNLIT_BLACK},        // no ammunition
    };
    ata2[0].wpn_opt[1] = 11;  // Hi-Cap Laser, 100 MW-sec a shot
    for (const Case& c : cases) {
        ata2[0].wpn_ammo[1] = c.ammo;
        ata2[0].wpn_ready_time[1] = c.ready;
        ata2[0].bat_stor = c.energy;
        ata2[0].integrity_wpn[1] = c.integrity;
        EXPECT_EQ(hud_weapon_colour(0, 1), c.col) << c.ammo << " " << c.ready << " " << c.energy;
    }
}

std::vector<int> tape_numbers(float heading) {
    std::vector<int> out;
    for (const Text& t :
         quicktest::texts([&] { plot_glass_tape(COL_HUD_GREEN, 735, 725, 512, 250, heading, 5, 10, 80.0f / 9.0f); }))
        if (t.y > 725 && t.x + 8 >= 262 && t.x + 8 <= 762) out.push_back(std::atoi(t.s.c_str()));  // inside the clip
    return out;
}

TEST_F(Cockpit, HeadingTapeLabels) {
    // 250 px either side at 8.889 px a degree: 28 degrees each way
    const std::vector<int> at0 = tape_numbers(0);
    const std::vector<int> want0 = {340, 350, 0, 10, 20};
    EXPECT_EQ(at0, want0);
    const std::vector<int> at360 = tape_numbers(360);
    const std::vector<int> want360 = {340, 350, 360, 10, 20};
    EXPECT_EQ(at360, want360);
}

std::vector<Text> hud_texts() {
    return quicktest::texts([] { plot_hud(); });
}

// With the status tapes failed the tapes, turret bar, bars and status texts vanish, while the
// warnings, failure flags and notices remain.
TEST_F(Cockpit, FailedTapesKeepTheWarnings) {
    ata2[0].wpn_opt[0] = 1;
    set_ataw_geo(0, CLASS_AGAMEMNON);
    set_ataw_geo(10, CLASS_NIGHTMARE3);
    ata1[10].x = 1000, ata1[10].z = -1300;
    ata1[0].x = 1000, ata1[0].z = -1000;
    ata2[0].targ_a = 10;
    ata2[0].vy_wrl = -40;
    ata2[0].fail_gyro1 = 1;
    ata2[0].fail_leg_50[1] = 1;
    con.view_xyz[0] = 1000, con.view_xyz[1] = 10, con.view_xyz[2] = -1000;
    for (int failed : {0, 1}) {
        ata2[0].fail_hud_tapes = failed;
        const std::vector<Text> t = hud_texts();
        EXPECT_EQ(quicktest::find(t, "THROT:") != nullptr, !failed) << quicktest::dump(t);
        EXPECT_EQ(quicktest::find(t, "ENERGY") != nullptr, !failed);
        EXPECT_NE(quicktest::find(t, "TERRAIN IMPACT!"), nullptr) << failed;
        EXPECT_NE(quicktest::find(t, "GYRO  FAIL"), nullptr) << failed;
        EXPECT_NE(quicktest::find(t, "RIGHT LEG FAIL"), nullptr) << failed;
        EXPECT_NE(quicktest::find(t, "Vulcan Autocannon"), nullptr) << failed;
        EXPECT_NE(quicktest::find(t, "F3:"), nullptr) << "the alien target's class label";
    }
    gl_fixture_clear(0, 0, 0);
    ata2[0].fail_hud_tapes = 0;
    plot_hud();
    shot("hud");
    // hull camera: only the label
    cam_view = 1;
    con.view_type = 5;
    const std::vector<Text> cam = hud_texts();
    ASSERT_EQ(cam.size(), 1u) << quicktest::dump(cam);
    EXPECT_EQ(cam[0].s, " CAMERA LEFT-AFT");
}

// The purge sounds once per purge whatever the frame timing, shows for one second and repeats
// 5 to 30 s later.
TEST_F(Cockpit, CoolantPurgeSoundsOnce) {
    mnw.elapsed_time = 500;
    purge_time_start = 0;
    hud_purge_step();  // schedules the next purge
    const float start = purge_time_start;
    EXPECT_GE(start, 505);
    EXPECT_LE(start, 530);
    mnw.prd = 0.08f;
    int sounded = 0, shown_frames = 0;
    // uneven frames: several of them fall inside one step of the start
    for (float t = start - 0.05f; t < start + 1.5f; t += (int(t * 100) % 3 == 0) ? 0.011f : 0.023f) {
        mnw.elapsed_time = t;
        const int r = hud_purge_step();
        if (r & PURGE_SOUNDED) sounded++;
        if (r & PURGE_SHOWN) shown_frames++;
    }
    EXPECT_EQ(sounded, 1);
    EXPECT_GT(shown_frames, 30);
    EXPECT_GT(purge_time_start, start + 5);
}

TEST_F(Cockpit, RadarBlipsAndRangeLabel) {
    set_ataw_geo(0, CLASS_AGAMEMNON);
    set_ataw_geo(12, CLASS_NIGHTMARE1);
    ata1[0].x = 5000, ata1[0].z = -5000, ata1[0].psi = 90;  // facing east
    // an enemy 3 km north with a 2 km range: on the ring, to the left of the hull-up radar
    ata1[12].x = 5000, ata1[12].z = -8000;
    float px, py;
    radar_blip(12, &px, &py);
    EXPECT_NEAR(px, -94.5f, 1e-3f);
    EXPECT_NEAR(py, 0, 1e-3f);
    // 1 km east, straight ahead: up, at 45 px
    ata1[12].x = 6000, ata1[12].z = -5000;
    radar_blip(12, &px, &py);
    EXPECT_NEAR(px, 0, 1e-3f);
    EXPECT_NEAR(py, 45, 1e-3f);
    // the map: north up over x 500..25100, z -500..-25100
    map_blip(500, -500, &px, &py);
    EXPECT_EQ(px, 10);
    EXPECT_EQ(py, 210);
    map_blip(12800, -12800, &px, &py);
    EXPECT_FLOAT_EQ(px, 110);
    EXPECT_FLOAT_EQ(py, 310);
    map_blip(-4000, -40000, &px, &py);
    EXPECT_EQ(px, 10);
    EXPECT_EQ(py, 410);

    // below the circle, one run of text from 15 px left of the centre: metres up to 999, then
    // kilometres, with one decimal below ten
    struct Label {
        float range;
        const char* reads;
    };
    const Label labels[] = {{200, "200m"},   {500, "500m"},   {999, "999m"},  {999.7f, "1.0km"}, {2000, "2.0km"},
                            {5000, "5.0km"}, {9940, "9.9km"}, {9960, "10km"}, {10000, "10km"},   {20000, "20km"}};
    for (const Label& l : labels) {
        SCOPED_TRACE(l.range);
        char got[16];
        radar_range_label(l.range, got, sizeof got);
        EXPECT_STREQ(got, l.reads);
        set.rad_range = l.range;
        const std::vector<Text> t = quicktest::texts([] { plot_tactical_radar(); });
        const Text* a = nullptr;
        for (const Text& x : t)
            if (x.x == 85 && x.y == 548) a = &x;
        ASSERT_NE(a, nullptr) << quicktest::dump(t);
        EXPECT_EQ(a->s, l.reads);
    }
}

// The range label as the window shows it: every glyph of "2.0km" lights its own cell, and the
// point is a dot that stands on the digits' baseline (a point a pixel below it, squeezed between
// two digits, read as "020km").
TEST_F(Cockpit, RadarRangeLabelDrawsItsPointOnTheBaseline) {
    empty_slots();
    set_ataw_geo(0, CLASS_AGAMEMNON);
    ata1[0].x = 5000, ata1[0].z = -5000, ata1[0].psi = 0;
    obj_max_use = 0;
    for (float range : {2000.0f, 5000.0f}) {
        SCOPED_TRACE(range);
        set.rad_range = range;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        plot_tactical_radar();
        const std::vector<bool> lit = lit_pixels();
        shot("radar_range_label");
        const int w = int(mnw.xres);
        // the label's glyph cells: 6 px apart from x 85, 11 high from y 546 (2 below the pen)
        int lowest[5], highest[5], count[5];
        for (int c = 0; c < 5; ++c) {
            lowest[c] = 9999, highest[c] = -1, count[c] = 0;
            for (int y = 540; y < 559; ++y)
                for (int x = 85 + 6 * c; x < 91 + 6 * c; ++x)
                    if (lit[size_t(y) * size_t(w) + size_t(x)]) {
                        ++count[c];
                        lowest[c] = std::min(lowest[c], y);
                        highest[c] = std::max(highest[c], y);
                    }
        }
        for (int c = 0; c < 5; ++c) EXPECT_GT(count[c], 0) << "glyph " << c << " draws";
        // the digits, the point and the unit's letters stand on one baseline
        for (int c : {1, 2, 3, 4}) EXPECT_EQ(lowest[c], lowest[0]) << "glyph " << c;
        // the point is a dot: it rises no more than two rows above the baseline, the digits well above
        EXPECT_LE(highest[1] - lowest[1], 2);
        EXPECT_GE(highest[0] - lowest[0], 5);
        EXPECT_GE(highest[2] - lowest[2], 5);
    }
}

// The scenery shows on the tactical radar as a dot where each object within range stands, turned
// by the hull's heading; nothing of an object beyond the range.
TEST_F(Cockpit, RadarDotsTheSceneryInRange) {
    set_ataw_geo(0, CLASS_AGAMEMNON);
    ata1[0].x = 5000, ata1[0].z = -5000;
    set.rad_range = 2000;  // 90 px across the ring: 0.045 px a metre
    struct Obj {
        float x, z;
    };
    const Obj objs[] = {{5000, -6000}, {6500, -5000}, {5000, -7500}};  // 1 km north, 1.5 km east, 2.5 km north
    obj_max_use = 3;
    for (int o = 0; o < 3; ++o) obj_xyzpa[o][0] = objs[o].x, obj_xyzpa[o][1] = 0, obj_xyzpa[o][2] = objs[o].z;
    struct Case {
        float psi;
        int x, y;
        bool shown;
    };
    const Case cases[] = {
        {0, 100, 695, true}, {0, 167, 650, true},  {0, 100, 762, false},  // north up
        {90, 55, 650, true}, {90, 100, 717, true},                        // facing east: east is up
    };
    const unsigned char bg[3] = {0, 0, 0};
    for (const Case& c : cases) {
        ata1[0].psi = c.psi;
        ata2[0].psi_tur = c.psi;
        for (int with = 0; with < 2; ++with) {
            obj_max_use = with ? 3 : 0;
            gl_fixture_clear(0, 0, 0);
            OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
            plot_tactical_radar();
            const int lit = differing(c.x - 1, c.y - 1, 3, 3, bg, 30);
            if (!with) EXPECT_EQ(lit, 0) << "the radar alone at " << c.x << "," << c.y << ", heading " << c.psi;
            else EXPECT_EQ(lit > 0, c.shown) << c.x << "," << c.y << ", heading " << c.psi;
        }
    }
    obj_max_use = 0;
}

// Objects whose dots fall on one pixel of the tactical radar light it once, and every pixel a dot
// lights is lit: hundreds of objects in clusters a few metres across, many of them on the edges
// between pixels, at headings that turn the dots off the pixel grid, light exactly the pixels of
// their dots drawn one by one over the radar without them.
TEST_F(Cockpit, RadarDotsSharingAPixelLightItOnce) {
    set_ataw_geo(0, CLASS_AGAMEMNON);
    ata1[0].x = 5000, ata1[0].z = -5000;
    set.rad_range = 2000;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1, 1);
    const int n = 900;
    obj_max_use = n;
    for (int o = 0; o < n; ++o) {
        const int cluster = o / 6;
        const float cx = 5000 + 1300 * std::sin(float(cluster) * 2.4f) * std::fabs(u(rng)),
                    cz = -5000 + 1300 * std::cos(float(cluster) * 2.4f) * std::fabs(u(rng));
        obj_xyzpa[o][0] = cx + 15 * u(rng), obj_xyzpa[o][1] = 0, obj_xyzpa[o][2] = cz + 15 * u(rng);
    }
    auto picture = [] {
        std::string px(size_t(mnw.xres) * size_t(mnw.yres) * 3, '\0');
        glFinish();
        glReadPixels(0, 0, int(mnw.xres), int(mnw.yres), GL_RGB, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    for (float psi : {0.0f, 33.3f, 217.0f}) {
        ata1[0].psi = psi, ata2[0].psi_tur = psi;
        gl_fixture_clear(0, 0, 0);
        OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
        plot_tactical_radar();
        const std::string radar = picture();
        // the radar without its scenery, then every object's dot on its own
        obj_max_use = 0;
        gl_fixture_clear(0, 0, 0);
        OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
        plot_tactical_radar();
        obj_max_use = n;
        glPushMatrix();
        glTranslatef(100, 650, 0);
        glRotatef(psi, 0, 0, 1);
        OGL_setstate(STATE_2D);
        OGL_setcolorINDEX(hudcol, 1);
        const float k = 90 / set.rad_range;
        for (int o = 0; o < n; ++o) {
            const float mx = obj_xyzpa[o][0] - ata1[0].x, my = ata1[0].z - obj_xyzpa[o][2];
            glBegin(GL_POINTS);
            glVertex2f(mx * k + 0.5f, my * k + 0.5f);
            glEnd();
        }
        glPopMatrix();
        const std::string one_by_one = picture();
        long differ = 0, dots = 0;
        for (size_t i = 0; i + 2 < radar.size(); i += 3) {
            differ += radar.compare(i, 3, one_by_one, i, 3) != 0;
            dots += radar[i] != 0 || radar[i + 1] != 0 || radar[i + 2] != 0;
        }
        EXPECT_GT(dots, 300) << psi;
        EXPECT_EQ(differ, 0) << "heading " << psi;
    }
    obj_max_use = 0;
}

TEST_F(Cockpit, BearingText) {
    set_ataw_geo(0, CLASS_AGAMEMNON);
    ata1[0].x = 1000, ata1[0].z = -1000, ata1[0].psi = 0;
    // a point due north, seen from hull headings that put it at the bearing wanted
    struct Case {
        float psi;
        float dist;
        const char* text;
    };
    const Case cases[] = {
        {0, 100, "Dead ahead, 100 meters."},
        {-2, 250.5f, "Dead ahead, 251 meters."},
        {2, 40, "Dead ahead, 40 meters."},
        {2.5f, 300, "Left 2 degrees, 300 meters."},
        {-90, 1000, "Right 90 degrees, 1000 meters."},
        {170, 12, "Left 170 degrees, 12 meters."},
    };
    for (const Case& c : cases) {
        ata1[0].psi = c.psi;
        char s[500];
        ret_vect_str(1000, -1000 - c.dist, s);
        EXPECT_STREQ(s, c.text) << c.psi;
    }
    // the bearing is relative to the hull's heading and wraps once
    ata1[0].psi = 350;
    char s[500];
    ret_vect_str(1000 + 100 * std::sin(20 * con.degtorad), -1000 - 100 * std::cos(20 * con.degtorad), s);
    EXPECT_STREQ(s, "Right 30 degrees, 100 meters.");
}

TEST_F(Cockpit, StrategicOptionsByFleetAndWingman) {
    for (int a : {0, 1, 2}) set_ataw_geo(a, CLASS_ATLANTIC);
    set_ataw_geo(10, CLASS_NIGHTMARE1);
    ata1[0].integrity = 100;
    set.strat_up = 1;
    set.brief_up = 0;
    set.drive_help_up = 0;
    sta2.destruct_consider = 0;
    msc.wing_command = -1;
    std::vector<Text> t = quicktest::texts([] { plot_text_panels(); });
    EXPECT_NE(quicktest::find(t, "F2: Command to Wingman 2:"), nullptr) << quicktest::dump(t);
    EXPECT_EQ(quicktest::find(t, "F3: Command to Wingman 3:"), nullptr);
    EXPECT_NE(quicktest::find(t, "F5: ALL ATATWS ATTACK AT WILL!"), nullptr);
    // a wingman with integrity exactly 0 still gets the command menu
    msc.wing_command = 1, msc.ataw_command = 2;
    ata1[2].integrity = 0;
    t = quicktest::texts([] { plot_text_panels(); });
    EXPECT_NE(quicktest::find(t, " Command to Wingman 2:"), nullptr) << quicktest::dump(t);
    ata1[2].integrity = -5;
    t = quicktest::texts([] { plot_text_panels(); });
    EXPECT_NE(quicktest::find(t, "WINGMAN NOT RESPONDING!"), nullptr);
    // armed self-destruct shows only its two lines
    sta2.destruct_consider = 1;
    t = quicktest::texts([] { plot_text_panels(); });
    EXPECT_EQ(t.size(), 2u) << quicktest::dump(t);
    // the player destroyed: no panels at all
    ata1[0].integrity = DESTROYED_INTEGRITY;
    EXPECT_TRUE(quicktest::texts([] { plot_text_panels(); }).empty());
    sta2.destruct_consider = 0;
    set.strat_up = 0;
}

}  // namespace

namespace {

// Static covers exactly the picture it is given; windscreen cracks darken the glass around their
// centres.
TEST_F(Cockpit, StaticAndCracksStayInTheirPlace) {
    gl_fixture_clear(0.8f, 0.8f, 0.8f);
    OGL_viewport(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    for (int k = 0; k < 3; k++) plot_static(48, 58, 640, 350, 1.3f);
    const unsigned char bg[3] = {204, 204, 204};
    EXPECT_GT(differing(48, 58, 640, 350, bg, 20), 640 * 350 / 4);
    EXPECT_EQ(differing(0, 0, 1024, 50, bg, 20), 0);
    EXPECT_EQ(differing(700, 0, 324, 768, bg, 20), 0);
    shot("static_preview");

    gl_fixture_clear(0.8f, 0.8f, 0.8f);
    scn.windamNEXT = 2;
    scn.windamx[0] = 300, scn.windamy[0] = 300, scn.windamsiz[0] = 80, scn.windamphi[0] = 30;
    scn.windamx[1] = 800, scn.windamy[1] = 500, scn.windamsiz[1] = 40, scn.windamphi[1] = 200;
    plot_windscreen();
    shot("windscreen");
    EXPECT_GT(differing(220, 220, 160, 160, bg, 40), 200);
    EXPECT_GT(differing(760, 460, 80, 80, bg, 40), 50);
    EXPECT_EQ(differing(450, 0, 200, 768, bg, 40), 0);
    scn.windamNEXT = 0;
}

}  // namespace

namespace {

// The title feed names the planet and lists the occupied slots of 0..4 one after another.
TEST_F(Cockpit, TitleFeedListsTheOccupiedSlots) {
    con.view_type = 11;
    cam_view = 0;
    vew_x1 = 180, vew_y1 = 228, vew_dx = 796, vew_dy = 464;
    C_to_C("Ferrum", pla[3].name);
    sta2.demo_planet_name_ind = 3;
    set_ataw_geo(0, CLASS_ATLANTIC);
    set_ataw_geo(3, CLASS_AGAMEMNON);
    const std::vector<Text> t = quicktest::texts([] { plot_camera_feed(); });
    EXPECT_NE(quicktest::find(t, "Live feed from Ferrum"), nullptr) << quicktest::dump(t);
    EXPECT_EQ(quicktest::count(t, "ATAW serial #:"), 2);
    const Text* first = quicktest::find(t, "Atlantic");
    const Text* second = quicktest::find(t, "Agamemnon");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->y - second->y, 80) << "eight lines a slot, no gap for the empty ones";
    vew_x1 = 0, vew_y1 = 0, vew_dx = 1024, vew_dy = 768;
}

}  // namespace

// The 3-D terrain radar outlines every uncloaked machine within its 2 km, and no other: one
// machine ahead in range, one out of range, one cloaked, on a black screen.
TEST_F(Cockpit, TerrainRadarOutlinesMachinesInRange) {
    std::memset(planexyz, 0, sizeof planexyz);
    mnw.ic_plot = mnw.jc_plot = 0;  // the terrain lattice lies far off, round the world's corner
    ter_off_the = ter_off_psi = ter_off_phi = 0;
    const float eye[3] = {5000, 12, -4700};
    set_ataw_geo(0, CLASS_AGAMEMNON);
    ata1[0].x = eye[0], ata1[0].y = 0, ata1[0].z = eye[2];
    struct Slot {
        int a;
        float bearing, dist;
        float cloak;
        bool outlined;
    };
    const Slot slots[] = {{12, 0, 300, 0, true}, {13, 30, 2500, 0, false}, {14, -30, 400, 1, false}};
    for (const Slot& c : slots) {
        set_ataw_geo(c.a, CLASS_NIGHTMARE1);
        ata1[c.a].x = eye[0] + std::sin(c.bearing * con.degtorad) * c.dist;
        ata1[c.a].z = eye[2] - std::cos(c.bearing * con.degtorad) * c.dist;
        ata1[c.a].y = 0, ata1[c.a].psi = 0, ata1[c.a].the = ata1[c.a].phi = 0;
        ata2[c.a].cloak_rat = c.cloak;
        ata2[c.a].shield_on = 0;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    camera(eye, 0);
    GLdouble mv[16], pr[16];
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    plot_terrain_radar();
    shot("terrain_radar");
    const unsigned char black[3] = {0, 0, 0};
    for (const Slot& c : slots) {
        // the machine's middle in window pixels
        const double p[4] = {ata1[c.a].x, ata1[c.a].y, ata1[c.a].z, 1};
        double e4[4] = {0, 0, 0, 0}, clip[4] = {0, 0, 0, 0};
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 4; k++) e4[r] += mv[k * 4 + r] * p[k];
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 4; k++) clip[r] += pr[k * 4 + r] * e4[k];
        const int wx = int(vp[0] + (clip[0] / clip[3] + 1) * vp[2] / 2),
                  wy = int(vp[1] + (clip[1] / clip[3] + 1) * vp[3] / 2);
        const int lit = differing(wx - 40, wy - 40, 80, 80, black);
        if (c.outlined) EXPECT_GT(lit, 40) << "slot " << c.a;
        else EXPECT_EQ(lit, 0) << "slot " << c.a;
    }
}

// Boxes that stand on or beside one another share corners and edges, which the terrain radar
// draws once: the radar of a stack, a row and a twin of boxes lights the very pixels of their
// boxes' twelve edges drawn as lines one by one, with the level of detail off; with it on (where
// an edge is drawn once whichever way its boxes run) no other pixel, and few of them missing.
TEST_F(Cockpit, TerrainRadarDrawsSharedEdgesOnce) {
    std::memset(planexyz, 0, sizeof planexyz);
    mnw.ic_plot = mnw.jc_plot = 0;  // the terrain lattice lies far off, round the world's corner
    ter_off_the = ter_off_psi = ter_off_phi = 0;
    empty_slots();
    set_ataw_geo(0, CLASS_AGAMEMNON);
    const float eye[3] = {5000, 30, -4700};
    ata1[0].x = eye[0], ata1[0].y = 0, ata1[0].z = eye[2];
    struct Box {
        float d[6];
        float x, y, z, heading;
    };
    const Box boxes[] = {
        {{-10, 10, 0, 20, -8, 8}, 5000, 0, -4900, 0},   // the foot of a stack
        {{-10, 10, 0, 20, -8, 8}, 5000, 20, -4900, 0},  // on top of it
        {{-10, 10, 0, 30, -8, 8}, 5020, 0, -4900, 0},   // beside it, taller
        {{-10, 10, 0, 20, -8, 8}, 5000, 0, -4900, 0},   // the foot's twin
        {{-6, 6, 0, 12, -5, 5}, 4960, 0, -4880, 30},    // alone, turned
        {{-10, 10, 0, 20, -8, 8}, 5000, 0, -4916, 0},   // behind the foot, face to face
    };
    const int n = int(sizeof boxes / sizeof boxes[0]);
    obj_max_use = n;
    for (int o = 0; o < n; ++o) {
        std::memcpy(obj_dxyz[o], boxes[o].d, sizeof boxes[o].d);
        obj_xyzpa[o][0] = boxes[o].x, obj_xyzpa[o][1] = boxes[o].y, obj_xyzpa[o][2] = boxes[o].z;
        obj_xyzpa[o][3] = boxes[o].heading;
        obj_vis[o] = 1;
    }
    // the window's lit pixels after draw
    const auto lit_by = [&](auto draw) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        camera(eye, 0, 5);
        draw();
        return lit_pixels();
    };
    // each box's edges as corner pairs, in the corner order of hit_box_corners
    static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const std::vector<bool> each = lit_by([&] {
        OGL_setstate(STATE_2D);
        OGL_setcolorINDEX(hudcol, 1);
        glBegin(GL_LINES);
        for (int o = 0; o < n; ++o) {
            float c[8][3];
            ASSERT_TRUE(hit_box_corners(1, o, -1, c));
            for (const auto& e : kEdges) glVertex3fv(c[e[0]]), glVertex3fv(c[e[1]]);
        }
        glEnd();
    });
    const bool detail_was = plot_level_of_detail;
    for (bool detail : {false, true}) {
        SCOPED_TRACE(detail ? "level of detail on" : "level of detail off");
        plot_level_of_detail = detail;
        const std::vector<bool> radar = lit_by([] { plot_terrain_radar(); });
        shot(detail ? "terrain_radar_shared_lod" : "terrain_radar_shared");
        int lit = 0, extra = 0, missing = 0;
        for (size_t k = 0; k < radar.size(); ++k)
            lit += each[k], extra += radar[k] && !each[k], missing += each[k] && !radar[k];
        EXPECT_GT(lit, 600) << "the boxes show";
        EXPECT_EQ(extra, 0);
        if (detail) EXPECT_LE(missing, 12);
        else EXPECT_EQ(missing, 0);
    }
    plot_level_of_detail = detail_was;
    obj_max_use = 0;
}

// With the level of detail on, the terrain radar's grid joins each row of its lines that lies on
// one straight line (flat ground) into one, and no other: over flat ground and a hill, in the
// frame's own view, the grid lights nearly the pixels it lights in full.
TEST_F(Cockpit, TerrainRadarGridJoinsStraightRowsOnly) {
    flat_world(0);
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < GRID_N; ++j) {
            const float di = float(i - 101), dj = float(j - 106);
            const float r2 = di * di + dj * dj;
            if (r2 < 25) planexyz[i][j][1] = 25 - r2;  // a hill ahead, the rest flat
        }
    empty_slots();
    set_ataw_geo(0, CLASS_AGAMEMNON);
    obj_max_use = 0;
    ter_off_the = ter_off_psi = ter_off_phi = 0;
    const float eye[3] = {5000, 40, -5000};  // lattice point (100, 100)
    ata1[0].x = eye[0], ata1[0].y = 0, ata1[0].z = eye[2];
    mnw.ic_plot = mnw.jc_plot = 100;
    const auto grid_lit = [&](bool detail) {
        plot_level_of_detail = detail;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        camera(eye, 0, -15);
        view_frustum_set(plot_world_modelview, plot_world_projection);
        plot_terrain_radar();
        view_frustum_clear();
        return lit_pixels();
    };
    const bool detail_was = plot_level_of_detail;
    const std::vector<bool> full = grid_lit(false);
    shot("terrain_radar_grid");
    const std::vector<bool> joined = grid_lit(true);
    shot("terrain_radar_grid_lod");
    plot_level_of_detail = detail_was;
    int lit = 0, differ = 0;
    for (size_t k = 0; k < full.size(); ++k) lit += full[k], differ += full[k] != joined[k];
    EXPECT_GT(lit, 5000) << "the grid shows";
    EXPECT_LE(differ, lit / 200) << "of " << lit << " pixels";
}

// The terrain radar keeps each scenery object's box between frames; once the object falls, is
// ruined or moves, the box it draws is the object's new one, never the one kept from before.
TEST_F(Cockpit, TerrainRadarObjectBoxFollowsItsObject) {
    const int o = 7;
    const float standing[6] = {-10, 10, 0, 60, -8, 8};
    struct Change {
        const char* what;
        float d[6];
        float x, y, z, heading;
    };
    const Change changes[] = {
        {"fallen over", {-10, 10, 0, 6, -8, 60}, 400, 20, -300, 35},
        {"ruined in place", {-10, 10, 0, 12, -8, 8}, 400, 20, -300, 0},
        {"turned", {-10, 10, 0, 60, -8, 8}, 400, 20, -300, 90},
        {"moved", {-10, 10, 0, 60, -8, 8}, 410, 18, -305, 0},
    };
    for (const Change& c : changes) {
        std::memcpy(obj_dxyz[o], standing, sizeof standing);
        obj_xyzpa[o][0] = 400, obj_xyzpa[o][1] = 20, obj_xyzpa[o][2] = -300, obj_xyzpa[o][3] = 0;
        float want[8][3];
        ASSERT_TRUE(hit_box_corners(1, o, -1, want));
        const float(*kept)[3] = terrain_radar_object_box(o);
        ASSERT_NE(kept, nullptr);
        for (int k = 0; k < 8; ++k)
            for (int i = 0; i < 3; ++i) ASSERT_EQ(kept[k][i], want[k][i]) << "standing, corner " << k;

        std::memcpy(obj_dxyz[o], c.d, sizeof c.d);
        obj_xyzpa[o][0] = c.x, obj_xyzpa[o][1] = c.y, obj_xyzpa[o][2] = c.z, obj_xyzpa[o][3] = c.heading;
        ASSERT_TRUE(hit_box_corners(1, o, -1, want));
        kept = terrain_radar_object_box(o);
        ASSERT_NE(kept, nullptr);
        for (int k = 0; k < 8; ++k)
            for (int i = 0; i < 3; ++i) EXPECT_EQ(kept[k][i], want[k][i]) << c.what << ", corner " << k;
    }
    EXPECT_EQ(terrain_radar_object_box(-1), nullptr);
    EXPECT_EQ(terrain_radar_object_box(OBJ_MAX), nullptr);
}
