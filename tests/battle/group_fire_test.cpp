// Group firing: which mounts fire together, what one firing takes and sets, where the projectiles
// leave from, the projectile ring and the "FIRE" record.
#include <vector>

#include "records/net_records.h"
#include "net/net_services.h"
#include "support/net_tap.h"
#include "weapons_fixture.h"
#include "battle/battle_services.h"

namespace {

class GroupFire : public WeaponsTest {
protected:
    // A six-mount machine in slot a with the given weapons, every mount 1 m apart along x.
    static void arm(int a, std::initializer_list<int> weapons, float battery = 5000) {
        weapons_place_box_ataw(a, 10000, 0, -10000, a < 10 ? 0 : 1);
        ata2_struct& s = ata2[a];
        s.wpnDIM = 6;
        int k = 0;
        for (int t : weapons) {
            s.wpn_opt[k] = t;
            s.wpn_ammo[k] = 100;
            s.xyzwpn_mount[k][0] = float(k);
            s.xyzwpn_mount[k][1] = 1;
            s.xyzwpn_mount[k][2] = 0;
            k++;
        }
        s.bat_stor = battery;
        s.tur_dy = 2;
        cache_attitude(a);
    }
    static std::vector<int> live() {
        std::vector<int> v;
        for (int w = 0; w < WPN_SLOTS; w++)
            if (wpn[w].type) v.push_back(w);
        return v;
    }
};

TEST_F(GroupFire, GunsOfOneGroupFireTogetherWithTheirFireCode) {
    sta2.game_type = GAME_TWO_MACHINE;
    arm(0, {1, 0, 11, 6, 14, 4});
    ata2[0].targ_a = 12;
    const int sent = g_net_sent.count;
    group_fire(0, 12, -1);
    EXPECT_EQ(g_net_sent.count, sent + 1);
    EXPECT_STREQ(g_net_sent.tag, "FIRE");
    EXPECT_EQ(g_net_sent.length, 36);
    EXPECT_EQ(g_net_sent.index, 0);
    EXPECT_EQ(g_net_sent.slot, 1);
    fire_struct rec;
    std::memcpy(&rec, g_net_sent.data, sizeof rec);
    EXPECT_EQ(rec.fire_code, 1 + 8 + 16);
    EXPECT_STREQ(rec.ip_add_fire, "0");
    EXPECT_STREQ(rec.ip_add_targ, "12");
    const auto p = live();
    ASSERT_EQ(p.size(), 3u);
    const int sel[3] = {0, 3, 4}, typ[3] = {1, 6, 14};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(wpn[p[i]].fire_sel, sel[i]);
        EXPECT_EQ(wpn[p[i]].type, typ[i]);
        EXPECT_EQ(wpn[p[i]].fire_a, 0);
        EXPECT_EQ(wpn[p[i]].targ_a, 12);
        EXPECT_FLOAT_EQ(wpn[p[i]].targ_dis_sqr, 9.9e9f);
        EXPECT_FLOAT_EQ(wpn[p[i]].flame_size, 0.2f);
        EXPECT_FLOAT_EQ(ata2[0].wpn_ready_time[sel[i]], mnw.elapsed_time + wpn_rel[typ[i]]);
    }
    EXPECT_FLOAT_EQ(ata2[0].visible_time, mnw.elapsed_time + 10);
    EXPECT_FLOAT_EQ(scn.vulc_flash_time, mnw.elapsed_time + 0.05f);  // the player's guns
    EXPECT_EQ(msc.vulc_playing, 1);
    EXPECT_FLOAT_EQ(msc.vulc_endtime, mnw.elapsed_time + 0.2f);

    // Held trigger, all reloading: nothing fires, the record still goes out with code 0.
    group_fire(0, 12, -1);
    std::memcpy(&rec, g_net_sent.data, sizeof rec);
    EXPECT_EQ(g_net_sent.count, sent + 2);
    EXPECT_EQ(rec.fire_code, 0);
    EXPECT_EQ(live().size(), 3u);

