// Set Hardware's memory estimate and the motion-platform records.
#include <GL/gl.h>

#include "battle/battle_services.h"
#include "gfx/palette.h"
#include "net/net_services.h"
#include "support/net_tap.h"
#include "drawn_texts.h"
#include "shell/screen_switch.h"
#include "shell/intro.h"
#include "shell/set_hardware.h"
#include "shell/qrt_main.h"
#include "slots_fixture.h"
#include "support/gl_fixture.h"

namespace {

struct HardwareTest : SlotsTest {
    void SetUp() override {
        SlotsTest::SetUp();
        // A running battle with the platform's link slot switched on.
        net.use_ip[12] = 1;
        mnw.win_mode = SCR_BATTLE;
        mnw.paused = 0;
        // The lagged entries of the VRNT record settled on an idle machine, whatever an earlier
        // test left in them: one send with the whole step (5 x prd = 1) puts each on its target.
        mnw.verrant = 1;
        mnw.prd = 0.2f;
        motion_platform();
        mnw.verrant = 0;
        mnw.prd = 0.05f;
        g_net_sent = {};
    }
};

// The 4-byte little-endian float at byte offset `at` of what was last sent.
float sent_float(int at) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(g_net_sent.data) + at;
    uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    float f;
    memcpy(&f, &u, 4);
    return f;
}

TEST_F(HardwareTest, VideoMemoryEstimate) {
    int saved[VRAM_IDS];
    memcpy(saved, ram.vram, sizeof(saved));
    memset(ram.vram, 0, sizeof(ram.vram));
    mnw.xres = 1024;
    mnw.yres = 768;
    mnw.cres = 16;
    EXPECT_NEAR(return_vram(), 1.572864f, 1e-6);
    ram.vram[10] = 1000000;
    ram.vram[11] = -5;  // only positive bookings count
    EXPECT_NEAR(return_vram(), 2.572864f, 1e-6);
    memcpy(ram.vram, saved, sizeof(saved));
}

TEST_F(HardwareTest, MotionRecords) {
    sta1.a = 2;
    ata1[2].the = 5;
    ata1[2].psi = 90;
    ata1[2].phi = -3;
    ata2[2].fside = 1;
    ata2[2].fnrml = 2;
    ata2[2].faxil = 3;
    ata2[2].Qdot = 4;
    mnw.key_pressed = 'w';
    mnw.verrant = 0;
    motion_platform();
    const float* m = motion_moti_record();
    const float want[7] = {5, 90, -3, 1, 2, 3, float('w')};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(m[k], want[k]) << k;

    // Each VRNT send closes 5 x prd of the gap: 40 percent at a step of 0.08 s.
    mnw.verrant = 1;
    mnw.prd = 0.08f;
    motion_platform();
    const float* v = motion_vrnt_record();
    EXPECT_EQ(v[0], -990.0f);
    EXPECT_NEAR(v[3], 0.4f * 4 * 0.25f, 1e-6);
    EXPECT_NEAR(v[10], 0.4f * 5, 1e-6);
    EXPECT_EQ(v[13], float('w'));
    motion_platform();
    EXPECT_NEAR(v[10], 5 - 0.6f * 0.6f * 5, 1e-5);
}

TEST_F(HardwareTest, RecordsGoToSlot12AsLittleEndianFloats) {
    struct Case {
        int verrant;
        const char* tag;
        int index, length;
    };
    const Case cases[] = {{0, "MOTI", 0, 28}, {1, "VRNT", 48, 56}};
    sta1.a = 3;
    ata1[3].the = 2.5f;
    ata1[3].psi = 181;
    ata1[3].phi = -7.25f;
    ata2[3].fside = -4;
    ata2[3].faxil = 9;
    mnw.key_pressed = 'j';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        mnw.verrant = c.verrant;
        int before = g_net_sent.count;
        motion_platform();
        ASSERT_EQ(g_net_sent.count, before + 1);
        EXPECT_STREQ(g_net_sent.tag, c.tag);
        EXPECT_EQ(g_net_sent.index, c.index);
        EXPECT_EQ(g_net_sent.length, c.length);
        EXPECT_EQ(g_net_sent.slot, 12);
        const float* rec = c.verrant ? motion_vrnt_record() : motion_moti_record();
        for (int at = 0; at < c.length; at += 4) EXPECT_EQ(sent_float(at), rec[at / 4]) << "offset " << at;
    }
    EXPECT_EQ(sent_float(0), -990.0f);
    EXPECT_EQ(sent_float(52), float('j'));
    mnw.verrant = 0;
    motion_platform();
    const float moti_want[7] = {2.5f, 181, -7.25f, -4, 0, 9, float('j')};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(sent_float(4 * k), moti_want[k]) << "offset " << 4 * k;
}

TEST_F(HardwareTest, NothingBuiltOrSentOutsideARunningBattleWithSlot12On) {
    struct Case {
        int use_ip12, screen, paused;
        bool sent;
    };
    const Case cases[] = {
        {1, SCR_BATTLE, 0, true}, {0, SCR_BATTLE, 0, false},   {1, SCR_BATTLE, 1, false},
        {1, SCR_INTRO, 0, false}, {1, SCR_HARDWARE, 0, false},
    };
    sta1.a = 0;
    ata1[0].the = 10;
    mnw.verrant = 1;
    mnw.prd = 0.08f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot 12 " << c.use_ip12 << ", screen " << c.screen << ", paused "
                                        << c.paused);
        net.use_ip[12] = c.use_ip12;
        mnw.win_mode = c.screen;
        mnw.paused = c.paused;
        int before = g_net_sent.count;
        float lagged = motion_vrnt_record()[10];
        motion_platform();
        EXPECT_EQ(g_net_sent.count, before + (c.sent ? 1 : 0));
        if (c.sent) {
            EXPECT_NE(motion_vrnt_record()[10], lagged);
        } else {
            EXPECT_EQ(motion_vrnt_record()[10], lagged) << "the lag moved without a send";
        }
    }
}

