// One copy of the game, driven as a player would play it, in a process of its own: started by the
// tests of this folder as this test program with --gtest_filter=DISABLED_NetplayCopy.Play and
// --gtest_also_run_disabled_tests, its part given in the environment:
//   QR_COPY_SCRIPT  "two" (a two-machine game), "meet" (the same with both ATAWs on the
//                   autopilot), "readdress" (two machines linked on their set-up screen, where A
//                   types another address), "settings" (on the Quick Game screen B chooses
//                   night, then A afternoon), "dusk" (both hold sunset; on the Quick Game
//                   screen B chooses afternoon, and both go into battle), "uncover" (two
//                   machines linked on their set-up screen, where A's window is covered and
//                   uncovered while its address field is selected), "leave" (both on the
//                   Quick Game screen of a two-machine game, where B quits), "aurora" (A chooses
//                   enrgy_aurora at day, and the battle's generator of each copy is put where its
//                   next draws differ from the other's: both note the weather, the world and the
//                   Quick Game preview they draw), "online" (the online
//                   world) or "port" (the game's port held by another program when the
//                   two-machine screen opens the link: role "retype" types the other machine's
//                   address again once it is free, role "server", with the online world's server
//                   on the copy's own address, plays the online world from there) or
//                   "denied" (the online lobby of a full server, until it gives the copy a place)
//   QR_COPY_ROLE    "A" (shoots, types and sends the chat lines and sets the fleet cap) or "B"; in the online
//                   world "notice": the ATAW the lobby offers, the team notice read for longer
//                   than the server waits, then the autopilot
//   QR_COPY_NEWPEER the address that "readdress" types
//   QR_COPY_PEER    the other machine's (or the server's) address, written into the preferences
//   QR_COPY_REPORT  the file the copy writes what it saw into, one "key value..." line each
//   QR_COPY_DEADLINE seconds after which the copy gives up
// and QUARRANT_NET_ADDRESS, QUARRANT_PREFS_DIR and the working folder (for "Error.out") set by
// the starter.  Screens are changed by clicks posted as window messages; the fit-out, the shots
// and the chat line are set or called the way the screens and keys of the game do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "battle/battle_services.h"
#include "records/net_records.h"
#include "lobby/lobby_screens.h"
#include "net/net_services.h"
#include "platform/platform.h"
#include "render/cockpit.h"
#include "render/render_services.h"
#include "records/world_records.h"
#include "setup/init_mission.h"
#include "setup/armataw.h"
#include "shell/screen_switch.h"
#include "shell/alert_box.h"
#include "shell/event_pass.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/campaign_records.h"
#include "shell/qrt_main.h"
#include "shell/saved_game.h"
#include "support/player_pixels.h"
#include "support/player_walk.h"
#include "util/random.h"
#include "util/alert.h"
#include "util/preferences.h"
#include "util/game_strings.h"

namespace {

FILE* report = nullptr;
std::string script, role;
double deadline = 60;
int step = 0;
int step_frame = 0;
double step_time = 0;
double next_sample = 0, next_shot = 0;
int shots = 0;
bool chat_sent = false, chat_seen = false, remote_seen = false, teleported = false;
float start_integrity_own = 0, start_integrity_seen = 0;
bool reported_damage_own = false, reported_damage_seen = false;
double ended_at = -1;
double notice_until = 0;  // the team notice is read until then (role "notice")
bool notice_answered = false;
int notices = 0;        // notices seen (script "port")
int left_notices = 0;   // notices that the other machine has left (script "leave")
bool hook_box = false;  // a notice raised through util_alert is up in the game's box
bool own_box = false;   // a notice the game raised in its box itself is up
double autopilot_from = 0, next_auto_sample = 0;

double wall() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}
double started = 0;

