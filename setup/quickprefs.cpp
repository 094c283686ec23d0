// Quick Game screen (screen 4).
#include "setup/quickprefs.h"

#include <cstdio>
#include <cstring>

#include "battle/battle_services.h"
#include "gfx/palette.h"
#include "gfx/widgets.h"
#include "gfx/text.h"
#include "records/net_records.h"
#include "render/render_services.h"
#include "setup/armataw.h"
#include "setup/init_ataw.h"
#include "setup/init_mission.h"
#include "setup/quick_choice.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/campaign_records.h"
#include "records/catalogue.h"
#include "util/folder_listing.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

// The list position of the selected planet, the planet this screen loaded last, and the world
// that load left built (another screen, the title's, may build another world meanwhile).
static int pla_index = 0;
static char pla_str[500] = "";
static char pla_built[500] = "";

// The weapons technology the coming battle builds the fleet at: the level its best class opens in
// a quick game, every weapon between two machines and online.
static void battle_research_level() {
    if (sta2.game_type == GAME_QUICK) ast[SIDE_HUMAN].tech_wpn = arm_quick_research_level();
    else arm_network_tech();
}

void quick_fit_row(int i) {
    if (!is_slot(i) || !is_human_class(ata2[i].type)) return;
    battle_research_level();
    set_ataw_geo(i, ata2[i].type);
    if (!ataw_battle_ready(i)) ataw_standard_fit_out(i, ata2[i].type);
}

void start_quickprefs() {
    sta2.drop_dis = fltrand(2000.0f, 3000.0f);
    arm_network_tech();
    // The title screen's battle has had the slots: the player's own quick game comes back.  On the
    // first visit of a run with none kept, the title's fleet is the player's: a machine of it that
    // could not go into battle as it stands (fitted out for the title's battle, with weapons a
    // quick game's research does not offer) gets the standard fit-out, so that it launches.
    if (sta2.game_type == GAME_QUICK && !quick_choice_restore())
        for (int i = 0; i < QUICK_CHOICE_ROWS; ++i) quick_fit_row(i);
}

// The rows' labels of the human classes, by class code.
static const char* const k_class_labels[] = {"|Genesis",  "|Atlantic", "|Olympic", "|Huron",  "|Agamemnon",
                                             "|Marathon", "|Cyclone",  "|Tornado", "|Galaxy", "|Titanic"};
QR_ROWS(k_class_labels, NUM_HUMAN_CLASSES);

static void draw_fleet_rows(int game_type) {
    const char* const help = "Select this type as your wingman.";
    const int rows = game_type == GAME_ONLINE ? 1 : FLEET_USED;
    const int classes =
        game_type == GAME_ONLINE ? CLASS_TITANIC : NUM_HUMAN_CLASSES;  // the human classes, no Titanic online
    bool changed = false;
    for (int i = 0; i < rows; i++) {
        const float x = 50.0f + 100.0f * (float)i;
        OGL_string(COL_WHITE, x - 8.0f, 695, "WING  : ", TEXT_NO_WRAP, CHARSET_LABEL);
        OGL_number(COL_WHITE, x + 22.0f, 695, (float)(i + 1), 1, 0, 0, CHARSET_LABEL);
        const int before = ata2[i].type;
        int clicked = BTN_is_int(x, 680, &ata2[i].type, NO_CLASS, "|none", help);
        for (int c = 0; c < classes; c++)
            clicked |= BTN_is_int(x, 660.0f - 20.0f * (float)c, &ata2[i].type, c, k_class_labels[c], help);
        if (clicked) {
            sta1.a = i;
            // An emptied row never built keeps the side it had (none yet at start-up); it is on the
            // player's side all the same, or the team tests would take the aliens for the player's.
            if (teams_by_side(game_type)) ata2[i].team = 1;
            changed |= ata2[i].type != before;
        }
    }
    // A wing added, or given another class, goes into battle as it stands; so does any other
    // that the change of research level (a quick game's follows its best class) leaves unable to.
    if (changed)
        for (int i = 0; i < rows; i++) quick_fit_row(i);
}

static void draw_settings(int game_type) {
    if (game_against_computer(game_type)) {
        const char* const help = "This is the simulation difficulty.";
        BTN_is_int(775, 420, &sta1.difficulty, 1, "vantle:|playdough", help);
        BTN_is_int(775, 400, &sta1.difficulty, 2, "        |rubber", help);
        BTN_is_int(775, 380, &sta1.difficulty, 3, "        |aluminum", help);
        BTN_is_int(775, 360, &sta1.difficulty, 4, "        |steel", help);
        BTN_is_int(775, 340, &sta1.difficulty, 5, "        |diamond", help);
    }
    if (game_type != GAME_ONLINE) {
        const char* const help = "This is the simulation time.";
        const int before = sta1.time_of_day;
        BTN_is_int(920, 420, &sta1.time_of_day, 0, "time:|day", help);
        BTN_is_int(920, 400, &sta1.time_of_day, 1, "     |afternoon", help);
        BTN_is_int(920, 380, &sta1.time_of_day, 2, "     |sunset", help);
        BTN_is_int(920, 360, &sta1.time_of_day, 3, "     |night", help);
        // Either machine may choose the time: a new choice goes to the other machine at once, as a
        // new planet does, before that machine's once-a-second settings could bring the old one
        // back.
        if (game_type == GAME_TWO_MACHINE && sta1.time_of_day != before) link_send("STA1", 0, &sta1, 172, 1);
    }
    if (game_type == GAME_TWO_MACHINE) {
        static int chat_field = 1;
        chat_field = 1;  // the chat is always the active entry field here
        BTN_chat_lines(44, 432, 100, 1, &chat_field);
    }
}

