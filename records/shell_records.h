// The shell's global records: window and display state (mnw), constants, camera and planet colours
// (con), the texture-memory ledger (ram), the path strings and the shared work arrays.
// They live in memory only; single fields go to the preferences files.  Defined in shell_records.cpp.
#pragma once
#include <cstdint>

constexpr int MENU_MAX = 420;
constexpr int MENU_ITEMS = 100;
constexpr int TEXT_SLOTS = 650;
constexpr int STR_LEN = 500;
constexpr int VRAM_IDS = 4894;      // texture ids run from 0 to VRAM_IDS - 1
constexpr int LAND_TEX_SLOTS = 49;  // a planet's land textures (con.tex_path...), under ids from 0 on
constexpr int SKY_STARS = 4000;

// The screens, as held in mnw.win_mode.
enum {
    SCR_BATTLE = 0,
    SCR_VIRTWORLD = 1,
    SCR_MULTIPLAYER = 2,
    SCR_STRATPREFS = 3,
    SCR_QUICKPREFS = 4,
    SCR_HARDWARE = 5,
    SCR_JOYAXIS = 6,
    SCR_ARMATAW = 7,
    SCR_BRIEFING = 8,
    SCR_GALAXY = 9,
    SCR_INTRO = 10
};
constexpr int NUM_SCREENS = SCR_INTRO + 1;

// The screens two machines go through together in a two-machine game: the set-up screen, Quick
// Game, Arm ATAW and the battle.  A battle follows the other machine only to one of these.
inline bool screen_shared_by_two_machines(int screen) {
    return screen == SCR_MULTIPLAYER || screen == SCR_QUICKPREFS || screen == SCR_ARMATAW || screen == SCR_BATTLE;
}

// The dialogs' logical windows (mnw.top_win), each held over the screen until it is answered.
constexpr int WIN_ALERT = 996;        // an alert or a notice
constexpr int WIN_SAVE_PROMPT = 997;  // the question whether to save the game first
constexpr int WIN_OPEN = 998;         // the open browser
constexpr int WIN_SAVE = 999;         // the save browser
inline bool is_dialog_window(int w) { return w >= WIN_ALERT && w <= WIN_SAVE; }

// Joystick axes: six of each of two sticks and their spares, as the calibration keeps them.
constexpr int JOY_AXES = 15;

struct menu_struct {
    // window and logical window
    void* wind;            // the game's one window (platform handle)
    int top_win;           // -1 none yet, 0 full screen, or a dialog's window WIN_*
    int menu_up;           // open menu 0..419, -1 none
    int win_mode;          // current screen 0..10
    float win_x, win_y;    // bottom-left corner of the logical window
    float win_dx, win_dy;  // size of the logical window
    char wind_name[STR_LEN];

    // display
    float xres, yres, cres;
    int tres;  // texture level 0..5, 5 full
    float xres_req, yres_req, cres_req;
    float xy_scale;
    float xoff, yoff;

    // menu tables
    char menu_name[MENU_MAX][40];
    int menu_prnt[MENU_MAX];
    char item_name[MENU_MAX][MENU_ITEMS][40];
    int item_code[MENU_MAX][MENU_ITEMS];
    int is_korean[MENU_MAX][MENU_ITEMS];
    float menux1[MENU_MAX], menuy1[MENU_MAX], menux2[MENU_MAX], menuy2[MENU_MAX];
    float itemx1[MENU_MAX][MENU_ITEMS], itemy1[MENU_MAX][MENU_ITEMS];
    float itemx2[MENU_MAX][MENU_ITEMS], itemy2[MENU_MAX][MENU_ITEMS];

    // pointer and keys
    float mx, my;
    int mouse_clicked, mouse_lifted, now_dragging, delay_dragging;
    char help_message[STR_LEN];
    char text[TEXT_SLOTS][STR_LEN];
    char verbal_string[STR_LEN];
    float verbal_timeout;
    int key_pressed;
    float m_move_time, m_down_time;
    int fire_key_is_down;
    // The battle keys that act for as long as they are held (HELD_* bits): set when pressed,
    // cleared when let go; each tick moves their demand at its rate while they are held, and by one
    // tick's worth for a press let go before a tick ran (keys_tapped, cleared by the tick).
    int keys_held, keys_tapped;

    // clock
    int64_t cntr;
    float prd;
    float rtrat;
    float elapsed_time;
    int puff01, puff02, puff05, puff1, puff2, puff5, puff10, puff20, puff25;

    // sound and voice
    int voice_avail, voice_on, sound_avail, sound_on;

