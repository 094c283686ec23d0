// Widgets driven by a fake pointer and click, drawing through the real kit.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/palette.h"
#include "gfx/widgets.h"
#include "gfx_fixture.h"
#include "records/game_records.h"
#include "shell/key_commands.h"
#include "gfx/atlas_layout.h"

using namespace gfxtest;

namespace {

class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        open_screen();
        pointer(-500, -500);
    }
    void TearDown() override { pointer(-500, -500); }
};

// Lines of CHARSET_LABEL text among the quads: (start x, y, text).
struct Line {
    float x, y;
    std::string text;
};
std::vector<Line> label_lines(const std::vector<Quad>& quads) {
    std::vector<Line> out;
    for (const auto& q : quads) {
        if (q.w != 6 || q.h != 11 || q.t < 175 || q.t >= 230 || q.s >= 126) continue;
        int cell = int((q.t - 175) / 11) * 21 + int(q.s / 6);
        char c = atlas::FULL_MAP[cell];
        if (!out.empty() && out.back().y == q.y && q.x == out.back().x + 6 * out.back().text.size())
            out.back().text += c;
        else out.push_back({q.x, q.y, std::string(1, c)});
    }
    return out;
}

// Colours within one step of rounding.
bool near(const std::vector<int>& a, const std::vector<int>& b) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > 1) return false;
    return true;
}

int alerts = 0;
void count_alert(int, const char*, const char*, const char*, const char*, int) { ++alerts; }

}  // namespace

TEST(Labels, SplitAtTheFirstBar) {
    struct Case {
        const char* in;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"Sound|Voice", "Sound", "Voice"},
        {"a||b", "a", "|b"},
        {"a|b|c", "a", "bc"},
        {"plain", "plain", ""},
        {"|x", "", "x"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        char l[500], r[500];
        label0to12(c.in, l, r);
        EXPECT_STREQ(l, c.left) << c.in;
        EXPECT_STREQ(r, c.right) << c.in;
    }
}

TEST_F(Widgets, LabelsEndOrStartBesideTheBoxAndLongOnesSplit) {
    int v = 0;
    auto lines = label_lines(capture([&] { BTN_boolean(500, 400, &v, "Sound|Voice", "help"); }));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Sound");
    EXPECT_FLOAT_EQ(lines[0].x + 6 * 5, 488);  // ends 12 left of the box
    EXPECT_EQ(lines[1].text, "Voice");
    EXPECT_FLOAT_EQ(lines[1].x, 512);
    struct Case {
        const char* label;
        std::vector<std::string> lines;
        std::vector<float> ys;
    };
    const Case cases[] = {
        {"Enemy strength", {"Enemy", "strength"}, {303, 293}},  // two lines around y
        {"-Difficulty setting", {"Difficulty setting"}, {298}},
        {"Abcdefghijklm", {"Abcdefghijklm"}, {298}},  // nowhere to break
        {"Abcdefghijkl-", {"Abcdefghijkl-"}, {298}},  // the only break is the last character
        {"Fleet-commander", {"Fleet-", "commander"}, {303, 293}},
    };
    for (const auto& c : cases) {
        auto got = label_lines(capture([&] { BTN_util_draw_label(400, 300, 0, c.label); }));
        ASSERT_EQ(got.size(), c.lines.size()) << c.label;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.lines[i]) << c.label;
            EXPECT_FLOAT_EQ(got[i].y, c.ys[i]) << c.label;
            EXPECT_FLOAT_EQ(got[i].x + 6 * got[i].text.size(), 400) << c.label;  // side 0 ends at x
        }
    }
}

