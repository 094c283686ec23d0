// Shared by the shell tests: the generated "Quarrant Resources" next to the test program, temporary
// folders (removed when the test program ends), files read and written whole, the game run as a
// child process, the fields of a preferences file, a fresh game window, and clean game records
// with a settings folder of their own for each test.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "temp_dir.h"

// The fixture's tests see every global record, as they did through the one shared header.
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"

// The folder of the test program, with a trailing '/'.
std::string program_folder();
// Points the resource paths at the generated resources.
void set_resource_paths();

// The whole content of a file ("" when it is missing); *exists tells which.
std::string read_file(const std::string& path, bool* exists = nullptr);
void write_file(const std::string& path, const std::string& bytes);
// Runs the game (build/bin/quarrant) headless in folder `cwd` with the settings folder `prefs`
// and the extra environment `env`; returns its exit status (-1 when it did not exit normally).
int run_game(const std::string& cwd, const std::string& prefs,
             const std::vector<std::pair<std::string, std::string>>& env, const std::vector<std::string>& args = {});
// The same, without waiting: the child's process id (the caller waits for it).
pid_t start_game(const std::string& cwd, const std::string& prefs,
                 const std::vector<std::pair<std::string, std::string>>& env,
                 const std::vector<std::string>& args = {});

// Little-endian fields of a preferences file.
int le_int(const std::string& b, size_t off);
float le_float(const std::string& b, size_t off);

// The shell as the game window leaves it: a GL context of the game's size, mnw zeroed with the
// default display (1024 x 768, scale 1), no screen behind (-1 matches no screen handler), no menu
// open, and the event pass's clock at its first-pass state.  false when no GL context can be had.
bool fresh_game_window();

// The death-test predicate for a fatal alert: the run ends with a failure status.
inline bool ended_badly(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

// Clean game records, the resource paths, and a temporary settings folder of the test's own.
struct ShellTest : ::testing::Test {
    std::string dir;  // with a trailing '/'

    void SetUp() override;
    void TearDown() override { remove_temp_dir(dir); }
};
