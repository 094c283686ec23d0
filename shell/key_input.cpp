// Key translation and the press dispatch: virtual-key codes into the game's key codes and
// characters, the function keys to the battle's orders, the other keys to the game's key commands
// and the typed line.
#include "shell/key_input.h"

#include <cstring>

#include "net/net_services.h"
#include "platform/platform.h"
#include "shell/key_commands.h"
#include "shell/menu_bar.h"
#include "records/shell_records.h"
#include "records/game_records.h"

namespace {

int code_of_vk(unsigned int vk) {
    switch (vk) {
    case 37: return KEY_LEFT;
    case 38: return KEY_UP;
    case 39: return KEY_RIGHT;
    case 40: return KEY_DOWN;
    case 97: return 0x5300;
    case 98: return 0x5400;
    case 99: return 0x5500;
    case 100: return 0x5600;
    case 101: return 0x5700;
    case 102: return 0x5800;
    case 104: return 0x5b00;
    case 112: return 0x7a00;
    case 113: return 0x7800;
    case 114: return 0x6300;
    case 115: return 0x7600;
    case 116: return 0x6000;
    case 117: return 0x6100;
    case 118: return 0x6200;
    case 119: return 0x6400;
    case 120: return 0x6500;
    case 45: return 0x6d00;  // Insert stands in for F10
    case 122: return 0x6700;
    case 123: return 0x6f00;
    case 13: return KEY_ENTER;
    case 16: return KEY_SHIFT;
    case 46:
    case 8: return KEY_DELETE;
    case 9: return KEY_TAB;
    default: return KEY_NONE;
    }
}

bool is_special_code(int code) {
    switch (code) {
    case KEY_TAB:
    case KEY_LEFT:
    case KEY_RIGHT:
    case KEY_UP:
    case KEY_DOWN:
    case KEY_SHIFT_UP:
    case KEY_SHIFT_LEFT:
    case KEY_SHIFT_DOWN:
    case KEY_SHIFT_RIGHT:
    case 0x5300:
    case 0x5400:
    case 0x5500:
    case 0x5600:
    case 0x5700:
    case 0x5800:
    case 0x5b00: return true;
    default: return false;
    }
}

// Function key number FKEY_F1..FKEY_F12 of a key code (F1..F12, Insert for F10), -1 for others.
int function_number(int code) {
    static const int codes[12] = {0x7a00, 0x7800, 0x6300, 0x7600, 0x6000, 0x6100,
                                  0x6200, 0x6400, 0x6500, 0x6d00, 0x6700, 0x6f00};
    for (int k = 0; k < 12; ++k)
        if (codes[k] == code) return FKEY_F1 + k;
    return -1;
}

// The character a keypad key prints (its digit, sign or point), 0 for the other keys; the keypad's
// key numbers are 96..111, 108 none.
char keypad_char(unsigned vk) {
    if (vk >= 96 && vk <= 105) return char('0' + int(vk - 96));
    switch (vk) {
    case 106: return '*';
    case 107: return '+';
    case 109: return '-';
    case 110: return '.';
    case 111: return '/';
    default: return 0;
    }
}

// What a key types into a text line: its character, on the keypad the one printed on the key;
// nothing for a character that cannot be shown, nor for the keys whose numbers only happen to be
// those of signs and letters (Page Up and Down, End, Home, Insert, Delete, the function keys).
char typed_char(unsigned vk, char c) {
    if ((vk >= 33 && vk <= 36) || vk == 45 || vk == 46 || (vk >= 112 && vk <= 123)) return 0;
    if (char kp = keypad_char(vk)) return kp;
    return static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127 ? c : '\0';
}

}  // namespace

