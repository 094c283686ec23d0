#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "util/alert.h"
#include "support/prefs_defaults.h"
#include "util/data_file.h"
#include "util/preferences.h"
#include "util_fixture.h"

namespace {

std::string le32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string lef(float v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
int32_t i32_at(const std::string& b, size_t off) {
    int32_t v;
    memcpy(&v, b.data() + off, 4);
    return v;
}
float f32_at(const std::string& b, size_t off) {
    float v;
    memcpy(&v, b.data() + off, 4);
    return v;
}

const char* GEN = "Quarrant1.prf";
const char* RES = "Quarrant Resolution.prf";

std::string display_file(float x, float y, float c, int setres, int lang, int version = 3) {
    return "i" + le32(version) + lef(x) + lef(y) + lef(c) + le32(setres) + le32(lang);
}

struct Prefs : UtilTest {
    void SetUp() override {
        UtilTest::SetUp();
        prefs_defaults::start_up();
        inf_use = 0;
    }
};

}  // namespace

TEST_F(Prefs, MissingFilesLeaveTheDefaults) {
    EXPECT_EQ(handle_prefs(PREFS_DISPLAY, PREFS_READ, path(RES)), 0);
    EXPECT_EQ(handle_prefs(PREFS_GENERAL, PREFS_READ, path(GEN)), 0);
    EXPECT_EQ(mnw.xres, 1024);
    EXPECT_EQ(mnw.yres_req, 768);
    EXPECT_EQ(mnw.cres_req, 16);
    EXPECT_EQ(sta1.difficulty, 3);
    EXPECT_EQ(mnw.joy_AXIS_use[1], 2);
    EXPECT_EQ(mnw.prd, 0.08f);
    mnw.prd = 0.0005f;
    handle_prefs(PREFS_GENERAL, PREFS_READ, path(GEN));
    EXPECT_EQ(mnw.prd, 0.001f);
    EXPECT_TRUE(alerts_seen().empty());
}

// The four field transfers read their own number of bytes as they lie, whatever order mark the
// file had; with apply 0 they skip the field, and an operation other than read or write does nothing.
TEST_F(Prefs, FieldTransfersTakeTheirBytesAndStoreOnlyWhenAsked) {
    const std::string fields = le32(-7) + lef(2.5f) + "Q" + std::string("ab\0cdefg", 8);
    put_file("fields", fields + le32(123456) + lef(-0.75f) + "R" + std::string("wxyz\0uvw", 8) + le32(42) + "!");
    inf[0].close();
    inf[0].clear();
    inf[0].open(dir + "fields", std::ios::in | std::ios::binary);
    ASSERT_TRUE(inf[0].good());
    rev_inf_bin = 1;
    struct Pass {
        int apply, opr;
        int i;
        float f;
        char c;
        const char* s;
    } passes[] = {
        {1, PREFS_READ, -7, 2.5f, 'Q', "ab"},  // each field as it lies
        {0, 3, 1, 1, '-', "kept"},             // another operation: nothing read or stored
        {0, PREFS_READ, 1, 1, '-', "kept"},    // skipped: read but not stored
    };
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.opr * 10 + p.apply);
        int i = 1;
        float f = 1;
        char c = '-';
        char text[500] = "kept";
        xint_io(p.apply, &i, p.opr);
        xflt_io(p.apply, &f, p.opr);
        xchr_io(p.apply, &c, p.opr);
        xstr_io(p.apply, text, p.opr, 8);
        EXPECT_EQ(i, p.i);
        EXPECT_EQ(f, p.f);
        EXPECT_EQ(c, p.c);
        EXPECT_STREQ(text, p.s);
    }
    // the skip took exactly the four fields: the stream stands at the next ones
    int i = 0;
    char c = 0;
    xint_io(1, &i, PREFS_READ);
    xchr_io(1, &c, PREFS_READ);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(c, '!');
    rev_inf_bin = 0;
    inf[0].close();
}

