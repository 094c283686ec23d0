// Keyboard: translation of virtual-key codes into the game's key codes and characters, the
// function keys of the battle (wingman orders, team self-destruct, chat line) and the game's key
// commands (cameras, weapons, throttle, turret, jets, targeting, display switches, pause).
#pragma once
#include "records/shell_records.h"  // the one-pass key flags

// Program key codes.
constexpr int KEY_LEFT = 0x7b00, KEY_RIGHT = 0x7c00, KEY_DOWN = 0x7d00, KEY_UP = 0x7e00;
constexpr int KEY_SHIFT_UP = 50000, KEY_SHIFT_LEFT = 50001, KEY_SHIFT_DOWN = 50002, KEY_SHIFT_RIGHT = 50003;
constexpr int KEY_ENTER = 0x2400, KEY_TAB = 0x3000, KEY_DELETE = 0x752f, KEY_SHIFT = -999, KEY_NONE = -9999;
// Function key numbers, as function_key takes them: F1..F12 (Insert is F10), and with Shift the
// same plus FKEY_SHIFTED.
enum {
    FKEY_F1 = 50, FKEY_F2, FKEY_F3, FKEY_F4, FKEY_F5, FKEY_F6, FKEY_F7, FKEY_F8, FKEY_F9, FKEY_F10, FKEY_F11,
    FKEY_F12, FKEY_SHIFTED = 12
};
static_assert(FKEY_F12 == 61, "the function keys are 50..61");

// One game key command (cameras, weapons, throttle, turret, jets, targeting, display switches,
// pause); with use_code 1 int_key is a program key code, else a character.
void APPLICATION_handlekey(int use_code, int int_key);


// The key code and character of one key press (virtual-key code vk), as key translation makes them.
struct key_translation {
    int code;      // program key code, KEY_NONE when the key has none
    char chr;      // the character
    char text;     // what the key types into a text line, 0 for nothing
    int special;   // Tab, the arrows (shifted or not) and keypad 1-6 and 8
};
key_translation MACIBM_translate_key(unsigned int vk, int shift, int caps);

// One key press: virtual-key code vk with the modifiers (PLAT_KEY_*) it was pressed with.
void MACIBM_handlekey(unsigned int vk, long mods);
void function_key(int key);
