// The battle's clock and its frame: the battle goes in fixed ticks of BATTLE_TICK seconds, as many
// each frame as the real time since the frame before (at most BATTLE_FRAME_MAX seconds of it), so
// the same battle plays the same at any frame rate.  Each tick runs the step with the battle's
// clock in mnw; the drawing is shown the state between the last two ticks, as far between them as
// the real time not yet run, so that motion keeps an even pace when frames run two ticks and three
// by turns.
#include "battle/battle_clock.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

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

// The battle's clock.
struct battle_clock_struct {
    double time;                      // the battle's clock at its last tick, s; it never runs back, and a new
                                      // battle takes it up from where the frame clock stands
    int64_t ticks;                    // ticks run since the clock was last reset
    double ahead;                     // real time come in and not run yet, s
    float frame_seen;                 // the frame clock at the battle's last frame (or its start)
    int64_t pass = -1;                // mnw.cntr of the last event pass that ran a battle frame
    int64_t pulse_tick[PULSE_FLAGS];  // the tick at which each of the battle's pulse flags fired last
};
battle_clock_struct battle_clock;

// A tick is due a hair before a whole tick of real time has come in, so that frames of a whole
// number of ticks (20, 30 or 60 a second) run them evenly despite the clock's rounding.
constexpr double TICK_DUE = double(BATTLE_TICK) * (1 - 1e-3);

// The frame's clock, as mnw held it before the battle's took its place.
struct clock_fields {
    float elapsed_time, prd;
    int puff[PULSE_FLAGS];
};
clock_fields frame_clock;

void hold_frame_clock() {
    frame_clock.elapsed_time = mnw.elapsed_time;
    frame_clock.prd = mnw.prd;
    for (int k = 0; k < PULSE_FLAGS; ++k) frame_clock.puff[k] = pulse_flag(k);
    clock_hold.frame_elapsed = mnw.elapsed_time;
    clock_hold.battle_on = 1;
}

void give_back_frame_clock() {
    mnw.elapsed_time = frame_clock.elapsed_time;
    mnw.prd = frame_clock.prd;
    for (int k = 0; k < PULSE_FLAGS; ++k) pulse_flag(k) = frame_clock.puff[k];
    clock_hold.battle_on = 0;
}

// ---- what the drawing is shown between two ticks ------------------------------------------------

// The drawn fields: one list that taking the ticked state, mixing it with the tick before and
// putting it back all go by, so that a field is drawn between the ticks, and put back after, or
// neither.  Each is a run of floats of a machine's records (ata1, ata2) or a projectile's (wpn).
enum drawn_record { DRAWN_ATA1, DRAWN_ATA2, DRAWN_WPN };
enum drawn_mix {
    DRAWN_STRAIGHT,  // a straight line: positions, lengths
    DRAWN_DEGREES,   // an angle in degrees, the short way round
    DRAWN_RADIANS,   // an angle in radians, the short way round
    DRAWN_ATTITUDE,  // the attitude's sines and cosines: worked out again from the mixed angles
};
struct drawn_field {
    drawn_record record;
    size_t offset;  // bytes into the record
    int floats;
    drawn_mix mix;
};

// How many floats a field of type T holds (a float or an array of them, of any rank).
template <typename T>
constexpr int float_count() {
    static_assert(std::is_same_v<std::remove_all_extents_t<T>, float>, "a drawn field is a run of floats");
    if constexpr (std::rank_v<T> == 0) return 1;
    else return int(std::extent_v<T>) * float_count<std::remove_extent_t<T>>();
}
#define DRAWN_FIELD(record, type, field, mix) \
    drawn_field { record, offsetof(type, field), float_count<decltype(type::field)>(), mix }

