// Menus file, menu bar layout and hit-testing, and the text table.
#include <algorithm>
#include <cstring>
#include <vector>

#include "shell/language.h"
#include "shell/menu_bar.h"
#include "util/alert.h"
#include "util/data_file.h"
#include "support/shell_fixture.h"

namespace {

struct MenusTest : ShellTest {
    // A language folder of our own: txt_path/men_path point into the temporary folder.
    void use_temp_folders(const std::string& menus, const std::string& text) {
        mkdir((dir + "menus").c_str(), 0755);
        mkdir((dir + "menus/english").c_str(), 0755);
        mkdir((dir + "text").c_str(), 0755);
        mkdir((dir + "text/english").c_str(), 0755);
        write_file(dir + "menus/english/Quarrant.txt", menus);
        write_file(dir + "text/english/Quarrant.txt", text);
        snprintf(men_path, sizeof(men_path), "%smenus:", dir.c_str());
        snprintf(txt_path, sizeof(txt_path), "%stext:", dir.c_str());
    }
    static void click(float x, float y) {
        mnw.mx = x;
        mnw.my = y;
        MACIBM_handleclick(0);
    }
    // Centre of item i of menu m.
    static void click_item(int m, int i) {
        click((mnw.itemx1[m][i] + mnw.itemx2[m][i]) / 2, (mnw.itemy1[m][i] + mnw.itemy2[m][i]) / 2);
    }
    static void click_title(int m) { click((mnw.menux1[m] + mnw.menux2[m]) / 2, (mnw.menuy1[m] + mnw.menuy2[m]) / 2); }
    static int item_with_code(int m, int code) {
        for (int i = 0; i < MENU_ITEMS; ++i)
            if (mnw.item_name[m][i][0] && mnw.item_code[m][i] == code) return i;
        return -1;
    }
};

TEST_F(MenusTest, EveryLanguageLoadsLaysOutAndReachesItsCommands) {
    const int slots[] = {0, 6, 600, 601, 602, 605, 606, 607, 608, 609};
    for (int lang = 0; lang < 6; ++lang) {
        SCOPED_TRACE(lang);
        mnw.lang = lang;
        MACIBM_setupforlang(0);
        for (int s : slots) EXPECT_NE(mnw.text[s][0], 0) << "text slot " << s;
        EXPECT_NE(strchr(mnw.text[0], '|'), nullptr);

        // Three bar titles in the strip at the top: the game's and File from the left, 12 units
        // apart, and Help at the far right, where every help tip says it is, its list inside the
        // bar's width.
        int titles = 0;
        for (int m = 0; m < MENU_MAX; ++m)
            if (mnw.menu_name[m][0]) ++titles;
        ASSERT_EQ(titles, 3);
        EXPECT_EQ(mnw.menux1[0], 12);
        EXPECT_EQ(mnw.menux1[1], mnw.menux2[0] + 12);
        EXPECT_EQ(mnw.menux2[2], 1024 - 12);
        EXPECT_GT(mnw.menux1[2], mnw.menux2[1] + 12);
        EXPECT_EQ(mnw.menuy1[2], 750);
        EXPECT_EQ(mnw.menuy2[2], 768);
        for (int i = 0; i < MENU_ITEMS; ++i) {
            if (!mnw.item_name[2][i][0]) continue;
            EXPECT_EQ(mnw.itemx2[2][i], mnw.menux2[2]) << "item " << i;
            EXPECT_GE(mnw.itemx1[2][i], 0) << "item " << i;
        }

        // The file menu holds new, load, save, a separator and quit; help holds the two switches.
        for (int code : {103, 101, 100, 104}) EXPECT_GE(item_with_code(1, code), 0) << code;
        EXPECT_EQ(mnw.item_name[1][3][0], '-');
        EXPECT_GE(item_with_code(2, 200), 0);
        EXPECT_GE(item_with_code(0, 0), 0);
        for (int m = 0; m < 3; ++m)
            for (int i = 0; i < MENU_ITEMS; ++i) {
                const char* name = mnw.item_name[m][i];
                if (!name[0]) continue;
                EXPECT_EQ(mnw.is_korean[m][i], lang == 5 ? 1 : 0);
                if (lang == 5 && name[0] != '-') {
                    EXPECT_EQ(strlen(name) % 2, 0u) << name;
                }
            }

        // Open the help menu, choose "off", then "on": the click reaches the command code.
        set.galaxy_help_up = 1;
        click_title(2);
        EXPECT_EQ(mnw.menu_up, 2);
        EXPECT_GT(m_x2, m_x1);
        click_item(2, item_with_code(2, 201));
        EXPECT_EQ(set.galaxy_help_up, 0);
        EXPECT_EQ(mnw.menu_up, -1);
        click_title(2);
        click_item(2, item_with_code(2, 200));
        EXPECT_EQ(set.galaxy_help_up, 1);

        // A second click on the open title closes it; a click elsewhere closes it too.
        click_title(1);
        click_title(1);
        EXPECT_EQ(mnw.menu_up, -1);
        click_title(1);
        click(900, 300);
        EXPECT_EQ(mnw.menu_up, -1);
    }
}

TEST_F(MenusTest, KoreanMenusAreDrawnFromTheGlyphSheet) {
    std::ifstream sheet(program_folder() + "Quarrant Resources/menus/Korean/menu_text.BMP", std::ios::binary);
    ASSERT_TRUE(sheet.good());
    char head[54];
    sheet.read(head, 54);
    int32_t w, h;
    memcpy(&w, head + 18, 4);
    memcpy(&h, head + 22, 4);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 512);
    mnw.lang = 5;
    MACIBM_setupforlang(0);
    // Double-byte layout: titles 14 units a character, items 13 tall and 13 units a byte wide.
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(mnw.menux2[m] - mnw.menux1[m], strlen(mnw.menu_name[m]) / 2 * 14.0f);
        float dx = 0;
        for (int i = 0; i < MENU_ITEMS; ++i)
            if (mnw.item_name[m][i][0]) dx = std::max(dx, strlen(mnw.item_name[m][i]) * 13.0f + 35);
        EXPECT_EQ(mnw.itemx2[m][0] - mnw.itemx1[m][0], dx);
        EXPECT_EQ(mnw.itemy2[m][0] - mnw.itemy1[m][0], 13);
    }
    // Every glyph number decoded from the menus lies on the sheet (13 x 13 cells, 40 a row).
    for (int m = 0; m < 3; ++m)
        for (int i = 0; i < MENU_ITEMS; ++i) {
            const unsigned char* s = reinterpret_cast<const unsigned char*>(mnw.item_name[m][i]);
            if (!s[0] || s[0] == '-') continue;
            for (size_t k = 0; s[k]; k += 2) {
                int n = (s[k] - 1) * 127 + (s[k + 1] - 1);
                EXPECT_GE(n, 0);
                EXPECT_LT(n, 40 * 39);
            }
        }
}