void note(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void note(const char* fmt, ...) {
    if (!report) return;
    va_list ap;
    va_start(ap, fmt);
    vfprintf(report, fmt, ap);
    va_end(ap);
    fputc('\n', report);
    fflush(report);
}

long pixel(float x, float y) {
    const int px = int(std::lround((x + mnw.win_x + mnw.xoff) * mnw.xy_scale));
    const int py = int(std::lround(mnw.yres - (y + mnw.win_y) * mnw.xy_scale));
    return long(px) | (long(py) << 16);
}

// The pointer goes over the button first and presses it a few frames later, as a hand does (a
// button reacts to a press only under a pointer it has seen arrive).
long pending_click = -1;
int pending_frame = 0;
void click(float x, float y) {
    plat_post_message(PLAT_WM_MOUSEMOVE, 0, pixel(x, y));
    pending_click = pixel(x, y);
    pending_frame = 3;
}
// Keys typed one a frame, as a hand types them (a field sees each change), each with the
// modifiers it is pressed with.
struct typed_key {
    unsigned vk;
    long mods;
};
std::vector<typed_key> typed_keys;
int frame_now = 0, last_key_frame = 0;  // this frame, and the one the last key was typed in
void type_pending() {
    if (typed_keys.empty()) return;
    plat_post_message(PLAT_WM_KEYDOWN, typed_keys.front().vk, typed_keys.front().mods);
    plat_post_message(PLAT_WM_KEYUP, typed_keys.front().vk, typed_keys.front().mods);
    typed_keys.erase(typed_keys.begin());
    last_key_frame = frame_now;
}
// Every key typed, and the screens have taken the last one (its frame and the next have passed).
bool typing_done() { return typed_keys.empty() && frame_now - last_key_frame > 2; }
void type_key(unsigned vk, long mods = 0) { typed_keys.push_back({vk, mods}); }
// A text typed key by key, Shift held where a character needs it.
void type_text(const char* text) {
    for (const char* p = text; *p; ++p) {
        unsigned vk = 0;
        bool shift = false;
        if (quicktest::key_of_char(*p, &vk, &shift)) type_key(vk, shift ? PLAT_KEY_SHIFT : 0);
    }
}
// An address typed on the keypad: its digits and its point.
void type_on_keypad(const char* address) {
    for (const char* c = address; *c; ++c) type_key(*c == '.' ? 110u : 96u + unsigned(*c - '0'));
}

void press_pending() {
    type_pending();
    if (pending_click < 0 || --pending_frame > 0) return;
    plat_post_message(PLAT_WM_LBUTTONDOWN, 0, pending_click);
    plat_post_message(PLAT_WM_LBUTTONUP, 0, pending_click);
    pending_click = -1;
}

void next(int frame) {
    step++;
    note("step %d %.3f screen %d", step, wall(), mnw.win_mode);
    step_frame = frame;
    step_time = wall();
}

// The scripts of two copies of the game linked with each other.
bool two() {
    return script == "two" || script == "readdress" || script == "meet" || script == "settings" || script == "dusk" ||
           script == "uncover" || script == "leave" || script == "aurora";
}

void on_alert(int close_to, const char* l1, const char* l2, const char* l3, const char* l4, int type) {
    note("alert %d %s", type, l1 ? l1 : "");
    if (l2 && *l2) note("alert_line %s", l2);
    if (script == "port" && type == 16) {
        // the game's own alert box, which writes "Error.out", closes itself and ends the run
        g_test_quit_after_frames = 1;
        util_alert_hook = nullptr;
        MACIBM_alert(close_to, l1, l2, l3, l4, type);
    }
    if (type == 16) gdone = 1;
    if (l1 && strcmp(l1, "The other machine has left the game!") == 0) left_notices++;
    // A notice while the port is held: read for a second in the game's own alert box, then
    // answered with Return.
    if (script == "port" && type == 15) {
        notices++;
        notice_until = wall() + 1;
        notice_answered = false;
        hook_box = true;
        MACIBM_alert(close_to, l1, l2, l3, l4, type);
        hook_box = false;
        note("notice_closed %.3f screen %d", wall(), mnw.win_mode);
    }
    // The team notice stays up, in the game's own alert box, while the player reads it: longer
    // than the server keeps a silent player's place.
    if (role == "notice" && type == 15 && l1 && strncmp(l1, "You are team", 12) == 0) {
        note("notice_open %.3f", wall());
        notice_until = wall() + 12;
        MACIBM_alert(0, l1, l2, l3, l4, 15);
        note("notice_closed %.3f", wall());
    }
}

// At every pass of a dialog's loop: the notice is answered with Return once it has been read.  In
// "port" a notice the game raises in its own box (a refused screen change) is read and answered
// as well.
void in_dialog() {
    if (script == "port" && mnw.top_win == WIN_ALERT && !hook_box && !own_box) {
        own_box = true;
        notices++;
        notice_until = wall() + 1;
        notice_answered = false;
        note("box %.3f screen %d", wall(), mnw.win_mode);
    }
    if (notice_until > 0 && !notice_answered && wall() > notice_until) {
        notice_answered = true;
        plat_post_message(PLAT_WM_KEYDOWN, 13, 0);
        plat_post_message(PLAT_WM_KEYUP, 13, 0);
    }
}

void finish(const char* why) {
    note("done %s", why);
    gdone = 1;
}

int remote_slot() { return two() ? 10 : 1; }

// Samples of the own ATAW and of the other player's as seen here, with the wall clock.
void sample() {
    const int r = remote_slot();
    note("pos %.3f %.2f %.2f %.2f %d %.2f %.2f %.2f %.1f %.1f", wall(), ata1[0].x, ata1[0].y, ata1[0].z,
         ata2[r].type != NO_CLASS ? 1 : 0, ata1[r].x, ata1[r].y, ata1[r].z, ata1[0].integrity, ata1[r].integrity);
}

// The chat line A types on the link's set-up screen, and the one this copy received there.
const char kSetupLine[] = "Got it - A_OK! 100% +=?";
char setup_line_seen[sizeof net.str_mess_rcv] = "";

// A chat line the other player sent that this copy has not noted yet (the set-up screen's line may
// still show in the battle's first seconds).
bool new_chat_line(bool seen) { return !seen && net.str_mess_rcv[0] && strcmp(net.str_mess_rcv, setup_line_seen) != 0; }

void in_battle(int frame) {
    const double now = wall();
    const int r = remote_slot();
    if (now >= next_sample) {
        sample();
        next_sample = now + 0.1;
    }
    if (script == "dusk") {
        // the time of day this machine's battle is drawn at, for four seconds
        static double from = 0, next_tod = 0;
        if (from == 0) from = now;
        if (now >= next_tod) {
            next_tod = now + 0.5;
            note("tod %.3f %d %s", now - from, sta1.time_of_day, sta1.pla_name);
        }
        if (now - from > 4) finish("dusk");
        return;
    }
    if (!remote_seen && ata2[r].type != NO_CLASS && ata1[r].integrity > 0) {
        remote_seen = true;
        start_integrity_own = ata1[0].integrity;
        start_integrity_seen = ata1[r].integrity;
        note("remote_seen %.3f type %d", now, ata2[r].type);
        step_time = now;
    }
    if (script == "online") {
        static double next_list = 0;
        if (now > next_list) {
            next_list = now + 1;
            std::string l;
            for (int k = 0; k < 20; ++k)
                if (ata2[k].type != NO_CLASS || ata1[k].ip_add[0])
                    l += " " + std::to_string(k) + ":" + std::to_string(ata2[k].type) + ":" +
                         std::string(ata1[k].ip_add, strnlen(ata1[k].ip_add, 16));
            note("slots%s last %.16s %.1f %.1f", l.c_str(), net_ata1_rcv.ip_add, net_ata1_rcv.x, net_ata1_rcv.z);
        }
        bool blip = false;
        for (int k = 0; k < ATAW_SLOTS; ++k)
            if (scn.radar_far_blip_x[k] > 0 && scn.radar_far_blip_time[k] > 0) blip = true;
        static bool blip_noted = false;
        static double next_blips = 0;
        if (blip && now > next_blips) {
            blip_noted = true;
            next_blips = now + 1;
            for (int k = 0; k < ATAW_SLOTS; ++k)
                if (scn.radar_far_blip_x[k] > 0)
                    note("blip %d team %d x %d z %d", k, scn.radar_far_blip_team[k], scn.radar_far_blip_x[k],
                         scn.radar_far_blip_z[k]);
        }
        if (role == "notice") {
            // the autopilot flies the ATAW the lobby offered: it walks to the other player (timed
            // by the battle's clock, which a loaded machine runs slower than the wall clock)
            const double clock = msc.init_time;
            if (remote_seen && autopilot_from == 0) {
                autopilot_from = clock;
                next_auto_sample = clock + 0.5;  // once the key has been taken
                plat_post_message(PLAT_WM_KEYDOWN, 'A', 0);
                plat_post_message(PLAT_WM_KEYUP, 'A', 0);
            }
            if (autopilot_from > 0 && clock >= next_auto_sample) {
                next_auto_sample = clock + 1;
                const ata2_struct& s = ata2[0];
                const float dist = std::hypot(ata1[r].x - ata1[0].x, ata1[r].z - ata1[0].z);
                note("auto %.3f otto %d V %.2f bat %.3f dist %.0f", clock - autopilot_from, msc.otto, s.V,
                     s.bat_stor / bat_stor[s.bat_stor_i], dist);
            }
            if (autopilot_from > 0 && clock - autopilot_from > 20) finish("online");
            return;
        }
        // a chat line in battle, as Enter sends it, and the other player's line as it shows here
        if (remote_seen && !chat_sent && now - step_time > 1) {
            chat_sent = true;
            const char text[] = "Watch your six, B.";
            net_send("MESS", 0, text, int(strlen(text)) + 1, 1);
            note("chat_sent %.3f", now);
        }
        if (new_chat_line(chat_seen)) {
            chat_seen = true;
            note("chat %s", net.str_mess_rcv);
        }
        if (remote_seen && blip_noted && (chat_seen || now - step_time > 20) && now - step_time > 2.5) finish("online");
        return;
    }
    if (script == "meet") {
        // Both players switch the autopilot on once the other's ATAW has come into the battle and
        // watch the briefing's target fix and the distance between the two ATAWs, by the battle's
        // clock.  Each machine's fix is the other's ATAW as its first record of the battle shows
        // it: a machine that entered first waits, so that the later one finds its ATAW where it
        // was set down (a busy test machine can set the two copies' entries seconds apart).
        const double clock = msc.init_time;
        static double auto_from = -1, next_meet = 0;
        if (!remote_seen) {
            if (clock > 60) finish("meet");  // the other machine never came
            return;
        }
        if (auto_from < 0) {
            auto_from = clock;
            next_meet = clock + 0.5;
            note("start %.2f %.2f", ata1[0].x, ata1[0].z);
            plat_post_message(PLAT_WM_KEYDOWN, 'A', 0);
            plat_post_message(PLAT_WM_KEYUP, 'A', 0);
        }
        if (clock >= next_meet) {
            next_meet = clock + 1;
            char bearing[500] = "";
            ret_vect_str(sta2.fix_xyz[1][0], sta2.fix_xyz[1][2], bearing);
            note("meet %.2f otto %d targ %d dist %.0f fix %.2f %.2f %s", clock - auto_from, msc.otto, ata2[0].targ_a,
                 std::hypot(ata1[r].x - ata1[0].x, ata1[r].z - ata1[0].z), sta2.fix_xyz[1][0], sta2.fix_xyz[1][2],
                 bearing);
        }
        // the test looks at the approach over 15 s of these samples: the battle ends a little
        // after they span that
        if (clock - auto_from > 17.5) finish("meet");
        return;
    }
    if (remote_seen && !reported_damage_own && ata1[0].integrity < start_integrity_own) {
        reported_damage_own = true;
        note("damaged_own %.3f %.1f", now, ata1[0].integrity);
    }
    if (remote_seen && !reported_damage_seen && ata1[r].integrity < start_integrity_seen) {
        reported_damage_seen = true;
        note("damaged_seen %.3f %.1f", now, ata1[r].integrity);
    }
    if (new_chat_line(chat_seen)) {
        chat_seen = true;
        note("chat %s", net.str_mess_rcv);
    }
    if (sta2.alldone && ended_at < 0) {
        ended_at = now;
        note("alldone %.3f success %d", now, sta2.success);
        note("why a %d them %d own %.1f seen %.1f type %d init %.2f", sta1.a, sta1.a_them, ata1[0].integrity,
             ata1[r].integrity, ata2[r].type, msc.init_time);
    }
    if (ended_at > 0 && now - ended_at > 1.5) {
        finish("battle over");
        return;
    }
    if (role != "A" || !remote_seen) return;
    // The chat line, as Enter sends it.
    if (!chat_sent && now - step_time > 1) {
        chat_sent = true;
        const char text[] = "Watch your six, B.";
        net_send("MESS", 0, text, int(strlen(text)) + 1, 1);
        note("chat_sent %.3f", now);
    }
    // Walk up to the other ATAW: 400 m short of it, on the line between the two.
    if (!teleported && now - step_time > 6) {  // long enough to compare places on a slow machine
        teleported = true;
        const float dx = ata1[0].x - ata1[r].x, dz = ata1[0].z - ata1[r].z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d > 1) {
            ata1[0].x = ata1[r].x + 400 * dx / d;
            ata1[0].z = ata1[r].z + 400 * dz / d;
            ata1[0].y = find_local_y(0, ata1[0].x, ata1[0].z, "") + 5;
            ata1[0].psi = std::atan2(-dx, dz) * 180.0f / 3.14159265f;
            ata1[0].psipos_tur_req_DEG = 0;
            init_quaternion(ata1[0].the, ata1[0].psi, ata1[0].phi, ata2[0].q);
        }
        note("moved %.3f %.2f %.2f", now, ata1[0].x, ata1[0].z);
        next_shot = now + 1.0;
    }
    if (teleported && now >= next_shot && ata1[r].integrity > 0 && ata1[0].integrity > 0) {
        ata2[0].targ_a = r;
        group_fire(0, r, (1 << ata2[0].wpnDIM) - 1);
        note("fire %.3f", now);
        shots++;
        next_shot = now + 2.2;
    }
    (void)frame;
}

