#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "records/shell_records.h"
#include "util/alert.h"
#include "util/data_file.h"
#include "util_fixture.h"

using DataFile = UtilTest;

namespace {
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += (char)v;
    return s;
}
}  // namespace

TEST_F(DataFile, HeaderIsCheckedBeforeThePayload) {
    const std::string fatal_version = "The following file is the wrong version for this version of Orvida:";
    const struct {
        const char* what;
        std::string content;
        int kind, version, alert_bad;
        int want;
        const char* alert;  // first line of the alert raised, or null
    } c[] = {
        {"good binary", bytes({'i', 1, 0, 0, 0, 7, 0, 0, 0}), 19, 1, 1, 1, nullptr},
        {"big-endian binary", bytes({'a', 0, 0, 0, 1, 0, 0, 0, 7}), 19, 1, 1, 1, nullptr},
        {"wrong mark", bytes({'x', 1, 0, 0, 0}), 19, 1, 1, 0, nullptr},
        {"empty file", "", 19, 1, 1, 0, nullptr},
        {"wrong version, quiet", bytes({'i', 2, 0, 0, 0}), 19, 1, 0, 0, nullptr},
        {"wrong version, fatal", bytes({'i', 2, 0, 0, 0}), 19, 1, 1, 0, fatal_version.c_str()},
        {"cut inside the version", "i", 19, 1, 0, 0, "File-scanning error!"},
        {"version not read when 0", "i", 19, 0, 0, 1, nullptr},
        {"good text", "I\n3 version\n12\n", 0, 3, 1, 1, nullptr},
        {"text with CR ends", "A\r3 version\r12\r", 0, 3, 1, 1, nullptr},
        {"text wrong version, quiet", "I\n2 version\n", 0, 3, 0, 0, nullptr},
        {"text wrong letter", "X\n3 version\n", 0, 3, 1, 0, nullptr},
    };
    for (const auto& e : c) {
        alerts_seen().clear();
        put_file("f.dat", e.content);
        inf_use = 0;
        EXPECT_EQ(inf_open(path("f.dat"), e.kind, e.version, e.alert_bad), e.want) << e.what;
        if (e.alert) {
            ASSERT_EQ(alerts_seen().size(), 1u) << e.what;
            EXPECT_EQ(alerts_seen()[0].l[0], e.alert) << e.what;
            EXPECT_EQ(alerts_seen()[0].type, 16);
            // the wrong-version alert names the file on its second line, the scan error on its fourth
            EXPECT_EQ(alerts_seen()[0].l[e.alert == fatal_version ? 1 : 3], dir + "f.dat");
        } else {
            EXPECT_TRUE(alerts_seen().empty()) << e.what;
        }
        if (e.want && e.version > 0) {
            if (e.kind == 0) {
                EXPECT_STREQ(C_s, "version") << e.what;
            }
            EXPECT_EQ(intscan("payload"), e.kind == 0 ? 12 : 7) << e.what;
        }
    }
    EXPECT_EQ(inf_open(path("missing.dat"), 19, 1, 1), 0);
    inf_use = 2;
    alerts_seen().clear();
    EXPECT_EQ(inf_open(path("f.dat"), 0, 3, 1), 0);
    ASSERT_EQ(alerts_seen().size(), 1u);
    EXPECT_EQ(alerts_seen()[0].l[0], "Bad file-use index!");
    inf_use = 0;
}

