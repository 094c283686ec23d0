// The headless battle harness (see battle_harness.h).
#include "support/battle_harness.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "platform/plat_joy.h"
#include "platform/platform.h"
#include "render/land_textures.h"
#include "setup/init_ataw.h"
#include "setup/init_mission.h"
#include "shell/app_update.h"
#include "shell/joystick.h"
#include "shell/event_pass.h"
#include "shell/intro.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "shell/qrt_main.h"
#include "sound/sound_buffers.h"
#include "sound/sound_upkeep.h"
#include "support/fresh_records.h"
#include "util/alert.h"
#include "util/game_clock.h"
#include "util/numeric.h"
#include "util/random.h"
#include "util/game_strings.h"

namespace bh {

namespace {

// Runs battle frames for tests on a simulated clock. begin resets the records and installs
// sim_clock and the hooks that log sounds, alerts and screen requests; end takes them out again.
// In between, a test lays ground or loads a planet, builds machines and calls step, which advances
// steps_done by one frame, lets the event pass read the clock, runs the frame and checks the
// slots. The options, the logs and prev_integrity are shared by the functions here, so one battle
// can run at a time. A machine has to be built, and its ground laid, before place can stand it
// there.
options opt;
long long steps_done = 0;
std::vector<sound_event> g_sounds;
std::vector<alert_event> g_alerts;
std::vector<std::string> g_violations;
float prev_integrity[ATAW_SLOTS];

// Multiplied out from the frame count and not summed, so rounding errors do not pile up over a
// long run.
float sim_clock() { return float(double(steps_done) * double(opt.frame)); }

void record_sound(int kind, int en, int loop, float frq, float vol, const char* text) {
    g_sounds.push_back({kind, en, loop, frq, vol, text ? text : "", mnw.elapsed_time});
}

std::vector<int> g_switches;
ended_battle g_first_switch;
void record_switch(int screen) {
    // Taken inside the hook, because later ticks of the same frame may still change the battle.
    // Later requests leave it alone, so after several fights it still describes the first one that
    // asked.
    if (g_switches.empty()) g_first_switch = {battle_now(), state_hash(true)};
    g_switches.push_back(screen);
}
void (*shell_switch)(int screen) = nullptr;  // the hook as begin found it, put back by end

void record_alert(int, const char* l1, const char* l2, const char* l3, const char* l4, int type) {
    g_alerts.push_back({l1 ? l1 : "", l2 ? l2 : "", l3 ? l3 : "", l4 ? l4 : "", type});
}

bool finite_all(const float* v, size_t n) {
    for (size_t k = 0; k < n; ++k)
        if (!std::isfinite(v[k])) return false;
    return true;
}

template <size_t N>
bool finite_arr(const float (&v)[N]) {
    return finite_all(v, N);
}

// Returns the broken rules of one slot as text. The norm and range tests are written as negated
// conditions, because comparisons with a NaN are false and it is thus reported as well.
std::string slot_problems(int a) {
    const ata1_struct& d = ata1[a];
    const ata2_struct& s = ata2[a];
    std::ostringstream out;
    const float pose[] = {d.x,
                          d.y,
                          d.z,
                          d.the,
                          d.psi,
                          d.phi,
                          d.cycle,
                          d.thrott_cha_req_RAT,
                          d.psidot_cha_req_RAT,
                          d.thepos_tur_req_DEG,
                          d.psipos_tur_req_DEG};
    const float dyn[] = {s.faxil,    s.L,        s.fside,      s.M,          s.fnrml,       s.N,           s.vx_wrl,
                         s.vy_wrl,   s.vz_wrl,   s.vx_wrl_ave, s.vy_wrl_ave, s.vz_wrl_ave,  s.V,           s.Pdot,
                         s.Qdot,     s.Rdot,     s.Prad,       s.Qrad,       s.Rrad,        s.sinthe,      s.sinpsi,
                         s.sinphi,   s.costhe,   s.cospsi,     s.cosphi,     s.sin_psi_tur, s.cos_psi_tur, s.thro_act,
                         s.omega,    s.psi_tur,  s.the_tur,    s.conv_psi,   s.conv_the,    s.jetsec,      s.bat_rate,
                         s.bat_stor, s.ellipse_y};
    // The counts 48 and 16 flatten the leg arrays by hand and must follow their dimensions;
    // finite_arr takes its count from the type.
    if (!finite_arr(pose) || !finite_arr(dyn) || !finite_arr(s.q) || !finite_all(&s.xyz_leg[0][0][0], 48) ||
        !finite_all(&s.ang_leg_rad[0][0], 16) || !finite_arr(s.shock_def) || !finite_arr(s.foot_rot))
        out << "slot " << a << ": not a finite number in its dynamics; ";
    const float qn = std::sqrt(s.q[0] * s.q[0] + s.q[1] * s.q[1] + s.q[2] * s.q[2] + s.q[3] * s.q[3]);
    if (!(std::fabs(qn - 1) < 1e-5f)) out << "slot " << a << ": quaternion norm " << qn << "; ";
    if (!(d.x >= 500 && d.x <= 25100 && d.z >= -25100 && d.z <= -500))
        out << "slot " << a << ": outside the battle area at " << d.x << ", " << d.z << "; ";
    const float cap = bat_stor[s.bat_stor_i];
    if (!(s.bat_stor >= 0 && s.bat_stor <= cap))
        out << "slot " << a << ": battery " << s.bat_stor << " of " << cap << "; ";
    const float pack = jet_time[s.jet_time_i];
    if (!(s.jetsec >= 0 && s.jetsec <= pack))
        out << "slot " << a << ": jet fuel " << s.jetsec << " of " << pack << "; ";
    // Compared with no tolerance against the last snapshot, so code that raises integrity on
    // purpose must call remember_integrity afterwards, or the next check reports it.
    if (d.integrity > prev_integrity[a]) out << "slot " << a << ": integrity rose to " << d.integrity << "; ";
    return out.str();
}

void set_paths() {
    char app[500];
    plat_app_folder(app, sizeof app);
    C_to_C(app, app_path);
    C_plus_C(app_path, "Quarrant Resources:bitmaps:", bmp_path);
    C_plus_C(app_path, "Quarrant Resources:planets:", pla_path);
    C_plus_C(app_path, "Quarrant Resources:sounds:", wav_path);
}

void remember_integrity() {
    for (int a = 0; a < ATAW_SLOTS; ++a) prev_integrity[a] = ata1[a].integrity;
}

// The simulated clock, the event pass's and the battle's from 0, the event pass's first pass made
// (so the first step is a whole frame later).
void restart_clocks() {
    steps_done = 0;
    MACIBM_reset_event_clock();
    mnw.elapsed_time = 0;
    MACIBM_clock_pass();
    battle_clock_reset();
}

}  // namespace

void begin(const options& o) {
    opt = o;
    steps_done = 0;
    g_sounds.clear();
    g_switches.clear();
    g_first_switch = ended_battle{};
    g_alerts.clear();
    g_violations.clear();

    quicktest::fresh_records();
    for (auto& s : ata2) s.type = NO_CLASS;
    ast[SIDE_HUMAN].tech_wpn = TOP_RESEARCH_LEVEL;

    MACIBM_set_constants();
    set_paths();
    sta1.a = o.player;
    sta1.difficulty = 3;
    sta2.game_type = o.game_type;
    sta2.drop_dis = 2500;
    sta2.density = 1;
    msc.wing_command = msc.ataw_command = -1;
    mnw.win_mode = o.win_mode;
    mnw.top_win = 0;
    mnw.prd = o.frame;  // the frame's step, as the event pass adapts it to the frames
    mnw.tres = 5;
    mnw.planet = 0;
    mnw.paused = 0;
    mnw.fire_key_is_down = 0;
    mnw.keys_held = mnw.keys_tapped = 0;
    mnw.has_joy = 0;
    mnw.mouse_is_joy = 0;
    for (int i = 0; i < JOY_AXES; ++i) {
        mnw.joy_AXIS_use[i] = i < 2 ? i + 1 : 0;
        mnw.joy_rev_axis[i] = 0;
    }
    mnw.sound_avail = mnw.sound_on = 0;
    mnw.voice_avail = mnw.voice_on = 0;
    mnw.cntr = 0;
    gdone = 0;  // a game run earlier in this process ended with it set: the turn would stop at its first battle
    con.view_type = VIEW_FORWARD;
    con.zoom = con.zoom_req = 1;

    // The simulated clock goes in before restart_clocks makes its first pass, and the seed before
    // the test builds or loads a battle, so that the same options and calls can replay it.
    time_sec_override(sim_clock);
    rand_set_state(o.seed);
    battle_reset_run_state();
    intro_camera_reset();
    restart_clocks();
    sound_reset_run_state();
    obj_index_invalidate();
    obj_max_use = 0;
    battle_pilots_off = o.pilots ? 0 : 1;
    world_textures_off = o.draw ? 0 : 1;
    world_forget_planet();

    sound_capture_hook = record_sound;
    util_alert_hook = record_alert;
    // A second begin without an end finds record_switch already in place. Saving that would lose
    // the shell's own hook, and end would put the recorder back.
    if (battle_switch_hook != record_switch) shell_switch = battle_switch_hook;
    battle_switch_hook = record_switch;
    remember_integrity();
}

void end() {
    joy_off();
    battle_tick_hook = nullptr;
    sound_capture_hook = nullptr;
    util_alert_hook = nullptr;
    battle_switch_hook = shell_switch;
    time_sec_override(nullptr);
    battle_pilots_off = 0;
    world_textures_off = 0;
    world_forget_planet();
}

void fit_out(int a, std::initializer_list<int> weapons, int eng, int rac, int bat, int arm, int jet) {
    ata2_struct& s = ata2[a];
    int k = 0;
    for (int w : weapons)
        if (k < ATAW_MOUNTS) s.wpn_opt[k++] = w;
    s.eng_rate_i = eng;
    s.rac_rate_i = rac;
    s.bat_stor_i = bat;
    s.arm_mass_i = arm;
    s.jet_time_i = jet;
}

// The mounts are emptied first because fit_out leaves those past its list alone: one weapon fills
// mount 0 and the rest stay 0. set_ataw_geo follows, as it works from the loadout, and the
// integrity is then taken as the base for the checks.
void build(int a, int type, int team, std::initializer_list<int> weapons, int eng, int rac, int bat, int arm, int jet) {
    ata2_struct& s = ata2[a];
    s.team = team;
    s.rank = 5;
    for (int& w : s.wpn_opt) w = 0;
    fit_out(a, weapons, eng, rac, bat, arm, jet);
    set_ataw_geo(a, type);
    remember_integrity();
}

bool load_planet(const char* name) {
    // Alerts may be left from earlier calls, so success means that the count has not grown, not
    // that the list is empty.
    const size_t before = g_alerts.size();
    C_to_C(name, sta1.pla_name);
    const float prd = mnw.prd;
    load_mission();
    mnw.prd = prd;  // the loader quarters the frame's step, which the event pass would adapt back
    remember_integrity();
    return g_alerts.size() == before;
}

void plane_ground(float y0, float sx, float sz, int land_use) {
    for (int i = 0; i < GRID_N; ++i)
        for (int j = 0; j < GRID_N; ++j) {
            // Vertices lie 50 apart with z running negative, so a positive sz lowers the ground as
            // j grows. With y0 100, sx 0.1 and sz 0.2, vertex (10, 4) is at x 500, z -200 and
            // height 100 + 50 - 40 = 110.
            const float x = 50.0f * i, z = -50.0f * j;
            planexyz[i][j][0] = x;
            planexyz[i][j][1] = y0 + sx * x + sz * z;
            planexyz[i][j][2] = z;
            landuse[i][j] = land_use;
        }
    // Drops the scenery objects, so building has to be called after the ground is laid.
    obj_max_use = 0;
    obj_index_invalidate();
    world_forget_planet();
    terrain_forget();
}

void building(int o, float x, float z, float x0, float x1, float z0, float z1, float height, float hp) {
    obj_xyzpa[o][0] = x;
    obj_xyzpa[o][1] = find_local_y(-1, x, z, "harness building");
    obj_xyzpa[o][2] = z;
    obj_xyzpa[o][3] = 0;
    obj_xyzpa[o][4] = hp;
    const float d[6] = {x0, x1, 0, height, z0, z1};
    for (int k = 0; k < 6; ++k) obj_dxyz[o][k] = d[k];
    // The count is one past the highest object: o = 5 on an empty world makes it 6, which also
    // brings 0 to 4 into range with whatever their records hold.
    if (obj_max_use < o + 1) obj_max_use = o + 1;
    obj_index_invalidate();
}

bool title_fleets(int per_side, const char* planet) {
    sta2.game_type = GAME_QUICK;
    ast[SIDE_ALIEN].tech_wpn = TOP_RESEARCH_LEVEL;
    intro_fleets(per_side);
    const bool ok = load_planet(planet);
    if (ok) world_place_past_fleet();
    msc.otto = 1;
    con.view_type = VIEW_TITLE_FEED;
    remember_integrity();
    return ok;
}

float run_until_switch(float max_s) {
    // max_s is a reading of the battle's clock, not a duration from this call: from 20 s, a max_s
    // of 30 leaves 10 s. A request logged before the call does not prevent the first step, but
    // ends the run right after it.
    while (time() < max_s) {
        step();
        if (!g_switches.empty()) return time();
    }
    return -1;
}

void flat_ground(float y, int land_use) { plane_ground(y, 0, 0, land_use); }

void place(int a, float x, float z, float psi, float lift) {
    ata1_struct& d = ata1[a];
    ata2_struct& s = ata2[a];
    d.x = x;
    d.z = z;
    d.the = d.phi = 0;
    d.psi = psi;
    // The box's lowest point is an offset from the machine's position, so it is subtracted: ground
    // at 100 and a lowest point of -8 put y at 108 with no lift.
    d.y = find_local_y(-1, x, z, "harness placement") - s.bnd_box[0][2] + lift;
    s.vx_wrl = s.vy_wrl = s.vz_wrl = 0;
    s.vx_wrl_ave = s.vy_wrl_ave = s.vz_wrl_ave = 0;
    s.V = 0;
    s.Prad = s.Qrad = s.Rrad = 0;
    init_quaternion(d.the, d.psi, d.phi, s.q);
    const float frame_prd = mnw.prd;
    mnw.prd = BATTLE_TICK;  // posed as the set-up poses it, whatever the frames
    update_ataw(a, 0);
    mnw.prd = frame_prd;
    remember_integrity();
}

void step(int n) {
    for (int k = 0; k < n; ++k) {
        // Counted before the clock pass, so that the pass sees a whole frame gone by.
        ++steps_done;
        MACIBM_clock_pass();
        if (opt.title_camera) intro_camera_step();
        if (opt.draw) handle_mission();
        else battle_frame_ticks();
        // Kept to 8 failing frames; from then on the check is not run at all. One entry can name
        // several slots.
        if (opt.check && g_violations.size() < 8) {
            std::string v = check_now();
            if (!v.empty()) {
                char at[64];
                snprintf(at, sizeof at, "frame %lld: ", steps_done);
                g_violations.push_back(at + v);
            }
        }
        // Has to follow the check, which compares with the previous frame's values.
        remember_integrity();
    }
}

int fight(float max_seconds) {
    // Each battle runs on a clock of its own from 0, so its pulses do not hang on what ran before.
    restart_clocks();
    const float prd = mnw.prd;
    load_mission();
    mnw.prd = prd;
    sta2.success = sta2.alldone = 0;
    msc.otto = 1;
    victory_reset_run_state();
    remember_integrity();
    // Earlier battles since begin may have left requests in the log, so this battle's end is seen
    // as growth past this size.
    const size_t before = g_switches.size();
    // A part frame is cut off: with frames of 0.5 s, 1.2 s allows 2 steps, and less than one frame
    // allows none.
    const long long n = (long long)(max_seconds / opt.frame);
    const int pilots_off = battle_pilots_off;
    battle_pilots_off = 0;  // a fought battle is flown by its pilots, whatever the options say
    for (long long k = 0; k < n && g_switches.size() == before; ++k) {
        step();
    }
    battle_pilots_off = pilots_off;
    msc.otto = 0;
    return g_switches.size() > before ? 1 : 0;
}

float time() { return battle_now(); }

// Works on the raw bytes, so the least change in a float, or a field added to either record,
// alters the result. Hashes compare only between calls with the same with_shots.
uint64_t state_hash(bool with_shots) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t k = 0; k < n; ++k) {
            h ^= b[k];
            h *= 1099511628211ull;
        }
    };
    mix(ata1, sizeof ata1);
    mix(ata2, sizeof ata2);
    if (with_shots) {
        mix(wpn, sizeof wpn);
        for (int o = 0; o < obj_max_use; ++o) mix(&obj_xyzpa[o][4], sizeof(float));
    }
    return h;
}

