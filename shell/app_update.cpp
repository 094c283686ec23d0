// Per-frame update: screen frame, dispatch, link upkeep, mission clock, battle sound edges, the
// title and set-up music, and the live rebuild of the fleets being edited.  Also the fixed
// textures that no screen owns.
#include "shell/app_update.h"

#include <cstdio>
#include <cstring>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "campaign/campaign_services.h"
#include "gfx/texture_load.h"
#include "gfx/widgets.h"
#include "gfx/texture_ids.h"
#include "records/net_records.h"
#include "lobby/lobby_screens.h"
#include "net/net_services.h"
#include "platform/platform.h"
#include "render/render_services.h"
#include "setup/armataw.h"
#include "setup/init_ataw.h"
#include "setup/quickprefs.h"
#include "shell/intro.h"
#include "shell/screen_switch.h"
#include "shell/set_hardware.h"
#include "shell/set_joystick.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/table_rows.h"
#include "shell/qrt_main.h"
#include "sound/sound_buffers.h"
#include "util/alert.h"
#include "util/folder_listing.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

// In the order of the SCR_ codes.
app_handler_fn app_handler[] = {handle_mission,    handle_virtworld, handle_multiplayer, handle_stratprefs,
                                handle_quickprefs, handle_hardware,  handle_joyaxis,     handle_armataw,
                                handle_briefing,   handle_galaxy,    handle_intro};
QR_ROWS(app_handler, NUM_SCREENS);
const int app_dispatch_order[] = {SCR_VIRTWORLD, SCR_MULTIPLAYER, SCR_STRATPREFS, SCR_QUICKPREFS,
                                  SCR_HARDWARE,  SCR_JOYAXIS,     SCR_BATTLE,     SCR_ARMATAW,
                                  SCR_BRIEFING,  SCR_GALAXY,      SCR_INTRO};
QR_ROWS(app_dispatch_order, NUM_SCREENS);

const app_music_t app_music_start = {1, 0, -999, "", 0, ""};
app_music_t app_music = app_music_start;

namespace {

bool music_held = false;
bool tune_waiting = false;  // chosen while held, not yet read and played

void start_tune() {
    fill_buffer(SOUND_MUSIC, app_music.tune);
    play_buffer(SOUND_MUSIC, 1, 1, app_music.vol);
}

}  // namespace

void APP_music_hold(bool on) {
    music_held = on;
    if (on || !tune_waiting) return;
    tune_waiting = false;
    if (app_music.playing) start_tune();
}

void handle_mission() {
    battle_frame_ticks();
    // The own fleet's records go out as the ticks left them, before the frame draws the battle
    // between its last two ticks.
    for (int a = 0; a < FLEET_USED; ++a) send_flit(a);
    battle_show_drawn();
    plot_scn();
    battle_show_ticked();
    if (mnw.paused) plot_paused();
}

namespace {

int old__mode = SCR_INTRO;

bool is_intro_tune(const char* name) { return LOcase_strcmp(name, "intro_0.wav") == 0; }

// Lists the music folder; returns the number of entries.
int list_music() {
    C_plus_C(wav_path, "music:", wrk_path);
    return GetDirItems(15);
}

// Chooses the title tune: any WAV file of the music folder but "intro_0.wav"; "" when none.
bool draw_title_tune(char* path) {
    int n = list_music();
    int usable[DIR_MAX_ITEMS];
    int count = 0;
    for (int k = 0; k < n && k < DIR_MAX_ITEMS; ++k)
        if (!g_is_folder[k] && !is_intro_tune(g_name[k])) usable[count++] = k;
    if (count == 0) return false;
    C_to_C(g_path[usable[look_intrand(0, count - 1)]], path);
    return true;
}

// The set-up screen's tune, when the music folder has it; the folder listing is left alone.
bool setup_tune(char* path) {
    char full[STR_LEN], found[STR_LEN];
    C_plus_C(wav_path, "music:intro_0.wav", full);
    if (!plat_resolve_path(full, found, STR_LEN)) return false;
    C_to_C("music:intro_0.wav", path);
    return true;
}

// In a two-machine battle the screen the other machine announces is followed at once, but only to
// a screen the two machines share in that game: the campaign's screens, the title screen or the
// online lobby would leave this machine on a screen without its game (or in another game type).
// Any other announcement is logged once and dropped.
int dropped_peer_screen = -999;

// The other machine of a two-machine game has gone: said once, on the screen where the player is
// (unless this machine has left the game in the same pass, as both do for the title screen).
void tell_the_peer_left() {
    const int why = net_take_peer_left();
    if (why == NET_PEER_STAYS || sta2.game_type != GAME_TWO_MACHINE) return;
    char silent[120];
    snprintf(silent, sizeof silent, "Nothing has come from it for %.0f seconds.", double(NET_PEER_SILENCE));
    util_alert(0, "The other machine has left the game!",
               why == NET_PEER_QUIT ? "It has quit, or gone back to its title screen." : silent,
               "Go back to Single MultiPlay to link the two machines again.", "", ALERT_NOTICE);
}

void follow_the_peer() {
    const int peer = sta2.mode_other_guy_waiting_for;
    if (sta2.game_type != GAME_TWO_MACHINE || mnw.win_mode != SCR_BATTLE || peer == SCR_BATTLE) return;
    if (screen_shared_by_two_machines(peer)) {
        dropped_peer_screen = -999;
        BTN_util_switch_screen(-1, -1, peer);
        return;
    }
    if (peer == dropped_peer_screen) return;
    dropped_peer_screen = peer;
    char line[200];
    snprintf(line, sizeof line,
             "Warning! The other machine asks for screen %d, which a two-machine game does not share: the battle "
             "stays.",
             peer);
    util_log_kind("a screen the other machine asks for that the two machines do not share", line);
}

}  // namespace

