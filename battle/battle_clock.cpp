// The battle's clock and its frame: the battle goes in fixed ticks of BATTLE_TICK seconds, as many
// each frame as the real time since the frame before (at most BATTLE_FRAME_MAX seconds of it), so
// the same battle plays the same at any frame rate.  Each tick runs the step with the battle's
// clock in mnw; the drawing is shown the state between the last two ticks, as far between them as
// the real time not yet run, so that motion keeps an even pace when frames run two ticks and three
// by turns.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "battle/walker.h"
#include "battle/weapons.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/battle_records.h"
#include "sound/sound_upkeep.h"
#include "util/numeric.h"

namespace {

// A tick is due a hair before a whole tick of real time has come in, so that frames of a whole
// number of ticks (20, 30 or 60 a second) run them evenly despite the clock's rounding.
constexpr double TICK_DUE = double(BATTLE_TICK) * (1 - 1e-3);

// The frame's clock, as mnw held it before the battle's took its place.
struct clock_fields {
    float elapsed_time, prd;
    int puff[PULSE_FLAGS];
};
int* const k_puff[PULSE_FLAGS] = {&mnw.puff01, &mnw.puff02, &mnw.puff05, &mnw.puff1, &mnw.puff2,
                                  &mnw.puff5,  &mnw.puff10, &mnw.puff20, &mnw.puff25};
clock_fields frame_clock;

void hold_frame_clock() {
    frame_clock.elapsed_time = mnw.elapsed_time;
    frame_clock.prd = mnw.prd;
    for (int k = 0; k < PULSE_FLAGS; ++k) frame_clock.puff[k] = *k_puff[k];
    battle_clock.frame_elapsed = mnw.elapsed_time;
    battle_clock.on = 1;
}

void give_back_frame_clock() {
    mnw.elapsed_time = frame_clock.elapsed_time;
    mnw.prd = frame_clock.prd;
    for (int k = 0; k < PULSE_FLAGS; ++k) *k_puff[k] = frame_clock.puff[k];
    battle_clock.on = 0;
}

// ---- what the drawing is shown between two ticks ------------------------------------------------

// The drawn pose of a machine: where it stands and how it is turned, its turret and its legs, with
// the attitude's sines and cosines that carry points of it into the world.
struct slot_pose {
    float x, y, z, the, psi, phi, cycle;
    float psi_tur, the_tur;
    float xyz_leg[2][ATAW_LEG_SEGS][3], ang_leg_rad[2][ATAW_LEG_SEGS], shock_def[2], foot_rot[2];
    float sinthe, sinpsi, sinphi, costhe, cospsi, cosphi, sin_psi_tur, cos_psi_tur;
};
// The drawn state of a projectile, and what tells it is the same projectile as a tick before.
struct shot_pose {
    int type, fire_a;
    float time;
    float xyz[3], the, psi, phi, flame_size;
};

// ---- the end of the battle asking for the next screen --------------------------------------------

bool in_tick = false;   // a tick's step is running
int asked_screen = -1;  // the screen the end of the battle asked for in the tick that ran, -1 none
int64_t battles_started = 0;

// What a request asked in a tick does once the tick is over, on the frame's clock: the switch.
// Returns whether the frame's battle is over (the screen is no longer the battle's, or another
// battle has started in its place).
bool take_screen_request(int screen_before, int64_t battle_before) {
    const int screen = asked_screen;
    asked_screen = -1;
    if (battle_switch_hook) battle_switch_hook(screen);
    return mnw.win_mode != screen_before || battles_started != battle_before;
}

slot_pose before_pose[ATAW_SLOTS], ticked_pose[ATAW_SLOTS], shown_pose[ATAW_SLOTS];
bool before_known[ATAW_SLOTS];  // the slot stood on the field when the last tick began
shot_pose before_shot[WPN_SLOTS], ticked_shot[WPN_SLOTS];
bool showing = false;   // the records hold the drawn state
double drawn_time = 0;  // the battle time the last frame drew

void get_pose(int a, slot_pose& p) {
    const ata1_struct& d = ata1[a];
    const ata2_struct& s = ata2[a];
    p.x = d.x, p.y = d.y, p.z = d.z, p.the = d.the, p.psi = d.psi, p.phi = d.phi, p.cycle = d.cycle;
    p.psi_tur = s.psi_tur, p.the_tur = s.the_tur;
    std::memcpy(p.xyz_leg, s.xyz_leg, sizeof p.xyz_leg);
    std::memcpy(p.ang_leg_rad, s.ang_leg_rad, sizeof p.ang_leg_rad);
    std::memcpy(p.shock_def, s.shock_def, sizeof p.shock_def);
    std::memcpy(p.foot_rot, s.foot_rot, sizeof p.foot_rot);
    p.sinthe = s.sinthe, p.sinpsi = s.sinpsi, p.sinphi = s.sinphi;
    p.costhe = s.costhe, p.cospsi = s.cospsi, p.cosphi = s.cosphi;
    p.sin_psi_tur = s.sin_psi_tur, p.cos_psi_tur = s.cos_psi_tur;
}

void put_pose(int a, const slot_pose& p) {
    ata1_struct& d = ata1[a];
    ata2_struct& s = ata2[a];
    d.x = p.x, d.y = p.y, d.z = p.z, d.the = p.the, d.psi = p.psi, d.phi = p.phi, d.cycle = p.cycle;
    s.psi_tur = p.psi_tur, s.the_tur = p.the_tur;
    std::memcpy(s.xyz_leg, p.xyz_leg, sizeof p.xyz_leg);
    std::memcpy(s.ang_leg_rad, p.ang_leg_rad, sizeof p.ang_leg_rad);
    std::memcpy(s.shock_def, p.shock_def, sizeof p.shock_def);
    std::memcpy(s.foot_rot, p.foot_rot, sizeof p.foot_rot);
    s.sinthe = p.sinthe, s.sinpsi = p.sinpsi, s.sinphi = p.sinphi;
    s.costhe = p.costhe, s.cospsi = p.cospsi, s.cosphi = p.cosphi;
    s.sin_psi_tur = p.sin_psi_tur, s.cos_psi_tur = p.cos_psi_tur;
}

void get_shot(int w, shot_pose& p) {
    const wpn_struct& r = wpn[w];
    p.type = r.type, p.fire_a = r.fire_a, p.time = r.time;
    for (int k = 0; k < 3; ++k) p.xyz[k] = r.xyz[k];
    p.the = r.the, p.psi = r.psi, p.phi = r.phi, p.flame_size = r.flame_size;
}

void put_shot(int w, const shot_pose& p) {
    wpn_struct& r = wpn[w];
    for (int k = 0; k < 3; ++k) r.xyz[k] = p.xyz[k];
    r.the = p.the, r.psi = p.psi, r.phi = p.phi, r.flame_size = p.flame_size;
}

float mix(float a, float b, float f) { return a + (b - a) * f; }
// Angles in degrees (or radians, with half_turn pi) the short way round.
float mix_angle(float a, float b, float f, float half_turn = 180) {
    return a + fltwrap(b - a, -half_turn, half_turn) * f;
}

void mix_pose(const slot_pose& a, const slot_pose& b, float f, slot_pose& out) {
    out = b;
    out.x = mix(a.x, b.x, f), out.y = mix(a.y, b.y, f), out.z = mix(a.z, b.z, f);
    out.the = mix_angle(a.the, b.the, f), out.psi = mix_angle(a.psi, b.psi, f), out.phi = mix_angle(a.phi, b.phi, f);
    out.cycle = mix_angle(a.cycle, b.cycle, f, 3.14159265f);
    out.psi_tur = mix_angle(a.psi_tur, b.psi_tur, f), out.the_tur = mix(a.the_tur, b.the_tur, f);
    for (int l = 0; l < 2; ++l) {
        for (int g = 0; g < ATAW_LEG_SEGS; ++g) {
            for (int k = 0; k < 3; ++k) out.xyz_leg[l][g][k] = mix(a.xyz_leg[l][g][k], b.xyz_leg[l][g][k], f);
            out.ang_leg_rad[l][g] = mix(a.ang_leg_rad[l][g], b.ang_leg_rad[l][g], f);
        }
        out.shock_def[l] = mix(a.shock_def[l], b.shock_def[l], f);
        out.foot_rot[l] = mix_angle(a.foot_rot[l], b.foot_rot[l], f);
    }
}

// The state as the tick about to run starts from.
void remember_before_tick() {
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        before_known[a] = slot_occupied(a);
        if (before_known[a]) get_pose(a, before_pose[a]);
    }
    for (int w = 0; w < WPN_SLOTS; ++w) get_shot(w, before_shot[w]);
}