key_translation MACIBM_translate_key(unsigned int vk, int shift, int caps) {
    key_translation k;
    k.code = code_of_vk(vk);
    if (shift) {
        if (k.code == KEY_UP) k.code = KEY_SHIFT_UP;
        else if (k.code == KEY_LEFT) k.code = KEY_SHIFT_LEFT;
        else if (k.code == KEY_DOWN) k.code = KEY_SHIFT_DOWN;
        else if (k.code == KEY_RIGHT) k.code = KEY_SHIFT_RIGHT;
    }
    k.special = is_special_code(k.code);

    char c = char(vk);
    switch (vk) {
    case 186: c = ':'; break;
    case 187: c = '+'; break;
    case 188: c = '<'; break;
    case 189: c = '_'; break;
    case 190: c = '>'; break;
    case 191: c = '?'; break;
    case 192: c = 96; break;
    case 219: c = '{'; break;
    case 220: c = '\\'; break;
    case 221: c = '}'; break;
    case 222: c = '"'; break;
    default: break;
    }
    if (mnw.lang == 1 && vk == 54) c = '_';
    if (!shift) {
        // Caps Lock keeps the letters upper case; Shift then lowers them again.
        if (c >= 'A' && c <= 'Z' && !caps) c = char(c - 'A' + 'a');
        switch (c) {
        case '_': c = '-'; break;
        case '+': c = '='; break;
        case '{': c = '['; break;
        case '}': c = ']'; break;
        case ':': c = ';'; break;
        case '<': c = ','; break;
        case '>': c = '.'; break;
        case '?': c = '/'; break;
        case '~': c = 96; break;
        case '|': c = '\\'; break;
        case '"': c = '\''; break;
        default: break;
        }
    } else {
        static const char shifted[10] = {')', '!', '@', '#', '$', '%', '^', '&', '*', '('};
        if (c >= 'A' && c <= 'Z' && caps) c = char(c - 'A' + 'a');
        if (c >= '0' && c <= '9') c = shifted[c - '0'];
        else if (c == 96) c = '~';
        else if (c == '\\') c = '|';
    }
    k.chr = c;
    k.text = typed_char(vk, c);
    return k;
}

void MACIBM_handlekeyup(unsigned int vk, long mods) {
    mnw.fire_key_is_down = 0;
    const key_translation k = MACIBM_translate_key(vk, (mods & PLAT_KEY_SHIFT) ? 1 : 0, (mods & PLAT_KEY_CAPS) ? 1 : 0);
    APPLICATION_key_released(k.special ? 1 : 0, k.special ? k.code : int(k.chr));
}

void MACIBM_handlekey(unsigned int vk, long mods) {
    const int shift = (mods & PLAT_KEY_SHIFT) ? 1 : 0;
    key_translation k = MACIBM_translate_key(vk, shift, (mods & PLAT_KEY_CAPS) ? 1 : 0);

    if (mnw.top_win == 0) {
        int f = function_number(k.code);
        if (f >= 0) {
            function_key(shift ? f + FKEY_SHIFTED : f);
            return;
        }
    }
    int type = k.special ? 1 : (mods & PLAT_KEY_CTRL) ? 3 : 0;
    if (k.code == KEY_ENTER) return_hit = 1;
    if (k.special && k.code == KEY_UP) arrow_up_hit = 1;
    if (k.special && k.code == KEY_DOWN) arrow_dn_hit = 1;

    // While an alert, the save prompt or a browser is up, its keys are its own: the Enter that
    // answers a notice raised in the battle does not also open the battle's strategic options.
    const bool dialog_up = is_dialog_window(mnw.top_win);
    if (!dialog_up) APPLICATION_handlekey(type, type == 1 ? k.code : int(k.chr));

    bool arrow = k.code == KEY_LEFT || k.code == KEY_RIGHT || k.code == KEY_UP || k.code == KEY_DOWN ||
                 k.code == KEY_SHIFT_UP || k.code == KEY_SHIFT_LEFT || k.code == KEY_SHIFT_DOWN ||
                 k.code == KEY_SHIFT_RIGHT;
    if (k.code == KEY_TAB || arrow) return;

    // Every character a key types goes into the line, - = + and _ too: the keys that also zoom or
    // set the radar range in battle have done so above, and the line takes them as any other.
    size_t len = strnlen(g_cs_input, STR_LEN - 1);
    if (k.code == KEY_DELETE || k.code == 0x6d00) {
        if (len > 0) g_cs_input[len - 1] = 0;
    } else if (k.text) {
        if (len >= STR_LEN - 1) len = STR_LEN - 2;
        g_cs_input[len] = k.text;
        g_cs_input[len + 1] = 0;
    }
    // In battle the chat text follows the typed line, so the cockpit shows what is being typed.
    if (net.typing_message && mnw.win_mode == SCR_BATTLE) typed_line_to_chat();

    if (return_hit) MACIBM_handleclick(1);
}