void APP_music_reset() {
    app_music = app_music_start;
    music_held = false;
    tune_waiting = false;
}

void APP_music_step() {
    app_music_t& M = app_music;
    int screen = mnw.win_mode;
    if (M.vol_dir == 0) M.vol = fltlim(M.vol + 0.5f * mnw.prd, 0, 1);
    else M.vol = fltlim(M.vol - 0.5f * mnw.prd, 0, 1);

    if (screen == SCR_INTRO && strncmp(sta1.pla_name, M.o_plan, sizeof(sta1.pla_name) - 1) != 0) M.vol_dir = 1;
    if (screen == SCR_INTRO && M.o_mode != SCR_INTRO) M.vol_dir = 1;
    if (screen == SCR_STRATPREFS && M.o_mode != SCR_STRATPREFS) M.vol_dir = 1;
    if (screen != SCR_INTRO && screen != SCR_STRATPREFS) M.vol_dir = 1;
    M.o_mode = screen;
    size_t n = strnlen(sta1.pla_name, sizeof(sta1.pla_name) - 1);
    memcpy(M.o_plan, sta1.pla_name, n);
    M.o_plan[n] = 0;

    if (M.vol_dir == 1 && M.vol < 0.01f) {
        if (M.playing && !tune_waiting) stop_buffer(SOUND_MUSIC);
        M.playing = 0;
        tune_waiting = false;
        if (screen == SCR_INTRO || screen == SCR_STRATPREFS) {
            char tune[STR_LEN];
            bool have = screen == SCR_INTRO ? draw_title_tune(tune) : setup_tune(tune);
            if (have) {
                M.playing = 1;
                C_to_C(tune, M.tune);
                tune_waiting = music_held;
                if (!music_held) start_tune();
            } else {
                M.tune[0] = 0;
            }
            // With no tune the cycle holds silent until the next trigger.
            M.vol_dir = 0;
        }
    } else if (mnw.puff10 && M.playing && !tune_waiting) {
        set_frq_vol(1, M.vol, SOUND_MUSIC);
    }
}

