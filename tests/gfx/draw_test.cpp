// Pixels of panels, buttons and the background margins; the canvas mode; state switching and the
// bind cache.
#include <cmath>
#include <vector>

#include "gfx/palette.h"
#include "gfx/widgets.h"
#include "gfx/galaxy_gl.h"
#include "gfx/gl_setup.h"
#include "gfx_fixture.h"
#include "gfx/atlas_layout.h"
#include "gfx/scene_draw.h"

using namespace gfxtest;

namespace {

class Pixels : public ::testing::Test {
protected:
    void SetUp() override { open_screen(); }
    void TearDown() override { open_screen(); }
};

// The drawn pixel at (x, y) equals atlas texel (s, t).
void expect_texel(int x, int y, int s, int t, const char* what) {
    uint8_t p[3];
    px(x, y, p);
    const uint8_t* a = atlas_file().at(s, t);
    EXPECT_EQ(std::vector<int>(p, p + 3), std::vector<int>(a, a + 3)) << what << " at " << x << "," << y;
}

}  // namespace

TEST_F(Pixels, PanelBordersAndTilesComeFromTheirAtlasPiece) {
    // an inset panel at (200, 200), 188 x 128: 30-unit borders, middle tiles of 68 cut at the right
    BTN_frame2(PANEL_INSET, 200, 200, 188, 128, "");
    const int s = 256, t = 384;
    struct P {
        int x, y, s, t;
        const char* what;
    };
    const P cases[] = {
        {200, 200, s, t, "bottom-left corner"},
        {201, 226, s + 1, t + 26, "left border"},
        {387, 327, s + 127, t + 127, "top-right corner"},
        {360, 210, s + 128 - 30 + 2, t + 10, "right border"},
        {300, 250, s + 30 + 2, t + 30 + 20, "second middle tile"},
        {240, 310, s + 40, t + 128 - 30 + 12, "top border"},
    };
    for (const auto& c : cases) expect_texel(c.x, c.y, c.s, c.t, c.what);
    uint8_t outside[3];
    px(199, 250, outside);
    EXPECT_EQ(outside[0] + outside[1] + outside[2], 0);
    px(388, 250, outside);
    EXPECT_EQ(outside[0] + outside[1] + outside[2], 0);
}

TEST_F(Pixels, TitledPanelGrowsAndDrawsItsTitle) {
    // a window's panel grows 8 to the left and 8 upward and has a 48-unit title bar
    BTN_frame2(PANEL_WINDOW, 100, 100, 300, 200, "Title");
    expect_texel(92, 100, 128, 366, "grown bottom-left corner");
    expect_texel(93, 307, 129, 366 + 145, "grown top-left corner");
    uint8_t p[3];
    px(91, 150, p);
    EXPECT_EQ(p[0] + p[1] + p[2], 0);
    // the title centred: x + dx/2 - 3 * 5 = 235, at y + dy - 12 (after growing) = 296
    bool lit = false;
    for (int x = 235; x < 265; ++x)
        for (int y = 294; y < 305; ++y) {
            px(x, y, p);
            lit = lit || (p[0] == 255 && p[1] == 255 && p[2] == 255);
        }
    EXPECT_TRUE(lit);
}

TEST_F(Pixels, ButtonAndItsLitForm) {
    for (int pressed = 0; pressed < 2; ++pressed) {
        gl_fixture_clear(0, 0, 0);
        pointer(0, 0);
        EXPECT_EQ(BTN_bool_action(500, 400, pressed, 0, "OK"), 0);
        // width 6 * 2 + 21 = 33, rounded to 34: the left cap spans 483..494, 22 high from 389
        const int t = pressed ? 314 : 291;
        expect_texel(488, 395, 425, t + 6, pressed ? "lit left cap" : "left cap");
        expect_texel(512, 400, 420 + 45 - 11 + 6, t + 11, pressed ? "lit right cap" : "right cap");
    }
}

