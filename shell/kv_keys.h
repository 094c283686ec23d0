// Keyboard: translation of virtual-key codes into the game's key codes and characters, the
// function keys of the battle (wingman orders, team self-destruct, chat line) and the game's key
// commands (cameras, weapons, throttle, turret, jets, targeting, display switches, pause).
#pragma once
#include "records/shell_records.h"  // the one-pass key flags
#include "util/kv_host.h"          // APPLICATION_handlekey

// The program key codes (KEY_LEFT ...) are with APPLICATION_handlekey in util/kv_host.h.


// The key code and character of one key press (virtual-key code vk), as key translation makes them.
struct key_translation {
    int code;      // program key code, KEY_NONE when the key has none
    char chr;      // the character
    int special;   // Tab, the arrows (shifted or not) and keypad 1-6 and 8
};
key_translation MACIBM_translate_key(unsigned int vk, int shift, int caps);

void MACIBM_handlekey(unsigned int param);
void function_key(int key);