TEST_F(DataFile, ByteOrderFollowsTheLastMark) {
    float f = 2.5f;
    unsigned char fb[4];
    memcpy(fb, &f, 4);
    put_file("be.dat", bytes({'a', 0, 0, 0, 1, 0, 0, 1, 2, fb[3], fb[2], fb[1], fb[0]}));
    put_file("le.dat", bytes({'i', 1, 0, 0, 0, 2, 1, 0, 0}));
    inf_use = 0;
    ASSERT_EQ(inf_open(path("be.dat"), 20, 1, 1), 1);
    EXPECT_EQ(rev_inf_bin, 1);
    EXPECT_EQ(intscan("be"), 0x0102);
    EXPECT_EQ(fltscan("be"), 2.5f);
    ASSERT_EQ(inf_open(path("le.dat"), 20, 1, 1), 1);
    EXPECT_EQ(rev_inf_bin, 0);
    EXPECT_EQ(intscan("le"), 0x0102);
    // Past the last number: quiet labels close the stream, others are fatal.
    EXPECT_EQ(intscan("prefs"), 0);
    EXPECT_TRUE(alerts_seen().empty());
    ASSERT_EQ(inf_open(path("le.dat"), 20, 1, 1), 1);
    intscan("le");
    intscan("le.dat");
    ASSERT_EQ(alerts_seen().size(), 1u);
    EXPECT_EQ(alerts_seen()[0].l[0], "File-scanning error!");
    EXPECT_EQ(alerts_seen()[0].l[2], "file:");
    EXPECT_EQ(alerts_seen()[0].l[3], "le.dat");

    unsigned char r[4] = {1, 2, 3, 4};
    rev_byte_order4(r);
    EXPECT_TRUE(r[0] == 4 && r[1] == 3 && r[2] == 2 && r[3] == 1);
}

TEST_F(DataFile, WriterHeadersAndPaths) {
    ASSERT_EQ(ouf_open(path("game.SAV"), 19, 1), 1);
    ouf.close();
    EXPECT_STREQ(path_buf + dir.size(), "game.sav");
    EXPECT_EQ(file_bytes("game.sav"), bytes({0x69, 1, 0, 0, 0}));
    ASSERT_EQ(ouf_open(path("menu.txt"), 0, 3), 1);
    ouf << 1.5f << "\n";
    ouf.close();
    EXPECT_EQ(file_bytes("menu.txt"), "I\n3 version\n1.500000\n");
    // Files whose names differ only in case are the same file, for reading and for replacing.
    put_file("Quarrant1.prf", "old");
    ASSERT_EQ(ouf_open(path("QUARRANT1.PRF"), 20, 640), 1);
    ouf.close();
    EXPECT_EQ(file_bytes("Quarrant1.prf"), bytes({'i', 0x80, 2, 0, 0}));
    inf_use = 0;
    EXPECT_EQ(inf_open(path("quarrant1.PRF"), 20, 640, 1), 1);
    EXPECT_TRUE(alerts_seen().empty());

    // Only a path longer than three characters has its last three lower-cased.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    char three[500] = "ABC", four[500] = "ABCD";
    EXPECT_EQ(ouf_open(three, 19, 1), 1);
    ouf.close();
    EXPECT_EQ(ouf_open(four, 19, 1), 1);
    ouf.close();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_STREQ(three, "ABC");
    EXPECT_STREQ(four, "Abcd");
    EXPECT_EQ(file_bytes("ABC").size(), 5u);
    EXPECT_EQ(file_bytes("Abcd").size(), 5u);

    // A missing folder: the save-failure notice, and the program goes on.
    EXPECT_EQ(ouf_open(path("no such folder/x.dat"), 19, 1), 0);
    ASSERT_EQ(alerts_seen().size(), 1u);
    EXPECT_EQ(alerts_seen()[0].type, 15);
    EXPECT_EQ(alerts_seen()[0].l[1], dir + "no such folder/x.dat");

    const struct {
        const char* in;
        const char* want;
    } p[] = {
        {"C:Quarrant Resources:menus:", "C:Quarrant Resources/menus/"},
        {"t_ataws:01-genesis", "t_ataws/01-genesis"},
        {"ab\\c:d", "ab/c/d"},
        {"::x", "::x"},
    };
    for (const auto& e : p) {
        char buf[500];
        strcpy(buf, e.in);
        set_dir_chars(buf);
        EXPECT_STREQ(buf, e.want) << e.in;
    }
}

