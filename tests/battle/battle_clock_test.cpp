// The battle's clock: fixed ticks, as many a frame as the real time that passed (at most
// BATTLE_FRAME_MAX of it), the battle's own clock and pulses in mnw while they run, the state
// drawn between two ticks, and the same battle at any frame rate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "battle/battle_frame.h"
#include "net/net_internal.h"
#include "platform/plat_net.h"
#include "records/net_records.h"
#include "records/ataw_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "records/catalogue.h"
#include "records/game_records.h"
#include "records/shell_records.h"
#include "setup/init_mission.h"
#include "shell/intro.h"
#include "support/battle_harness.h"
#include "util/numeric.h"
#include "util/random.h"

namespace {

// One Atlantic walking north on flat ground at full throttle, frames `fps` a second.
void walker(float fps) {
    bh::options o;
    o.frame = 1 / fps;
    bh::begin(o);
    bh::flat_ground(100);
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    bh::place(0, 5000, -5000, 0);
    msc.otto = 1;  // the stand-in pilot keeps the demands
    ata1[0].thrott_cha_req_RAT = 1;
}

// The title screen's battle of ten a side from a fixed seed: its fingerprint after `ticks` ticks
// in frames `fps` a second.
uint64_t title_battle(float fps, int64_t ticks) {
    bh::options o;
    o.frame = 1 / fps;
    o.seed = 99;
    o.win_mode = SCR_INTRO;
    o.pilots = true;
    bh::begin(o);
    EXPECT_TRUE(bh::title_fleets(10, "ter_h_highland"));
    while (battle_ticks_run() < ticks) bh::step();
    EXPECT_EQ(battle_ticks_run(), ticks) << fps;
    EXPECT_EQ(bh::violations(), "");
    const uint64_t h = bh::state_hash(true);
    bh::end();
    return h;
}

}  // namespace

