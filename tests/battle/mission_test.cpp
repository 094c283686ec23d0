// The battle's step in the headless harness, in frames of one tick each (60 a second): zoom slew,
// pause, target choice and validity, the firing-range message, warnings, convergence angles, the
// player's stick and the jet sound.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "support/battle_harness.h"
#include "util/numeric.h"

namespace {

class Frame : public testing::Test {
protected:
    void SetUp() override {
        bh::options o;
        o.frame = BATTLE_TICK;
        bh::begin(o);
        bh::flat_ground(100);
        // the player: Atlantic with two autocannons (range 600 m)
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
        bh::place(0, 5000, -5000, 0);
    }
    void TearDown() override { bh::end(); }
    static void enemy(int a, float x, float z) {
        bh::build(a, CLASS_NIGHTMARE1, 1, {});
        bh::place(a, x, z, 180);
    }
};

TEST_F(Frame, ZoomFollowsItsTargetByFourTimesItselfPerSecond) {
    con.zoom = 4;
    con.zoom_req = 1;
    bh::step();
    EXPECT_FLOAT_EQ(con.zoom, 4 - 16 * BATTLE_TICK);
}

TEST_F(Frame, PausedFrameChangesNoBattleState) {
    ata1[0].thrott_cha_req_RAT = 1;
    bh::step(10);
    const uint64_t h = bh::state_hash();
    mnw.paused = 1;
    bh::step(20);
    EXPECT_EQ(bh::state_hash(), h);
    mnw.paused = 0;
    bh::step();
    EXPECT_NE(bh::state_hash(), h);
}

// While paused no tick runs and the battle's clock stands still: a reload, the jets' time-out, the
// pulses and the mission clock go on after the pause from where they stood, at any frame rate.
TEST(Pause, TheBattlesClockStandsStillWhilePaused) {
    for (float fps : {20.0f, 60.0f}) {
        SCOPED_TRACE(fps);
        bh::options o;
        o.frame = 1 / fps;
        bh::begin(o);
        bh::flat_ground(100);
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_ION_MORTAR, WPN_VULCAN}, 0, 0, 0, 0, 3);
        bh::place(0, 5000, -5000, 0);
        bh::step(int(fps));  // a second of battle
        ata2[0].wpn_sel = 0;
        mnw.fire_key_is_down = 1;  // the mortar fires once and reloads for half a second
        bh::step();
        mnw.fire_key_is_down = 0;
        ata2[0].jet_mode = JETS_UP;
        ata2[0].jet_timeout = bh::time() + 0.5f;
        const float t = bh::time(), ready = ata2[0].wpn_ready_time[0], init = msc.init_time;
        ASSERT_GT(ready, t);
        const int64_t ticks = battle_ticks_run();
        mnw.paused = 1;
        bh::step(int(5 * fps));
        EXPECT_EQ(battle_ticks_run(), ticks);
        EXPECT_EQ(bh::time(), t);
        EXPECT_EQ(msc.init_time, init);
        EXPECT_EQ(ata2[0].jet_mode, JETS_UP);
        EXPECT_EQ(ata2[0].wpn_ready_time[0], ready);
        mnw.paused = 0;
        bh::step();  // the jets burn on and the mortar is still reloading
        EXPECT_EQ(ata2[0].jet_mode, JETS_UP);
        EXPECT_NEAR(bh::time(), t + 1 / fps, 1e-4);
        mnw.fire_key_is_down = 1;
        bh::step();
        EXPECT_EQ(ata2[0].wpn_ready_time[0], ready);  // not ready: nothing fired
        bh::step(int(0.5f * fps));
        mnw.fire_key_is_down = 0;
        EXPECT_EQ(ata2[0].jet_mode, JETS_OFF);        // out half a second of battle after they were lit
        EXPECT_GT(ata2[0].wpn_ready_time[0], ready);  // ready again and fired
        bh::end();
    }
}

TEST_F(Frame, TargetIsTheNearestVisibleLivingEnemyAndAKeyPickStays) {
    enemy(10, 5000, -5800);
    enemy(11, 5000, -5400);
    bh::step();
    EXPECT_EQ(ata2[0].targ_a, 11);
    // the enemy's own choice: the player
    EXPECT_EQ(ata2[10].targ_a, 0);
    // a target the player picked stays though another is nearer
    ata2[0].targ_a = 10;
    bh::step();
    EXPECT_EQ(ata2[0].targ_a, 10);
    // destroyed: dropped, and the nearest living one is chosen again in the next frame
    ata1[10].integrity = DESTROYED_INTEGRITY;
    bh::step();
    EXPECT_EQ(ata2[0].targ_a, 0);
    bh::step();
    EXPECT_EQ(ata2[0].targ_a, 11);
}

