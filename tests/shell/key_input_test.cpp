// Key translation, the text line and the press dispatch.
#include <string>

#include <SDL.h>

#include "shell/event_pass.h"
#include "keys_fixture.h"

namespace {

TEST_F(KeysTest, TranslationTable) {
    struct Case {
        unsigned vk;
        int shift, caps;
        int code;
        char chr;
        int special;
    };
    const Case cases[] = {
        {37, 0, 0, 0x7b00, 37, 1},     {39, 0, 0, 0x7c00, 39, 1},     {38, 1, 0, 50000, 38, 1},
        {37, 1, 0, 50001, 37, 1},      {40, 1, 0, 50002, 40, 1},      {39, 1, 0, 50003, 39, 1},
        {97, 0, 0, 0x5300, 'a', 1},    {104, 0, 0, 0x5b00, 'h', 1},   {96, 0, 0, KEY_NONE, 96, 0},
        {112, 0, 0, 0x7a00, 'p', 0},   {120, 0, 0, 0x6500, 'x', 0},   {45, 0, 0, 0x6d00, '-', 0},
        {121, 0, 0, KEY_NONE, 'y', 0}, {13, 0, 0, 0x2400, 13, 0},     {16, 0, 0, -999, 16, 0},
        {8, 0, 0, 0x752f, 8, 0},       {46, 0, 0, 0x752f, '.', 0},    {9, 0, 0, 0x3000, 9, 1},
        {'A', 0, 0, KEY_NONE, 'a', 0}, {'A', 1, 0, KEY_NONE, 'A', 0}, {'A', 0, 1, KEY_NONE, 'A', 0},
        {'A', 1, 1, KEY_NONE, 'a', 0}, {'1', 1, 0, KEY_NONE, '!', 0}, {'0', 1, 0, KEY_NONE, ')', 0},
        {'6', 1, 0, KEY_NONE, '^', 0}, {186, 0, 0, KEY_NONE, ';', 0}, {186, 1, 0, KEY_NONE, ':', 0},
        {187, 0, 0, KEY_NONE, '=', 0}, {187, 1, 0, KEY_NONE, '+', 0}, {189, 0, 0, KEY_NONE, '-', 0},
        {189, 1, 0, KEY_NONE, '_', 0}, {188, 0, 0, KEY_NONE, ',', 0}, {190, 1, 0, KEY_NONE, '>', 0},
        {191, 0, 0, KEY_NONE, '/', 0}, {192, 0, 0, KEY_NONE, 96, 0},  {192, 1, 0, KEY_NONE, '~', 0},
        {219, 0, 0, KEY_NONE, '[', 0}, {221, 1, 0, KEY_NONE, '}', 0}, {220, 0, 0, KEY_NONE, '\\', 0},
        {220, 1, 0, KEY_NONE, '|', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vk " << c.vk << " shift " << c.shift << " caps " << c.caps);
        key_translation k = MACIBM_translate_key(c.vk, c.shift, c.caps);
        EXPECT_EQ(k.code, c.code);
        EXPECT_EQ(k.chr, c.chr);
        EXPECT_EQ(k.special, c.special);
    }
    mnw.lang = 1;  // French: the 6 key gives the underscore
    EXPECT_EQ(MACIBM_translate_key('6', 0, 0).chr, '-');
    EXPECT_EQ(MACIBM_translate_key('6', 1, 0).chr, '_');
    mnw.lang = 0;
}

// What each key types into a text line: the character it prints, the keypad's digits and signs
// too; nothing for the keys whose numbers are only those of letters and signs.
TEST_F(KeysTest, EachKeyTypesTheCharacterItPrints) {
    struct Case {
        unsigned vk;
        int shift;
        char text;
    };
    const Case cases[] = {
        {'A', 0, 'a'}, {'A', 1, 'A'}, {'7', 1, '&'},  {187, 0, '='}, {187, 1, '+'}, {189, 0, '-'}, {189, 1, '_'},
        {'5', 1, '%'}, {191, 1, '?'}, {222, 0, '\''}, {222, 1, '"'}, {' ', 0, ' '}, {96, 0, '0'},  {97, 0, '1'},
        {104, 0, '8'}, {105, 0, '9'}, {106, 0, '*'},  {107, 0, '+'}, {109, 0, '-'}, {110, 0, '.'}, {111, 0, '/'},
        {109, 1, '-'}, {112, 0, 0},   {120, 0, 0},    {121, 0, 0},   {123, 0, 0},   {33, 0, 0},    {36, 0, 0},
        {45, 0, 0},    {46, 0, 0},    {13, 0, 0},     {16, 0, 0},    {17, 0, 0},    {27, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vk " << c.vk << " shift " << c.shift);
        EXPECT_EQ(MACIBM_translate_key(c.vk, c.shift, 0).text, c.text);
    }
}

TEST_F(KeysTest, TheTextLineTakesEveryCharacterTypedButNoSpecialKey) {
    mnw.win_mode = SCR_QUICKPREFS;  // a set-up screen: no battle keys act
    for (unsigned vk = 'A'; vk <= 'C'; ++vk) press(vk);
    press('A', 1);
    EXPECT_EQ(std::string(g_cs_input), "abcA");
    press(38, 1);  // Shift+Up: special, never typed
    press(9);      // Tab
    press(17);     // Ctrl shows nothing
    press(112);    // F1 has no character of its own
    EXPECT_EQ(std::string(g_cs_input), "abcA");
    press(187);     // '='
    press(189, 1);  // '_'
    press(109);     // the keypad's '-'
    press(107);     // and its '+'
    EXPECT_EQ(std::string(g_cs_input), "abcA=_-+");
    for (int k = 0; k < 4; ++k) press(8);
    EXPECT_EQ(std::string(g_cs_input), "abcA");
    press(8);
    EXPECT_EQ(std::string(g_cs_input), "abc");
    EXPECT_EQ(arrow_up_hit, 0);
    press(38);
    EXPECT_EQ(arrow_up_hit, 1);
    // At 499 characters a further one replaces the last.
    std::string full(499, 'x');
    snprintf(g_cs_input, sizeof(g_cs_input), "%s", full.c_str());
    press('Z', 1);
    EXPECT_EQ(strlen(g_cs_input), 499u);
    EXPECT_EQ(g_cs_input[498], 'Z');
}

// A key means what was typed with it: its modifiers come with its own event, so a key handled
// after Shift is up again (a slow frame, a quick typist) is still a capital, a '|' or an '@'.
// The keys go the way a player's do: system events, the window messages, the window procedure.
TEST_F(KeysTest, AKeyMeansWhatWasTypedHoweverLateItIsHandled) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_TRUE(plat_video_init());
    plat_msg m;
    while (plat_peek_message(&m)) {
    }
    auto type = [](SDL_Keycode sym, SDL_Scancode sc, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    auto handle = [] {  // what the next event pass does, once every key is up
        ASSERT_EQ(SDL_GetModState() & (KMOD_SHIFT | KMOD_CTRL | KMOD_CAPS), 0);
        plat_msg msg;
        while (plat_peek_message(&msg)) IBM_handlewin(nullptr, msg.msg, msg.wparam, msg.lparam);
    };

    mnw.win_mode = SCR_QUICKPREFS;  // a set-up screen: the text line alone takes the keys
    g_cs_input[0] = 0;
    type(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    type('h', SDL_SCANCODE_H, KMOD_LSHIFT);
    for (auto [sym, sc] :
         {std::pair{'e', SDL_SCANCODE_E}, {'l', SDL_SCANCODE_L}, {'l', SDL_SCANCODE_L}, {'o', SDL_SCANCODE_O}})
        type(sym, sc, KMOD_NONE);
    type('2', SDL_SCANCODE_2, KMOD_RSHIFT);
    type('a', SDL_SCANCODE_A, KMOD_CAPS);
    type('b', SDL_SCANCODE_B, KMOD_CAPS | KMOD_LSHIFT);
    handle();
    EXPECT_EQ(std::string(g_cs_input), "Hello@Ab");

    mnw.win_mode = SCR_BATTLE;
    occupy(12, CLASS_NIGHTMARE2, 0);
    ata1[12].x = 0;
    ata1[12].z = -500;  // straight ahead
    ata1[12].integrity = 100;
    ata2[0].targ_a = 0;
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode sc;
        Uint16 mod;
        int view, target;
        float throttle;
    };
    const Case cases[] = {
        {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_LSHIFT, VIEW_ORBIT, 0, 0.5f},  // '|': the circle view
        {'2', SDL_SCANCODE_2, KMOD_LSHIFT, VIEW_SPOT, 0, 0.5f},                      // '@': the ground spot
        {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_NONE, 0, 12, 0.5f},            // '\': line of sight
        {'2', SDL_SCANCODE_2, KMOD_NONE, 0, 0, 0.1f},                                // '2': the throttle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.sym << " modifiers " << c.mod);
        con.view_type = 0;
        ata2[0].targ_a = 0;
        ata1[0].thrott_cha_req_RAT = 0.5f;
        type(c.sym, c.sc, c.mod);
        handle();
        EXPECT_EQ(con.view_type, c.view);
        EXPECT_EQ(ata2[0].targ_a, c.target);
        EXPECT_FLOAT_EQ(ata1[0].thrott_cha_req_RAT, c.throttle);
    }
}

}  // namespace
