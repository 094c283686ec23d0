// The as-a-player walk-throughs: the game runs its own main loop in a folder of the test's own,
// and a frame hook plays it step by step, posting pointer moves and clicks as window messages so
// that they take the same path as a real mouse.  The problems a step finds are collected and
// reported when the run is over.
//
// A step waits on the game's own state (the screen shown, the battle clock, a slot's fire count),
// never on a number of frames or a sleep: a loaded machine draws fewer frames in a second, a fast
// one passes a step's seconds of game time in fewer.  The only time limit is the wall clock's,
// generous enough for a sanitizer build on two busy cores.  It holds in every loop the game runs,
// the main loop, a campaign turn's battle loop and each dialog's own (alerts, the save prompt, the
// browsers): a step that waits too long ends the run, saying which step, on which screen, what it
// waited for and the lines of the alert over it.  An alert box the walk-through did not say it
// expects ends the run at once, with its text.
//
// Each walk-through is a test of the fixture WalkTest: it begins from the game's records and the
// modules' run-long memories as a new program has them, whatever the tests before it left, in a
// folder of its own.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "campaign/campaign_turn.h"
#include "platform/platform.h"
#include "sound/sound_upkeep.h"
#include "util/folder_listing.h"
#include "util/game_clock.h"
#include "util/random.h"
// The fixture's tests see every global record, as they did through the one shared header.
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "shell/alert_box.h"
#include "shell/event_pass.h"
#include "shell/file_browser.h"
#include "shell/qrt_main.h"
#include "shell/saved_game.h"
#include "sound/sound_buffers.h"
#include "gfx/draw.h"
#include "support/fresh_records.h"
#include "support/gl_fixture.h"
#include "support/temp_dir.h"

namespace quicktest {

// Logical interface position to window pixels (y from the top), as the window procedure reads them.
inline long pixel(float x, float y) {
    const int px = (int)std::lround((x + mnw.win_x + mnw.xoff) * mnw.xy_scale);
    const int py = (int)std::lround(mnw.yres - (y + mnw.win_y) * mnw.xy_scale);
    return (long)px | ((long)py << 16);
}

inline void click(float x, float y) {
    plat_post_message(PLAT_WM_MOUSEMOVE, 0, pixel(x, y));
    plat_post_message(PLAT_WM_LBUTTONDOWN, 0, pixel(x, y));
    plat_post_message(PLAT_WM_LBUTTONUP, 0, pixel(x, y));
}

inline void key_down(unsigned vk) { plat_post_message(PLAT_WM_KEYDOWN, vk, 0); }
inline void key_up(unsigned vk) { plat_post_message(PLAT_WM_KEYUP, vk, 0); }
inline void key(unsigned vk) {
    key_down(vk);
    key_up(vk);
}

// A key pressed with Shift held: the modifiers come with the key's own message.
inline void shift_key(unsigned vk) {
    plat_post_message(PLAT_WM_KEYDOWN, vk, PLAT_KEY_SHIFT);
    plat_post_message(PLAT_WM_KEYUP, vk, PLAT_KEY_SHIFT);
}

// The key (a virtual-key code) that types character c on a US keyboard, and whether it takes
// Shift; false for a character no key types.
inline bool key_of_char(char c, unsigned* vk, bool* shift) {
    static const char shifted_digits[] = ")!@#$%^&*(";
    static const struct {
        unsigned vk;
        char plain, shifted;
    } signs[] = {{186, ';', ':'}, {187, '=', '+'}, {188, ',', '<'},  {189, '-', '_'}, {190, '.', '>'}, {191, '/', '?'},
                 {192, '`', '~'}, {219, '[', '{'}, {220, '\\', '|'}, {221, ']', '}'}, {222, '\'', '"'}};
    *shift = false;
    if (c >= 'a' && c <= 'z') return *vk = unsigned(c - 'a' + 'A'), true;
    if (c >= 'A' && c <= 'Z') return *vk = static_cast<unsigned char>(c), *shift = true, true;
    if ((c >= '0' && c <= '9') || c == ' ') return *vk = static_cast<unsigned char>(c), true;
    for (int d = 0; d < 10; ++d)
        if (c == shifted_digits[d]) return *vk = unsigned('0' + d), *shift = true, true;
    for (const auto& k : signs) {
        if (c == k.plain) return *vk = k.vk, true;
        if (c == k.shifted) return *vk = k.vk, *shift = true, true;
    }
    return false;
}

// Types text key by key as a player does, Shift held where a character needs it.
inline void type_text(const char* text) {
    for (const char* p = text; *p; ++p) {
        unsigned vk = 0;
        bool shift = false;
        if (!key_of_char(*p, &vk, &shift)) continue;
        if (shift) shift_key(vk);
        else key(vk);
    }
}

inline void park_pointer() { plat_post_message(PLAT_WM_MOUSEMOVE, 0, pixel(-1, -1)); }

// Seconds on a steady clock of the test's own (the game's clock starts with its first update).
inline double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// An alert box's lines as one text, the empty ones left out.
inline std::string alert_text(const char (*line)[500]) {
    std::string t;
    for (int k = 0; k < 4; ++k)
        if (line[k][0]) t += (t.empty() ? "\"" : " / \"") + std::string(line[k]) + "\"";
    return t.empty() ? "(no text)" : t;
}

// The steps of one walk-through and what went wrong in them.
struct Walk {
    // What one step may take on the wall clock before the run is given up.
    static constexpr double kStepLimit = 120;