TEST_F(Frame, HangarAndCloakHideATarget) {
    enemy(10, 5000, -5400);
    // parked in the hangar at the origin: cannot be targeted
    ata1[10].x = 0.5f;
    ata1[10].z = -0.5f;
    bh::step();
    EXPECT_EQ(ata2[0].targ_a, 0);
    ata1[10].integrity = DESTROYED_INTEGRITY;

    // cloaked with a working pod and not seen firing: invisible
    bh::build(11, CLASS_ATLANTIC, 1, {WPN_VULCAN, WPN_CLOAK});
    bh::place(11, 5000, -5300, 180);
    ata2[11].cloak_on = 1;
    bh::step();
    EXPECT_EQ(msv.is_invisible[11], 1);
    EXPECT_NE(ata2[0].targ_a, 11);
    // it fires: seen for 10 s
    ata2[11].visible_time = bh::time() + 10;
    bh::step();
    EXPECT_EQ(ata2[0].targ_a, 11);
    // its pod destroyed: the cloak goes off in the same frame
    ata2[11].visible_time = 0;
    ata2[11].integrity_wpn[1] = -1;
    bh::step();
    EXPECT_EQ(ata2[11].cloak_on, 0);
    EXPECT_EQ(msv.is_invisible[11], 0);
}

TEST_F(Frame, FiringRangeIsAnnouncedOnceEachTimeAnEnemyComesIn) {
    const std::string msg = "In firing range of Vulcan Autocannon";
    enemy(10, 5000, -7000);
    bh::step(5);
    EXPECT_EQ(bh::spoken(msg), 0);
    bh::place(10, 5000, -5500, 180);
    bh::step(5);
    EXPECT_EQ(bh::spoken(msg), 1);
    EXPECT_EQ(msc.any_targ_in_range, 1);
    bh::place(10, 5000, -7000, 180);
    bh::step(5);
    bh::place(10, 5000, -5500, 180);
    bh::step(5);
    EXPECT_EQ(bh::spoken(msg), 2);
}

TEST_F(Frame, IntegrityWarnings) {
    struct Case {
        float rat;
        int alerts, warnings;
    } cases[] = {
        {0.9f, 0, 0},                 // healthy: nothing
        {0.4f, 0, 1},                 // below half: "Warning." every 10 s
        {0.2f, 5, 0},                 // below a quarter: the alert sound every 2 s, no "Warning."
        {DESTROYED_INTEGRITY, 5, 0},  // destroyed: the alert goes on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rat);
        ata1[0].integrity = c.rat > 0 ? c.rat * ata2[0].integrity_max : c.rat;
        bh::clear_records();
        bh::step(int(10.5f / BATTLE_TICK));
        EXPECT_EQ(bh::played(2), c.alerts);
        EXPECT_EQ(bh::spoken("Warning."), c.warnings);
    }
}

TEST_F(Frame, ShieldsOffWarningWithATarget) {
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_SHIELD});
    bh::place(0, 5000, -5000, 0);
    enemy(10, 5000, -5400);
    bh::step(int(4.5f / BATTLE_TICK));
    EXPECT_EQ(bh::spoken("Shields are off!"), 2);
    ata2[0].shield_on = 1;
    bh::clear_records();
    bh::step(int(4.5f / BATTLE_TICK));
    EXPECT_EQ(bh::spoken("Shields are off!"), 0);
}

TEST_F(Frame, ConvergenceAnglesAndATargetAtNoDistance) {
    enemy(10, 5000, -5400);
    bh::step();
    ASSERT_EQ(ata2[0].targ_a, 10);
    bh::step();
    const ata2_struct& s = ata2[0];
    const float d = pythag(ata1[10].x - ata1[0].x, ata1[10].y - ata1[0].y, ata1[10].z - ata1[0].z);
    EXPECT_NEAR(ata2[0].conv_psi, std::atan((s.xyzvew[0] - s.xyzwpn_mount[0][0]) / d) * con.radtodeg, 1e-3);
    // the target stands exactly where the player stands (for one frame): no angle, not a NaN
    ata1[10].x = ata1[0].x;
    ata1[10].y = ata1[0].y;
    ata1[10].z = ata1[0].z;
    bh::step();
    EXPECT_EQ(ata2[0].conv_psi, 0.0f);
    EXPECT_EQ(ata2[0].conv_the, 0.0f);
}

