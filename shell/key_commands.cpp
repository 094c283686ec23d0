// The battle's function keys (wingman orders, team self-destruct, chat line) and the game key
// commands (cameras, weapons, throttle, turret, jets, targeting, display switches, pause).
#include "shell/key_commands.h"

#include <cmath>
#include <cstring>

#include "battle/battle_frame.h"  // battle_now
#include "battle/battle_services.h"
#include "net/net_services.h"
#include "platform/platform.h"
#include "shell/screen_switch.h"
#include "shell/key_input.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/battle_records.h"  // TARG_*
#include "sound/sound_upkeep.h"
#include "util/numeric.h"
#include "util/random.h"

namespace {

int player() { return sta1.a; }

// The slot of wingman n (1..4): the n-th ATAW of the player's team in slot order, the player's
// own slot not counted; -1 when there is none.
int wingman_slot(int n) {
    int count = 0;
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (a == sta1.a || !is_our_team(a)) continue;
        if (++count == n) return a;
    }
    return -1;
}

bool is_live_enemy(int i) { return slot_occupied(i) && !is_our_team(i) && ata1[i].integrity > 0 && !ata2[i].cloak_on; }

// Whether the strategic options were shown before the F9 that armed self-destruct.
int options_before_arming = 0;

// A key that disarms self-destruct and does nothing of its own: the options panel, which the
// arming F9 showed, is put back as it was before.
void disarm_self_destruct() {
    if (!sta2.destruct_consider) return;
    sta2.destruct_consider = 0;
    set.strat_up = options_before_arming;
}
// The games with a chat, on this screen: between two machines on every screen, online in battle.
bool chat_game(int screen) {
    return sta2.game_type == GAME_TWO_MACHINE || (sta2.game_type == GAME_ONLINE && screen == SCR_BATTLE);
}

void step_target(int dir) {
    ata2_struct& A = ata2[player()];
    for (int k = 0; k < ATAW_SLOTS; ++k) {
        A.targ_a = intwrap(A.targ_a + dir, 0, ATAW_SLOTS - 1);
        if (is_slot(A.targ_a) && is_live_enemy(A.targ_a)) return;
    }
    A.targ_a = player();
}

void line_of_sight_target() {
    int a = player();
    float best = 180;
    for (int i = 0; i < ATAW_SLOTS; ++i) {
        if (!is_live_enemy(i)) continue;
        float dx = ata1[i].x - ata1[a].x, dz = ata1[a].z - ata1[i].z;
        if (pythag(dx, dz) >= 2000) continue;
        float bearing = std::atan2(dx, dz) * con.radtodeg;
        float err = bearing - ata1[a].psi - ata2[a].psi_tur;
        err = std::fmod(err, 360.0f);
        if (err > 180) err -= 360;
        if (err < -180) err += 360;
        err = fastfabs(err);
        if (err < best) {
            best = err;
            ata2[a].targ_a = i;
        }
    }
    if (best < 179) speakstring("Target acquired.");
}

void place_ground_spot() {
    int a = player();
    float V = pythag(ata2[a].vx_wrl_ave, ata2[a].vz_wrl_ave) + 5;
    float dir = std::atan2(ata2[a].vx_wrl_ave, -ata2[a].vz_wrl_ave) + look_fltrand(-15, 15) * con.degtorad;
    con.spot_x = ata1[a].x + std::sin(dir) * V * 6;
    con.spot_z = ata1[a].z - std::cos(dir) * V * 6;
    con.spot_y = -999.9f;
}

void camera_key(char c) {
    con.zoom = 1;
    con.zoom_req = 1;
    int v = con.view_type;
    // the cockpit view one step to the left and one to the right of each, by view type
    static const int kLeftOf[] = {VIEW_LEFT45,  VIEW_LEFT90, VIEW_FORWARD, VIEW_LEFT135,
                                  VIEW_RIGHT45, VIEW_AFT,    VIEW_RIGHT90, VIEW_RIGHT135};
    static const int kRightOf[] = {VIEW_RIGHT45,  VIEW_FORWARD, VIEW_RIGHT90, VIEW_LEFT45,
                                   VIEW_RIGHT135, VIEW_LEFT90,  VIEW_AFT,     VIEW_LEFT135};
    QR_ROWS(kLeftOf, NUM_COCKPIT_VIEWS);
    QR_ROWS(kRightOf, NUM_COCKPIT_VIEWS);
    if (c == 'q') {
        con.view_type = is_cockpit_view(v) ? kLeftOf[v] : VIEW_LEFT45;
    } else if (c == 'e') {
        con.view_type = is_cockpit_view(v) ? kRightOf[v] : VIEW_RIGHT45;
    } else if (c == 'w') {
        con.view_type = VIEW_FORWARD;
    } else if (c == '|') {
        con.view_type = VIEW_ORBIT;
    } else {
        con.view_type = VIEW_SPOT;
        place_ground_spot();
    }
}