TEST_F(MenusTest, FileRulesThirdLineSubmenusSeparatorsAndHiddenItems) {
    use_temp_folders(
        "I\n1 version\n-1 Lost\n-1 Game\n0 About\n\n-1 Tools\n5 One\n6\n7 -\n8 =\n9 Two\n\n1 Sub\n2 Deep\n\n\n",
        "I\n1 version\n0 roles\n-1\n");
    MACIBM_setupforlang(0);
    // Line 3 is the comment: "-1 Lost" is gone and "-1 Game" starts menu 0.
    EXPECT_STREQ(mnw.menu_name[0], "Game");
    EXPECT_STREQ(mnw.menu_name[1], "Tools");
    // The empty item 1 keeps its index; the separator steps 2, the hidden item 0.
    EXPECT_EQ(mnw.item_name[1][1][0], 0);
    EXPECT_EQ(mnw.item_code[1][4], 9);
    EXPECT_EQ(mnw.itemy2[1][0], 750);
    EXPECT_EQ(mnw.itemy1[1][0], 738);
    EXPECT_EQ(mnw.itemy1[1][2], 736);  // separator: 2
    EXPECT_EQ(mnw.itemy1[1][3], 736);  // hidden: 0
    EXPECT_EQ(mnw.itemy1[1][4], 724);
    // Parent 1: item 1 of menu 0 does not exist, parent 0 item 1 => 1 / 100 = menu 0, item 1.
    EXPECT_EQ(mnw.menu_prnt[2], 0);
    // A submenu opens in place of its parent's list and shows its own items.
    mnw.mx = 14;
    mnw.my = 760;
    MACIBM_handleclick(0);
    EXPECT_EQ(mnw.menu_up, 0);
}

