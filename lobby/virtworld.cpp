// Screen 1, the online-world lobby: the fifteen rank insignia a pilot can earn, what the online
// world is, and whether the server answers.
#include <cstdio>
#include <cstring>

#include "gfx/palette.h"
#include "gfx/widgets.h"
#include "gfx/text.h"
#include "lobby/lobby_screens.h"
#include "net/net_services.h"
#include "setup/armataw.h"
#include "setup/init_ataw.h"
#include "setup/init_mission.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "util/numeric.h"
#include "util/folder_listing.h"
#include "util/game_strings.h"

namespace {

const char* const rank_name[16] = {"The Horror. The Shame.",
                                   "Fearful Loser",
                                   "Dartboard",
                                   "Crossbow Target",
                                   "Target",
                                   "",
                                   "White",
                                   "Double-White",
                                   "Triple-White",
                                   "Silver",
                                   "Double-Silver",
                                   "Triple-Silver",
                                   "Gold",
                                   "Double-Gold",
                                   "Triple-Gold",
                                   "Black Belt"};

// The one ATAW of the online world is a Galaxy.
constexpr int ONLINE_CLASS = CLASS_GALAXY;
// What an earlier game left in slot 0 may leave it unarmed, over its mass or short of power (the
// title screen's battles fit their machines at random): such a machine would stand charging its
// battery instead of fighting. It is then given a fit-out that can fight: two Quad-Vulcan
// Cannons, a Guided Ion Cannon and a Shield Generator, the largest reactor, a mid-sized battery,
// the class's strongest engine and light armour, about 100 MW to spare and within the class's
// mass. A fit-out of the player's own that can fight stays.
bool virtworld_fit_can_fight(int a) {
    const ata2_struct& s = ata2[a];
    if (!is_human_class(s.type) || ataw_over_mass(a)) return false;
    return ataw_armed(a) && arm_power_budget(s.type, s.wpn_opt, s.rac_rate_i, s.eng_rate_i, s.bat_stor_i).reserve > 0;
}

void virtworld_default_fit() {
    set_ataw_geo(0, ONLINE_CLASS);
    if (virtworld_fit_can_fight(0)) return;
    ata2_struct& s = ata2[0];
    static const int weapons[ATAW_MOUNTS] = {WPN_QUAD_VULCAN, WPN_QUAD_VULCAN, WPN_GUIDED_ION,
                                             WPN_SHIELD,      WPN_NONE,        WPN_NONE};
    memcpy(s.wpn_opt, weapons, sizeof s.wpn_opt);
    s.rac_rate_i = 7;
    s.bat_stor_i = 3;
    s.eng_rate_i = max_engi[ONLINE_CLASS];
    s.arm_mass_i = 3;
    s.jet_time_i = 0;
    set_ataw_geo(0, ONLINE_CLASS);
}

bool fit_pending = false;  // the entry's first frame checks the fit-out, in the online game type

}  // namespace

void start_virtworld() {
    fit_pending = true;
    net_retry_link();
    C_to_C(pla_path, wrk_path);
    const int n = GetDirItems(17);
    for (int k = 0; k < n && k < DIR_MAX_ITEMS; ++k) {
        if (strcmp(g_name[k], "proving_grounds") != 0) continue;
        C_to_C(g_name[k], sta1.pla_name);
        load_mission();
    }
}

void handle_virtworld() {
    if (fit_pending) {
        fit_pending = false;
        arm_network_tech();
        virtworld_default_fit();
    }
    for (int r = 0; r < 15; ++r) {
        const float x = float((r % 5) * 192 + 37);
        const float y = float((r / 5) * 192 + 136);
        set_ataw_geo(0, ONLINE_CLASS);
        const int rank = r >= 5 ? r + 1 : r;
        ata2[0].rank = rank;
        display_ataw(0, x, y, 182, 1.5f);
        OGL_string(COL_YELLOW, x + 10, y + 5, rank_name[rank], TEXT_NO_WRAP, CHARSET_TEXT);
    }
    ata2[0].rank = 5;

    BTN_frame2(PANEL_DISPLAY, 37, 48, 950, 78, "");
    OGL_string(COL_YELLOW, 46, 105,
               "Your rank will be determined (and displayed) based on your battlefield performance.", TEXT_NO_WRAP,
               CHARSET_TEXT);
    OGL_string(COL_HUD_GREEN, 46, 85,
               "Connect to the internet however you normally connect to surf, etc. I am trying to find the server now.",
               TEXT_NO_WRAP, CHARSET_TEXT);
    OGL_string(COL_HUD_GREEN, 46, 75, "You will be able to take 1 ATAW into massively-multiplayer combat.",
               TEXT_NO_WRAP, CHARSET_TEXT);
    if (net_port_busy()) {
        OGL_string(COL_LIGHT_RED, 46, 55,
                   "Could not bind socket to port! Nothing can be received. Come back here to try again.", TEXT_NO_WRAP,
                   CHARSET_TEXT);
    } else if (net.con_result == 2)
        OGL_string(COL_HUD_GREEN, 46, 55, "I am in full communication with the server. Let's rock.", TEXT_NO_WRAP,
                   CHARSET_TEXT);
    else if (net.con_result == 1)
        OGL_string(COL_LIGHT_RED, 46, 55,
                   "I am in communication with the server. It is already maxed out so you cannot play now. :-(",
                   TEXT_NO_WRAP, CHARSET_TEXT);
    else
        OGL_string(COL_LIGHT_RED, 46, 55,
                   "I am NOT recieving transmissions from the server! Check your net connection!", TEXT_NO_WRAP,
                   CHARSET_TEXT);

    BTN_util_switch_screen(732, 14, SCR_INTRO);
    BTN_util_switch_screen(862, 14, SCR_QUICKPREFS);
}
