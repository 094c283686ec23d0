// The game-state records outside the ATAW slots: the next battle's settings (sta1, also the "STA1"
// network record), the current game (sta2), mission state (msc), display switches (set),
// battle-scene state (scn) and the link state (net).  One instance each, defined in
// game_records.cpp.  sta2, msc, set and scn go into the saved strategic game exactly as they lie
// in memory and sta1 travels whole to the peer, so their layouts are file and wire formats:
// fixed-width fields, little-endian, no padding except where a field says so.
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/ataw_records.h"  // the slots, SIDE_SLOTS, FLEET_USED
#include "records/catalogue.h"     // the classes' masses

struct sta1_struct {
    char pla_name[150];   // planet folder of the next battle, NUL-terminated
    char pad_150[2];      // travels with the record as it lies
    float max_flt_ton;    // fleet mass cap of a two-machine game, kg
    int32_t time_of_day;  // 0 day, 1 afternoon, 2 sunset, 3 night
    int32_t difficulty;   // 1..5
    int32_t a;            // slot the player pilots
    int32_t a_them;       // slot the peer pilots, as seen here (peer's a + 10)
};
// The fleet mass cap of a two-machine game runs from one Atlantic's allowed mass to a whole fleet
// of Titanics'; a new run starts at one Titanic's.
constexpr float FLEET_TON_LOW = max_mass[CLASS_ATLANTIC];
constexpr float FLEET_TON_HIGH = FLEET_USED * max_mass[CLASS_TITANIC];
constexpr float FLEET_TON_START = max_mass[CLASS_TITANIC];

// Game types, as held in sta2.game_type (the title screen's background battle is a quick game).
enum { GAME_QUICK = 0, GAME_STRATEGIC = 1, GAME_TWO_MACHINE = 2, GAME_ONLINE = 3 };
// The two network games, where another machine (the other player's, or the online world's server)
// takes part.
constexpr bool network_game(int game_type) { return game_type == GAME_TWO_MACHINE || game_type == GAME_ONLINE; }
// The games against the computer, where this machine flies the other side too: the quick game
// (and the title screen's battle) and the campaign's battles.
constexpr bool game_against_computer(int game_type) { return game_type == GAME_QUICK || game_type == GAME_STRATEGIC; }
// The games whose teams follow the two sides of the slot table; online the server gives the teams.
constexpr bool teams_by_side(int game_type) { return game_type >= GAME_QUICK && game_type <= GAME_TWO_MACHINE; }
// The slots this machine drives itself, 0 .. locally_driven_slots - 1: the player's controls and
// the AI pilots run for them and, in a network game, their records and shots go out.  Every slot
// against the computer, the own fleet between two machines, the own ATAW (slot 0) online.
constexpr int locally_driven_slots(int game_type) {
    return game_type == GAME_TWO_MACHINE ? FLEET_USED : game_type == GAME_ONLINE ? 1 : ATAW_SLOTS;
}
constexpr bool drives_slot(int game_type, int a) { return a >= 0 && a < locally_driven_slots(game_type); }
// The slots the other machine drives, whose records and shots come from it: between two machines
// the other side's half, online every slot but the own; none against the computer.
constexpr bool peer_slot(int game_type, int a) {
    return is_slot(a) && (game_type == GAME_TWO_MACHINE ? a >= SIDE_SLOTS : game_type == GAME_ONLINE && a >= 1);
}

// How far one sees through a planet's fog, from its density (sta2.density): the fog's far end,
// 2000 m at a density of 0.5 or below, falling in a straight line to 200 m at 1 and above.  The
// drawing's fog ends there, and a thunderstorm's lightning strikes within it.
constexpr float fog_far_distance(float density) {
    const float far = 200.0f + (2000.0f - 200.0f) / (0.5f - 1.0f) * (density - 1.0f);
    return far < 200.0f ? 200.0f : far > 2000.0f ? 2000.0f : far;
}