TEST_F(MenusTest, SubmenusOpenInPlaceAndTitleOnlyMenusOpenEmpty) {
    use_temp_folders(
        "I\n1 version\n;\n-1 Game\n0 About\n0 Options\n\n-1 Solo\n\n1 Options\n200 Tips On\n"
        "201 Tips Off\n\n0 Bar\n\n\n",
        "I\n1 version\n-1\n");
    MACIBM_setupforlang(0);
    // Parent 0 makes a bar title like -1; parent 1 is item 1 of menu 0.
    EXPECT_EQ(mnw.menu_prnt[3], -1);
    EXPECT_EQ(mnw.menux1[3], mnw.menux2[1] + 12);
    ASSERT_EQ(mnw.menu_prnt[2], 0);
    EXPECT_EQ(mnw.menuy1[2], mnw.itemy1[0][1]);
    EXPECT_EQ(mnw.menux2[2], mnw.itemx2[0][1]);
    // The submenu's first item stands where the item that opens it stands, the next one below.
    EXPECT_EQ(mnw.itemy1[2][0], mnw.itemy1[0][1]);
    EXPECT_EQ(mnw.itemy2[2][0], mnw.itemy2[0][1]);
    EXPECT_EQ(mnw.itemx2[2][0] - mnw.itemx1[2][0], 8 * 7 + 35);
    EXPECT_EQ(mnw.itemy2[2][1], mnw.itemy1[2][0]);

    // Choosing the opening item opens the submenu in place of the list; no command runs.
    set.galaxy_help_up = 0;
    click_title(0);
    click_item(0, 1);
    EXPECT_EQ(mnw.menu_up, 2);
    EXPECT_EQ(m_y2, mnw.itemy2[2][0]);
    EXPECT_EQ(m_y1, mnw.itemy1[2][1]);
    EXPECT_EQ(set.galaxy_help_up, 0);
    // The same spot is now the submenu's first item.
    click_item(0, 1);
    EXPECT_EQ(set.galaxy_help_up, 1);
    EXPECT_EQ(mnw.menu_up, -1);
    click_title(0);
    click_item(0, 1);
    click_item(2, 1);
    EXPECT_EQ(set.galaxy_help_up, 0);

    // A menu of only a title opens with an empty box; its title closes it again.
    click_title(1);
    EXPECT_EQ(mnw.menu_up, 1);
    EXPECT_EQ(m_x1, 0);
    EXPECT_EQ(m_y1, 0);
    EXPECT_EQ(m_x2, 0);
    EXPECT_EQ(m_y2, 0);
    click_title(1);
    EXPECT_EQ(mnw.menu_up, -1);
}