TEST_F(Pixels, MarginsAt1280x1024TakeTheBackgroundColour) {
    open_screen(1280, 1024);
    EXPECT_FLOAT_EQ(mnw.xoff, 128);
    EXPECT_FLOAT_EQ(mnw.yoff, 256);
    r_back = 34, g_back = 42, b_back = 50;
    mnw.win_mode = SCR_INTRO;
    // the twelve background tiles, each one plain colour
    static unsigned char tile[256 * 256 * 4];
    for (int id = TEX_BACKGROUND_FIRST; id < TEX_BACKGROUND_FIRST + TEX_BACKGROUND_TILES; ++id) {
        // green: the tile's number from 11 on
        const uint8_t g = uint8_t(id - TEX_BACKGROUND_FIRST + 11);
        for (int k = 0; k < 256 * 256; ++k)
            tile[4 * k] = 200, tile[4 * k + 1] = g, tile[4 * k + 2] = 9, tile[4 * k + 3] = 255;
        OGL_load_tex("background texture", id, 0, GL_RGBA, 256, 256, tile);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    OGL_plot_background();
    struct P {
        int x, y;
        int r, g, b;
    };
    const P cases[] = {
        {5, 5, 34, 42, 50},             // left margin, down to the window's bottom edge
        {1275, 500, 34, 42, 50},        // right margin
        {600, 1000, 34, 42, 50},        // top margin
        {600, 768, 34, 42, 50},         // ... from just above the 1024 x 768 area
        {130, 0, 200, 11, 9},           // the first tile at logical (0, 0), on the window's bottom row
        {128 + 1023, 767, 200, 22, 9},  // the last at the top right of the 1024 x 768 area
        {128 + 300, 300, 200, 16, 9},   // the sixth: i = 1, j = 1
    };
    for (const auto& c : cases) {
        uint8_t p[3];
        px(c.x, c.y, p);
        EXPECT_EQ(std::vector<int>(p, p + 3), (std::vector<int>{c.r, c.g, c.b})) << c.x << "," << c.y;
    }
    // without margins only the tiles are drawn
    open_screen(1024, 768);
    gl_fixture_clear(0, 0, 0);
    mnw.win_mode = SCR_INTRO;
    OGL_plot_background();
    uint8_t p[3];
    px(1023, 0, p);
    EXPECT_EQ(std::vector<int>(p, p + 3), (std::vector<int>{200, 14, 9}));
    for (GLuint id = TEX_BACKGROUND_FIRST; id < TEX_BACKGROUND_FIRST + TEX_BACKGROUND_TILES; ++id) {
        glDeleteTextures(1, &id);
        OGL_bindtex_forget(int(id));
    }
}

TEST_F(Pixels, CanvasModeWritesTexels) {
    memset(scratch_array, 0, 4 * 1024 * 8);
    to_array = 1;
    OGL_line(COL_RED, 1, 0, 0, 3, 0);           // red: texels x = 0..3
    OGL_fillrect(COL_GREEN, 1, 0, 2, 2.4f, 1);  // green: x = 0 and 1 of row 2
    OGL_line(COL_BLUE, 1, 10, 5, 10, 5);        // a zero-length line plots its start
    to_array = 0;
    auto texel = [](int x, int y) {
        return std::vector<int>(scratch_array + 4 * (1024 * y + x), scratch_array + 4 * (1024 * y + x) + 4);
    };
    for (int x = 0; x <= 3; ++x) EXPECT_EQ(texel(x, 0), (std::vector<int>{255, 0, 0, 255})) << x;
    EXPECT_EQ(texel(4, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(texel(0, 2), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(texel(1, 2), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(texel(2, 2), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(texel(10, 5), (std::vector<int>{0, 0, 255, 255}));
    // the canvas colour is the palette colour rounded: 0.3 * 255 = 76.5 -> 77
    to_array = 1;
    OGL_setcolorINDEX(COL_ORANGE, 1);
    to_array = 0;
    EXPECT_EQ(int(current_rgb[1]), 77);
}

TEST_F(Pixels, LinesBlendBelowTheThreshold) {
    OGL_line(COL_WHITE, 0.98f, 10, 10, 100, 10);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    uint8_t p[3];
    px(50, 10, p);
    EXPECT_NEAR(p[0], 250, 1);
    OGL_line(COL_WHITE, 1, 10, 20, 100, 20);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    px(50, 20, p);
    EXPECT_EQ(p[0], 255);
}

TEST_F(Pixels, StateSwitchingAcrossTextureUnits) {
    OGL_setstate(3, 3, 5, 7, 9, 11, 13);
    for (int unit = 0; unit < 3; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    OGL_setstate(3, 1, 5, 7, 9, 11, 13);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    for (int unit = 1; unit < 3; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(num_texes, 1);
    OGL_setstate(2, 0, 4, 6, 8, 10, 12);
    for (GLenum cap : {GL_FOG, GL_LIGHTING, GL_LIGHT0, GL_ALPHA_TEST, GL_BLEND, GL_DEPTH_TEST})
        EXPECT_TRUE(glIsEnabled(cap));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);
    OGL_setstate(3, 1, 5, 6, 9, 11, 13);
    for (GLenum cap : {GL_FOG, GL_LIGHTING, GL_LIGHT0, GL_BLEND, GL_DEPTH_TEST}) EXPECT_FALSE(glIsEnabled(cap));
    // every switch leaves COL_UNLIT_WHITE current
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_FLOAT_EQ(c[0] + c[1] + c[2] + c[3], 4);
}

TEST_F(Pixels, ReloadUnderTheSameIdIsBoundAfresh) {
    const unsigned char texels[2 * 2 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    OGL_bindtex(TEX_TEST_RELOAD, 1);
    glBindTexture(GL_TEXTURE_2D, 0);  // the binding changes behind the cache's back
    OGL_load_tex("test", TEX_TEST_RELOAD, 0, GL_RGB, 2, 2, const_cast<unsigned char*>(texels));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, TEX_TEST_RELOAD);
    glBindTexture(GL_TEXTURE_2D, TEX_TEST_RELOAD);
    GLint w = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(ram.vram[TEX_TEST_RELOAD], 12);
    GLuint id = TEX_TEST_RELOAD;
    glDeleteTextures(1, &id);
    OGL_bindtex_forget(TEX_TEST_RELOAD);
    glBindTexture(GL_TEXTURE_2D, TEX_INTERFACE_ATLAS);
    OGL_bindtex_forget(TEX_INTERFACE_ATLAS);
}

TEST_F(Pixels, PaletteAndFlicker) {
    EXPECT_FLOAT_EQ(col_rgb[COL_HUD_GREEN][1], 1);
    EXPECT_FLOAT_EQ(col_rgb[COL_STEEL_LIGHT][0], 65.0f / 256);
    EXPECT_FLOAT_EQ(col_rgb[60][0] + col_rgb[60][1] + col_rgb[60][2], 0);  // never assigned
    OGL_pulse_palette(0);
    EXPECT_FLOAT_EQ(col_rgb[COL_PULSE_GREEN][1], 0.8f);
    EXPECT_FLOAT_EQ(col_rgb[COL_PULSE_GREY][0], 0.6f);
    // world colours take the lighting factors, interface colours do not
    r_manual_lighting = 0.5f;
    OGL_setcolorINDEX(COL_WHITE, 1);
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_FLOAT_EQ(c[0], 0.5f);
    OGL_setcolorINDEX(COL_UNLIT_WHITE, 1);
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_FLOAT_EQ(c[0], 1);
    r_manual_lighting = 1;
    // COL_HUD_GREEN never dims on the battle screen; elsewhere by at most 20 %
    float lowest_battle = 1, lowest_screen = 1;
    for (int k = 0; k < 2000; ++k) {
        mnw.elapsed_time = k * 0.005f;
        mnw.win_mode = SCR_BATTLE;
        OGL_setcolorINDEX(COL_HUD_GREEN, 1);
        glGetFloatv(GL_CURRENT_COLOR, c);
        lowest_battle = std::fmin(lowest_battle, c[1]);
        mnw.win_mode = SCR_INTRO;
        OGL_setcolorINDEX(COL_HUD_GREEN, 1);
        glGetFloatv(GL_CURRENT_COLOR, c);
        lowest_screen = std::fmin(lowest_screen, c[1]);
    }
    EXPECT_FLOAT_EQ(lowest_battle, 1);
    EXPECT_LT(lowest_screen, 1);
    EXPECT_GE(lowest_screen, 0.8f - 1e-6f);
    mnw.elapsed_time = 0;
    mnw.win_mode = SCR_BATTLE;
}

TEST_F(Pixels, PerspectiveBoxScissorAndOffsets) {
    open_screen(1280, 1024);
    // a perspective view in the logical box 100..300 x 50..150: pixels shifted by the side margin
    OGL_viewport(3, -1, -1, 1, 1, 100, 50, 300, 150, 1, 1000, 1);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(std::vector<int>(vp, vp + 4), (std::vector<int>{228, 50, 200, 100}));
    GLfloat pm[16];
    glGetFloatv(GL_PROJECTION_MATRIX, pm);
    EXPECT_NEAR(pm[0], 1, 1e-5);  // horizontal half-angle tangent 1
    EXPECT_NEAR(pm[5], 2, 1e-5);  // the vertical one follows the box's aspect (1/2)
    mnw.win_x = 10, mnw.win_y = 20;
    OGL_scissors(5, 6, 50.7f, 40.2f);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{143, 26, 50, 40}));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    OGL_scissors_end();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    mnw.win_x = mnw.win_y = 0;
    OGL_poly_offset(2);
    GLfloat factor = 0;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    EXPECT_FLOAT_EQ(factor, -10);
    OGL_poly_offset(0);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    open_screen();
}

TEST_F(Pixels, TreeCellsAndRangeMappedQuads) {
    OGL_setstate(3, 1, 5, 7, 9, 11, 13);
    auto tree = capture([] {
        glBegin(GL_QUADS);
        OGL_tree(500, 300, 0, 13);  // 13 mod 8 = 5: column 1, row 1 of the 4 x 2 tree atlas
        glEnd();
    });
    ASSERT_FALSE(tree.empty());
    EXPECT_FLOAT_EQ(tree[0].x, 493);
    EXPECT_FLOAT_EQ(tree[0].w, 14);
    EXPECT_FLOAT_EQ(tree[0].h, 15);
    EXPECT_FLOAT_EQ(tree[0].s, 0.25f * 512);
    EXPECT_FLOAT_EQ(tree[0].t, 0.5f * 512);
    // texture coordinates follow x and z over the given ranges, beyond them too
    const float a[3] = {100, 100, 0}, b[3] = {100, 200, 0}, c[3] = {300, 200, 0}, d[3] = {300, 100, 0};
    auto q = capture([&] {
        glBegin(GL_QUADS);
        OGL_3dquad_range(a, b, c, d, 100, 0, 100, 10, 0, 0, 1, 1);
        glEnd();
    });
    ASSERT_FALSE(q.empty());
    EXPECT_FLOAT_EQ(q[0].s, 0);
    EXPECT_FLOAT_EQ(q[0].w, 200);
    float smax = 0;
    GLfloat buf[512];
    glFeedbackBuffer(512, GL_3D_COLOR_TEXTURE, buf);
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_QUADS);
    OGL_3dquad_range(a, b, c, d, 100, 0, 100, 10, 0, 0, 1, 1);
    glEnd();
    int n = glRenderMode(GL_RENDER);
    for (int i = 0; i < n; ++i)
        if (buf[i] == GL_POLYGON_TOKEN) {
            for (int v = 0; v < int(buf[i + 1]); ++v) smax = std::fmax(smax, buf[i + 2 + v * 11 + 7]);
            break;
        }
    EXPECT_FLOAT_EQ(smax, 2);  // x = 300 lies two ranges from xmin
}

// The sky band: a half cylinder turned to the view heading (in degrees), its rows coloured from
// the sky table, the horizon row dipped by the eye height; then the scene light and the fog.
TEST_F(Pixels, SkyBandFollowsTheHeadingAndTheEyeHeight) {
    const float R = 1000, L = 2500;
    con.nmtomtrs = 0.3048f * 6076.1155f;
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    for (int k = 0; k < 10; ++k) con.rgb_sky[k][0] = 0.05f * k, con.rgb_sky[k][1] = 0.5f, con.rgb_sky[k][2] = 0.9f;
    con.cock_the = con.cock_psi = 0;
    con.vert1 = con.vert2 = 0;
    view_phi_pre_cockpit_rot = view_the_pre_cockpit_rot = view_psi_pre_cockpit_rot = 0;
    con.view_xyz[0] = con.view_xyz[1] = con.view_xyz[2] = 0;
    const float amb[4] = {0.2f, 0.2f, 0.2f, 1}, dif[4] = {0.8f, 0.8f, 0.8f, 1};
    GLint front_before = 0;
    glGetIntegerv(GL_FRONT_FACE, &front_before);
    const GLboolean cull_before = glIsEnabled(GL_CULL_FACE);

    // Every vertex of the band back in eye space (an orthographic view along -z), with its red.
    struct V {
        float x, y, z, r;
    };
    auto band = [&](bool game_culling) {
        if (game_culling) {  // the game's fixed state: clockwise front faces, back faces culled
            glFrontFace(GL_CW);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-L, L, -L, L, -L, L);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        static GLfloat buf[4096];
        glFeedbackBuffer(4096, GL_3D_COLOR, buf);
        glRenderMode(GL_FEEDBACK);
        OGL_dome(R, 1, 0.3f, 0.2f, 0.1f, amb, dif, 0, 0, 100, 900);
        const int n = glRenderMode(GL_RENDER);
        std::vector<V> vs;
        for (int i = 0; i < n;) {
            if (int(buf[i++]) != GL_POLYGON_TOKEN) break;
            const int count = int(buf[i++]);
            for (int v = 0; v < count; ++v, i += 7)
                vs.push_back({((buf[i] - vp[0]) / vp[2] * 2 - 1) * L, ((buf[i + 1] - vp[1]) / vp[3] * 2 - 1) * L,
                              -(buf[i + 2] * 2 - 1) * L, buf[i + 3]});
        }
        return vs;
    };
    // Vertices of the row at angle a (degrees) that lie 2R to either side of the point straight ahead.
    auto row_ends = [&](const std::vector<V>& vs, float a_deg, float psi_deg) {
        const float a = a_deg * 0.01745329252f, psi = psi_deg * 0.01745329252f;
        const float ahead_x = R * std::cos(a) * std::sin(psi), ahead_z = -R * std::cos(a) * std::cos(psi);
        std::vector<V> out;
        for (const V& v : vs)
            if (std::fabs(v.y - R * std::sin(a)) < 2 && std::fabs(std::hypot(v.x - ahead_x, v.z - ahead_z) - 2 * R) < 3)
                out.push_back(v);
        return out;
    };

    struct Case {
        float psi, ele;  // heading in degrees, eye height in metres
        float dip;       // the horizon row's angle, degrees
    };
    const Case cases[] = {
        {0, 0, 0},
        {90, 0, 0},
        {210, 150 * con.nmtomtrs * std::tan(10 * 0.01745329252f), -10},
        {0, 1e9f, -30},  // from very high up the dip stops at 30 degrees
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.psi);
        con.view_psi = c.psi;
        con.view_ele = c.ele;
        const std::vector<V> vs = band(false);
        ASSERT_FALSE(vs.empty());
        const std::vector<V> horizon = row_ends(vs, c.dip, c.psi);
        EXPECT_GE(horizon.size(), 2u) << "the horizon row lies across the heading";
        for (const V& v : horizon) EXPECT_NEAR(v.r, con.rgb_sky[0][0], 1e-3);  // sky colour 0
        EXPECT_GE(row_ends(vs, c.dip + 45, c.psi).size(), 2u) << "the tenth row, 45 degrees above it";
        // the lowest rows take the colour under the overcast, the top rows sky colour 9
        for (const V& v : vs) {
            if (v.y < -R * 0.99f) {
                EXPECT_NEAR(v.r, 0.3f, 1e-3);
            }
            if (v.y > R * 0.99f) {
                EXPECT_NEAR(v.r, con.rgb_sky[9][0], 1e-3);
            }
        }
    }
    // With the game's face culling the band in front of the viewer is kept: it faces the eye.
    con.view_psi = con.view_ele = 0;
    EXPECT_GE(row_ends(band(true), 0, 0).size(), 2u);
    glFrontFace(GLenum(front_before));
    if (cull_before) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);

    // the sun: the direction (0, 1, 0) turned by the azimuth about z, then the declination about x
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    OGL_dome(R, 0, 0, 0, 0, amb, dif, 90, 0, 100, 900);
    GLfloat sun[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, sun);
    EXPECT_NEAR(sun[0], -1, 1e-5);
    EXPECT_NEAR(sun[1], 0, 1e-5);
    EXPECT_NEAR(sun[3], 0, 1e-6);  // a direction, not a point
    glLoadIdentity();
    OGL_dome(R, 0, 0, 0, 0, amb, dif, 0, 90, 100, 900);
    glGetLightfv(GL_LIGHT0, GL_POSITION, sun);
    EXPECT_NEAR(sun[2], 1, 1e-5);
    GLfloat got_dif[4];
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, got_dif);
    EXPECT_FLOAT_EQ(got_dif[0], 0.8f);
    GLfloat fog[4], start = 0, end = 0;
    glGetFloatv(GL_FOG_COLOR, fog);
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_NEAR(fog[0], con.rgb_sky[0][0], 1e-3);
    EXPECT_NEAR(fog[2], con.rgb_sky[0][2], 1e-3);
    EXPECT_FLOAT_EQ(start, 100);
    EXPECT_FLOAT_EQ(end, 900);
    GLint depth_func = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depth_func);
    EXPECT_EQ(depth_func, GL_LEQUAL);
}

