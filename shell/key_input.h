// Key translation and the press dispatch: virtual-key codes into the game's key codes and
// characters; a press goes to the battle's function keys, the game key commands and the typed line.
#pragma once
#include "records/shell_records.h"  // the one-pass key flags

// Program key codes.
constexpr int KEY_LEFT = 0x7b00, KEY_RIGHT = 0x7c00, KEY_DOWN = 0x7d00, KEY_UP = 0x7e00;
constexpr int KEY_SHIFT_UP = 50000, KEY_SHIFT_LEFT = 50001, KEY_SHIFT_DOWN = 50002, KEY_SHIFT_RIGHT = 50003;
constexpr int KEY_ENTER = 0x2400, KEY_TAB = 0x3000, KEY_DELETE = 0x752f, KEY_SHIFT = -999, KEY_NONE = -9999;

// The key code and character of one key press (virtual-key code vk), as key translation makes them.
struct key_translation {
    int code;     // program key code, KEY_NONE when the key has none
    char chr;     // the character
    char text;    // what the key types into a text line, 0 for nothing
    int special;  // Tab, the arrows (shifted or not) and keypad 1-6 and 8
};
key_translation MACIBM_translate_key(unsigned int vk, int shift, int caps);

// One key press: virtual-key code vk with the modifiers (PLAT_KEY_*) it was pressed with.
void MACIBM_handlekey(unsigned int vk, long mods);
// One key let go: the fire key is up, and a held battle key of that key stops acting.
void MACIBM_handlekeyup(unsigned int vk, long mods);
