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

// A FIFO made at `path` where a test expects the game to refuse it.  A reader that waits in its
// open all the same (as a plain open does, for a writer that never comes) is let go after `grace`
// seconds: a writer opens the FIFO and closes it again, so the reader reads an empty file and the
// test ends on its outcome instead of hanging.  The FIFO goes with the trap.
class fifo_trap {
public:
    explicit fifo_trap(const std::string& path, double grace = 5);
    ~fifo_trap();
    fifo_trap(const fifo_trap&) = delete;
    fifo_trap& operator=(const fifo_trap&) = delete;
    bool made() const { return made_; }

private:
    std::string path_;
    bool made_ = false;
    struct state;
    state* st_ = nullptr;
};