// In a two-machine game a screen button works once both choose it: a player waits until the
// other machine has arrived on this screen (or already asks for the next one) before choosing.
// The settings A chooses on the link's set-up screen: a larger fleet cap and an open planet (on a
// city planet the drop points of a two-machine game can lie among buildings; the autopilots meet on
// open ground, since the forests of the highlands have them weave between trees).
bool chooses_settings() {
    return two() && script != "readdress" && script != "dusk" && script != "uncover" && script != "leave" &&
           role == "A";
}
const char* chosen_planet() {
    return script == "meet" ? "proving_grounds" : script == "aurora" ? "enrgy_aurora" : "ter_h_highland";
}
bool settings_chosen() {
    return sta1.max_flt_ton == 1500000 && strcmp(sta1.pla_name, chosen_planet()) == 0 &&
           (script != "aurora" || sta1.time_of_day == 0);
}
// Made as the fleet-cap field, the planet list and the time box make a change: the record sent at
// once.
void choose_settings() {
    sta1.max_flt_ton = 1500000;
    snprintf(sta1.pla_name, sizeof sta1.pla_name, "%s", chosen_planet());
    if (script == "aurora") sta1.time_of_day = 0;  // "time:|day"
    net_send("STA1", 0, &sta1, int(sizeof sta1), 1);
}

bool peer_with_us(int here, int next_screen) {
    if (!two()) return true;
    const int peer = sta2.mode_other_guy_waiting_for;
    return peer == here || peer == next_screen;
}

