// The platform layer: game paths to file-system paths, the case-blind file fallback, the settings
// folder and the virtual-key codes.
#include <gtest/gtest.h>
#include <SDL.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "support/shell_fixture.h"

TEST(PlatformPaths, SeparatorsBecomeSlashesOutsideTheKeptFolders) {
    char app[500];
    ASSERT_EQ(plat_app_folder(app, 500), 1);
    std::string a = app;
    ASSERT_EQ(a.back(), '/');
    std::string prefs = make_temp_dir("odd") + "x:y\\z/";  // a settings folder with odd characters
    setenv("QUARRANT_PREFS_DIR", prefs.c_str(), 1);
    struct {
        std::string in, out;
    } cases[] = {
        {a + "Quarrant Resources:sounds:ataw:avnc.wav", a + "Quarrant Resources/sounds/ataw/avnc.wav"},
        {a + "Quarrant Resources:menus:english:Quarrant.txt", a + "Quarrant Resources/menus/english/Quarrant.txt"},
        {a + "Quarrant Resources\\text\\english:Quarrant.txt", a + "Quarrant Resources/text/english/Quarrant.txt"},
        {"C:Quarrant Resources:menus:", "C:Quarrant Resources/menus/"},  // indexes 0 and 1 stay
        {"ab\\cd:ef", "ab/cd/ef"},
        {prefs + "Quarrant1.prf", prefs + "Quarrant1.prf"},  // the settings folder is left alone
        {"", ""},
    };
    for (const auto& c : cases) {
        char out[500];
        plat_native_path(c.in.c_str(), out, 500);
        EXPECT_EQ(std::string(out), c.out) << c.in;
    }
    char cut[8];
    plat_native_path("ab:cd:ef:gh", cut, 8);
    EXPECT_STREQ(cut, "ab/cd/e");
    unsetenv("QUARRANT_PREFS_DIR");
}

TEST(PlatformPaths, FilesOpenWithoutRegardToCase) {
    std::string dir = make_temp_dir("case");
    ASSERT_EQ(system(("mkdir -p '" + dir + "Bitmaps/T_Water'").c_str()), 0);
    write_file(dir + "Bitmaps/T_Water/sea01.BMP", "BM");
    const char* reads[] = {"bitmaps:t_water:SEA01.BMP", "Bitmaps:T_Water:sea01.bmp", "BITMAPS\\t_water\\Sea01.Bmp"};
    for (const char* r : reads) {
        std::string p = dir + r;
        FILE* f = plat_fopen(p.c_str(), "rb");
        ASSERT_NE(f, nullptr) << r;
        EXPECT_EQ(fgetc(f), 'B');
        fclose(f);
        char resolved[500];
        EXPECT_EQ(plat_resolve_path(p.c_str(), resolved, 500), 1);
        EXPECT_EQ(std::string(resolved), dir + "Bitmaps/T_Water/sea01.BMP");
    }
    EXPECT_EQ(plat_fopen((dir + "bitmaps:t_water:sea02.bmp").c_str(), "rb"), nullptr);
    // Writing matches the folders and keeps the new file's name as given.
    FILE* w = plat_fopen((dir + "BITMAPS:new.sav").c_str(), "wb");
    ASSERT_NE(w, nullptr);
    fclose(w);
    bool made = false;
    read_file(dir + "Bitmaps/new.sav", &made);
    EXPECT_TRUE(made);
}

TEST(PlatformPaths, SettingsFolderIsMadeWhenMissing) {
    std::string base = make_temp_dir("prefs");
    setenv("QUARRANT_PREFS_DIR", (base + "a/b").c_str(), 1);
    char out[500];
    EXPECT_EQ(plat_prefs_folder(out, 500), 1);
    EXPECT_EQ(std::string(out), base + "a/b/");
    unsetenv("QUARRANT_PREFS_DIR");
    std::string xdg = make_temp_dir("xdg");
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    EXPECT_EQ(plat_prefs_folder(out, 500), 1);
    EXPECT_EQ(std::string(out), xdg + "quarrant/");
}