TEST_F(Prefs, GeneralFileByteByByteAndBack) {
    mnw.sercom = 0x11;
    net.use_ip[12] = 1;
    strcpy(net.str_ipad_them[1], "192.168.1.20");
    set.drive_help_up = 0;
    sta1.difficulty = 5;
    sta1.max_flt_ton = 123456.5f;
    sta2.size = 7;
    set.galaxy_help_up = 0;
    mnw.tres = 3;
    for (int i = 0; i < 15; i++) {
        mnw.joy_AXIS_use[i] = 100 + i;
        mnw.joy_rev_axis[i] = i & 1;
        mnw.lo_raw_dat[i] = -1.0f - i;
        mnw.hi_raw_dat[i] = 1.0f + i;
    }
    for (int i = 0; i < 64; i++) mnw.joy_BUTN_use[i] = 200 + i;
    ASSERT_EQ(handle_prefs(PREFS_GENERAL, PREFS_WRITE, path(GEN)), 1);
    std::string b = file_bytes(GEN);
    ASSERT_EQ(b.size(), 549u);
    EXPECT_EQ(b.substr(0, 5), "i" + le32(640));
    const struct {
        size_t off;
        int32_t v;
    } ints[] = {{5, 0x11}, {9, 1},     {29, 0},    {33, 5},    {41, 7},  {45, 0}, {49, 3},
                {53, 100}, {109, 114}, {113, 200}, {365, 263}, {369, 0}, {373, 1}};
    for (const auto& e : ints) EXPECT_EQ(i32_at(b, e.off), e.v) << "offset " << e.off;
    EXPECT_EQ(b.substr(13, 16), std::string("192.168.1.20\0\0\0\0", 16));
    EXPECT_EQ(f32_at(b, 37), 123456.5f);
    EXPECT_EQ(f32_at(b, 429), -1.0f);
    EXPECT_EQ(f32_at(b, 485), -15.0f);
    EXPECT_EQ(f32_at(b, 489), 1.0f);
    EXPECT_EQ(f32_at(b, 545), 15.0f);

    // Read back into fresh defaults and write again: the same 549 bytes.
    prefs_defaults::start_up();
    ASSERT_EQ(handle_prefs(PREFS_GENERAL, PREFS_READ, path(GEN)), 1);
    EXPECT_STREQ(net.str_ipad_them[1], "192.168.1.20");
    EXPECT_EQ(mnw.joy_BUTN_use[63], 263);
    ASSERT_EQ(handle_prefs(PREFS_GENERAL, PREFS_WRITE, path("again.prf")), 1);
    EXPECT_EQ(file_bytes("again.prf"), b);

    // Another version is ignored quietly.
    std::string old = b;
    old.replace(1, 4, le32(639));
    put_file(GEN, old);
    prefs_defaults::start_up();
    EXPECT_EQ(handle_prefs(PREFS_GENERAL, PREFS_READ, path(GEN)), 0);
    EXPECT_EQ(sta1.difficulty, 3);
    EXPECT_TRUE(alerts_seen().empty());
}

TEST_F(Prefs, DisplayFileWritesTheRequestAndReadsIntoUse) {
    mnw.xres_req = 1280;
    mnw.yres_req = 1024;
    mnw.cres_req = 32;
    mnw.lang = 4;
    ASSERT_EQ(handle_prefs(PREFS_DISPLAY, PREFS_WRITE, path(RES)), 1);
    EXPECT_EQ(file_bytes(RES), display_file(1280, 1024, 32, 1, 4));
    EXPECT_EQ(mnw.xres_req, 1024);  // back to the resolution in use
    EXPECT_EQ(mnw.cres_req, 16);

    const struct {
        float x, y;
        float want_x, want_y;
    } c[] = {{800, 600, 1024, 768},    {1280, 1024, 1280, 1024}, {12000, 900, 1024, 900},
             {1600, 99999, 1600, 768}, {NAN, 1024, 1024, 1024},  {1280, -NAN, 1280, 768}};
    for (const auto& e : c) {
        prefs_defaults::start_up();
        put_file(RES, display_file(e.x, e.y, 24, 0, 2));
        ASSERT_EQ(handle_prefs(PREFS_DISPLAY, PREFS_READ, path(RES)), 1);
        EXPECT_EQ(mnw.xres, e.want_x) << e.x;
        EXPECT_EQ(mnw.yres, e.want_y) << e.y;
        EXPECT_EQ(mnw.xres_req, e.want_x);
        EXPECT_EQ(mnw.cres_req, 24);
        EXPECT_EQ(mnw.setres, 0);
        EXPECT_EQ(mnw.lang, 2);
    }

    // The reset left after a failed display set-up is ignored.
    prefs_defaults::start_up();
    put_file(RES, "i" + le32(-999));
    EXPECT_EQ(handle_prefs(PREFS_DISPLAY, PREFS_READ, path(RES)), 0);
    EXPECT_EQ(mnw.xres, 1024);
    EXPECT_TRUE(alerts_seen().empty());
}

