// The ATAW model: part frames, the cloak timeline, the shield grid, and what a drawn machine
// looks like (skin, cloak, infra-red, shield, jet flame).
#include "render_fixture.h"

#include "battle/battle_frame.h"
#include "battle/weapons.h"
#include "render/ataw_model.h"
#include "setup/armataw.h"
#include "setup/init_mission.h"
#include "util/numeric.h"
#include "util/game_strings.h"
#include "render/render_services.h"

using namespace rendertest;

namespace {

class AtawModel : public RenderTest {};

// The preview box of the Arm ATAW screen as drawn, one RGB triple a pixel.
std::string preview_pixels() {
    std::string buf(size_t(287) * 287 * 3, '\0');
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(699, 48, 287, 287, GL_RGB, GL_UNSIGNED_BYTE, buf.data());
    return buf;
}

int pixels_changed(const std::string& a, const std::string& b) {
    int n = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
        if (std::abs(int(uint8_t(a[i])) - uint8_t(b[i])) + std::abs(int(uint8_t(a[i + 1])) - uint8_t(b[i + 1])) +
                std::abs(int(uint8_t(a[i + 2])) - uint8_t(b[i + 2])) >
            30)
            ++n;
    return n;
}

// The preview draws the machine in its box, turns it by psi_inc degrees a second of frame time
// from one frame to the next, and a turn shows the machine from another side.
TEST_F(AtawModel, PreviewShowsTheTurningMachine) {
    const unsigned char bg[3] = {0, 0, 0};
    for (int type : {CLASS_ATLANTIC, CLASS_AGAMEMNON, CLASS_TITANIC, CLASS_NIGHTMARE3}) {
        empty_slots();
        ata2[0].wpn_opt[0] = WPN_VULCAN;
        ata2[0].wpn_opt[1] = WPN_HICAP;
        ata2[0].wpn_opt[2] = WPN_SEEKER;
        ata2[0].wpn_opt[3] = WPN_SHIELD;
        ata2[0].rank = 9;
        set_ataw_geo(0, type);
        gl_fixture_clear(0, 0, 0);
        display_ataw(0, 699, 48, 287, 15);
        shot(("preview_" + std::to_string(type)).c_str());
        EXPECT_GT(differing(699, 48, 287, 287, bg), 5000) << "class " << type << ": the machine fills its box";
        const std::string first = preview_pixels();
        const float psi0 = ata1[0].psi;

        // the next frame turns it on by 15 degrees a second
        gl_fixture_clear(0, 0, 0);
        display_ataw(0, 699, 48, 287, 15);
        EXPECT_NEAR(fltwrap(ata1[0].psi - psi0, -180.0f, 180.0f), 15 * mnw.prd, 1e-3f) << type;

        // a quarter turn shows another side; the rest of a whole turn brings the first picture back
        gl_fixture_clear(0, 0, 0);
        display_ataw(0, 699, 48, 287, 90 / mnw.prd);
        EXPECT_NEAR(fltwrap(ata1[0].psi - psi0, -180.0f, 180.0f), 90 + 15 * mnw.prd, 1e-2f) << type;
        const std::string quarter = preview_pixels();
        EXPECT_GT(pixels_changed(first, quarter), 2000) << "class " << type << ": the quarter turn shows";
        gl_fixture_clear(0, 0, 0);
        display_ataw(0, 699, 48, 287, (270 - 15 * mnw.prd) / mnw.prd);
        EXPECT_NEAR(fltwrap(ata1[0].psi - psi0, -180.0f, 180.0f), 0, 1e-2f) << type;
        EXPECT_LT(pixels_changed(first, preview_pixels()), 200)
            << "class " << type << ": a whole turn is the first picture";
    }
}

}  // namespace