// Lists the planets folder and takes the selected folder's name as the next battle's planet.  With
// nothing listed no planet is chosen, so no entry of an earlier listing is ever taken.
static void draw_planet_list() {
    C_to_C(pla_path, wrk_path);
    const int count = GetDirItems(17);
    if (quick_planet_entry(count, &pla_index) < 0) {
        BTN_big_name_list(672, 573, g_name[0], g_id[0], &pla_index, 0, -1);
        sta1.pla_name[0] = 0;
        return;
    }
    BTN_big_name_list(672, 573, g_name[0], g_id[0], &pla_index, 0, count - 1);
    pla_index = intlim(pla_index, 0, count - 1);
    // the list shows names cut to fit its rows; the planet is the folder's whole name
    if (!dir_item_name(pla_index, sta1.pla_name, sizeof sta1.pla_name)) C_to_C(g_name[pla_index], sta1.pla_name);
}

static void draw_fleet_mass() {
    const float m = quick_fleet_mass();
    const float cap = sta1.max_flt_ton;
    const int col = quick_fleet_colour(m, cap);
    OGL_string(col, 60, 110, "APPROX TOTAL FLEET MASS:          kg", TEXT_NO_WRAP, CHARSET_TEXT);
    OGL_number(col, 216, 110, m, 7, 0, 0, CHARSET_TEXT);
    OGL_string(col, 60, 100, "MAX ALLOWABLE FLEET MASS:         kg", TEXT_NO_WRAP, CHARSET_TEXT);
    OGL_number(col, 216, 100, cap, 7, 0, 0, CHARSET_TEXT);
    const char* warning = quick_fleet_warning(m, cap);
    if (warning[0]) OGL_string(COL_PULSE_GREEN, 60, 90, warning, 550, CHARSET_TEXT);
}

void handle_quickprefs() {
    const int game_type = sta2.game_type;
    battle_research_level();  // the rows are built as the battle will take them

    draw_fleet_rows(game_type);
    draw_settings(game_type);
    if (game_type != GAME_ONLINE) draw_planet_list();

    // A newly chosen planet is loaded at once and the camera starts over the middle of it; so is
    // the chosen one again when the world built is no longer the one this screen's load left
    // (the title screen draws a new planet after each of its battles).
    const int have_planet = sta1.pla_name[0] != 0;
    if (have_planet &&
        (std::strcmp(sta1.pla_name, pla_str) != 0 || std::strcmp(world_built_planet(), pla_built) != 0)) {
        char before[150];
        snprintf(before, sizeof before, "%s", world_built_planet());
        if (game_type == GAME_TWO_MACHINE) link_send("STA1", 0, &sta1, 172, 1);
        if (!load_mission()) {
            // A damaged planet folder: the player is told why, and the game goes on with the world
            // shown before (the list goes back to its planet).
            const util_caught_alert& c = util_fatal_caught();
            if (c.count) util_alert(0, c.line[0], c.line[1], c.line[2], c.line[3], ALERT_NOTICE);
            if (before[0]) {
                C_to_C(before, sta1.pla_name);
                if (game_type == GAME_TWO_MACHINE) link_send("STA1", 0, &sta1, 172, 1);
                load_mission();
            }
        }
        con.view_xyz[0] = 12800.0f;
        con.view_xyz[2] = -12800.0f;
        C_to_C(sta1.pla_name, pla_str);
        C_to_C(world_built_planet(), pla_built);
    }

    if (have_planet) {
        quick_tour_step(&quick_tour, mnw.prd);
        lightning_step(mnw.prd);  // a storm's lightning over the planet shown
        plot_scn();
        OGL_string(COL_HUD_GREEN, 60, 390, sta2.mis_string, 434, CHARSET_TEXT);
    }

    if (game_type == GAME_TWO_MACHINE) draw_fleet_mass();
    if (game_type == GAME_QUICK) quick_choice_keep();

    if (slot_occupied(sta1.a)) display_ataw(sta1.a, 708, 48, 277, 15);

    const int back = game_type == GAME_TWO_MACHINE ? SCR_MULTIPLAYER
                     : game_type == GAME_ONLINE    ? SCR_VIRTWORLD
                                                   : SCR_INTRO;
    BTN_util_switch_screen(732, 14, back);
    BTN_util_switch_screen(862, 14, SCR_ARMATAW);
}