    std::vector<std::string> problems;
    int step = 0;
    int step_frame = 0;         // frame at which the current step began
    float step_time = 0;        // and the game's elapsed time then, in seconds
    double step_wall = 0;       // and the test's wall clock (0: the walk-through has not begun)
    std::string waiting;        // what the current step waits for, for the message when it times out
    double limit = kStepLimit;  // the wall clock's limit on a step, s
    // The first lines of the alerts the walk-through answers itself, in the order they come.
    std::vector<std::string> expected_alerts;
    std::string alert_shown;  // the text of the last alert box opened

    void next(int frame) {
        step++;
        step_frame = frame;
        step_time = mnw.elapsed_time;
        step_wall = wall_seconds();
        waiting.clear();
        shown_frame_ = -1;
    }
    int since(int frame) const { return frame - step_frame; }
    // Wall-clock seconds the step has lasted; the first call begins the first step's.
    double seconds() {
        current() = this;
        if (step_wall == 0) step_wall = wall_seconds();
        return wall_seconds() - step_wall;
    }
    void check(bool cond, const std::string& what) {
        if (!cond) problems.push_back("step " + std::to_string(step) + ": " + what);
    }
    // Names what the step waits for; the message of a time-out says it.
    void wait_for(const std::string& what) { waiting = what; }
    // An alert box is to come whose first line begins so: the walk-through answers it itself.
    void expect_alert(const std::string& first_line) { expected_alerts.push_back(first_line); }
    // Where the walk stands, for a message: the step, the screen and the dialog or alert over it.
    std::string where() const {
        std::string w = "step " + std::to_string(step) + " on screen " + std::to_string(mnw.win_mode);
        if (mnw.top_win == WIN_ALERT) w += " under the alert " + alert_shown;
        else if (mnw.top_win != 0) w += " under window " + std::to_string(mnw.top_win);
        return w;
    }
    // A step that has lasted so many seconds of wall clock (the walk's limit) ends the run.
    bool timed_out() { return timed_out(limit); }
    bool timed_out(double seconds) {
        if (over_) return true;
        if (this->seconds() <= seconds) return false;
        char clock[80];
        std::snprintf(clock, sizeof clock, " (the game's clock at %.1f s, pass %ld)", double(mnw.elapsed_time),
                      long(mnw.cntr));
        fail_now(where() + " timed out after " + std::to_string(int(seconds)) + " s" +
                 (waiting.empty() ? "" : ", waiting for " + waiting) + clock);
        // a dialog over the screen waits for its answer and never looks at the quit flag: the
        // close box answers it
        if (is_dialog_window(mnw.top_win)) plat_post_message(PLAT_WM_CLOSE, 0, 0);
        return true;
    }
    // An alert box opens: true when the walk-through did not expect it, which ends the run (the
    // box is answered at once).
    bool unexpected_alert(const char (*line)[500], int type) {
        alert_shown = alert_text(line);
        if (!expected_alerts.empty() &&
            std::strncmp(line[0], expected_alerts.front().c_str(), expected_alerts.front().size()) == 0) {
            expected_alerts.erase(expected_alerts.begin());
            return false;
        }
        fail_now("step " + std::to_string(step) + " on screen " + std::to_string(mnw.win_mode) + ": an alert" +
                 (type == ALERT_FATAL ? " (fatal)" : "") + " the walk-through did not expect: " + alert_shown);
        return true;
    }
    // The walk-through whose step last asked the wall clock (the one the dialogs' watch holds to
    // its limit).
    static Walk*& current() {
        static Walk* w = nullptr;
        return w;
    }
    // The same once the step has also lasted so many frames: a limit in frames alone would end a
    // step early on a fast machine, so the wall clock's limit holds as well.
    bool timed_out(int frame, int frames) {
        if (since(frame) <= frames) return false;
        return timed_out();
    }
    bool timed_out(int frame, int frames, float seconds) {
        if (since(frame) <= frames || mnw.elapsed_time - step_time <= seconds) return false;
        return timed_out();
    }
    // The screen is up and takes the pointer: the game has done its first update (its clock runs),
    // no dialog is over it, and the screen has been drawn once with its buttons since it came.
    bool shown(int screen, int frame) {
        if (mnw.win_mode != screen || mnw.top_win != 0 || mnw.elapsed_time <= 0) {
            shown_frame_ = -1;
            return false;
        }
        if (shown_frame_ < 0 || shown_screen_ != screen) {
            shown_screen_ = screen;
            shown_frame_ = frame;
            return false;
        }
        return frame > shown_frame_;
    }
    // The walk-through is over: the pointer parked, the game told to stop, the last step counted.
    void finish(int frame) {
        park_pointer();
        gdone = 1;
        next(frame);
    }
    void report() const {
        for (const std::string& p : problems) ADD_FAILURE() << p;
    }

private:
    // A problem that ends the run: noted, and printed at once (a fatal alert ends the program before
    // the report), and the game told to stop.
    void fail_now(const std::string& what) {
        problems.push_back(what);
        over_ = true;
        std::fprintf(stderr, "[   WALK   ] %s\n", what.c_str());
        std::fflush(stderr);
        gdone = 1;
    }
    int shown_screen_ = -1, shown_frame_ = -1;
    bool over_ = false;  // the run was ended by a time-out or an alert
};

// A folder of the walk-through's own, made current (the log and the settings go there), and
// removed with everything in it when the walk-through is over.
class WalkFolder {
public:
    explicit WalkFolder(const char* tag) {
        if (!getcwd(before_, sizeof before_)) before_[0] = 0;
        bool made = false;
        dir_ = make_temp_dir(tag, &made);
        dir_.pop_back();  // without its trailing '/'
        if (made && chdir(dir_.c_str()) == 0) ok_ = true;
        if (const char* p = getenv("QUARRANT_PREFS_DIR")) prefs_before_ = p, had_prefs_ = true;
        setenv("QUARRANT_PREFS_DIR", (dir_ + "/settings/").c_str(), 1);
        if (const char* p = getenv("QUARRANT_DATA_DIR")) data_before_ = p, had_data_ = true;
        setenv("QUARRANT_DATA_DIR", (dir_ + "/data/").c_str(), 1);  // the saved games
        unsetenv("QUARRANT_TEST_FRAMES");
    }
    ~WalkFolder() {
        if (before_[0] && chdir(before_) != 0) ADD_FAILURE() << "back to " << before_;
        if (had_prefs_) setenv("QUARRANT_PREFS_DIR", prefs_before_.c_str(), 1);
        else unsetenv("QUARRANT_PREFS_DIR");
        if (had_data_) setenv("QUARRANT_DATA_DIR", data_before_.c_str(), 1);
        else unsetenv("QUARRANT_DATA_DIR");
        remove_temp_dir(dir_);
    }
    bool ok() const { return ok_; }
    const std::string& path() const { return dir_; }

private:
    char before_[PATH_MAX];
    std::string dir_, prefs_before_, data_before_;
    bool ok_ = false, had_prefs_ = false, had_data_ = false;
};

// Whether the battle screen will take this fleet: every machine of ours armed and within its mass.
inline bool fleet_may_launch() {
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (!is_our_team(a) || ata2[a].type == NO_CLASS) continue;
        if (ataw_over_mass(a) || !ataw_armed(a)) return false;
    }
    return true;
}