TEST_F(Pixels, NameListFrameLeavesTheCentreRowReadable) {
    // the frame round the centre row runs along the glyphs' bottom row: an underscore must sit above it
    char names[40] = "___", ids[5] = "file";
    int centre = 0;
    pointer(-500, -500);
    BTN_big_name_list(300, 400, names, ids, &centre, 0, 0);
    // text at y 397 (pen 395): glyph row 0 is pixel row 395, where the frame's bottom line lies
    int lit = 0;
    for (int x = 308; x < 326; ++x) {
        uint8_t p[3];
        px(x, 396, p);
        lit += p[1] > 150;
    }
    EXPECT_GE(lit, 15);
}

TEST_F(Pixels, BindCacheKeepsOneEntryPerUnit) {
    auto bound_on = [](int unit) {
        GLint b = 0;
        glActiveTexture(GLenum(GL_TEXTURE0 + unit - 1));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &b);
        glActiveTexture(GL_TEXTURE0);
        return int(b);
    };
    OGL_setstate(3, 2, 5, 7, 9, 11, 13);
    OGL_bindtex(TEX_TEST_UNITS, 2);
    EXPECT_EQ(bound_on(2), TEX_TEST_UNITS);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);  // unit 1 is selected again
    OGL_bindtex(TEX_TEST_UNITS, 1);  // the same id on another unit is bound there too
    EXPECT_EQ(bound_on(1), TEX_TEST_UNITS);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);  // behind the cache's back
    glActiveTexture(GL_TEXTURE0);
    OGL_bindtex(TEX_TEST_UNITS, 2);  // the cache says unit 2 holds it: no second bind
    EXPECT_EQ(bound_on(2), 0);
    OGL_bindtex_forget(TEX_TEST_UNITS);
    OGL_setstate(3, 1, 5, 7, 9, 11, 13);
    OGL_bindtex(TEX_INTERFACE_ATLAS, 1);
}

