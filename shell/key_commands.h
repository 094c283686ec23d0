// The function keys of the battle (wingman orders, team self-destruct, chat line) and the game's
// key commands (cameras, weapons, throttle, turret, jets, targeting, display switches, pause).
#pragma once
#include "shell/key_input.h"  // the program key codes the commands take

// Function key numbers, as function_key takes them: F1..F12 (Insert is F10), and with Shift the
// same plus FKEY_SHIFTED.
enum {
    FKEY_F1 = 50,
    FKEY_F2,
    FKEY_F3,
    FKEY_F4,
    FKEY_F5,
    FKEY_F6,
    FKEY_F7,
    FKEY_F8,
    FKEY_F9,
    FKEY_F10,
    FKEY_F11,
    FKEY_F12,
    FKEY_SHIFTED = 12
};
static_assert(FKEY_F12 == 61, "the function keys are 50..61");

// One game key command (cameras, weapons, throttle, turret, jets, targeting, display switches,
// pause); with use_code 1 int_key is a program key code, else a character.
void APPLICATION_handlekey(int use_code, int int_key);
// The key of a command let go (the same use_code and int_key as its press): a held battle key (the
// turret's, the orbit camera's arrows) stops acting.
void APPLICATION_key_released(int use_code, int int_key);

void function_key(int key);

// For the press dispatch: the typed line copied into the chat text, cut to what the chat text holds.
void typed_line_to_chat();