// The screen as drawn: every fixed text, the driver's strings and the estimate at their places
// and in their colours (-1: the widget's own colour).
TEST_F(HardwareTest, ScreenTextsInPlaceAndColour) {
    gfxtest::open_screen();
    gfxtest::pointer(-500, -500);
    mnw.win_mode = SCR_HARDWARE;
    mnw.xres_req = 1024;
    mnw.yres_req = 768;
    mnw.cres_req = 32;
    mnw.tres = 4;
    const std::string vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const DrawnCase cases[] = {
        {"Open-GL Vendor:", 50, 558, COL_HUD_GREEN_80},
        {"Open-GL Renderer:", 50, 548, COL_PURE_YELLOW},
        {"VRAM required at current settings:        meg", 50, 528, COL_PURE_YELLOW},
        {vendor, 200, 558, COL_HUD_GREEN},
        {renderer, 200, 548, COL_YELLOW},
        {version, 400, 548, COL_YELLOW},
        {"screen res", 42, 676, -1},
        {"32-bit", 236, 676, -1},
        {"video cards with only 8 meg of VRAM should stick with 1024x768,", 282, 681, -1},
        {"16-bit color. people with more VRAM can try 32-bit or higher res.", 282, 671, -1},
        {"very high", 227, 627, -1},
        {"texture", 166, 632, -1},
        {"resolution", 148, 622, -1},
        {"Video cards with only 8 or 16 meg of VRAM should use lower", 300, 632, -1},
        {"texture resolution. People with more VRAM can push it higher.", 300, 622, -1},
    };
    const std::vector<quicktest::Text> t = quicktest::texts(handle_hardware);
    expect_drawn(t, cases);
    // The estimate in the gap of its line: 5 digits with 2 decimals in COL_YELLOW.
    const quicktest::Text* number = nullptr;
    for (const quicktest::Text& x : t)
        if (x.x == 267 && x.y == 528) number = &x;
    ASSERT_NE(number, nullptr) << quicktest::dump(t);
    EXPECT_EQ(number->s.size(), 5u);
    EXPECT_TRUE(drawn_in(number, COL_YELLOW));
    EXPECT_EQ(mnw.cres_req, 32);
    EXPECT_EQ(mnw.tres, 4);
}

// Only sizes the display can show are offered: requests beyond its largest mode come down to it.
TEST_F(HardwareTest, ResolutionWheelsStopAtTheDisplaysLargestMode) {
    gfxtest::open_screen();
    gfxtest::pointer(-500, -500);
    mnw.win_mode = SCR_HARDWARE;
    setenv("QUARRANT_TEST_DISPLAY_MAX", "1280x1024", 1);
    mnw.xres_req = 9999;
    mnw.yres_req = 9999;
    quicktest::texts(handle_hardware);
    EXPECT_EQ(mnw.xres_req, 1280);
    EXPECT_EQ(mnw.yres_req, 1024);
    mnw.xres_req = 1152;
    mnw.yres_req = 864;
    quicktest::texts(handle_hardware);
    EXPECT_EQ(mnw.xres_req, 1152);  // one that fits stays
    EXPECT_EQ(mnw.yres_req, 864);
    unsetenv("QUARRANT_TEST_DISPLAY_MAX");
}

// Every change of the texture level reloads the fixed textures and the land textures, twice in a
// row as well; a frame without a change reloads nothing.
TEST_F(HardwareTest, TextureLevelChangeReloadsTexturesEachTime) {
    gfxtest::open_screen();
    sta2.tickle_new_planet = 1;
    start_intro();  // a world with its land textures
    load_texes();
    int land = 0;  // a land texture of this world (water ones are not textures of their own)
    while (land < 6 && (ram.vram[land] <= 0 || con.tex_is_water[land])) ++land;
    ASSERT_GT(ram.vram[land], 0);
    mnw.win_mode = SCR_HARDWARE;
    struct Step {
        const char* what;
        int click;  // 0 none, -1 the lower arrow, +1 the upper arrow of the texture level
        int tres;
    };
    const Step steps[] = {
        {"no click", 0, 5}, {"one lower", -1, 4}, {"lower again", -1, 3}, {"no click", 0, 3}, {"one higher", +1, 4},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        for (int tex : {land, TEX_ALIEN_SKIN}) gl_fixture_mark_texture(tex);
        ASSERT_TRUE(gl_fixture_texture_marked(TEX_ALIEN_SKIN) && gl_fixture_texture_marked(land));
        if (st.click) gfxtest::pointer(254, st.click < 0 ? 629 - 8 : 629 + 10, 1);
        else gfxtest::pointer(-500, -500);
        handle_hardware();
        gfxtest::pointer(-500, -500);
        EXPECT_EQ(mnw.tres, st.tres);
        for (int tex : {land, TEX_ALIEN_SKIN})
            EXPECT_EQ(gl_fixture_texture_marked(tex), st.click == 0) << "texture " << tex;
    }
}

}  // namespace
