#include "temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// The folders made by this process; a child of a death test that ends leaves them to its parent.
struct TempDirs {
    pid_t owner = getpid();
    std::vector<std::string> made;
    ~TempDirs() {
        if (getpid() != owner) return;
        for (const std::string& d : made) {
            const std::string cmd = "rm -rf '" + d + "'";
            if (std::system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", d.c_str());
        }
    }
};

TempDirs& temp_dirs() {
    static TempDirs dirs;
    return dirs;
}

}  // namespace

std::string make_temp_dir_in(const std::string& parent, const char* tag, bool* made) {
    std::string templ = parent + "quarrant_" + tag + "_XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    char* d = mkdtemp(buf.data());
    if (made) *made = d != nullptr;
    if (!d) {
        ADD_FAILURE() << "could not make a folder " << templ;
        return parent;
    }
    temp_dirs().made.push_back(d);
    return std::string(d) + "/";
}

std::string make_temp_dir(const char* tag, bool* made) { return make_temp_dir_in("/tmp/", tag, made); }

namespace {

// A test program keeps the player's data (the saved games) in a folder of its own, which the
// copies of the game it starts inherit, and never reads or writes the player's.
const bool data_folder_own = [] {
    if (!getenv("QUARRANT_DATA_DIR")) setenv("QUARRANT_DATA_DIR", make_temp_dir("data").c_str(), 1);
    return true;
}();

}  // namespace

void remove_temp_dir(const std::string& dir) {
    auto& made = temp_dirs().made;
    std::string plain = dir;
    if (!plain.empty() && plain.back() == '/') plain.pop_back();
    auto it = std::find(made.begin(), made.end(), plain);
    if (it == made.end()) return;  // only folders made here are removed
    made.erase(it);
    const std::string cmd = "rm -rf '" + plain + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
}

struct fifo_trap::state {
    std::atomic<bool> stop{false};
    std::thread releaser;
};

fifo_trap::fifo_trap(const std::string& path, double grace) : path_(path) {
    unlink(path.c_str());
    made_ = mkfifo(path.c_str(), 0644) == 0;
    if (!made_) {
        ADD_FAILURE() << "could not make the FIFO " << path;
        return;
    }
    st_ = new state;
    st_->releaser = std::thread([this, grace] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(grace);
        while (!st_->stop && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (!st_->stop) {
            // succeeds only while a reader has the FIFO open, which lets one waiting in its open go
            const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

fifo_trap::~fifo_trap() {
    if (st_) {
        st_->stop = true;
        st_->releaser.join();
        delete st_;
    }
    if (made_) unlink(path_.c_str());
}