// The menu bar's item that carries a command code: where its title and the item itself stand,
// for a click on the one and then the other.
inline bool menu_item(int code, float* tx, float* ty, float* ix, float* iy) {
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

// The Quick Game screen's planet list: the position of a planet folder in it, or -1.
inline int planet_list_position(const char* planet) {
    char name[sizeof sta1.pla_name];
    for (int k = 0; k < DIR_MAX_ITEMS; ++k)
        if (dir_item_name(k, name, sizeof name) && std::strcmp(name, planet) == 0) return k;
    return -1;
}

// Where a click on the planet list brings the selection toward `planet` (a click selects a row up
// to ten above or below the selected one): false when the planet is selected or not listed.
inline bool planet_list_click(const char* planet, float* x, float* y) {
    if (std::strcmp(sta1.pla_name, planet) == 0) return false;
    const int want = planet_list_position(planet), at = planet_list_position(sta1.pla_name);
    if (want < 0 || at < 0) return false;
    const int rows = want - at < -10 ? -10 : want - at > 10 ? 10 : want - at;
    *x = 672 + 100;
    *y = 573 - 10.0f * rows;
    return true;
}

// The game's one generator put in a fixed state.  Called as the click that builds a world or
// launches a battle is posted, it makes the city, the drop point, the opposition's places and the
// weather the same in every run: the frames before, whose number and draws depend on the clock,
// no longer decide them.
inline void seed_random(uint32_t state = 1) { rand_set_state(state); }

namespace detail {
inline double clock_ahead = 0, clock_game0 = 0, clock_wall0 = 0;
inline float clock_put_forward() { return float(clock_game0 + (wall_seconds() - clock_wall0) + clock_ahead); }
}  // namespace detail

// The game's clock put forward by so many seconds, from where it runs on: a wait of the game's own
// that a walk-through does not check (the ten seconds a won battle runs on before its screen
// changes, which the battle's own tests time) passes at once.  The run's end puts it back.
inline void put_clock_forward(double seconds) {
    if (detail::clock_ahead == 0) {
        detail::clock_game0 = time_sec();
        detail::clock_wall0 = wall_seconds();
        time_sec_override(detail::clock_put_forward);
    }
    detail::clock_ahead += seconds;
}

namespace detail {
inline void (*walk_hook)(int frame) = nullptr;
// Every pass of the main loop and of a campaign turn's battle loop: the walk's limit, then its step.
inline void walk_frame(int frame) {
    if (Walk* w = Walk::current())
        if (!gdone && w->timed_out()) return;
    if (walk_hook) walk_hook(frame);
}
// While a dialog is up the frame hook is not called: the walk-through's limit on the wall clock
// holds there all the same, so that a dialog nobody answers ends the run instead of hanging it.
// Then the dialog hook the test set, if any (one that answers the dialogs itself).
inline void (*test_dialog_hook)() = nullptr;
inline void watch_dialogs() {
    if (Walk* w = Walk::current())
        if (!gdone && w->timed_out()) return;
    if (test_dialog_hook) test_dialog_hook();
}
inline int watch_alerts(const char (*line)[500], int type) {
    Walk* w = Walk::current();
    return w && w->unexpected_alert(line, type) ? 1 : 0;
}
}  // namespace detail

// One run of the game from start-up to its exit, played by hook as the steps of walk; the exit
// status.  The walk's limit holds in every loop the game runs, and an alert box it did not expect
// ends it.  A dialog hook the test set (which answers the dialogs itself) is called after the watch.
inline int play_game(Walk& walk, void (*hook)(int frame)) {
    gl_fixture_close();
    Walk::current() = &walk;
    walk.seconds();  // the first step's clock starts with the run, if it has not yet
    detail::walk_hook = hook;
    g_test_frame_hook = detail::walk_frame;
    detail::test_dialog_hook = g_test_dialog_hook;
    g_test_dialog_hook = detail::watch_dialogs;
    g_test_alert_hook = detail::watch_alerts;
    const int status = qrt_main(0, nullptr);
    // what the run did not read (a time-out's close, the pointer parked at the end) is not the
    // next run's input
    plat_msg left;
    while (plat_peek_message(&left)) {
    }
    g_test_alert_hook = nullptr;
    g_test_dialog_hook = detail::test_dialog_hook;
    detail::test_dialog_hook = nullptr;
    Walk::current() = nullptr;
    g_test_frame_hook = nullptr;
    detail::walk_hook = nullptr;
    if (detail::clock_ahead != 0) {
        time_sec_override(nullptr);
        detail::clock_ahead = 0;
    }
    return status;
}

// One run of the game played by hook as a walk-through: the game ends with status 0, the walk
// reached step `steps` (-1: no step asked for), and the problems its steps found are reported.
inline void play_walk(Walk& walk, void (*hook)(int frame), int steps = -1) {
    EXPECT_EQ(play_game(walk, hook), 0);
    if (steps >= 0) {
        EXPECT_EQ(walk.step, steps) << "the walk-through stopped early";
    }
    walk.report();
}

// The game's records and the run-long memories of its modules (the battle's, the sound upkeep's,
// the campaign's strategist and briefing) as a new program has them, and the game's own clock,
// alerts, battles, browser and save prompt in place of any a test put in.
inline void fresh_program() {
    fresh_records();
    battle_reset_run_state();
    sound_reset_run_state();
    alien_reset_run_state();
    briefing_reset_run_state();
    time_sec_override(nullptr);
    util_alert_hook = nullptr;
    sound_capture_hook = nullptr;
    strat_battle_hook = nullptr;
    g_before_swap_hook = nullptr;
    saved_game_browser = MACIBM_opensave;
    saved_game_prompt = MACIBM_nuke_alert;
}

// The walk-throughs' fixture: each begins as a new program would, whatever the tests before it in
// its process left behind, and plays in a folder of its own (WalkFolder, named for its test
// suite), current from then until the test ends.
class WalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_program();
        folder_ =
            std::make_unique<WalkFolder>(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
        ASSERT_TRUE(folder_->ok());
    }
    void TearDown() override { folder_.reset(); }
    const WalkFolder& folder() const { return *folder_; }

private:
    std::unique_ptr<WalkFolder> folder_;
};

}  // namespace quicktest