namespace {

// Cloak timeline: the ratio moves 0.2 per second of the battle's steps, is held to 0..0.95, and
// each step tells whether the slot counted as cloaked before it.
TEST_F(AtawModel, CloakTimeline) {
    set_ataw_geo(0, CLASS_ATLANTIC);
    ata2[0].cloak_on = 1;
    EXPECT_EQ(ataw_cloak_step(0, 0.1f), 0) << "not cloaked before the first cloaked step";
    EXPECT_NEAR(ata2[0].cloak_rat, 0.02f, 1e-6f);
    EXPECT_EQ(ataw_cloak_step(0, 0.1f), 1);
    for (int k = 0; k < 100; k++) ataw_cloak_step(0, 0.1f);
    EXPECT_FLOAT_EQ(ata2[0].cloak_rat, 0.95f) << "fully cloaked stays faintly visible";
    ata2[0].cloak_on = 0;
    int frames = 0;
    while (ataw_cloak_step(0, 0.1f)) frames++;
    // 0.95 down to 0.001 at 0.02 a frame: 48 frames (4.8 s) still translucent, then opaque
    EXPECT_EQ(frames, 48);
    EXPECT_FLOAT_EQ(ata2[0].cloak_rat, 0.0f);
}

// Rank insignia cells: unit 2 takes column rank mod 4 and row rank div 4 of the 4 x 4 sheet over
// the s range 0..0.5 of the quad; unit 1 keeps the skin's coordinates.
TEST_F(AtawModel, RankCellOnTheSecondUnit) {
    set_ataw_geo(0, CLASS_AGAMEMNON);
    struct Case {
        int rank;
        float st[2];
        float s2, t2;
    };
    const Case cases[] = {{0, {0, 0}, 0, 0}, {15, {0.5f, 1}, 1, 1}, {6, {0.25f, 0.5f}, 0.625f, 0.375f}};
    OGL_setstate(3, 2, 5, 7, 9, 11, 13);
    for (const Case& c : cases) {
        ata2[0].rank = c.rank;
        float st[2] = {c.st[0], c.st[1]};
        ataw_st(0, st);
        float u1[4], u2[4];
        glActiveTexture(GL_TEXTURE1);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, u2);
        glActiveTexture(GL_TEXTURE0);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, u1);
        EXPECT_FLOAT_EQ(u1[0], c.st[0]) << c.rank;
        EXPECT_FLOAT_EQ(u1[1], c.st[1]) << c.rank;
        EXPECT_FLOAT_EQ(u2[0], c.s2) << c.rank;
        EXPECT_FLOAT_EQ(u2[1], c.t2) << c.rank;
    }
    OGL_setstate(3, 0, 5, 7, 9, 11, 13);
}

// A machine in front of the camera over a plain background: the share of its box that shows it.
int drawn_pixels(float cloak_rat, int ir = 0, int view = 8, float light = 1) {
    ata2[0].cloak_on = cloak_rat > 0.5f;
    ata2[0].cloak_rat = cloak_rat;
    set.inf_red = ir;
    con.view_type = view;
    gl_fixture_clear(0.2f, 0.4f, 0.7f);
    const float eye[3] = {0, 6, 40};
    camera(eye, 0, 0, 1, light);
    float amb[4] = {0.35f * light, 0.35f * light, 0.35f * light, 1},
          dif[4] = {0.75f * light, 0.75f * light, 0.75f * light, 1};
    plot_ataw(0, amb, dif);
    const unsigned char bg[3] = {51, 102, 178};
    return differing(312, 184, 400, 400, bg);
}

TEST_F(AtawModel, CloakedMachineNearlyVanishes) {
    set_ataw_geo(0, CLASS_AGAMEMNON);
    ata1[0].y = 0;
    const int plain = drawn_pixels(0);
    shot("model_plain");
    const int cloaked = drawn_pixels(0.95f);
    shot("model_cloaked");
    EXPECT_GT(plain, 8000) << "an uncloaked machine shows its skin";
    EXPECT_LT(cloaked, plain / 20) << "a fully cloaked one reads nearly transparent";
}

TEST_F(AtawModel, InfraRedLightsTheModelEvenly) {
    set_ataw_geo(0, CLASS_AGAMEMNON);
    // in the cockpit views infra-red lights every face fully at night; the orbit view keeps the
    // scene's dim light
    const unsigned char bg[3] = {51, 102, 178};
    drawn_pixels(0, 1, 0, 0.2f);
    const float ir = mean_brightness(312, 184, 400, 400, bg);
    shot("model_infrared");
    drawn_pixels(0, 1, 8, 0.2f);
    const float normal = mean_brightness(312, 184, 400, 400, bg);
    EXPECT_GT(ir, 2 * normal);
    // the light the scene set is put back after an infra-red draw
    float amb[4];
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, amb);
    EXPECT_FLOAT_EQ(amb[0], 0.35f * 0.2f);
}

