// The record handlers: slot mapping, the remote ATAW's correction or snap, rebuilds, checks of
// what a record may carry, fire replay checks, far radar and the lag ping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "battle/battle_services.h"
#include "records/net_records.h"
#include "net/net_services.h"
#include "net_fixture.h"
#include "setup/init_ataw.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"

using namespace nettest;

namespace {

struct HandlersTest : ::testing::Test {
    void SetUp() override { fresh_link(2); }
};

// The record of an ATAW like the one in slot a, as its owner would send it.
ata1_struct record_of(int a) {
    ata1_ata2(&ata1[a], &ata2[a], 1);
    return ata1[a];
}

void deliver(const ata1_struct& r, int index) { receive(frame("ATA1", index, &r, sizeof r)); }

const float NaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

// Two machines: index 3 is local slot 13, index 12 local slot 2; the team follows the local slot.
TEST_F(HandlersTest, TwoMachineSlotMapping) {
    EXPECT_EQ(return_local_index(3, ""), 13);
    EXPECT_EQ(return_local_index(12, ""), 2);
    EXPECT_EQ(return_local_index(20, ""), -1);
    EXPECT_EQ(return_local_index(-1, ""), -1);
    build(3, CLASS_AGAMEMNON, 1);
    ata1_struct r = record_of(3);
    r.x = 500, r.z = -700;
    deliver(r, 3);
    EXPECT_EQ(ata2[13].type, CLASS_AGAMEMNON);
    EXPECT_EQ(ata2[13].team, 0);
    EXPECT_EQ(ata1[13].x, 500.0f);
    EXPECT_EQ(ata2[13].net_receive_time, mnw.elapsed_time);
    EXPECT_EQ(alerts_fatal, 0);
}

// Within 20 m and 20 degrees the record sets correction terms of 5 x the error; beyond, it snaps
// and leaves the terms of that group as they were.  The gait phase error is wrapped once.
TEST_F(HandlersTest, CorrectionTermsAndSnaps) {
    build(0, CLASS_OLYMPIC, 1);
    ata1_struct base = record_of(0);
    base.x = 1000, base.y = 50, base.z = -1000, base.psi = 0, base.cycle = 0;
    struct Case {
        const char* what;
        float dx, dpsi, dcyc;
        bool snap_place, snap_turn;
        float vx, rrad, omega;
    };
    const float d2r = 3.14159265f / 180;
    const Case cases[] = {
        {"15 m east", 15, 0, 0, false, false, 75, 0, 0},
        {"25 m east", 25, 0, 0, true, false, 9, 0, 0},
        {"heading 10 degrees", 0, 10, 0, false, false, 0, 50 * d2r, 0},
        {"heading 359 against 0 (not wrapped)", 0, 359, 0, false, true, 0, 9, 0},
        {"gait 3.5 rad", 0, 0, 3.5f, false, false, 0, 0, 3.5f - 2 * 3.14159265f},
        {"gait -1 rad", 0, 0, -1, false, false, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_link(2);
        build(10, CLASS_OLYMPIC, 0);
        ata1[10].x = 1000, ata1[10].y = 50, ata1[10].z = -1000, ata1[10].psi = 0, ata1[10].cycle = 0;
        ata1[10].ATA1_ints = base.ATA1_ints, ata1[10].ATA2_ints = base.ATA2_ints;
        ata2[10].vx_netcor = 9, ata2[10].Rrad_netcor = 9;  // earlier terms
        ata1_struct r = base;
        r.x += c.dx;
        r.psi += c.dpsi;
        r.cycle += c.dcyc;
        deliver(r, 0);
        EXPECT_FLOAT_EQ(ata1[10].x, c.snap_place ? r.x : 1000.0f);
        EXPECT_FLOAT_EQ(ata1[10].psi, c.snap_turn ? r.psi : 0.0f);
        EXPECT_NEAR(ata2[10].vx_netcor, c.vx, 1e-4f);
        EXPECT_NEAR(ata2[10].Rrad_netcor, c.rrad, 1e-4f);
        EXPECT_NEAR(ata2[10].omega_netcor, c.omega, 1e-4f);
        EXPECT_EQ(ata1[10].cycle, 0.0f) << "the gait phase is never snapped";
    }

    // the walker dynamics let the terms decay
    ata2[10].vx_netcor = 10;
    mnw.prd = 0.05f;
    update_ataw(10, 0);
    EXPECT_FLOAT_EQ(ata2[10].vx_netcor, 9.5f);
}

// A new configuration rebuilds the slot; the same one only updates it.  Destroying the player
// from the other machine costs a rank.
TEST_F(HandlersTest, RebuildOnlyOnANewConfigurationAndTheRankCost) {
    build(0, CLASS_ATLANTIC, 1);
    deliver(record_of(0), 0);
    ASSERT_EQ(ata2[10].type, CLASS_ATLANTIC);
    ata2[10].geo_max = 12345;  // a mark that a rebuild would overwrite
    ata1_struct r = record_of(0);
    r.x = ata1[10].x + 3;
    deliver(r, 0);
    EXPECT_EQ(ata2[10].geo_max, 12345);
    ata2[0].wpn_opt[0] = 3;
    deliver(record_of(0), 0);
    EXPECT_NE(ata2[10].geo_max, 12345);
    EXPECT_EQ(ata2[10].wpn_opt[0], 3);

    // the peer's damage record about our slot 0 (its slot 10), integrity -999.9
    sta1.a = 0;
    build(0, CLASS_ATLANTIC, 1, 6);
    build(10, CLASS_ATLANTIC, 0);
    ata1_struct killed = record_of(10);
    killed.x = ata1[0].x, killed.y = ata1[0].y, killed.z = ata1[0].z;
    killed.ATA1_ints = record_of(0).ATA1_ints, killed.ATA2_ints = ata1[0].ATA2_ints;
    killed.integrity = DESTROYED_INTEGRITY;
    deliver(killed, 10);
    EXPECT_EQ(ata1[0].integrity, DESTROYED_INTEGRITY);
    EXPECT_EQ(ata2[0].rank, 5);
    killed.ATA1_ints = record_of(0).ATA1_ints;  // the rank as it is now
    deliver(killed, 10);
    EXPECT_EQ(ata2[0].rank, 5) << "only the first record of the destruction costs a rank";
}

// A record about one of this machine's own ATAWs: dropped on the set-up screens; in battle
// between two machines it may only tell that the other machine destroyed it; online, never
// taken (a hit reaches the own ATAW as a replayed shot).  It never changes the class, fit-out,
// place or attitude of an ATAW this machine simulates.
TEST_F(HandlersTest, RecordsAboutOwnAtawsChangeNoMoreThanADestruction) {
    struct Case {
        const char* what;
        int game_type;
        int screen;
        int index;
        float integrity;  // the record's
        bool destroyed;   // whether the own ATAW ends destroyed
    };
    const Case cases[] = {
        {"two machines, quick game screen, live", GAME_TWO_MACHINE, SCR_QUICKPREFS, 10, 500, false},
        {"two machines, two-machine screen, destroyed", GAME_TWO_MACHINE, SCR_MULTIPLAYER, 10, DESTROYED_INTEGRITY,
         false},
        {"two machines, battle, live", GAME_TWO_MACHINE, SCR_BATTLE, 10, 500, false},
        {"two machines, battle, integrity below zero", GAME_TWO_MACHINE, SCR_BATTLE, 10, -5, true},
        {"two machines, battle, a wingman destroyed", GAME_TWO_MACHINE, SCR_BATTLE, 13, DESTROYED_INTEGRITY, true},
        {"online, battle, live", GAME_ONLINE, SCR_BATTLE, 0, 500, false},
        {"online, battle, destroyed", GAME_ONLINE, SCR_BATTLE, 0, DESTROYED_INTEGRITY, false},
        {"online, lobby, destroyed", GAME_ONLINE, SCR_VIRTWORLD, 0, DESTROYED_INTEGRITY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_link(c.game_type);
        mnw.win_mode = c.screen;
        sta1.a = 0;
        const int own = c.game_type == GAME_TWO_MACHINE ? c.index - 10 : 0;
        build(own, CLASS_ATLANTIC, 1, 6);
        ata1[own].x = 3000, ata1[own].y = 20, ata1[own].z = -3000, ata1[own].psi = 45;
        ata1[own].integrity = 800;
        const ata2_struct before2 = ata2[own];
        const ata1_struct before1 = ata1[own];
        // a Titanic with other weapons, 200 m up, turned round
        build(5, CLASS_TITANIC, 1);
        ata2[5].wpn_opt[0] = 17;
        ata1_struct r = record_of(5);
        snprintf(r.ip_add, 16, "%s", net.str_ipad_us);
        r.x = 3100, r.y = 220, r.z = -2900, r.psi = 225;
        r.integrity = c.integrity;
        r.shield_left = 1e6f;
        deliver(r, c.index);
        EXPECT_EQ(ata2[own].type, CLASS_ATLANTIC);
        EXPECT_EQ(ata2[own].wpn_opt[0], before2.wpn_opt[0]);
        EXPECT_EQ(ata2[own].geo_max, before2.geo_max) << "rebuilt";
        EXPECT_EQ(ata1[own].ATA1_ints, before1.ATA1_ints);
        EXPECT_EQ(ata1[own].x, 3000.0f);
        EXPECT_EQ(ata1[own].y, 20.0f);
        EXPECT_EQ(ata1[own].psi, 45.0f);
        EXPECT_EQ(ata2[own].vy_netcor, before2.vy_netcor);
        EXPECT_EQ(ata1[own].shield_left, before1.shield_left);
        EXPECT_EQ(ata1[own].integrity, c.destroyed ? DESTROYED_INTEGRITY : 800.0f);
        EXPECT_EQ(ata2[own].rank, c.destroyed && own == 0 ? 5 : 6);
        for (int j = 1; j < ATAW_SLOTS; ++j)
            if (j != 5 && j != own) {
                EXPECT_EQ(ata2[j].type, NO_CLASS) << "slot " << j;
            }
        EXPECT_EQ(alerts_fatal, 0);
    }
}

// Whatever a record carries, nothing unusable reaches the slot.
TEST_F(HandlersTest, UnusableRecordsAreDropped) {
    build(0, CLASS_ATLANTIC, 1);
    const ata1_struct good = record_of(0);
    struct Case {
        const char* what;
        void (*spoil)(ata1_struct&);
    };
    const Case cases[] = {
        {"NaN position", [](ata1_struct& r) { r.x = NaN; }},
        {"infinite heading", [](ata1_struct& r) { r.psi = std::numeric_limits<float>::infinity(); }},
        {"NaN throttle", [](ata1_struct& r) { r.thrott_cha_req_RAT = NaN; }},
        {"huge height", [](ata1_struct& r) { r.y = 3e30f; }},
        {"NaN integrity", [](ata1_struct& r) { r.integrity = NaN; }},
        {"negative configuration", [](ata1_struct& r) { r.ATA1_ints = -1; }},
        {"team digit 2", [](ata1_struct& r) { r.ATA1_ints = 2 * 3604480; }},
        {"weapons out of radix", [](ata1_struct& r) { r.ATA2_ints = 34012224; }},
        {"negative weapons", [](ata1_struct& r) { r.ATA2_ints = -18; }},
        {"jet mode 7", [](ata1_struct& r) { r.FLIT_ints = 7; }},
        {"flags beyond bit 22", [](ata1_struct& r) { r.FLIT_ints = 1 << 23; }},
        {"infinite integrity", [](ata1_struct& r) { r.integrity = -std::numeric_limits<float>::infinity(); }},
        {"huge shield", [](ata1_struct& r) { r.shield_left = 3e38f; }},
        {"huge place east", [](ata1_struct& r) { r.x = -2e38f; }},
        {"NaN gait phase", [](ata1_struct& r) { r.cycle = NaN; }},
        {"huge convergence", [](ata1_struct& r) { r.convpsi_convthe = 2147483647; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ata1_struct r = good;
        c.spoil(r);
        deliver(r, 0);
        EXPECT_EQ(ata2[10].type, NO_CLASS);
        EXPECT_EQ(alerts_fatal, 0);
    }
    for (int index : {25, 127, -1, -128}) {  // indices out of range
        deliver(good, index);
        EXPECT_EQ(ata2[10].type, NO_CLASS) << index;
    }
    deliver(good, 0);
    EXPECT_EQ(ata2[10].type, CLASS_ATLANTIC);
    EXPECT_NE(error_log().find("Bad UDP data"), std::string::npos);
}

// Online: new addresses take slots 1, 2, 3 in order; a later record of the second updates slot 2;
// a record from the set-up screens and one with every slot taken are dropped.
TEST_F(HandlersTest, OnlineSlotsByAddress) {
    fresh_link(3);
    build(0, CLASS_GALAXY, 0);
    ata1_struct r = record_of(0);
    r.x = 5000, r.z = -5000;
    const char* who[3] = {"10.0.0.5", "10.0.0.6", "10.0.0.7"};
    for (const char* w : who) {
        snprintf(r.ip_add, 16, "%s", w);
        deliver(r, 0);
    }
    EXPECT_STREQ(ata1[1].ip_add, "10.0.0.5");
    EXPECT_STREQ(ata1[2].ip_add, "10.0.0.6");
    EXPECT_STREQ(ata1[3].ip_add, "10.0.0.7");
    snprintf(r.ip_add, 16, "%s", "10.0.0.6");
    r.x = 5010;
    deliver(r, 0);
    EXPECT_FLOAT_EQ(ata2[2].vx_netcor, 50);

    ata1_struct editing = r;
    snprintf(editing.ip_add, 16, "%s", "10.0.0.99");
    editing.x = 0.5f, editing.z = 0;
    deliver(editing, 0);
    EXPECT_EQ(return_local_index(0, "10.0.0.99"), 4) << "the editing-screen record claimed no slot";
    EXPECT_EQ(alerts_fatal, 0);

    for (int j = 4; j < ATAW_SLOTS; ++j) {  // every remote slot holds another player's ATAW
        build(j, CLASS_ATLANTIC, 1);
        snprintf(ata1[j].ip_add, 16, "10.1.0.%d", j);
    }
    const ata1_struct own = ata1[0];
    snprintf(r.ip_add, 16, "%s", "10.9.9.9");
    deliver(r, 0);
    EXPECT_EQ(0, memcmp(&own, &ata1[0], sizeof own)) << "the own ATAW is never written over";
    char unterminated[16];
    memset(unterminated, '7', 16);
    EXPECT_EQ(return_local_index(0, unterminated), -1);
}

// Online, a shot names ATAWs that are here: one naming made-up targets (or a made-up shooter)
// takes no remote slot, so the players who come after it all find one; and a slot that holds no
// ATAW (its player fell silent and was swept away) is free for the next newcomer.
TEST_F(HandlersTest, OnlineShotsTakeNoSlotsAndEmptySlotsAreFree) {
    fresh_link(3);
    net.con_result = 2;
    build(0, CLASS_GALAXY, 0);
    snprintf(ata1[0].ip_add, 16, "%s", net.str_ipad_us);
    ata1_struct r = record_of(0);
    r.x = 5000, r.z = -5000;
    snprintf(r.ip_add, 16, "%s", "10.0.0.5");
    deliver(r, 0);  // the shooter, in slot 1
    ASSERT_EQ(ata2[1].type, CLASS_GALAXY);
    struct Shot {
        const char* fire;
        const char* targ;
    };
    for (int k = 0; k < 48; ++k) {
        char made_up[16];
        snprintf(made_up, sizeof made_up, "10.7.%d.%d", k / 10, k % 10);
        for (const Shot& s : {Shot{"10.0.0.5", made_up}, Shot{made_up, net.str_ipad_us}}) {
            fire_struct f{};
            snprintf(f.ip_add_fire, 16, "%s", s.fire);
            snprintf(f.ip_add_targ, 16, "%s", s.targ);
            f.fire_code = 1;
            receive(frame("FIRE", 0, &f, sizeof f));
        }
    }
    for (int j = 2; j < ATAW_SLOTS; ++j) EXPECT_EQ(ata1[j].ip_add[0], 0) << "slot " << j << " claimed by a shot";
    // every newcomer finds a slot
    for (int k = 2; k < ATAW_SLOTS; ++k) {
        snprintf(r.ip_add, 16, "10.0.1.%d", k);
        deliver(r, 0);
        EXPECT_EQ(ata2[k].type, CLASS_GALAXY) << k;
    }
    EXPECT_EQ(error_log().find("no slot is free"), std::string::npos);

    // slot 6 keeps a name but no ATAW any more (as a slot that a shot's name took): the next
    // newcomer takes it, and the old name finds nothing there
    set_ataw_geo(6, NO_CLASS);
    snprintf(ata1[6].ip_add, 16, "%s", "10.0.1.6");
    snprintf(r.ip_add, 16, "%s", "10.0.2.1");
    deliver(r, 0);
    EXPECT_EQ(ata2[6].type, CLASS_GALAXY);
    EXPECT_STREQ(ata1[6].ip_add, "10.0.2.1");
    EXPECT_EQ(find_local_index("10.0.1.6"), -1);
    snprintf(r.ip_add, 16, "%s", "10.0.2.2");
    deliver(r, 0);
    EXPECT_NE(error_log().find("no slot is free"), std::string::npos) << "all 19 remote slots hold an ATAW";
    EXPECT_EQ(alerts_fatal, 0);
}

// A replayed shot needs a remote, occupied firing slot and a target 0..19.
TEST_F(HandlersTest, FireRecordsAreChecked) {
    build(13, CLASS_ATLANTIC, 0);
    struct Case {
        const char* fire;
        const char* targ;
        int code;
        bool ok;
        int screen = SCR_BATTLE;
    };
    const Case cases[] = {{"3", "12", 5, true},
                          {"13", "2", 1, false},
                          {"4", "2", 1, false},
                          {"3", "20", 1, false},
                          {"3", "-1", 1, false},
                          {"x", "2", 1, false},
                          {"3", "2", 64, false},
                          {"3", "2", -1, false},
                          {"3", "99999999999", 1, false},
                          {"3", "0", 1, false, SCR_ARMATAW},
                          {"3", "12", 1, false, SCR_QUICKPREFS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fire) + " at " + c.targ + " on screen " + std::to_string(c.screen));
        fresh_link(2);
        mnw.win_mode = c.screen;
        build(13, CLASS_ATLANTIC, 0);
        fire_struct f{};
        snprintf(f.ip_add_fire, 16, "%s", c.fire);
        snprintf(f.ip_add_targ, 16, "%s", c.targ);
        f.fire_code = c.code;
        net.con_result = 2;
        receive(frame("FIRE", 0, &f, sizeof f));
        EXPECT_EQ(error_log().find("fire record") == std::string::npos, c.ok);
        EXPECT_EQ(alerts_fatal, 0);
    }
}

// Far radar: -1234.5 is side 0 at x 1234, z -12800; small, huge and NaN entries change nothing.
TEST_F(HandlersTest, FarRadarEntries) {
    fresh_link(3);
    msc.init_time = 40.5f;
    ata3_struct r{};
    r.loc[0] = -1234.5f;
    r.loc[1] = 2000.25f;
    r.loc[2] = 0.5f;
    r.loc[3] = NaN;
    r.loc[4] = 1e30f;
    scn.radar_far_blip_x[2] = scn.radar_far_blip_x[3] = scn.radar_far_blip_x[4] = 77;
    receive(frame("ATA3", 0, &r, sizeof r));
    EXPECT_EQ(scn.radar_far_blip_team[0], 0);
    EXPECT_EQ(scn.radar_far_blip_x[0], 1234);
    EXPECT_EQ(scn.radar_far_blip_z[0], -12800);
    EXPECT_EQ(scn.radar_far_blip_time[0], 42);
    EXPECT_EQ(scn.radar_far_blip_team[1], 1);
    EXPECT_EQ(scn.radar_far_blip_z[1], -6400);
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(scn.radar_far_blip_x[i], 77) << i;
}

// The own ping back gives half the round trip (held to 1 s, plus 0.1 s online); the other
// machine's ping is echoed at most twice a second, a third address's never.
TEST_F(HandlersTest, LagPingAndEcho) {
    struct Case {
        int game_type;
        float sent;
        float lag;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {GAME_TWO_MACHINE, 99.7f, 0.15f},
        {GAME_ONLINE, 99.7f, 0.25f},
        {GAME_TWO_MACHINE, 95.0f, 1.0f},
        {GAME_ONLINE, 95.0f, 1.1f},
        {GAME_TWO_MACHINE, 101, 0},
        {GAME_TWO_MACHINE, NaN, 0},
        {GAME_ONLINE, inf, 0},
        {GAME_ONLINE, -inf, 0},
        {GAME_TWO_MACHINE, 3e38f, 0},
        {GAME_ONLINE, -3e38f, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.game_type) + " " + std::to_string(c.sent));
        fresh_link(c.game_type);
        nlag_struct p{};
        memcpy(p.ip_add, net.str_ipad_us, 16);
        p.elapsed_time = c.sent;
        receive(frame("NLAG", 0, &p, sizeof p));
        EXPECT_NEAR(net.lag, c.lag, 1e-4f);
    }
    fresh_link(2);
    net.con_result = 2;
    nlag_struct theirs{};
    memcpy(theirs.ip_add, net.str_ipad_them[1], 16);
    theirs.elapsed_time = 7;
    nlag_struct third = theirs;
    snprintf(third.ip_add, 16, "%s", "10.3.3.3");
    receive(frame("NLAG", 0, &third, sizeof third));
    EXPECT_TRUE(peer_receive(2, 30).empty());
    receive(frame("NLAG", 0, &theirs, sizeof theirs));
    std::vector<unsigned char> echo = peer_receive();
    ASSERT_EQ(echo.size(), 43u);
    EXPECT_EQ(0, memcmp(echo.data() + 6, &theirs, sizeof theirs));
    mnw.elapsed_time += 0.2f;
    receive(frame("NLAG", 0, &theirs, sizeof theirs));
    EXPECT_TRUE(peer_receive(2, 30).empty());
    mnw.elapsed_time += 0.4f;
    receive(frame("NLAG", 0, &theirs, sizeof theirs));
    EXPECT_FALSE(peer_receive().empty());
}