void jets(int mode) {
    ata2_struct& A = ata2[player()];
    if (A.jet_time_i <= 0) return;
    A.jet_timeout = battle_now() + (A.jet_mode == JETS_OFF ? 1.0f : 0.5f);
    A.jet_mode = mode;
}

// The held keys: down, and one tick's worth for a press let go before a tick ran; the battle's
// tick moves their demand at their rate while they are held.
void hold_key(int bit) {
    mnw.keys_held |= bit;
    mnw.keys_tapped |= bit;
}

// ',' and '.' turn the turret's demand while they are held (in the battle's time, the battle's
// step does it); '/' centres it.
void turret_key(char c) {
    int a = player();
    if (has_fixed_turret(ata2[a].type)) return;
    if (c == '/') ata1[a].psipos_tur_req_DEG = 0;
    else hold_key(c == ',' ? HELD_TURRET_LEFT : HELD_TURRET_RIGHT);
}

// The held key of a key command, 0 for a key that acts once when pressed.
int held_key_of(int use_code, int int_key) {
    if (use_code == 1) {
        switch (int_key) {
        case KEY_LEFT:
        case KEY_SHIFT_LEFT: return HELD_ORBIT_LEFT;
        case KEY_RIGHT:
        case KEY_SHIFT_RIGHT: return HELD_ORBIT_RIGHT;
        case KEY_UP:
        case KEY_SHIFT_UP: return HELD_ORBIT_UP;
        case KEY_DOWN:
        case KEY_SHIFT_DOWN: return HELD_ORBIT_DOWN;
        default: return 0;
        }
    }
    const char c = char(int_key & 0xff);
    if (c == ',' || c == '<') return HELD_TURRET_LEFT;
    if (c == '.' || c == '>') return HELD_TURRET_RIGHT;
    return 0;
}

void battle_key(char key) {
    int a = player();
    char c = key;
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    switch (c) {
    case 27:
        // Escape leaves the battle for the screen the battle's end leads to (the title screen's
        // background battle is not the player's to leave).
        if (mnw.win_mode == SCR_BATTLE)
            BTN_util_switch_screen(-1, -1, sta2.game_type == GAME_STRATEGIC ? SCR_GALAXY : SCR_QUICKPREFS);
        return;
    case 'b': set.brief_up = !set.brief_up; return;
    case 'v': set.drive_help_up = !set.drive_help_up; return;
    case 'p':
        mnw.paused = !mnw.paused;
        if (network_game(sta2.game_type)) mnw.paused = 0;
        return;
    case 'r': set.radhud_up = !set.radhud_up; return;
    case 'l':
        set.lit_en = !set.lit_en;
        set.inf_red = 0;
        return;
    case 'i':
        set.inf_red = !set.inf_red;
        set.lit_en = 0;
        return;
    case 's': ata2[a].shield_on = !ata2[a].shield_on; return;
    case 'c': ata2[a].cloak_on = !ata2[a].cloak_on; return;
    case 'a':
        msc.otto = !msc.otto;
        if (!msc.otto) {
            ata2[a].jet_mode = JETS_OFF;
            ata1[a].thrott_cha_req_RAT = 0;
            ata1[a].psipos_tur_req_DEG = 0;
        }
        return;
    case 'q':
    case 'e':
    case 'w':
    case '|':
    case '@': camera_key(c); return;
    case '=':
        if (con.view_type == VIEW_ORBIT) con.circ_dist = fltlim(con.circ_dist * 0.9f, 5, 1000);
        else con.zoom_req = fltlim(con.zoom_req * 2, 1, 64);
        return;
    case '-':
        if (con.view_type == VIEW_ORBIT) con.circ_dist = fltlim(con.circ_dist * 1.1f, 5, 1000);
        else con.zoom_req = fltlim(con.zoom_req * 0.5f, 1, 64);
        return;
    case '+': set.rad_range = fltlim(set.rad_range * 2.0f / 3.0f, 200, 20000); return;
    case '_': set.rad_range = fltlim(set.rad_range * 1.5f, 200, 20000); return;
    case '`': ata2[a].reverse = !ata2[a].reverse; return;
    case ' ': mnw.fire_key_is_down = 1; return;
    case 'j': jets(JETS_UP); return;
    case 'u': jets(JETS_FORWARD); return;
    case 'm': jets(JETS_BACK); return;
    case 'h': jets(JETS_LEFT); return;
    case 'k': jets(JETS_RIGHT); return;
    case ',':
    case '<': turret_key(','); return;
    case '.':
    case '>': turret_key('.'); return;
    case '/':
    case '?': turret_key('/'); return;
    case '[':
    case '{': step_target(-1); return;
    case ']':
    case '}': step_target(1); return;
    case '\\': line_of_sight_target(); return;
    default: break;
    }
    if (c >= '0' && c <= '9') {
        static const float thr[10] = {1.25f, 0, 0.1f, 0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 0.9f, 1.0f};
        ata1[a].thrott_cha_req_RAT = thr[c - '0'];
    }
}

}  // namespace