std::string check_now() {
    std::string out;
    for (int a = 0; a < ATAW_SLOTS; ++a)
        if (ata2[a].type != NO_CLASS) out += slot_problems(a);
    return out;
}

std::string violations() {
    std::string out;
    for (const std::string& v : g_violations) out += v + "\n";
    return out;
}

std::vector<sound_event>& sounds() { return g_sounds; }
std::vector<alert_event>& alerts() { return g_alerts; }
std::vector<int>& screen_switches() { return g_switches; }
const ended_battle& first_switch() { return g_first_switch; }

int spoken(const std::string& text) {
    int n = 0;
    for (const sound_event& e : g_sounds)
        if (e.kind == 2 && e.text == text) ++n;
    return n;
}

int played(int en) {
    int n = 0;
    for (const sound_event& e : g_sounds)
        if (e.kind == 0 && e.en == en) ++n;
    return n;
}

// The screen requests, the first switch and the violations are kept; begin is what clears those.
void clear_records() {
    g_sounds.clear();
    g_alerts.clear();
}

void joy_fake(std::initializer_list<float> axes, uint32_t buttons) {
    plat_joy_state st{};
    for (float& v : st.axis) v = 32768;
    int k = 0;
    for (float v : axes)
        if (k < PLAT_JOY_AXES) st.axis[k++] = v;
    st.pov = PLAT_JOY_POV_CENTERED;
    st.buttons = buttons;
    plat_joy_fake(1);
    plat_joy_fake_set(0, st);
    // The fake is on and filled by now, so JOY_init meets it and not the real controllers. Later
    // calls while has_joy is set only move the stick and keep the ranges a test may have changed.
    if (!mnw.has_joy) {
        JOY_init();
        for (int i = 0; i < JOY_AXES; ++i) {
            mnw.lo_raw_dat[i] = 0;
            mnw.hi_raw_dat[i] = 65535;
        }
        for (int r = 0; r < 3; ++r) {
            mnw.joy_null_rat[r] = 0;
            mnw.joy_sens_rat[r] = 1;
        }
    }
}

void joy_off() {
    if (!mnw.has_joy) return;
    plat_joy_fake(-1);
    mnw.has_joy = 0;
}

}  // namespace bh
