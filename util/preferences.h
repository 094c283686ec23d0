// The two preferences files in the per-user settings folder: the general preferences
// "Quarrant1.prf" (kind 20, version 640, 549 bytes) and the display preferences
// "Quarrant Resolution.prf" (kind 20, version 3, 25 bytes).  Each field goes straight between the
// file and the global records, as it lies in memory.
#pragma once

constexpr int PREFS_GENERAL = 0;
constexpr int PREFS_DISPLAY = 1;
constexpr int PREFS_READ = 7;
constexpr int PREFS_WRITE = 8;

// Reads (opr 7) or writes (opr 8) the general (prf 0) or display (prf 1) preferences at path.
// Returns 1 when the file was opened and its header accepted (on writing: when the new file is in
// place).  A missing file or one of another version leaves the defaults quietly; a damaged one
// (cut short, or not a preferences file) leaves them too, says so in a notice and is written
// again at once from the settings in use.  A file is written whole and then takes the old one's
// place (see ouf_replace): a refusal keeps the old file, goes to the log, and is told in a notice
// once a run.
int handle_prefs(int prf, int opr, char* path);
// A new run of the game: the next refused settings write is told again.
void prefs_new_run();

// One field between the file and memory: opr 7 reads from inf[inf_use] (stored only when apply
// is non-zero), opr 8 adds it to the file handle_prefs is building.  No byte-order change, no scan check.
void xint_io(int apply, int* io, int opr);
void xflt_io(int apply, float* io, int opr);
void xchr_io(int apply, char* io, int opr);
// dim bytes; on reading the text is kept within its dim bytes, terminated.
void xstr_io(int apply, char* io, int opr, int dim);
