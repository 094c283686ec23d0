// The saved strategic game and the menu commands around it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/screen_switch.h"
#include "shell/saved_game.h"
#include "slots_fixture.h"
#include "util/alert.h"
#include "util/data_file.h"

namespace {

// What a save's temporary file adds to its name (".NAME" and this).
#define SAVING " (saving\xE2\x80\xA6)"

std::string g_browser_path;            // what the fake browser returns, "" for a cancel
std::vector<int> g_prompt_answers{2};  // the answers of the prompts in turn; the last one stays
std::vector<int> g_prompt_cancels;     // whether each prompt offered to stay
int g_prompts = 0;

int fake_browser(int, int, char* file, char* path) {
    if (g_browser_path.empty()) return 0;
    snprintf(file, 500, "%s", "campaign");
    snprintf(path, 500, "%s", g_browser_path.c_str());
    return 1;
}

int fake_prompt(const char*, int can_cancel) {
    g_prompt_cancels.push_back(can_cancel);
    const int answer = g_prompt_answers[std::min<size_t>(size_t(g_prompts), g_prompt_answers.size() - 1)];
    ++g_prompts;
    return answer;
}

std::vector<unsigned char> read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

struct SavedGameTest : SlotsTest {
    void SetUp() override {
        SlotsTest::SetUp();
        real_browser = saved_game_browser;
        real_prompt = saved_game_prompt;
        saved_game_browser = fake_browser;
        saved_game_prompt = fake_prompt;
        g_browser_path.clear();
        g_prompt_answers = {2};
        g_prompt_cancels.clear();
        g_prompts = 0;
        snprintf(gen_path, sizeof(gen_path), "%sQuarrant1.prf", dir.c_str());
        gdone = 0;
        make_campaign(7);
        mnw.win_mode = SCR_GALAXY;
    }
    void TearDown() override {
        saved_game_browser = real_browser;
        saved_game_prompt = real_prompt;
        gdone = 0;
        SlotsTest::TearDown();
    }
    // A small consistent campaign whose values all depend on seed.
    static void make_campaign(int seed) {
        sta2.game_type = GAME_STRATEGIC;
        sta2.size = 2;
        sta2.num_pla = 20;
        sta2.gal_maxDIM = 53.3333f;
        sta2.date = 2154.2f + seed;
        for (int i = 0; i < GAL_STARS; ++i) starxyz_gal[i][0] = float(i * seed);
        for (int p = 0; p < PLA_MAX; ++p) {
            pla[p].owner = p % 3;
            pla[p].type = p % 4;
            snprintf(pla[p].name, sizeof(pla[p].name), "Planet %d-%d", p, seed);
            for (int f = 0; f < PLA_FLEET_SLOTS; ++f) {
                pla[p].fleet_typ[f] = NO_CLASS;
                pla[p].fleet_des[f] = p < 20 ? p : 0;
            }
        }
        pla[3].fleet_typ[0] = seed % 10;
        ast[SIDE_HUMAN].tech_wpn = seed % 18;
        ast[SIDE_ALIEN].cre = 100.0f * seed;
        msc.map_dis = float(seed);
        set.rad_range = 2000.0f + seed;
        scn.view_ataw = seed % 20;
        ata1[19].integrity = float(seed);
        sta2.reserved = char(seed);
    }
    std::string path(const char* name) { return dir + name; }
    saved_browser_fn real_browser = nullptr;
    saved_prompt_fn real_prompt = nullptr;
};

TEST_F(SavedGameTest, FileIsExactlyTheBlocksAtTheirOffsets) {
    ASSERT_EQ(SAVED_write_game(path("g1").c_str()), 1);
    std::vector<unsigned char> f = read_all(path("g1"));
    ASSERT_EQ(f.size(), 125457u);
    EXPECT_EQ(f[0], 'i');
    EXPECT_EQ(f[1], 1);
    EXPECT_EQ(f[2] | f[3] | f[4], 0);
    struct At {
        size_t off;
        const void* rec;
        size_t n;
    };
    const At blocks[] = {{5, starxyz_gal, 48000}, {48005, &sta2, 1600}, {49605, ast, 136},   {49741, pla, 72000},
                         {121741, &msc, 1492},    {123233, &set, 40},   {123273, &scn, 504}, {123777, ata1, 1680}};
    for (const At& b : blocks) EXPECT_EQ(memcmp(f.data() + b.off, b.rec, b.n), 0) << b.off;
    struct stat st;
    EXPECT_NE(stat(path(".g1" SAVING).c_str(), &st), 0);  // the temporary file is gone
}

TEST_F(SavedGameTest, SaveChangeLoadRestoresEveryBlock) {
    g_browser_path = path("campaign");
    msc.game_dirty = 1;
    APPLICATION_handlemenu(CMD_SAVE);
    EXPECT_EQ(msc.game_dirty, 0);
    std::vector<unsigned char> saved = read_all(path("campaign"));
    ASSERT_EQ(saved.size(), SAVED_GAME_BYTES);

    make_campaign(11);
    mnw.win_mode = SCR_QUICKPREFS;  // loading works from any screen
    sta2.game_type = GAME_QUICK;
    msc.game_dirty = 1;
    APPLICATION_handlemenu(CMD_LOAD);
    EXPECT_EQ(mnw.win_mode, SCR_GALAXY);
    EXPECT_EQ(sta2.game_type, 1);
    EXPECT_EQ(msc.game_dirty, 0);
    ASSERT_EQ(SAVED_write_game(path("again").c_str()), 1);
    std::vector<unsigned char> again = read_all(path("again"));
    // Everything but the dirty flag (cleared by the load) comes back byte for byte.
    msc.game_dirty = 1;
    EXPECT_EQ(memcmp(saved.data(), again.data(), 121741 + 488), 0);
    EXPECT_EQ(memcmp(saved.data() + 121741 + 492, again.data() + 121741 + 492, SAVED_GAME_BYTES - 121741 - 492), 0);
    EXPECT_EQ(sta2.reserved, char(7));
}

// What each place of the player's fleet was last fitted with on Arm ATAW comes back with the
// campaign after a new start, and only there: the file stays the records as they lie in memory.
TEST_F(SavedGameTest, EachPlaceOfTheFleetKeepsItsFitOutAcrossANewStart) {
    struct Fit {
        int wpn[6], rac, bat, eng, arm, jet;
    };
    const Fit given[FLEET_USED] = {
        {{1, 0, 0, 0, 0, 0}, 0, 3, 0, 0, 1},  {{17, 16, 9, 15, 4, 2}, 7, 7, 7, 10, 3},
        {{0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0},  {{2, 3, 1, 1, 0, 0}, 4, 2, 5, 6, 2},
        {{18, 1, 1, 1, 0, 0}, 1, 1, 1, 1, 1},  // an alien weapon: the record has no digit for it
    };
    auto fit = [](int a, const Fit& f) {
        for (int k = 0; k < 6; ++k) ata2[a].wpn_opt[k] = f.wpn[k];
        ata2[a].rac_rate_i = f.rac, ata2[a].bat_stor_i = f.bat, ata2[a].eng_rate_i = f.eng;
        ata2[a].arm_mass_i = f.arm, ata2[a].jet_time_i = f.jet;
    };
    auto expect_fit = [](int a, const Fit& f) {
        SCOPED_TRACE("place " + std::to_string(a));
        for (int k = 0; k < 6; ++k) EXPECT_EQ(ata2[a].wpn_opt[k], f.wpn[k]) << "mount " << k;
        EXPECT_EQ(ata2[a].rac_rate_i, f.rac);
        EXPECT_EQ(ata2[a].bat_stor_i, f.bat);
        EXPECT_EQ(ata2[a].eng_rate_i, f.eng);
        EXPECT_EQ(ata2[a].arm_mass_i, f.arm);
        EXPECT_EQ(ata2[a].jet_time_i, f.jet);
    };
    const Fit empty{};
    for (int a = 0; a < FLEET_USED; ++a) fit(a, given[a]);
    occupy(1, CLASS_TITANIC, 1);
    ata1[0].integrity = DESTROYED_INTEGRITY;  // the rest of the records goes as it was
    g_browser_path = path("fitted");
    APPLICATION_handlemenu(CMD_SAVE);
    std::vector<unsigned char> f = read_all(path("fitted"));
    ASSERT_EQ(f.size(), SAVED_GAME_BYTES);
    EXPECT_EQ(memcmp(f.data() + 123777, ata1, sizeof(ata1_struct) * ATAW_SLOTS), 0);

    // A new start: the records anew, the title battle's machines in the slots.
    memset(ata1, 0, sizeof ata1);
    memset(ata2, 0, sizeof ata2);
    for (int a = 0; a < FLEET_USED; ++a) fit(a, given[1]);
    mnw.win_mode = SCR_INTRO;
    APPLICATION_handlemenu(CMD_LOAD);
    EXPECT_EQ(mnw.win_mode, SCR_GALAXY);
    for (int a = 0; a < FLEET_USED - 1; ++a) expect_fit(a, given[a]);
    expect_fit(FLEET_USED - 1, empty);
    EXPECT_FLOAT_EQ(ata1[0].integrity, DESTROYED_INTEGRITY);
    for (int a = FLEET_USED; a < ATAW_SLOTS; ++a) EXPECT_EQ(ata2[a].rac_rate_i, 0) << "slot " << a;

    // The places' integers as an earlier build's save or a damaged file holds them: the file
    // loads, and such a place comes without a fit-out.
    struct Case {
        const char* what;
        int32_t ata1_ints, ata2_ints;
    };
    const Case cases[] = {
        {"an earlier build's save", 0, 0},
        {"a network record's class and rank", 6983679, 32122657},
        {"negative", -5, 1889568},
        {"weapon digit past the arsenal", 3 * 2816, 18 * 1889568},
        {"team digit past the sides", 3604480 * 500, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bad = f;
        memcpy(bad.data() + 123777 + 84 * 3 + 16, &c.ata1_ints, 4);
        memcpy(bad.data() + 123777 + 84 * 3 + 20, &c.ata2_ints, 4);
        std::ofstream(path("damaged"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bad.data()), std::streamsize(bad.size()));
        for (int a = 0; a < FLEET_USED; ++a) fit(a, given[1]);
        g_browser_path = path("damaged");
        mnw.win_mode = SCR_INTRO;
        APPLICATION_handlemenu(CMD_LOAD);
        EXPECT_EQ(mnw.win_mode, SCR_GALAXY);
        expect_fit(0, given[0]);
        expect_fit(3, empty);
    }
}

TEST_F(SavedGameTest, BadFilesLeaveTheCampaignUntouched) {
    ASSERT_EQ(SAVED_write_game(path("good").c_str()), 1);
    std::vector<unsigned char> good = read_all(path("good"));
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated", std::vector<unsigned char>(good.begin(), good.begin() + 60000)});
    cases.push_back({"one byte long", std::vector<unsigned char>(good.begin(), good.end())});
    cases.back().bytes.push_back(0);
    cases.push_back({"foreign", std::vector<unsigned char>(125457, 'x')});
    cases.push_back({"wrong version", good});
    cases.back().bytes[1] = 2;
    cases.push_back({"empty", {}});
    cases.push_back({"planet count out of range", good});
    cases.back().bytes[48005 + 28] = 200;
    cases.push_back({"planet name without end", good});
    memset(cases.back().bytes.data() + 49741 + 8, 'n', 500);
    cases.push_back({"fleet destination out of range", good});
    cases.back().bytes[49741 + 876] = 90;
    cases.push_back({"planet count that does not fit the size", good});
    cases.back().bytes[48005 + 28] = 21;
    cases.push_back({"attack target beyond the galaxy", good});
    cases.back().bytes[48005 + 12] = 20;
    cases.push_back({"departure planet beyond the galaxy", good});
    cases.back().bytes[48005 + 40] = 0xff;
    cases.push_back({"account that is not a number", good});
    memset(cases.back().bytes.data() + 49605 + 68 + 36, 0xff, 4);
    cases.push_back({"negative kill count", good});
    memset(cases.back().bytes.data() + 49605 + 64, 0xff, 4);
    cases.push_back({"planet position that is not a number", good});
    memset(cases.back().bytes.data() + 49741 + 960 * 2 + 512, 0xff, 4);
    cases.push_back({"ATAW in a fleet slot past the fifth", good});
    memcpy(cases.back().bytes.data() + 49741 + 960 * 4 + 556 + 4 * 7, "\2\0\0\0", 4);
    cases.push_back({"rank out of range", good});
    cases.back().bytes[49741 + 960 * 4 + 636] = 16;
    cases.push_back({"selection flag other than 0 or 1", good});
    cases.back().bytes[49741 + 960 * 4 + 796] = 2;
    cases.push_back({"saved-game path without end", good});
    memset(cases.back().bytes.data() + 121741 + 992, 'p', 500);

    make_campaign(3);
    ASSERT_EQ(SAVED_write_game(path("before").c_str()), 1);
    std::vector<unsigned char> before = read_all(path("before"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string p = path("bad");
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        g_browser_path = p;
        mnw.win_mode = SCR_QUICKPREFS;
        APPLICATION_handlemenu(CMD_LOAD);
        EXPECT_EQ(mnw.win_mode, SCR_QUICKPREFS);  // no switch
        ASSERT_EQ(SAVED_write_game(path("after").c_str()), 1);
        std::vector<unsigned char> after = read_all(path("after"));
        // The browser wrote its choice into msc; everything else is as before.
        EXPECT_EQ(memcmp(before.data(), after.data(), 121741 + 492), 0);
    }
    // A cancelled browser loads nothing either, and shows the same notice, naming the path last
    // offered.
    g_browser_path.clear();
    snprintf(msc.saved_game_path, sizeof msc.saved_game_path, "%s", path("offered").c_str());
    const bool was_open = xer.is_open();
    if (was_open) xer.close();
    xer.open(path("cancel.out"), std::ios::trunc);
    APPLICATION_handlemenu(CMD_LOAD);
    xer.close();
    EXPECT_EQ(mnw.win_mode, SCR_QUICKPREFS);
    std::vector<unsigned char> said = read_all(path("cancel.out"));
    EXPECT_EQ(std::string(said.begin(), said.end()), "Could not load saved game!\n\n\n" + path("offered") + "\n");
}

// A save of another version holds its codes as that version meant them: Load Game refuses it whole,
// whatever its length, saying which it is in the notice and in Error.out, and the campaign stays.
TEST_F(SavedGameTest, ASaveOfAnotherVersionIsRefusedSayingWhichItIs) {
    ASSERT_EQ(SAVED_write_game(path("good").c_str()), 1);
    const std::vector<unsigned char> good = read_all(path("good"));
    const std::string reads = "; this one reads saved games of version " + std::to_string(SAVED_VERSION) + ".";
    const std::string newer = "The saved game was made by a newer version of Quarrant (saved games of version ";
    const std::string older = "The saved game was made by an older version of Quarrant (saved games of version ";
    struct Case {
        const char* what;
        int32_t version;
        size_t size;
        std::string why;
    };
    const Case cases[] = {
        {"older", SAVED_VERSION - 1, SAVED_GAME_BYTES, older + std::to_string(SAVED_VERSION - 1) + ")" + reads},
        {"newer", SAVED_VERSION + 1, SAVED_GAME_BYTES, newer + std::to_string(SAVED_VERSION + 1) + ")" + reads},
        {"newer and longer", SAVED_VERSION + 1, SAVED_GAME_BYTES + 960,
         newer + std::to_string(SAVED_VERSION + 1) + ")" + reads},
        {"newer and shorter", SAVED_VERSION + 1, 60000, newer + std::to_string(SAVED_VERSION + 1) + ")" + reads},
        {"negative", -1, SAVED_GAME_BYTES, older + "-1)" + reads},
        {"the version in the other byte order", 0x01000000, SAVED_GAME_BYTES, newer + "16777216)" + reads},
    };
    ASSERT_EQ(SAVED_write_game(path("before").c_str()), 1);
    const std::vector<unsigned char> before = read_all(path("before"));
    const bool was_open = xer.is_open();
    if (was_open) xer.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = good;
        bytes.resize(c.size, 0);
        memcpy(bytes.data() + 1, &c.version, 4);
        std::ofstream(path("other"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        g_browser_path = path("other");
        mnw.win_mode = SCR_QUICKPREFS;
        xer.open(path("load.out"), std::ios::trunc);
        APPLICATION_handlemenu(CMD_LOAD);
        xer.close();
        EXPECT_EQ(mnw.win_mode, SCR_QUICKPREFS);
        EXPECT_EQ(read_file(path("load.out")), "Could not load saved game!\n" + c.why + "\n\n" + path("other") + "\n");
        ASSERT_EQ(SAVED_write_game(path("after").c_str()), 1);
        EXPECT_EQ(memcmp(before.data(), read_all(path("after")).data(), 121741 + 492), 0);
    }
}

TEST_F(SavedGameTest, AFailedWriteKeepsTheOldSave) {
    ASSERT_EQ(SAVED_write_game(path("keep").c_str()), 1);
    std::vector<unsigned char> old = read_all(path("keep"));
    make_campaign(9);
    mkdir(path(".keep" SAVING).c_str(), 0755);  // the temporary file cannot be made
    EXPECT_EQ(SAVED_write_game(path("keep").c_str()), 0);
    EXPECT_EQ(read_all(path("keep")), old);
    EXPECT_EQ(SAVED_write_game(path("no such folder/x").c_str()), 0);
    std::string longest = dir + std::string(499 - 12 - dir.size(), 'n');  // no room left for the rest
    EXPECT_EQ(SAVED_write_game(longest.c_str()), 0);
}

// A save killed midway leaves its temporary file ".NAME (saving…)" beside the saves: the next
// save (into that folder) and the next start remove such files, and only those; a link or a file
// of another kind of that name stays, and so does every saved game, whatever its name.
TEST_F(SavedGameTest, StaleTemporaryFilesGoAtTheNextSaveOrStart) {
    ASSERT_EQ(SAVED_write_game(path("whole").c_str()), 1);
    std::vector<unsigned char> img = read_all(path("whole"));
    auto cut = [&](const char* name, size_t n) {
        write_file(path(name), std::string(img.begin(), img.begin() + std::ptrdiff_t(n)));
    };
    struct Left {
        const char* name;
        bool goes;
    } left[] = {
        {".cut_early" SAVING, true}, {".cut_late" SAVING, true}, {".empty" SAVING, true},
        {".notes" SAVING, false},    {".link" SAVING, false},    {"cut_early", false},
        {"My Campaign.tmp", false},  {"empty.tmp", false},       {"cut_late.TMP", false},
    };
    auto make = [&] {
        cut(".cut_early" SAVING, 3);
        cut(".cut_late" SAVING, 60000);
        cut(".empty" SAVING, 0);
        cut("cut_early", 3);
        cut("My Campaign.tmp", img.size());  // a whole save of the player's
        cut("empty.tmp", 0);
        cut("cut_late.TMP", 60000);
        write_file(path(".notes" SAVING), "the player's own notes");
        unlink(path(".link" SAVING).c_str());
        ASSERT_EQ(symlink(path(".cut_late" SAVING).c_str(), path(".link" SAVING).c_str()), 0);
    };
    auto check = [&](const char* when) {
        for (const Left& l : left) {
            struct stat st;
            EXPECT_EQ(lstat(path(l.name).c_str(), &st) != 0, l.goes) << when << ": " << l.name;
        }
        EXPECT_EQ(read_all(path("My Campaign.tmp")), img) << when;
    };
    make();
    g_browser_path = path("another");
    APPLICATION_handlemenu(CMD_SAVE);
    EXPECT_EQ(read_all(path("another")).size(), SAVED_GAME_BYTES);
    check("save");
    make();
    EXPECT_EQ(SAVED_remove_stale_temporaries(dir.c_str()), 3);  // what start-up does in its folder
    check("start");
}

// A game saved under a name ending in ".tmp" is a saved game like any other: saving "My
// Campaign" beside it leaves it whole, and it loads.
TEST_F(SavedGameTest, ASaveNamedLikeATemporaryFileIsKeptAndLoads) {
    g_browser_path = path("My Campaign.tmp");
    APPLICATION_handlemenu(CMD_SAVE);
    const std::vector<unsigned char> saved = read_all(path("My Campaign.tmp"));
    ASSERT_EQ(saved.size(), SAVED_GAME_BYTES);
    make_campaign(12);
    g_browser_path = path("My Campaign");
    APPLICATION_handlemenu(CMD_SAVE);
    EXPECT_EQ(read_all(path("My Campaign")).size(), SAVED_GAME_BYTES);
    EXPECT_EQ(read_all(path("My Campaign.tmp")), saved);
    g_browser_path = path("My Campaign.tmp");
    mnw.win_mode = SCR_QUICKPREFS;
    APPLICATION_handlemenu(CMD_LOAD);
    EXPECT_EQ(mnw.win_mode, SCR_GALAXY);
    EXPECT_FLOAT_EQ(sta2.date, 2154.2f + 7);
}

// The saved game is named as every data file is written: the last three characters in lower case,
// and an existing file of that name in another case is the one replaced.
TEST_F(SavedGameTest, SaveNamesTheFileAsTheDataFileWriterDoes) {
    write_file(path("Camp.SAV"), "an older save");
    g_browser_path = path("Camp.SAV");
    APPLICATION_handlemenu(CMD_SAVE);
    EXPECT_EQ(std::string(msc.saved_game_path), path("Camp.sav"));
    EXPECT_EQ(read_all(path("Camp.SAV")).size(), SAVED_GAME_BYTES);
    struct stat st;
    EXPECT_NE(stat(path("Camp.sav").c_str(), &st), 0);  // no second file beside it

    // The path offered again loads it.
    g_browser_path = msc.saved_game_path;
    make_campaign(5);
    mnw.win_mode = SCR_QUICKPREFS;
    APPLICATION_handlemenu(CMD_LOAD);
    EXPECT_EQ(mnw.win_mode, SCR_GALAXY);
    EXPECT_FLOAT_EQ(sta2.date, 2154.2f + 7);
}

// Games saved by earlier builds, inside the program's resources, which a new build deletes, move
// to the player's folder at start-up: each named in the log on a line of its own (whatever its
// name holds), none written over one already there, and only once (the old folder holds no
// saved game afterwards).  Only saved games move, by their own header and size: the other files
// of the folder stay, and so does a link to a saved game.  On another file system too.
TEST_F(SavedGameTest, SavesOfEarlierBuildsMoveToThePlayersFolderOnce) {
    ASSERT_EQ(SAVED_write_game(path("whole").c_str()), 1);
    const std::vector<unsigned char> img = read_all(path("whole"));
    const std::string save(img.begin(), img.end());
    make_campaign(4);
    ASSERT_EQ(SAVED_write_game(path("older").c_str()), 1);
    const std::vector<unsigned char> older = read_all(path("older"));
    std::vector<std::string> olds = {make_temp_dir("old_saves")};
    struct stat shm;
    if (stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && access("/dev/shm", W_OK) == 0)
        olds.push_back(make_temp_dir_in("/dev/shm/", "old_saves"));  // another file system
    const std::vector<std::string> stay = {"letter.txt", "photo.jpg", "cut short", "another version", "a link"};
    for (const std::string& old : olds) {
        SCOPED_TRACE(old);
        const std::string now = make_temp_dir("new_saves");
        write_file(old + "First Campaign", save);
        write_file(old + "Turn 12.tmp", save);
        write_file(old + "Camp\naign", save);
        write_file(old + "taken", std::string(older.begin(), older.end()));
        write_file(now + "taken", "the game saved at the new place");
        write_file(old + "letter.txt", "Dear reader,");
        write_file(old + "photo.jpg", std::string(SAVED_GAME_BYTES, '\xff'));
        write_file(old + "cut short", save.substr(0, save.size() - 1));
        std::string other = save;
        other[1] = 2;
        write_file(old + "another version", other);
        ASSERT_EQ(symlink(path("whole").c_str(), (old + "a link").c_str()), 0);
        ASSERT_EQ(mkdir((old + "a folder").c_str(), 0755), 0);
        const bool was_open = xer.is_open();
        if (was_open) xer.close();
        xer.open(path("moved.out"), std::ios::trunc);
        std::string from = old, to = now;
        from.back() = ':';  // the game's own notation
        EXPECT_EQ(SAVED_move_old_saves(from.c_str(), to.c_str()), 3);
        EXPECT_EQ(SAVED_move_old_saves(from.c_str(), to.c_str()), 0);
        xer.close();
        for (const char* name : {"First Campaign", "Turn 12.tmp", "Camp\naign"}) {
            EXPECT_EQ(read_all(now + name), img) << name;
            EXPECT_NE(access((old + name).c_str(), F_OK), 0) << name;
        }
        EXPECT_EQ(read_file(now + "taken"), "the game saved at the new place");
        EXPECT_EQ(read_all(old + "taken"), older);
        for (const std::string& name : stay) {
            struct stat st;
            EXPECT_EQ(lstat((old + name).c_str(), &st), 0) << name;
            EXPECT_NE(lstat((now + name).c_str(), &st), 0) << name;
        }
        EXPECT_EQ(read_file(old + "letter.txt"), "Dear reader,");
        EXPECT_EQ(access((now + "a folder").c_str(), F_OK), -1);
        const std::string log = read_file(path("moved.out"));
        for (const std::string& line :
             // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a test's expected lines
             {"The saved game \"First Campaign\" moved from " + old + " to " + now + ".\n",
              // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a test's expected lines
              "The saved game \"Turn 12.tmp\" moved from " + old + " to " + now + ".\n",
              // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a test's expected lines
              "The saved game \"Camp\\naign\" moved from " + old + " to " + now + ".\n",
              "The saved game \"taken\" stays in " + old + " (something of that name is already at the new place).\n"})
            EXPECT_NE(log.find(line), std::string::npos) << line << "\nin:\n" << log;
        EXPECT_EQ(log.find("\naign"), std::string::npos) << log;
        for (const std::string& name : stay) EXPECT_EQ(log.find(name), std::string::npos) << log;
        // Moved once: the second call found only the one whose name is taken.
        size_t stays = 0;
        for (size_t at = log.find("\"taken\" stays"); at != std::string::npos; at = log.find("\"taken\" stays", at + 1))
            ++stays;
        EXPECT_EQ(stays, 2u);
        EXPECT_EQ(log.find("moved", log.find("\"taken\" stays") + 1), std::string::npos) << log;
    }
}

// The old folder made a link to another (the player's documents): nothing is taken through it, at
// this start or any other, saved games there included, and the log says why once a start.
TEST_F(SavedGameTest, NothingMovesThroughAnOldSavesFolderThatIsALink) {
    ASSERT_EQ(SAVED_write_game(path("whole").c_str()), 1);
    const std::vector<unsigned char> img = read_all(path("whole"));
    const std::string documents = make_temp_dir("documents");
    write_file(documents + "letter.txt", "Dear reader,");
    write_file(documents + "campaign", std::string(img.begin(), img.end()));
    const std::string resources = make_temp_dir("resources");
    const std::string old = resources + "saved games";
    ASSERT_EQ(symlink(documents.c_str(), old.c_str()), 0);
    const std::string now = make_temp_dir("new_saves");
    const bool was_open = xer.is_open();
    if (was_open) xer.close();
    xer.open(path("moved.out"), std::ios::trunc);
    for (const std::string& from : {old + ":", old + "/", old})
        EXPECT_EQ(SAVED_move_old_saves(from.c_str(), now.c_str()), 0);
    xer.close();
    EXPECT_EQ(read_file(documents + "letter.txt"), "Dear reader,");
    EXPECT_EQ(read_all(documents + "campaign"), img);
    EXPECT_NE(access((now + "campaign").c_str(), F_OK), 0);
    const std::string log = read_file(path("moved.out"));
    const std::string line = "The folder " + old + "/ is a symbolic link: no saved game is moved from it.\n";
    EXPECT_EQ(log, line + line + line);
}

// A FIFO chosen in Load Game (a plain open waits for a writer for ever) is refused at once, with
// the notice of a file that cannot be opened, and the campaign stays.
TEST_F(SavedGameTest, AFifoChosenInLoadGameIsRefusedAtOnce) {
    fifo_trap fifo(path("fifo"));
    g_browser_path = path("fifo");
    mnw.win_mode = SCR_QUICKPREFS;
    const bool was_open = xer.is_open();
    if (was_open) xer.close();
    xer.open(path("load.out"), std::ios::trunc);
    APPLICATION_handlemenu(CMD_LOAD);
    xer.close();
    EXPECT_EQ(mnw.win_mode, SCR_QUICKPREFS);
    EXPECT_FLOAT_EQ(sta2.date, 2154.2f + 7);
    EXPECT_EQ(read_file(path("load.out")),
              "Could not load saved game!\nThe file cannot be opened.\n\n" + path("fifo") + "\n");
}

TEST_F(SavedGameTest, SaveOnlyBetweenTurns) {
    g_browser_path = path("nope");
    mnw.win_mode = SCR_BATTLE;
    EXPECT_EQ(SAVED_save_command(), 0);
    struct stat st;
    EXPECT_NE(stat(path("nope").c_str(), &st), 0);
}

// Quit, New and Load offer to save a changed campaign first.  On the planning screen the prompt
// asks save or discard; during a turn nothing can be saved, so it also offers to stay, and a Save
// there only explains and asks again.
TEST_F(SavedGameTest, QuitNewAndLoadGoOnOnlyWhenSavedDiscardedOrChosenSo) {
    struct Case {
        const char* what;
        int code, game_type, dirty, screen;
        std::vector<int> answers;
        bool browser_ok;
        bool goes_on;
        std::vector<int> cancels;  // the prompts, and whether each offered to stay
    };
    const Case cases[] = {
        {"quit, unchanged campaign", 104, 1, 0, 9, {1}, true, true, {}},
        {"quit, outside the campaign", 104, 0, 1, 4, {1}, true, true, {}},
        {"quit, discard", 104, 1, 1, 9, {2}, true, true, {0}},
        {"quit, save written", 104, 1, 1, 9, {1}, true, true, {0}},
        {"quit in the battle, save refused, then discard", 104, 1, 1, 0, {1, 2}, true, true, {1, 1}},
        {"quit in the battle, save refused, then stay", 104, 1, 1, 0, {1, 3}, true, false, {1, 1}},
        {"quit in the battle, stay", 104, 1, 1, 0, {3}, true, false, {1}},
        {"quit, browser cancelled", 104, 1, 1, 9, {1}, false, false, {0}},
        {"quit, prompt closed", 104, 1, 1, 9, {3}, true, false, {0}},
        {"new, save written", 103, 1, 1, 9, {1}, true, true, {0}},
        {"new, browser cancelled", 103, 1, 1, 9, {1}, false, false, {0}},
        {"new, discard", 103, 1, 1, 9, {2}, true, true, {0}},
        {"new in the briefing, stay", 103, 1, 1, 8, {3}, true, false, {1}},
        {"load, unchanged campaign", 101, 1, 0, 9, {1}, true, true, {}},
        {"load, discard", 101, 1, 1, 9, {2}, true, true, {0}},
        {"load, prompt closed", 101, 1, 1, 9, {3}, true, false, {0}},
        {"load in the battle, stay", 101, 1, 1, 0, {3}, true, false, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.code == CMD_LOAD) {
            ASSERT_EQ(SAVED_write_game(path("toload").c_str()), 1);
        }
        sta2.game_type = c.game_type;
        msc.game_dirty = c.dirty;
        mnw.win_mode = c.screen;
        g_prompt_answers = c.answers;
        g_browser_path = !c.browser_ok ? "" : c.code == CMD_LOAD ? path("toload") : path("quitsave");
        APPLICATION_handlemenu(c.code);
        EXPECT_EQ(g_prompt_cancels, c.cancels);
        if (c.code == CMD_QUIT) {
            EXPECT_EQ(gdone, c.goes_on ? 1 : 0);
            struct stat st;
            EXPECT_EQ(stat(gen_path, &st) == 0, c.goes_on);  // preferences written on the way out
        } else if (c.code == CMD_NEW) {
            EXPECT_EQ(mnw.win_mode == SCR_INTRO, c.goes_on);
        } else {
            EXPECT_EQ(mnw.win_mode == SCR_GALAXY && !msc.game_dirty, c.goes_on);
        }
        if (c.answers[0] == 1 && c.goes_on && c.dirty && c.game_type == GAME_STRATEGIC && c.screen == SCR_GALAXY) {
            EXPECT_EQ(read_all(path("quitsave")).size(), SAVED_GAME_BYTES);
        }
        struct stat st;
        if (c.screen != SCR_GALAXY) {
            EXPECT_NE(stat(path("quitsave").c_str(), &st), 0);  // nothing saved mid-turn
        }
        TearDown();
    }
}

TEST_F(SavedGameTest, HelpSwitches) {
    APPLICATION_handlemenu(CMD_HELP_OFF);
    EXPECT_EQ(set.galaxy_help_up, 0);
    APPLICATION_handlemenu(CMD_HELP_ON);
    EXPECT_EQ(set.galaxy_help_up, 1);
    APPLICATION_handlemenu(555);  // unknown codes do nothing
    EXPECT_EQ(gdone, 0);
}

}  // namespace