// The player's own data (the saved games) lives where a Linux game keeps it, and a test's in a
// folder of its own.
TEST(PlatformPaths, DataFolderIsTheUsersAndIsMadeWhenMissing) {
    const char* kept = getenv("QUARRANT_DATA_DIR");
    const std::string before = kept ? kept : "";
    const std::string base = make_temp_dir("data");
    struct {
        const char *own, *xdg, *home;
        std::string want;
    } cases[] = {
        {"own/dir", "xdg", "home", base + "own/dir/saved games/"},
        {"o:d\\d", "xdg", "home", base + "o:d\\d/saved games/"},  // left as it stands
        {nullptr, "xdg", "home", base + "xdg/quarrant/saved games/"},
        {"", "xdg/", "home", base + "xdg/quarrant/saved games/"},
        {nullptr, nullptr, "home", base + "home/.local/share/quarrant/saved games/"},
        {nullptr, "", "home", base + "home/.local/share/quarrant/saved games/"},
    };
    const char* home = getenv("HOME");
    const std::string home_before = home ? home : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        auto put = [&](const char* name, const char* v) {
            if (v) setenv(name, *v ? (base + v).c_str() : "", 1);
            else unsetenv(name);
        };
        put("QUARRANT_DATA_DIR", c.own);
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        char out[500];
        EXPECT_EQ(plat_data_folder("saved games", out, 500), 1);
        EXPECT_EQ(std::string(out), c.want);
        struct stat st;
        EXPECT_TRUE(stat(out, &st) == 0 && S_ISDIR(st.st_mode));
        // A saved game's path in it is taken as it stands up to the folder, and a typed ':'
        // after it still parts folders as everywhere else.
        const std::string dataf = c.want.substr(0, c.want.size() - strlen("saved games/"));
        char native[500];
        plat_native_path((dataf + "saved games:Turn:3").c_str(), native, 500);
        EXPECT_EQ(std::string(native), c.want + "Turn/3");
    }
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", home_before.c_str(), 1);
    if (kept) setenv("QUARRANT_DATA_DIR", before.c_str(), 1);
    else unsetenv("QUARRANT_DATA_DIR");
    // A folder that cannot be made (a file stands in its place) is said so.
    write_file(base + "file", "x");
    setenv("QUARRANT_DATA_DIR", (base + "file").c_str(), 1);
    char out[500];
    EXPECT_EQ(plat_data_folder("saved games", out, 500), 0);
    if (kept) setenv("QUARRANT_DATA_DIR", before.c_str(), 1);
    else unsetenv("QUARRANT_DATA_DIR");
}

