// Weapons and effect sprites: bolt geometry, flames left as the step grew them, effect kinematics and ground clamp, and
// what the sprite passes put on the screen.
#include "render_fixture.h"

#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "render/plot_weapons.h"
#include "util/random.h"
#include "render/render_services.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace rendertest;

namespace {

hit_struct hit_saved[HIT_SLOTS];
wpn_struct wpn_saved[WPN_SLOTS];

class Weapons : public RenderTest {
protected:
    // the screen's pixels, rgb from the bottom row
    static std::vector<unsigned char> screen_pixels() {
        std::vector<unsigned char> px(size_t(1024) * 768 * 3);
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    void SetUp() override {
        RenderTest::SetUp();
        flat_world(100);
        msc.over_obs = 0;
        sta2.wnd_xyz[0] = sta2.wnd_xyz[1] = sta2.wnd_xyz[2] = 0;
    }
    static void view_north(float x, float y, float z) {
        const float eye[3] = {x, y, z};
        camera(eye, 0);
    }
    // One weapons pass over black, seen looking north from 10 m above the ground at (1000, -1000).
    static void pass_over_black() {
        gl_fixture_clear(0, 0, 0);
        view_north(1000, 110, -1000);
        plot_weapons();
    }
};

TEST_F(Weapons, BoltSegmentsAndJoints) {
    struct Case {
        float dist;
        int steps;
    };
    const Case cases[] = {{0, 1}, {24.9f, 1}, {25, 1}, {50, 2}, {1000, 40}, {24975, 999}, {1e6f, 999}};
    for (const Case& c : cases) EXPECT_EQ(bolt_steps(c.dist), c.steps) << c.dist;

    const float m[3] = {10, 20, 30}, p[3] = {110, 20, -70};
    float j[3];
    bolt_joint(m, p, 0, 4, j);
    EXPECT_EQ(j[0], 10);
    EXPECT_EQ(j[2], 30);
    bolt_joint(m, p, 4, 4, j);
    EXPECT_EQ(j[0], 110);
    EXPECT_EQ(j[2], -70);
    bolt_joint(m, p, 2, 4, j);  // halfway through the steps, a quarter of the way
    EXPECT_FLOAT_EQ(j[0], 35);
}

TEST_F(Weapons, EffectKinematics) {
    // a muzzle tracer keeps pace with its ATAW; any other effect eases toward the wind
    ata2[3].vx_wrl = 12, ata2[3].vy_wrl = 0, ata2[3].vz_wrl = -4;
    sta2.wnd_xyz[0] = 10;
    mnw.prd = 0.1f;
    hit[0] = hit_struct{};
    hit[0].type = FX_TRACER, hit[0].a_generator = 3, hit[0].phidot = 30;
    hit[1] = hit_struct{};
    hit[1].type = FX_WRECK_SMOKE, hit[1].a_generator = -1, hit[1].vxyz[1] = 5;
    effect_move(0);
    effect_move(1);
    EXPECT_FLOAT_EQ(hit[0].vxyz[0], 12);
    EXPECT_FLOAT_EQ(hit[0].xyz[0], 1.2f);
    EXPECT_FLOAT_EQ(hit[0].xyz[2], -0.4f);
    EXPECT_FLOAT_EQ(hit[0].phi, 3);
    EXPECT_FLOAT_EQ(hit[1].vxyz[0], 1);     // 10 x 0.1 + 0.9 x 0
    EXPECT_FLOAT_EQ(hit[1].vxyz[1], 4.5f);  // 0.9 x 5

    // the ground clamp: on the ground an effect spreads sideways with its former vertical speed
    hit[2] = hit_struct{};
    hit[2].type = FX_PART_SMOKE, hit[2].a_generator = 5;
    hit[2].xyz[0] = 1000, hit[2].xyz[1] = 90, hit[2].xyz[2] = -1000;
    hit[2].vxyz[1] = -20;
    EXPECT_TRUE(effect_ground(2, 3));
    EXPECT_FLOAT_EQ(hit[2].xyz[1], 103);
    EXPECT_EQ(hit[2].vxyz[1], 0);
    EXPECT_NEAR(std::hypot(hit[2].vxyz[0], hit[2].vxyz[2]), 20, 1e-3);
    // without a generator only the wreck's blast and fire are held above the ground
    for (int type : {1, 30, 32, 39, 29, 31}) {
        hit[4] = hit_struct{};
        hit[4].type = type, hit[4].a_generator = -1;
        hit[4].xyz[0] = 1000, hit[4].xyz[1] = 50, hit[4].xyz[2] = -1000;
        EXPECT_EQ(effect_ground(4, 2), type == FX_WRECK_BLAST || type == FX_WRECK_FIRE) << type;
    }
}

TEST_F(Weapons, EffectColourOverTheLife) {
    struct Case {
        int type;
        float now;
        float rgb, alpha;
    };
    const Case cases[] = {
        {1, 10, 1, 1},      {1, 10.5f, 1, 1},      {1, 10.75f, 1, 0.5f},
        {1, 11, 1, 0},                                                            // fades in the second half
        {30, 10.25f, 1, 1}, {32, 10.75f, 0, 0.5f}, {38, 10.25f, 0, 1},            // smokes are dark
        {31, 10, 0, 0},     {31, 10.5f, 0, 1},     {39, 10.25f, 0, 0.70710677f},  // rise and fall
    };
    filtered_light_r = filtered_light_g = filtered_light_b = 1;
    for (const Case& c : cases) {
        float rgba[4];
        effect_colour(c.type, 10, 11, c.now, rgba);
        EXPECT_FLOAT_EQ(rgba[0], c.rgb) << c.type << " at " << c.now;
        EXPECT_NEAR(rgba[3], c.alpha, 1e-5f) << c.type << " at " << c.now;
    }
}

// The drawing changes no flame: the step grows them, drawn or not, and the drawing reads their
// size; nor does it draw from the battle's random stream, whatever sparks and flicker it shows.
TEST_F(Weapons, DrawingAFlameChangesNothing) {
    set_ataw_geo(0, CLASS_ATLANTIC);
    mnw.prd = 0.02f;
    mnw.elapsed_time = 50;
    wpn[0] = wpn_struct{};
    wpn[0].type = 3, wpn[0].fire_a = 0, wpn[0].flame_size = 0.2f, wpn[0].time = 51.5f;
    wpn[0].xyz[0] = 1000, wpn[0].xyz[1] = 110, wpn[0].xyz[2] = -1100;
    view_north(1000, 110, -1000);
    static wpn_struct before[WPN_SLOTS];
    memcpy(before, wpn, sizeof wpn);
    const uint32_t stream = rand_state();
    while (mnw.elapsed_time < 51.5f) {
        plot_weapons();
        mnw.elapsed_time += mnw.prd;
    }
    EXPECT_EQ(wpn[0].flame_size, 0.2f);
    EXPECT_EQ(memcmp(before, wpn, sizeof wpn), 0);
    EXPECT_EQ(rand_state(), stream);
}

// Brightness of a window rectangle after one weapons pass over black.
float lit(int x, int y, int w, int h) {
    const unsigned char bg[3] = {0, 0, 0};
    return float(differing(x, y, w, h, bg, 40)) / float(w * h);
}

// A laser ribbon lies along its flight path, 0.4 m high and 200 m long, centred on the shot.
TEST_F(Weapons, LaserRibbonCoversItsStrip) {
    wpn[0] = wpn_struct{};
    wpn[0].type = WPN_PULSE;
    wpn[0].xyz[0] = 1000, wpn[0].xyz[1] = 110, wpn[0].xyz[2] = -1010;
    wpn[0].psi = 90;  // flying east, across the view
    pass_over_black();
    shot("weapons_laser");
    // 10 m ahead, the ribbon spans the whole width and 0.4 m = 20 px around the horizon
    EXPECT_GT(lit(0, 380, 1024, 8), 0.9f);
    EXPECT_EQ(lit(0, 400, 1024, 40), 0.0f);
    EXPECT_EQ(lit(0, 330, 1024, 40), 0.0f);
}

// A sprite after a fading flame is drawn at full strength: every plain sprite sets its colour.
TEST_F(Weapons, SpriteAfterAFlameKeepsItsOwnColour) {
    mnw.elapsed_time = 60;
    wpn[0] = wpn_struct{};
    wpn[0].type = 3, wpn[0].flame_size = 1, wpn[0].time = 60.01f;  // almost burnt out
    wpn[0].xyz[0] = 990, wpn[0].xyz[1] = 110, wpn[0].xyz[2] = -1020;
    wpn[1] = wpn_struct{};
    wpn[1].type = WPN_VULCAN;
    wpn[1].xyz[0] = 1003, wpn[1].xyz[1] = 110, wpn[1].xyz[2] = -1020;
    pass_over_black();
    unsigned char with_flame[3];
    gl_fixture_read(512 + 77, 384, with_flame);
    wpn[0].type = WPN_NONE;
    pass_over_black();
    unsigned char alone[3];
    gl_fixture_read(512 + 77, 384, alone);
    EXPECT_GT(alone[0], 150);
    EXPECT_EQ(with_flame[0], alone[0]);
    EXPECT_EQ(with_flame[1], alone[1]);
}

// Missile bodies show for the whole flight; their flare only while the motor burns.
TEST_F(Weapons, MissileFlareOnlyDuringTheBurn) {
    mnw.elapsed_time = 70;
    wpn[0] = wpn_struct{};
    wpn[0].type = 17, wpn[0].time = 71;
    wpn[0].xyz[0] = 1000, wpn[0].xyz[1] = 110, wpn[0].xyz[2] = -1008;
    wpn[0].psi = 90;
    pass_over_black();
    shot("weapons_torpedo_burning");
    // the body reaches forward (east) from the shot; behind it only the flare can light anything
    const float body_burning = lit(520, 364, 200, 40), flare_burning = lit(452, 324, 56, 120);
    wpn[0].time = 69;
    pass_over_black();
    shot("weapons_torpedo_coasting");
    const float body_coasting = lit(520, 364, 200, 40), flare_coasting = lit(452, 324, 56, 120);
    EXPECT_GT(body_burning, 0.4f);
    EXPECT_GT(body_coasting, 0.4f);
    EXPECT_GT(flare_burning, 0.02f);
    EXPECT_EQ(flare_coasting, 0.0f);
}

// With the level of detail on, a sprite large in the window goes out as the octagon round its
// cell's ink: the pixels it leaves out are the ones its clear texels would have left as they are,
// so the picture is the one the whole squares give (the octagon's corners interpolate the same
// texture a last bit apart: a channel of a few pixels may differ by one for each sprite blended
// over it).  Shots, a flame and
// effects of every kind, near enough to be large, over a ground that shows any change.
TEST_F(Weapons, LargeSpritesCutToTheirInkLeaveThePictureOfTheWholeSquares) {
    mnw.elapsed_time = 90;
    const int shots[] = {1, 2, 3, 6, 7, 8, 13, 14, 17, 18, 21, 24};
    for (int k = 0; k < 12; ++k) {
        wpn[k] = wpn_struct{};
        wpn[k].type = shots[k], wpn[k].time = 95, wpn[k].flame_size = 2, wpn[k].phi = 17.0f * float(k);
        wpn[k].xyz[0] = 994 + 1.2f * float(k % 6), wpn[k].xyz[1] = 109 + 2.0f * float(k / 6), wpn[k].xyz[2] = -1008;
    }
    const int effects[] = {1, 2, 4, 7, 13, 17, 18, 29, 30, 32, 35, 38};
    for (int k = 0; k < 12; ++k)
        hit_start_draw(-1, -1, 994 + 1.2f * float(k % 6), 111 + 2.0f * float(k / 6), -1012, effects[k]);
    for (int i = 0; i < HIT_SLOTS; i++) hit[i].time1 -= 0.2f;
    const float now = mnw.elapsed_time;
    auto draw = [&](bool detail) {
        plot_level_of_detail = detail;
        mnw.elapsed_time = now;
        std::memcpy(hit_saved, hit, sizeof hit);
        std::memcpy(wpn_saved, wpn, sizeof wpn);
        const uint32_t rand_was = rand_state();  // a flame grows by a random step each pass
        gl_fixture_clear(0.45f, 0.55f, 0.7f);
        view_north(1000, 110, -1000);
        plot_weapons();
        std::memcpy(hit, hit_saved, sizeof hit);  // the pass moves the effects and grows the flames
        std::memcpy(wpn, wpn_saved, sizeof wpn);
        rand_set_state(rand_was);
        return screen_pixels();
    };
    for (int k = 0; k < 12; ++k) wpn[k].type = WPN_NONE;
    for (int i = 0; i < HIT_SLOTS; i++) hit[i].time2 -= 1000;  // none live: the ground alone
    const std::vector<unsigned char> bare = draw(true);
    for (int k = 0; k < 12; ++k) wpn[k].type = shots[k];
    for (int i = 0; i < HIT_SLOTS; i++) hit[i].time2 += 1000;
    const std::vector<unsigned char> whole = draw(false), cut = draw(true);
    plot_level_of_detail = true;
    shot("weapons_large_sprites");
    int lit = 0, differ = 0, most = 0;
    for (size_t p = 0; p < whole.size(); p += 3) {
        const bool changed = whole[p] != bare[p] || whole[p + 1] != bare[p + 1] || whole[p + 2] != bare[p + 2];
        lit += changed;
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(whole[p + c]) - int(cut[p + c])));
        differ += d > 0;
        most = std::max(most, d);
    }
    std::printf("large sprites: %d pixels changed by the sprites, %d differ when cut to their ink\n", lit, differ);
    EXPECT_GT(lit, 100000) << "the sprites are large in the window";
    EXPECT_LE(most, 2) << "a last bit, once for each of the sprites blended over a pixel";
    EXPECT_LT(differ, lit / 500);
}

