// The start of a battle on the city planets: whatever the game type and the seed, no machine
// starts inside a building, and none is wrecked by the first seconds of standing there.  Between
// two machines, the other machine's ATAW that its records brought before the battle enters the
// battle only with its records of the battle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "battle/battle_services.h"
#include "records/net_records.h"
#include "net/net_services.h"
#include "setup/init_ataw.h"
#include "records/world_records.h"
#include "support/battle_harness.h"
#include "support/net_tap.h"
#include "util/game_strings.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"

namespace {

// The first standing building whose footprint the machine in slot a overlaps, or -1.
int building_under(int a) {
    const ata1_struct& s1 = ata1[a];
    const ata2_struct& s2 = ata2[a];
    for (int o = 0; o < obj_max_use; ++o) {
        if (obj_xyzpa[o][4] <= 1.1f) continue;
        const float ox = obj_xyzpa[o][0], oz = obj_xyzpa[o][2];
        const float* d = obj_dxyz[o];
        if (s1.x + s2.bnd_box[0][1] > ox + d[0] && s1.x + s2.bnd_box[0][0] < ox + d[1] &&
            s1.z + s2.bnd_box[0][5] > oz + d[4] && s1.z + s2.bnd_box[0][4] < oz + d[5])
            return o;
    }
    return -1;
}

struct start_case {
    const char* name;
    int game_type;
    int win_mode;
    const char* us;  // the address texts that choose the two machines' halves
    const char* them;
};

TEST(BattleStart, NoMachineStartsInsideABuildingOrWrecked) {
    const start_case cases[] = {{"quick game", GAME_QUICK, SCR_BATTLE, "", ""},
                                {"two machines, west", GAME_TWO_MACHINE, SCR_BATTLE, "10.0.0.1", "10.0.0.2"},
                                {"two machines, east", GAME_TWO_MACHINE, SCR_BATTLE, "10.0.0.2", "10.0.0.1"},
                                {"title screen", GAME_QUICK, SCR_INTRO, "", ""}};
    for (const char* planet : {"ter_c_meridian", "ter_c_harbour", "ter_d_ashfall", "ter_d_ruin"})
        for (const start_case& c : cases)
            for (uint32_t seed = 1; seed <= 6; ++seed) {
                SCOPED_TRACE(std::string(planet) + ", " + c.name + ", seed " + std::to_string(seed));
                bh::options o;
                o.seed = seed;
                o.game_type = c.game_type;
                o.win_mode = c.win_mode;
                o.check = false;
                bh::begin(o);
                C_to_C(c.us, net.str_ipad_us);
                C_to_C(c.them, net.str_ipad_them[1]);
                if (c.win_mode == SCR_INTRO) {
                    ASSERT_TRUE(bh::title_fleets(5, planet));
                } else {
                    // every other human class, and the first five alien classes against them
                    for (int k = 0; k < 5; ++k) bh::build(k, CLASS_GENESIS + 2 * k, 0, {WPN_VULCAN, WPN_VULCAN});
                    if (c.game_type == GAME_QUICK)
                        for (int k = 0; k < 5; ++k) bh::build(SIDE_SLOTS + k, FIRST_ALIEN_CLASS + k, 1, {});
                    ASSERT_TRUE(bh::load_planet(planet));
                }
                for (int a = 0; a < ATAW_SLOTS; ++a)
                    if (ata2[a].type != NO_CLASS) {
                        EXPECT_EQ(building_under(a), -1) << "slot " << a;
                    }
                bh::step(200);
                for (int a = 0; a < ATAW_SLOTS; ++a)
                    if (ata2[a].type != NO_CLASS) {
                        EXPECT_GT(ata1[a].integrity, 0) << "slot " << a;
                    }
                bh::end();
            }
}

// The other machine goes into the battle first: its records reach this machine while this one is
// still on the Arm ATAW screen, which rebuilds every slot each pass and so clears the place of the
// ATAW they brought.  This machine's battle must not start with that ATAW standing nowhere (at the
// origin, where the first step drops it underground at the corner of the battle area and wrecks
// it, and the record of that wreck tells the other machine that its own ATAW was destroyed): it
// comes into the battle where the other machine's first record of the battle puts it.
TEST(BattleStart, TheOtherMachinesAtawEntersWithItsRecordsOfTheBattle) {
    for (const char* planet : {"proving_grounds", "ter_h_highland", "ter_d_ruin"}) {
        SCOPED_TRACE(planet);
        bh::options o;
        o.game_type = GAME_TWO_MACHINE;
        o.win_mode = SCR_ARMATAW;
        o.check = false;
        bh::begin(o);
        C_to_C("10.0.0.1", net.str_ipad_us);
        C_to_C("10.0.0.2", net.str_ipad_them[1]);
        bh::build(0, CLASS_ATLANTIC, 1, {WPN_VULCAN, WPN_VULCAN});
        ASSERT_TRUE(bh::load_planet(planet));  // the world the set-up screens show
        // the other machine's command ATAW in battle, in its half, as its record tells
        bh::build(10, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
        ata1_ata2(&ata1[10], &ata2[10], 1);
        ata1_struct r = ata1[10];
        set_ataw_geo(10, NO_CLASS);
        r.x = 14372;
        r.z = -12775;
        r.y = find_local_y(-1, r.x, r.z, "test") + 3;
        net_ata1_rcv = r;
        handle_ATA1(0);
        ASSERT_EQ(ata2[10].type, 1);
        set_ataw_geo(10, ata2[10].type);  // the Arm ATAW screen's pass

        // this machine launches; for a while no record of the other machine comes
        mnw.win_mode = SCR_BATTLE;
        ASSERT_TRUE(bh::load_planet(planet));
        const int sent = g_net_sent.count;
        bh::step(40);
        EXPECT_EQ(g_net_sent.count, sent) << "no record of a destroyed ATAW goes to the other machine";
        EXPECT_GT(ata1[0].integrity, 0);
        EXPECT_FALSE(ata2[10].type != NO_CLASS && ata1[10].integrity < 0) << "no wreck of the other machine's ATAW";

        // its first record of the battle puts it where the other machine has it, whole
        r.x += 5;
        net_ata1_rcv = r;
        handle_ATA1(0);
        bh::step(40);
        EXPECT_EQ(ata2[10].type, 1);
        EXPECT_NEAR(ata1[10].x, r.x, 20);
        EXPECT_NEAR(ata1[10].z, r.z, 20);
        EXPECT_GT(ata1[10].integrity, 0);
        EXPECT_EQ(g_net_sent.count, sent);
        bh::end();
    }
}

}  // namespace

// Two machines on the ruined city: the player switches the autopilot on as the battle starts,
// and it walks toward the other machine's command ATAW among the rubble that it steers round, at
// the frame rate of a busy machine.  The two stand where the halves' drop points once put them,
// 3.2 km apart across the city (the drop points themselves are drawn from the battle's stream).
TEST(BattleStart, TheAutopilotCrossesARuinedCityToTheOtherMachine) {
    for (const char* planet : {"ter_d_ruin"})
        for (int half = 0; half < 2; ++half) {
            const char* us = half ? "10.0.0.2" : "10.0.0.1";
            const char* them = half ? "10.0.0.1" : "10.0.0.2";
            SCOPED_TRACE(std::string(planet) + (half ? ", east" : ", west"));
            const float west = 11050, east = 14250, z = -12850;
            const float bx = half ? west : east, bz = z;
            bh::options o;
            o.game_type = GAME_TWO_MACHINE;
            o.frame = 0.05f;
            o.check = false;
            o.pilots = true;
            bh::begin(o);
            C_to_C(us, net.str_ipad_us);
            C_to_C(them, net.str_ipad_them[1]);
            bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN}, 2, 1, 1);
            bh::build(10, CLASS_ATLANTIC, 1, {WPN_VULCAN, WPN_VULCAN}, 2, 1, 1);
            ASSERT_TRUE(bh::load_planet(planet));
            bh::place(0, half ? east : west, z, 0);
            bh::place(10, bx, bz, 0);  // as its first record of the battle puts it
            msc.otto = 1;
            const float d0 = std::hypot(ata1[0].x - bx, ata1[0].z - bz);
            ASSERT_GT(d0, 1500);
            bh::step(int(60 / o.frame));
            const float d1 = std::hypot(ata1[0].x - bx, ata1[0].z - bz);
            printf("%s %s: %.0f m closer in 60 s\n", planet, half ? "east" : "west", d0 - d1);
            // the machine walks some 50 km/h on open ground: well over half of that among the ruins
            EXPECT_GT(d0 - d1, 60 * 8.0f) << "from " << d0 << " m to " << d1 << " m";
            EXPECT_GT(ata1[0].integrity, 0);
            bh::end();
        }
}