// The bubble is centred shield_y above the machine however steeply it is seen: drawn alone from
// high above and to the side, its pixels centre on the projection of that point.
TEST_F(AtawModel, ShieldBubbleStaysOnTheMachineAtSteepViews) {
    set_ataw_geo(0, CLASS_TITANIC);
    ata1[0].shield_left = 10000;
    ata2[0].shield_rat = 1;
    ata2[0].geo_max = 0;  // the bubble alone
    const float eye[3] = {0, 120, 60};
    gl_fixture_clear(1, 1, 1);
    const float the = -std::atan2(120.0f - ata2[0].shield_y, 60.0f) * con.radtodeg;
    camera(eye, 0, the);
    float amb[4] = {0.35f, 0.35f, 0.35f, 1}, dif[4] = {0.75f, 0.75f, 0.75f, 1};
    plot_ataw(0, amb, dif);
    shot("model_shield_steep");
    gl_fixture_clear(1, 1, 1);
    const float eye2[3] = {0, ata2[0].shield_y, 60};
    camera(eye2, 0, 0);
    plot_ataw(0, amb, dif);
    shot("model_shield_level");
    gl_fixture_clear(1, 1, 1);
    camera(eye, 0, the);
    plot_ataw(0, amb, dif);
    std::string buf(1024 * 768 * 3, '\0');
    glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, buf.data());
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < 768; y++)
        for (int x = 0; x < 1024; x++)
            if (static_cast<unsigned char>(buf[(size_t(y) * 1024 + x) * 3]) < 200) sx += x, sy += y, n++;
    ASSERT_GT(n, 1000);
    // the camera looks straight at the bubble's centre: it sits in the middle of the window
    EXPECT_NEAR(sx / n, 512, 8);
    EXPECT_NEAR(sy / n, 384, 12);
}

TEST_F(AtawModel, JetFlameOnlyWhileTheJetsFire) {
    set_ataw_geo(0, CLASS_AGAMEMNON);
    ata2[0].geo_max = 0;
    ata2[0].config_mass = 100000;  // a 5 m flame
    float amb[4] = {0.35f, 0.35f, 0.35f, 1}, dif[4] = {0.75f, 0.75f, 0.75f, 1};
    const unsigned char bg[3] = {0, 0, 0};
    const float eye[3] = {0, ata2[0].jet_y - 2.5f, 10};
    for (int mode : {JETS_OFF, JETS_UP}) {
        ata2[0].jet_mode = mode;
        gl_fixture_clear(0, 0, 0);
        camera(eye, 0);
        plot_ataw(0, amb, dif);
        // at 10 m with a 90 degree view, 5 m spans a quarter of the width: 256 px
        const int inside = differing(512 - 100, 384 - 100, 200, 200, bg, 20);
        const int beyond = differing(512 + 160, 384 - 100, 100, 200, bg, 20);
        if (mode == JETS_OFF) EXPECT_EQ(inside, 0);
        else EXPECT_GT(inside, 4000);
        EXPECT_EQ(beyond, 0) << mode;
    }
}

}  // namespace

namespace {

// A part is drawn where the weapons hit it: every part box placed by the hit test lands on the
// same corners as the box carried through the drawing frames.
TEST_F(AtawModel, PartsAreDrawnWhereTheyAreHit) {
    for (int type : {CLASS_ATLANTIC, CLASS_AGAMEMNON, CLASS_TITANIC, CLASS_TERROR1}) {
        empty_slots();
        ata2[0].wpn_opt[0] = WPN_VULCAN, ata2[0].wpn_opt[1] = WPN_PULSE, ata2[0].wpn_opt[2] = WPN_SEEKER,
        ata2[0].wpn_opt[3] = WPN_HICAP;
        set_ataw_geo(0, type);
        ata1[0].x = 1200, ata1[0].y = 85, ata1[0].z = -3400;
        ata1[0].the = 5, ata1[0].psi = 40, ata1[0].phi = -3;
        ata2[0].psi_tur = 30, ata2[0].the_tur = 12;
        ata2[0].ang_leg_rad[0][2] = 0.4f, ata2[0].ang_leg_rad[1][4] = -0.3f;
        const part_xform frame = ataw_frame(0);
        for (int b = PART_BODY; b < PART_MOUNT0 + ata2[0].wpnDIM; b++) {
            const float* bx = ata2[0].bnd_box[b];
            if (bx[1] - bx[0] <= 0) continue;  // a part the class does not have
            float hit_c[8][3];
            ASSERT_EQ(hit_box_corners(0, 0, b, hit_c), 1);
            part_xform t = frame;
            const part_xform part = ataw_part_frame(0, b);
            for (int c = 0; c < 4; c++) {  // frame x part, column by column
                float col[3];
                xf_apply(frame, &part.m[c * 4], col);
                for (int r = 0; r < 3; r++) t.m[c * 4 + r] = col[r] - (c < 3 ? frame.m[12 + r] : 0);
            }
            const float corners[8][3] = {{bx[0], bx[3], bx[5]}, {bx[1], bx[3], bx[5]}, {bx[1], bx[2], bx[5]},
                                         {bx[0], bx[2], bx[5]}, {bx[0], bx[3], bx[4]}, {bx[1], bx[3], bx[4]},
                                         {bx[1], bx[2], bx[4]}, {bx[0], bx[2], bx[4]}};
            for (int k = 0; k < 8; k++) {
                float drawn[3];
                xf_apply(t, corners[k], drawn);
                for (int i = 0; i < 3; i++)
                    EXPECT_NEAR(drawn[i], hit_c[k][i], 2e-3f) << "class " << type << " part " << b << " corner " << k;
            }
        }
    }
}

}  // namespace

