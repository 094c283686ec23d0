// Modifier-key state for key translation.
#pragma once

int plat_key_shift();  // 1 while a Shift key is down
int plat_key_ctrl();   // 1 while a Ctrl key is down
// Tests fix the modifier state: 0 or 1 each, -1 to read the keyboard again.
void plat_keys_override(int shift, int ctrl);
int plat_key_caps();   // 1 while Caps Lock is on
// Tests fix Caps Lock: 0 or 1, -1 to read the keyboard again.
void plat_caps_override(int caps);
