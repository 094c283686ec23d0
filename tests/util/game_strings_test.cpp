/*
 * Checks the text helpers against tables of inputs and exact results, with the alerts they raise
 * as part of the result. A string here is a 500-byte buffer, so 499 characters is the longest that
 * fits, and several cases sit on either side of that limit. The alerts come from alerts_seen(), a
 * list that grows through a test, so it is cleared or found empty before a case that counts its
 * own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "util/game_strings.h"
#include "util_fixture.h"

using StringHelpers = UtilTest;

TEST_F(StringHelpers, GuardedCopyAndJoin) {
    char src[600], dst[500];
    const struct {
        size_t a, b;  // lengths of the two inputs (b unused by the copy)
        size_t want;  // length of the result
        bool alert;
    } copy[] = {{0, 0, 0, false}, {499, 0, 499, false}, {500, 0, 499, true}, {599, 0, 499, true}};
    for (const auto& c : copy) {
        alerts_seen().clear();
        // Zeroing all 600 bytes first keeps src terminated even for the longest input, 599
        // letters.
        memset(src, 0, sizeof src);
        memset(src, 'a', c.a);
        strcpy(dst, "old");
        C_to_C(src, dst);
        EXPECT_EQ(strlen(dst), c.want) << c.a;
        EXPECT_EQ(std::string(dst), chars(c.want, 'a'));
        ASSERT_EQ(alerts_seen().size(), c.alert ? 1u : 0u) << c.a;
        if (c.alert) {
            EXPECT_EQ(alerts_seen()[0].l[0], "String too long!");
            EXPECT_EQ(alerts_seen()[0].l[1],
                      "I can not repeat this entire string or I will overflow the alert procedure!");
            EXPECT_EQ(alerts_seen()[0].l[2], "Here is the first part of the string, though:");
            EXPECT_EQ(alerts_seen()[0].l[3], chars(499, 'a'));
            EXPECT_EQ(alerts_seen()[0].type, 16);
        }
    }

    // 300 + 199 fills the 499 exactly; 300 + 200 is one too many, so the last 'b' is dropped and
    // the alert raised.
    const struct {
        size_t a, b, want;
        bool alert;
    } join[] = {{0, 0, 0, false}, {300, 199, 499, false}, {300, 200, 499, true}, {499, 499, 499, true}};
    for (const auto& c : join) {
        std::string a = chars(c.a, 'a'), b = chars(c.b, 'b');
        std::string want = (a + b).substr(0, c.want);
        // C_plus_C into a third buffer, guarded by a canary after its 500 bytes
        char out[501];
        // out[500] is the first byte past the 500 the helper may write, so a terminator or letter
        // put there shows up.
        out[500] = '#';
        alerts_seen().clear();
        C_plus_C(a.c_str(), b.c_str(), out);
        EXPECT_EQ(std::string(out), want);
        EXPECT_EQ(out[500], '#');
        EXPECT_EQ(alerts_seen().size(), c.alert ? 1u : 0u) << c.a << "+" << c.b;
        if (c.alert) {
            EXPECT_EQ(alerts_seen()[0].l[3], want);
        }
        // app_C onto the first
        char buf[501];
        buf[500] = '#';
        strcpy(buf, a.c_str());
        alerts_seen().clear();
        app_C(buf, b.c_str());
        EXPECT_EQ(std::string(buf), want);
        EXPECT_EQ(buf[500], '#');
        EXPECT_EQ(alerts_seen().size(), c.alert ? 1u : 0u);
    }

    // The destination may be one of the sources.
    char s[500] = "ab";
    C_plus_C(s, "cd", s);
    EXPECT_STREQ(s, "abcd");
    // Here the destination is the second source: writing xy into s before its abcd was moved or
    // saved would destroy it.
    C_plus_C("xy", s, s);
    EXPECT_STREQ(s, "xyabcd");
    app_C(s, s);
    EXPECT_STREQ(s, "xyabcdxyabcd");

    // checklen cuts in place; an input without a terminator is never read past its 500 bytes.
    char raw[500];
    memset(raw, 'z', sizeof raw);
    alerts_seen().clear();
    checklen(raw);
    EXPECT_EQ(strlen(raw), 499u);
    EXPECT_EQ(alerts_seen().size(), 1u);
    EXPECT_TRUE(alerts_seen().size() == 1 && alerts_seen()[0].l[3] == chars(499, 'z'));
}

TEST_F(StringHelpers, NumberText) {
    // A string is read by place value with '+' worth 1 and '-' worth -1: "+-" gives 10 - 1 = 9 and
    // "-1" gives -10 + 1 = -9. Eight digits are refused with -1 although str_is_int still accepts
    // them.
    const struct {
        const char* s;
        int value;
        char is_int;
    } to_int[] = {
        {"7", 7, 1},    {"0042", 42, 1}, {"9999999", 9999999, 1}, {"12345678", -1, 1}, {"", -1, 0},
        {"12a", -1, 0}, {"4 2", -1, 0},  {"+-", -1 + 10, 1},      {"-1", -9, 1},       {"0", 0, 1},
    };
    for (const auto& c : to_int) {
        EXPECT_EQ(str_to_int(c.s), c.value) << '"' << c.s << '"';
        EXPECT_EQ(str_is_int(c.s), c.is_int) << '"' << c.s << '"';
    }

    // min_len counts digits without the sign, so -7 at 3 gives -007, and padding stops at ten
    // digits even when 15 are asked for. Sign, ten digits and terminator fill the 12 bytes of buf.
    const struct {
        int in, min_len;
        const char* want;
    } to_str[] = {
        {7, 3, "007"},
        {-7, 3, "-007"},
        {12345, 2, "12345"},
        {0, 0, "0"},
        {0, 1, "0"},
        {0, 4, "0000"},
        {INT_MAX, 0, "2147483647"},
        {5, 15, "0000000005"},
        {-2147483647, 0, "-2147483647"},
        {1000000000, 0, "1000000000"},
        {10, 1, "10"},
    };
    for (const auto& c : to_str) {
        char buf[12];
        int_to_str(c.in, buf, c.min_len);
        EXPECT_STREQ(buf, c.want) << c.in << " " << c.min_len;
    }

    const struct {
        char c;
        int v;
    } ci[] = {{'0', 0}, {'9', 9}, {'+', 1}, {'-', -1}, {'a', 0}, {' ', 0}};
    for (const auto& c : ci) EXPECT_EQ(char_to_int(c.c), c.v) << c.c;
    EXPECT_EQ(char_is_int('5'), 1);
    EXPECT_EQ(char_is_int('x'), 0);
    const struct {
        int v;
        char c;
    } ic[] = {{0, '0'}, {1, '1'}, {9, '9'}, {10, '0'}, {-3, '0'}};
    for (const auto& c : ic) EXPECT_EQ(int_to_char(c.v), c.c) << c.v;
    EXPECT_TRUE(alerts_seen().empty());
}

TEST_F(StringHelpers, CaseAndCodes) {
    // 0 is a space, 1 to 10 the digits, 11 to 36 the letters (36 is 'A' + 25) and 37 the hyphen;
    // the codes just outside that range give '0'.
    const struct {
        int code;
        char c;
    } codes[] = {{0, ' '}, {1, '0'}, {10, '9'}, {11, 'A'}, {36, 'Z'}, {37, '-'}, {38, '0'}, {-1, '0'}};
    for (const auto& c : codes) EXPECT_EQ(code_to_char(c.code), c.c) << c.code;

    EXPECT_EQ(LOcase_strcmp("Alpha", "alpha"), 0);
    EXPECT_LT(LOcase_strcmp("BMP", "bmq"), 0);
    EXPECT_GT(LOcase_strcmp("b", "A"), 0);
    char keep[] = "MiXed";
    EXPECT_EQ(LOcase_strcmp(keep, "mixed"), 0);
    EXPECT_STREQ(keep, "MiXed");  // inputs untouched
    EXPECT_TRUE(alerts_seen().empty());
    std::string longer = chars(500);
    LOcase_strcmp(longer.c_str(), "x");
    ASSERT_EQ(alerts_seen().size(), 1u);
    EXPECT_EQ(alerts_seen()[0].l[0], "Opps! String too long!");
    EXPECT_EQ(alerts_seen()[0].type, 16);

    // The suffix is compared as plain text, with or without a dot; a name shorter than it cannot
    // match, and an empty suffix matches even an empty name.
    const struct {
        const char* name;
        const char* suffix;
        bool ends;
    } endings[] = {{"sky.BMP", ".bmp", true},
                   {"sky.bmp", ".bmp", true},
                   {"Boom.wAv", "WAV", true},
                   {"bmp", ".bmp", false},
                   {"sky.bmpx", ".bmp", false},
                   {"", "", true},
                   {"x", "", true}};
    for (const auto& e : endings) EXPECT_EQ(ends_with_nocase(e.name, e.suffix), e.ends) << e.name << " " << e.suffix;

    char c = 'Q';
    xchr_to_lower(&c);
    EXPECT_EQ(c, 'q');
    xchr_to_upper(&c);
    EXPECT_EQ(c, 'Q');
    // '@' is the byte just before 'A', so a range check off by one would alter it.
    char other = '@';
    xchr_to_lower(&other);
    xchr_to_upper(&other);
    EXPECT_EQ(other, '@');
}

TEST_F(StringHelpers, KoreanMenuCoding) {
    // Each number n of up to three digits becomes two bytes, n / 127 + 1 and n % 127 + 1: 999
    // gives 7 + 1 = 8 and 110 + 1 = 111. Adding 1 keeps both from being zero, which would end the
    // string early.
    const struct {
        const char* in;
        std::vector<unsigned char> want;
    } c[] = {
        {"1 128 999", {1, 2, 2, 2, 8, 111}},
        {"1234", {1, 124, 1, 5}},  // 123 and 4
        {"  0 126 127", {1, 1, 1, 127, 2, 1}},
        {"", {}},
    };
    for (const auto& e : c) {
        char line[500];
        strcpy(line, e.in);
        char_string_to_int_string(line);
        EXPECT_EQ(std::vector<unsigned char>(line, line + strlen(line)), e.want) << e.in;
    }
    // A line beginning with '-' or '=' is left as it is, digits included.
    for (const char* same : {"-", "=abc", "-12 4"}) {
        char line[500];
        strcpy(line, same);
        char_string_to_int_string(line);
        EXPECT_STREQ(line, same);
    }
    EXPECT_TRUE(alerts_seen().empty());

    // 250 numbers need 500 bytes of pairs: one more than a line can hold.
    std::string many;
    for (int i = 0; i < 250; i++) many += "1 ";
    many.pop_back();  // 499 characters: the line itself fits
    char line[500];
    strcpy(line, many.c_str());
    char_string_to_int_string(line);
    ASSERT_EQ(alerts_seen().size(), 1u);
    EXPECT_EQ(alerts_seen()[0].l[0], "Too many numbers in a line!");
    // 249 pairs take 498 bytes and leave room for the terminator; the 250th pair is dropped.
    EXPECT_EQ(strlen(line), 498u);

    // A line with no terminator in its 500 bytes.
    alerts_seen().clear();
    memset(line, ' ', sizeof line);
    char_string_to_int_string(line);
    ASSERT_EQ(alerts_seen().size(), 1u);
    EXPECT_EQ(alerts_seen()[0].l[0], "Too many characters in a line!");
}
