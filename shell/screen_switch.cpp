// Screen switch control: refusals, the two-machine agreement and the change itself.
#include "shell/screen_switch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "battle/battle_services.h"
#include "campaign/campaign_services.h"
#include "gfx/widgets.h"
#include "lobby/lobby_screens.h"
#include "net/net_services.h"
#include "setup/armataw.h"
#include "setup/init_mission.h"
#include "setup/quickprefs.h"
#include "shell/intro.h"
#include "shell/set_hardware.h"
#include "shell/set_joystick.h"
#include "shell/window.h"
#include "shell/alert_box.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/table_rows.h"
#include "util/game_strings.h"
#include "util/numeric.h"

namespace {

int screen_we_are_waiting_for = -999;
const char str_this_is_our_mode[] = "Our mode is now";

// In the order of the SCR_ codes.
const char* const button_text[] = {"  Launch ATAWs!  ", "Massive MultiPlay", " Single MultiPlay", "  Strategic Game ",
                                   "   Quick Game    ", "  Set Hardware   ", "  Set Joystick   ", "    Arm ATAW     ",
                                   "Mission Briefing ", "Galactic Planning", "     Intro       "};
QR_ROWS(button_text, NUM_SCREENS);

bool screen_ok(int screen) { return screen >= 0 && screen < NUM_SCREENS; }

bool linked_two_machines() { return sta2.game_type == GAME_TWO_MACHINE && net.con_result == 2; }

void announce(int screen) { net_send("HVLX", screen, str_this_is_our_mode, 15, 1); }

// The fleet cap a two-machine battle will start from.
float agreed_fleet_cap() {
    sta1_struct agreed;
    net_agreed_settings(&agreed);
    return agreed.max_flt_ton;
}

// A machine of the player's fleet as its refusals name it: its wing (the Quick Game screen's
// row) and class.
std::string wing_name(int a) {
    char name[STR_LEN];
    snprintf(name, sizeof name, "Wing %d: %s", a % SIDE_SLOTS + 1,
             class_ok(ata2[a].type) ? class_name[ata2[a].type] : "");
    return name;
}

// A refusal's notice: its own three lines, then one line for each machine it means.
struct refusal {
    std::string line[ALERT_LINES_MAX];
    int named = 0;
    void name(const char* what) {
        if (3 + named < ALERT_LINES_MAX) line[3 + named] = what;
        ++named;
    }
    bool show() const {
        const char* lines[ALERT_LINES_MAX];
        const int n = 3 + std::min(named, ALERT_LINES_MAX - 3);
        for (int k = 0; k < n; ++k) lines[k] = line[k].c_str();
        MACIBM_alert_lines(0, lines, n, ALERT_NOTICE);
        return false;
    }
};

// The six refusals; true when the change may go ahead.
bool change_allowed(int from, int to) {
    if ((from == SCR_VIRTWORLD || from == SCR_MULTIPLAYER) && to == SCR_QUICKPREFS && net.con_result != 2) {
        MACIBM_alert(0, "Net connection not established yet!",
                     from == SCR_VIRTWORLD ? "Cannot go to On-Line world!" : "Cannot go to multi-player!", "", "",
                     ALERT_NOTICE);
        return false;
    }
    if (from == SCR_QUICKPREFS && to == SCR_ARMATAW) {
        bool any = false;
        for (int a = ATAW_SLOTS - 1; a >= 0; --a)
            if (is_our_team(a)) {
                sta1.a = a;
                any = true;
            }
        if (!any) {
            MACIBM_alert(0, "You haven't selected any ATAWs to take into battle!", "", "", "", ALERT_NOTICE);
            return false;
        }
    }
    if (from == SCR_ARMATAW && to == SCR_BATTLE) {
        float total = 0;
        refusal over = {{"Some ATAWs in this fleet are over their maximum allowable weight!",
                         "Structural limitations make this configuration impossible for battle operations!",
                         "Watch your total mass and maximum allowable mass to be sure you keep your ATAWs within "
                         "weight limits!"}};
        refusal unarmed = {{"Some ATAWs in this fleet have NO weapons!",
                            "At least ONE weapon is required on each ATAW for the fire-control computers to interface "
                            "with!",
                            "Put at least ONE weapon on each ATAW."}};
        for (int a = 0; a < ATAW_SLOTS; ++a) {
            if (!is_our_team(a)) continue;
            total += ata2[a].config_mass;
            if (ataw_over_mass(a)) {
                char line[STR_LEN];
                snprintf(line, sizeof line, "%s, %.0f kg of %.0f kg allowed.", wing_name(a).c_str(),
                         double(ata2[a].config_mass), double(max_mass[ata2[a].type]));
                over.name(line);
            }
            if (!ataw_armed(a)) unarmed.name(wing_name(a).c_str());
        }
        if (over.named > 0) return over.show();
        if (unarmed.named > 0) return unarmed.show();
        if (sta2.game_type == GAME_TWO_MACHINE && total > agreed_fleet_cap()) {
            MACIBM_alert(
                0, "The total fleet weight is above the maximum allowable fleet weight!",
                "The total weight of all your ATAWs must not exceed the total fleet weight chosen for multiplayer play.",
                "Lower the weight of some ATAWs, or go back to the previous screen to select fewer or lighter ATAWs.",
                "", ALERT_NOTICE);
            return false;
        }
    }
    return true;
}

void run_entry_hook(int s) {
    switch (s) {
    case SCR_BATTLE: start_mission(); break;
    case SCR_VIRTWORLD: start_virtworld(); break;
    case SCR_MULTIPLAYER: start_multiplayer(); break;
    case SCR_STRATPREFS: start_stratprefs(); break;
    case SCR_QUICKPREFS: start_quickprefs(); break;
    case SCR_HARDWARE: start_hardware(); break;
    case SCR_JOYAXIS: start_joyaxis(); break;
    case SCR_ARMATAW: start_armataw(); break;
    case SCR_BRIEFING: start_briefing(); break;
    case SCR_GALAXY: start_galaxy(); break;
    case SCR_INTRO: start_intro(); break;
    default: break;
    }
}

}  // namespace

