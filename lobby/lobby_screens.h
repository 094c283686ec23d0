// The two network screens: the two-machine set-up (screen 2) and the online-world lobby (screen 1).
#pragma once

void start_virtworld();
void handle_virtworld();
void start_multiplayer();
void handle_multiplayer();
// The entry field of the two-machine screen that has the keyboard (0 the address, 1 the chat line,
// -999 none).
int multiplayer_edit_field();