namespace {

// The preview on a loaded world: the class skins carry the planet's camouflage, the turret its
// rank, the mounts their weapon cases.  Left as pictures for a person to look at.
TEST_F(AtawModel, PreviewOnALoadedWorld) {
    C_plus_C(app_path, "Quarrant Resources:planets:", pla_path);
    sta2.drop_dis = 2500;
    for (int a = 0; a < ATAW_SLOTS; a++) ata2[a].type = a == 0 ? CLASS_ATLANTIC : NO_CLASS;
    C_to_C("ter_h_highland", sta1.pla_name);
    load_mission();
    const int ranks[3] = {2, 7, 15};
    int k = 0;
    for (int type : {CLASS_GENESIS, CLASS_OLYMPIC, CLASS_GALAXY}) {
        empty_slots();
        ata2[0].wpn_opt[0] = WPN_QUAD_VULCAN, ata2[0].wpn_opt[1] = WPN_STINGER, ata2[0].wpn_opt[2] = WPN_TORPEDO,
        ata2[0].wpn_opt[3] = WPN_HICAP2;
        ata2[0].rank = ranks[k++];
        set_ataw_geo(0, type);
        gl_fixture_clear(0, 0, 0);
        for (int f = 0; f < 20; f++) display_ataw(0, 699, 48, 287, 15);
        const unsigned char bg[3] = {0, 0, 0};
        EXPECT_GT(differing(699, 48, 287, 287, bg), 5000) << type;
        shot(("preview_world_" + std::to_string(type)).c_str());
    }
}

}  // namespace

namespace {

// The outline a posed machine covers, from the model as it is drawn and from its strips set out
// part by part through the GL matrix stack, white on black.
std::string coverage(bool reference) {
    gl_fixture_clear(0, 0, 0);
    const float eye[3] = {1204, 92, -3372};
    camera(eye, 8, -6);
    if (reference) {
        const ata2_struct& s = ata2[0];
        OGL_setstate(3, 0, 5, 7, 9, 10, 12);
        glColor4f(1, 1, 1, 1);
        const part_xform frame = ataw_frame(0);
        glPushMatrix();
        glMultMatrixf(frame.m);
        glPushMatrix();
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i < s.geo_max; ++i) {
            if (s.is_str_start[i] || s.is_bod_start[i]) {
                glEnd();
                if (s.is_bod_start[i]) {
                    glPopMatrix();
                    glPushMatrix();
                    glMultMatrixf(ataw_part_frame(0, s.body[i]).m);
                }
                glBegin(GL_QUAD_STRIP);
            }
            glVertex3fv(s.xyzG[i][0]);
            glVertex3fv(s.xyzG[i][1]);
            if (s.is_str_finis[i]) glVertex3fv(s.xyzG[i][3]), glVertex3fv(s.xyzG[i][2]);
        }
        glEnd();
        glPopMatrix();
        glPopMatrix();
    } else {
        float amb[4] = {0.35f, 0.35f, 0.35f, 1}, dif[4] = {0.75f, 0.75f, 0.75f, 1};
        plot_ataw(0, amb, dif);
    }
    std::string buf(size_t(1024) * 768 * 3, '\0');
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, buf.data());
    std::string mask(size_t(1024) * 768, '\0');
    for (size_t p = 0; p < mask.size(); ++p) mask[p] = (buf[3 * p] | buf[3 * p + 1] | buf[3 * p + 2]) ? 1 : 0;
    return mask;
}