const char* BTN_screen_button_text(int screen) { return screen_ok(screen) ? button_text[screen] : ""; }

int BTN_screen_we_are_waiting_for() { return screen_we_are_waiting_for; }

void switch_screen_control(float x, float y, int button_screen) {
    bool we_are_waiting = screen_we_are_waiting_for == button_screen;
    bool other_guy_is_waiting = sta2.mode_other_guy_waiting_for == button_screen;
    bool drawing = x > 0 && y > 0;
    bool forced = x < 0 && y < 0;

    bool lit = false;
    if (drawing && linked_two_machines()) {
        lit = (we_are_waiting || other_guy_is_waiting) && (intround(5 * mnw.elapsed_time) % 2 != 0);
        if (mnw.puff10 && we_are_waiting) announce(button_screen);
    }
    bool pressed = (we_are_waiting && other_guy_is_waiting) || forced;
    if (drawing) {
        int clicked = BTN_bool_action(x + 72, y, lit ? 1 : 0, 1, BTN_screen_button_text(button_screen));
        if (clicked) pressed = true;
    }
    if (!pressed) return;

    if (linked_two_machines()) {
        int peer = sta2.mode_other_guy_waiting_for;
        if (peer != mnw.win_mode && peer != button_screen) return;
    }
    if (!change_allowed(mnw.win_mode, button_screen)) return;

    screen_we_are_waiting_for = button_screen;
    if (linked_two_machines() && !(we_are_waiting && other_guy_is_waiting) && !forced) return;
    if (linked_two_machines()) announce(button_screen);

    if (!screen_ok(button_screen)) return;
    // Between two machines the battle starts from the settings both agree on; the settings this
    // machine comes to Arm ATAW with, which it keeps there, go to the other machine at once.
    if (sta2.game_type == GAME_TWO_MACHINE && button_screen == SCR_BATTLE) net_agree_settings();
    // The title screen and the other games' screens leave the two-machine game: its link ends, and
    // the other machine is told (so that it does not wait for this one).
    if (button_screen == SCR_INTRO || button_screen == SCR_STRATPREFS || button_screen == SCR_VIRTWORLD)
        net_say_leaving();
    mnw.win_mode = button_screen;
    // A new screen never starts paused (a pause left on in battle would freeze the next one).
    mnw.paused = 0;
    // Keys pressed on the screen being left act there only: an arrow pressed in the battle does not
    // move the planet list of the Quick Game screen that follows.
    arrow_up_hit = 0;
    arrow_dn_hit = 0;
    run_entry_hook(button_screen);
    if (button_screen == SCR_JOYAXIS) JOY_assign_axis();
    else MACIBM_startwind(0, "BTN_util_switch_screen");
    net.typing_message = 0;
    if (button_screen == SCR_VIRTWORLD) sta2.game_type = GAME_ONLINE;
    if (button_screen == SCR_MULTIPLAYER) sta2.game_type = GAME_TWO_MACHINE;
    if (button_screen == SCR_STRATPREFS) sta2.game_type = GAME_STRATEGIC;
    if (button_screen == SCR_ARMATAW && linked_two_machines()) net_send("STA1", 0, &sta1, int(sizeof sta1), 1);
}