TEST_F(Widgets, CheckBoxAndRadioButton) {
    struct Case {
        float mx, my;
        int clicked, before, after, result;
        bool help;
    };
    const Case cases[] = {
        {500, 404, 1, 0, 1, 1, true}, {500, 404, 1, 1, 0, 1, true},  {508, 412, 1, 0, 1, 1, true},
        {492, 396, 1, 0, 1, 1, true}, {509, 404, 1, 0, 0, 0, false}, {500, 395, 1, 0, 0, 0, false},
        {500, 404, 0, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        pointer(c.mx, c.my, c.clicked);
        int v = c.before;
        EXPECT_EQ(BTN_boolean(500, 400, &v, "Check", "check help"), c.result) << c.mx << "," << c.my;
        EXPECT_EQ(v, c.after) << c.mx << "," << c.my;
        EXPECT_EQ(std::string(mnw.help_message) == "check help", c.help) << c.mx << "," << c.my;
    }
    int mode = 2;
    pointer(500, 404, 1);
    EXPECT_EQ(BTN_is_int(500, 400, &mode, 3, "Three", ""), 1);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(BTN_is_int(500, 400, &mode, 3, "Three", ""), 1);  // the selected one stays selected
    EXPECT_EQ(mode, 3);
    pointer(600, 404, 1);
    EXPECT_EQ(BTN_is_int(500, 400, &mode, 1, "One", ""), 0);
    EXPECT_EQ(mode, 3);
}

TEST_F(Widgets, PushButtonHitBoxIncludesItsEdges) {
    // "OK": width 6 * 2 + 21 = 33 around x 500, 20 high around y 400
    struct Case {
        float mx, my;
        int clicked, result;
    };
    const Case cases[] = {{500, 400, 1, 1}, {483.5f, 390, 1, 1}, {516.5f, 410, 1, 1},
                          {517, 400, 1, 0}, {500, 411, 1, 0},    {500, 400, 0, 0}};
    for (const auto& c : cases) {
        pointer(c.mx, c.my, c.clicked);
        EXPECT_EQ(BTN_bool_action(500, 400, 0, 0, "OK"), c.result) << c.mx << "," << c.my;
        EXPECT_STREQ(mnw.help_message, "");
    }
}

TEST_F(Widgets, OptionListStepsAndWraps) {
    struct Case {
        float my;
        int before, after, result;
    };
    const Case cases[] = {
        {410, 2, 0, 1},                  // upper box steps forward, wrapping from the last
        {390, 2, 1, 1},                  // lower box steps back
        {390, 0, 2, 1},                  // ... wrapping from the first
        {403, 1, 1, 1},                  // exactly on the shared edge: both, so no change
        {430, 1, 1, 0}, {410, 7, 0, 1},  // an index outside the list is limited first
    };
    for (const auto& c : cases) {
        pointer(500, c.my, 1);
        int v = c.before;
        EXPECT_EQ(BTN_textlist(500, 400, &v, "A|B|C", "Option", "list help"), c.result) << c.my;
        EXPECT_EQ(v, c.after) << c.my;
    }
    std::string list = "0";
    for (int k = 1; k <= 20; ++k) list += "|" + std::to_string(k);  // 21 items
    alerts = 0;
    util_alert_hook = count_alert;
    int v = 0;
    pointer(-500, -500);
    BTN_textlist(500, 400, &v, list.c_str(), "Too many", "");
    EXPECT_EQ(alerts, 1);
    std::string long_item(600, 'x');
    alerts = 0;
    BTN_textlist(500, 400, &v, long_item.c_str(), "Too long", "");
    EXPECT_EQ(alerts, 1);
    // 500 characters of list text fit; 501 do not
    std::string full = std::string(250, 'x') + "|" + std::string(249, 'y');
    alerts = 0;
    BTN_textlist(500, 400, &v, full.c_str(), "Full", "");
    EXPECT_EQ(alerts, 0);
    full += "y";
    BTN_textlist(500, 400, &v, full.c_str(), "Full", "");
    EXPECT_EQ(alerts, 1);
    util_alert_hook = nullptr;
}

TEST_F(Widgets, DigitWheels) {
    struct Case {
        float value;
        float mx, my;
        float after;
        int result;
    };
    // dig 3, dec 1, 0..50 at x 400: digits at 400..410 (10s), 410..420 (1s), 420..430 (tenths)
    const Case cases[] = {
        {12.3f, 405, 410, 22.3f, 1}, {12.3f, 425, 395, 12.2f, 1}, {45.0f, 405, 410, 50.0f, 1},
        {12.3f, 415, 403, 13.3f, 1}, {12.3f, 410, 390, 1.3f, 1},   // on a column edge: both neighbours
        {12.3f, 435, 410, 12.3f, 0}, {60.0f, 500, 500, 50.0f, 0},  // clamped on every frame
    };
    for (const auto& c : cases) {
        float v = c.value;
        pointer(c.mx, c.my, 1);
        EXPECT_EQ(BTN_float_range(COL_HUD_GREEN, 400, 400, &v, 3, 1, 0, 50, "Value", "wheel help"), c.result)
            << c.mx << "," << c.my;
        EXPECT_NEAR(v, c.after, 1e-4) << c.mx << "," << c.my;
    }
}

TEST_F(Widgets, VerticalSlider) {
    int index = 0;
    auto knob_y = [&](int value) {
        index = value;
        pointer(-500, -500);
        float y = -1;
        for (const auto& q : capture([&] { BTN_vert_slider(600, 100, 360, 0, 100, &index); }))
            if (q.s == 465 && q.w == 22) y = q.y + 11;
        return y;
    };
    EXPECT_FLOAT_EQ(knob_y(0), 332);
    EXPECT_FLOAT_EQ(knob_y(100), 128);
    EXPECT_FLOAT_EQ(knob_y(50), 230);
    index = 10;
    pointer(600, 230, 0, 1);
    EXPECT_EQ(BTN_vert_slider(600, 100, 360, 0, 100, &index), 1);
    EXPECT_EQ(index, 50);
    index = 0;
    pointer(600, 355, 1);
    EXPECT_EQ(BTN_vert_slider(600, 100, 360, 0, 100, &index), 0);
    EXPECT_EQ(index, 0);  // the top arrow at the first index
    pointer(600, 105, 1);
    BTN_vert_slider(600, 100, 360, 0, 100, &index);
    EXPECT_EQ(index, 1);
}

// The arrows the player sees are the ones that take the click, and the knob at either end of its
// run leaves its arrow in view.
TEST_F(Widgets, VerticalSliderArrowsLieWhereTheyTakeTheClick) {
    struct End {
        int index;
        int lo, hi;
        int step;
    };                                                            // index shown, arrow zone rows, index change
    const End ends[] = {{0, 345, 360, -1}, {100, 100, 115, +1}};  // the knob sits at the top at index 0
    for (const End& e : ends) {
        SCOPED_TRACE(e.index);
        gl_fixture_clear(0, 0, 0);
        int index = e.index;
        pointer(-500, -500);
        BTN_vert_slider(600, 100, 360, 0, 100, &index);
        int arrow_lo = 1000, arrow_hi = -1, arrow_px = 0;
        for (int y = 100; y < 360; ++y)
            for (int x = 586; x < 614; ++x) {
                uint8_t p[3];
                px(x, y, p);
                if (std::abs(p[0] - atlas::SLIDER_ARROW_RGB[0]) > 2 ||
                    std::abs(p[1] - atlas::SLIDER_ARROW_RGB[1]) > 2 || std::abs(p[2] - atlas::SLIDER_ARROW_RGB[2]) > 2)
                    continue;
                if ((y < 230) != (e.step > 0)) continue;  // the arrow of this end only
                ++arrow_px, arrow_lo = std::min(arrow_lo, y), arrow_hi = std::max(arrow_hi, y);
                EXPECT_GE(x, 600 - 11);
                EXPECT_LT(x, 600 + 11);
            }
        ASSERT_GT(arrow_px, 20) << "the arrow shows beside the knob";
        EXPECT_GE(arrow_lo, e.lo);
        EXPECT_LT(arrow_hi, e.hi);
        index = 50;
        pointer(600, (arrow_lo + arrow_hi) / 2.0f, 1);
        BTN_vert_slider(600, 100, 360, 0, 100, &index);
        EXPECT_EQ(index, 50 + e.step) << "a click on the drawn arrow";
    }
}

TEST_F(Widgets, HorizontalSliderCatchZone) {
    float v = 0;
    pointer(400, 315, 0, 1);  // a drag that starts 15 above the track does not take it
    EXPECT_EQ(BTN_horz_slider(400, 300, 100, 0, 10, &v), 0);
    pointer(0, 0, 0, 0);
    BTN_horz_slider(400, 300, 100, 0, 10, &v);  // button up: the grab is cleared
    pointer(350, 305, 0, 1);
    EXPECT_EQ(BTN_horz_slider(400, 300, 100, 0, 10, &v), 1);
    EXPECT_FLOAT_EQ(v, 2.5f);
    pointer(450, 315, 0, 1);  // once grabbed it follows 15 above
    EXPECT_EQ(BTN_horz_slider(400, 300, 100, 0, 10, &v), 1);
    EXPECT_FLOAT_EQ(v, 7.5f);
    pointer(900, 310, 0, 1);  // and is limited to its range
    EXPECT_EQ(BTN_horz_slider(400, 300, 100, 0, 10, &v), 0);
    pointer(505, 310, 0, 1);
    BTN_horz_slider(400, 300, 100, 0, 10, &v);
    EXPECT_FLOAT_EQ(v, 10);
    pointer(0, 0, 0, 0);
    BTN_horz_slider(400, 300, 100, 0, 10, &v);
}

TEST_F(Widgets, GaugeFills) {
    auto colour_at = [](int x, int y) {
        uint8_t p[3];
        px(x, y, p);
        return std::vector<int>(p, p + 3);
    };
    const std::vector<int> orange = {255, 77, 0}, green = {26, 255, 26};
    float v = -0.5f;
    util_slide_scale(100, 100, 5, 0, 1, &v, "", "", "", 0, "");
    EXPECT_TRUE(near(colour_at(100 + 78 - 39 + 1, 103), orange));  // 39 units left of the centre
    EXPECT_TRUE(near(colour_at(100 + 78 - 2, 103), orange));
    EXPECT_FALSE(near(colour_at(100 + 78 - 41, 103), orange));
    gl_fixture_clear(0, 0, 0);
    v = 1.5f;
    util_slide_scale(100, 200, 5, 0, 1, &v, "", "", "", 0, "");
    EXPECT_TRUE(near(colour_at(100 + 78 + 116, 203), green));  // 117 units right, beyond the frame
    gl_fixture_clear(0, 0, 0);
    v = 5.005f;  // a range of nothing is widened to 5 .. 5.01: half way
    util_slide_scale(100, 300, 0, 5, 5, &v, "", "", "", 0, "");
    EXPECT_TRUE(near(colour_at(100 + 76, 303), green));
    EXPECT_FALSE(near(colour_at(100 + 80, 303), green));
    // the value text: whole numbers right-aligned, others centred
    auto first_x = [](const char* text) {
        float v2 = 0;
        float x = 1e9f;
        for (const auto& q : capture([&] { util_slide_scale(100, 400, 0, 0, 1, &v2, "", text, "", 0, ""); }))
            if (q.w == 6 && q.h == 11 && q.t >= 289 && q.t < 344 && q.s >= 134 && q.s < 260) x = std::min(x, q.x);
        return x;
    };
    EXPECT_FLOAT_EQ(first_x("42"), 100 + 156 - 14);
    EXPECT_FLOAT_EQ(first_x("4.2"), std::round(100 + 78 - 10.5f + 5));
    // dragging the slider under the gauge changes the value
    v = 0;
    pointer(100 + 117, 390, 0, 1);
    EXPECT_EQ(util_slide_scale(100, 400, 0, 0, 1, &v, "", "", "", 1, ""), 1);
    EXPECT_NEAR(v, 0.75f, 1e-5);
    pointer(0, 0);
    BTN_horz_slider(0, 0, 1, 0, 1, &v);
}

TEST_F(Widgets, NameListCentresTheClickedRowAndTakesArrows) {
    static char names[30][40];
    static char ids[30][5];
    for (int i = 0; i < 30; ++i) {
        snprintf(names[i], 40, "entry%02d", i);
        memcpy(ids[i], i % 3 ? "file" : "fold", 5);
    }
    int index = 10;
    pointer(100, 320, 1);  // y + 20 at y = 300
    EXPECT_EQ(BTN_big_name_list(100, 300, names[0], ids[0], &index, 0, 29), 1);
    EXPECT_EQ(index, 8);
    pointer(-500, -500);
    arrow_dn_hit = 1;
    BTN_big_name_list(100, 300, names[0], ids[0], &index, 0, 29);
    EXPECT_EQ(index, 9);
    EXPECT_EQ(arrow_dn_hit, 0);
    index = 0;
    arrow_up_hit = 1;
    BTN_big_name_list(100, 300, names[0], ids[0], &index, 0, 29);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(arrow_up_hit, 0);
    index = 5;
    pointer(100, 260, 1);  // below the centre: later entries
    BTN_big_name_list(100, 300, names[0], ids[0], &index, 0, 29);
    EXPECT_EQ(index, 9);
    // folders in COL_YELLOW, files in COL_HUD_GREEN: the centre row's frame shows its colour
    pointer(-500, -500);
    gl_fixture_clear(0, 0, 0);
    index = 3;  // a folder
    BTN_big_name_list(100, 300, names[0], ids[0], &index, 0, 29);
    uint8_t p[3];
    px(105, 300, p);
    EXPECT_EQ(std::vector<int>(p, p + 3), (std::vector<int>{255, 255, 51}));
    gl_fixture_clear(0, 0, 0);
    index = 4;
    BTN_big_name_list(100, 300, names[0], ids[0], &index, 0, 29);
    px(105, 300, p);
    EXPECT_TRUE(near(std::vector<int>(p, p + 3), {26, 255, 26}));
    // an empty list draws only its background and leaves the index alone
    index = 4;
    pointer(100, 320, 1);
    EXPECT_EQ(BTN_big_name_list(100, 300, names[0], ids[0], &index, 0, -1), 0);
    EXPECT_EQ(index, 4);
}

TEST_F(Widgets, TextFieldsShareTheKeyLine) {
    char a[20] = "alpha", b[20] = "bravo";
    int selected = 0;
    pointer(205, 404, 1);
    EXPECT_EQ(BTN_enterstring(200, 400, a, 10, COL_HUD_GREEN, 1, &selected, "A"), 1);
    EXPECT_EQ(selected, 1);
    EXPECT_STREQ(g_cs_input, "alpha");
    C_to_C("alphabet soup", g_cs_input);  // typing goes on
    pointer(-500, -500);
    EXPECT_EQ(BTN_enterstring(200, 400, a, 10, COL_HUD_GREEN, 1, &selected, "A"), 0);
    EXPECT_STREQ(a, "alphabet ");  // a field of 10 holds 9 characters
    EXPECT_EQ(BTN_enterstring(200, 300, b, 10, COL_HUD_GREEN, 2, &selected, "B"), 0);
    EXPECT_STREQ(b, "bravo");  // not selected: untouched
    pointer(205, 304, 1);
    EXPECT_EQ(BTN_enterstring(200, 300, b, 10, COL_HUD_GREEN, 2, &selected, "B"), 1);
    EXPECT_EQ(selected, 2);
    EXPECT_STREQ(g_cs_input, "bravo");
    // chat lines: the typing flag follows the selection
    int chat = 3;
    C_to_C("hi", net.str_mess_snd);
    memset(net.str_mess_rcv, 'x', sizeof net.str_mess_rcv);  // no terminator in the field
    pointer(-500, -500);
    BTN_chat_lines(40, 100, 71, 3, &chat);
    EXPECT_EQ(net.typing_message, 1);
    BTN_chat_lines(40, 100, 71, 4, &chat);
    EXPECT_EQ(net.typing_message, 0);
    net.str_mess_rcv[0] = 0;
}

// The whole frame a field draws takes the click that selects it, its edges too, and nothing
// beside it; a click on the chat's received line takes the keys into the chat as well.
TEST_F(Widgets, TheFrameClickedTakesTheKeys) {
    char address[16] = "127.0.0.2";
    // the frame of a 16-character field at (178, 548): 171..277 across, 543..559 up
    struct Case {
        float x, y;
        bool takes;
    };
    const Case cases[] = {{180, 551, true},  {172, 544, true},  {276, 558, true},  {220, 558, true}, {220, 544, true},
                          {170, 551, false}, {278, 551, false}, {220, 541, false}, {220, 561, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        int selected = 1;
        pointer(c.x, c.y, 1);
        EXPECT_EQ(BTN_enterstring(178, 548, address, 16, COL_HUD_GREEN, 0, &selected, ""), c.takes ? 1 : 0);
        EXPECT_EQ(selected, c.takes ? 0 : 1);
    }
    for (float y : {52.0f + 3, 76.0f + 3, 76.0f + 10}) {  // the received line, the line typed, its top edge
        SCOPED_TRACE(y);
        int field = 0;
        C_to_C("127.0.0.2", g_cs_input);
        C_to_C("on my way", net.str_mess_snd);
        pointer(300, y, 1);
        BTN_chat_lines(44, 52, 150, 1, &field);
        EXPECT_EQ(field, 1);
        EXPECT_EQ(net.typing_message, 1);
        EXPECT_STREQ(g_cs_input, "on my way") << "typing goes on from the chat's own text";
    }
    pointer(-500, -500);
    net.str_mess_snd[0] = 0;
}

TEST_F(Widgets, BoxedDisplayNeedsBoxes) {
    alerts = 0;
    util_alert_hook = count_alert;
    BTN_util_draw_boxed_button(300, 300, 40, 0, 0);
    util_alert_hook = nullptr;
    EXPECT_EQ(alerts, 1);
    // boxes 10 apart under the digit cells
    std::vector<float> xs;
    for (const auto& q : capture([&] { BTN_util_draw_boxed_button(300, 300, 50, 2, 3); }))
        if (q.s == 419) xs.push_back(q.x + 11);
    EXPECT_EQ(xs, (std::vector<float>{292, 302, 312}));
}
