// The player's own Quick Game: the classes and fit-outs of the five wing rows, the machine the
// player flies, the time of day and the planet.  The title screen's battle borrows the same slots
// and the same planet and time fields, so the choices are kept here whenever the player is on the
// Quick Game or Arm ATAW screen of a quick game, put back when the Quick Game screen is entered
// again, and kept across runs in "Quarrant Quick Game.prf" beside the preferences (written at
// Quit).  The difficulty goes with the general preferences.
#pragma once
#include <cstddef>

constexpr int QUICK_CHOICE_ROWS = 5;
// 'i', the version (int 1), five rows of class, six mounts and five fit-out indices, the player's
// row, the time of day, and the 150-byte planet folder name: all ints little-endian.
constexpr size_t QUICK_CHOICE_BYTES = 5 + QUICK_CHOICE_ROWS * 12 * 4 + 2 * 4 + 150;

// Takes the current quick-game choices from the records.
void quick_choice_keep();
// Puts kept choices back into the records; false when nothing has been kept yet.
bool quick_choice_restore();
// Forgets what was kept (tests).
void quick_choice_forget();

// The file beside the general preferences at prefs_path.
void quick_choice_path(const char* prefs_path, char* out, size_t cap);
// Writes the kept choices (nothing when none were kept); 1 when the file was written.
int quick_choice_write(const char* path);
// Reads choices written by an earlier run: 1 when they were taken, 0 when the file is missing or
// not sound (a damaged file is told in a notice and left unused).
int quick_choice_read(const char* path);