// With the level of detail on, a sprite pass wholly nearer than the fog's start goes out with the
// fog off, and one that reaches into the fog as it always did: shots near the eye, and effects
// near it and well into the fog in one pass, look the same either way but for the last bits of the
// large sprites cut to their ink, and the far effects do show the fog (they look otherwise with it
// starting beyond them).
TEST_F(Weapons, SpritePassesNearerThanTheFogsStartLookTheSameWithoutIt) {
    mnw.elapsed_time = 90;
    for (int k = 0; k < 6; ++k) {
        wpn[k] = wpn_struct{};
        wpn[k].type = 1 + k % 2, wpn[k].time = 95;
        wpn[k].xyz[0] = 996 + 1.5f * float(k), wpn[k].xyz[1] = 110, wpn[k].xyz[2] = -1010;
    }
    const int effects[] = {FX_WRECK_BLAST, FX_TRACER, FX_WRECK_SMOKE};
    for (int k = 0; k < 3; ++k) {
        hit_start_draw(-1, -1, 996 + 4.0f * float(k), 111, -1012, effects[k]);   // 12 m out
        hit_start_draw(-1, -1, 970 + 30.0f * float(k), 118, -1090, effects[k]);  // 90 m out
    }
    for (int i = 0; i < HIT_SLOTS; i++) hit[i].time1 -= 0.2f;
    const float now = mnw.elapsed_time;
    auto draw = [&](bool detail, float fog_start) {
        plot_level_of_detail = detail;
        mnw.elapsed_time = now;
        std::memcpy(hit_saved, hit, sizeof hit);
        std::memcpy(wpn_saved, wpn, sizeof wpn);
        const uint32_t rand_was = rand_state();
        gl_fixture_clear(0.45f, 0.55f, 0.7f);
        view_north(1000, 110, -1000);
        const float fog_colour[4] = {0.9f, 0.9f, 0.85f, 1};
        glFogfv(GL_FOG_COLOR, fog_colour);
        glFogf(GL_FOG_START, fog_start);
        glFogf(GL_FOG_END, 200);
        plot_weapons();
        std::memcpy(hit, hit_saved, sizeof hit);
        std::memcpy(wpn, wpn_saved, sizeof wpn);
        rand_set_state(rand_was);
        return screen_pixels();
    };
    for (int k = 0; k < 6; ++k) wpn[k].type = WPN_NONE;
    for (int i = 0; i < HIT_SLOTS; i++) hit[i].time2 -= 1000;  // none live: the ground alone
    const std::vector<unsigned char> bare = draw(true, 40);
    for (int k = 0; k < 6; ++k) wpn[k].type = 1 + k % 2;
    for (int i = 0; i < HIT_SLOTS; i++) hit[i].time2 += 1000;
    const std::vector<unsigned char> full = draw(false, 40), detail = draw(true, 40), clear = draw(false, 150);
    plot_level_of_detail = true;
    int lit = 0, differ = 0, most = 0, fogged = 0;
    for (size_t p = 0; p < full.size(); p += 3) {
        int d = 0, f = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(full[p + c]) - int(detail[p + c]))),
            f = std::max(f, std::abs(int(full[p + c]) - int(clear[p + c])));
        lit += std::memcmp(&full[p], &bare[p], 3) != 0;
        differ += d > 0;
        most = std::max(most, d);
        fogged += f > 8;
    }
    std::printf(
        "sprites near and in the fog: %d pixels changed by the sprites, %d show the fog, %d differ with the "
        "level of detail\n",
        lit, fogged, differ);
    // well over what the level of detail may change, so far effects drawn without the fog fail
    EXPECT_GT(fogged, 1000) << "the far effects are in the fog";
    EXPECT_LE(most, 2) << "a last bit, once for each of the sprites blended over a pixel";
    EXPECT_LT(differ, lit / 500);
}