TEST_F(Prefs, DamagedFilesKeepTheDefaultsAndAreRepaired) {
    std::string good_gen = "i" + le32(640) + std::string(544, '\0');
    const struct {
        const char* what;
        const char* name;
        std::string content;
        size_t good_size;
    } c[] = {
        {"empty general", GEN, "", 549},
        {"foreign general", GEN, "#!/bin/sh\necho hello\n", 549},
        {"general cut in its version", GEN, "i\x80\x02", 549},
        {"general cut in its payload", GEN, good_gen.substr(0, 300), 549},
        {"display cut in its payload", RES, display_file(1280, 1024, 32, 0, 3).substr(0, 20), 25},
        {"foreign display", RES, "MZ\x90", 25},
    };
    for (const auto& e : c) {
        prefs_defaults::start_up();
        alerts_seen().clear();
        put_file(e.name, e.content);
        int prf = e.name == GEN ? PREFS_GENERAL : PREFS_DISPLAY;
        EXPECT_EQ(handle_prefs(prf, PREFS_READ, path(e.name)), 0) << e.what;
        EXPECT_EQ(mnw.xres, 1024) << e.what;
        EXPECT_EQ(mnw.setres, 1) << e.what;
        EXPECT_EQ(sta1.difficulty, 3) << e.what;
        EXPECT_EQ(mnw.joy_AXIS_use[0], 1) << e.what;
        EXPECT_EQ(mnw.prd, 0.08f) << e.what;
        ASSERT_EQ(alerts_seen().size(), 1u) << e.what;
        EXPECT_EQ(alerts_seen()[0].type, 15) << e.what;
        EXPECT_EQ(alerts_seen()[0].l[1], dir + e.name);
        // A good file stands in its place, and the next start reads it without a word.
        EXPECT_EQ(file_bytes(e.name).size(), e.good_size) << e.what;
        alerts_seen().clear();
        EXPECT_EQ(handle_prefs(prf, PREFS_READ, path(e.name)), 1) << e.what;
        EXPECT_TRUE(alerts_seen().empty()) << e.what;
    }
}

TEST_F(Prefs, FieldsFromTheFileStayInTheirBounds) {
    // An address of 16 characters without a terminator stays within its 16 bytes.
    std::string b = "i" + le32(640) + std::string(544, '\0');
    b.replace(13, 16, chars(16, '7'));
    b.replace(49, 4, le32(99));  // texture level
    put_file(GEN, b);
    strcpy(net.str_ipad_them[2], "keep");
    ASSERT_EQ(handle_prefs(PREFS_GENERAL, PREFS_READ, path(GEN)), 1);
    EXPECT_EQ(std::string(net.str_ipad_them[1]), chars(15, '7'));
    EXPECT_STREQ(net.str_ipad_them[2], "keep");
    EXPECT_EQ(mnw.tres, 5);
    b.replace(49, 4, le32(-3));
    put_file(GEN, b);
    handle_prefs(PREFS_GENERAL, PREFS_READ, path(GEN));
    EXPECT_EQ(mnw.tres, 0);

    // A language outside the six asks the player again, as a negative one does.
    const struct { int stored, want; } lang[] = {{0, 0}, {5, 5}, {6, -1}, {1000000, -1}, {-1, -1}, {-77, -1}};
    for (const auto& e : lang) {
        put_file(RES, display_file(1024, 768, 16, 1, e.stored));
        ASSERT_EQ(handle_prefs(PREFS_DISPLAY, PREFS_READ, path(RES)), 1);
        EXPECT_EQ(mnw.lang, e.want) << e.stored;
    }
    EXPECT_TRUE(alerts_seen().empty());

    handle_prefs(2, PREFS_READ, path(GEN));
    handle_prefs(PREFS_GENERAL, 9, path(GEN));
    ASSERT_EQ(alerts_seen().size(), 2u);
    EXPECT_EQ(alerts_seen()[0].l[0], "Bad pref arg!");
    EXPECT_EQ(alerts_seen()[1].type, 16);
}

