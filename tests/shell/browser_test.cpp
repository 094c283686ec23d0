// The open and save browsers over a temporary folder tree, driven pass by pass.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "gfx/gfx_fixture.h"
#include "shell/window.h"
#include "shell/file_browser.h"
#include "util/folder_listing.h"
#include "support/temp_dir.h"
#include "records/shell_records.h"

using namespace gfxtest;

namespace {

// Each test starts from a.sav, b.sav and sub/c.sav below root. root ends in a slash, so names are
// appended to it directly.
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        open_screen();
        root = make_temp_dir("browse");
        for (const char* f : {"a.sav", "b.sav"}) touch(f);
        mkdir((root + "sub").c_str(), 0755);
        touch("sub/c.sav");
        C_to_C(root.c_str(), wrk_path);
        // The length of the start folder's path, slash included, is the limit for going up: at
        // that length the up button leaves wrk_path alone.
        shortest = int(root.size());
        // Marker values, so that a test can tell an output the browser left untouched from one it
        // wrote.
        C_to_C("keep", file);
        C_to_C("keep path", path);
        return_hit = 0;
    }
    // The window, Enter flag and screen are globals that outlive the fixture, so they are put back
    // for the next test.
    void TearDown() override {
        remove_temp_dir(root);
        return_hit = 0;
        MACIBM_startwind(0, "test");
        open_screen();
    }
    // Makes an empty file below root; its folder must exist already, which is why SetUp makes sub
    // before sub/c.sav.
    void touch(const std::string& name) { fclose(fopen((root + name).c_str(), "w")); }
    // Runs one pass: -1 means the browser stays open, 0 cancelled, 1 chosen. The default pointer
    // lies off the window, so such a pass hits no row or button. top_win is set each time because
    // a finished pass leaves it at 0.
    int pass(int window, float mx = -500, float my = -500, int clicked = 0) {
        pointer(mx, my, clicked);
        mnw.top_win = window;
        return MACIBM_opensave_pass(window, 8, shortest, &selected, file, path, 0);
    }
    std::string root;
    int shortest = 0, selected = 0;
    char file[500], path[500];
};

}  // namespace

TEST_F(Browser, OpenChoosesTheHighlightedFile) {
    MACIBM_startwind(WIN_OPEN, "test");
    selected = GetDirItems(8) / 2;  // a.sav, b.sav, sub: the middle one
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(pass(WIN_OPEN), -1);
    EXPECT_STREQ(file, "keep");
    return_hit = 1;
    EXPECT_EQ(pass(WIN_OPEN), 1);
    EXPECT_STREQ(file, "b.sav");
    EXPECT_EQ(std::string(path), root + "b.sav");
    EXPECT_EQ(mnw.top_win, 0);  // back to the window it came from
}

TEST_F(Browser, FoldersAreEnteredAndTheUpButtonStopsAtTheStart) {
    MACIBM_startwind(WIN_OPEN, "test");
    selected = 2;                                // "sub"
    EXPECT_EQ(pass(WIN_OPEN, 100, 173, 1), -1);  // a click on the centre row picks it
    EXPECT_EQ(std::string(wrk_path), root + "sub/");
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(pass(WIN_OPEN, 163, 287, 1), -1);  // up
    EXPECT_EQ(std::string(wrk_path), root);
    // The middle of the three entries again (3 / 2 = 1), not index 2, the folder just left.
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(pass(WIN_OPEN, 163, 287, 1), -1);  // no up button in the start folder
    EXPECT_EQ(std::string(wrk_path), root);
    // a file picked in the sub folder is chosen
    C_to_C((root + "sub/").c_str(), wrk_path);
    selected = 0;
    EXPECT_EQ(pass(WIN_OPEN, 100, 173, 1), 1);
    EXPECT_STREQ(file, "c.sav");
    EXPECT_EQ(std::string(path), root + "sub/c.sav");
}

TEST_F(Browser, SaveTakesTheTypedNameCutTo30) {
    MACIBM_startwind(WIN_SAVE, "test");
    C_to_C("abcdefghijklmnopqrstuvwxyz0123456789ABCD", g_cs_input);  // 40 characters
    selected = 2;                                                    // a folder is highlighted: Enter still saves
    EXPECT_EQ(pass(WIN_SAVE), -1);
    // The pass shortens the typed line in place, even without Enter: 26 letters and the digits
    // 0123 remain.
    EXPECT_EQ(strlen(g_cs_input), 30u);
    return_hit = 1;
    EXPECT_EQ(pass(WIN_SAVE), 1);
    EXPECT_STREQ(file, "abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(std::string(path), root + "abcdefghijklmnopqrstuvwxyz0123");
    // an empty name gives the folder itself
    MACIBM_startwind(WIN_SAVE, "test");
    // Opening the window has emptied the typed line, so Enter comes with no name.
    return_hit = 1;
    EXPECT_EQ(pass(WIN_SAVE), 1);
    EXPECT_STREQ(file, "");
    EXPECT_EQ(std::string(path), root);
    // a file picked in the save dialog changes nothing
    MACIBM_startwind(WIN_SAVE, "test");
    C_to_C("keep", file);
    selected = 0;
    return_hit = 0;
    EXPECT_EQ(pass(WIN_SAVE, 100, 173, 1), -1);
    EXPECT_STREQ(file, "keep");
}

TEST_F(Browser, CancelLeavesFileAndPath) {
    MACIBM_startwind(WIN_OPEN, "test");
    EXPECT_EQ(pass(WIN_OPEN, 163, 52, 1), 0);
    EXPECT_STREQ(file, "keep");
    EXPECT_STREQ(path, "keep path");
    EXPECT_EQ(mnw.top_win, 0);
}

TEST_F(Browser, AnEmptyFolderIgnoresPicksAndEnter) {
    mkdir((root + "empty").c_str(), 0755);
    C_to_C((root + "empty/").c_str(), wrk_path);
    MACIBM_startwind(WIN_OPEN, "test");
    selected = 0;
    return_hit = 1;
    // Enter and a click arrive together while index 0 has no entry behind it; the browser must
    // stay open and write nothing.
    EXPECT_EQ(pass(WIN_OPEN, 100, 173, 1), -1);
    EXPECT_STREQ(file, "keep");
    EXPECT_EQ(std::string(wrk_path), root + "empty/");
}

TEST_F(Browser, LongNamesAreListedAndChosenByTheirRealPath) {
    std::string longname(50, 'L');
    touch(longname);
    MACIBM_startwind(WIN_OPEN, "test");
    int n = GetDirItems(8);
    ASSERT_EQ(n, 4);
    selected = 0;  // 'L...' sorts first
    return_hit = 1;
    EXPECT_EQ(pass(WIN_OPEN), 1);
    // The listed name is cut to 39 characters, but path keeps all 50, so the file can still be
    // opened.
    EXPECT_EQ(std::string(file), std::string(39, 'L'));
    EXPECT_EQ(std::string(path), root + longname);
}