TEST_F(DataFile, TextScanners) {
    put_file("t.txt", "I\n1 version\n   hello world\n\n" + chars(600, 'L') + "\n  alpha beta\n" + chars(50, 'w') +
                          " 42 -3.25 tail\nlast");
    inf_use = 1;
    ASSERT_EQ(inf_open(path("t.txt"), 0, 1, 1), 1);
    char s[500];
    strscan(s, 500);
    EXPECT_STREQ(s, "hello world");
    strscan(s, 500);
    EXPECT_STREQ(s, "");
    strscan(s, 500);
    EXPECT_EQ(std::string(s), chars(498, 'L'));  // the whole line is consumed
    char w[40];
    wrdscan(w, 40, 0);
    EXPECT_STREQ(w, "alpha");
    wrdscan(w, 40, 0);
    EXPECT_STREQ(w, "beta");
    wrdscan(w, 40, 0);
    EXPECT_EQ(std::string(w), chars(39, 'w'));
    EXPECT_EQ(intscan("t"), 42);
    EXPECT_EQ(fltscan("t"), -3.25f);
    rln("t");  // drops " tail"
    strscan(s, 500);
    EXPECT_STREQ(s, "last");  // a last line without a line end comes whole
    strscan(s, 500);
    EXPECT_STREQ(s, "");
    EXPECT_TRUE(alerts_seen().empty());
    rln("t.txt");  // nothing left: the stream fails
    ASSERT_EQ(alerts_seen().size(), 1u);
    EXPECT_EQ(alerts_seen()[0].l[0], "File-scanning error!");

    put_file("f.txt", "I\n1 version\n  ab cd\nef");
    ASSERT_EQ(inf_open(path("f.txt"), 0, 1, 1), 1);
    char fw[5];
    wrdscan(fw, 5, 1);  // forced length: blanks and line ends included
    EXPECT_STREQ(fw, "ab c");
    wrdscan(fw, 5, 1);  // the 'd' was read and dropped
    EXPECT_STREQ(fw, "ef");

    // Binary strscan: exactly dim raw bytes.
    put_file("b.dat", bytes({'i', 1, 0, 0, 0, 'a', 'b', 'c', 'd'}));
    ASSERT_EQ(inf_open(path("b.dat"), 20, 1, 1), 1);
    char raw[4];
    strscan(raw, 4);
    EXPECT_EQ(std::string(raw, 4), "abcd");
    inf_use = 0;
}

// The log takes a few megabytes in a run at most, whatever floods it: what comes after is dropped
// behind one line that says so.  A kind of line that floods is logged a few times, then counted.
TEST_F(DataFile, TheLogStaysSmallWhateverFloodsIt) {
    const std::string log = dir + "Error.out";
    xer.open(log, std::ios::out | std::ios::trunc);
    util_log_kinds_reset();
    for (int k = 0; k < 100000; ++k) util_log_kind("bad line", "Object line skipped (outside the grid): block1 -3 100");
    util_log_counts();
    util_log_counts();  // nothing new: nothing more said
    xer.flush();
    std::string said = file_bytes("Error.out");
    EXPECT_LT(said.size(), 2000u);
    EXPECT_NE(said.find("99990 more lines of the kind \"bad line\" were left out of the log."), std::string::npos)
        << said;
    EXPECT_EQ(said.find("more lines", said.find("99990") + 20), std::string::npos) << said;

    const std::string line(150, 'x');
    for (int k = 0; k < 60000; ++k) util_log(line.c_str());  // 9 MB asked for
    xer << "and a last one\n";
    xer.close();
    said = file_bytes("Error.out");
    EXPECT_LE(long(said.size()), LOG_CAP_BYTES);
    EXPECT_GT(long(said.size()), LOG_CAP_BYTES - 1000);
    const std::string full = "The log is full: nothing more is written to it in this run.\n";
    EXPECT_EQ(said.substr(said.size() - full.size()), full);
}

