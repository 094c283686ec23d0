// Screen 2, the two-machine set-up: the other machine's address, the own address, the state of the
// link, the chat line and the mass cap of the combined fleet, which is shared with the other
// machine.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gfx/palette.h"
#include "gfx/widgets.h"
#include "gfx/text.h"
#include "net/net_internal.h"
#include "lobby/lobby_screens.h"
#include "net/net_services.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"

namespace {

int edit_targ = -999;          // 0 the address field, 1 the chat line, -999 none
char linked_address[16] = {};  // the other machine's address as the link knows it

constexpr float ADDRESS_X = 166;  // where the address field's text starts: its frame ends short of the panel

void text(int color, float x, float y, const char* s) { OGL_string(color, x, y, s, 480, CHARSET_TEXT); }

// How many ATAWs of class k the cap allows, held to a fleet (0..5).
int fleet_count(int k) {
    float n = std::trunc(sta1.max_flt_ton / max_mass[k]);
    if (!(n > 0)) return 0;
    return n > FLEET_USED ? FLEET_USED : int(n);
}

}  // namespace

int multiplayer_edit_field() { return edit_targ; }

void start_multiplayer() {
    for (int a = 0; a < ATAW_SLOTS; ++a) ata2[a].rank = 5;
    edit_targ = -999;
    memcpy(linked_address, net.str_ipad_them[1], sizeof linked_address);
    net_retry_link();
}

// A changed address names another machine: the link with the old one is over, and the new one is
// listened to at once (a heartbeat of the old machine must not bring the old link back), so the
// screen says how things stand and the screen buttons no longer wait for a machine that has gone.
void multiplayer_address_edited() {
    if (memcmp(linked_address, net.str_ipad_them[1], sizeof linked_address) == 0) return;
    memcpy(linked_address, net.str_ipad_them[1], sizeof linked_address);
    net_resolve_slots();
    net.con_result = 0;
    sta2.mode_other_guy_waiting_for = SCR_MULTIPLAYER;
    if (net.got_ip[1]) net_retry_link();  // a whole address typed: the port is tried again
}

void handle_multiplayer() {
    BTN_frame2(PANEL_DISPLAY, 284, 97, 702, 605, "");
    text(COL_HUD_GREEN, 297, 558, "Connect to the internet however you normally connect to surf, etc.");
    text(COL_HUD_GREEN, 297, 548, "Enter the TCP/IP address of YOUR FRIENDS computer here.");
    text(COL_HUD_GREEN, 297, 538, "YOUR IP address, which you must tell your friend, is ");
    char us[17] = {};
    memcpy(us, net.str_ipad_us, 16);
    text(COL_UNLIT_WHITE, 615, 538, us);
    text(COL_YELLOW, 297, 518,
         "Regular modems better stick to fewer ATAWs in combat. Cable-modems and LAN's can go for full "
         "five-on-five frag-fests.");

    // The address field stands clear of the panel, named on its left like the fleet cap below it.
    BTN_enterstring(ADDRESS_X, 548, net.str_ipad_them[1], 16, net.got_ip[1] ? COL_HUD_GREEN : COL_PALE_YELLOW, 0,
                    &edit_targ, "");
    BTN_util_draw_label(ADDRESS_X - 11, 548, 0, "-friend's address");
    multiplayer_address_edited();
    BTN_chat_lines(44, 52, 150, 1, &edit_targ);

    static const struct {
        int color;
        const char* l1;
        const char* l2;
    } link[3] = {
        {COL_LIGHT_RED, "I am NOT recieving transmissions from the other machine!",
         "Both players need to enter the other player's TCP/IP address correctly!"},
        {COL_LIGHT_RED, "I am recieving transmissions from the other machine, BUT HE IS NOT GETTING OUR SIGNALS!",
         "YOU have NOT entered HIS TCP/IP address correctly! You need to enter his TCP/IP address correctly!"},
        {COL_HUD_GREEN, "I am in full communication with the other machine.", "Let's rock."},
    };
    if (net_game_port_held()) {
        char busy[160];
        snprintf(busy, sizeof busy,
                 "Another program on this machine holds UDP port %d (an online-world server, or another copy of the "
                 "game): the other machine cannot reach this one.",
                 NET_PORT);
        text(COL_LIGHT_RED, 297, 468, busy);
        text(COL_LIGHT_RED, 297, 438,
             "The online world can be played all the same. Type the other machine's address again, or come back to "
             "this screen, to try the port again.");
    } else if (net_port_busy()) {
        char busy[120];
        snprintf(busy, sizeof busy, "Could not bind socket to UDP port %d! Nothing can be received.", NET_PORT);
        text(COL_LIGHT_RED, 297, 468, busy);
        text(COL_LIGHT_RED, 297, 438,
             "Type the other machine's address again, or come back to this screen, to try again.");
    } else {
        const int c = net.con_result >= 0 && net.con_result <= 2 ? net.con_result : 0;
        text(link[c].color, 297, 468, link[c].l1);
        text(link[c].color, 297, 438, link[c].l2);
    }

    if (BTN_float_range(COL_HUD_GREEN, 186, 403, &sta1.max_flt_ton, 7, 0, FLEET_TON_LOW, FLEET_TON_HIGH,
                        "max tonnage|kg", "This is the maximum allowable tonnage of the entire combined fleet.") &&
        sta2.game_type == GAME_TWO_MACHINE)
        net_send("STA1", 0, &sta1, int(sizeof sta1), 1);

    text(COL_HUD_GREEN, 297, 403,
         "The weight you enter to the left can be distributed among as few or as many ATAWs as you like.");
    text(COL_HUD_GREEN, 297, 373,
         "You could go in with few large ATAWs, or many smaller ones, with your wingmen being computer controlled "
         "(hit the function-keys to command them).");

    char line[200];
    snprintf(line, sizeof line, "With this weight you could take %d giant  ATAWs like the Titanic.", fleet_count(9));
    text(COL_HUD_GREEN, 297, 343, line);
    snprintf(line, sizeof line, "              OR you could take %d heavy  ATAWs like the Galaxy.", fleet_count(8));
    text(COL_HUD_GREEN, 297, 333, line);
    snprintf(line, sizeof line, "              OR you could take %d medium ATAWs like the Agamemnon.", fleet_count(4));
    text(COL_HUD_GREEN, 297, 323, line);
    snprintf(line, sizeof line,
             "              OR you could take %d light  ATAWs like the Olympic, or any combination of the above that "
             "you like.",
             fleet_count(1));
    text(COL_HUD_GREEN, 297, 313, line);

    BTN_util_switch_screen(732, 14, SCR_INTRO);
    BTN_util_switch_screen(862, 14, SCR_QUICKPREFS);
}
