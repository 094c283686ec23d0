// The damage model: shields, pushes, campaign scaling, wingman messages, part damage and failures,
// destruction, kills and ranks, objects, and the record sent for a peer's machine.
#include <string>

#include "net/net_services.h"
#include "support/net_tap.h"
#include "weapons_fixture.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/world_records.h"
#include "records/campaign_records.h"

namespace {

class Damage : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        ast[SIDE_HUMAN].numkills = ast[SIDE_ALIEN].numkills = 0;
        std::memset(mnw.verbal_string, 0, sizeof mnw.verbal_string);
        weapons_place_box_ataw(0, 1000, 0, -1000, 0);  // the player
    }
    static std::string spoken() { return mnw.verbal_string; }
};

TEST_F(Damage, ShieldTakesTheBlowUntilItIsSpent) {
    weapons_place_box_ataw(12, 2000, 0, -2000, 1);
    ata2[12].shield_on = 1;
    ata1[12].shield_left = 150;
    hit_do_damage(0, 12, 0, PART_BODY, 4, 0, 100);
    EXPECT_FLOAT_EQ(ata1[12].shield_left, 50);
    EXPECT_FLOAT_EQ(ata1[12].integrity, 1000);
    EXPECT_FLOAT_EQ(ata2[12].faxil, 0);
    EXPECT_FLOAT_EQ(ata2[12].shield_spike, 0.02f);
    hit_do_damage(0, 12, 0, PART_BODY, 4, 0, 100);  // exhausts it: the whole blow passes, no push
    EXPECT_FLOAT_EQ(ata1[12].shield_left, -50);
    EXPECT_FLOAT_EQ(ata1[12].integrity, 900);
    EXPECT_FLOAT_EQ(ata2[12].faxil, 0);

    // A collision pushes through the shield with factor 100; with the shield down a mortar with 4,
    // along the blow's heading relative to the machine's.
    ata1[12].shield_left = 1000;
    hit_do_damage(0, 12, 12, PART_BODY, 26, 0, 2);
    EXPECT_FLOAT_EQ(ata2[12].faxil, -150 * 2 * 100);
    EXPECT_FLOAT_EQ(ata1[12].integrity, 900);
    ata2[12].shield_on = 0;
    ata2[12].faxil = 0;
    ata1[12].psi = 30;
    hit_do_damage(0, 12, 0, PART_BODY, 7, 120, 1);
    EXPECT_NEAR(ata2[12].faxil, 0, 1e-2);
    EXPECT_FLOAT_EQ(ata2[12].fside, 150 * 4);
}

TEST_F(Damage, CampaignScalingAndTheFlameStep) {
    struct Row {
        int game_type, difficulty, cls;
        int wpn_type;
        float factor;
    };
    const float r2 = std::sqrt(2.0f);
    const Row rows[] = {
        {GAME_STRATEGIC, 3, CLASS_ATLANTIC, WPN_PULSE, r2},
        {GAME_STRATEGIC, 3, CLASS_NIGHTMARE3, WPN_PULSE, 1 / r2},
        {GAME_STRATEGIC, 1, CLASS_ATLANTIC, WPN_PULSE, r2 * 0.25f},
        {GAME_STRATEGIC, 5, CLASS_ATLANTIC, WPN_PULSE, r2 * 1.75f},
        {GAME_STRATEGIC, 5, CLASS_NIGHTMARE3, WPN_PULSE, 0.25f / r2},
        {GAME_STRATEGIC, 3, CLASS_ATLANTIC, WPN_COLLISION, 1},
        {GAME_STRATEGIC, 0, CLASS_ATLANTIC, WPN_PULSE, 1},
        {GAME_QUICK, 3, CLASS_ATLANTIC, WPN_PULSE, 1},
        {GAME_QUICK, 3, CLASS_ATLANTIC, WPN_FLAME, 5 * 0.05f},
    };
    sta2.vic_human = 30;
    sta2.vic_alien = 10;
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.game_type << " " << r.difficulty << " " << r.cls << " " << r.wpn_type);
        sta2.game_type = r.game_type;
        sta1.difficulty = r.difficulty;
        weapons_place_box_ataw(15, 2000, 0, -2000, 1);
        ata2[15].type = r.cls;
        hit_do_damage(0, 15, 0, PART_LEG0, r.wpn_type, 0, 100);
        EXPECT_NEAR(800 - ata2[15].integrity_leg[0], 100 * r.factor, 1e-3);
    }
}

