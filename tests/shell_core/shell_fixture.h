// Helpers of the shell tests: a temporary folder per test (settings and current folder), running
// the game as a child process, and reading files whole.
#pragma once
#include <string>
#include <utility>
#include <vector>

// Makes a fresh folder under /tmp and returns it with a trailing '/'.
std::string make_temp_dir(const char* tag);
// The whole content of a file ("" when it is missing); *exists tells which.
std::string read_file(const std::string& path, bool* exists = nullptr);
void write_file(const std::string& path, const std::string& bytes);
// Runs the game (build/bin/quarrant) headless in folder `cwd` with the settings folder `prefs`
// and the extra environment `env`; returns its exit status (-1 when it did not exit normally).
int run_game(const std::string& cwd, const std::string& prefs,
             const std::vector<std::pair<std::string, std::string>>& env);

// Little-endian fields of a preferences file.
int le_int(const std::string& b, size_t off);
float le_float(const std::string& b, size_t off);

// The shell as the game window leaves it: a GL context of the game's size, mnw zeroed with the
// default display (1024 x 768, scale 1), no screen behind (-1 matches no screen handler), no menu
// open, and the event pass's clock at its first-pass state.  false when no GL context can be had.
bool fresh_game_window();
