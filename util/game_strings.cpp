/*
 * Copies, joins, compares and converts text held in 500-byte buffers. Copying and joining measure
 * their inputs with a bounded scan; an over-long input is reported through util_alert and work
 * goes on with its first 499 characters, so the result is terminated even when the alert returns.
 * The number and menu converters share one character-to-digit mapping. Two routines work in static
 * buffers, so they are meant for one thread at a time.
 */
#include "util/game_strings.h"

#include <cstdint>
#include <cstring>

#include "records/shell_records.h"

namespace {

// Length of a string held in a 500-byte buffer; STR_LEN means no terminator within the buffer.
size_t len500(const char* s) { return strnlen(s, STR_LEN); }

void too_long(const char* cut) {
    util_alert(0, "String too long!", "I can not repeat this entire string or I will overflow the alert procedure!",
               "Here is the first part of the string, though:", cut, ALERT_FATAL);
}

// Length of an input after the guard: an over-long one is reported (with its first 499
// characters) and then treated as cut.
size_t guarded_len(const char* s) {
    size_t n = len500(s);
    if (n < STR_LEN) return n;
    // The input is const and may have no terminator, so the alert gets a terminated local copy.
    char cut[STR_LEN];
    memcpy(cut, s, STR_LEN - 1);
    cut[STR_LEN - 1] = 0;
    too_long(cut);
    return STR_LEN - 1;
}

// C3 = C1 + C2, cut at 499 characters; C3 may be C1 or C2.
void join(const char* C1, const char* C2, char* C3) {
    size_t n1 = guarded_len(C1);
    size_t n2 = guarded_len(C2);
    // The result is built locally because C3 may be one of the inputs, as when app_C passes C1
    // twice.
    char out[STR_LEN];
    memcpy(out, C1, n1);
    // One byte stays reserved for the terminator: with n1 = 490 the room is 9, so a 12-character
    // C2 loses its last 3.
    size_t room = STR_LEN - 1 - n1;
    bool cut = n2 > room;
    size_t take = cut ? room : n2;
    memcpy(out + n1, C2, take);
    out[n1 + take] = 0;
    memcpy(C3, out, n1 + take + 1);
    if (cut) too_long(C3);
}

}  // namespace

// Repairs a string in place by forcing a terminator into the last byte, so cs must be a full
// 500-byte buffer.
void checklen(char* cs) {
    if (len500(cs) < STR_LEN) return;
    cs[STR_LEN - 1] = 0;
    too_long(cs);
}

void C_to_C(const char* C1, char* C2) {
    size_t n = guarded_len(C1);
    // memmove lets source and destination overlap.
    memmove(C2, C1, n);
    C2[n] = 0;
}

void C_plus_C(const char* C1, const char* C2, char* C3) { join(C1, C2, C3); }

void app_C(char* C1, const char* C2) { join(C1, C2, C1); }

// ---- number text --------------------------------------------------------------------------------

char char_is_int(char c) { return char(c >= '0' && c <= '9'); }

// Signs are accepted at any position, so "5-3" passes; an empty string does not.
char str_is_int(const char* str) {
    size_t n = len500(str);
    if (n == 0) return 0;
    for (size_t i = 0; i < n; i++)
        if (!char_is_int(str[i]) && str[i] != '-' && str[i] != '+') return 0;
    return 1;
}

int char_to_int(char input) {
    if (char_is_int(input)) return input - '0';
    if (input == '+') return 1;
    if (input == '-') return -1;
    return 0;
}

char int_to_char(int input) {
    if (input >= 1 && input <= 9) return (char)('0' + input);
    return '0';
}

int str_to_int(const char* str) {
    if (!str_is_int(str)) return -1;
    size_t n = len500(str);
    // Seven characters keep the sum far inside an int.
    if (n > 7) return -1;
    int sum = 0;
    for (size_t k = 0; k < n; k++) sum = sum * 10 + char_to_int(str[k]);
    return sum;
}

