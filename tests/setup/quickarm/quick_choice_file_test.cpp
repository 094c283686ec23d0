// The file that keeps the Quick Game choices for the next start: written as the other settings
// files are, so that nothing in its place is written through and a refusing disk leaves the old one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/platform.h"
#include "records/ataw_records.h"
#include "records/game_records.h"
#include "setup/quick_choice.h"
#include "support/temp_dir.h"
#include "util/alert.h"

namespace {

std::string read_whole(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
void write_whole(const std::string& p, const std::string& b) { std::ofstream(p, std::ios::binary) << b; }
bool is_link(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
bool exists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

struct QuickChoiceFile : ::testing::Test {
    std::string dir;
    ata2_struct rows_before[QUICK_CHOICE_ROWS];
    sta1_struct sta1_before;
    void SetUp() override {
        for (int i = 0; i < QUICK_CHOICE_ROWS; ++i) rows_before[i] = ata2[i];  // given back at the end
        sta1_before = sta1;
        bool made = false;
        dir = make_temp_dir("quick_choice", &made);
        ASSERT_TRUE(made);
        for (int i = 0; i < QUICK_CHOICE_ROWS; ++i) {
            ata2[i] = ata2_struct{};
            ata2[i].type = i == 0 ? CLASS_AGAMEMNON : NO_CLASS;
        }
        ata2[0].wpn_opt[0] = 3;
        sta1.a = 0;
        sta1.time_of_day = 2;
        snprintf(sta1.pla_name, sizeof sta1.pla_name, "%s", "proving_grounds");
        quick_choice_keep();
    }
    void TearDown() override {
        plat_test_write_room = -1;
        xer.close();
        quick_choice_forget();
        for (int i = 0; i < QUICK_CHOICE_ROWS; ++i) ata2[i] = rows_before[i];
        sta1 = sta1_before;
        remove_temp_dir(dir);
    }
};

struct Refusal {
    const char* name;
    // makes what stands in the file's place; returns the file whose bytes must stay as they are
    std::string (*make)(const std::string& dir, const std::string& file);
    long room;        // bytes the disk takes (-1: as much as asked)
    bool stays_link;  // the file's name is a symbolic link and must stay one
};

const Refusal refusals[] = {
    {"a symbolic link to another file",
     [](const std::string& d, const std::string& f) {
         write_whole(d + "elsewhere", "somebody else's file");
         EXPECT_EQ(symlink((d + "elsewhere").c_str(), f.c_str()), 0);
         return d + "elsewhere";
     },
     -1, true},
    {"a dangling symbolic link",
     [](const std::string& d, const std::string& f) {
         EXPECT_EQ(symlink((d + "not yet").c_str(), f.c_str()), 0);
         return d + "not yet";
     },
     -1, true},
    {"a folder",
     [](const std::string&, const std::string& f) {
         EXPECT_EQ(mkdir(f.c_str(), 0755), 0);
         write_whole(f + "/inside", "kept");
         return f + "/inside";
     },
     -1, false},
    {"a full disk",
     [](const std::string&, const std::string& f) {
         write_whole(f, "the old choices");
         return f;
     },
     0, false},
    {"a disk that fills midway",
     [](const std::string&, const std::string& f) {
         write_whole(f, "the old choices");
         return f;
     },
     100, false},
    {"a folder in place of the temporary file",
     [](const std::string&, const std::string& f) {
         write_whole(f, "the old choices");
         EXPECT_EQ(mkdir((f + ".tmp").c_str(), 0755), 0);
         return f;
     },
     -1, false},
};

}  // namespace

// Whatever stands in the way, the old bytes stay, no half file or temporary file is left, a link
// stays a link, and the log says what could not be written and why.
TEST_F(QuickChoiceFile, RefusedWritesKeepWhatWasThereAndAreLogged) {
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const std::string sub = dir + "case" + std::to_string(&r - refusals) + "/";
        ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
        char file[500];
        quick_choice_path((sub + "Quarrant1.prf").c_str(), file, sizeof file);
        const std::string kept = r.make(sub, file);
        const std::string before = read_whole(kept);
        xer.open((sub + "Error.out").c_str(), std::ios::out | std::ios::trunc);
        plat_test_write_room = r.room;
        EXPECT_EQ(quick_choice_write(file), 0);
        plat_test_write_room = -1;
        xer.close();
        EXPECT_EQ(read_whole(kept), before);
        EXPECT_EQ(is_link(file), r.stays_link) << "what stood in the file's place was replaced";
        if (strstr(r.name, "temporary") == nullptr) {
            EXPECT_FALSE(exists(std::string(file) + ".tmp")) << "a temporary file is left";
        }
        const std::string said = read_whole(sub + "Error.out");
        EXPECT_NE(said.find(std::string("Could not write ") + file + " ("), std::string::npos) << said;
    }
}

// Where nothing stands in the way (a temporary file left by a run cut off is no obstacle) the
// file is written whole and read back as it was kept.
TEST_F(QuickChoiceFile, AGoodWriteReadsBack) {
    char file[500];
    quick_choice_path((dir + "Quarrant1.prf").c_str(), file, sizeof file);
    write_whole(std::string(file) + ".tmp", "left by a kill");
    ASSERT_EQ(quick_choice_write(file), 1);
    EXPECT_EQ(read_whole(file).size(), QUICK_CHOICE_BYTES);
    EXPECT_FALSE(exists(std::string(file) + ".tmp"));
    ata2[0].type = CLASS_TITANIC;
    sta1.time_of_day = 0;
    quick_choice_forget();
    ASSERT_EQ(quick_choice_read(file), 1);
    ASSERT_TRUE(quick_choice_restore());
    EXPECT_EQ(ata2[0].type, CLASS_AGAMEMNON);
    EXPECT_EQ(ata2[0].wpn_opt[0], 3);
    EXPECT_EQ(sta1.time_of_day, 2);
    EXPECT_STREQ(sta1.pla_name, "proving_grounds");
}

namespace {
int g_choice_alerts = 0;
void count_alert(int, const char*, const char*, const char*, const char*, int) { ++g_choice_alerts; }
}  // namespace

// A FIFO in the file's place (a plain open waits for a writer for ever) is no file of kept choices:
// it is not read, nor written, and the Quick Game starts afresh without a word.
TEST_F(QuickChoiceFile, AFifoInTheFilesPlaceIsNeitherReadNorWaitedFor) {
    char file[500];
    quick_choice_path((dir + "Quarrant1.prf").c_str(), file, sizeof file);
    fifo_trap fifo(file);
    quick_choice_forget();
    g_choice_alerts = 0;
    util_alert_hook = count_alert;
    EXPECT_EQ(quick_choice_read(file), 0);
    util_alert_hook = nullptr;
    EXPECT_EQ(g_choice_alerts, 0) << "the FIFO was waited for and read as a damaged file";
    EXPECT_FALSE(quick_choice_restore());
    xer.open((dir + "Error.out").c_str(), std::ios::out | std::ios::trunc);
    EXPECT_EQ(quick_choice_write(file), 0);
    xer.close();
    struct stat st;
    ASSERT_EQ(lstat(file, &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