    // joystick
    int has_joy, mouse_is_joy;
    float joy_null_rat[3], joy_sens_rat[3];
    int joy_AXIS_use[JOY_AXES], joy_BUTN_use[64], joy_rev_axis[JOY_AXES];
    float lo_raw_dat[JOY_AXES], hi_raw_dat[JOY_AXES];
    int eq_ped_nobrk, eq_ped_wibrk;
    int eq_goflight, eq_cirrusII_fun, eq_cirrusII_app;

    // settings
    int sercom, setres, planet, paused, lang, verrant;

    // terrain plot window
    int ic_plot, jc_plot, i1_plot, j1_plot, i2_plot, j2_plot;

    char custom_scene_path[STR_LEN];
};

// ---- the held battle keys -----------------------------------------------------------------------
// The bits of mnw.keys_held and mnw.keys_tapped: the turret keys (',' and '.') and the orbit
// camera's arrows, with Shift held at the arrow's last press (HELD_ORBIT_FAST).
enum : int {
    HELD_TURRET_LEFT = 1,
    HELD_TURRET_RIGHT = 2,
    HELD_ORBIT_LEFT = 4,
    HELD_ORBIT_RIGHT = 8,
    HELD_ORBIT_UP = 16,
    HELD_ORBIT_DOWN = 32,
    HELD_ORBIT_FAST = 64,
};
constexpr int HELD_ORBIT_ARROWS = HELD_ORBIT_LEFT | HELD_ORBIT_RIGHT | HELD_ORBIT_UP | HELD_ORBIT_DOWN;
// The rates of the held keys in the battle's time: the turret's yaw demand in degrees a second (at
// zoom 1; zoomed in it goes finer, divided by the zoom), the orbit camera's heading and elevation
// in radians a second, and with Shift.
constexpr float TURRET_KEY_RATE = 90;
constexpr float ORBIT_KEY_RATE = 2, ORBIT_KEY_RATE_FAST = 10;

// ---- the pulse flags -------------------------------------------------------------------------------
// mnw.puff01, puff02, puff05, puff1, puff2, puff5, puff10, puff20 and puff25, in this order: each is 1
// for one pass every k_pulse_period seconds of the clock it follows.
constexpr int PULSE_FLAGS = 9;
extern const float k_pulse_period[PULSE_FLAGS];
// The k-th of them (0 .. PULSE_FLAGS - 1, in that order).
int& pulse_flag(int k);
// When each flag of one clock fired last (0 before it ever has).
struct pulse_clock {
    float last_fire[PULSE_FLAGS];
};
// One pass of that clock at `now`: each flag of mnw is set to 1 when now is past its last firing
// plus its period, and its last firing becomes now (so its intervals are never shorter than the
// period), else to 0.
void pulse_pass(pulse_clock& c, float now);

// The view types, as held in con.view_type: 0..7 from the cockpit (forward, 45, 90 and 135 degrees
// to the left and the right, aft), 8 the orbit round the ATAW on camera, 9 the fixed ground spot,
// 10 the quick-game screen's preview window, 11 the title screen's camera feed.
enum {
    VIEW_FORWARD = 0,
    VIEW_LEFT45 = 1,
    VIEW_RIGHT45 = 2,
    VIEW_LEFT90 = 3,
    VIEW_RIGHT90 = 4,
    VIEW_LEFT135 = 5,
    VIEW_RIGHT135 = 6,
    VIEW_AFT = 7,
    VIEW_ORBIT = 8,
    VIEW_SPOT = 9,
    VIEW_PREVIEW = 10,
    VIEW_TITLE_FEED = 11
};
// The views from the cockpit, forward to aft; and the battle's own views, those with the orbit and
// the ground spot (the preview and the title feed are other screens' cameras).
constexpr bool is_cockpit_view(int v) { return v >= VIEW_FORWARD && v <= VIEW_AFT; }
constexpr int NUM_COCKPIT_VIEWS = VIEW_AFT + 1;
constexpr bool is_battle_view(int v) { return v >= VIEW_FORWARD && v <= VIEW_SPOT; }

struct cons_struct {
    // constants
    float planet_mu[2], planet_rad[2];
    float planet_temp[2], planet_pres[2];
    float g;
    float pi, pim2, pid2;
    float radtodeg, degtorad;
    float mtrstoft, msctokts, nmtomtrs, ftstomtrs, ktstomsc, mtrstonm;