// With a list open, moving onto another title opens that list, and the click that follows on it
// keeps it open; a second click closes it.
TEST_F(MenusTest, AClickOnTheTitleTheListMovedToKeepsItOpen) {
    use_temp_folders("I\n1 version\n;\n-1 Game\n0 About\n\n-1 Solo\n0 Fight\n\n-1 Help\n0 Tips\n\n\n",
                     "I\n1 version\n-1\n");
    MACIBM_setupforlang(0);
    auto point_at = [&](int m) {
        mnw.mx = (mnw.menux1[m] + mnw.menux2[m]) / 2;
        mnw.my = (mnw.menuy1[m] + mnw.menuy2[m]) / 2;
    };
    click_title(0);
    ASSERT_EQ(mnw.menu_up, 0);
    point_at(1);
    MACIBM_menu_hover();
    EXPECT_EQ(mnw.menu_up, 1);
    click_title(1);
    EXPECT_EQ(mnw.menu_up, 1) << "the click on the title the list moved to";
    click_title(1);
    EXPECT_EQ(mnw.menu_up, -1);
    // a title opened by a click closes on the next click, as before
    click_title(2);
    MACIBM_menu_hover();
    click_title(2);
    EXPECT_EQ(mnw.menu_up, -1);
    // moving away and back: the list that is open closes on a click on its title
    click_title(0);
    point_at(2);
    MACIBM_menu_hover();
    mnw.mx = mnw.my = 300;
    MACIBM_menu_hover();
    click_title(2);
    EXPECT_EQ(mnw.menu_up, -1);
}

// The menu that switches the help tips stands at the bar's right end wherever the file puts it,
// and the titles after it in the file close up from the left; its list and its submenu reach
// leftwards from their right edges (a long list wraps into a column further left), and every
// list answers its clicks.
TEST_F(MenusTest, TheHelpMenuStandsAtTheRightEndWithItsListsOnTheBar) {
    use_temp_folders(
        "I\n1 version\n;\n-1 Game\n0 About\n\n-1 Help\n200 Tips On\n201 Tips Off\n0 More\n\n"
        "102 Deeper\n201 Tips Off Here\n\n-1 File\n104 Quit\n\n\n",
        "I\n1 version\n-1\n");
    MACIBM_setupforlang(0);
    ASSERT_STREQ(mnw.menu_name[1], "Help");
    EXPECT_EQ(mnw.menux1[0], 12);                  // Game
    EXPECT_EQ(mnw.menux1[3], mnw.menux2[0] + 12);  // File, next to it
    EXPECT_EQ(mnw.menux2[1], 1012);                // Help
    EXPECT_EQ(mnw.menux1[1], 1012 - 4 * 7);
    EXPECT_EQ(mnw.itemx2[1][0], 1012);  // Help's list, as wide as "Tips Off" asks
    EXPECT_EQ(mnw.itemx1[1][0], 1012 - (8 * 7 + 35));
    // the submenu opened by Help's third item stands on it and reaches leftwards from its right edge
    ASSERT_EQ(mnw.menu_prnt[2], 1);
    EXPECT_EQ(mnw.menuy1[2], mnw.itemy1[1][2]);
    EXPECT_EQ(mnw.itemx2[2][0], mnw.itemx2[1][2]);
    EXPECT_EQ(mnw.itemx1[2][0], mnw.itemx2[1][2] - (13 * 7 + 35));  // "Tips Off Here"
    set.galaxy_help_up = 1;
    click_title(1);
    ASSERT_EQ(mnw.menu_up, 1);
    EXPECT_LE(m_x2, 1024);
    click_item(1, item_with_code(1, 201));
    EXPECT_EQ(set.galaxy_help_up, 0);
    click_title(1);
    click_item(1, item_with_code(1, 200));
    EXPECT_EQ(set.galaxy_help_up, 1);
    click_title(1);
    click_item(1, 2);  // "More" opens the submenu in place
    EXPECT_EQ(mnw.menu_up, 2);
    click_item(2, item_with_code(2, 201));
    EXPECT_EQ(set.galaxy_help_up, 0);
    click_title(3);
    EXPECT_EQ(mnw.menu_up, 3);

    // a long help list wraps into a column to its left
    MACIBM_clear_menus();
    MACIBM_create_menu(0, -1, "Long");
    MACIBM_append_menu(0, 0, 200, "Entry", 0);
    for (int i = 1; i < 70; ++i) MACIBM_append_menu(0, i, 300 + i, "Entry", 0);
    MACIBM_lay_out_bar();
    const float w = 5 * 7 + 35;
    EXPECT_EQ(mnw.itemx2[0][0], 1012);
    EXPECT_EQ(mnw.itemx1[0][61], mnw.itemx1[0][0]);
    EXPECT_EQ(mnw.itemx1[0][62], mnw.itemx1[0][0] - w);
    EXPECT_EQ(mnw.itemy2[0][62], mnw.itemy2[0][0]);
}