// Chooses the next screen as its button does, once the other machine is on this screen too.
// Between two machines the button is pressed by the program (a forced switch) rather than by a
// posted click: both copies then change in step however their frames fall.
// A forced switch tells the other machine once; over a lossy link that one datagram can be lost
// and the other machine would wait for ever, so the new screen is told again for a while.
double reannounce_until = 0;
int reannounce_from = -1;
bool choose(int here, int next_screen) {
    if (!peer_with_us(here, next_screen)) return false;
    if (two()) {
        BTN_util_switch_screen(-1, -1, next_screen);
        reannounce_until = wall() + 3;
        reannounce_from = here;
    } else {
        click(862 + 72, 14);
    }
    return true;
}

void reannounce() {
    if (!two() || wall() > reannounce_until || !mnw.puff10) return;
    // until the other machine has left the screen this one came from (it is here too, or beyond:
    // a battle follows the other machine's screen, so a late word would pull it back)
    if (sta2.mode_other_guy_waiting_for != reannounce_from) {
        reannounce_until = 0;
        return;
    }
    net_send("HVLX", mnw.win_mode, "Our mode is now", 15, 1);
}

// Two machines linked on their set-up screen; A types another machine's address into the address
// field, as a player does, and then leaves for the title screen.
void readdress(int frame) {
    const double now = wall();
    const int since = frame - step_frame;
    if (role != "A") return;  // B stays on its set-up screen, linked as far as it knows
    switch (step) {
    case 2:
        if (now - step_time < 1) break;
        click(200, 551);  // the address field
        next(frame);
        break;
    case 3: {
        if (since < 6) break;
        if (multiplayer_edit_field() != 0) {
            click(200, 551);
            step_frame = frame;
            break;
        }
        // the old address out, then the new one on the keypad, with a slip of the keypad's minus
        // at its end that Backspace takes back
        typed_keys.assign(16, {8u, 0});
        type_on_keypad(getenv("QR_COPY_NEWPEER") ? getenv("QR_COPY_NEWPEER") : "");
        type_key(109);
        next(frame);
        break;
    }
    case 4: {
        static bool slipped = false;
        if (since < 5 || !typing_done()) break;
        if (!slipped) {
            slipped = true;
            note("slip %.16s", net.str_ipad_them[1]);
            type_key(8);
            break;
        }
        note("retyped %.16s link %d", net.str_ipad_them[1], net.con_result);
        next(frame);
        break;
    }
    case 5:  // the old machine's heartbeats have had time to arrive
        if (now - step_time < 1.5) break;
        note("link_after %d", net.con_result);
        click(732 + 72, 14);  // "     Intro       "
        next(frame);
        break;
    case 6:
        if (mnw.win_mode == SCR_INTRO) {
            note("intro %.3f", now);
            finish("readdress");
        } else if (now - step_time > 10) {
            note("not_left screen %d waiting_for %d link %d", mnw.win_mode, BTN_screen_we_are_waiting_for(),
                 net.con_result);
            finish("readdress");
        }
        break;
    default: break;
    }
}

// Two machines linked on their set-up screen; A, whose window lies over B's, selects the address
// field as a player who has just typed the address, notes that it is ready, and notes what the
// screen holds once its window has been uncovered (the test lays a window of its own over both
// and takes it away) and two more seconds have passed.  B stays linked on its screen.
void uncovered(int frame) {
    const double now = wall();
    const int since = frame - step_frame;
    static unsigned repaints_ready = 0;
    if (role != "A") return;  // the test ends B once A is done
    switch (step) {
    case 2:
        if (now - step_time < 1) break;
        click(200, 551);  // the address field
        next(frame);
        break;
    case 3:
        if (since < 6 || pending_click >= 0) break;
        if (multiplayer_edit_field() != 0) {
            click(200, 551);
            step_frame = frame;
            break;
        }
        repaints_ready = MACIBM_repaints();
        note("ready %.3f field %d address %.16s link %d", now, multiplayer_edit_field(), net.str_ipad_them[1],
             net.con_result);
        next(frame);
        break;
    case 4:  // until the window has been uncovered
        if (MACIBM_repaints() == repaints_ready) break;
        note("repainted %.3f", now);
        next(frame);
        break;
    case 5:
        if (now - step_time < 2.5) break;
        note("after field %d address %.16s link %d screen %d", multiplayer_edit_field(), net.str_ipad_them[1],
             net.con_result, mnw.win_mode);
        finish("uncover");
        break;
    default: break;
    }
}

// Both on the Quick Game screen of a linked two-machine game: B quits there through File > Quit;
// A, told that the other machine has left, clicks the screen's button back to Single MultiPlay
// (or clicks it anyway, 30 seconds on, untold) and notes where it goes and how many times it was
// told.
void leave(int frame) {
    const double now = wall();
    const int since = frame - step_frame;
    static float item_x = 0, item_y = 0;
    if (step == 3 && mnw.win_mode != SCR_QUICKPREFS) {
        step_time = now;
        return;
    }
    if (role == "B") {
        switch (step) {
        case 3:
            if (!peer_with_us(SCR_QUICKPREFS, SCR_ARMATAW) || now - step_time < 1.5 || pending_click >= 0) break;
            float tx, ty;
            if (!quicktest::menu_item(CMD_QUIT, &tx, &ty, &item_x, &item_y)) {
                finish("no Quit in the menus");
                break;
            }
            note("quit %.3f", now);
            click(tx, ty);  // File
            next(frame);
            break;
        case 4:
            if (since < 6 || pending_click >= 0) break;
            click(item_x, item_y);  // Quit
            next(frame);
            break;
        default: break;  // the Quit path ends the run
        }
        return;
    }
    switch (step) {
    case 3:
        if (left_notices == 0 && now - step_time < 30) break;
        note("told %.3f notices %d link %d", now, left_notices, net.con_result);
        click(732 + 72, 14);  // " Single MultiPlay"
        next(frame);
        break;
    case 4:
        if (mnw.win_mode != SCR_MULTIPLAYER) {
            if (now - step_time > 10) {
                note("stuck screen %d link %d waiting_for %d", mnw.win_mode, net.con_result,
                     BTN_screen_we_are_waiting_for());
                finish("leave");
            } else if (pending_click < 0 && since > 30) {
                click(732 + 72, 14);  // a click the pointer did not see arrive: again
                step_frame = frame;
            }
            break;
        }
        if (now - step_time < 2) break;  // and a while there, for a second notice that must not come
        note("back screen %d link %d notices %d", mnw.win_mode, net.con_result, left_notices);
        finish("leave");
        break;
    default: break;
    }
}