// A machine: where it stands and how it is turned, its walking cycle, its turret and its legs, with
// the attitude's sines and cosines that carry points of it into the world.
constexpr drawn_field k_slot_fields[] = {
    DRAWN_FIELD(DRAWN_ATA1, ata1_struct, x, DRAWN_STRAIGHT),
    DRAWN_FIELD(DRAWN_ATA1, ata1_struct, y, DRAWN_STRAIGHT),
    DRAWN_FIELD(DRAWN_ATA1, ata1_struct, z, DRAWN_STRAIGHT),
    DRAWN_FIELD(DRAWN_ATA1, ata1_struct, the, DRAWN_DEGREES),
    DRAWN_FIELD(DRAWN_ATA1, ata1_struct, psi, DRAWN_DEGREES),
    DRAWN_FIELD(DRAWN_ATA1, ata1_struct, phi, DRAWN_DEGREES),
    DRAWN_FIELD(DRAWN_ATA1, ata1_struct, cycle, DRAWN_RADIANS),
    DRAWN_FIELD(DRAWN_ATA2, ata2_struct, psi_tur, DRAWN_DEGREES),
    DRAWN_FIELD(DRAWN_ATA2, ata2_struct, the_tur, DRAWN_STRAIGHT),
    DRAWN_FIELD(DRAWN_ATA2, ata2_struct, xyz_leg, DRAWN_STRAIGHT),
    DRAWN_FIELD(DRAWN_ATA2, ata2_struct, ang_leg_rad, DRAWN_STRAIGHT),
    DRAWN_FIELD(DRAWN_ATA2, ata2_struct, shock_def, DRAWN_STRAIGHT),
    DRAWN_FIELD(DRAWN_ATA2, ata2_struct, foot_rot, DRAWN_DEGREES),
    DRAWN_FIELD(DRAWN_ATA2, ata2_struct, sinthe, DRAWN_ATTITUDE),
    DRAWN_FIELD(DRAWN_ATA2, ata2_struct, sinpsi, DRAWN_ATTITUDE),
    DRAWN_FIELD(DRAWN_ATA2, ata2_struct, sinphi, DRAWN_ATTITUDE),
    DRAWN_FIELD(DRAWN_ATA2, ata2_struct, costhe, DRAWN_ATTITUDE),
    DRAWN_FIELD(DRAWN_ATA2, ata2_struct, cospsi, DRAWN_ATTITUDE),
    DRAWN_FIELD(DRAWN_ATA2, ata2_struct, cosphi, DRAWN_ATTITUDE),
    DRAWN_FIELD(DRAWN_ATA2, ata2_struct, sin_psi_tur, DRAWN_ATTITUDE),
    DRAWN_FIELD(DRAWN_ATA2, ata2_struct, cos_psi_tur, DRAWN_ATTITUDE),
};
// A projectile: where it is, how it is turned and a flame's size.
constexpr drawn_field k_shot_fields[] = {
    DRAWN_FIELD(DRAWN_WPN, wpn_struct, xyz, DRAWN_STRAIGHT),
    DRAWN_FIELD(DRAWN_WPN, wpn_struct, the, DRAWN_DEGREES),
    DRAWN_FIELD(DRAWN_WPN, wpn_struct, psi, DRAWN_DEGREES),
    DRAWN_FIELD(DRAWN_WPN, wpn_struct, phi, DRAWN_DEGREES),
    DRAWN_FIELD(DRAWN_WPN, wpn_struct, flame_size, DRAWN_STRAIGHT),
};
#undef DRAWN_FIELD

template <size_t N>
constexpr int pose_floats(const drawn_field (&list)[N]) {
    int n = 0;
    for (const drawn_field& f : list) n += f.floats;
    return n;
}
// The drawn fields of one machine or one projectile, one after the other as listed.
using slot_pose = std::array<float, pose_floats(k_slot_fields)>;
using shot_pose = std::array<float, pose_floats(k_shot_fields)>;

unsigned char* record_bytes(drawn_record r, int i) {
    switch (r) {
    case DRAWN_ATA1: return reinterpret_cast<unsigned char*>(&ata1[i]);
    case DRAWN_ATA2: return reinterpret_cast<unsigned char*>(&ata2[i]);
    case DRAWN_WPN: break;
    }
    return reinterpret_cast<unsigned char*>(&wpn[i]);
}

template <size_t N, size_t M>
void take_pose(const drawn_field (&list)[N], int i, std::array<float, M>& p) {
    float* to = p.data();
    for (const drawn_field& f : list) {
        std::memcpy(to, record_bytes(f.record, i) + f.offset, size_t(f.floats) * sizeof(float));
        to += f.floats;
    }
}

template <size_t N, size_t M>
void put_pose(const drawn_field (&list)[N], int i, const std::array<float, M>& p) {
    const float* from = p.data();
    for (const drawn_field& f : list) {
        std::memcpy(record_bytes(f.record, i) + f.offset, from, size_t(f.floats) * sizeof(float));
        from += f.floats;
    }
}

float mix(float a, float b, float f) { return a + (b - a) * f; }
// Angles in degrees (or radians, with half_turn pi) the short way round.
float mix_angle(float a, float b, float f, float half_turn = 180) {
    return a + fltwrap(b - a, -half_turn, half_turn) * f;
}

