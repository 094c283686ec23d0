// Whole battles in the harness: the player's machine holds the trigger with each weapon in turn
// against an enemy standing in front of it, until the enemy is a wreck.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "battle/weapons.h"
#include "records/catalogue.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/ataw_records.h"
#include "records/battle_records.h"
#include "records/campaign_records.h"
#include "support/battle_harness.h"
#include "util/numeric.h"

namespace {

struct duel_result {
    float seconds = -1;       // battle time when the target became a wreck, -1 if it held out
    int hit_steps = 0;        // steps in which the target lost integrity
    std::string unexplained;  // steps with damage but no impact near the target
    int firings = 0;          // mount firings (each restarts the mount's reload)
    float first_gap = 0;      // time between the first two firings of mount 0
    float min_gap = 1e9f;     // shortest time between two firings of mount 0
    int ammo_used = 0;
    float energy_used = 0;  // MW-s the shots took from the battery, in steps it was not full
    int paid_firings = 0;   // the firings of those steps
};

// True when an impact picture of this weapon type (or, for a flame, a live flame) was started in
// this tick within reach of slot t: its box plus the weapon's blast.
bool impact_near(int t, int type) {
    float reach = 25;
    if (type == 2 || type == 8) reach += 20;
    if (type == 7 || type == 17 || type == 24 || type == 25) reach += 650;
    const float now = bh::time();
    if (type == 3) {
        for (const wpn_struct& p : wpn)
            if (p.type == WPN_FLAME && pythag(p.xyz[0] - ata1[t].x, p.xyz[1] - ata1[t].y, p.xyz[2] - ata1[t].z) < reach)
                return true;
        return false;
    }
    for (const hit_struct& h : hit)
        if (h.type == type && h.time1 == now &&
            pythag(h.xyz[0] - ata1[t].x, h.xyz[1] - ata1[t].y, h.xyz[2] - ata1[t].z) < reach)
            return true;
    return false;
}

// The turret's pitch demand of slot a that points its guns at the centre of slot t, as a pilot
// holds the aim while the recoil rocks the machine.
void aim_at(int a, int t) {
    const ata2_struct& s = ata2[a];
    const float dy = ata1[t].y - (ata1[a].y + s.tur_dy + s.xyzwpn_mount[0][1]);
    const float e = std::atan2(dy, pythag(ata1[t].x - ata1[a].x, ata1[t].z - ata1[a].z)) * con.radtodeg;
    ata1[a].thepos_tur_req_DEG = e - ata1[a].the - s.conv_the;
    ata1[a].psipos_tur_req_DEG = 0;
}

// Slot 0, the player, armed with two of one weapon and flown by the test (the autopilot keeps the
// demands the test sets); slot 10 an enemy with nothing to shoot back, dist metres to the north,
// facing it.  The trigger stays down until the enemy is a wreck.  A frame a tick, so that each
// tick's damage and impacts can be told apart.
duel_result duel(int type, float dist, float max_seconds) {
    bh::options o;
    o.frame = BATTLE_TICK;
    o.seed = 4242 + type;
    bh::begin(o);
    bh::flat_ground(100);
    ast[SIDE_HUMAN].tech_wpn = NUM_WPN_TYPES - 1;  // the alien weapons too
    bh::build(0, CLASS_GALAXY, 0, {type, type}, 2, 7, 7);
    bh::build(10, CLASS_NIGHTMARE1, 1, {});
    bh::place(0, 5000, -5000, 0);
    bh::place(10, 5000, -5000 - dist, 180);
    msc.otto = 1;
    bh::step(300);  // 5 s: both settle on their feet
    ata1[10].integrity = 1200;
    bh::step();
    duel_result r;
    const int ammo0 = ata2[0].wpn_ammo[0] + ata2[0].wpn_ammo[1];
    float last_fired = -1;
    mnw.fire_key_is_down = 1;
    const int steps = int(max_seconds / o.frame);
    for (int k = 0; k < steps && ata1[10].integrity > 0 && ata1[0].integrity > 0; ++k) {
        const float integ = ata1[10].integrity;
        const float bat = ata2[0].bat_stor;
        const float ready[2] = {ata2[0].wpn_ready_time[0], ata2[0].wpn_ready_time[1]};
        aim_at(0, 10);
        bh::step();
        int fired = 0;
        for (int w = 0; w < 2; ++w)
            if (ata2[0].wpn_ready_time[w] != ready[w]) ++fired;
        r.firings += fired;
        if (ata2[0].wpn_ready_time[0] != ready[0]) {
            const float now = bh::time();
            if (last_fired >= 0) {
                const float gap = now - last_fired;
                if (r.first_gap == 0) r.first_gap = gap;
                r.min_gap = std::min(r.min_gap, gap);
            }
            last_fired = now;
        }
        // the store moves by the charging rate of the step less what the shots took (the shots are
        // taken before the step charges, so a full store clips only the charge)
        if (fired && ata2[0].bat_stor < bat_stor[ata2[0].bat_stor_i] - 1) {
            r.energy_used += bat + ata2[0].bat_rate * mnw.prd - ata2[0].bat_stor;
            r.paid_firings += fired;
        }
        if (ata1[10].integrity < integ) {
            ++r.hit_steps;
            if (!impact_near(10, type) && r.unexplained.size() < 200)
                r.unexplained += "t=" + std::to_string(bh::time()) + " ";
        }
        if (ata1[10].integrity < 0 && r.seconds < 0) r.seconds = bh::time();
    }
    mnw.fire_key_is_down = 0;
    r.ammo_used = ammo0 - (ata2[0].wpn_ammo[0] + ata2[0].wpn_ammo[1]);
    return r;
}

// Shots of one firing mount taken from its ammunition.
int ammo_per_firing(int type) {
    switch (type) {
    case 2:
    case 8: return 4;
    case 1:
    case 3:
    case 6:
    case 7:
    case 14:
    case 17: return 1;
    default: return 0;
    }
}

// Every weapon that fires, from 300 m (the flame thrower from within its own short reach), at a
// machine already worn down to 1200, until it is a wreck: damage only in steps with an impact at
// the target (the 650 m blasts reach the shooter too), ammunition and battery energy per firing as
// the catalogue says, the reload between firings, the invariants every step, and a marked wreck
// that stops walking and smokes; the player hears "Target destroyed." once.
TEST(WeaponsBattle, EachWeaponDestroysAMachineAt300Metres) {
    for (int type = 1; type < NUM_WPN_TYPES; ++type) {
        if (type == 9 || type == 15) continue;  // shield and cloak never fire
        SCOPED_TRACE(std::string(wpn_name[type]) + " (" + std::to_string(type) + ")");
        const float dist = type == 3 ? 100.0f : 300.0f;
        const duel_result r = duel(type, dist, 90);
        EXPECT_GT(r.seconds, 0.0f) << "the target held out, integrity " << ata1[10].integrity;
        EXPECT_GT(r.hit_steps, 0);
        EXPECT_EQ(r.unexplained, "") << "damage without an impact at the target";
        EXPECT_EQ(bh::violations(), "");
        // the reload and what each firing costs
        EXPECT_GT(r.firings, 0);
        EXPECT_EQ(r.ammo_used, r.firings * ammo_per_firing(type));
        if (wpn_enr[type] >= 10) {
            EXPECT_GT(r.paid_firings, 0);
        }
        EXPECT_NEAR(r.energy_used, r.paid_firings * wpn_enr[type], 0.01f * r.paid_firings * wpn_enr[type] + 0.1f);
        if (r.first_gap > 0) {
            EXPECT_GE(r.min_gap, wpn_rel[type] - 1e-3f);
            EXPECT_LE(r.first_gap, wpn_rel[type] + mnw.prd + 1e-3f);
        }
        const bool wide_blast = type == 7 || type == 17 || type == 24 || type == 25;
        if (!wide_blast) {
            EXPECT_EQ(ata1[0].integrity, ata2[0].integrity_max);
        }  // nobody shot back
        // the wreck
        EXPECT_FLOAT_EQ(ata1[10].integrity, DESTROYED_INTEGRITY);
        bh::step(120);  // 2 s
        EXPECT_EQ(ata1[10].thrott_cha_req_RAT, 0.0f);
        int smoke = 0;
        for (const hit_struct& h : hit)
            smoke += h.type == FX_WRECK_SMOKE || h.type == FX_WRECK_BLAST || h.type == FX_WRECK_FIRE;
        EXPECT_GT(smoke, 0);
        EXPECT_EQ(bh::spoken("Target destroyed."), 1);
        bh::end();
    }
}

// A flame thrower's flames grow in the battle's step, drawn or not: every tick each flame grows by
// (age + 1) x 10..20 m a second, its age running 0..1 over its life.
TEST(WeaponsBattle, FlamesGrowInAHeadlessBattle) {
    bh::options o;
    o.frame = 0.05f;
    bh::begin(o);
    bh::flat_ground(100);
    bh::build(0, CLASS_GALAXY, 0, {WPN_FLAME, WPN_FLAME}, 2, 7, 7);
    bh::place(0, 5000, -5000, 0);
    msc.otto = 1;
    bh::step(20);
    mnw.fire_key_is_down = 1;
    bh::step(10);
    mnw.fire_key_is_down = 0;
    float size[WPN_SLOTS];
    for (int w = 0; w < WPN_SLOTS; ++w) size[w] = wpn[w].type == WPN_FLAME ? wpn[w].flame_size : -1;
    bh::step();
    int flames = 0;
    float biggest = 0;
    for (int w = 0; w < WPN_SLOTS; ++w) {
        if (size[w] < 0 || wpn[w].type != 3) continue;
        ++flames;
        const float grown = wpn[w].flame_size - size[w];
        EXPECT_GE(grown, 10 * o.frame * 0.999f) << w;
        EXPECT_LE(grown, 40 * o.frame * 1.001f) << w;
        biggest = std::max(biggest, wpn[w].flame_size);
    }
    EXPECT_GE(flames, 5);
    EXPECT_GT(biggest, 2.0f);
    EXPECT_EQ(bh::violations(), "");
    bh::end();
}

}  // namespace