// On the Quick Game screen each player chooses a time of day in turn, B first, each waiting on
// what its own machine holds: B chooses another time than the one it holds (night, or sunset when
// it holds night); A waits until B's choice has reached it and then chooses afternoon; each copy
// is done once it holds A's choice and the settings the two machines send each other once a
// second carry it (B has sent it twice, A has received it from B twice).  Both machines send
// their whole settings record every second and take what arrives whole, so a click can cross
// the other machine's record and be undone: then the player clicks again.  Both note the time
// they hold twice a second.
struct settings_seen {
    int taken = 0;        // settings records taken from the other machine
    int taken_last = -1;  // the time of day of the last one
    int taken_run = 0;    // how many of the last ones in a row carried afternoon
    int sent = 0;         // own settings records sent
    int sent_run = 0;     // how many of the last ones in a row carried afternoon
} seen_sta1;

int time_in(const unsigned char* record) {
    int32_t v;
    memcpy(&v, record + offsetof(sta1_struct, time_of_day), sizeof v);
    return v;
}

void settings_taken(const unsigned char* tag, int, const unsigned char* payload, int length) {
    if (memcmp(tag, "STA1", 4) != 0 || length != int(sizeof(sta1_struct))) return;
    seen_sta1.taken++;
    seen_sta1.taken_last = time_in(payload);
    seen_sta1.taken_run = seen_sta1.taken_last == 1 ? seen_sta1.taken_run + 1 : 0;
}

void settings_sent(const unsigned char* datagram, int length, int) {
    if (memcmp(datagram, "STA1", 4) != 0 || length != int(sizeof(sta1_struct)) + 23) return;
    seen_sta1.sent++;
    seen_sta1.sent_run = time_in(datagram + 6) == 1 ? seen_sta1.sent_run + 1 : 0;
}

void choose_times(int frame) {
    const double now = wall();
    static double next_note = 0;
    const int held = sta1.time_of_day;
    if (now >= next_note) {
        next_note = now + 0.5;
        note("time %.3f %d", now - step_time, held);
    }
    // 0 waiting for the other player, 1 own choice made (B) or waiting for B's (A), 2 waiting for
    // A's choice to settle
    static int phase = 0;
    static int start = -1, choice = -1;
    static int sent_mark = -1, taken_mark = -1;  // the records counted when the other came
    static bool held_choice = false;             // the last click took (seen held since)
    static bool ever_held = false;               // B's choice has taken here at least once
    static double pressed_at = 0;
    const bool other_here = peer_with_us(SCR_QUICKPREFS, SCR_ARMATAW);
    auto choose_time = [&](int v, const char* what) {
        click(925, float(420 - 20 * v) + 4);  // "time:|day", "     |afternoon", "     |sunset", "     |night"
        note("%s %d %.3f", what, v, now - step_time);
        held_choice = false;
        pressed_at = now;
    };
    // a lost choice is made again: the click took, and the other machine's settings undid it;
    // or it did not take at all in a good while
    auto again_if_lost = [&](int v, bool lost) {
        if (pending_click >= 0) return;
        if (held == v) held_choice = true;
        else if ((held_choice && lost) || now - pressed_at > 3) choose_time(v, "again");
    };
    if (role == "B") {
        switch (phase) {
        case 0:
            // A is on this screen and three of its settings records have arrived since (the
            // last of them sent after A's driver began to watch, however A's passes fell),
            // then this machine has sent its own once: A holds what this machine holds
            if (!other_here) break;
            if (taken_mark < 0) taken_mark = seen_sta1.taken;
            if (seen_sta1.taken < taken_mark + 3) break;
            if (sent_mark < 0) sent_mark = seen_sta1.sent;
            if (seen_sta1.sent == sent_mark) break;
            start = held;
            choice = held == 3 ? 2 : 3;
            note("start %d", start);
            choose_time(choice, "chose");
            phase = 1;
            break;
        case 1:
            if (pending_click >= 0) break;
            if (held == choice) ever_held = true;
            if (held == 1 && ever_held) {  // A's choice, once this machine's own had taken
                note("held_a %d %.3f", held, now - step_time);
                phase = 2;
                break;
            }
            again_if_lost(choice, held != choice);
            break;
        default:
            if (held == 1 && seen_sta1.sent_run >= 2) {
                note("end %d", held);
                finish("settings");
            }
            break;
        }
    } else {
        switch (phase) {
        case 0:
            // B is on this screen and one of its settings records has arrived since
            if (!other_here) break;
            if (taken_mark < 0) taken_mark = seen_sta1.taken;
            if (seen_sta1.taken == taken_mark) break;
            start = held;
            choice = held == 3 ? 2 : 3;  // what B chooses from the time both hold
            note("start %d", start);
            phase = 1;
            break;
        case 1:
            if (held != choice) break;
            note("held_b %d %.3f", held, now - step_time);
            choose_time(1, "chose");
            phase = 2;
            break;
        default:
            again_if_lost(1, held != 1);
            if (pending_click < 0 && held == 1 && seen_sta1.taken_run >= 2) {
                note("end %d", held);
                finish("settings");
            }
            break;
        }
    }
    (void)frame;
}

// On the link's set-up screen A clicks the address field, as a player who has typed the address,
// then the chat's received line, types a line with signs key by key and sends it with Enter; A
// notes what its chat field and its address field hold then.  True once done.
bool setup_chat(int frame) {
    static int phase = 0, phase_frame = 0;
    const int since = frame - phase_frame;
    auto next_phase = [&] { phase++, phase_frame = frame; };
    switch (phase) {
    case 0:
        click(200, 551);  // the address field
        next_phase();
        return false;
    case 1:
        if (since < 6 || pending_click >= 0) return false;
        note("address_field %d", multiplayer_edit_field());
        click(300, 55);  // the chat's received line
        next_phase();
        return false;
    case 2:
        if (since < 6 || pending_click >= 0) return false;
        note("chat_field %d", multiplayer_edit_field());
        type_text(kSetupLine);
        next_phase();
        return false;
    case 3:
        if (!typing_done()) return false;
        note("chat_typed %s", net.str_mess_snd);
        type_key(13);
        next_phase();
        return false;
    case 4:
        if (!typing_done()) return false;
        note("after_chat link %d address %.16s", net.con_result, net.str_ipad_them[1]);
        next_phase();
        return true;
    default: return true;
    }
}

