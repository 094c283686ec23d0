// Starting another program from a test: the game, a copy of the test program, the online world's
// server.  Everything the new process needs (its environment, arguments, folder and output files)
// is made ready before the process is split off, and the new process does nothing but switch to
// it and run the program: a test process has threads of its own (the relay, the game's helper
// threads), and one of them holding the allocator's lock at the split would leave a child that
// called malloc waiting for ever.
#pragma once
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace quicktest {

struct spawn_setup {
    std::string folder;                                         // working folder; empty: this one
    std::vector<std::pair<std::string, std::string>> env;       // set, replacing what is there
    std::vector<std::pair<std::string, std::string>> defaults;  // set only where not set already
    std::string out, err;                                       // standard output and error files; empty: shared
};

// Starts `exe` with the arguments (the program's name first); its process id, or -1.
pid_t spawn_program(const std::string& exe, const std::vector<std::string>& args, const spawn_setup& setup);

}  // namespace quicktest
