// Folder listing over temporary folder trees.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "records/shell_records.h"
#include "util/folder_listing.h"
#include "util/game_strings.h"
#include "support/temp_dir.h"

namespace {

// Owns one temporary folder for the length of a test. Names are joined straight onto root, so root
// has to end in a separator, and list_here relies on the same.
struct TempTree {
    std::string root;
    TempTree() : root(make_temp_dir("dir")) {}
    ~TempTree() { remove_temp_dir(root); }
    void file(const std::string& name) const {
        FILE* f = fopen((root + name).c_str(), "w");
        fclose(f);
    }
    void folder(const std::string& name) const { mkdir((root + name).c_str(), 0755); }
    // GetDirItems takes its folder from the global wrk_path, not from an argument, so this has to
    // run before the listing.
    void list_here() const { snprintf(wrk_path, sizeof wrk_path, "%s", root.c_str()); }
};

// Copies the first n entries of the global g_name, so n must be the count the latest GetDirItems
// returned.
std::vector<std::string> names(int n) {
    std::vector<std::string> v;
    v.reserve(size_t(n));
    for (int i = 0; i < n; ++i) v.push_back(g_name[i]);
    return v;
}

int g_alerts = 0;
std::string g_alert_line1;
void count_alert(int, const char* l1, const char*, const char*, const char*, int) {
    ++g_alerts;
    g_alert_line1 = l1;
}

}  // namespace

TEST(GetDirItems, SortsByteWiseAndDropsDotNames) {
    TempTree t;
    for (const char* n : {"b", "A", "a", ".hidden"}) t.file(n);
    t.folder("Zeta");
    t.list_here();
    int n = GetDirItems(8);
    // Byte order puts 'Z' (0x5A) before 'a' (0x61), so the folder Zeta lands between two files:
    // folders are not grouped apart.
    EXPECT_EQ(names(n), (std::vector<std::string>{"A", "Zeta", "a", "b"}));
    EXPECT_STREQ(g_id[0], "file");
    EXPECT_STREQ(g_id[1], "fold");
    EXPECT_EQ(g_is_folder[1], 16);
    EXPECT_EQ(g_is_folder[0], 0);
    EXPECT_EQ(std::string(g_path[0]), t.root + "A");
    EXPECT_EQ(std::string(g_path[1]), t.root + "Zeta/");
}

TEST(GetDirItems, ListingTypesFilter) {
    TempTree t;
    for (const char* n : {"theme.wav", "THEME.WAV", "theme.mp3", "wav", "xWAV", "campaign.tmp", "OLD.TMP",
                          ".campaign (saving\xE2\x80\xA6)"})
        t.file(n);
    t.folder("music");
    t.folder("Earth");
    t.list_here();
    struct Case {
        int type;
        std::vector<std::string> want;
    };
    // Type 15 takes folders and names whose last three letters are wav in either case; no dot is
    // needed, so wav and xWAV pass while theme.mp3 does not. Type 17 takes folders alone.
    const Case cases[] = {
        {15, {"Earth", "THEME.WAV", "music", "theme.wav", "wav", "xWAV"}},
        {17, {"Earth", "music"}},
        // the saved games: every one, whatever its name ends in; a save's temporary file (one cut
        // off midway) is hidden as every name beginning with a dot is
        {8, {"Earth", "OLD.TMP", "THEME.WAV", "campaign.tmp", "music", "theme.mp3", "theme.wav", "wav", "xWAV"}},
    };
    for (const auto& c : cases) {
        int n = GetDirItems(c.type);
        EXPECT_EQ(names(n), c.want) << "type " << c.type;
        for (int i = 0; i < n; ++i) {
            if (g_is_folder[i]) {
                EXPECT_EQ(g_path[i][strlen(g_path[i]) - 1], '/') << g_path[i];
            }
        }
    }
    EXPECT_EQ(takeit("ab", 15, 0), 0);  // shorter than an extension
    EXPECT_EQ(takeit(".x", 17, 16), 0);
}

TEST(GetDirItems, KeepsTheFirstThousandSorted) {
    TempTree t;
    for (int i = 0; i < 1200; ++i) {
        char n[16];
        // 7919 shares no factor with 1200, so the product modulo 1200 meets each of 0 to 1199
        // once, in scrambled order: 0, 719, 238. Four padded digits make byte order equal to
        // number order.
        snprintf(n, sizeof n, "f%04d", (i * 7919) % 1200);
        t.file(n);
    }
    t.list_here();
    int n = GetDirItems(8);
    ASSERT_EQ(n, 1000);
    for (int i = 1; i < n; ++i) EXPECT_LT(strcmp(g_name[i - 1], g_name[i]), 0) << i;
}

TEST(GetDirItems, LongNamesAreCutButThePathNamesTheEntry) {
    TempTree t;
    std::string longname(60, 'x');
    t.folder(longname);
    t.file(std::string(39, 'y'));
    t.list_here();
    int n = GetDirItems(8);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(strlen(g_name[0]), 39u);
    // g_name holds the first 39 of the 60 letters, while g_path keeps all 60; a name of exactly 39
    // stays whole.
    EXPECT_EQ(std::string(g_name[0]), std::string(39, 'x'));
    EXPECT_EQ(std::string(g_path[0]), t.root + longname + "/");
    EXPECT_EQ(std::string(g_name[1]), std::string(39, 'y'));
}

TEST(GetDirItems, MissingFolderIsEmptyAndAPathWithoutSeparatorIsFatal) {
    snprintf(wrk_path, sizeof wrk_path, "/tmp/qr_no_such_folder_here/");
    EXPECT_EQ(GetDirItems(8), 0);

    // /tmp exists, but without a closing separator it raises the alert, caught here by the hook.
    // The hook is global, so it is taken off again before the checks.
    util_alert_hook = count_alert;
    g_alerts = 0;
    snprintf(wrk_path, sizeof wrk_path, "/tmp");
    EXPECT_EQ(GetDirItems(8), 0);
    util_alert_hook = nullptr;
    EXPECT_EQ(g_alerts, 1);
    EXPECT_EQ(g_alert_line1, "Working path does not appear to be a directory!");
}

TEST(GetDirItems, ResourceSeparatorsAreAccepted) {
    TempTree t;
    t.folder("sub");
    t.folder("sub/Mars");
    // the folder named with ':' separators, as the resource paths are written
    std::string p = t.root + "sub:";
    // The closing ':' also serves as the separator GetDirItems requires at the end of wrk_path.
    snprintf(wrk_path, sizeof wrk_path, "%s", p.c_str());
    int n = GetDirItems(17);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(g_name[0], "Mars");
}

TEST(GetDirItems, LinksToFoldersAreFolders) {
    TempTree t;
    t.folder("real");
    t.file("plain");
    ASSERT_EQ(symlink((t.root + "real").c_str(), (t.root + "linked").c_str()), 0);
    ASSERT_EQ(symlink((t.root + "plain").c_str(), (t.root + "linkfile").c_str()), 0);
    t.list_here();
    int n = GetDirItems(17);
    // The link's target decides: linked counts as a folder, while linkfile, which leads to a plain
    // file, is left out.
    EXPECT_EQ(names(n), (std::vector<std::string>{"linked", "real"}));
}