TEST_F(MenusTest, LongListsWrapIntoASecondColumn) {
    MACIBM_create_menu(0, -1, "Long");
    for (int i = 0; i < 70; ++i) MACIBM_append_menu(0, i, 300 + i, "Entry", 0);
    float dx = 5 * 7 + 35;
    // Items run down 12 at a time from 750; the first whose top falls below 15 starts column two.
    EXPECT_EQ(mnw.itemx1[0][61], mnw.itemx1[0][0]);
    EXPECT_EQ(mnw.itemx1[0][62], mnw.itemx1[0][0] + dx);
    EXPECT_EQ(mnw.itemy2[0][62], mnw.itemy2[0][0]);
    EXPECT_EQ(mnw.itemy2[0][63], mnw.itemy1[0][62]);
    // A click on an item of the second column runs its command: 300 + 63 is not a command and
    // only closes the list.
    mnw.mx = 14;
    mnw.my = 760;
    MACIBM_handleclick(0);
    EXPECT_EQ(mnw.menu_up, 0);
    EXPECT_GT(m_x2 - m_x1, dx);
}

TEST_F(MenusTest, MouseFlyingTogglesInTheScreenCentreOnlyWithoutAStick) {
    mnw.has_joy = 0;
    // the box is 200 units square round the middle of the screen, which a taller window moves up
    // into its top margin
    struct Case {
        float yres, mx, my;
        bool flips;
    } cases[] = {
        {768, 512, 384, true},   {768, 412, 284, true},   {768, 612, 484, true},   {768, 411, 384, false},
        {768, 512, 283, false},  {768, 512, 485, false},  {1024, 512, 512, true},  {1024, 512, 610, true},
        {1024, 512, 400, false}, {1024, 512, 384, false}, {1024, 613, 512, false},
    };
    const float yres = mnw.yres, yoff = mnw.yoff;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yres << ": " << c.mx << ", " << c.my);
        mnw.yres = c.yres;
        mnw.yoff = c.yres - 768;
        mnw.mouse_is_joy = 0;
        mnw.mx = c.mx;
        mnw.my = c.my;
        MACIBM_handleclick(0);
        EXPECT_EQ(mnw.mouse_is_joy, c.flips ? 1 : 0);
    }
    mnw.yres = yres, mnw.yoff = yoff;
    mnw.mx = 512;
    mnw.my = mnw.yres / 2;
    mnw.mouse_is_joy = 0;
    MACIBM_handleclick(0);
    EXPECT_EQ(mnw.mouse_is_joy, 1);
    MACIBM_handleclick(1);  // Enter does not toggle
    EXPECT_EQ(mnw.mouse_is_joy, 1);
    mnw.has_joy = 1;
    MACIBM_handleclick(0);
    EXPECT_EQ(mnw.mouse_is_joy, 1);
}

// A reader whose fatal report returns (a caught load, a test hook) must still come to an end.
TEST_F(MenusTest, AnUnreadableSlotNumberIsReportedOnceAndEndsTheText) {
    static int fatal = 0;
    fatal = 0;
    util_alert_hook = [](int, const char*, const char*, const char*, const char*, int type) { fatal += type == 16; };
    use_temp_folders("I\n1 version\n;\n-1 Game\n0 About\n\n\n", "I\n1 version\n3 kept\nthree words here\n4 x\n-1\n");
    MACIBM_setupforlang(0);
    util_alert_hook = nullptr;
    EXPECT_EQ(fatal, 1);
    EXPECT_STREQ(mnw.text[3], "kept");
    EXPECT_FALSE(mnw.text[4][0]);
}