// Copies the typed line into the chat text, cut to what the chat text holds.
void typed_line_to_chat() {
    size_t n = strnlen(g_cs_input, sizeof(g_cs_input));
    if (n > sizeof(net.str_mess_snd) - 1) n = sizeof(net.str_mess_snd) - 1;
    memcpy(net.str_mess_snd, g_cs_input, n);
    net.str_mess_snd[n] = 0;
}

void function_key(int key) {
    int a = player();
    if (key == FKEY_F6 && ata2[a].targ_a == a) {
        set.strat_up = 0;
        return;
    }
    if (key >= FKEY_F1 && key <= FKEY_F4) {
        int w = key - FKEY_F1;
        if (set.strat_up && msc.wing_command == w) {
            set.strat_up = 0;
            return;
        }
        msc.wing_command = w;
        msc.ataw_command = wingman_slot(w + 1);
        set.strat_up = msc.ataw_command >= 0 ? 1 : 0;
    }
    if (key >= FKEY_F5 && key <= FKEY_F8 && set.strat_up) {
        for (int i = 0; i < ATAW_SLOTS; ++i) {
            bool chosen = msc.wing_command == -1 ? is_our_team(i) != 0 : i == msc.ataw_command;
            if (!chosen) continue;
            if (key == FKEY_F5) ata2[i].attack_mode = ATTACK_AT_WILL;
            else if (key == FKEY_F6) {
                ata2[i].attack_mode = ATTACK_MY_TARGET;
                ata2[i].targ_a = ata2[a].targ_a;
            } else if (key == FKEY_F7) ata2[i].attack_mode = ATTACK_FORMATION;
        }
        msc.ataw_command = -1;
        msc.wing_command = -1;
        set.strat_up = 0;
    }
    if (key == FKEY_F9) {
        // Self-destruct belongs to the battle: on other screens F9 does nothing.
        if (mnw.win_mode != SCR_BATTLE) return;
        if (sta2.destruct_consider) {
            for (int i = 0; i < ATAW_SLOTS; ++i) {
                if (!is_our_team(i) || ata1[i].integrity <= 0) continue;
                ata1[i].integrity = DESTROYED_INTEGRITY;
                set_rank(&ata2[i].rank, -1);
                for (int j = 0; j < ATAW_SLOTS; ++j) {
                    if (j == i || !slot_occupied(j)) continue;
                    float d = pythag(ata1[j].x - ata1[i].x, ata1[j].z - ata1[i].z);
                    float damage = interp(0, 1, 1000, 0, d, 0) * ata2[i].integrity_max;
                    if (damage > 0)
                        hit_do_damage(TARG_ATAW, j, i, 2, WPN_TORPEDO,
                                      std::atan2(ata1[j].x - ata1[i].x, ata1[i].z - ata1[j].z) * con.radtodeg, damage);
                }
            }
        }
        if (!sta2.destruct_consider) options_before_arming = set.strat_up;
        sta2.destruct_consider = 1;
        set.strat_up = 1;
    } else if (key >= FKEY_F1 && key <= FKEY_F8) {
        sta2.destruct_consider = 0;  // a wingman key or an order: it has done its own work on the options
    } else {
        disarm_self_destruct();
    }
    if (key == FKEY_F12 && chat_game(mnw.win_mode)) {
        net.typing_message = !net.typing_message;
        memset(net.str_mess_snd, 0, sizeof(net.str_mess_snd));
        memset(g_cs_input, 0, sizeof(g_cs_input));
    }
}