struct sta2_struct {
    int32_t game_type;  // 0 quick game / title, 1 strategic, 2 two-machine, 3 online world
    int32_t turn_in_progress;
    int32_t destruct_consider;
    int32_t pla_best;  // target of this turn's alien offensive, -1 none
    int32_t pla_launch;
    int32_t mode_other_guy_waiting_for;
    int32_t size;  // galaxy size 1..7
    int32_t num_pla;
    float gal_maxDIM;
    float date;  // campaign date in years
    int32_t crnt_dep;
    int32_t crnt_des;
    float vic_human;
    float vic_alien;
    float draw_plan_dist[2];
    float drop_dis;  // lander drop distance, m
    float combat_cntrX;
    float combat_cntrZ;
    float fix_xyz[2][3];  // [0] drop point, [1] lander or enemy point
    int32_t demo_planet_name_ind;
    char mis_string[500];
    float density;
    int32_t tstorm;
    float wnd_xyz[3];
    float cloud_y;
    float strike_stop_time;
    float strikeXYZ[4][20][3];
    char has_cumulus;
    char has_cirrus;
    char has_trees;
    char has_snow;
    char success;
    char alldone;
    char tickle_new_planet;
    char reserved;  // 0 from this game, kept as read from a saved game
};

struct msc_struct {
    float init_time;  // mission clock, s
    float hud_vert_v;
    int32_t otto;          // autopilot on
    int32_t wing_command;  // -1 whole team, 0..3 wingman 1..4
    int32_t ataw_command;  // slot chosen with F1..F4, -1 none
    float map_psi;
    float map_the;
    float map_dis;
    float time_clo_warn;
    float time_shi_warn;
    float time_eng_warn;
    int32_t wingman_under_attack[20];
    int32_t any_targ_in_range;
    float lan_psi[20];
    float lan_x[20];
    float lan_y[20];
    float lan_z[20];
    // The player's four looping fire sounds (battle/group_fire.cpp, kFireLoops), the guns', the
    // Flame Thrower's, the Gatling Laser's and the Lightning Gun's: whether each plays, and when it
    // stops.  They are fields of a saved game's record: a new looping sound keeps its pair beside
    // that table instead, and the saved layout stays.
    int32_t vulc_playing;
    int32_t flam_playing;
    int32_t glas_playing;
    int32_t lite_playing;
    float vulc_endtime;
    float flam_endtime;
    float glas_endtime;
    float lite_endtime;
    int32_t over_obs;
    float obs_elev;
    int32_t game_dirty;  // campaign changed since the last save or load
    char saved_game_file[500];
    char saved_game_path[500];
};

struct set_struct {
    int32_t galaxy_help_up;
    int32_t brief_up;
    int32_t strat_up;
    int32_t drive_help_up;
    int32_t radhud_up;
    int32_t lit_en;
    int32_t inf_red;
    float rad_range;  // m, 200..20000
    float otto_psi;
    float otto_the;
};

struct scn_struct {
    int32_t view_ataw;
    float vulc_flash_time;
    float lasr_flash_time;
    float ligt_flash_time;
    float torp_flash_time;
    int32_t windamNEXT;  // next windscreen crack to overwrite, ring of 10
    float windamx[10];
    float windamy[10];
    float windamsiz[10];
    float windamphi[10];
    // Online, the far ATAWs the server reports, one a slot: until when (mission clock) the report
    // holds, its team and its place (net/net_handlers.cpp, handle_ATA3).
    int32_t radar_far_blip_time[ATAW_SLOTS];
    int32_t radar_far_blip_team[ATAW_SLOTS];
    int32_t radar_far_blip_x[ATAW_SLOTS];
    int32_t radar_far_blip_z[ATAW_SLOTS];
};

// Link state; in memory only.
struct inet_struct {
    int32_t con_result;  // 0 nothing heard, 1 peer heard but not hearing us, 2 full link
    int32_t listen_error;
    int32_t send_in_progress;
    int32_t typing_message;
    float lag;  // one-way delay, s
    char str_ipad_us[16];
    char str_ipad_them[20][16];  // slot 1 the peer or server, slot 12 the motion platform
    char str_port_them[20][6];
    int32_t use_ip[20];
    int32_t got_ip[20];
    char str_mess_snd[150];
    char str_mess_rcv[150];
    int32_t getting_camera;
};