// How far the drawn state lies from the tick before the last one toward the last: the real time
// not yet run, in ticks.
float drawn_fraction() { return float(fltlim(float(battle_clock.ahead / double(BATTLE_TICK)), 0, 1)); }

// One tick: the battle's clock a tick on, its pulses, the step, the mission clock.
void run_tick() {
    remember_before_tick();
    battle_clock.time += double(BATTLE_TICK);
    ++battle_clock.ticks;
    mnw.elapsed_time = float(battle_clock.time);
    mnw.prd = BATTLE_TICK;
    tick_pulse_pass(battle_clock.pulse_tick, battle_clock.ticks);
    in_tick = true;
    if (battle_records_hook) battle_records_hook(BATTLE_RECORDS_TAKE);
    handle_mission_step();
    in_tick = false;
    msc.init_time += BATTLE_TICK;
    if (battle_tick_hook) battle_tick_hook();
}

}  // namespace

void (*battle_records_hook)(int when) = nullptr;
void (*battle_tick_hook)() = nullptr;

void battle_ask_screen(int screen) {
    if (in_tick) asked_screen = screen;
    else if (battle_switch_hook) battle_switch_hook(screen);
}

void battle_clock_start() {
    ++battles_started;
    battle_clock.frame_seen = mnw.elapsed_time;
    battle_clock.ahead = 0;
    if (battle_clock.time < double(mnw.elapsed_time)) battle_clock.time = double(mnw.elapsed_time);
    for (int64_t& t : battle_clock.pulse_tick) t = battle_clock.ticks;
    drawn_time = battle_clock.time;
    for (bool& k : before_known) k = false;  // drawn as they stand until the first tick
}

