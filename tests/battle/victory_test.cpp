// The end of a battle per game type (who wins, how long the exit waits, which screen follows),
// the campaign's auto-resolve, and the blows of collisions with buildings and between ATAWs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "battle/ai.h"
#include "battle/battle_frame.h"
#include "records/battle_records.h"
#include "battle/weapons.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "records/game_records.h"
#include "records/shell_records.h"
#include "support/battle_harness.h"
#include "util/numeric.h"
#include "util/random.h"

namespace {

void two_sides(const bh::options& o) {
    bh::begin(o);
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    bh::build(1, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    bh::build(10, CLASS_NIGHTMARE2, 1, {WPN_ALIEN_LASER1, WPN_ALIEN_LASER1});
    bh::flat_ground(100);
    bh::place(0, 1000, -1000, 0);
    bh::place(1, 1100, -1000, 0);
    bh::place(10, 3000, -3000, 0);
}

// Steps until the first screen switch is asked for (or max_s seconds pass); its time, or -1.
float run_until_switch(float max_s) {
    while (bh::time() < max_s) {
        bh::step();
        if (!bh::screen_switches().empty()) return bh::time();
    }
    return -1;
}

TEST(BattleEnd, VictoryDelayAndNextScreenPerGameType) {
    enum Kill { ENEMY, PLAYER, ENEMY_EARLY };
    struct Case {
        const char* name;
        int game_type, win_mode;
        Kill kill;
        int screen;   // the screen asked for
        float delay;  // from the kill to the switch, s
        int success;
    } cases[] = {
        {"quick game won", GAME_QUICK, SCR_BATTLE, ENEMY, SCR_QUICKPREFS, 10, 1},
        {"quick game lost", GAME_QUICK, SCR_BATTLE, PLAYER, SCR_QUICKPREFS, 20, 0},
        {"title battle won", GAME_QUICK, SCR_INTRO, ENEMY, SCR_INTRO, 10, 1},
        {"title battle lost", GAME_QUICK, SCR_INTRO, PLAYER, SCR_INTRO, 20, 0},
        {"campaign won", GAME_STRATEGIC, SCR_BATTLE, ENEMY, SCR_GALAXY, 10, 1},
        {"two machines: peer's ATAW down", GAME_TWO_MACHINE, SCR_BATTLE, ENEMY, SCR_QUICKPREFS, 10, 1},
        // before 10 s of battle a two-machine game is not won; the flag comes at 10 s
        {"two machines: peer down early", GAME_TWO_MACHINE, SCR_BATTLE, ENEMY_EARLY, SCR_QUICKPREFS, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bh::options o;
        o.game_type = c.game_type;
        o.win_mode = c.win_mode;
        two_sides(o);
        sta1.a_them = 10;
        if (c.kill == PLAYER) ata1[1].integrity = DESTROYED_INTEGRITY;  // the player's fleet is gone too
        bh::step(c.kill == ENEMY_EARLY ? 60 : 240);                     // 3 s or 12 s of battle
        EXPECT_EQ(sta2.alldone, 0);
        const float t_kill = bh::time();
        ata1[c.kill == PLAYER ? 0 : 10].integrity = DESTROYED_INTEGRITY;
        const float t_switch = run_until_switch(60);
        ASSERT_GT(t_switch, 0);
        const float delay = c.delay > 0 ? c.delay : 10 - t_kill + 10;  // won at 10 s, out 10 s later
        EXPECT_NEAR(t_switch - t_kill, delay, 0.11f);
        EXPECT_EQ(bh::screen_switches().front(), c.screen);
        EXPECT_EQ(sta2.success, c.success);
        EXPECT_EQ(sta2.alldone, 1);
        EXPECT_EQ(sta2.tickle_new_planet, c.win_mode == SCR_INTRO ? 1 : 0);
        EXPECT_EQ(set.brief_up, c.success);
        EXPECT_TRUE(bh::alerts().empty());  // no notice: the auto-resolve is the campaign's, with a fleet left
        const size_t asked = bh::screen_switches().size();
        bh::step(2);  // asked again in every tick until the screen changes: three to a frame
        EXPECT_EQ(bh::screen_switches().size(), asked + 6u);
        EXPECT_EQ(bh::violations(), "");
        bh::end();
    }
}

namespace {

// What the end of the battle's switch saw when it came, and the switch as the shell makes it: the
// screen changed, and on the title screen the next battle set up.
struct switch_seen {
    int calls = 0;
    int64_t ticks = -1;
    uint64_t hash = 0;
    float clock = 0;
    char success = -1;
};
switch_seen switched;

void switching_hook(int screen) {
    ++switched.calls;
    switched.ticks = battle_ticks_run();
    switched.hash = bh::state_hash(true);
    switched.clock = mnw.elapsed_time;
    switched.success = sta2.success;
    mnw.win_mode = screen;
    if (screen == SCR_INTRO) battle_clock_start();  // the title screen's entry loads its next battle
}

}  // namespace

// The switch the end of a battle asks for comes once the tick that ended it is over, on the frame's
// clock, and once the screen is no longer the battle's no further tick runs in that frame: the tick
// that ended the battle is the last, what follows reads its result, and the next screen's entry
// runs once.
TEST(BattleEnd, TheTickThatEndsTheBattleIsTheLast) {
    struct Case {
        const char* name;
        int game_type, win_mode;
    } cases[] = {
        {"quick game", GAME_QUICK, SCR_BATTLE},
        {"campaign", GAME_STRATEGIC, SCR_BATTLE},
        {"title battle", GAME_QUICK, SCR_INTRO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bh::options o;
        o.frame = 0.07f;  // four ticks a frame, and five now and then
        o.game_type = c.game_type;
        o.win_mode = c.win_mode;
        two_sides(o);
        battle_switch_hook = switching_hook;
        switched = switch_seen{};
        bh::step(20);
        ata1[10].integrity = DESTROYED_INTEGRITY;
        int frames = 20;
        for (; frames < 400 && switched.calls == 0; ++frames) bh::step();
        ASSERT_EQ(switched.calls, 1);
        EXPECT_EQ(battle_ticks_run(), switched.ticks);
        EXPECT_EQ(bh::state_hash(true), switched.hash);
        EXPECT_NEAR(switched.clock, float(frames) * o.frame, 1e-4f);  // the frame's clock
        EXPECT_EQ(int(switched.success), 1);
        EXPECT_EQ(sta2.success, 1);
        bh::end();
    }
}

TEST(BattleEnd, AWinAfterThePlayerFellKeepsTheDefeatTimer) {
    two_sides(bh::options());
    bh::step(40);
    const float t0 = bh::time();
    ata1[0].integrity = DESTROYED_INTEGRITY;
    bh::step(100);  // 5 s later the last enemy falls
    ata1[10].integrity = DESTROYED_INTEGRITY;
    EXPECT_NEAR(run_until_switch(60) - t0, 20, 0.11f);
    EXPECT_EQ(sta2.success, 1);
    bh::end();
}

TEST(BattleEnd, OnlineWorldHasNoVictoryAndDropsSilentPlayers) {
    bh::options o;
    o.game_type = GAME_ONLINE;
    two_sides(o);
    ata1[10].integrity = DESTROYED_INTEGRITY;
    bh::step(20);
    EXPECT_EQ(sta2.success, 0);
    EXPECT_EQ(sta2.alldone, 0);
    ata2[1].net_receive_time = bh::time() + 60;  // slot 1 keeps sending
    const int team = ata2[10].team;
    bh::step(620);  // 31 s without a record from slot 10
    EXPECT_EQ(ata2[10].type, NO_CLASS);
    EXPECT_EQ(ata2[10].team, team);
    EXPECT_NE(ata2[1].type, NO_CLASS);
    EXPECT_NE(ata2[0].type, NO_CLASS);  // the player's own slot is never dropped
    bh::end();
}

TEST(AutoResolve, CampaignDecidesByIntegritySumsOnce) {
    struct Case {
        const char* name;
        float fleet1, enemy;  // integrity of slot 1 (the player's fleet) and of slot 10
        bool fleet_alive;
        int success;
        const char* second;
    } cases[] = {
        {"humans stronger", 500, 400, true, 1, "Battle successful for humans!"},
        {"equal sums go to the aliens", 400, 400, true, 0, "Battle successful for aliens!"},
        {"aliens stronger", 100, 400, true, 0, "Battle successful for aliens!"},
        {"no fleet left: no auto-resolve", 500, 400, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bh::options o;
        o.game_type = GAME_STRATEGIC;
        two_sides(o);
        if (!c.fleet_alive) {
            // slots 5..9 do not count as the player's fleet
            bh::build(5, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
            bh::place(5, 1200, -1000, 0);
            ata1[1].integrity = DESTROYED_INTEGRITY;
        }
        bh::step(40);
        if (c.fleet_alive) ata1[1].integrity = c.fleet1;
        ata1[10].integrity = c.enemy;
        ata1[0].integrity = DESTROYED_INTEGRITY;
        bh::step(1);
        if (c.second) {
            ASSERT_EQ(bh::alerts().size(), 2u);
            EXPECT_EQ(bh::alerts()[0].l1,
                      "Your ATAW destroyed. Auto-resolving battle based on survivors and their current conditions.");
            EXPECT_EQ(bh::alerts()[0].l4, "Hit OK for results.");
            EXPECT_EQ(bh::alerts()[0].type, 15);
            EXPECT_EQ(bh::alerts()[1].l1, c.second);
            const int lost = c.success ? 10 : 1;
            EXPECT_FLOAT_EQ(ata1[lost].integrity, DESTROYED_INTEGRITY);
        } else {
            EXPECT_TRUE(bh::alerts().empty());
            EXPECT_GT(ata1[10].integrity, 0);
        }
        EXPECT_EQ(sta2.success, c.success);
        EXPECT_EQ(sta2.alldone, 1);
        bh::step(10);
        EXPECT_EQ(bh::alerts().size(), c.second ? 2u : 0u);  // once per battle
        bh::end();
    }
}

TEST(AutoResolve, NotOnTheTitleScreen) {
    bh::options o;
    o.game_type = GAME_STRATEGIC;
    o.win_mode = SCR_INTRO;
    two_sides(o);
    bh::step(40);
    ata1[0].integrity = DESTROYED_INTEGRITY;
    bh::step(1);
    EXPECT_TRUE(bh::alerts().empty());
    EXPECT_GT(ata1[10].integrity, 0);
    bh::end();
}

TEST(Collisions, BlowsBetweenTwoATAWs) {
    two_sides(bh::options());
    for (int a : {0, 1}) {
        ata2[a].config_mass = 50000;
        ata2[a].vx_wrl = ata2[a].vz_wrl = 0;
    }
    const float m = ata2[0].bnd_box[0][1] + ata2[1].bnd_box[0][1];
    ata1[1].x = ata1[0].x + m - 1;  // overlapping by 1 m, at rest
    ata1[1].z = ata1[0].z;
    float da, dt, p;
    ataw_collision_amounts(0, 1, &da, &dt, &p);
    EXPECT_NEAR(da, 30, 1e-3);
    EXPECT_NEAR(dt, 30, 1e-3);
    EXPECT_NEAR(p, 90, 1e-3);  // slot 1 lies east of slot 0
    // closing at 1 m/s or more adds 300; the lighter one takes less from the heavier one's blow
    ata2[0].vx_wrl = 3;
    ata2[1].config_mass = 25000;
    ataw_collision_amounts(0, 1, &da, &dt, &p);
    const float M = 37500;
    EXPECT_NEAR(da, 330 * 25000 / M, 1e-2);
    EXPECT_NEAR(dt, 330 * 50000 / M, 1e-2);
    bh::end();
}

TEST(Collisions, BuildingBlowsAndThePlayerOnARoof) {
    two_sides(bh::options());
    obj_max_use = 1;
    obj_xyzpa[0][0] = 1000;
    obj_xyzpa[0][1] = 100;
    obj_xyzpa[0][2] = -1000;
    obj_xyzpa[0][4] = 100;
    const float d[6] = {-20, 20, 0, 40, -20, 20};
    for (int i = 0; i < 6; ++i) obj_dxyz[0][i] = d[i];
    // at rest the blow is mass / 1000; driving straight into the wall doubles it
    ata2[1].config_mass = 40000;
    ata2[1].V = 0;
    EXPECT_NEAR(building_collision_amount(1, 90), 40, 1e-3);
    ata2[1].vx_wrl = -5;  // heading west into a wall that pushes east
    ata2[1].vz_wrl = 0;
    ata2[1].V = 5;
    EXPECT_NEAR(building_collision_amount(1, 90), 80, 1e-3);
    ata2[1].vx_wrl = 5;  // moving away: the rest amount
    EXPECT_NEAR(building_collision_amount(1, 90), 40, 1e-3);

    // the player standing over the footprint rides on the roof
    ata1[0].x = 1005;
    ata1[0].z = -1000;
    ata1[0].y = 110;
    msc.over_obs = 0;
    mission_collisions();
    EXPECT_EQ(msc.over_obs, 1);
    EXPECT_FLOAT_EQ(msc.obs_elev, 140);
    bh::end();
}

// The player on a roof takes nothing from that building; a computer pilot at the same spot is
// hurt unless its bottom is at or above three quarters of the building's height.
TEST(Collisions, OnARoofOnlyThePlayerIsCarried) {
    struct Case {
        const char* name;
        int slot;
        float bottom_rat;  // the slot's bottom over the building's height
        bool hurt;
    } cases[] = {
        {"the player on the roof", 0, 0.9f, false},
        {"the player low in the footprint", 0, 0.5f, false},
        {"a computer pilot low in the footprint", 1, 0.5f, true},
        {"a computer pilot up at three quarters", 1, 0.75f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        two_sides(bh::options());
        bh::building(0, 2000, -2000, -20, 20, -20, 20, 40);
        const int a = c.slot;
        ata2[a].shield_on = 0;
        ata1[a].x = 2005;
        ata1[a].z = -2000;
        ata1[a].y = 100 + c.bottom_rat * 40 - ata2[a].bnd_box[0][2];
        const float before = ata1[a].integrity;
        msc.over_obs = 0;
        mission_collisions();
        EXPECT_EQ(ata1[a].integrity < before, c.hurt);
        EXPECT_EQ(obj_xyzpa[0][4] < 1000, c.hurt);
        EXPECT_EQ(msc.over_obs, a == 0 ? 1 : 0);
        bh::end();
    }
}

// The collisions find their buildings through the object index: the very blows of the literal
// scan over every object, for boxes small and large, touching, overlapping and clear.
TEST(Collisions, TheObjectIndexGivesTheBlowsOfTheLiteralScan) {
    two_sides(bh::options());
    // human classes from the Atlantic up, alien classes round their codes
    for (int a = 2; a < 8; ++a)
        bh::build(a, CLASS_ATLANTIC + a % (NUM_HUMAN_CLASSES - CLASS_ATLANTIC), 0, {WPN_VULCAN, WPN_VULCAN});
    for (int a = 11; a < 18; ++a) bh::build(a, FIRST_ALIEN_CLASS + a % NUM_ALIEN_CLASSES, 1, {});
    rand_set_state(99);
    int o = 0;
    // a field of small blocks, a few long walls and one hall 600 m across
    for (; o < 3000; ++o) {
        const float hx = fltrand(2, 30), hz = fltrand(2, 30);
        bh::building(o, fltrand(3000, 9000), fltrand(-9000, -3000), -hx, hx, -hz, hz, fltrand(5, 80),
                     fltrand(0, 1) < 0.1f ? 1.0f : 500.0f);
    }
    for (; o < 3010; ++o) bh::building(o, fltrand(3000, 9000), fltrand(-9000, -3000), -200, 200, -3, 3, 20);
    bh::building(o++, 6000, -6000, -300, 300, -300, 300, 15);
    static float hp0[3011];
    for (int q = 0; q < o; ++q) hp0[q] = obj_xyzpa[q][4];
    const int machines[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17};
    for (int k = 0; k < 200; ++k) {
        // every machine at a random spot, often inside a building's box, some with the shield up
        for (int a : machines) {
            const int near = intrand(0, o - 1);
            bh::place(a, obj_xyzpa[near][0] + fltrand(-40, 40), obj_xyzpa[near][2] + fltrand(-40, 40), fltrand(0, 360),
                      fltrand(-5, 10));
            ata2[a].shield_on = intrand(0, 1);
            ata2[a].vx_wrl = fltrand(-10, 10);
            ata2[a].vz_wrl = fltrand(-10, 10);
            ata2[a].V = pythag(ata2[a].vx_wrl, ata2[a].vz_wrl);
            ata1[a].integrity = 1e6f;
        }
        float integ[2][ATAW_SLOTS], hp[2][3011], fx[2][ATAW_SLOTS];
        int over[2];
        const uint32_t state = rand_state();
        static ata1_struct s1[ATAW_SLOTS];
        static ata2_struct s2[ATAW_SLOTS];
        memcpy(s1, ata1, sizeof ata1);
        memcpy(s2, ata2, sizeof ata2);
        for (int mode : {0, 1}) {
            memcpy(ata1, s1, sizeof ata1);
            memcpy(ata2, s2, sizeof ata2);
            for (int q = 0; q < o; ++q) obj_xyzpa[q][4] = hp0[q];
            scenery_use_obj_index = mode;
            rand_set_state(state);
            msc.over_obs = 0;
            mission_collisions();
            for (int a = 0; a < ATAW_SLOTS; ++a) {
                integ[mode][a] = ata1[a].integrity;
                fx[mode][a] = ata2[a].faxil + 3 * ata2[a].fside;
            }
            for (int q = 0; q < o; ++q) hp[mode][q] = obj_xyzpa[q][4];
            over[mode] = msc.over_obs;
        }
        scenery_use_obj_index = 1;
        ASSERT_EQ(std::vector<float>(integ[0], integ[0] + ATAW_SLOTS),
                  std::vector<float>(integ[1], integ[1] + ATAW_SLOTS))
            << k;
        ASSERT_EQ(std::vector<float>(fx[0], fx[0] + ATAW_SLOTS), std::vector<float>(fx[1], fx[1] + ATAW_SLOTS)) << k;
        ASSERT_EQ(std::vector<float>(hp[0], hp[0] + o), std::vector<float>(hp[1], hp[1] + o)) << k;
        ASSERT_EQ(over[0], over[1]) << k;
    }
    bh::end();
}

// A wreck blasts on every 10 Hz pulse for 8 s, burns for 12 s and smokes on every 2 Hz pulse to
// the end; one destroyed in the battle's first second only smokes.  A frame a tick, so that the
// battle's pulses can be told after each.
TEST(Wrecks, BlastFireAndSmokeTiming) {
    // Whether the battle's pulse flag k fired in the last tick.
    auto pulsed = [](int k) { return battle_pulse_tick(k) == battle_ticks_run(); };
    for (bool early : {false, true}) {
        SCOPED_TRACE(early ? "destroyed in the first second" : "destroyed later");
        bh::options o;
        o.frame = BATTLE_TICK;
        two_sides(o);
        bh::step(2400);
        msc.init_time = 0;  // the battle loads 40 s into the run
        bh::step(early ? 15 : 120);
        ata1[10].integrity = DESTROYED_INTEGRITY;
        const float t0 = bh::time();
        int seen[3] = {}, due[3] = {};  // blast, fire, smoke
        const int types[3] = {FX_WRECK_BLAST, FX_WRECK_FIRE, FX_WRECK_SMOKE};
        const float window[3] = {8, 12, 1e9f};
        while (bh::time() < t0 + 30) {
            bh::step();
            const float t = bh::time();
            for (const hit_struct& h : hit)
                for (int k = 0; k < 3; ++k)
                    if (h.type == types[k] && h.time1 == t) ++seen[k];
            for (int k = 0; k < 3; ++k)
                // the wreck's clock starts at the tick after the kill; puff2, puff10
                if (pulsed(k == 2 ? 4 : 6) && t - (t0 + BATTLE_TICK) <= window[k] + 1e-3f) ++due[k];
        }
        EXPECT_EQ(seen[0], early ? 0 : due[0]);
        EXPECT_EQ(seen[1], early ? 0 : due[1]);
        EXPECT_EQ(seen[2], due[2]);
        EXPECT_GT(due[0], 50);  // the pulses came at least every 0.15 s
        EXPECT_GT(due[2], 40);
        bh::end();
    }
}

}  // namespace
