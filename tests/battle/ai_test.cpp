// Computer pilots: their rules one frame at a time (weapon choice, ramming, orders, standoff,
// throttle, fire windows, jets, lead and circling), the obstacle steering and the clear-shot tests,
// the wingman keys, and whole battles flown by them from start to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "battle/ai.h"
#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/world_records.h"
#include "shell/key_commands.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "support/battle_harness.h"
#include "util/numeric.h"
#include "util/random.h"

namespace {

constexpr float DEG = 3.1415927f / 180.0f;

// The per-slot values the frame works out before the pilots fly (power, shield, cloak).
void upkeep() {
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (ata2[a].type == NO_CLASS) continue;
        msv.power_rat[a] = ata2[a].bat_stor / bat_stor[ata2[a].bat_stor_i];
        msv.has_working_shield[a] = ata1[a].shield_left > 0;
        msv.has_working_cloak[a] = 0;
        for (int w = 0; w < ata2[a].wpnDIM; ++w)
            if (ata2[a].wpn_opt[w] == 15 && ata2[a].integrity_wpn[w] > 0) msv.has_working_cloak[a] = 1;
    }
}

// The heading the last pilot frame started from (a shot's recoil may turn the machine).
float flown_psi = 0;

// One pilot frame for slot a against its targ_a at horizontal distance d (no target: 25600).
void fly(int a) {
    upkeep();
    flown_psi = ata1[a].psi;
    const int t = ata2[a].targ_a;
    const bool has = t != a;
    const float d = has ? pythag(ata1[t].x - ata1[a].x, ata1[t].z - ata1[a].z) : 25600;
    ai_pilot(a, has ? 1 : 0, d);
}

// The course the pilot chose this frame, from its turn demand before the frame's clamp.
float course_of(int a) { return flown_psi + ata1[a].psidot_cha_req_RAT * 5; }

bool fired(int a) { return ata2[a].wpn_ready_time[ata2[a].wpn_sel] > mnw.elapsed_time; }

// A block 80 m ahead of slot a (heading north) whose footprint, grown by the machine's shield
// radius, has its nearer corners at the bearings right and left (degrees).
void block_ahead(int a, float right, float left) {
    const float r = ata2[a].shield_rad, D = 80;
    const float x = ata1[a].x, z = ata1[a].z;
    bh::building(0, x, z - D - r - 10, -D * std::tan(-left * DEG) + r, D * std::tan(right * DEG) - r, -10, 10, 30);
}

class Pilot : public testing::Test {
public:
    void SetUp() override {
        bh::options o;
        o.pilots = true;
        bh::begin(o);
        bh::flat_ground(100);
        mnw.elapsed_time = 100;
    }
    void TearDown() override { bh::end(); }
    // The pilot: a human-built machine on the enemy side (slot 10), heading psi at (5000, -5000),
    // with rank 10 (no wobble); its target the player's slot 0, d metres away on bearing b.
    static void duel(std::initializer_list<int> weapons, float d, float b = 0, float psi = 0,
                     int cls = CLASS_ATLANTIC) {
        bh::build(10, cls, 1, weapons);
        ata2[10].rank = 10;
        bh::place(10, 5000, -5000, psi);
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
        bh::place(0, 5000 + d * std::sin(b * DEG), -5000 - d * std::cos(b * DEG), 0);
        ata2[10].targ_a = 0;
    }
    // Turret laid on the aim point the pilot asks for (it pitches as demanded, yaw as it stands).
    static void lay_turret(int a) {
        fly(a);
        ata2[a].the_tur = ata1[a].thepos_tur_req_DEG;
        for (int w = 0; w < ATAW_MOUNTS; ++w) ata2[a].wpn_ready_time[w] = 0;
    }
};