// On the Quick Game screen of "dusk" both hold sunset; B chooses afternoon once A is on the screen
// too, and each goes on four seconds later (A once it has held afternoon).  Both note the time of
// day their box shows four times a second.  True once this copy goes on.
bool dusk_choice() {
    const double now = wall();
    static double next_box = 0, ready_at = 0;
    static bool chosen = false;
    if (now >= next_box) {
        next_box = now + 0.25;
        note("box %.3f %d", now - step_time, sta1.time_of_day);
    }
    if (ready_at > 0) return now >= ready_at && pending_click < 0;
    if (role == "B") {
        if (!chosen && sta2.mode_other_guy_waiting_for == SCR_QUICKPREFS && now - step_time > 1.5 &&
            pending_click < 0) {
            click(925, 400 + 4);  // "     |afternoon"
            chosen = true;
            note("chose 1 %.3f", now - step_time);
            ready_at = now + 4;
        }
    } else if (sta1.time_of_day == 1 || now - step_time > 20) {
        note("held %d %.3f", sta1.time_of_day, now - step_time);
        ready_at = now + 4;
    }
    return false;
}

// Another program holds the game's port when the two-machine screen opens the link: the screen
// says so, with no notice, and the game goes on from another port.  Role "retype": once the test
// has freed the port, the other machine's address is typed again and the link comes up on the
// game's port.  Role "server" (the online world's server holds it, on this copy's own address):
// the server's address is typed into the field, Quick Game is clicked before any link (and
// refused in a notice), then the online lobby is entered and links with the server, and File >
// Quit ends the run, keeping the address.
void busy_port(int frame) {
    const double now = wall();
    const int since = frame - step_frame;
    static float item_x = 0, item_y = 0;
    auto state = [&](const char* key) {
        note("%s %.3f screen %d socket %d port %d port_busy %d held %d notices %d link %d", key, now, mnw.win_mode,
             net_socket_open(), net_socket_port(), net_port_busy() ? 1 : 0, net_game_port_held() ? 1 : 0, notices,
             net.con_result);
    };
    auto retype = [&](const char* address) {
        typed_keys.assign(16, {8u, 0});  // the old address out, key by key, and the new one in
        for (const char* c = address; c && *c; ++c) type_key(*c == '.' ? 190 : unsigned(*c));
    };
    switch (step) {
    case 1:
        if (mnw.win_mode != SCR_MULTIPLAYER || mnw.top_win != 0 || !net_socket_open()) break;
        state("busy");
        next(frame);
        break;
    case 2:  // the screen stays up and nothing is tried until the player does something
        if (now - step_time < (role == "retype" ? 3 : 0.5)) break;
        if (role == "retype") state("still");
        click(200, 551);  // the address field
        next(frame);
        break;
    case 3:
        if (since < 6 || pending_click >= 0) break;
        if (multiplayer_edit_field() != 0) {
            click(200, 551);
            step_frame = frame;
            break;
        }
        retype(getenv(role == "retype" ? "QR_COPY_PEER" : "QR_COPY_NEWPEER"));
        next(frame);
        break;
    case 4:
        if (role == "retype") {
            if (net.con_result != 2) break;
            state("linked");
            finish("port");
            break;
        }
        if (!typing_done()) break;
        note("typed %.16s", net.str_ipad_them[1]);
        click(862 + 72, 14);  // "   Quick Game    ", before any link: refused in a notice
        next(frame);
        break;
    case 5:
        if (notices == 0 || !notice_answered || mnw.top_win != 0) {
            if (notices == 0 && pending_click < 0 && since > 60) click(862 + 72, 14), step_frame = frame;
            break;
        }
        note("after_notice field %d address %.16s", multiplayer_edit_field(), net.str_ipad_them[1]);
        click(732 + 72, 14);  // "     Intro       "
        next(frame);
        break;
    case 6:
        if (mnw.win_mode != SCR_INTRO) {
            if (pending_click < 0 && since > 60) click(732 + 72, 14), step_frame = frame;
            break;
        }
        if (since < 5) break;
        click(28 + 72, 440);  // "Massive MultiPlay"
        next(frame);
        break;
    case 7:
        if (mnw.win_mode != SCR_VIRTWORLD) {
            if (mnw.win_mode == SCR_INTRO && pending_click < 0 && since > 60) click(28 + 72, 440), step_frame = frame;
            break;
        }
        if (net.con_result != 2) break;
        state("linked");
        float tx, ty;
        if (!quicktest::menu_item(CMD_QUIT, &tx, &ty, &item_x, &item_y)) {
            finish("no Quit in the menus");
            break;
        }
        click(tx, ty);  // File
        next(frame);
        break;
    case 8:
        if (since < 6 || pending_click >= 0) break;
        click(item_x, item_y);  // Quit
        next(frame);
        break;
    default: break;
    }
}

// The battle's generator of each copy, until the Quick Game screen has loaded its planet, is held
// at a state whose next draws all lie in the planet's chance of a thunderstorm (A) or all above it
// (B): what each copy draws from it then differs from the other's.
uint32_t held_state() {
    const uint32_t was = rand_state();
    const bool low = role == "A";
    uint32_t found = 1;
    for (uint32_t s = 1; s < 50000000; ++s) {
        rand_set_state(s);
        bool all = true;
        for (int k = 0; k < 6 && all; ++k) all = (fltrand(0, 100) <= 15) == low;
        if (all) {
            found = s;
            break;
        }
    }
    rand_set_state(was);
    return found;
}

// What the world's tables hold after the load: the ground's uses and where the objects stand.
unsigned long long world_print() {
    unsigned long long h = 1469598103934665603ull;
    auto add = [&](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t k = 0; k < n; ++k) h = (h ^ b[k]) * 1099511628211ull;
    };
    add(landuse, sizeof landuse);
    add(&obj_max_use, sizeof obj_max_use);
    for (int o = 0; o < obj_max_use && o < OBJ_MAX; ++o) add(obj_xyzpa[o], 3 * sizeof(float));
    return h;
}