TEST_F(Damage, WingmenAreNumberedWithoutThePlayerAndAnnouncedOnce) {
    sta1.a = 2;
    for (int a : {1, 2, 3, 4}) weapons_place_box_ataw(a, 1000 + 100 * a, 0, -1000, 0);
    const struct {
        int slot;
        const char* text;
    } rows[] = {{0, "Wingman 1 under attack."},
                {1, "Wingman 2 under attack."},
                {3, "Wingman 3 under attack."},
                {4, "Wingman 4 under attack."}};
    for (const auto& r : rows) {
        hit_do_damage(0, r.slot, 12, PART_BODY, 1, 0, 1);
        EXPECT_EQ(spoken(), r.text);
        EXPECT_EQ(msc.wingman_under_attack[r.slot], 1);
    }
    std::memset(mnw.verbal_string, 0, sizeof mnw.verbal_string);
    hit_do_damage(0, 3, 12, PART_BODY, 1, 0, 1);
    EXPECT_EQ(spoken(), "");
    hit_do_damage(0, 2, 12, PART_BODY, 1, 0, 1);  // the player is no wingman
    EXPECT_EQ(msc.wingman_under_attack[2], 0);
    hit_do_damage(0, 3, 12, PART_BODY, 1, 0, 5000);
    EXPECT_EQ(spoken(), "Wingman 3 destroyed.");
}

TEST_F(Damage, FailuresTrailTheLostIntegrityOneAtATime) {
    for (int rep = 0; rep < 30; rep++) {
        weapons_place_box_ataw(14, 2000, 0, -2000, 1);
        int before = 0;
        bool gyro2_seen = false;
        for (int hitn = 0; hitn < 40; hitn++) {
            hit_do_damage(0, 14, 0, hitn % 2 ? PART_TURRET : PART_BODY, 1, 0, 24);
            const int now = failure_count(14);
            EXPECT_LE(now - before, 1);
            const float left = std::fmax(ata1[14].integrity, 0.0f);
            EXPECT_LE(now, int(15 * (1 - left / 1000)));
            if (ata2[14].fail_gyro2 && now > before && !gyro2_seen) {
                EXPECT_GT(before, 10);  // the second gyro goes only after ten others
                gyro2_seen = true;
            }
            before = now;
        }
        // all but a few broke: every hit where more were due and the draw was new broke one
        EXPECT_GE(failure_count(14), 8);
    }
    // At exactly half strength with nothing broken yet, desired is 7: one breaks unless the draw is
    // the second gyro.
    int broke = 0;
    for (int rep = 0; rep < 40; rep++) {
        weapons_place_box_ataw(14, 2000, 0, -2000, 1);
        hit_do_damage(0, 14, 0, PART_BODY, 1, 0, 500);
        EXPECT_LE(failure_count(14), 1);
        broke += failure_count(14);
        EXPECT_EQ(ata2[14].fail_gyro2, 0);
    }
    EXPECT_GT(broke, 30);

    // A leg left at 40 %: one leg failure, a sync failure or a half-strength one, on that leg.
    int syn = 0;
    for (int rep = 0; rep < 60; rep++) {
        weapons_place_box_ataw(14, 2000, 0, -2000, 1);
        hit_do_damage(0, 14, 0, leg_part(3, 1), 1, 0, 480);
        EXPECT_EQ(ata2[14].fail_leg_syn[1] + ata2[14].fail_leg_50[1], 1);
        EXPECT_EQ(ata2[14].fail_leg_syn[0] + ata2[14].fail_leg_50[0], 0);
        EXPECT_EQ(failure_count(14), 0);
        syn += ata2[14].fail_leg_syn[1];
        hit_do_damage(0, 14, 0, leg_part(3, 1), 1, 0, 1);  // still one due: no second
        EXPECT_EQ(ata2[14].fail_leg_syn[1] + ata2[14].fail_leg_50[1], 1);
    }
    EXPECT_GT(syn, 5);
    EXPECT_LT(syn, 40);

    // A mount takes its own integrity, parts 0, 1 and 26 nothing.
    weapons_place_box_ataw(14, 2000, 0, -2000, 1);
    hit_do_damage(0, 14, 0, PART_MOUNT0 + 5, 1, 0, 50);
    EXPECT_FLOAT_EQ(ata2[14].integrity_wpn[5], 350);
    for (int b : {PART_WHOLE, PART_SHIELD, PART_PODS}) hit_do_damage(0, 14, 0, b, 1, 0, 5000);
    EXPECT_FLOAT_EQ(ata1[14].integrity, 1000);
}

