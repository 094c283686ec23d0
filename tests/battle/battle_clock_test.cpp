// The battle's clock: fixed ticks, as many a frame as the real time that passed (at most
// BATTLE_FRAME_MAX of it), the battle's own clock and pulses in mnw while they run, the state
// drawn between two ticks, and the same battle at any frame rate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
    while (battle_clock.ticks < ticks) bh::step();
    EXPECT_EQ(battle_clock.ticks, ticks) << fps;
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
        EXPECT_EQ(battle_clock.ticks, 60);
        EXPECT_NEAR(bh::time(), 1, 1e-4);
        std::vector<int> got;
        for (size_t k = 0; k < c.ticks.size(); ++k) {
            const int64_t before = battle_clock.ticks;
            bh::step();
            got.push_back(int(battle_clock.ticks - before));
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
    EXPECT_EQ(battle_clock.ticks, 48);  // 0.8 s of battle
    EXPECT_NEAR(bh::time(), 0.8f, 1e-4);
    EXPECT_NEAR(msc.init_time, 0.8f, 1e-4);
    EXPECT_NEAR(mnw.elapsed_time, 2, 1e-4);
    EXPECT_EQ(battle_clock.on, 0);
    // the 5 Hz pulse fired last in the battle's last 0.2 s, not the frame clock's
    EXPECT_GT(battle_clock.pulse_tick[5], 36);
    EXPECT_LE(battle_clock.pulse_tick[5], 48);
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
    EXPECT_NEAR(battle_clock.ahead / double(BATTLE_TICK), 0.5, 1e-3);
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
    EXPECT_NEAR(mnw.elapsed_time, float(battle_clock.time - 0.5 * double(BATTLE_TICK)), 1e-4);
    battle_show_ticked();
    EXPECT_EQ(memcmp(&ticked1, &ata1[0], sizeof ticked1), 0);
    EXPECT_EQ(memcmp(&ticked2, &ata2[0], sizeof ticked2), 0);
    EXPECT_EQ(memcmp(&shell, &wpn[0], sizeof shell), 0);
    EXPECT_NEAR(mnw.elapsed_time, 81 / 40.0f, 1e-4);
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
    if (s.wpn_ready_time[0] != last_ready) fired_at.push_back(battle_clock.ticks);
    last_ready = s.wpn_ready_time[0];
    const int flags[PULSE_FLAGS] = {mnw.puff01, mnw.puff02, mnw.puff05, mnw.puff1, mnw.puff2,
                                    mnw.puff5,  mnw.puff10, mnw.puff20, mnw.puff25};
    for (int k = 0; k < PULSE_FLAGS; ++k)
        if (flags[k]) pulsed_at[k].push_back(battle_clock.ticks);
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
            ast[0].tech_wpn = NUM_WPN_TYPES - 1;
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
