// Screen 1, the online-world lobby: the fifteen rank insignia a pilot can earn, what the online
// world is, and whether the server answers.
#include <cstring>

#include "gfx/kv_btn.h"
#include "gfx/kv_graph.h"
#include "net/net_services.h"
#include "setup/armataw.h"
#include "setup/init_ataw.h"
#include "setup/init_mission.h"
#include "shell/kv_types.h"
#include "util/kv_dir.h"
#include "util/kv_string.h"

namespace {

// Draws the online-world lobby and picks the mission for it. start_virtworld looks for the folder
// entry "proving_grounds" and loads it as the current mission; handle_virtworld then draws the
// insignia grid, the help texts, the connection status and two screen buttons. The insignia have
// no data of their own: slot 0 of the shared ata2 table is lent to each grid cell in turn, so its
// rank changes while the screen is drawn.
constexpr int GREEN = 66, YELLOW = 85, WARN = 72;

const char* const rank_name[16] = {"The Horror. The Shame.", "Fearful Loser", "Dartboard", "Crossbow Target",
                                   "Target", "", "White", "Double-White", "Triple-White", "Silver",
                                   "Double-Silver", "Triple-Silver", "Gold", "Double-Gold", "Triple-Gold",
                                   "Black Belt"};

}  // namespace

// A rank outside 0..15 gives an empty text, and so does rank 5, whose table entry is blank.
const char* virtworld_rank_name(int rank) { return rank >= 0 && rank < 16 ? rank_name[rank] : ""; }

void start_virtworld() {
    C_to_C(pla_path, wrk_path);
    const int n = GetDirItems(17);
    // Both limits matter: the count may exceed what the name table holds. Without a matching entry
    // the mission in sta1 stays as it was.
    for (int k = 0; k < n && k < DIR_MAX_ITEMS; ++k) {
        if (strcmp(g_name[k], "proving_grounds") != 0) continue;
        // load_mission takes no argument, so the name must be in sta1 first.
        C_to_C(g_name[k], sta1.pla_name);
        load_mission();
    }
}

void handle_virtworld() {
    for (int r = 0; r < 15; ++r) {
        const float x = float((r % 5) * 192 + 37);
        const float y = float((r / 5) * 192 + 136);
        set_ataw_geo(0, 8);
        // Rank 5 has no name and is left out: cell 4 shows rank 4, cell 5 shows rank 6 and cell 14
        // shows rank 15.
        const int rank = r >= 5 ? r + 1 : r;
        ata2[0].rank = rank;
        display_ataw(0, x, y, 182, 1.5f);
        OGL_string(YELLOW, x + 10, y + 5, rank_name[rank], 9999, 104);
    }
    // Without this, slot 0 would keep rank 15 from the last cell.
    ata2[0].rank = 5;

    BTN_frame2(5, 37, 48, 950, 78, "");
    OGL_string(YELLOW, 46, 105, "Your rank will be determined (and displayed) based on your battlefield performance.", 9999, 104);
    OGL_string(GREEN, 46, 85,
               "Connect to the internet however you normally connect to surf, etc. I am trying to find the server now.",
               9999, 104);
    OGL_string(GREEN, 46, 75, "You will be able to take 1 ATAW into massively-multiplayer combat.", 9999, 104);
    // 2 means linked and 1 a full server; any other value reads as no answer.
    if (net.con_result == 2)
        OGL_string(GREEN, 46, 55, "I am in full communication with the server. Let's rock.", 9999, 104);
    else if (net.con_result == 1)
        OGL_string(WARN, 46, 55,
                   "I am in communication with the server. It is already maxed out so you cannot play now. :-(", 9999,
                   104);
    else
        OGL_string(WARN, 46, 55, "I am NOT recieving transmissions from the server! Check your net connection!", 9999,
                   104);

    BTN_util_switch_screen(732, 14, 10);
    BTN_util_switch_screen(862, 14, 4);
}