// The XDG base-directory rules: a relative (or empty) XDG_CONFIG_HOME, XDG_DATA_HOME or
// XDG_STATE_HOME is ignored as if unset, so nothing lands under the folder the game started in.
TEST(PlatformPaths, ARelativeXdgFolderIsTakenAsUnset) {
    const std::string base = make_temp_dir("xdg_rules");
    const std::string home = base + "home";
    std::vector<std::pair<std::string, std::string>> kept;
    for (const char* name :
         {"QUARRANT_PREFS_DIR", "QUARRANT_DATA_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "HOME"}) {
        const char* v = getenv(name);
        kept.push_back({name, v ? v : "\1"});
    }
    unsetenv("QUARRANT_PREFS_DIR");
    unsetenv("QUARRANT_DATA_DIR");
    setenv("HOME", home.c_str(), 1);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(base.c_str()), 0);  // where a relative folder would land
    struct Case {
        const char* var;
        std::string value;  // "\1": unset
        int (*folder)(char*, int);
        std::string want;
    } cases[] = {
        {"XDG_CONFIG_HOME", "relative/config", plat_prefs_folder, home + "/.config/quarrant/"},
        {"XDG_CONFIG_HOME", "./config", plat_prefs_folder, home + "/.config/quarrant/"},
        {"XDG_CONFIG_HOME", "", plat_prefs_folder, home + "/.config/quarrant/"},
        {"XDG_CONFIG_HOME", "\1", plat_prefs_folder, home + "/.config/quarrant/"},
        {"XDG_CONFIG_HOME", (base + "abs"), plat_prefs_folder, base + "abs/quarrant/"},
        {"XDG_DATA_HOME", "relative/data", [](char* o, int c) { return plat_data_folder(nullptr, o, c); },
         home + "/.local/share/quarrant/"},
        {"XDG_DATA_HOME", (base + "abs"), [](char* o, int c) { return plat_data_folder(nullptr, o, c); },
         base + "abs/quarrant/"},
        {"XDG_STATE_HOME", "relative/state", plat_state_folder, home + "/.local/state/quarrant/"},
        {"XDG_STATE_HOME", "\1", plat_state_folder, home + "/.local/state/quarrant/"},
        {"XDG_STATE_HOME", (base + "abs/"), plat_state_folder, base + "abs/quarrant/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.var) + "=" + c.value);
        if (c.value == "\1") unsetenv(c.var);
        else setenv(c.var, c.value.c_str(), 1);
        char out[500];
        EXPECT_EQ(c.folder(out, sizeof out), 1);
        EXPECT_EQ(std::string(out), c.want);
        struct stat st;
        EXPECT_TRUE(stat(out, &st) == 0 && S_ISDIR(st.st_mode)) << "made when missing";
        unsetenv(c.var);
    }
    struct stat st;
    EXPECT_NE(stat((base + "relative").c_str(), &st), 0) << "a folder was made under the current one";
    EXPECT_NE(stat((base + "config").c_str(), &st), 0) << "a folder was made under the current one";
    EXPECT_EQ(chdir(cwd), 0);
    for (const auto& k : kept) {
        if (k.second == "\1") unsetenv(k.first.c_str());
        else setenv(k.first.c_str(), k.second.c_str(), 1);
    }
}

// Where the resources are found from the program's folder: beside it (the build folder), else at
// the installed place ../share/games/quarrant/ (a game in /usr/games), else beside it still, where
// a missing file is then named; only the second counts as installed.
TEST(PlatformPaths, ResourcesLieBesideTheProgramElseAtTheInstalledPlace) {
    const std::string base = make_temp_dir("resource_place");
    ASSERT_EQ(system(("mkdir -p '" + base + "build/bin/Quarrant Resources' '" + base + "usr/games' '" + base +
                      "usr/share/games/quarrant/Quarrant Resources' '" + base + "bare/bin' '" + base +
                      "both/games/Quarrant Resources' '" + base + "both/share/games/quarrant/Quarrant Resources'")
                         .c_str()),
              0);
    struct Case {
        std::string program, want;
        int installed;
    } cases[] = {
        {base + "build/bin/", base + "build/bin/", 0},
        {base + "usr/games/", base + "usr/share/games/quarrant/", 1},
        {base + "usr/games", base + "usr/share/games/quarrant/", 1},  // without its closing slash
        {base + "both/games/", base + "both/games/", 0},              // beside it comes first
        {base + "bare/bin/", base + "bare/bin/", 0},                  // nowhere: named beside it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        char out[500];
        EXPECT_EQ(plat_resource_folder_of(c.program.c_str(), out, sizeof out), c.installed);
        EXPECT_EQ(std::string(out), c.want);
    }
    // The test program's own, in the build folder.
    char app[500], res[500];
    ASSERT_EQ(plat_app_folder(app, sizeof app), 1);
    EXPECT_EQ(plat_resource_folder(res, sizeof res), 0);
    EXPECT_STREQ(res, app);
}

TEST(PlatformKeys, KeysGiveTheVirtualKeyCodesTheGameExpects) {
    struct {
        int sym, scancode;
        unsigned vk;
    } cases[] = {
        {'a', SDL_SCANCODE_A, 'A'},
        {'z', SDL_SCANCODE_Z, 'Z'},
        {'7', SDL_SCANCODE_7, '7'},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {SDLK_UP, SDL_SCANCODE_UP, 38},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_KP_1, SDL_SCANCODE_KP_1, 97},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, 104},
        {SDLK_F1, SDL_SCANCODE_F1, 112},
        {SDLK_F12, SDL_SCANCODE_F12, 123},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, 191},
        {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220},
        {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221},
        {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(plat_vk_of_sym(c.sym, c.scancode), c.vk) << c.sym;
}