// A FIFO in a data file's place (a plain open waits for a writer for ever) is no file: it is not
// opened, at once and without a word, as a missing file is not.
TEST_F(DataFile, AFifoInADataFilesPlaceIsNotOpenedNorWaitedFor) {
    fifo_trap fifo(dir + "f.dat", 5);
    const auto t0 = std::chrono::steady_clock::now();
    inf_use = 0;
    EXPECT_EQ(inf_open(path("f.dat"), 0, 3, 1), 0);
    EXPECT_EQ(inf_open(path("F.DAT"), 19, 1, 1), 0);  // through the case-blind match too
    file_in in;
    in.open(dir + "f.dat");
    EXPECT_FALSE(in.is_open());
    EXPECT_TRUE(in.fail());
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(waited, 2.5) << "the FIFO was waited for";
    EXPECT_TRUE(alerts_seen().empty());
    // a file in its place reads as before
    put_file("g.dat", "I\n3 version\n12\n");
    in.open(dir + "g.dat");
    ASSERT_TRUE(in.is_open());
    std::string mark;
    in >> mark;
    EXPECT_EQ(mark, "I");
    in.close();
    EXPECT_FALSE(in.is_open());
}

// A line of a report stays one line whatever a name in it holds: a control character is shown by
// its escape, on the screen's lines (util_alert's) and in the log; a path of the game's is shown as
// the file system writes it, as before.
TEST_F(DataFile, AReportLineStaysOneLine) {
    char keep_app[sizeof app_path];
    memcpy(keep_app, app_path, sizeof app_path);
    snprintf(app_path, sizeof app_path, "%s", dir.c_str());
    struct Case {
        std::string in, out;
        int changed;
    } cases[] = {
        {"Nothing odd here.", "Nothing odd here.", 0},
        {"The saved game \"Camp\naign\" moved.", "The saved game \"Camp\\naign\" moved.", 1},
        {"tab\there, CR\r, bell\x07, delete\x7f", "tab\\there, CR\\r, bell\\x07, delete\\x7f", 1},
        {"caf\xc3\xa9", "caf\xc3\xa9", 0},  // other bytes of a name stay as they are
        {dir + "bitmaps:t_ataws:a\nb.BMP", dir + "bitmaps/t_ataws/a\\nb.BMP", 1},
    };
    for (const Case& c : cases) {
        char out[500];
        EXPECT_EQ(util_shown_line(c.in.c_str(), out, sizeof out), c.changed) << c.in;
        EXPECT_EQ(std::string(out), c.out);
    }
    char small[6];
    util_shown_line("ab\ncd", small, sizeof small);
    EXPECT_STREQ(small, "ab\\nc");
    alerts_seen().clear();
    util_alert(0, "Line\none", "", "", "", 15);
    ASSERT_EQ(alerts_seen().size(), 1u);
    EXPECT_EQ(alerts_seen()[0].l[0], "Line\\none");
    memcpy(app_path, keep_app, sizeof app_path);
}