void int_to_str(int input, char* C_string, int min_len) {
    // Widened first, because the lowest int has no positive counterpart in 32 bits.
    int64_t m = input < 0 ? -(int64_t)input : (int64_t)input;
    int p = 0;
    if (input < 0) C_string[p++] = '-';
    int64_t pow10 = 1000000000;
    // k is the exponent of pow10. A place is written once the number reaches it or min_len asks
    // for it, and the sign is not counted: -42 with min_len 3 gives "-042".
    for (int k = 9; k >= 1; k--, pow10 /= 10)
        if (m >= pow10 || min_len > k) C_string[p++] = (char)('0' + (m / pow10) % 10);
    C_string[p++] = (char)('0' + m % 10);
    C_string[p] = 0;
}

// ---- case --------------------------------------------------------------------------------------

void xchr_to_lower(char* chr) {
    if (*chr >= 'A' && *chr <= 'Z') *chr = (char)(*chr - 'A' + 'a');
}

void xchr_to_upper(char* chr) {
    if (*chr >= 'a' && *chr <= 'z') *chr = (char)(*chr - 'a' + 'A');
}

// An empty suffix matches every name.
bool ends_with_nocase(const char* name, const char* suffix) {
    const size_t n = strlen(name), k = strlen(suffix);
    if (n < k) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < k; ++i)
        if (lower(name[n - k + i]) != lower(suffix[i])) return false;
    return true;
}

int LOcase_strcmp(const char* upp_str1, const char* upp_str2) {
    const char* both[2] = {upp_str1, upp_str2};
    static char low[2][STR_LEN];
    for (int s = 0; s < 2; s++) {
        size_t n = len500(both[s]);
        if (n >= STR_LEN) {
            n = STR_LEN - 1;
            memcpy(low[s], both[s], n);
            low[s][n] = 0;
            util_alert(0, "Opps! String too long!", low[s], "", "", ALERT_FATAL);
        }
        memcpy(low[s], both[s], n);
        low[s][n] = 0;
        for (size_t i = 0; i < n; i++) xchr_to_lower(&low[s][i]);
    }
    // The comparison runs on lowered copies, so the callers' strings stay as they were.
    return strcmp(low[0], low[1]);
}

// ---- code characters ----------------------------------------------------------------------------

char code_to_char(int icode) {
    static const char table[] = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-";
    if (icode < 0 || icode > 37) return '0';
    return table[icode];
}

// ---- Korean menu coding -------------------------------------------------------------------------

void char_string_to_int_string(char* menu_str) {
    if (menu_str[0] == '-' || menu_str[0] == '=') return;
    static char out[STR_LEN];
    // The buffer outlives the call; clearing it removes the previous line and also supplies the
    // terminator after the last pair.
    memset(out, 0, sizeof out);
    int o = 0;
    int i = 0;
    auto at = [&](int k) -> char {
        if (k >= STR_LEN) return 0;
        return menu_str[k];
    };
    for (;;) {
        while (i < STR_LEN && menu_str[i] == ' ') i++;
        if (i >= STR_LEN) {
            util_alert(0, "Too many characters in a line!", "", "", "", ALERT_FATAL);
            break;
        }
        if (menu_str[i] == 0) break;
        int n = char_to_int(menu_str[i++]);
        // A number takes at most three characters, so "1234" is read as 123 and then 4.
        for (int d = 0; d < 2; d++) {
            char c = at(i);
            if (c == ' ' || c == 0) break;
            n = n * 10 + char_to_int(c);
            i++;
        }
        // A lone '-' counts as -1 and writes no pair.
        if (n < 0) continue;
        if (o + 2 > STR_LEN - 1) {
            util_alert(0, "Too many numbers in a line!", "", "", "", ALERT_FATAL);
            break;
        }
        // Adding 1 keeps both bytes from being zero, which would end the string early: 300 becomes
        // 3 and 47, since 300 = 2 * 127 + 46.
        out[o++] = (char)(n / 127 + 1);
        out[o++] = (char)(n % 127 + 1);
    }
    // menu_str is replaced only now because the loop was still reading it; after an alert it
    // receives the pairs coded so far.
    C_to_C(out, menu_str);
}