void APPLICATION_update() {
    if (mnw.win_mode != SCR_BATTLE) {
        BTN_frame2(PANEL_SCREEN, 0, 0, 1024, mnw.win_dy, "");
        BTN_frame2(PANEL_PLAIN, 26, 36, 972, mnw.win_dy - 90, "");
    }
    for (int s : app_dispatch_order)
        if (mnw.win_mode == s && app_handler[s]) app_handler[s]();
    tell_the_peer_left();

    int screen = mnw.win_mode;
    int gt = sta2.game_type;
    if ((screen == SCR_HARDWARE && net.use_ip[12] && mnw.puff10) ||
        (gt == GAME_TWO_MACHINE && screen == SCR_MULTIPLAYER && mnw.puff10) ||
        (gt == GAME_ONLINE && (screen == SCR_VIRTWORLD || screen == SCR_QUICKPREFS || screen == SCR_ARMATAW) &&
         mnw.puff1))
        net_re_init_IPs();
    if (mnw.puff1 && gt == GAME_TWO_MACHINE &&
        (screen == SCR_VIRTWORLD || screen == SCR_MULTIPLAYER || screen == SCR_QUICKPREFS || screen == SCR_ARMATAW))
        net_send("STA1", 0, &sta1, int(sizeof(sta1)), 1);
    follow_the_peer();
    if (mnw.puff01 && network_game(sta2.game_type)) {
        memset(&net_nlag_snd, 0, sizeof(net_nlag_snd));
        memcpy(net_nlag_snd.ip_add, net.str_ipad_us, strnlen(net.str_ipad_us, sizeof(net_nlag_snd.ip_add) - 1));
        net_nlag_snd.elapsed_time = mnw.elapsed_time;
        net_send("NLAG", 0, &net_nlag_snd, int(sizeof(net_nlag_snd)), 1);
    }
    if (!battle_frame_ran_in_pass(mnw.cntr)) msc.init_time += mnw.prd;  // in a battle it goes with the ticks
    if (mnw.elapsed_time > mnw.verbal_timeout) net.str_mess_rcv[0] = 0;

    screen = mnw.win_mode;
    if (screen == SCR_BATTLE && old__mode != SCR_BATTLE) play_engine_wind_rain(1);
    if (screen != SCR_BATTLE && old__mode == SCR_BATTLE) play_engine_wind_rain(0);
    old__mode = screen;

    APP_music_step();

    if (screen == SCR_VIRTWORLD || screen == SCR_MULTIPLAYER || screen == SCR_QUICKPREFS || screen == SCR_ARMATAW)
        for (int a = 0; a < ATAW_SLOTS; ++a)
            if (slot_occupied(a)) set_ataw_geo(a, ata2[a].type);
}

namespace {

struct fixed_tex {
    int id;
    const char* name;
    int filter;
};

void load_fixed(const fixed_tex* texes, int n) {
    int dx, dy;
    char name[STR_LEN];
    for (int k = 0; k < n; ++k) {
        C_to_C(texes[k].name, name);
        OGL_texbmp(BMP_TO_TEXTURE, texes[k].id, texes[k].filter, name, &dx, &dy);
    }
}

}  // namespace

void load_texes() {
    load_battle_texes();
    load_galaxy_texes();
}

void load_battle_texes() {
    static const fixed_tex texes[] = {
        {TEX_ALIEN_SKIN, "t_ataws:11-alien", BMP_FILTER_PLAIN},
        {TEX_RANK, "t_ataws:rank", BMP_FILTER_PLAIN},
        {TEX_LANDER, "t_objects:lander", BMP_FILTER_PLAIN},
        {TEX_JET_FLAME, "t_overlay:jetflame", BMP_FILTER_BRIGHTNESS},
        {TEX_STATIC, "t_overlay:static", BMP_FILTER_BRIGHTNESS},
        {TEX_WINDOW_DAMAGE, "t_overlay:windamage", BMP_FILTER_BRIGHTNESS},
        {TEX_WEAPON_ALPHA, "t_weapons:weapon_alpha", BMP_FILTER_BRIGHTNESS},
        {TEX_WEAPON_CASES, "t_weapons:weapon_cases", BMP_FILTER_PLAIN},
        {TEX_WEAPON_HITS, "t_weapons:weapon_hits", BMP_FILTER_BRIGHTNESS},
        {TEX_WEAPON_SOLID, "t_weapons:weapon_solid", BMP_FILTER_PLAIN},
    };
    load_fixed(texes, int(sizeof texes / sizeof texes[0]));
}

void load_galaxy_texes() {
    static const fixed_tex texes[] = {
        {TEX_GALAXY_PLANETS, "t_galaxy:planets", BMP_FILTER_PLAIN},
        {TEX_GALAXY_MARKERS, "t_galaxy:markers", BMP_FILTER_BRIGHTNESS},
        {TEX_GALAXY_BACKDROP, "t_galaxy:galaxy1", BMP_FILTER_PLAIN},
    };
    load_fixed(texes, int(sizeof texes / sizeof texes[0]));
    int dx, dy;
    char name[STR_LEN];
    if (fltrand(0, 1) < 0.4f) {
        C_to_C("t_galaxy:galaxy2", name);
        OGL_texbmp(BMP_TO_TEXTURE, TEX_GALAXY_BACKDROP, BMP_FILTER_PLAIN, name, &dx, &dy);
    }
    if (fltrand(0, 1) < 0.4f) {
        C_to_C("t_galaxy:galaxy3", name);
        OGL_texbmp(BMP_TO_TEXTURE, TEX_GALAXY_BACKDROP, BMP_FILTER_PLAIN, name, &dx, &dy);
    }
}