// Frames of whole ticks run them evenly (60, 30, 20 a second: 1, 2, 3 ticks); 24 and 40 a second
// take 2 and 3, and 1 and 2, by turns; the battle's clock keeps to the real time.
TEST(BattleClock, EachFrameRunsTheTicksOfItsRealTime) {
    struct Case {
        float fps;
        std::vector<int> ticks;
    };
    const Case cases[] = {
        {60, {1, 1, 1, 1}}, {30, {2, 2, 2, 2}}, {20, {3, 3, 3, 3}}, {24, {2, 3, 2, 3, 2, 3}}, {40, {1, 2, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        walker(c.fps);
        bh::step(int(c.fps));  // a second: as many ticks as a second holds
        EXPECT_EQ(battle_ticks_run(), 60);
        EXPECT_NEAR(bh::time(), 1, 1e-4);
        std::vector<int> got;
        for (size_t k = 0; k < c.ticks.size(); ++k) {
            const int64_t before = battle_ticks_run();
            bh::step();
            got.push_back(int(battle_ticks_run() - before));
        }
        EXPECT_EQ(got, c.ticks);
        bh::end();
    }
}

// A frame that comes late runs at most BATTLE_FRAME_MAX of battle: a machine too slow slows the
// battle down instead of leaving it behind.  The step sees the battle's clock in mnw (what it
// starts is stamped in it), the pulses and the mission clock go with the ticks, and outside the
// battle's frame mnw holds the frame's clock again.
TEST(BattleClock, ASlowMachineSlowsTheBattleDown) {
    walker(5);
    bh::build(10, CLASS_NIGHTMARE1, 1, {});  // a target 300 m ahead, for the guns
    bh::place(10, 5000, -5300, 180);
    ata2[0].targ_a = 10;
    mnw.fire_key_is_down = 1;
    bh::step(10);  // 2 s of real time
    mnw.fire_key_is_down = 0;
    EXPECT_EQ(battle_ticks_run(), 48);  // 0.8 s of battle
    EXPECT_NEAR(bh::time(), 0.8f, 1e-4);
    EXPECT_NEAR(msc.init_time, 0.8f, 1e-4);
    EXPECT_NEAR(mnw.elapsed_time, 2, 1e-4);
    EXPECT_EQ(clock_hold.battle_on, 0);
    // the 5 Hz pulse fired last in the battle's last 0.2 s, not the frame clock's
    EXPECT_GT(battle_pulse_tick(5), 36);
    EXPECT_LE(battle_pulse_tick(5), 48);
    float latest = 0;
    int started = 0;
    for (const hit_struct& h : hit)
        if (h.time2 > 0) latest = std::fmax(latest, h.time1), ++started;
    EXPECT_GT(started, 0);  // the guns' muzzle effects
    EXPECT_LE(latest, 0.8f + 1e-4f);
    EXPECT_GT(latest, 0.5f);
    bh::end();
}

// The drawing is shown the machines and the projectiles as far between the last two ticks as the
// real time not yet run, with the time drawn in mnw; afterwards the state is the last tick's to the bit and the
// clock the frame's.
TEST(BattleClock, TheDrawingIsShownTheStateBetweenTheLastTwoTicks) {
    walker(40);
    bh::step(79);
    // a cannon shell in flight high above, heading north at 300 m/s
    wpn[0] = wpn_struct{};
    wpn[0].type = WPN_VULCAN, wpn[0].fire_a = 0, wpn[0].targ_a = -1, wpn[0].time = bh::time() + 5;
    wpn[0].xyz[0] = 5000, wpn[0].xyz[1] = 400, wpn[0].xyz[2] = -5100;
    wpn[0].vxyz[2] = -300, wpn[0].targ_dis_sqr = 9.9e9f;
    bh::step();  // 2 s: walking, and the shell a tick on
    const float z0 = ata1[0].z, x0 = ata1[0].x, shell0 = wpn[0].xyz[2];
    bh::step();  // one tick, and half a tick not yet run
    EXPECT_NEAR(battle_time_ahead() / double(BATTLE_TICK), 0.5, 1e-3);
    const ata1_struct ticked1 = ata1[0];
    static ata2_struct ticked2;
    ticked2 = ata2[0];
    ASSERT_LT(ticked1.z, z0 - 0.01f);  // walking north
    const wpn_struct shell = wpn[0];
    ASSERT_EQ(shell.type, WPN_VULCAN);
    ASSERT_LT(shell.xyz[2], shell0 - 4);
    battle_show_drawn();
    EXPECT_NEAR(wpn[0].xyz[2], (shell0 + shell.xyz[2]) / 2, 1e-2);
    EXPECT_NEAR(ata1[0].z, (z0 + ticked1.z) / 2, 1e-3);
    EXPECT_NEAR(ata1[0].x, (x0 + ticked1.x) / 2, 1e-3);
    EXPECT_NEAR(mnw.elapsed_time, float(battle_now() - 0.5 * double(BATTLE_TICK)), 1e-4);
    battle_show_ticked();
    EXPECT_EQ(memcmp(&ticked1, &ata1[0], sizeof ticked1), 0);
    EXPECT_EQ(memcmp(&ticked2, &ata2[0], sizeof ticked2), 0);
    EXPECT_EQ(memcmp(&shell, &wpn[0], sizeof shell), 0);
    EXPECT_NEAR(mnw.elapsed_time, 81 / 40.0f, 1e-4);
    bh::end();
}

namespace {

// The records as each of the last two ticks left them.
struct tick_records {
    ata1_struct a1[ATAW_SLOTS];
    ata2_struct a2[ATAW_SLOTS];
    wpn_struct w[WPN_SLOTS];
};
tick_records last_tick[2];  // [1] the last tick's, [0] the one before

void keep_tick_records() {
    last_tick[0] = last_tick[1];
    std::memcpy(last_tick[1].a1, ata1, sizeof last_tick[1].a1);
    std::memcpy(last_tick[1].a2, ata2, sizeof last_tick[1].a2);
    std::memcpy(last_tick[1].w, wpn, sizeof last_tick[1].w);
}

// What the drawing must show between two ticks, each field a run of floats at `offset` into its
// record, and how it goes from the tick before to the last (0 a straight line, 180 or pi an angle
// the short way round).  The walking, turning, aiming machines and their shots move every one of
// them in a tick, so each is seen drawn between the two.
struct shown_field {
    const char* name;
    size_t offset;
    int floats;
    float half_turn;
};
constexpr float PI_F = 3.14159265f;
const shown_field k_shown_ata1[] = {
    {"x", offsetof(ata1_struct, x), 1, 0},
    {"y", offsetof(ata1_struct, y), 1, 0},
    {"z", offsetof(ata1_struct, z), 1, 0},
    {"the", offsetof(ata1_struct, the), 1, 180},
    {"psi", offsetof(ata1_struct, psi), 1, 180},
    {"phi", offsetof(ata1_struct, phi), 1, 180},
    {"cycle", offsetof(ata1_struct, cycle), 1, PI_F},
};
const shown_field k_shown_ata2[] = {
    {"psi_tur", offsetof(ata2_struct, psi_tur), 1, 180},
    {"the_tur", offsetof(ata2_struct, the_tur), 1, 0},
    {"xyz_leg", offsetof(ata2_struct, xyz_leg), 2 * ATAW_LEG_SEGS * 3, 0},
    {"ang_leg_rad", offsetof(ata2_struct, ang_leg_rad), 2 * ATAW_LEG_SEGS, 0},
    {"shock_def", offsetof(ata2_struct, shock_def), 2, 0},
    {"foot_rot", offsetof(ata2_struct, foot_rot), 2, 180},
};
const shown_field k_shown_wpn[] = {
    {"xyz", offsetof(wpn_struct, xyz), 3, 0},
    {"the", offsetof(wpn_struct, the), 1, 180},
    {"psi", offsetof(wpn_struct, psi), 1, 180},
    {"phi", offsetof(wpn_struct, phi), 1, 180},
    {"flame_size", offsetof(wpn_struct, flame_size), 1, 0},
};

float float_at(const void* record, size_t offset, int k) {
    float v = 0;
    std::memcpy(&v, static_cast<const unsigned char*>(record) + offset + sizeof(float) * size_t(k), sizeof v);
    return v;
}

// Checks the fields of one record drawn `f` of the way from `before` to `ticked`, marks their
// bytes in `seen`, and counts in moved[i] the fields seen moving.
template <typename R, size_t N>
void check_drawn(const char* what, int i, const R& before, const R& ticked, const R& drawn, float f,
                 const shown_field (&fields)[N], bool (&seen)[sizeof(R)], int (&moved)[N]) {
    for (size_t n = 0; n < N; ++n) {
        const shown_field& d = fields[n];
        bool moves = false;
        for (int k = 0; k < d.floats; ++k) {
            const float a = float_at(&before, d.offset, k), b = float_at(&ticked, d.offset, k);
            const float want = d.half_turn > 0 ? a + fltwrap(b - a, -d.half_turn, d.half_turn) * f : a + (b - a) * f;
            EXPECT_NEAR(float_at(&drawn, d.offset, k), want, 1e-4f * fltmax2(1, std::fabs(want)))
                << what << " " << i << " " << d.name << "[" << k << "]";
            moves = moves || std::fabs(b - a) > 1e-5f;
        }
        moved[n] += moves;
        for (size_t b = 0; b < size_t(d.floats) * sizeof(float); ++b) seen[d.offset + b] = true;
    }
}

// The bytes of a record not marked in `seen` as they stand in `ticked`.
template <typename R>
void check_rest(const char* what, int i, const R& ticked, const R& drawn, const bool (&seen)[sizeof(R)]) {
    const auto* t = reinterpret_cast<const unsigned char*>(&ticked);
    const auto* d = reinterpret_cast<const unsigned char*>(&drawn);
    for (size_t b = 0; b < sizeof(R); ++b)
        if (!seen[b] && t[b] != d[b]) {
            ADD_FAILURE() << what << " " << i << ": byte " << b << " changed while drawn";
            return;
        }
}

}  // namespace

// Every field the drawing shows between two ticks (where a machine stands and how it is turned,
// its walking cycle, its turret, its legs, shocks and feet; where a projectile is, how it is turned
// and a flame's size) is drawn mixed between the two, the attitude's sines and cosines worked out
// from the mixed angles; nothing else of the records changes; and all of it goes back to the last
// tick's to the bit.  Machines walking, turning and aiming, one firing its flame thrower, frames
// of a tick and a half.
TEST(BattleClock, EveryDrawnFieldIsMixedAndPutBack) {
    bh::options o;
    o.frame = 1 / 40.0f;
    bh::begin(o);
    bh::flat_ground(100);
    msc.otto = 1;  // the stand-in pilot keeps the demands
    const int classes[3] = {CLASS_ATLANTIC, CLASS_GALAXY, CLASS_HURON};
    for (int a = 0; a < 3; ++a) {
        bh::build(a, classes[a], 0, {WPN_FLAME, WPN_VULCAN});
        bh::place(a, 4000 + 500 * float(a), -5000, 90 * float(a));
        ata1[a].thrott_cha_req_RAT = 1;
        ata1[a].psidot_cha_req_RAT = 0.5f - 0.4f * float(a);
        ata1[a].thepos_tur_req_DEG = 10;
        ata1[a].psipos_tur_req_DEG = 170 - 120 * float(a);
    }
    battle_tick_hook = keep_tick_records;
    bh::step(40);
    ata2[0].wpn_sel = 0;
    mnw.fire_key_is_down = 1;
    int moved1[std::size(k_shown_ata1)] = {}, moved2[std::size(k_shown_ata2)] = {},
        moved_w[std::size(k_shown_wpn)] = {};
    int frames = 0, shots = 0;
    static tick_records drawn;
    while (frames < 6) {
        bh::step();
        const float f = float(battle_time_ahead() / double(BATTLE_TICK));
        if (f < 0.2f) continue;  // drawn as the last tick left it
        ++frames;
        const tick_records& before = last_tick[0];
        const tick_records& ticked = last_tick[1];
        battle_show_drawn();
        std::memcpy(drawn.a1, ata1, sizeof drawn.a1);
        std::memcpy(drawn.a2, ata2, sizeof drawn.a2);
        std::memcpy(drawn.w, wpn, sizeof drawn.w);
        battle_show_ticked();
        for (int a = 0; a < ATAW_SLOTS; ++a) {
            if (!slot_occupied(a)) continue;
            bool seen1[sizeof(ata1_struct)] = {}, seen2[sizeof(ata2_struct)] = {};
            check_drawn("slot", a, before.a1[a], ticked.a1[a], drawn.a1[a], f, k_shown_ata1, seen1, moved1);
            check_drawn("slot", a, before.a2[a], ticked.a2[a], drawn.a2[a], f, k_shown_ata2, seen2, moved2);
            // the attitude's sines and cosines, of the angles drawn
            const ata1_struct& d1 = drawn.a1[a];
            const ata2_struct& d2 = drawn.a2[a];
            const float r = con.degtorad;
            const std::pair<const float*, float> caches[8] = {
                {&d2.sinthe, std::sin(d1.the * r)},          {&d2.costhe, std::cos(d1.the * r)},
                {&d2.sinpsi, std::sin(d1.psi * r)},          {&d2.cospsi, std::cos(d1.psi * r)},
                {&d2.sinphi, std::sin(d1.phi * r)},          {&d2.cosphi, std::cos(d1.phi * r)},
                {&d2.sin_psi_tur, std::sin(d2.psi_tur * r)}, {&d2.cos_psi_tur, std::cos(d2.psi_tur * r)}};
            for (const auto& c : caches) {
                EXPECT_FLOAT_EQ(*c.first, c.second) << "slot " << a << " attitude cache";
                const size_t at = size_t(reinterpret_cast<const unsigned char*>(c.first) -
                                         reinterpret_cast<const unsigned char*>(&d2));
                for (size_t b = 0; b < sizeof(float); ++b) seen2[at + b] = true;
            }
            check_rest("slot", a, ticked.a1[a], drawn.a1[a], seen1);
            check_rest("slot", a, ticked.a2[a], drawn.a2[a], seen2);
        }
        for (int w = 0; w < WPN_SLOTS; ++w) {
            const wpn_struct& b = before.w[w];
            const wpn_struct& t = ticked.w[w];
            bool seen[sizeof(wpn_struct)] = {};
            if (t.type != WPN_NONE && b.type == t.type && b.fire_a == t.fire_a && b.time == t.time) {
                check_drawn("shot", w, b, t, drawn.w[w], f, k_shown_wpn, seen, moved_w);
                ++shots;
            }
            check_rest("shot", w, t, drawn.w[w], seen);
        }
        // and back
        EXPECT_EQ(std::memcmp(ata1, ticked.a1, sizeof ata1), 0);
        EXPECT_EQ(std::memcmp(ata2, ticked.a2, sizeof ata2), 0);
        EXPECT_EQ(std::memcmp(wpn, ticked.w, sizeof wpn), 0);
    }
    mnw.fire_key_is_down = 0;
    EXPECT_GT(shots, 6);
    for (size_t n = 0; n < std::size(k_shown_ata1); ++n)
        EXPECT_GT(moved1[n], 0) << k_shown_ata1[n].name << " never moved";
    for (size_t n = 0; n < std::size(k_shown_ata2); ++n)
        EXPECT_GT(moved2[n], 0) << k_shown_ata2[n].name << " never moved";
    for (size_t n = 0; n < std::size(k_shown_wpn); ++n)
        EXPECT_GT(moved_w[n], 0) << "shot " << k_shown_wpn[n].name << " never moved";
    bh::end();
}

// The same ticks make the same battle at any frame rate, the uneven ones too.
TEST(BattleClock, TheSameBattleAtAnyFrameRate) {
    const uint64_t at60 = title_battle(60, 600);
    for (float fps : {20.0f, 24.0f, 30.0f, 45.0f}) EXPECT_EQ(title_battle(fps, 600), at60) << fps;
}

// The title screen's battle plays the same whatever its camera does (its shots, their zoom and the
// machine on camera, drawn from the drawing's own stream) and at any frame rate.
TEST(BattleClock, TheTitleBattlePlaysTheSameWhateverItsCamera) {
    auto title_battle = [](float fps, uint32_t camera) {
        bh::options o;
        o.frame = 1 / fps;
        o.seed = 1;
        o.win_mode = SCR_INTRO;
        o.pilots = true;
        o.title_camera = true;
        bh::begin(o);
        look_rand_set_state(camera);
        EXPECT_TRUE(bh::title_fleets(10, "ter_h_highland"));
        num_ataws = 10;
        // to the end of the battle (or two minutes): the battle as the tick that ended it left it
        bh::run_until_switch(120);
        const bh::ended_battle end = bh::first_switch();
        bh::end();
        return std::make_pair(end.time, end.hash);
    };
    const auto seen = title_battle(60, 1);
    EXPECT_GT(seen.first, 0);  // it ended
    EXPECT_EQ(title_battle(20, 1), seen);
    EXPECT_EQ(title_battle(60, 2), seen);
    EXPECT_EQ(title_battle(20, 2), seen);
}

namespace {

// A datagram of the other machine (at `peer`, the game's port) into the receive ring, and the
// ring's records taken as the event pass takes them before a frame.
void from_the_other_machine(const char* tag, int index, const void* payload, int len, uint32_t peer) {
    std::vector<unsigned char> d(size_t(len) + 23, 0);
    std::memcpy(d.data(), tag, 4);
    d[4] = static_cast<unsigned char>(index);
    d[5] = '0';
    std::memcpy(d.data() + 6, payload, size_t(len));
    d[6 + size_t(len)] = '0';
    net_inject(d.data(), int(d.size()), peer);
    net_listen();
}

}  // namespace

// In a battle the other machine's records (its ATAWs, its shots) that the event pass takes in
// before a frame wait until that frame's ticks have run, and the next tick takes them up at its
// start, on the battle's clock: the same tick first sees them at any frame rate.
TEST(BattleClock, TheOtherMachinesRecordsWaitForTheNextTick) {
    for (float fps : {20.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        bh::options o;
        o.frame = 1 / fps;
        o.game_type = GAME_TWO_MACHINE;
        bh::begin(o);
        std::snprintf(net.str_ipad_them[1], sizeof net.str_ipad_them[1], "127.0.57.2");
        net.use_ip[1] = 1;
        net_resolve_slots();
        uint32_t peer = 0;
        ASSERT_TRUE(plat_ipv4_of_text("127.0.57.2", &peer));
        bh::flat_ground(100);
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
        bh::place(0, 5000, -5000, 0);
        bh::build(10, CLASS_ATLANTIC, 1, {WPN_VULCAN, WPN_VULCAN});  // the other machine's slot 0
        bh::place(10, 5000, -5300, 180);
        bh::step(int(std::lround(fps)) - 1);

        // taken in before the frame at 1 s: the other machine's slot 0 a little farther east, firing
        ata1_ata2(&ata1[10], &ata2[10], 1);
        ata1_struct rec = ata1[10];
        rec.x += 5;
        from_the_other_machine("ATA1", 0, &rec, int(sizeof rec), peer);
        fire_struct shot{};
        std::snprintf(shot.ip_add_fire, sizeof shot.ip_add_fire, "0");
        std::snprintf(shot.ip_add_targ, sizeof shot.ip_add_targ, "0");
        shot.fire_code = 1;
        from_the_other_machine("FIRE", 0, &shot, int(sizeof shot), peer);
        EXPECT_EQ(ata2[10].net_receive_time, 0);
        bh::step();  // the frame at 1 s: its ticks run up to 1 s without them
        EXPECT_EQ(ata2[10].net_receive_time, 0);
        EXPECT_EQ(ata2[10].wpn_ready_time[0], 0);
        bh::step(3);
        const float next_tick = 1 + BATTLE_TICK;
        EXPECT_NEAR(ata2[10].net_receive_time, next_tick, 1e-4f);
        EXPECT_NEAR(ata2[10].wpn_ready_time[0], next_tick + wpn_rel[WPN_VULCAN], 1e-4f);
        EXPECT_GT(ata2[10].vx_wrl, 0);  // pulled east by the correction
        bh::end();
    }
}

namespace {

// The ticks at which slot 0's mount 0 fired and each of the battle's pulse flags came, seen after
// every tick; the battery and the rounds are kept full.
std::vector<int64_t> fired_at, pulsed_at[PULSE_FLAGS];
float last_ready = 0;

void watch_tick() {
    ata2_struct& s = ata2[0];
    s.bat_stor = bat_stor[s.bat_stor_i];
    s.wpn_ammo[0] = 1000;
    if (s.wpn_ready_time[0] != last_ready) fired_at.push_back(battle_ticks_run());
    last_ready = s.wpn_ready_time[0];
    for (int k = 0; k < PULSE_FLAGS; ++k)
        if (pulse_flag(k)) pulsed_at[k].push_back(battle_ticks_run());
}

// Whether every gap between the ticks is `ticks`.
::testing::AssertionResult every_gap(const std::vector<int64_t>& at, int64_t ticks) {
    if (at.size() < 2) return ::testing::AssertionFailure() << at.size() << " times";
    for (size_t k = 1; k < at.size(); ++k)
        if (at[k] - at[k - 1] != ticks)
            return ::testing::AssertionFailure() << "a gap of " << at[k] - at[k - 1] << " ticks at tick " << at[k];
    return ::testing::AssertionSuccess();
}

}  // namespace

// A period of a whole number of ticks takes exactly that many at any frame rate, whatever the
// clock's float rounding: a weapon held on the trigger fires at its reload (the guns 10 rounds a
// second, the Flame Thrower 20), and each of the battle's pulse flags comes at its period (puff25's
// 0.04 s, two ticks and four tenths, takes three).
TEST(BattleClock, RatesOfWholeTicksComeOutExactly) {
    for (int weapon : {WPN_VULCAN, WPN_FLAME, WPN_LIGHTNING})
        for (float fps : {20.0f, 144.0f}) {
            SCOPED_TRACE(testing::Message() << wpn_name[weapon] << " at " << fps);
            bh::options o;
            o.frame = 1 / fps;
            bh::begin(o);
            bh::flat_ground(100);
            ast[SIDE_HUMAN].tech_wpn = NUM_WPN_TYPES - 1;
            bh::build(0, CLASS_GALAXY, 0, {weapon, weapon}, 2, 7, 7);
            bh::place(0, 5000, -5000, 0);
            bh::step(int(fps));
            fired_at.clear();
            for (auto& p : pulsed_at) p.clear();
            last_ready = ata2[0].wpn_ready_time[0];
            battle_tick_hook = watch_tick;
            ata2[0].wpn_sel = 0;
            mnw.fire_key_is_down = 1;
            bh::step(int(20 * fps));  // 20 s of battle
            mnw.fire_key_is_down = 0;
            EXPECT_TRUE(every_gap(fired_at, std::lround(wpn_rel[weapon] / BATTLE_TICK)));
            for (int k = 0; k < PULSE_FLAGS; ++k) EXPECT_TRUE(every_gap(pulsed_at[k], pulse_ticks(k))) << k;
            EXPECT_EQ(pulse_ticks(8), 3);  // puff25
            bh::end();
        }
}

// The title screen fields every machine it names: the human slots past the fleet (5..9) stand on
// the field beside the fleet too, clear of each other, none left in the corner at (500, -500).
TEST(BattleClock, TheTitleFleetsAreAllInTheField) {
    bh::options o;
    o.seed = 99;
    o.win_mode = SCR_INTRO;
    bh::begin(o);
    ASSERT_TRUE(bh::title_fleets(10, "ter_h_highland"));
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        SCOPED_TRACE(a);
        ASSERT_TRUE(slot_occupied(a));
        EXPECT_GT(ata1[a].x, 600.0f);
        EXPECT_LT(ata1[a].z, -600.0f);
        for (int b = 0; b < a; ++b) EXPECT_GT(pythag(ata1[a].x - ata1[b].x, ata1[a].z - ata1[b].z), 10.0f) << b;
    }
    bh::step(200);  // 10 s: nobody was wrecked by standing in another
    for (int a = 0; a < ATAW_SLOTS; ++a) EXPECT_GT(ata1[a].integrity, 0.0f) << a;
    bh::end();
}