TEST_F(Pilot, RulesFromTheNumbers) {
    struct Case {
        const char* name;
        std::function<void(Pilot&)> setup;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"no usable weapon: it rams with its shield up whatever the battery",
         [](Pilot& p) {
             Pilot::duel({1, 9}, 1000, 0, 10);
             ata2[10].integrity_wpn[0] = -1;  // the autocannon is gone; the generator remains
             ata2[10].bat_stor = 0.01f * bat_stor[ata2[10].bat_stor_i];
         },
         [] {
             EXPECT_EQ(ata2[10].cloak_on, 0);
             EXPECT_EQ(ata2[10].shield_on, 1);
             EXPECT_NEAR(course_of(10), 0, 1e-3);                           // straight at the target, no circling
             EXPECT_NEAR(ata1[10].thrott_cha_req_RAT, 2.5f * 0.01f, 1e-4);  // the battery still caps it
         }},
        {"an empty magazine counts as no weapon",
         [](Pilot& p) {
             Pilot::duel({1, 1}, 1000, 0, 10);
             ata2[10].wpn_ammo[0] = ata2[10].wpn_ammo[1] = 0;
         },
         [] {
             EXPECT_NEAR(course_of(10), 0, 1e-3);
             EXPECT_NEAR(ata1[10].thrott_cha_req_RAT, 1.25f * std::cos(10 * DEG), 1e-4);
         }},
        {"the mortar pilot circles at 625 m",
         [](Pilot& p) {
             Pilot::duel({7, 1}, 1000);
         },
         [] {
             EXPECT_NEAR(course_of(10), 39, 1e-3);  // asin(625 / 1000) rounded
             EXPECT_EQ(ata2[10].wpn_sel, 0);
         }},
        {"inside 500 m the mortar is not chosen, and inside 625 m it swings out",
         [](Pilot& p) {
             Pilot::duel({7, 1}, 400);
         },
         [] {
             EXPECT_EQ(ata2[10].wpn_sel, 1);
             EXPECT_NEAR(course_of(10), 180 - 90 * 400.0f / 625, 1e-2);
         }},
        {"the most damaging usable weapon sets the circle, the readiest that reaches fires",
         [](Pilot& p) {
             Pilot::duel({1, 11}, 500);
             ata2[10].wpn_ready_time[1] = 200;
         },
         [] {
             EXPECT_EQ(ata2[10].wpn_sel, 0);                                            // the Hi-Cap Laser reloads
             EXPECT_NEAR(course_of(10), 180 - 90 * 500 / (0.25f * wpn_ran[11]), 1e-2);  // inside 600 m
         }},
        {"a battery below half caps the throttle",
         [](Pilot& p) {
             Pilot::duel({1, 1}, 5000);
             ata2[10].bat_stor = 0.3f * bat_stor[ata2[10].bat_stor_i];
         },
         [] { EXPECT_NEAR(ata1[10].thrott_cha_req_RAT, 0.75f, 1e-4); }},
        {"an empty battery stands",
         [](Pilot& p) {
             Pilot::duel({1, 1}, 5000);
             ata2[10].bat_stor = 0;
         },
         [] { EXPECT_EQ(ata1[10].thrott_cha_req_RAT, 0); }},
        {"full battery: full throttle along the course",
         [](Pilot& p) {
             Pilot::duel({1, 1}, 5000);
         },
         [] { EXPECT_NEAR(ata1[10].thrott_cha_req_RAT, 1.25f * std::cos(2 * DEG), 1e-4); }},
        {"a block across the heading, its nearer edge 5 degrees right: half throttle along that edge",
         [](Pilot& p) {
             Pilot::duel({1, 1}, 5000);
             block_ahead(10, 5, -40);
         },
         [] {
             EXPECT_NEAR(course_of(10), 5, 0.5);
             EXPECT_NEAR(ata1[10].thrott_cha_req_RAT, 0.5f * std::cos(course_of(10) * DEG), 1e-3);
         }},
        {"... its nearer edge 25 degrees right: half throttle while turning onto it",
         [](Pilot& p) {
             Pilot::duel({1, 1}, 5000);
             block_ahead(10, 25, -50);
         },
         [] { EXPECT_NEAR(ata1[10].thrott_cha_req_RAT, 0.5f * std::cos(25 * DEG), 1e-3); }},
        {"a cloaking pod: cloaked while the target is out of reach, the shield then off",
         [](Pilot& p) {
             Pilot::duel({1, 15}, 1000);
         },
         [] {
             EXPECT_EQ(ata2[10].cloak_on, 1);
             EXPECT_EQ(ata2[10].shield_on, 0);
         }},
        {"... visible again once the target is within reach, the shield up",
         [](Pilot& p) {
             Pilot::duel({1, 15}, 500);
             ata1[10].shield_left = 1000;
         },
         [] {
             EXPECT_EQ(ata2[10].cloak_on, 0);
             EXPECT_EQ(ata2[10].shield_on, 1);
         }},
        {"... and for 10 s after a shot",
         [](Pilot& p) {
             Pilot::duel({1, 15}, 1000);
             ata2[10].visible_time = mnw.elapsed_time + 5;
         },
         [] { EXPECT_EQ(ata2[10].cloak_on, 0); }},
        {"the shield stays down on a battery at 5 %",
         [](Pilot& p) {
             Pilot::duel({1, 1}, 500);
             ata1[10].shield_left = 1000;
             ata2[10].bat_stor = 0.05f * bat_stor[ata2[10].bat_stor_i];
         },
         [] { EXPECT_EQ(ata2[10].shield_on, 0); }},
        {"an enemy without a target walks straight to the player's lander",
         [](Pilot& p) {
             Pilot::duel({1, 1}, 1000);
             ata2[10].targ_a = 10;
             msc.lan_x[0] = 5000 + 3000;
             msc.lan_z[0] = -5000;
         },
         [] {
             EXPECT_NEAR(course_of(10), 90, 1e-3);
             EXPECT_EQ(ata1[10].thrott_cha_req_RAT, 0);  // heading north, the course east
         }},
        {"it stops by its lander",
         [](Pilot& p) {
             Pilot::duel({1, 1}, 1000);
             ata2[10].targ_a = 10;
             msc.lan_x[0] = 5000;
             msc.lan_z[0] = -5000 - 9;
         },
         [] { EXPECT_EQ(ata1[10].thrott_cha_req_RAT, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.setup(*this);
        fly(10);
        c.check();
        EXPECT_TRUE(std::isfinite(ata1[10].psipos_tur_req_DEG));
    }
}

TEST_F(Pilot, AWingmanWhoseTargetIsGoneFormsUpInTheSameFrame) {
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    bh::place(0, 5000, -5000, 0);
    bh::build(1, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    bh::place(1, 5300, -5000, 0);
    ata2[1].attack_mode = ATTACK_MY_TARGET;
    ata2[1].targ_a = 1;
    fly(1);
    EXPECT_EQ(ata2[1].attack_mode, 7);
    // formed up 100 m ahead of the player, 50 m to its right per slot
    EXPECT_NEAR(course_of(1), std::atan2(5050 - 5300.0f, 100.0f) / DEG, 1e-3);
}

// Without an enemy anywhere the player's machine on the autopilot heads for the other side's
// set-down point (its own drop point once the battle is won), sweeping its turret by 5 and 20
// degrees; a wingman under order 5 forms up and sweeps by 15 and 60.
TEST_F(Pilot, NoEnemyInSight) {
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    bh::place(0, 5000, -5000, 0);
    bh::build(1, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    bh::place(1, 5300, -5000, 0);
    ata2[0].targ_a = 0;
    ata2[1].targ_a = 1;
    ata2[1].attack_mode = ATTACK_AT_WILL;
    sta2.fix_xyz[1][0] = 8000;  // east
    sta2.fix_xyz[1][2] = -5000;
    sta2.fix_xyz[0][0] = 5000;  // south
    sta2.fix_xyz[0][2] = -2000;
    const float t = mnw.elapsed_time;
    fly(0);
    EXPECT_NEAR(course_of(0), 90, 1e-3);
    EXPECT_NEAR(ata1[0].psipos_tur_req_DEG, std::sin(t * 0.3f) * 20, 1e-3);
    EXPECT_NEAR(ata1[0].thepos_tur_req_DEG, std::sin(t) * 5, 1e-3);
    sta2.success = 1;
    fly(0);
    EXPECT_NEAR(std::fabs(fltwrap(course_of(0), -180, 180)), 180, 1e-3);
    fly(1);
    EXPECT_EQ(ata2[1].attack_mode, 5);
    EXPECT_NEAR(course_of(1), std::atan2(5050 - 5300.0f, 100.0f) / DEG, 1e-3);
    EXPECT_NEAR(ata1[1].psipos_tur_req_DEG, std::sin((5 + t) * 0.3f) * 60, 1e-3);
    EXPECT_NEAR(ata1[1].thepos_tur_req_DEG, std::sin(5 + t) * 15, 1e-3);
}

TEST_F(Pilot, FireWindowsByWeaponAndRank) {
    struct Case {
        const char* name;
        int weapon, rank;
        float d, off;  // target distance and its bearing off the turret's line, degrees
        bool fires;
    } cases[] = {
        {"Seeker inside 20 degrees", 8, 10, 1000, 19.5f, true},
        {"Seeker outside", 8, 10, 1000, 20.5f, false},
        {"Gatling Laser inside half a degree", 10, 10, 800, 0.4f, true},
        {"Gatling Laser outside", 10, 10, 800, 0.6f, false},
        {"Autocannon", 1, 10, 500, 1.4f, true},
        {"Flame Thrower", 3, 10, 100, 4.5f, true},
        {"Pulse Laser", 4, 10, 1000, 0.5f, false},
        {"rank 0: the wobble widens the window by 4 degrees", 10, 0, 800, 4.4f, true},
        {"rank 0, beyond the wobble", 10, 0, 800, 4.6f, false},
        {"out of range", 1, 10, 700, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        mnw.elapsed_time = 100 * 3.1415927f + 3.1415927f / 2;  // the wobble at its full swing
        duel({c.weapon, c.weapon}, c.d, 0, 0);
        ata2[10].rank = c.rank;
        lay_turret(10);
        ata2[10].psi_tur = -c.off;  // the turret looks that far to the left of the target
        fly(10);
        EXPECT_EQ(fired(10), c.fires);
    }
}

TEST_F(Pilot, TheMortarTriesAShotAboutOnceASecond) {
    duel({7, 7}, 1000);
    int shots = 0;
    for (int k = 0; k < 400; ++k) {  // 20 s
        mnw.elapsed_time += mnw.prd;
        ata2[10].the_tur = 0;
        fly(10);
        ata2[10].the_tur = ata1[10].thepos_tur_req_DEG;
        ata2[10].psi_tur = 0;
        const int before = ata2[10].wpn_ammo[0] + ata2[10].wpn_ammo[1];
        fly(10);
        if (ata2[10].wpn_ammo[0] + ata2[10].wpn_ammo[1] < before) ++shots;  // both mortars at once
    }
    // a try in one frame of twenty, and half a second of reloading after each shot
    EXPECT_GT(shots, 6);
    EXPECT_LT(shots, 24);
}

TEST_F(Pilot, JetRules) {
    struct Case {
        const char* name;
        float d, course_off;  // move point distance and its bearing off the heading
        float lift, vy;
        int burning;  // jet_mode before the frame
        bool water_ahead, in_water;
        int mode;  // jet_mode after
    } cases[] = {
        {"far, on course, on the ground: straight up", 5000, 0, 0, 0, JETS_OFF, false, false, JETS_UP},
        {"airborne below the cruise band: up and forward", 5000, 0, 30, 0, JETS_OFF, false, false, JETS_FORWARD},
        {"airborne above it: coasting", 5000, 0, 60, 0, JETS_OFF, false, false, JETS_OFF},
        {"airborne and sinking fast: up and forward", 5000, 0, 60, -21, JETS_OFF, false, false, JETS_FORWARD},
        {"water within 500 m cancels the jump", 5000, 0, 0, 0, JETS_OFF, true, false, JETS_OFF},
        {"off course: no jump", 5000, 40, 0, 0, JETS_OFF, false, false, JETS_OFF},
        {"near: no jump", 200, 0, 0, 0, JETS_OFF, false, false, JETS_OFF},
        {"standing in water always jumps", 200, 40, 0, 0, JETS_OFF, false, true, JETS_UP},
        {"falling faster than 20 m/s brakes", 200, 40, 40, -21, JETS_OFF, false, false, JETS_UP},
        {"falling at 18 m/s does not", 200, 40, 40, -18, JETS_OFF, false, false, JETS_OFF},
        {"unless the jets already burn (15 m/s)", 200, 40, 40, -18, JETS_FORWARD, false, false, JETS_UP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // an enemy pilot without a target heading for the lander; autocannons and a full jet pack
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
        bh::place(0, 20000, -20000, 0);
        bh::build(10, CLASS_ATLANTIC, 1, {WPN_VULCAN, WPN_VULCAN}, 0, 0, 0, 0, 2);
        ata2[10].rank = 10;
        bh::place(10, 5000, -5000, 0, c.lift);
        ata2[10].targ_a = 10;
        msc.lan_x[0] = 5000 + c.d * std::sin(c.course_off * DEG);
        msc.lan_z[0] = -5000 - c.d * std::cos(c.course_off * DEG);
        ata2[10].thro_act = 1;
        ata2[10].vy_wrl = c.vy;
        ata2[10].jet_mode = c.burning;
        ata2[10].in_water = c.in_water;
        if (c.water_ahead) landuse[100][104] = LU_WATER;  // 200 m north of cell (100, 100)
        fly(10);
        EXPECT_EQ(ata2[10].jet_mode, c.mode);
        if (c.mode != JETS_OFF) {
            EXPECT_FLOAT_EQ(ata2[10].jet_timeout, mnw.elapsed_time + 0.5f);
        }
    }
}

TEST(PilotLead, LeadTimesAndTheFlameBeyondItsReach) {
    EXPECT_FLOAT_EQ(ai_lead_time(1, 600), 1);      // the autocannon flies 600 m/s
    EXPECT_FLOAT_EQ(ai_lead_time(4, 1500), 0.5f);  // the pulse laser 3000 m/s
    EXPECT_EQ(ai_lead_time(7, 1000), 0);           // mortars, missiles and guided rounds get none
    EXPECT_EQ(ai_lead_time(8, 1000), 0);
    const float f = ai_lead_time(3, 100);  // the flame slows on its way
    EXPECT_GT(f, 100.0f / 300);
    EXPECT_LT(f, 100.0f / 130);
    // Sweep the flame thrower from inside its reach to far beyond it, through the distance at which
    // it would come to a standstill: every lead is a real time, and none beyond the standstill.
    for (float D = 100; D < 400; D = std::nextafter(D, 1e9f) + (std::fabs(D - 270) < 0.01f ? 0 : 0.25f)) {
        const float t = ai_lead_time(3, D);
        ASSERT_TRUE(std::isfinite(t)) << D;
        ASSERT_GE(t, 0) << D;
        ASSERT_LT(t, 5) << D;
        if (D > 270.01f) {
            ASSERT_EQ(t, 0) << D;
        }
    }
}

TEST_F(Pilot, AFlameThrowerPilotBeyondItsReachAimsAtTheTarget) {
    for (float d : {150.0f, 270.0f, 300.0f, 2000.0f}) {
        SCOPED_TRACE(d);
        duel({3, 3}, d, 45);
        ata2[0].vx_wrl_ave = 20;  // the target runs east
        fly(10);
        EXPECT_TRUE(std::isfinite(ata1[10].psipos_tur_req_DEG));
        EXPECT_TRUE(std::isfinite(ata1[10].thepos_tur_req_DEG));
        EXPECT_TRUE(std::isfinite(ata1[10].psidot_cha_req_RAT));
        if (d > 270) {
            EXPECT_NEAR(ata1[10].psipos_tur_req_DEG, 45, 1e-3);
        }  // no lead: at the target
    }
}

TEST_F(Pilot, CirclingDirectionAndItsReversal) {
    // The first generator state after s whose next draw in 0..1 falls below (or above) 0.05.
    auto state_for = [](bool low) {
        for (uint32_t s = 1;; ++s) {
            rand_set_state(s);
            if ((fltrand(0, 1) < 0.05f) == low) return s;
        }
    };
    struct Case {
        const char* name;
        int cw;
        float centre_bearing;  // of the combat centre from the pilot
        bool pulse, lucky;
        int cw_after;
    } cases[] = {
        {"counter-clockwise, the centre on the far side of the circle", 0, -60, true, true, 1},
        {"counter-clockwise, the centre ahead of its course", 0, 60, true, true, 0},
        {"clockwise, the centre on the far side", 1, 60, true, true, 0},
        {"no pulse, no change", 0, -60, false, true, 0},
        {"nineteen times in twenty, no change", 0, -60, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        duel({1, 1}, 1000, 0, 0);  // target due north; circling at 150 m gives an offset of 9
        sta2.combat_cntrX = 5000 + 5000 * std::sin(c.centre_bearing * DEG);
        sta2.combat_cntrZ = -5000 - 5000 * std::cos(c.centre_bearing * DEG);
        ai_set_circling(10, c.cw);
        mnw.puff01 = c.pulse;
        rand_set_state(state_for(c.lucky));
        fly(10);
        EXPECT_EQ(ai_circling(10), c.cw_after);
        // counter-clockwise keeps the target on the left: the course lies right of the bearing
        EXPECT_NEAR(course_of(10), c.cw_after ? -9 : 9, 1e-3);
    }
}

// ---- steering -------------------------------------------------------------------------------

class Steering : public Pilot {
protected:
    // The pilot (slot 10) at (5000, -5000) heading psi, about to steer the course vec.
    static ai_course steer(float vec, float psi = 0, float dis = 1000) {
        ata1[10].psi = psi;
        ai_course c{vec, dis, 0};
        steer_obstacles(10, c);
        return c;
    }
    static void pilot() {
        bh::build(10, CLASS_ATLANTIC, 1, {WPN_VULCAN, WPN_VULCAN});
        bh::place(10, 5000, -5000, 0);
        ata2[10].targ_a = 10;
    }
    static void other(int t, float d, float b) {
        bh::build(t, CLASS_ATLANTIC, t < 10 ? 0 : 1, {WPN_VULCAN, WPN_VULCAN});
        bh::place(t, 5000 + d * std::sin(b * DEG), -5000 - d * std::cos(b * DEG), 0);
    }
};

TEST_F(Steering, AroundOtherATAWs) {
    struct Case {
        const char* name;
        float d, b, vec, psi;
        bool wreck, is_target;
        float vec_after, dis_after;
        int blocked;
    } cases[] = {
        {"100 m straight ahead: 70 degrees aside and stop", 100, 0, 0, 0, false, false, 70, 0, 1},
        {"heading beyond 52.5 degrees of it: no stop", 100, 0, 0, 53, false, false, 70, 1000, 1},
        {"the course left of it turns left", 100, 10, 5, 0, false, false, 10 - 70 + 360, 0, 1},
        {"outside the danger width", 100, 75, 0, 0, false, false, 0, 1000, 0},
        {"exactly 200 m: ignored", 200, 0, 0, 0, false, false, 0, 1000, 0},
        {"a wreck is avoided", 100, 0, 0, 0, true, false, 70, 0, 1},
        {"its own target is not", 100, 0, 0, 0, false, true, 0, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        pilot();
        other(11, c.d, c.b);
        if (c.wreck) ata1[11].integrity = DESTROYED_INTEGRITY;
        if (c.is_target) ata2[10].targ_a = 11;
        const ai_course r = steer(c.vec, c.psi);
        EXPECT_NEAR(r.vec_to_move, c.vec_after, 1e-3);
        EXPECT_EQ(r.dis_to_move, c.dis_after);
        EXPECT_EQ(r.blocked, c.blocked);
    }
    // The player's own machine on the autopilot walks through its side.
    TearDown();
    SetUp();
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    bh::place(0, 5000, -5000, 0);
    ata2[0].targ_a = 0;
    other(1, 100, 0);
    ai_course c{0, 1000, 0};
    steer_obstacles(0, c);
    EXPECT_EQ(c.blocked, 0);
}

TEST_F(Steering, AroundBuildings) {
    pilot();
    const float r = ata2[10].shield_rad;
    // A block 40 m wide 100 m ahead, a little right of the heading: the nearer side is the left.
    bh::building(0, 5010, -5100, -20, 20, -10, 10, 30);
    ai_course c = steer(0);
    EXPECT_EQ(c.blocked, 1);
    EXPECT_NEAR(c.vec_to_move, std::atan2(-10 - r, 90 - r) / DEG + 360, 1e-3);
    // All corners right of the heading: no steering however close.
    obj_xyzpa[0][0] = 5000 + 20 + r + 1;
    obj_index_invalidate();
    c = steer(0);
    EXPECT_EQ(c.blocked, 0);
    EXPECT_EQ(c.vec_to_move, 0);
    // A span overhead is no obstacle; one whose bottom is below the machine's top is.
    obj_xyzpa[0][0] = 5010;
    const float top = ata1[10].y + ata2[10].bnd_box[0][3];
    obj_xyzpa[0][1] = top + 1;
    EXPECT_EQ(steer(0).blocked, 0);
    obj_xyzpa[0][1] = top - 1;
    EXPECT_EQ(steer(0).blocked, 1);
    // Of two across the heading the one with the smaller gap steers: a wide one nearer, to the
    // right this time.
    obj_xyzpa[0][1] = 100;
    bh::building(1, 4990, -5060, -30, 30, -5, 5, 30);
    c = steer(0);
    EXPECT_NEAR(c.vec_to_move, std::atan2(4990 + 30 + r - 5000, 60 - 5 - r) / DEG, 1e-3);
    // Standing within the grown footprint (on rubble): no edge to steer for, the course stands.
    obj_xyzpa[0][1] = 100;
    for (int o : {0, 1}) obj_xyzpa[o][2] = -5000 - 1000;
    bh::building(2, 5000 + r, -5000 + r, -40, 40, -40, 40, 3, 0);
    c = steer(0);
    EXPECT_EQ(c.blocked, 0);
    EXPECT_EQ(c.vec_to_move, 0);
    obj_xyzpa[2][2] = -5000 - 40 - r - 10;  // just ahead of it instead: steered round
    EXPECT_EQ(steer(0).blocked, 1);
    obj_xyzpa[2][2] = -10000;
    obj_index_invalidate();
    // Just behind the machine, its corners on both sides of the direction behind it: not across
    // the heading (as corners on both sides of the heading, wrapped, they would lie more than a
    // half turn apart), whichever way it turns.
    bh::building(3, 5000, -5000 + 40 + r + 5, -40, 40, -40, 40, 20, 0);
    for (float psi : {0.0f, 30.0f, -60.0f}) {
        SCOPED_TRACE(psi);
        c = steer(0, psi);
        EXPECT_EQ(c.blocked, 0);
        EXPECT_EQ(c.vec_to_move, 0);
    }
    EXPECT_EQ(steer(180, 180).blocked, 1);  // turned toward it, it is ahead again
    obj_xyzpa[3][2] = -10000;
    obj_index_invalidate();
    // Nothing within 250 m of gap counts.
    for (int o : {0, 1}) obj_xyzpa[o][2] = -5000 - 400;
    obj_index_invalidate();
    EXPECT_EQ(steer(0).blocked, 0);
}

TEST_F(Steering, AwayFromWater) {
    pilot();  // at cell (100, 100)
    // A lake 400 m north and north-east: the course turns clockwise in 30-degree steps.
    for (int i = 100; i <= 108; ++i)
        for (int j = 106; j <= 110; ++j) landuse[i][j] = LU_WATER;
    ai_course c = steer(0);
    EXPECT_NEAR(c.vec_to_move, 60, 1e-3);
    EXPECT_EQ(c.blocked, 0);  // the water rule leaves the circling alone
    // An island: every try is wet and the course comes round to where it started.
    for (int i = 80; i <= 120; ++i)
        for (int j = 80; j <= 120; ++j) landuse[i][j] = (i == 100 && j == 100) ? 48 : LU_WATER;
    EXPECT_NEAR(steer(10).vec_to_move, 370, 1e-3);
    // At the map's edge the probe stays on the grid.
    for (auto& row : landuse)
        for (int& u : row) u = 48;
    ata1[10].x = 10;
    ata1[10].z = -10;
    landuse[1][8] = LU_WATER;
    EXPECT_NEAR(steer(0).vec_to_move, 30, 1e-3);
    EXPECT_NEAR(steer(270).vec_to_move, 270, 1e-3);  // the probe west of cell (0, 0) is held at (1, 1)
}

// ---- clear shot -------------------------------------------------------------------------------

TEST_F(Steering, ClearShot) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        bool clear;
    } cases[] = {
        {"an open line", [] {}, true},
        {"an ATAW in the line",
         [] {
             bh::build(11, CLASS_ATLANTIC, 1, {WPN_VULCAN, WPN_VULCAN});
             bh::place(11, 5000, -5400, 0);
         },
         false},
        {"a wreck in the line",
         [] {
             bh::build(11, CLASS_ATLANTIC, 1, {WPN_VULCAN, WPN_VULCAN});
             bh::place(11, 5000, -5400, 0);
             ata1[11].integrity = DESTROYED_INTEGRITY;
         },
         false},
        {"an ATAW aside",
         [] {
             bh::build(11, CLASS_ATLANTIC, 1, {WPN_VULCAN, WPN_VULCAN});
             bh::place(11, 5100, -5400, 0);
         },
         true},
        {"an ATAW beyond the target",
         [] {
             bh::build(11, CLASS_ATLANTIC, 1, {WPN_VULCAN, WPN_VULCAN});
             bh::place(11, 5000, -6100, 0);
         },
         true},
        {"a low wall in the line", [] { bh::building(0, 5000, -5500, -10, 10, -2, 2, 1); }, false},
        {"a building beyond the target inside the box", [] { bh::building(0, 5000, -6050, -10, 10, -2, 2, 30); },
         false},
        {"a building aside", [] { bh::building(0, 5080, -5500, -10, 10, -2, 2, 30); }, true},
        {"a hill above the line at a probe point",
         [] {
             for (int i = 99; i <= 101; ++i) planexyz[i][106][1] = 140;  // 300 m north, under the 300 m probe
         },
         false},
        {"a ridge between two probe points",
         [] {
             // a narrow ridge at 350 m: the probes at 300 and 400 m find the plain below the line
             for (int i = 0; i < GRID_N; ++i) planexyz[i][107][1] = 140;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        pilot();
        other(0, 1000, 0);  // the target, due north
        ata2[10].targ_a = 0;
        c.setup();
        const ai_aim aim{ata1[0].x, ata1[0].y, ata1[0].z, 1000, 1000};
        EXPECT_EQ(clear_shot(10, aim) != 0, c.clear);
    }
}

// ---- wingman orders -----------------------------------------------------------------------------

TEST_F(Pilot, WingmanOrdersFromTheKeys) {
    // The player (slot 0, flying by hand) with a wingman 300 m to its right; enemies at 800 m north-east
    // (slot 10, the nearer) and 1500 m north-west (slot 11, the player's target).
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    bh::place(0, 5000, -5000, 0);
    bh::build(1, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    bh::place(1, 5300, -5000, 0);
    for (int a : {10, 11}) bh::build(a, CLASS_ATLANTIC, 1, {WPN_VULCAN, WPN_VULCAN});
    bh::place(10, 5000 + 800 * std::sin(45 * DEG), -5000 - 800 * std::cos(45 * DEG), 180);
    bh::place(11, 5000 + 1500 * std::sin(-45 * DEG), -5000 - 1500 * std::cos(-45 * DEG), 180);
    for (int a : {10, 11}) ata2[a].jet_time_i = 0;
    msc.otto = 0;
    bh::step();
    ata2[0].targ_a = 11;
    auto order = [](int key) {
        function_key(50);  // F1: the first wingman
        function_key(key);
    };
    auto bearing = [](int a, int t) { return std::atan2(ata1[t].x - ata1[a].x, ata1[a].z - ata1[t].z) / DEG; };

    // Formed up (the builder's order): 100 m ahead of the player and a spacing to its right, the
    // turret sweeping; out of range, no target is fought.
    EXPECT_EQ(ata2[1].attack_mode, 7);
    bh::step(3);
    fly(1);  // the pilot's course before the frame clamps the turn
    EXPECT_LT(std::fabs(fltwrap(course_of(1) - std::atan2(5100 - ata1[1].x, ata1[1].z + 5100) / DEG, -180, 180)), 2);
    const float yaw1 = ata1[1].psipos_tur_req_DEG;
    bh::step(10);
    EXPECT_NE(ata1[1].psipos_tur_req_DEG, yaw1);

    // F5: engage: the nearest enemy, circling it.
    order(54);
    EXPECT_EQ(ata2[1].attack_mode, 5);
    bh::step();
    EXPECT_EQ(ata2[1].targ_a, 10);
    fly(1);
    EXPECT_LT(std::fabs(fltwrap(course_of(1) - bearing(1, 10), -180, 180)), 30);

    // F6: the player's target, though the other is nearer.
    order(55);
    EXPECT_EQ(ata2[1].attack_mode, 6);
    bh::step();
    EXPECT_EQ(ata2[1].targ_a, 11);
    fly(1);
    EXPECT_LT(std::fabs(fltwrap(course_of(1) - bearing(1, 11), -180, 180)), 30);
    // ... until it is destroyed: then it forms up again in the same frame.
    ata1[11].integrity = DESTROYED_INTEGRITY;
    bh::step();
    EXPECT_EQ(ata2[1].attack_mode, 7);

    // F7: form on me.
    order(54);
    bh::step();
    order(56);
    EXPECT_EQ(ata2[1].attack_mode, 7);
    EXPECT_EQ(bh::violations(), "");
}

// Formed up (order 7) with an enemy within reach, a wingman lays its turret on the enemy and
// fires, but its course stays on its place beside the player: it holds that place while it fights.
TEST_F(Pilot, AFormedUpWingmanFiresFromItsPlace) {
    bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    bh::place(0, 5000, -5000, 0);
    msc.otto = 0;  // the player stands still
    bh::build(1, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
    ata2[1].rank = 10;
    ASSERT_EQ(ata2[1].attack_mode, 7);
    // its place with a target: 100 m ahead of the player and 100 m to its right
    const float fx = 5100, fz = -5100;
    bh::place(1, fx + 20, fz + 30, 0);
    // an enemy 400 m north-east, within the autocannons' reach, that neither walks nor shoots
    bh::build(10, CLASS_ATLANTIC, 1, {WPN_VULCAN, WPN_VULCAN});
    bh::place(10, fx + 400 * std::sin(45 * DEG), fz - 400 * std::cos(45 * DEG), 180);
    ata2[10].jet_time_i = 0;
    auto drained = [] { ata2[10].bat_stor = 0; };
    auto bearing = [](float x, float z, float x2, float z2) { return std::atan2(x2 - x, z - z2) / DEG; };

    // one frame: the course to its place, the turret toward the enemy
    drained();
    bh::step();
    fly(1);
    ASSERT_EQ(ata2[1].targ_a, 10);
    EXPECT_NEAR(fltwrap(course_of(1) - bearing(ata1[1].x, ata1[1].z, fx, fz), -180, 180), 0, 1);
    EXPECT_NEAR(fltwrap(flown_psi + ata1[1].psipos_tur_req_DEG - bearing(ata1[1].x, ata1[1].z, ata1[10].x, ata1[10].z),
                        -180, 180),
                0, 1);

    // twenty seconds: it walks to its place and fires from there
    const int ammo = ata2[1].wpn_ammo[0] + ata2[1].wpn_ammo[1];
    float farthest = 0;
    for (int k = 0; k < 400; ++k) {
        drained();
        bh::step();
        if (k >= 200) farthest = std::max(farthest, pythag(ata1[1].x - fx, ata1[1].z - fz));
    }
    EXPECT_LT(ata2[1].wpn_ammo[0] + ata2[1].wpn_ammo[1], ammo);
    EXPECT_LT(farthest, 30) << "the wingman left its place for the enemy";
    EXPECT_GT(pythag(ata1[1].x - ata1[10].x, ata1[1].z - ata1[10].z), 350);
    EXPECT_EQ(bh::violations(), "");
}

// ---- battles ---------------------------------------------------------------------------------------

struct battle_result {
    float end;     // time of the first screen request, -1 without one
    int alive[2];  // living machines per side at the end
    int success;
    uint64_t hash;
    std::string problems;
    size_t alerts;
    float max_move;  // farthest any machine got from where it was set down, m
    int shooters;    // machines that fired at least once
    float decided;   // when the battle was first over (sta2.alldone), s
    int screen;      // the screen the end asked for, -1 none
    int new_planet;  // sta2.tickle_new_planet at the end
};

// A battle of five a side set up as the title screen does, in the game type and on the screen
// given (the title battle: a quick game on the title screen), flown to its end or for max_s seconds.
battle_result title_battle(const char* planet, uint32_t seed, float max_s, int game_type = GAME_QUICK,
                           int win_mode = SCR_INTRO) {
    bh::options o;
    o.seed = seed;
    o.win_mode = win_mode;
    o.game_type = game_type;
    o.pilots = true;
    bh::begin(o);
    battle_result r{};
    EXPECT_TRUE(bh::title_fleets(5, planet));
    sta2.game_type = game_type;
    float x0[ATAW_SLOTS], z0[ATAW_SLOTS];
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        x0[a] = ata1[a].x;
        z0[a] = ata1[a].z;
    }
    r.end = r.decided = -1;
    while (bh::time() < max_s && bh::screen_switches().empty()) {
        bh::step();
        if (r.decided < 0 && sta2.alldone) r.decided = bh::time();
    }
    if (!bh::screen_switches().empty()) r.end = bh::time();
    r.screen = bh::screen_switches().empty() ? -1 : bh::screen_switches().front();
    r.new_planet = sta2.tickle_new_planet;  // NOLINT(bugprone-signed-char-misuse): a number kept in a record byte
    for (int a = 0; a < ATAW_SLOTS; ++a) {
        if (ata2[a].type == NO_CLASS) continue;
        if (ata1[a].integrity > 0) r.alive[a < 10 ? 0 : 1]++;
        r.max_move = std::max(r.max_move, pythag(ata1[a].x - x0[a], ata1[a].z - z0[a]));
        if (ata2[a].visible_time > 0) r.shooters++;  // every shot shows the shooter for 10 s
    }
    r.success = sta2.success;  // NOLINT(bugprone-signed-char-misuse): a number kept in a record byte
    r.hash = bh::state_hash();
    r.problems = bh::violations();
    r.alerts = bh::alerts().size();
    bh::end();
    return r;
}

TEST(AiBattle, TitleBattlesEndByThemselves) {
    std::vector<float> lengths;
    for (const char* planet : {"ter_h_highland", "ter_d_ashfall", "ter_c_harbour", "ter_c_meridian"}) {
        for (uint32_t seed : {11u, 12u, 13u}) {
            SCOPED_TRACE(testing::Message() << planet << " seed " << seed);
            const battle_result r = title_battle(planet, seed, 1200);
            ASSERT_GT(r.end, 0) << "no end within 20 minutes";
            EXPECT_EQ(r.problems, "");
            EXPECT_EQ(r.alerts, 0u);
            EXPECT_GT(r.max_move, 200);
            EXPECT_GT(r.shooters, 1);
            // someone lost: every alien, or the player's machine; 10 s after a win, 20 after a loss,
            // back to the title screen for another planet
            EXPECT_TRUE(r.alive[1] == 0 || r.success == 0);
            EXPECT_NEAR(r.end - r.decided, r.success ? 10 : 20, 0.11f);
            EXPECT_EQ(r.screen, SCR_INTRO);
            EXPECT_EQ(r.new_planet, 1);
            lengths.push_back(r.end);
            printf("%-15s seed %u: over after %6.1f s, %d against %d left, %s\n", planet, seed, r.end, r.alive[0],
                   r.alive[1], r.success ? "won" : "lost");
        }
    }
    std::sort(lengths.begin(), lengths.end());
    printf("battle lengths: shortest %.0f s, median %.0f s, longest %.0f s\n", lengths.front(),
           lengths[lengths.size() / 2], lengths.back());
}

// A quick game on the autopilot ends on its own and goes back to the Quick Game screen; a campaign
// battle goes back to the galactic planning screen, decided by the survivors when the player falls
// with the fleet still standing.
TEST(AiBattle, QuickGameAndCampaignBattlesEndOnTheirScreens) {
    for (uint32_t seed : {31u, 32u}) {
        SCOPED_TRACE(seed);
        const battle_result q = title_battle("ter_h_tundra", seed, 1200, GAME_QUICK, SCR_BATTLE);
        ASSERT_GT(q.end, 0);
        EXPECT_EQ(q.screen, SCR_QUICKPREFS);
        EXPECT_EQ(q.new_planet, 0);
        EXPECT_EQ(q.alerts, 0u);
        EXPECT_EQ(q.problems, "");
        const battle_result c = title_battle("ter_c_meridian", seed, 1200, GAME_STRATEGIC, SCR_BATTLE);
        ASSERT_GT(c.end, 0);
        EXPECT_EQ(c.screen, SCR_GALAXY);
        EXPECT_EQ(c.problems, "");
        // a win, or the survivors' verdict (two notices), or a loss with the whole fleet down
        EXPECT_TRUE(c.alerts == 0 || c.alerts == 2) << c.alerts;
        if (c.alerts == 2) {
            EXPECT_TRUE(c.alive[c.success ? 1 : 0] == 0);
        }
    }
}

TEST(AiBattle, SameSeedSameBattle) {
    const battle_result a = title_battle("ter_c_harbour", 5, 120);
    const battle_result b = title_battle("ter_c_harbour", 5, 120);
    const battle_result c = title_battle("ter_c_harbour", 6, 120);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.end, b.end);
    EXPECT_NE(a.hash, c.hash);
}

// The pilots' and the collisions' object scans through the index give the very battle of the
// literal scans.
TEST(AiBattle, TheObjectIndexFliesTheSameBattleAsTheLiteralScan) {
    uint64_t h[2];
    for (int mode : {0, 1}) {
        scenery_use_obj_index = wpn_use_obj_index = mode;
        h[mode] = title_battle("ter_c_meridian", 21, 90).hash;
    }
    scenery_use_obj_index = wpn_use_obj_index = 1;
    EXPECT_EQ(h[0], h[1]);
}

}  // namespace
