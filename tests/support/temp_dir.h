// Folders of a test program's own under /tmp, so that two runs of the suite at once on one machine
// never write the same file and none leaves its files behind.
#pragma once
#include <string>

// Makes a fresh folder under /tmp and returns it with a trailing '/'.  It is removed with all
// that is in it when the program that made it ends.  When none can be made the test fails, *made
// (if given) is set false and plain "/tmp/" comes back.
std::string make_temp_dir(const char* tag, bool* made = nullptr);
// The same under the folder parent (given with a trailing '/'), for what must lie elsewhere (a
// planets folder beside the program); parent itself comes back when none can be made.
std::string make_temp_dir_in(const std::string& parent, const char* tag, bool* made = nullptr);
// Removes a folder made by make_temp_dir or make_temp_dir_in at once.
void remove_temp_dir(const std::string& dir);