// On the Quick Game screen at day: the weather, the world and the preview, drawn again from one
// camera over the middle of the planet (the fly-by's own camera flies where each copy's clock
// takes it), its mean colour the median of eleven pictures a quarter of a second apart (the feed's
// static darkens or greys it for a tenth of a second or two now and then).
void aurora(int frame) {
    const double now = wall();
    static std::vector<float> means[3];
    static int passes = 0;
    if (step == 3) {  // a few frames on the screen: its planet is loaded
        if (++passes < 3) return;
        note("loaded storm %d world %016llx planet %s time %d", sta2.tstorm, world_print(), world_built_planet(),
             sta1.time_of_day);
        next(frame);
        return;
    }
    static double sampled_at = 0;
    if (now - step_time < 1 || now - sampled_at < 0.25) return;
    sampled_at = now;
    const float x = 12800, z = -12800;
    const float keep[6] = {con.view_xyz[0], con.view_xyz[1], con.view_xyz[2], con.view_the, con.view_psi, con.view_phi};
    con.view_xyz[0] = x, con.view_xyz[2] = z, con.view_xyz[1] = find_local_y(-1, x, z, "test camera") + 100;
    con.view_the = 0, con.view_psi = 45, con.view_phi = 0;
    con.view_type = VIEW_PREVIEW;
    plot_scn();
    char name[40];  // with QUARRANT_SHOTS set, the pictures are left there
    snprintf(name, sizeof name, "preview_%s_%zu", role.c_str(), means[0].size());
    const quicktest::Pixels p = quicktest::read_back(name);
    con.view_xyz[0] = keep[0], con.view_xyz[1] = keep[1], con.view_xyz[2] = keep[2];
    con.view_the = keep[3], con.view_psi = keep[4], con.view_phi = keep[5];
    int x1, y1, x2, y2;
    quicktest::view_rect(&x1, &y1, &x2, &y2);
    double sum[3] = {0, 0, 0};
    long n = 0;
    for (int py = std::max(y1, 0); py < std::min(y2, p.h); ++py)
        for (int px = std::max(x1, 0); px < std::min(x2, p.w); ++px, ++n)
            for (int k = 0; k < 3; ++k) sum[k] += p.at(px, py)[k];
    for (int k = 0; k < 3; ++k) means[k].push_back(n ? float(100.0 * sum[k] / (255.0 * double(n))) : 0);
    if (means[0].size() < 11) return;
    for (auto& m : means) std::sort(m.begin(), m.end());
    note("preview %.1f %.1f %.1f storm %d", double(means[0][5]), double(means[1][5]), double(means[2][5]), sta2.tstorm);
    finish("aurora");
}

void drive(int frame) {
    frame_now = frame;
    if (mnw.top_win == 0) own_box = false;
    press_pending();
    reannounce();
    const double now = wall();
    if (two() && mnw.win_mode != SCR_BATTLE && net.str_mess_rcv[0] && !setup_line_seen[0]) {
        memcpy(setup_line_seen, net.str_mess_rcv, sizeof setup_line_seen);
        note("setup_chat %s", setup_line_seen);
    }
    if (now - started > deadline) {
        note("stuck step %d screen %d link %d", step, mnw.win_mode, net.con_result);
        finish("deadline");
        return;
    }
    if (script == "readdress" && step >= 2) {
        readdress(frame);
        return;
    }
    if (script == "port" && step >= 1) {
        busy_port(frame);
        return;
    }
    if (script == "uncover" && step >= 2) {
        uncovered(frame);
        return;
    }
    if (script == "leave" && step >= 3) {
        leave(frame);
        return;
    }
    if (script == "aurora" && step >= 2 && mnw.win_mode != SCR_QUICKPREFS) {
        static const uint32_t held = held_state();
        rand_set_state(held);
    }
    if (script == "aurora" && step >= 3 && mnw.win_mode == SCR_QUICKPREFS) {
        aurora(frame);
        return;
    }
    if (script == "settings" && step >= 3 && mnw.win_mode == SCR_QUICKPREFS) {
        if (step == 3) next(frame);  // both on the screen: the clock of the choices starts
        choose_times(frame);
        return;
    }
    const int since = frame - step_frame;
    switch (step) {
    case 0:  // the title screen, once it is up and takes the pointer: the game has done its first
             // update (its clock runs) and drawn the screen once with its buttons
        if (mnw.win_mode != SCR_INTRO || mnw.top_win != 0 || mnw.elapsed_time <= 0) {
            step_frame = frame;
            break;
        }
        if (since < 1) break;
        note("title %.3f", now);
        if (script == "dusk") {  // the settings both players kept: the highland at sunset
            snprintf(sta1.pla_name, sizeof sta1.pla_name, "%s", "ter_h_highland");
            sta1.time_of_day = 2;
        }
        if (role == "notice") {
            // what an earlier game may leave in slot 0: no power to spare for these guns
            const int left[ATAW_MOUNTS] = {16, 16, 0, 0, 0, 0};
            memcpy(ata2[0].wpn_opt, left, sizeof left);
            ata2[0].rac_rate_i = ata2[0].bat_stor_i = ata2[0].eng_rate_i = 0;
            ata2[0].arm_mass_i = 10;
            ata2[0].jet_time_i = 3;
        }
        click(28 + 72, two() || script == "port" ? 410 : 440);  // " Single MultiPlay" or "Massive MultiPlay"
        next(frame);
        break;
    case 1:  // the set-up screen of the link, until it is full
        if (mnw.win_mode != (two() ? SCR_MULTIPLAYER : SCR_VIRTWORLD)) break;
        if (script == "denied") {
            // A full server denies the copy first; it keeps knocking, as the lobby does, until a
            // place that is only held is given over to it (a second at full communication).
            static double denied_at = -1, linked_at = -1;
            if (net.con_result == 1 && denied_at < 0) note("denied %.3f", denied_at = now);
            if (net.con_result != 2) linked_at = -1;
            else if (denied_at >= 0 && linked_at < 0) linked_at = now;
            if (linked_at >= 0 && now - linked_at > 1) {
                note("link 2 %.3f", linked_at);
                finish("placed");
            }
            return;
        }
        if (net.con_result != 2) {
            static int last = -1;
            if (net.con_result != last) note("link %d %.3f", net.con_result, now);
            last = net.con_result;
            break;
        }
        note("link 2 %.3f", now);
        note("team %d", ata2[0].team);
        if (chooses_settings()) choose_settings();
        next(frame);
        break;
    case 2:  // a few seconds for the settings to settle, then on to Quick Game
        // Both machines send their whole settings record every second and take what arrives:
        // one that B sent before A's choice reached it undoes the choice on A, and then on
        // both.  A choice undone is made again, as a player makes it again, and settles anew.
        if (chooses_settings() && !settings_chosen()) {
            note("settings_again %.3f %s|%.0f", now, sta1.pla_name, sta1.max_flt_ton);
            choose_settings();
            step_time = now;
            break;
        }
        if (now - step_time < (two() ? 2.5 : 0.5)) break;
        if (script == "two" && role == "A" && !setup_chat(frame)) break;
        if (choose(two() ? SCR_MULTIPLAYER : SCR_VIRTWORLD, SCR_QUICKPREFS)) next(frame);
        break;
    case 3:  // Quick Game: one Atlantic (the other rows emptied)
        if (mnw.win_mode != SCR_QUICKPREFS) {
            if (since > 90 && choose(two() ? SCR_MULTIPLAYER : SCR_VIRTWORLD, SCR_QUICKPREFS)) step_frame = frame;
            break;
        }
        if (since < 5) break;
        for (int i = 1; i < SIDE_SLOTS; ++i) ata2[i].type = NO_CLASS;  // the title battle may have left some
        if (role != "notice") click(50, 640 + 4);                      // row 1 Atlantic
        next(frame);
        break;
    case 4:
        if (since < 8) break;
        if (role != "notice" && ata2[0].type != CLASS_ATLANTIC) {  // the click did not take: again
            click(50, 640 + 4);
            step_frame = frame;
            break;
        }
        if (script == "dusk" && !dusk_choice()) break;
        if (!peer_with_us(SCR_QUICKPREFS, SCR_ARMATAW)) break;
        note("settings %s|%d|%d|%.0f", sta1.pla_name, sta1.time_of_day, sta1.difficulty, sta1.max_flt_ton);
        choose(SCR_QUICKPREFS, SCR_ARMATAW);  // "    Arm ATAW     "
        next(frame);
        break;
    case 5:  // Arm ATAW: guided ion cannons on every mount, then launch
        if (mnw.win_mode != SCR_ARMATAW) {
            if (since > 90 && choose(SCR_QUICKPREFS, SCR_ARMATAW)) step_frame = frame;
            break;
        }
        if (since < 3) break;
        if (role == "notice") {  // the ATAW as offered, with what the screen says of it
            const ata2_struct& me = ata2[0];
            const arm_power_t p = arm_power_budget(me.type, me.wpn_opt, me.rac_rate_i, me.eng_rate_i, me.bat_stor_i);
            bool armed = false;
            for (int w = 0; w < me.wpnDIM; ++w)
                armed |= me.wpn_opt[w] != 0 && me.wpn_opt[w] != 9 && me.wpn_opt[w] != 15;
            note("fitout type %d reserve %.1f mass %.0f max %.0f armed %d kmh %.1f", me.type, p.reserve, me.config_mass,
                 max_mass[me.type], armed ? 1 : 0, arm_speed_kmh(me.type, me.eng_rate_i, me.config_mass));
            next(frame);
            break;
        }
        if (script == "meet") {  // two Vulcans and power to spare
            for (int k = 0; k < ATAW_MOUNTS; ++k) ata2[0].wpn_opt[k] = k < 2 ? WPN_VULCAN : WPN_NONE;
            ata2[0].rac_rate_i = ata2[0].bat_stor_i = 1;
            ata2[0].eng_rate_i = 2;
            ata2[0].arm_mass_i = ata2[0].jet_time_i = 0;
            next(frame);
            break;
        }
        // the research that opens the Guided Ion Cannon, and a light fit-out of two, well inside
        // the class's mass limit
        if (ast[SIDE_HUMAN].tech_wpn < WPN_GUIDED_ION) ast[SIDE_HUMAN].tech_wpn = WPN_GUIDED_ION;
        for (int k = 0; k < ATAW_MOUNTS; ++k) ata2[0].wpn_opt[k] = k < 2 ? WPN_GUIDED_ION : WPN_NONE;
        ata2[0].rac_rate_i = 1;
        ata2[0].bat_stor_i = 1;
        ata2[0].eng_rate_i = 0;
        ata2[0].arm_mass_i = 0;
        ata2[0].jet_time_i = 0;
        next(frame);
        break;
    case 6:
        if (since < 5) break;
        // "  Launch ATAWs!  ".  Between two machines the players click it and the game starts
        // the battle on both once both have: a machine must not go in while the other still
        // shows the Arm ATAW screen, since a battle follows the other machine's screen.
        if (two()) {
            click(862 + 72, 14);
            note("launch %.3f", now);
        } else if (!choose(SCR_ARMATAW, SCR_BATTLE)) {
            break;
        }
        next(frame);
        break;
    case 7:
        if (mnw.win_mode != SCR_BATTLE) {
            if (two()) {
                // a click that did not take (the pointer not seen arriving) is made again;
                // one that did leaves the button waiting for the other player
                if (mnw.win_mode == SCR_ARMATAW && pending_click < 0 && now - step_time > 5 &&
                    BTN_screen_we_are_waiting_for() != SCR_BATTLE) {
                    click(862 + 72, 14);
                    note("launch_again %.3f", now);
                    step_time = now;
                }
            } else if (since > 90 && choose(SCR_ARMATAW, SCR_BATTLE)) {
                step_frame = frame;
            }
            break;
        }
        note("battle %.3f planet %s", now, sta1.pla_name);
        next(frame);
        break;
    default:
        if (mnw.win_mode != SCR_BATTLE) {
            note("left_battle %.3f screen %d", now, mnw.win_mode);
            finish("left battle");
            return;
        }
        in_battle(frame);
        break;
    }
}