// Effects of every kind over a dark ground, for a person to look at; the pass leaves records
// whose window has not begun where they are.
TEST_F(Weapons, EffectsPassDrawsLiveRecordsOnly) {
    mnw.elapsed_time = 80;
    const int types[] = {1, 2, 4, 7, 13, 17, 18, 29, 30, 31, 32, 35, 38, 39};
    int k = 0;
    for (int type : types) {
        hit_start_draw(-1, -1, 960 + 6.0f * k, 110, -1060, type);
        ++k;
    }
    for (int i = 0; i < HIT_SLOTS; i++) hit[i].time1 -= 0.2f;  // a little way into their lives
    hit_struct& future = hit[1999];
    future = hit_struct{};
    future.type = FX_WRECK_SMOKE, future.time1 = 90, future.time2 = 95, future.vxyz[0] = 7;
    future.xyz[0] = 5;
    sta2.wnd_xyz[0] = 30;
    gl_fixture_clear(0.45f, 0.55f, 0.7f);
    view_north(1000, 115, -990);
    plot_weapons();
    shot("weapons_effects");
    EXPECT_EQ(future.xyz[0], 5);
    EXPECT_EQ(future.vxyz[0], 7);
}

}  // namespace

namespace {

class WeaponsFullRing : public Weapons {};

// Every effect slot live at once, in a grid across the view: more sprites than one draw takes.
// The pass draws them all, in slot order, as the two halves drawn one after the other do.
TEST_F(WeaponsFullRing, EveryLiveEffectIsDrawnInSlotOrder) {
    mnw.elapsed_time = 80;
    auto place = [](bool first_half, bool second_half) {
        for (int k = 0; k < HIT_SLOTS; ++k) {
            hit_struct& h = hit[k];
            h = hit_struct{};
            h.type = 2 + k % 3;
            h.a_generator = -1;
            h.s1 = 0, h.t1 = 0, h.s2 = 1, h.t2 = 1;
            h.size1 = h.size2 = 0.3f;
            const bool live = k < HIT_SLOTS / 2 ? first_half : second_half;
            h.time1 = live ? 79 : 200, h.time2 = live ? 90 : 210;
            // neighbours overlap a little, so the order they are blended in shows
            h.xyz[0] = 1000 + 0.5f * float(k % 50 - 25), h.xyz[1] = 110 + 0.5f * float(k / 50 - 20);
            h.xyz[2] = -1020;
        }
    };
    auto read = [] {
        std::string buf(size_t(1024) * 768 * 3, '\0');
        glFinish();
        glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, buf.data());
        return buf;
    };
    gl_fixture_clear(0.2f, 0.3f, 0.4f);
    view_north(1000, 110, -1000);
    place(true, true);
    plot_weapons();
    const std::string whole = read();

    gl_fixture_clear(0.2f, 0.3f, 0.4f);
    view_north(1000, 110, -1000);
    place(true, false);
    plot_weapons();
    const std::string first = read();
    place(false, true);
    plot_weapons();
    const std::string halves = read();

    int changed = 0, off = 0;
    for (size_t i = 0; i < whole.size(); ++i) changed += first[i] != halves[i], off += whole[i] != halves[i];
    EXPECT_GT(changed, 20000) << "the second half of the ring shows";
    EXPECT_EQ(off, 0);
}

}  // namespace