TEST_F(Prefs, EveryCutOfAGoodFileIsHarmless) {
    for (int prf : {PREFS_GENERAL, PREFS_DISPLAY}) {
        const char* name = prf == PREFS_GENERAL ? GEN : RES;
        mnw.xres_req = 1600;
        mnw.lang = 3;
        sta1.difficulty = 1;
        ASSERT_EQ(handle_prefs(prf, PREFS_WRITE, path(name)), 1);
        const std::string good = file_bytes(name);
        for (size_t n = 0; n < good.size(); n++) {
            prefs_defaults::start_up();
            alerts_seen().clear();
            put_file(name, good.substr(0, n));
            ASSERT_EQ(handle_prefs(prf, PREFS_READ, path(name)), 0) << name << " cut at " << n;
            ASSERT_EQ(alerts_seen().size(), 1u) << n;
            ASSERT_EQ(alerts_seen()[0].type, 15) << n;
            ASSERT_EQ(mnw.xres, 1024) << n;
            ASSERT_EQ(mnw.lang, 0) << n;
            ASSERT_EQ(sta1.difficulty, 3) << n;
            ASSERT_EQ(file_bytes(name).size(), good.size()) << n;
        }
    }
}

namespace {

// What a settings folder can hold in place of a preferences file, or how its disk can fail.
struct Refusal {
    const char* name;
    // Makes the hostile place for file `name` in folder `dir`; returns what must stay unchanged.
    std::string (*make)(const std::string& dir, const std::string& name);
    long room;  // bytes the disk takes (-1: as much as asked)
};

std::string read_whole(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
void write_whole(const std::string& p, const std::string& b) { std::ofstream(p, std::ios::binary) << b; }

const Refusal refusals[] = {
    {"a symbolic link to another file",
     [](const std::string& d, const std::string& n) {
         write_whole(d + "elsewhere", "somebody else's file");
         EXPECT_EQ(symlink((d + "elsewhere").c_str(), (d + n).c_str()), 0);
         return d + "elsewhere";
     },
     -1},
    {"a dangling symbolic link",
     [](const std::string& d, const std::string& n) {
         EXPECT_EQ(symlink((d + "not yet").c_str(), (d + n).c_str()), 0);
         return d + "not yet";
     },
     -1},
    {"a folder",
     [](const std::string& d, const std::string& n) {
         EXPECT_EQ(mkdir((d + n).c_str(), 0755), 0);
         write_whole(d + n + "/inside", "kept");
         return d + n + "/inside";
     },
     -1},
    {"a full disk",
     [](const std::string& d, const std::string& n) {
         write_whole(d + n, "the old settings");
         return d + n;
     },
     0},
    {"a disk that fills midway",
     [](const std::string& d, const std::string& n) {
         write_whole(d + n, "the old settings");
         return d + n;
     },
     100},
    {"a folder in place of the temporary file",
     [](const std::string& d, const std::string& n) {
         write_whole(d + n, "the old settings");
         EXPECT_EQ(mkdir((d + n + ".tmp").c_str(), 0755), 0);
         return d + n;
     },
     -1},
};

}  // namespace

// A settings write that the folder or the disk refuses keeps what was there (a file it does not
// own is never written through), leaves no half file or temporary file, says why in the log, and
// tells the player once a run: Quit writes the general file and shutdown the display file next to
// it, and one notice says so.
TEST_F(Prefs, RefusedWritesKeepTheOldFileAndAreToldOnce) {
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        alerts_seen().clear();
        prefs_new_run();
        const std::string sub = dir + std::string("case") + std::to_string(&r - refusals) + "/";
        ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
        const std::string kept_gen = r.make(sub, GEN), kept_res = r.make(sub + "", std::string(RES));
        const std::string before_gen = read_whole(kept_gen), before_res = read_whole(kept_res);
        const std::string log = sub + "Error.out";
        xer.open(log, std::ios::out | std::ios::trunc);
        plat_test_write_room = r.room;
        char gen[500], res[500];
        snprintf(gen, sizeof gen, "%s%s", sub.c_str(), GEN);
        snprintf(res, sizeof res, "%s%s", sub.c_str(), RES);
        EXPECT_EQ(handle_prefs(PREFS_GENERAL, PREFS_WRITE, gen), 0);
        EXPECT_EQ(handle_prefs(PREFS_DISPLAY, PREFS_WRITE, res), 0);
        plat_test_write_room = -1;
        xer.close();
        EXPECT_EQ(read_whole(kept_gen), before_gen);
        EXPECT_EQ(read_whole(kept_res), before_res);
        if (strstr(r.name, "temporary") == nullptr) {
            struct stat st;
            EXPECT_NE(lstat((sub + GEN + ".tmp").c_str(), &st), 0) << "a temporary file is left";
        }
        ASSERT_EQ(alerts_seen().size(), 1u) << "one notice for both files";
        EXPECT_EQ(alerts_seen()[0].type, 15);
        EXPECT_NE(alerts_seen()[0].l[1].find(GEN), std::string::npos);
        const std::string said = read_whole(log);
        for (const char* name : {GEN, RES}) {
            const std::string want = std::string("Could not write ") + sub + name + " (";
            EXPECT_NE(said.find(want), std::string::npos) << said;
        }
    }
    // Where nothing stands in the way the files are written whole, and no temporary file stays.
    alerts_seen().clear();
    ASSERT_EQ(handle_prefs(PREFS_GENERAL, PREFS_WRITE, path(GEN)), 1);
    ASSERT_EQ(handle_prefs(PREFS_DISPLAY, PREFS_WRITE, path(RES)), 1);
    EXPECT_EQ(file_bytes(GEN).size(), 549u);
    EXPECT_EQ(file_bytes(RES).size(), 25u);
    struct stat st;
    EXPECT_NE(stat((dir + GEN + ".tmp").c_str(), &st), 0);
    EXPECT_TRUE(alerts_seen().empty());
}