TEST(PlatformClock, MillisecondsSinceTheMachineStarted) {
    uint32_t a = plat_tick_ms();
    SDL_Delay(20);
    uint32_t b = plat_tick_ms();
    EXPECT_GE(b - a, 19u);
    EXPECT_LT(b - a, 2000u);
    EXPECT_GT(a, 1000u);  // not time since the program started
}

TEST(PlatformSocket, AReadableSocketArrivesAsTheSocketMessage) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    plat_watch_socket(fd);
    plat_msg m;
    while (plat_peek_message(&m)) EXPECT_NE(m.msg, unsigned(PLAT_WM_SOCKET));  // nothing to read yet
    ASSERT_EQ(sendto(fd, "ATA1", 4, 0, reinterpret_cast<sockaddr*>(&a), sizeof a), 4);
    SDL_Delay(5);
    // One message per readable datagram; a handler that does not read still ends the pump.
    int socket_msgs = 0, passes = 0;
    while (plat_peek_message(&m) && passes++ < 1000) {
        if (m.msg != PLAT_WM_SOCKET) continue;
        socket_msgs++;
        EXPECT_EQ(m.lparam, 1);
    }
    EXPECT_EQ(socket_msgs, 100);
    char buf[8];
    EXPECT_EQ(recv(fd, buf, sizeof buf, 0), 4);
    while (plat_peek_message(&m)) EXPECT_NE(m.msg, unsigned(PLAT_WM_SOCKET));
    plat_watch_socket(-1);
    close(fd);
}

TEST(PlatformPaths, AFolderIsNoFileToOpen) {
    std::string dir = make_temp_dir("folder");
    ASSERT_EQ(system(("mkdir -p '" + dir + "Saved Games'").c_str()), 0);
    char out[500];
    EXPECT_EQ(plat_resolve_path((dir + "saved games").c_str(), out, 500), 0);
    EXPECT_EQ(std::string(out), dir + "Saved Games");
}

// A reader opens a regular file only, and never waits: a FIFO (whose plain open waits for a writer
// for ever), a device or a folder in a file's place is refused at once and said to be there;
// without no_link a link is followed to its file, with it refused.
TEST(PlatformPaths, ReadersOpenRegularFilesOnlyAndNeverWait) {
    std::string dir = make_temp_dir("kinds");
    write_file(dir + "file", "F");
    ASSERT_EQ(mkdir((dir + "folder").c_str(), 0755), 0);
    ASSERT_EQ(symlink((dir + "file").c_str(), (dir + "link").c_str()), 0);
    fifo_trap fifo(dir + "fifo");
    struct Case {
        std::string path;
        int no_link;
        bool opens;
        int found;
    } cases[] = {
        {dir + "file", 0, true, PLAT_FILE_REGULAR}, {dir + "file", 1, true, PLAT_FILE_REGULAR},
        {dir + "link", 0, true, PLAT_FILE_REGULAR}, {dir + "link", 1, false, PLAT_FILE_LINK},
        {dir + "fifo", 0, false, PLAT_FILE_OTHER},  {dir + "folder", 0, false, PLAT_FILE_OTHER},
        {"/dev/zero", 0, false, PLAT_FILE_OTHER},   {dir + "missing", 0, false, PLAT_FILE_MISSING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.no_link ? " (no link)" : ""));
        int found = -1;
        FILE* f = plat_open_file(c.path.c_str(), c.no_link, &found);
        EXPECT_EQ(f != nullptr, c.opens);
        EXPECT_EQ(found, c.found);
        if (f) {
            EXPECT_EQ(fgetc(f), 'F');
            fclose(f);
        }
    }
    // The game's own paths, with their case-blind match, the same.
    int found = -1;
    EXPECT_EQ(plat_fopen((dir + "FIFO").c_str(), "rb", &found), nullptr);
    EXPECT_EQ(found, PLAT_FILE_OTHER);
    FILE* f = plat_fopen((dir + "File").c_str(), "rb", &found);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(found, PLAT_FILE_REGULAR);
    fclose(f);
}