// The pose `f` of the way from a to b (the attitude as b has it, until it is worked out again).
template <size_t N, size_t M>
void mix_pose(const drawn_field (&list)[N], const std::array<float, M>& a, const std::array<float, M>& b, float f,
              std::array<float, M>& out) {
    size_t k = 0;
    for (const drawn_field& d : list)
        for (int e = 0; e < d.floats; ++e, ++k) switch (d.mix) {
            case DRAWN_STRAIGHT: out[k] = mix(a[k], b[k], f); break;
            case DRAWN_DEGREES: out[k] = mix_angle(a[k], b[k], f); break;
            case DRAWN_RADIANS: out[k] = mix_angle(a[k], b[k], f, 3.14159265f); break;
            case DRAWN_ATTITUDE: out[k] = b[k]; break;
            }
}

// What tells a projectile is the same one as a tick before.
struct shot_id {
    int type, fire_a;
    float time;
    bool operator==(const shot_id& o) const { return type == o.type && fire_a == o.fire_a && time == o.time; }
};
shot_id id_of(int w) { return {wpn[w].type, wpn[w].fire_a, wpn[w].time}; }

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

slot_pose before_pose[ATAW_SLOTS], ticked_pose[ATAW_SLOTS];
bool before_known[ATAW_SLOTS];  // the slot stood on the field when the last tick began
shot_pose before_shot[WPN_SLOTS], ticked_shot[WPN_SLOTS];
shot_id before_shot_id[WPN_SLOTS];
bool showing = false;   // the records hold the drawn state
double drawn_time = 0;  // the battle time the last frame drew

// The state as the tick about to run starts from.
void remember_before_tick() {
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        before_known[a] = slot_occupied(a);
        if (before_known[a]) take_pose(k_slot_fields, a, before_pose[a]);
    }
    for (int w = 0; w < WPN_SLOTS; ++w) {
        take_pose(k_shot_fields, w, before_shot[w]);
        before_shot_id[w] = id_of(w);
    }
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
    clock_hold = clock_hold_struct{};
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
        take_pose(k_slot_fields, a, ticked_pose[a]);
        slot_pose shown;
        mix_pose(k_slot_fields, before_known[a] ? before_pose[a] : ticked_pose[a], ticked_pose[a], f, shown);
        put_pose(k_slot_fields, a, shown);
        cache_attitude(a);
    }
    for (int w = 0; w < WPN_SLOTS; ++w) {
        take_pose(k_shot_fields, w, ticked_shot[w]);
        if (wpn[w].type == WPN_NONE || !(before_shot_id[w] == id_of(w))) continue;
        shot_pose p;
        mix_pose(k_shot_fields, before_shot[w], ticked_shot[w], f, p);
        put_pose(k_shot_fields, w, p);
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
        if (slot_occupied(a)) put_pose(k_slot_fields, a, ticked_pose[a]);
    for (int w = 0; w < WPN_SLOTS; ++w) put_pose(k_shot_fields, w, ticked_shot[w]);
    give_back_frame_clock();
    showing = false;
}

float battle_now() {
    const float since = frame_now() - battle_clock.frame_seen;
    return float(battle_clock.time) + (since > 0 ? since : 0);
}

int64_t battle_ticks_run() { return battle_clock.ticks; }
double battle_time_ahead() { return battle_clock.ahead; }
int64_t battle_pulse_tick(int k) { return battle_clock.pulse_tick[k]; }
bool battle_frame_ran_in_pass(int64_t pass) { return battle_clock.pass == pass; }

on_battle_clock::on_battle_clock() {
    if (clock_hold.battle_on) return;
    const float t = battle_now();
    clock_hold.frame_elapsed = mnw.elapsed_time;
    clock_hold.battle_on = 1;
    mnw.elapsed_time = t;
    took = true;
}

on_battle_clock::~on_battle_clock() {
    if (!took) return;
    mnw.elapsed_time = clock_hold.frame_elapsed;
    clock_hold.battle_on = 0;
}

battle_clock_aside::battle_clock_aside() {
    if (!clock_hold.battle_on) return;
    elapsed_time = mnw.elapsed_time, prd = mnw.prd;
    for (int k = 0; k < PULSE_FLAGS; ++k) puff[k] = pulse_flag(k);
    give_back_frame_clock();
    took = true;
}

battle_clock_aside::~battle_clock_aside() {
    if (!took) return;
    hold_frame_clock();  // the frame's clock as the dialog's passes left it
    mnw.elapsed_time = elapsed_time, mnw.prd = prd;
    for (int k = 0; k < PULSE_FLAGS; ++k) pulse_flag(k) = puff[k];
}