void battle_clock_reset() {
    battle_clock = battle_clock_struct{};
    in_tick = false;
    asked_screen = -1;
    showing = false;
    drawn_time = 0;
    for (bool& k : before_known) k = false;
}

int battle_frame_ticks() {
    const float dt = fltlim(mnw.elapsed_time - battle_clock.frame_seen, 0, BATTLE_FRAME_MAX);
    battle_clock.frame_seen = mnw.elapsed_time;
    battle_clock.pass = mnw.cntr;
    // While the game is paused the battle's clock stands still: no tick runs and the real time that
    // passes is not kept for later, so every reload, deadline and pulse goes on where it stood.
    if (mnw.paused) return 0;
    battle_clock.ahead += double(dt);
    int n = 0;
    const int screen = mnw.win_mode;
    const int64_t battle = battles_started;
    bool over = false;
    hold_frame_clock();
    while (!over && battle_clock.ahead >= TICK_DUE) {
        battle_clock.ahead -= double(BATTLE_TICK);
        run_tick();
        ++n;
        if (asked_screen < 0) continue;
        give_back_frame_clock();
        over = take_screen_request(screen, battle);
        if (!over) hold_frame_clock();  // the switch did not come (yet): the battle plays on
    }
    if (!over) give_back_frame_clock();
    if (battle_records_hook) battle_records_hook(BATTLE_RECORDS_DUE);
    // What keeps the frame's pace: the engine's and the jets' sound, the kill records sent again.
    if (!mnw.paused && is_slot(sta1.a)) {
        maintain_sounds();
        resend_kills();
    }
    return n;
}

void battle_show_drawn() {
    if (showing) return;
    const float f = drawn_fraction();
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (!slot_occupied(a)) continue;
        get_pose(a, ticked_pose[a]);
        mix_pose(before_known[a] ? before_pose[a] : ticked_pose[a], ticked_pose[a], f, shown_pose[a]);
        put_pose(a, shown_pose[a]);
        cache_attitude(a);
        get_pose(a, shown_pose[a]);
    }
    for (int w = 0; w < WPN_SLOTS; ++w) {
        get_shot(w, ticked_shot[w]);
        const shot_pose& b = before_shot[w];
        const shot_pose& t = ticked_shot[w];
        if (t.type == WPN_NONE || b.type != t.type || b.fire_a != t.fire_a || b.time != t.time) continue;
        shot_pose p = t;
        for (int k = 0; k < 3; ++k) p.xyz[k] = mix(b.xyz[k], t.xyz[k], f);
        p.the = mix_angle(b.the, t.the, f), p.psi = mix_angle(b.psi, t.psi, f), p.phi = mix_angle(b.phi, t.phi, f);
        p.flame_size = mix(b.flame_size, t.flame_size, f);
        put_shot(w, p);
    }
    hold_frame_clock();
    const double drawn = battle_clock.time - double(BATTLE_TICK) * (1 - double(f));
    mnw.elapsed_time = float(drawn);
    mnw.prd = float(fltmax2(float(drawn - drawn_time), 0));
    drawn_time = drawn;
    showing = true;
}

void battle_show_ticked() {
    if (!showing) return;
    for (int a = 0; a < ATAW_SLOTS; ++a)
        if (slot_occupied(a)) put_pose(a, ticked_pose[a]);
    for (int w = 0; w < WPN_SLOTS; ++w) put_shot(w, ticked_shot[w]);
    give_back_frame_clock();
    showing = false;
}

void battle_slot_as_ticked(int a, int on) {
    if (!showing || !is_slot(a) || !slot_occupied(a)) return;
    put_pose(a, on ? ticked_pose[a] : shown_pose[a]);
}

on_battle_clock::on_battle_clock() {
    if (battle_clock.on) return;
    const float t = battle_now();
    battle_clock.frame_elapsed = mnw.elapsed_time;
    battle_clock.on = 1;
    mnw.elapsed_time = t;
    took = true;
}

on_battle_clock::~on_battle_clock() {
    if (!took) return;
    mnw.elapsed_time = battle_clock.frame_elapsed;
    battle_clock.on = 0;
}

battle_clock_aside::battle_clock_aside() {
    if (!battle_clock.on) return;
    elapsed_time = mnw.elapsed_time, prd = mnw.prd;
    for (int k = 0; k < PULSE_FLAGS; ++k) puff[k] = *k_puff[k];
    give_back_frame_clock();
    took = true;
}

battle_clock_aside::~battle_clock_aside() {
    if (!took) return;
    hold_frame_clock();  // the frame's clock as the dialog's passes left it
    mnw.elapsed_time = elapsed_time, mnw.prd = prd;
    for (int k = 0; k < PULSE_FLAGS; ++k) *k_puff[k] = puff[k];
}