extern sta1_struct sta1;
extern sta2_struct sta2;
extern msc_struct msc;
extern set_struct set;
extern scn_struct scn;
extern inet_struct net;

// Empties the game records as start-up does before it sets its first values: sta1, sta2, msc,
// set, scn and the 20 ATAW slots (ata1, ata2).  Start-up and the tests' fixtures start from here.
void reset_game_records();

// ---- the layouts are formats: pin every size and offset ----------------------------------------
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the records are little-endian formats");
#define QR_AT(rec, field, off) static_assert(offsetof(rec, field) == (off), #rec "." #field)

static_assert(sizeof(sta1_struct) == 172, "sta1 is the 172-byte STA1 record");
QR_AT(sta1_struct, pad_150, 150);
QR_AT(sta1_struct, max_flt_ton, 152);
QR_AT(sta1_struct, time_of_day, 156);
QR_AT(sta1_struct, difficulty, 160);
QR_AT(sta1_struct, a, 164);
QR_AT(sta1_struct, a_them, 168);

static_assert(sizeof(sta2_struct) == 1600, "sta2 is 1600 bytes");
QR_AT(sta2_struct, mode_other_guy_waiting_for, 20);
QR_AT(sta2_struct, size, 24);
QR_AT(sta2_struct, gal_maxDIM, 32);
QR_AT(sta2_struct, crnt_dep, 40);
QR_AT(sta2_struct, vic_human, 48);
QR_AT(sta2_struct, draw_plan_dist, 56);
QR_AT(sta2_struct, drop_dis, 64);
QR_AT(sta2_struct, fix_xyz, 76);
QR_AT(sta2_struct, demo_planet_name_ind, 100);
QR_AT(sta2_struct, mis_string, 104);
QR_AT(sta2_struct, density, 604);
QR_AT(sta2_struct, wnd_xyz, 612);
QR_AT(sta2_struct, cloud_y, 624);
QR_AT(sta2_struct, strike_stop_time, 628);
QR_AT(sta2_struct, strikeXYZ, 632);
QR_AT(sta2_struct, has_cumulus, 1592);
QR_AT(sta2_struct, success, 1596);
QR_AT(sta2_struct, tickle_new_planet, 1598);
QR_AT(sta2_struct, reserved, 1599);

static_assert(sizeof(msc_struct) == 1492, "msc is 1492 bytes");
QR_AT(msc_struct, otto, 8);
QR_AT(msc_struct, map_psi, 20);
QR_AT(msc_struct, time_clo_warn, 32);
QR_AT(msc_struct, wingman_under_attack, 44);
QR_AT(msc_struct, any_targ_in_range, 124);
QR_AT(msc_struct, lan_psi, 128);
QR_AT(msc_struct, lan_x, 208);
QR_AT(msc_struct, lan_y, 288);
QR_AT(msc_struct, lan_z, 368);
QR_AT(msc_struct, vulc_playing, 448);
QR_AT(msc_struct, vulc_endtime, 464);
QR_AT(msc_struct, lite_endtime, 476);
QR_AT(msc_struct, over_obs, 480);
QR_AT(msc_struct, game_dirty, 488);
QR_AT(msc_struct, saved_game_file, 492);
QR_AT(msc_struct, saved_game_path, 992);

static_assert(sizeof(set_struct) == 40, "set is 40 bytes");
QR_AT(set_struct, drive_help_up, 12);
QR_AT(set_struct, rad_range, 28);
QR_AT(set_struct, otto_the, 36);

static_assert(sizeof(scn_struct) == 504, "scn is 504 bytes");
QR_AT(scn_struct, windamNEXT, 20);
QR_AT(scn_struct, windamx, 24);
QR_AT(scn_struct, windamy, 64);
QR_AT(scn_struct, windamsiz, 104);
QR_AT(scn_struct, windamphi, 144);
QR_AT(scn_struct, radar_far_blip_time, 184);
QR_AT(scn_struct, radar_far_blip_team, 264);
QR_AT(scn_struct, radar_far_blip_x, 344);
QR_AT(scn_struct, radar_far_blip_z, 424);

#undef QR_AT