    // The group predicate itself.
    arm(1, {5, 12});
    EXPECT_TRUE(equiv_wpn(1, 0, 4));
    EXPECT_FALSE(equiv_wpn(1, 0, 11));
    EXPECT_TRUE(equiv_wpn(1, 1, 11));
    EXPECT_FALSE(equiv_wpn(1, 1, 5));
}

TEST_F(GroupFire, LowBatteryFiresTheLowerMountsFirst) {
    arm(0, {0, 11, 11, 0, 0, 0}, 150);
    ata2[0].wpn_sel = 1;
    group_fire(0, 0, -1);
    EXPECT_FLOAT_EQ(ata2[0].bat_stor, 50);
    ASSERT_EQ(live().size(), 1u);
    EXPECT_EQ(wpn[live()[0]].fire_sel, 1);
    EXPECT_FLOAT_EQ(scn.lasr_flash_time, mnw.elapsed_time + 0.15f);
}

TEST_F(GroupFire, ShotsAndAmmunitionPerTrigger) {
    struct Row {
        int type;
        int ammo_before;
        size_t shots;
        int ammo_after;
    };
    const Row rows[] = {
        {2, 300, 4, 296}, {2, 1, 4, -3},  // one shot left is enough
        {8, 80, 4, 76},   {17, 9, 1, 8}, {1, 600, 1, 599}, {3, 600, 1, 599}, {5, 1, 2, 1},
        {12, 1, 2, 1},    {4, 1, 1, 1},  {7, 20, 1, 19},   {22, 1, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        std::memset(wpn, 0, sizeof wpn);
        arm(3, {r.type});
        ata2[3].wpnDIM = 1;
        ata2[3].wpn_ammo[0] = r.ammo_before;
        group_fire(3, 3, -1);
        EXPECT_EQ(live().size(), r.shots);
        EXPECT_EQ(ata2[3].wpn_ammo[0], r.ammo_after);
        EXPECT_FLOAT_EQ(ata2[3].bat_stor, 5000 - wpn_enr[r.type]);
    }
    // An empty, broken or dead mount does not fire on the trigger.
    for (int what = 0; what < 3; what++) {
        std::memset(wpn, 0, sizeof wpn);
        arm(3, {1});
        if (what == 0) ata2[3].wpn_ammo[0] = 0;
        if (what == 1) ata2[3].integrity_wpn[0] = 0;
        if (what == 2) ata1[3].integrity = DESTROYED_INTEGRITY;
        group_fire(3, 3, -1);
        EXPECT_TRUE(live().empty()) << what;
    }
}

TEST_F(GroupFire, MuzzlePointsAndDirections) {
    // Torpedo tubes: a full pack leaves from (+0.5, +0.5) beside the mount, the ninth from (-0.5, -0.5).
    arm(0, {17});
    ata2[0].wpnDIM = 1;
    ata2[0].wpn_ammo[0] = 9;
    float first[3] = {}, last[3] = {};
    for (int n = 0; n < 9; n++) {
        std::memset(wpn, 0, sizeof wpn);
        ata2[0].wpn_ready_time[0] = 0;
        group_fire(0, 0, -1);
        ASSERT_EQ(live().size(), 1u);
        float* dst = n == 0 ? first : last;
        std::memcpy(dst, wpn[live()[0]].xyz, sizeof first);
    }
    EXPECT_NEAR(first[0], 10000 + 0 + 0.5f, 1e-3);
    EXPECT_NEAR(first[1], 0 + 2 + 1 + 0.5f, 1e-3);
    EXPECT_NEAR(last[0], 10000 - 0.5f, 1e-3);
    EXPECT_NEAR(last[1], 2 + 1 - 0.5f, 1e-3);
    EXPECT_EQ(ata2[0].wpn_ammo[0], 0);

    // Pulse Laser 2-pack: two beams 0.4 m apart; odd mounts turn by -conv_psi, even by +conv_psi.
    std::memset(wpn, 0, sizeof wpn);
    arm(1, {5, 5});
    ata2[1].wpnDIM = 2;
    ata1[1].psi = 30;
    ata2[1].psi_tur = 10;
    ata2[1].conv_psi = 2;
    cache_attitude(1);
    group_fire(1, 1, -1);
    const auto p = live();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(pythag(wpn[p[0]].xyz[0] - wpn[p[1]].xyz[0], wpn[p[0]].xyz[2] - wpn[p[1]].xyz[2]), 0.4f, 1e-3);
    EXPECT_FLOAT_EQ(wpn[p[0]].psi, 42);
    EXPECT_FLOAT_EQ(wpn[p[2]].psi, 38);
    const float v = wpn_vin[5];
    EXPECT_NEAR(wpn[p[0]].vxyz[0], v * std::sin(42 * con.degtorad), 0.01);
    EXPECT_NEAR(wpn[p[0]].vxyz[2], -v * std::cos(42 * con.degtorad), 0.01);

    // Recoil of a Quad-Vulcan (k 2) on a mount 1 m up, turret straight ahead.
    arm(2, {6});
    ata2[2].wpnDIM = 1;
    group_fire(2, 2, -1);
    EXPECT_FLOAT_EQ(ata2[2].faxil, 5000);
    EXPECT_FLOAT_EQ(ata2[2].M, 5000);
    EXPECT_FLOAT_EQ(ata2[2].fside, 0);
}

TEST_F(GroupFire, TheProjectileRingSkipsLiveRecordsAndOverwritesWhenFull) {
    arm(0, {4});
    ata2[0].wpnDIM = 1;
    auto fire_once = [] {
        ata2[0].wpn_ready_time[0] = 0;
        static wpn_struct before[WPN_SLOTS];
        std::memcpy(before, wpn, sizeof wpn);
        group_fire(0, 0, -1);
        int changed = -1;
        for (int w = 0; w < WPN_SLOTS; w++)
            if (std::memcmp(&before[w], &wpn[w], sizeof(wpn_struct)) != 0) changed = w;
        return changed;
    };
    const int first = fire_once();
    ASSERT_GE(first, 0);
    wpn[(first + 1) % WPN_SLOTS].type = WPN_HICAP;
    wpn[(first + 2) % WPN_SLOTS].type = WPN_HICAP;
    EXPECT_EQ(fire_once(), (first + 3) % WPN_SLOTS);
    for (auto& r : wpn) r.type = 18;  // all in use: the record after the one used last goes
    EXPECT_EQ(fire_once(), (first + 4) % WPN_SLOTS);
}

TEST_F(GroupFire, ReplayedCodes) {
    sta2.game_type = GAME_TWO_MACHINE;
    arm(12, {1, 9, 15, 0, 7, 2});
    // Mount 4 reloading and empty: a replayed code fires it anyway, and the count goes below zero.
    ata2[12].wpn_ammo[4] = 0;
    ata2[12].wpn_ready_time[4] = mnw.elapsed_time + 50;
    const int sent = g_net_sent.count;
    group_fire(12, 3, 1 + 2 + 4 + 8 + 16);
    auto p = live();
    ASSERT_EQ(p.size(), 2u);  // the shield, cloak and empty mounts launch nothing
    EXPECT_EQ(wpn[p[0]].type, 1);
    EXPECT_EQ(wpn[p[1]].type, 7);
    EXPECT_EQ(ata2[12].wpn_ammo[4], -1);
    EXPECT_EQ(g_net_sent.count, sent);  // a remote slot's shot is not sent back

    std::memset(wpn, 0, sizeof wpn);
    for (int code : {0, 64, 100, -2}) {
        group_fire(12, 3, code);
        EXPECT_TRUE(live().empty()) << code;
    }

    WeaponAlerts::get().first_lines.clear();
    group_fire(20, 0, -1);
    group_fire(0, -1, -1);
    EXPECT_TRUE(WeaponAlerts::get().has("Firing ATAW out of range!"));
    EXPECT_TRUE(WeaponAlerts::get().has("Target ATAW out of range!"));
    EXPECT_TRUE(live().empty());
}

}  // namespace