    // camera and view
    int view_type;
    int vert1, vert2;
    float spot_x, spot_y, spot_z;
    float circ_dist, circ_psi_rad, circ_the_rad;
    float zoom_req, zoom;
    float cock_the, cock_psi;
    float view_xyz[3];
    float view_ele;
    float view_the, sin_view_the, cos_view_the;
    float view_psi, sin_view_psi, cos_view_psi;
    float view_phi, sin_view_phi, cos_view_phi;

    // land textures and sky of the current planet
    int num_land_texes;
    int tex_of_use[97];
    char tex_path[LAND_TEX_SLOTS][STR_LEN];
    char tex_path_INRAM[LAND_TEX_SLOTS][STR_LEN];
    float tex_tiles[LAND_TEX_SLOTS];
    char tex_is_water[LAND_TEX_SLOTS];
    float raw_sky_color[10][10][3];
    float raw_lit_color[10][2][3];
    float raw_wat_color[10][3];
    float rgb_sky[10][3];
    float rgb_water[3];
};

struct ram__struct {
    int vram[VRAM_IDS];
    int spare[8];
};

extern menu_struct mnw;
extern cons_struct con;
extern ram__struct ram;

// The zoom the player's aim goes with (zoomed in, the player's turret slews and the turn and turret
// keys act finer): the view's on the battle screen.  The title screen's battle has no player, and
// its camera, zoom and all, must not steer it: 1 there.
inline float aim_zoom() { return mnw.win_mode == SCR_BATTLE && con.zoom > 0 ? con.zoom : 1; }

extern char app_path[STR_LEN];
extern char wrk_path[STR_LEN];
extern char gen_path[STR_LEN];
extern char res_path[STR_LEN];
extern char wav_path[STR_LEN];
extern char bmp_path[STR_LEN];
extern char pla_path[STR_LEN];
extern char men_path[STR_LEN];
extern char txt_path[STR_LEN];
extern char gam_path[STR_LEN];
extern int gdone;
extern unsigned char scratch_array[4194304];
extern float lookup_sin[361], lookup_cos[361];
extern float starxyz_sky[SKY_STARS][3];
extern char g_cs_input[STR_LEN];  // the one shared text-entry line
// One-pass key flags, set by key translation and cleared at the start of every event pass: Enter,
// and the up and down arrows that the name lists take.
extern int return_hit, arrow_up_hit, arrow_dn_hit;

// ---- the three clocks --------------------------------------------------------------------------
// The battle goes in fixed ticks of BATTLE_TICK seconds (battle/battle_clock.cpp): each frame of a
// battle runs as many as the real time since the frame before, but at most BATTLE_FRAME_MAX seconds
// of it, so a machine too slow for that plays the battle slower instead of leaving it behind.
// mnw.elapsed_time and mnw.prd hold one of three clocks (ARCHITECTURE.md, "One frame"):
// - the frame's: outside the battle's share of a frame (the screens, the menus, sound, the link);
// - the tick's, while a tick runs: the battle's clock at that tick, the tick, and the battle's own
//   pulse flags;
// - the drawn time, while the battle is drawn: the time drawn, between the last two ticks, and the
//   battle time drawn since the frame before.
// The battle's clock itself is the battle's own; outside a tick it is read as battle_now()
// (battle/battle_clock.h).  What sound and the link need of it is here.
constexpr float BATTLE_TICK = 1.0f / 60;
constexpr float BATTLE_FRAME_MAX = 0.08f;
// Whether mnw's clock fields hold the battle's (a tick's or the drawn time), and the frame's clock
// kept aside meanwhile.  The battle's clock alone writes it.
struct clock_hold_struct {
    int battle_on;
    float frame_elapsed;
};
extern clock_hold_struct clock_hold;
// The frame's clock, also while mnw holds the battle's: sound and the network keep to it.
inline float frame_now() { return clock_hold.battle_on ? clock_hold.frame_elapsed : mnw.elapsed_time; }
// The battle's pulse flags go by its ticks: flag k fires on the tick on which its period, rounded
// up to whole ticks, has run since it last fired (a period of a whole number of ticks takes exactly
// that many; puff25's 0.04 s takes three).  One pass at tick `tick`, as pulse_pass does it.
int pulse_ticks(int k);
void tick_pulse_pass(int64_t (&last_fire)[PULSE_FLAGS], int64_t tick);
// A deadline of the battle (a reload) falls due on the tick it was set for, however its stamps
// round: the times are floats, so it is weighed with a quarter of a tick to spare.
constexpr float BATTLE_DUE_MARGIN = BATTLE_TICK / 4;
inline bool battle_due(float deadline, float now) { return now + BATTLE_DUE_MARGIN >= deadline; }