// Each part's vertices are carried through its own frame before the draw: with the turret
// turned, the guns raised, the legs bent and the machine leaning, the drawn model covers what
// its part-by-part outline covers, down to a few pixels of rounding along the edges.
TEST_F(AtawModel, PosedMachineCoversItsPartByPartOutline) {
    for (int type : {CLASS_ATLANTIC, CLASS_AGAMEMNON, CLASS_TERROR1}) {
        empty_slots();
        ata2[0].wpn_opt[0] = WPN_VULCAN, ata2[0].wpn_opt[1] = WPN_PULSE, ata2[0].wpn_opt[2] = WPN_SEEKER,
        ata2[0].wpn_opt[3] = WPN_HICAP;
        set_ataw_geo(0, type);
        ata2[0].rank = 6;
        ata1[0].x = 1200, ata1[0].y = 85, ata1[0].z = -3400;
        ata1[0].the = 5, ata1[0].psi = 40, ata1[0].phi = -3;
        ata2[0].psi_tur = 30, ata2[0].the_tur = 12;
        ata2[0].ang_leg_rad[0][2] = 0.4f, ata2[0].ang_leg_rad[1][4] = -0.3f;
        ata2[0].shock_def[0] = 0.5f, ata2[0].foot_rot[1] = 15;
        const std::string want = coverage(true), got = coverage(false);
        int covered = 0, off = 0;
        for (size_t p = 0; p < want.size(); ++p) covered += want[p], off += want[p] != got[p];
        EXPECT_GT(covered, 10000) << "class " << type << ": the machine fills the view";
        EXPECT_LT(off, 40) << "class " << type << ": " << off << " of " << covered << " pixels differ";
    }
}

}  // namespace

namespace {

std::string window_pixels() {
    std::string buf(size_t(1024) * 768 * 3, '\0');
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, buf.data());
    return buf;
}

// A machine is left out only when its whole mesh lies outside the view: walked out past the left
// edge of the window, turned so that its guns reach back in, it is drawn pixel for pixel as with no
// view volume to cull against, also where its origin is already outside the view.
TEST_F(AtawModel, AMachineAtTheEdgeOfTheViewIsDrawnUntilItIsWhollyOutside) {
    empty_slots();
    ata2[0].wpn_opt[0] = WPN_ION_MORTAR, ata2[0].wpn_opt[1] = WPN_GUIDED_MG, ata2[0].wpn_opt[2] = WPN_ION_MORTAR,
    ata2[0].wpn_opt[3] = WPN_GUIDED_MG;
    set_ataw_geo(0, CLASS_GALAXY);
    ata2[0].psi_tur = 90;  // the guns point along +x, into the view
    ata2[0].ang_leg_rad[0][2] = 0.5f, ata2[0].ang_leg_rad[1][2] = -0.5f;
    float amb[4] = {0.35f, 0.35f, 0.35f, 1}, dif[4] = {0.75f, 0.75f, 0.75f, 1};
    const unsigned char bg[3] = {0, 0, 0};
    const float eye[3] = {0, 6, 40};
    int shown_from_outside = 0, gone = 0;
    for (float x = -36; x >= -76; x -= 2.5f) {
        ata1[0].x = x, ata1[0].y = 0, ata1[0].z = 0;
        gl_fixture_clear(0, 0, 0);
        camera(eye, 0);
        view_frustum_set(plot_world_modelview, plot_world_projection);
        const bool origin_inside = view_frustum_sphere(x, 0, 0, 0);
        plot_ataw(0, amb, dif);
        const std::string culled = window_pixels();
        const int px = differing(0, 0, 1024, 768, bg);
        view_frustum_clear();
        gl_fixture_clear(0, 0, 0);
        camera(eye, 0);
        plot_ataw(0, amb, dif);
        EXPECT_TRUE(culled == window_pixels()) << "at x " << x << " (" << px << " px with the view volume)";
        if (!origin_inside && px > 0) ++shown_from_outside;
        if (px == 0) ++gone;
    }
    EXPECT_GT(shown_from_outside, 0) << "the walk never had the machine reach in from outside the view";
    EXPECT_GT(gone, 0) << "the walk never took the machine wholly out of the view";
}

}  // namespace