// The menus file and the text file are read within the bounds of the game's text files: past
// them the file is refused before any of it is read, with its reader's message and the reason.
TEST_F(MenusTest, ALanguageFilePastTheBoundsOfATextFileIsRefused) {
    struct seen {
        std::string l1, l4;
    };
    static std::vector<seen> fatal;
    util_alert_hook = [](int, const char* l1, const char*, const char*, const char* l4, int type) {
        if (type == 16) fatal.push_back({l1, l4});
    };
    const std::string menus = "I\n1 version\n;\n-1 Game\n0 About\n\n\n", text = "I\n1 version\n3 kept\n-1\n";
    const std::string long_line(TEXT_LINE_MAX + 1, 'x');
    const std::string line_words = "Line 3: longer than 4096 characters, far more than a line of such a file holds.";
    const std::string size_words = "The file is larger than 1048576 bytes, far more than a file of its kind holds.";
    struct Case {
        const char* what;
        std::string menus, text;
        const char* alert;  // nullptr when both read
        const std::string* why;
    };
    const Case cases[] = {
        {"both within", menus, text, nullptr, nullptr},
        {"a menus line too long", "I\n1 version\n" + long_line + "\n", text, "Cannot open file!", &line_words},
        {"a text file too large", menus, text + std::string(TEXT_FILE_MAX, '\n'), "Could not open text file!",
         &size_words},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fatal.clear();
        use_temp_folders(c.menus, c.text);
        MACIBM_setupforlang(0);
        if (!c.alert) {
            EXPECT_TRUE(fatal.empty());
            EXPECT_STREQ(mnw.text[3], "kept");
            continue;
        }
        ASSERT_EQ(fatal.size(), 1u);
        EXPECT_EQ(fatal[0].l1, c.alert);
        EXPECT_EQ(fatal[0].l4, *c.why);
    }
    util_alert_hook = nullptr;
}

using MenusDeathTest = MenusTest;

TEST_F(MenusDeathTest, BadIndicesAndTextSlotsAreFatal) {
    struct Case {
        const char* what;
        std::string text;
        bool fatal;
    };
    std::vector<Case> cases = {
        {"slot 649 accepted", "I\n1 version\n649 last\n-1\n", false},
        {"slot 650 refused", "I\n1 version\n650 too far\n-1\n", true},
        {"slot given twice", "I\n1 version\n7 one\n7 two\n-1\n", true},
        {"empty slot given again", "I\n1 version\n7\n7 two\n-1\n", false},
        {"other version", "I\n2 version\n0 x\n-1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use_temp_folders("I\n1 version\n;\n-1 Game\n0 About\n\n\n", c.text);
        if (c.fatal) {
            EXPECT_EXIT(
                {
                    MACIBM_setupforlang(0);
                    exit(0);
                },
                ended_badly, "");
        } else {
            MACIBM_setupforlang(0);
            EXPECT_TRUE(mnw.text[649][0] || mnw.text[7][0]);
            EXPECT_STRNE(mnw.text[7], "one");
        }
    }
    EXPECT_EXIT(
        {
            MACIBM_create_menu(420, -1, "x");
            exit(0);
        },
        ended_badly, "");
    EXPECT_EXIT(
        {
            MACIBM_create_menu(-1, -1, "x");
            exit(0);
        },
        ended_badly, "");
    EXPECT_EXIT(
        {
            MACIBM_create_menu(3, 501, "opened by a later menu");
            exit(0);
        },
        ended_badly, "");
    EXPECT_EXIT(
        {
            MACIBM_create_menu(3, -1, "a title of forty bytes or more is refused");
            exit(0);
        },
        ended_badly, "");
    EXPECT_EXIT(
        {
            MACIBM_append_menu(0, 100, 1, "x", 0);
            exit(0);
        },
        ended_badly, "");
}

}  // namespace
