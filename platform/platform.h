// Our own thin layer between the game and the machine.  Nothing outside platform/ talks to SDL;
// the rest of the game sees only what is declared here.
#pragma once

// ---- folders and file names -----------------------------------------------------------------
// Turns a game path into a file-system path: every ':' and '\' becomes '/', starting after the
// program folder or the settings folder when the path begins with one of them (those are never
// touched), else from index 2.  The result is cut to cap - 1 characters.
void plat_native_path(const char* in, char* out, int cap);
// The file-system path that plat_fopen would open for reading (case-insensitive match applied);
// returns 1 when that file exists.
int plat_resolve_path(const char* path, char* out, int cap);