void APPLICATION_key_released(int use_code, int int_key) { mnw.keys_held &= ~held_key_of(use_code, int_key); }

void APPLICATION_handlekey(int use_code, int int_key) {
    char c = char(int_key & 0xff);
    mnw.key_pressed = c;  // NOLINT(bugprone-signed-char-misuse): the key as the char it types, sign and all
    if (mnw.paused && c != 'p' && c != 'P') return;
    if (sta2.destruct_consider) {
        disarm_self_destruct();
        return;
    }
    int screen = mnw.win_mode;
    if (use_code == 1) {
        if (screen == SCR_GALAXY) {
            float step = int_key >= KEY_SHIFT_UP && int_key <= KEY_SHIFT_RIGHT ? 25.0f : 5.0f;
            if (int_key == KEY_LEFT || int_key == KEY_SHIFT_LEFT) msc.map_psi += step;
            if (int_key == KEY_RIGHT || int_key == KEY_SHIFT_RIGHT) msc.map_psi -= step;
            if (int_key == KEY_UP || int_key == KEY_SHIFT_UP) msc.map_the -= step;
            if (int_key == KEY_DOWN || int_key == KEY_SHIFT_DOWN) msc.map_the += step;
            msc.map_psi = fltwrap(msc.map_psi, 0, 360);
            msc.map_the = fltwrap(msc.map_the, 0, 360);
        } else if (screen == SCR_BATTLE && con.view_type == VIEW_ORBIT) {
            // the arrows turn the orbit camera while they are held (the battle's step does it)
            if (const int arrow = held_key_of(use_code, int_key)) {
                const bool fast = int_key >= KEY_SHIFT_UP && int_key <= KEY_SHIFT_RIGHT;
                mnw.keys_held = fast ? mnw.keys_held | HELD_ORBIT_FAST : mnw.keys_held & ~HELD_ORBIT_FAST;
                hold_key(arrow);
            }
        } else if (screen == SCR_BATTLE) {
            if (int_key == KEY_LEFT) step_weapon_mount(MOUNT_LEFT);
            if (int_key == KEY_RIGHT) step_weapon_mount(MOUNT_RIGHT);
            if (int_key == KEY_UP) step_weapon_mount(MOUNT_UP);
            if (int_key == KEY_DOWN) step_weapon_mount(MOUNT_DOWN);
        }
    }
    if (use_code != 1 && c == 13) {
        if (chat_game(screen) && net.typing_message) {
            net.typing_message = 0;
            if (screen == SCR_BATTLE) typed_line_to_chat();
            net.str_mess_snd[sizeof(net.str_mess_snd) - 1] = 0;
            net_send("MESS", 0, net.str_mess_snd, int(strlen(net.str_mess_snd)) + 1, 1);
            memset(net.str_mess_snd, 0, sizeof(net.str_mess_snd));
            memset(g_cs_input, 0, sizeof(g_cs_input));
        } else if (screen == SCR_BATTLE) {
            set.strat_up = !set.strat_up;
            msc.wing_command = -1;
            if (sta2.game_type == GAME_ONLINE) set.strat_up = 0;
        }
    }
    if (net.typing_message) return;
    if (use_code != 0 && use_code != 2) return;
    if (screen == SCR_GALAXY) {
        if (c == '-') msc.map_dis += 40;
        if (c == '=') msc.map_dis -= 40;
        if (c == '-' || c == '=') msc.map_dis = fltlim(msc.map_dis, 0, 4 * sta2.gal_maxDIM);
    }
    if (screen != SCR_BATTLE) return;
    battle_key(c);
}