// The galaxy map sets its light in view space, the ATAW preview through the model view it moved;
// both leave a cleared depth buffer and black linear fog between their distances.
TEST_F(Pixels, LitScenesPlaceTheirLightAndFog) {
    const float amb[4] = {0.2f, 0.3f, 0.4f, 1}, dif[4] = {0.7f, 0.6f, 0.5f, 1};
    auto light_at = [](float* pos) { glGetLightfv(GL_LIGHT0, GL_POSITION, pos); };
    auto fog_is = [](float start, float end) {
        float colour[4], s = 0, e = 0;
        GLint mode = 0;
        glGetFloatv(GL_FOG_COLOR, colour);
        glGetFloatv(GL_FOG_START, &s);
        glGetFloatv(GL_FOG_END, &e);
        glGetIntegerv(GL_FOG_MODE, &mode);
        EXPECT_EQ(colour[0] + colour[1] + colour[2], 0);
        EXPECT_EQ(mode, GL_LINEAR);
        EXPECT_FLOAT_EQ(s, start);
        EXPECT_FLOAT_EQ(e, end);
    };
    auto depth_cleared = [] {
        float d = 0;
        GLboolean writes = GL_FALSE;
        glReadPixels(512, 384, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
        EXPECT_EQ(d, 1.0f);
        EXPECT_EQ(writes, GL_TRUE);
    };
    auto draw_near_quad = [] {
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, -0.5f), glVertex3f(-1, 1, -0.5f), glVertex3f(1, 1, -0.5f), glVertex3f(1, -1, -0.5f);
        glEnd();
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    };

    // the map: whatever model view was left, the direction stands as given
    draw_near_quad();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90, 0, 1, 0);
    glTranslatef(100, 0, 0);
    const float dir[4] = {0, 0.6f, 0.8f, 0};
    OGL_map_scene(amb, dif, dir, 900, 1300);
    float pos[4];
    light_at(pos);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(pos[k], dir[k], 1e-6f) << k;
    float got[4];
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, got);
    EXPECT_FLOAT_EQ(got[2], 0.4f);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, got);
    EXPECT_FLOAT_EQ(got[0], 0.7f);
    fog_is(900, 1300);
    depth_cleared();

    // the preview: a point light rides with the model view, moved first by the preview's offset
    draw_near_quad();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float point[4] = {1, 2, 3, 1};
    OGL_preview_scene(10, 20, -70, amb, dif, point, 50, 120);
    light_at(pos);
    EXPECT_FLOAT_EQ(pos[0], 11);
    EXPECT_FLOAT_EQ(pos[1], 22);
    EXPECT_FLOAT_EQ(pos[2], -67);
    fog_is(50, 120);
    depth_cleared();
    glLoadIdentity();
}