TEST_F(Damage, KillsAndRanks) {
    // Quick game: killing a team-mate still promotes; the victim is demoted; both tallies count.
    sta2.game_type = GAME_QUICK;
    weapons_place_box_ataw(1, 1100, 0, -1000, 0);
    weapons_place_box_ataw(2, 1200, 0, -1000, 0);
    ata2[2].rank = 7;
    ata2[1].rank = 9;
    hit_do_damage(0, 1, 2, PART_BODY, 4, 0, 2000);
    EXPECT_FLOAT_EQ(ata1[1].integrity, DESTROYED_INTEGRITY);
    EXPECT_EQ(ata2[2].rank, 8);
    EXPECT_EQ(ata2[1].rank, 8);
    EXPECT_EQ(ast[SIDE_HUMAN].numkills, 1);
    EXPECT_EQ(ast[SIDE_ALIEN].numkills, 1);
    hit_do_damage(0, 1, 2, PART_BODY, 4, 0, 2000);  // a wreck takes nothing more
    EXPECT_EQ(ast[SIDE_HUMAN].numkills, 1);
    EXPECT_EQ(ata2[2].rank, 8);

    // The player's kill is announced.
    weapons_place_box_ataw(13, 3000, 0, -1000, 1);
    hit_do_damage(0, 13, 0, PART_BODY, 4, 0, 2000);
    EXPECT_EQ(spoken(), "Target destroyed.");

    // Campaign: the human attacker's rank in the transit table; a human defender's on its planet;
    // no promotion for a death by one's own landing, nor for an alien killer in the human tables.
    sta2.game_type = GAME_STRATEGIC;
    sta1.difficulty = 3;
    sta2.crnt_dep = 4;
    sta2.crnt_des = 9;
    trans_fleet_own[4] = SIDE_HUMAN;
    trans_fleet_ran[4][2] = 6;
    pla[9].fleet_ran[2] = 6;
    weapons_place_box_ataw(11, 3000, 0, -1000, 1);
    ata2[11].type = CLASS_NIGHTMARE3;
    hit_do_damage(0, 11, 2, PART_BODY, 4, 0, 5000);
    EXPECT_EQ(trans_fleet_ran[4][2], 7);
    trans_fleet_own[4] = SIDE_ALIEN;
    weapons_place_box_ataw(11, 3000, 0, -1000, 1);
    hit_do_damage(0, 11, 2, PART_BODY, 4, 0, 5000);
    EXPECT_EQ(pla[9].fleet_ran[2], 7);
    trans_fleet_own[4] = SIDE_HUMAN;
    weapons_place_box_ataw(3, 3000, 0, -1000, 0);
    trans_fleet_ran[4][3] = 6;
    hit_do_damage(0, 3, 3, PART_BODY, 27, 0, 5000);
    EXPECT_EQ(trans_fleet_ran[4][3], 6);
    weapons_place_box_ataw(3, 3000, 0, -1000, 0);
    trans_fleet_ran[4][12] = 6;
    hit_do_damage(0, 3, 12, PART_BODY, 18, 0, 5000);
    EXPECT_EQ(trans_fleet_ran[4][12], 6);
    EXPECT_EQ(ast[SIDE_HUMAN].numkills, 6);
}