// A text file is read within the bounds of the game's text files: a line of TEXT_LINE_MAX bytes
// and a file of TEXT_FILE_MAX read as before, whatever ends their lines; one byte past either,
// and the file is refused before any of it is read, naming the line, at once also for a sparse
// file of 64 GB and for a link to an endless file of the system; inf_open then gives 0, with the
// reason in the log and in inf_refusal().
TEST_F(DataFile, TextFilesAreReadWithinTheirBounds) {
    const std::string head = "I\n1 version\n";
    const std::string full_line(TEXT_LINE_MAX, 'x');
    auto lines_to = [&](long size) {  // whole lines of 99 characters, then one to make the size
        std::string s = head;
        while (long(s.size()) + 100 <= size) s += std::string(99, 'y') + "\n";
        return s + std::string(size_t(size - long(s.size())), 'z');
    };
    struct Case {
        const char* what;
        std::string content;
        int fault;
        long line;
    };
    const Case cases[] = {
        {"a longest line", head + full_line + "\n", TEXT_WITHIN, 0},
        {"a longest line ending the file", head + full_line, TEXT_WITHIN, 0},
        {"a longest line between CR LF ends", "I\r\n1 version\r\n" + full_line + "\r\n", TEXT_WITHIN, 0},
        {"a largest file", lines_to(TEXT_FILE_MAX), TEXT_WITHIN, 0},
        {"a line one byte too long", head + full_line + "x\n", TEXT_LINE_TOO_LONG, 3},
        {"one too long after CR LF ends", "I\r\n1 version\r\n\r\n" + full_line + "x", TEXT_LINE_TOO_LONG, 4},
        {"one too long after CR ends", "I\r1 version\r\r" + full_line + "x", TEXT_LINE_TOO_LONG, 4},
        {"a first line too long", "I" + full_line, TEXT_LINE_TOO_LONG, 1},
        {"a file one byte too large", lines_to(TEXT_FILE_MAX + 1), TEXT_TOO_LARGE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_file("t.txt", c.content);
        std::string text;
        text_check check;
        EXPECT_EQ(read_text_file((dir + "t.txt").c_str(), &text, &check), c.fault == TEXT_WITHIN);
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.line, c.line);
        EXPECT_EQ(text, c.fault == TEXT_WITHIN ? c.content : "");
        inf_use = 0;
        alerts_seen().clear();
        EXPECT_EQ(inf_open(path("t.txt"), 0, 1, 1), c.fault == TEXT_WITHIN ? 1 : 0);
        EXPECT_TRUE(alerts_seen().empty()) << "the reader's caller gives its own message";
        char words[200];
        text_fault_words(check, words, sizeof words);
        EXPECT_STREQ(inf_refusal(), words);
        if (c.fault == TEXT_LINE_TOO_LONG) {
            EXPECT_EQ(std::string(words), "Line " + std::to_string(c.line) + ": longer than 4096 characters, far " +
                                              "more than a line of such a file holds.");
        }
        if (c.fault == TEXT_WITHIN) {  // the stream stands at the third line
            std::string third;
            inf[0] >> third;
            EXPECT_EQ(third, c.content.substr(c.content.find_first_of("xy"), third.size()));
            EXPECT_GE(third.size(), 99u);
        }
        inf[0].close();
    }
    // a sparse file of 64 GB and an endless file of the system, refused at once
    const std::string sparse = dir + "sparse.txt";
    { std::ofstream(sparse, std::ios::binary) << "I\n1 version\n"; }
    ASSERT_EQ(truncate(sparse.c_str(), 64LL << 30), 0);
    ASSERT_EQ(symlink("/proc/self/pagemap", (dir + "pagemap.txt").c_str()), 0);
    FILE* readable = fopen("/proc/self/pagemap", "rb");
    const bool has_pagemap = readable && fgetc(readable) != EOF;
    if (readable) fclose(readable);
    for (const char* name : {"sparse.txt", "pagemap.txt"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "pagemap.txt" && !has_pagemap) continue;
        const auto t0 = std::chrono::steady_clock::now();
        std::string text;
        text_check check;
        EXPECT_FALSE(read_text_file((dir + name).c_str(), &text, &check));
        EXPECT_NE(check.fault, TEXT_WITHIN);
        inf_use = 0;
        EXPECT_EQ(inf_open(path(name), 0, 1, 1), 0);
        EXPECT_NE(inf_refusal()[0], 0);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 2.0);
    }
}

// The bounds leave room to spare over every text file the resource generator writes: its longest
// line is a sixteenth of the line's bound at most, its largest file a sixty-fourth of the file's.
TEST_F(DataFile, TheGeneratedTextFilesLieFarWithinTheBounds) {
    char app[500];
    plat_app_folder(app, sizeof app);
    const std::filesystem::path res = std::string(app) + "Quarrant Resources";
    size_t files = 0, longest = 0, largest = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(res)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || ext == ".BMP" || ext == ".bmp" || ext == ".wav") continue;
        SCOPED_TRACE(e.path().string());
        std::string text;
        text_check check;
        EXPECT_TRUE(read_text_file(e.path().c_str(), &text, &check));
        ++files;
        largest = std::max(largest, text.size());
        for (size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find_first_of("\r\n", at);
            if (end == std::string::npos) end = text.size();
            longest = std::max(longest, end - at);
        }
    }
    EXPECT_GE(files, 12u + 11u + 20u) << "the menus, texts, missions and object files";
    EXPECT_LE(longest * 16, size_t(TEXT_LINE_MAX)) << longest;
    EXPECT_LE(largest * 64, size_t(TEXT_FILE_MAX)) << largest;
}