// A folder the game may not write in.  No permission stops the administrator: for it the folder
// is a read-only file system, mounted in a child process's own mount namespace (gone with it).
TEST_F(Prefs, AReadOnlyFolderKeepsTheOldFile) {
    prefs_new_run();  // a refusal earlier in this process was told already
    if (geteuid() != 0) {
        put_file(GEN, "the old settings");
        ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
        EXPECT_EQ(handle_prefs(PREFS_GENERAL, PREFS_WRITE, path(GEN)), 0);
        chmod(dir.c_str(), 0755);
        EXPECT_EQ(file_bytes(GEN), "the old settings");
        EXPECT_EQ(alerts_seen().size(), 1u);
        return;
    }
    const std::string ro = dir + "read-only/";
    ASSERT_EQ(mkdir(ro.c_str(), 0755), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // 10: no namespace or mount for this run; 1..: the check that failed; 0: all held
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", ro.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(10);
        std::ofstream(ro + GEN, std::ios::binary) << "the old settings";
        if (mount("tmpfs", ro.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) _exit(10);
        alerts_seen().clear();
        char gen[500];
        snprintf(gen, sizeof gen, "%s%s", ro.c_str(), GEN);
        if (handle_prefs(PREFS_GENERAL, PREFS_WRITE, gen) != 0) _exit(1);
        std::ifstream f(ro + GEN, std::ios::binary);
        if (std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()) != "the old settings")
            _exit(2);
        if (alerts_seen().size() != 1u) _exit(3);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "no mount namespace for a read-only file system here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write was not refused, 2: the old file changed, 3: not told once";
}