const char* env(const char* name, const char* fallback = "") {
    const char* v = getenv(name);
    return v ? v : fallback;
}

}  // namespace

TEST(DISABLED_NetplayCopy, Play) {
    script = env("QR_COPY_SCRIPT", "two");
    role = env("QR_COPY_ROLE", "A");
    deadline = atof(env("QR_COPY_DEADLINE", "60"));
    report = fopen(env("QR_COPY_REPORT", "copy_report.txt"), "w");
    ASSERT_NE(report, nullptr);
    started = wall();

    // The other machine's address in the preferences, as the set-up screen keeps it at Quit.
    char folder[500], path[500];
    plat_prefs_folder(folder, 500);
    C_plus_C(folder, "Quarrant1.prf", path);
    memset(&net, 0, sizeof net);
    snprintf(net.str_ipad_them[1], 16, "%s", env("QR_COPY_PEER"));
    mnw.sercom = 1;
    mnw.tres = 5;
    mnw.joy_AXIS_use[0] = 1;
    mnw.joy_AXIS_use[1] = 2;
    set.drive_help_up = set.galaxy_help_up = 1;
    sta1.difficulty = 3;
    sta1.max_flt_ton = max_mass[CLASS_TITANIC];
    sta2.size = 2;
    ASSERT_EQ(handle_prefs(PREFS_GENERAL, PREFS_WRITE, path), 1);

    util_alert_hook = on_alert;
    if (script == "settings") {
        net_take_tap = settings_taken;
        net_wire_tap = settings_sent;
    }
    unsetenv("QUARRANT_TEST_FRAMES");
    g_test_frame_hook = drive;
    g_test_dialog_hook = in_dialog;
    qrt_main(0, nullptr);
    g_test_frame_hook = nullptr;
    g_test_dialog_hook = nullptr;
    net_take_tap = nullptr;
    net_wire_tap = nullptr;
    note("own %s peer %s", net.str_ipad_us, net.str_ipad_them[1]);
    note("exit %.3f", wall());
    fclose(report);
}