TEST_F(Frame, StickDrivesTurnPitchAndThrottleKeysSurvive) {
    ata1[0].thrott_cha_req_RAT = 0.65f;
    // pitch axis full back (low raw value = up), turn axis full right
    bh::joy_fake({0, 65535});
    con.zoom = con.zoom_req = 2;
    bh::step();
    EXPECT_NEAR(ata1[0].psidot_cha_req_RAT, 0.5f, 1e-4);  // full turn divided by the zoom
    EXPECT_NEAR(std::fabs(ata1[0].thepos_tur_req_DEG + ata1[0].the), 30, 1e-3);
    EXPECT_NEAR(ata1[0].thrott_cha_req_RAT, 0.65f, 1e-5);  // no throttle axis: the key's step stays
    // a failure drift on a centred stick
    bh::joy_fake({32768, 32768});
    con.zoom = con.zoom_req = 1;
    ata2[0].pull_left = 1;
    bh::step();
    EXPECT_NEAR(ata1[0].psidot_cha_req_RAT, -0.25f, 0.02f);
}

TEST_F(Frame, WeaponSelectionFallsToTheHighestUsableMount) {
    ata2[0].wpn_sel = 1;
    ata2[0].wpn_ammo[1] = 0;
    bh::step();
    EXPECT_EQ(ata2[0].wpn_sel, 0);
}

TEST_F(Frame, JetSoundFollowsThePlayersJetsAndTheTimeOutPutsThemOut) {
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN}, 0, 0, 0, 0, 3);
    bh::place(0, 5000, -5000, 0);
    ata2[0].jet_mode = JETS_UP;
    ata2[0].jet_timeout = bh::time() + 0.5f;
    bh::step();
    EXPECT_EQ(bh::played(3), 1);
    bh::step(int(1.0f / BATTLE_TICK));
    EXPECT_EQ(ata2[0].jet_mode, JETS_OFF);
    int stops = 0;
    for (const bh::sound_event& e : bh::sounds())
        if (e.kind == 1 && e.en == 3) ++stops;
    EXPECT_EQ(stops, 1);
}

TEST_F(Frame, LightningTailStopsItsFirstPartAndPlaysTheSecond) {
    msc.lite_playing = 1;
    msc.lite_endtime = 0.02f;
    bh::step(2);
    EXPECT_EQ(msc.lite_playing, 0);
    EXPECT_EQ(bh::played(14), 1);
}

TEST_F(Frame, PlayersDeathTurnsTheCameraToTheOrbitView) {
    ata1[0].integrity = DESTROYED_INTEGRITY;
    con.view_type = VIEW_FORWARD;
    con.zoom_req = 8;
    bh::step();
    EXPECT_EQ(con.view_type, 8);
    EXPECT_EQ(con.zoom, 1.0f);
}

TEST_F(Frame, OnlyTheLocalFleetIsDrivenInATwoMachineGame) {
    sta2.game_type = GAME_TWO_MACHINE;
    enemy(10, 5000, -5400);
    bh::step();
    EXPECT_EQ(ata2[0].targ_a, 10);
    EXPECT_EQ(ata2[10].targ_a, 10);  // the peer's slot follows its records
}

// Online the sides of the slot table mean nothing: the own machine's target is the nearest machine
// of another team in any slot but its own, and a machine of its own team is none.
TEST_F(Frame, OnlineTheTargetIsTheNearestOtherTeamInAnySlot) {
    sta2.game_type = GAME_ONLINE;
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    bh::place(0, 5000, -5000, 0);
    for (int a : {3, 5, 15}) bh::build(a, CLASS_ATLANTIC, a == 5 ? 0 : 1, {});
    bh::place(5, 5000, -5200, 180);   // a friend, nearest
    bh::place(3, 5000, -5400, 180);   // an enemy in the own half
    bh::place(15, 5000, -5300, 180);  // an enemy in the other half, nearer
    bh::step();
    EXPECT_EQ(ata2[0].targ_a, 15);
    ata1[15].integrity = DESTROYED_INTEGRITY;
    bh::step(2);
    EXPECT_EQ(ata2[0].targ_a, 3);
}

TEST(GridFunctions, MetresOfGridIndicesAndTheObjectWindow) {
    EXPECT_EQ(ret_xm(511), 25550.0f);
    EXPECT_EQ(ret_zm(511), -25550.0f);
    obj_xyzpa[0][0] = 100;
    obj_xyzpa[0][2] = -200;
    set_obj_range(100, 150, -300, -200);
    EXPECT_TRUE(obj_in_range(0));  // on two edges
    set_obj_range(100.5f, 150, -300, -200);
    EXPECT_FALSE(obj_in_range(0));
}

}  // namespace
