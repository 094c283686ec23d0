// Folders of a test program's own under /tmp, so that two runs of the suite at once on one machine
// never write the same file and none leaves its files behind.
#pragma once
#include <string>

// Makes a fresh folder under /tmp and returns it with a trailing '/'.  It is removed with all
// that is in it when the program that made it ends.  When none can be made the test fails, *made
// (if given) is set false and plain "/tmp/" comes back.
std::string make_temp_dir(const char* tag, bool* made = nullptr);
// Removes a folder made by make_temp_dir at once.
void remove_temp_dir(const std::string& dir);