// The game's own file (the log) is written only as a regular file of its own: a link in its place
// is left alone with the file it points to, and neither a FIFO (whose plain open waits for a
// reader) nor a folder is opened.
TEST(PlatformPaths, TheGamesOwnFileIsNeverWrittenThroughALink) {
    std::string dir = make_temp_dir("own");
    write_file(dir + "precious", "the player's own");
    ASSERT_EQ(symlink((dir + "precious").c_str(), (dir + "link").c_str()), 0);
    ASSERT_EQ(symlink((dir + "nowhere").c_str(), (dir + "dangling").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir + "fifo").c_str(), 0644), 0);
    struct Case {
        const char* name;
        const char* why;
    } refused[] = {
        {"link", "it is a symbolic link, which is not written through"},
        {"dangling", "it is a symbolic link, which is not written through"},
        {"fifo", "it is not a regular file"},
        {"folder", "it is not a regular file"},
    };
    for (const Case& c : refused) {
        char why[200] = "";
        EXPECT_EQ(plat_open_own_file((dir + c.name).c_str(), 0, why, sizeof why), nullptr) << c.name;
        EXPECT_STREQ(why, c.why) << c.name;
    }
    EXPECT_EQ(read_file(dir + "precious"), "the player's own");
    struct stat st;
    EXPECT_NE(lstat((dir + "nowhere").c_str(), &st), 0) << "nothing is made where a link points";
    // A file of its own is made, emptied, or added to.
    write_file(dir + "log", "an older run");
    char why[200];
    for (int append : {0, 1}) {
        FILE* f = plat_open_own_file((dir + "log").c_str(), append, why, sizeof why);
        ASSERT_NE(f, nullptr) << why;
        fputs("line\n", f);
        fclose(f);
    }
    EXPECT_EQ(read_file(dir + "log"), "line\nline\n");
}

namespace {
// Of this thread alone: other threads of the test program touch their own memory meanwhile.
long page_faults() {
    rusage u;
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt;
}
}  // namespace

// A large block freed during start-up (a picture read, a working copy) is used again for the next
// one without the system handing out fresh pages; the system's defaults returned such a block and
// touched every page of the next one afresh.
TEST(PlatformMemory, AFreedLargeBlockIsUsedAgainWithoutFreshPages) {
#if defined(__SANITIZE_ADDRESS__)  // gcc's mark of the address sanitizer
    GTEST_SKIP() << "the address sanitizer keeps freed blocks aside on purpose";
#elif defined(__has_feature)  // clang's
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer keeps freed blocks aside on purpose";
#endif
#endif
    plat_prefer_large_pages();
    plat_prefer_large_pages();             // a second call changes nothing
    constexpr size_t n = size_t(9) << 20;  // a size no other test here allocates
    char* a = static_cast<char*>(malloc(n));
    ASSERT_NE(a, nullptr);
    memset(a, 1, n);
    EXPECT_EQ(a[n / 2] + a[n - 1], 2);  // read, so that the writes are made
    free(a);
    const long before = page_faults();
    char* b = static_cast<char*>(malloc(n));
    ASSERT_NE(b, nullptr);
    memset(b, 2, n);
    const long faults = page_faults() - before;
    EXPECT_EQ(b[n - 1], 2);
    free(b);
    EXPECT_LT(faults, long(n / 4096 / 16)) << "of " << n / 4096 << " pages";
}

// Started again and again in one process, as the tests start the game, the video system comes up
// each time with its window: the X11 driver, which now and then misses the display at its first
// try after an earlier start, is asked again.  (It runs in a real X window, window run
// platform_in_a_window; in the off-screen window it only shows that nothing else fails.)
TEST(PlatformWindow, TheVideoSystemStartsAgainAndAgain) {
    plat_shutdown();
    for (int k = 0; k < 40; ++k) {
        ASSERT_EQ(plat_video_init(), 1) << "start " << k << ": " << SDL_GetError();
        ASSERT_EQ(plat_create_window_gl("again", 320, 240, 32), 1) << "start " << k;
        plat_swap_buffers();
        plat_shutdown();
    }
}
