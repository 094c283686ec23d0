// The as-a-player walk-throughs: the game runs its own main loop in a folder of the test's own,
// and a frame hook plays it step by step, posting pointer moves and clicks as window messages so
// that they take the same path as a real mouse.  The problems a step finds are collected and
// reported when the run is over.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/battle_services.h"
#include "platform/platform.h"
#include "setup/ataw_records.h"
#include "setup/catalogue.h"
#include "shell/kv_types.h"
#include "shell/qrt_main.h"

namespace quicktest {

// Logical interface position to window pixels (y from the top), as the window procedure reads them.
inline long pixel(float x, float y)
{
    const int px = (int)std::lround((x + mnw.win_x + mnw.xoff) * mnw.xy_scale);
    const int py = (int)std::lround(mnw.yres - (y + mnw.win_y + mnw.yoff * 0.5f) * mnw.xy_scale);  // the margin below
    return (long)px | ((long)py << 16);
}

inline void click(float x, float y)
{
    plat_post_message(PLAT_WM_MOUSEMOVE, 0, pixel(x, y));
    plat_post_message(PLAT_WM_LBUTTONDOWN, 0, pixel(x, y));
    plat_post_message(PLAT_WM_LBUTTONUP, 0, pixel(x, y));
}

inline void key_down(unsigned vk) { plat_post_message(PLAT_WM_KEYDOWN, vk, 0); }
inline void key_up(unsigned vk) { plat_post_message(PLAT_WM_KEYUP, vk, 0); }
inline void key(unsigned vk)
{
    key_down(vk);
    key_up(vk);
}

inline void park_pointer() { plat_post_message(PLAT_WM_MOUSEMOVE, 0, pixel(-1, -1)); }

// The steps of one walk-through and what went wrong in them.
struct Walk {
    std::vector<std::string> problems;
    int step = 0;
    int step_frame = 0;     // frame at which the current step began
    float step_time = 0;    // and the game's elapsed time then, in seconds

    void next(int frame)
    {
        step++;
        step_frame = frame;
        step_time = mnw.elapsed_time;
    }
    int since(int frame) const { return frame - step_frame; }
    void check(bool cond, const std::string& what)
    {
        if (!cond) problems.push_back("step " + std::to_string(step) + ": " + what);
    }
    // A step that never completes ends the run.
    bool timed_out(int frame, int limit)
    {
        if (since(frame) <= limit) return false;
        problems.push_back("step " + std::to_string(step) + " timed out on screen " + std::to_string(mnw.win_mode));
        gdone = 1;
        return true;
    }
    // The same, once the step has lasted both so many frames and so many seconds: a loaded machine
    // draws fewer frames in a second, a fast one passes a step's seconds of game time in fewer.
    bool timed_out(int frame, int frames, float seconds)
    {
        if (since(frame) <= frames || mnw.elapsed_time - step_time <= seconds) return false;
        return timed_out(frame, -1);
    }
    // The walk-through is over: the pointer parked, the game told to stop, the last step counted.
    void finish(int frame)
    {
        park_pointer();
        gdone = 1;
        next(frame);
    }
    void report() const
    {
        for (const std::string& p : problems) ADD_FAILURE() << p;
    }
};

// A folder of the walk-through's own, made current (the log and the settings go there), and
// removed with everything in it when the walk-through is over.
class WalkFolder {
public:
    explicit WalkFolder(const char* tag)
    {
        if (!getcwd(before_, sizeof before_)) before_[0] = 0;
        std::string tmpl = std::string("/tmp/qr_") + tag + "_XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        if (mkdtemp(buf.data())) dir_ = buf.data();
        if (!dir_.empty() && chdir(dir_.c_str()) == 0) ok_ = true;
        if (const char* p = getenv("QUARRANT_PREFS_DIR")) prefs_before_ = p, had_prefs_ = true;
        setenv("QUARRANT_PREFS_DIR", (dir_ + "/settings/").c_str(), 1);
        unsetenv("QUARRANT_TEST_FRAMES");
    }
    ~WalkFolder()
    {
        if (before_[0] && chdir(before_) != 0) ADD_FAILURE() << "back to " << before_;
        if (had_prefs_) setenv("QUARRANT_PREFS_DIR", prefs_before_.c_str(), 1);
        else unsetenv("QUARRANT_PREFS_DIR");
        if (!dir_.empty() && std::system(("rm -rf '" + dir_ + "'").c_str()) != 0) ADD_FAILURE() << "remove " << dir_;
    }
    bool ok() const { return ok_; }
    const std::string& path() const { return dir_; }

private:
    char before_[PATH_MAX];
    std::string dir_, prefs_before_;
    bool ok_ = false, had_prefs_ = false;
};

// Whether the battle screen will take this fleet: every machine of ours armed and within its mass.
inline bool fleet_may_launch()
{
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (!is_our_team(a) || ata2[a].type < 0) continue;
        if (ata2[a].config_mass > max_mass[ata2[a].type]) return false;
        bool armed = false;
        for (int w = 0; w < ata2[a].wpnDIM && w < ATAW_MOUNTS; ++w)
            armed = armed || (ata2[a].wpn_opt[w] != 0 && ata2[a].wpn_opt[w] != 9 && ata2[a].wpn_opt[w] != 15);
        if (!armed) return false;
    }
    return true;
}

// The menu bar's item that carries a command code: where its title and the item itself stand,
// for a click on the one and then the other.
inline bool menu_item(int code, float* tx, float* ty, float* ix, float* iy)
{
    for (int m = 0; m < MENU_MAX; ++m)
        for (int i = 0; i < MENU_ITEMS; ++i)
            if (mnw.item_name[m][i][0] && mnw.item_code[m][i] == code) {
                *tx = (mnw.menux1[m] + mnw.menux2[m]) / 2;
                *ty = (mnw.menuy1[m] + mnw.menuy2[m]) / 2;
                *ix = (mnw.itemx1[m][i] + mnw.itemx2[m][i]) / 2;
                *iy = (mnw.itemy1[m][i] + mnw.itemy2[m][i]) / 2;
                return true;
            }
    return false;
}

// One run of the game from start-up to its exit, played by hook; the exit status.
inline int play_game(void (*hook)(int frame))
{
    g_test_frame_hook = hook;
    const int status = qrt_main(0, nullptr);
    g_test_frame_hook = nullptr;
    return status;
}

}  // namespace quicktest