TEST_F(Damage, ObjectsAndThePeersMachines) {
    weapons_place_object(4, 1000, 0, -1000, 0, 100);
    hit_do_damage(1, 4, 0, PART_BODY, 1, 0, 60);
    EXPECT_FLOAT_EQ(obj_xyzpa[4][4], 40);
    hit_do_damage(1, 4, 0, PART_BODY, 1, 0, 60);
    EXPECT_FLOAT_EQ(obj_xyzpa[4][4], 0);
    EXPECT_EQ(spoken(), "Object destroyed.");
    std::memset(mnw.verbal_string, 0, sizeof mnw.verbal_string);
    hit_do_damage(1, 4, 0, PART_BODY, 1, 0, 60);  // a ruin ignores further hits
    EXPECT_FLOAT_EQ(obj_xyzpa[4][4], 0);
    EXPECT_EQ(spoken(), "");
    hit_do_damage(1, OBJ_MAX, 0, PART_BODY, 1, 0, 60);  // out of the store: nothing
    hit_do_damage(0, 20, 0, PART_BODY, 1, 0, 60);

    // Two machines: destroying the peer's slot 12 on the battle screen sends its record once.
    sta2.game_type = GAME_TWO_MACHINE;
    weapons_place_box_ataw(12, 2000, 0, -2000, 1);
    weapons_place_box_ataw(3, 2000, 0, -2100, 0);
    const int sent = g_net_sent.count;
    hit_do_damage(0, 12, 0, PART_BODY, 4, 0, 5000);
    ASSERT_EQ(g_net_sent.count, sent + 1);
    EXPECT_STREQ(g_net_sent.tag, "ATA1");
    EXPECT_EQ(g_net_sent.index, 12);
    EXPECT_EQ(g_net_sent.length, 84);
    EXPECT_EQ(std::memcmp(g_net_sent.data, &ata1[12], 63), 0);  // the record as it lies
    EXPECT_FLOAT_EQ(ata1[12].integrity, DESTROYED_INTEGRITY);
    hit_do_damage(0, 3, 12, PART_BODY, 4, 0, 5000);  // a local machine: nothing sent
    EXPECT_EQ(g_net_sent.count, sent + 1);
}

// The record of a kill of the peer's machine can be lost on the way: it goes out again with each
// tenth-of-a-second pulse on the battle screen until a record from the peer, received after the
// kill, shows the machine destroyed there too.  A record that still shows it whole (sent before
// the peer learnt of it) does not stop the repeats, nor does the pulse's absence or another screen.
TEST_F(Damage, APeersKillGoesOutAgainUntilThePeerShowsIt) {
    sta2.game_type = GAME_TWO_MACHINE;
    mnw.win_mode = SCR_BATTLE;
    weapons_place_box_ataw(12, 2000, 0, -2000, 1);
    mnw.elapsed_time = 100;
    hit_do_damage(0, 12, 0, PART_BODY, 4, 0, 5000);
    ata1_struct kill{};
    std::memcpy(&kill, &ata1[12], sizeof kill);
    ASSERT_FLOAT_EQ(kill.integrity, DESTROYED_INTEGRITY);

    struct Step {
        bool pulse;
        int screen;
        bool peer_record;
        float peer_integrity;
        bool resent;
    };
    const Step steps[] = {
        {false, 0, false, 0, false},                  // no pulse this pass
        {true, 0, false, 0, true},                    // the pulse: the kill again
        {true, 4, false, 0, false},                   // not on the battle screen
        {true, 0, true, 3200, true},                  // the peer still shows it whole
        {true, 0, true, DESTROYED_INTEGRITY, false},  // the peer shows it destroyed: no more
        {true, 0, true, 3200, false},
    };
    for (const Step& st : steps) {
        mnw.elapsed_time += 0.1f;
        mnw.puff10 = st.pulse;
        mnw.win_mode = st.screen;
        if (st.peer_record) {
            ata1[12].integrity = st.peer_integrity;
            ata2[12].net_receive_time = mnw.elapsed_time;
        }
        const int sent = g_net_sent.count;
        ata1[12].x = 1234;  // moved by the peer's records since: the record goes out as first sent
        resend_kills();
        ASSERT_EQ(g_net_sent.count, sent + (st.resent ? 1 : 0))
            << st.pulse << " " << st.screen << " " << st.peer_integrity;
        if (st.resent) {
            EXPECT_STREQ(g_net_sent.tag, "ATA1");
            EXPECT_EQ(g_net_sent.index, 12);
            EXPECT_EQ(g_net_sent.slot, 1);
            EXPECT_EQ(std::memcmp(g_net_sent.data, &kill, 63), 0);
        }
    }
    mnw.puff10 = 0;
}

TEST_F(Damage, CracksOnThePlayersWindscreenAtMostTen) {
    for (int k = 0; k < 200; k++) hit_do_damage(0, 0, 12, PART_LEG0, 1, 0, 0.01f);
    EXPECT_EQ(scn.windamNEXT, 10);
    for (int k = 0; k < 10; k++) {
        EXPECT_GE(scn.windamsiz[k], 10);
        EXPECT_LE(scn.windamx[k], 1024);
    }
}

}  // namespace
