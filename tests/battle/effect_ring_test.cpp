// The effect ring: which record an effect takes, and what each type stamps into it.
#include "weapons_fixture.h"
#include "records/shell_records.h"
#include "records/game_records.h"
#include "records/battle_records.h"
#include "battle/battle_services.h"

namespace {

class EffectRing : public WeaponsTest {};

// The record an effect just took: the one whose time1 is now and whose type is the given one,
// found by comparison with a copy taken before the call.
int started_record(const hit_struct* before) {
    int found = -1;
    for (int k = 0; k < HIT_SLOTS; k++)
        if (std::memcmp(&before[k], &hit[k], sizeof(hit_struct)) != 0) {
            EXPECT_EQ(found, -1) << "one call changed two records";
            found = k;
        }
    return found;
}

int start_one(int type) {
    static hit_struct before[HIT_SLOTS];
    std::memcpy(before, hit, sizeof hit);
    hit_start_draw(-1, -1, 1000, 10, -1000, type);
    return started_record(before);
}

TEST_F(EffectRing, HandsOutConsecutiveRecordsAfterALoadAndSkipsLiveOnes) {
    const int first = start_one(1);
    ASSERT_GE(first, 0);
    for (int n = 1; n <= 5; n++) EXPECT_EQ(start_one(2), (first + n) % HIT_SLOTS);
    // A record that is still live (also one ending exactly now) is skipped.
    const int next = (first + 6) % HIT_SLOTS;
    hit[next].time2 = mnw.elapsed_time + 5;
    hit[(next + 1) % HIT_SLOTS].time2 = mnw.elapsed_time;
    EXPECT_EQ(start_one(2), (next + 2) % HIT_SLOTS);
    // Wrapping from the last record to the first.
    while (start_one(1) != HIT_SLOTS - 1) {
    }
    EXPECT_EQ(start_one(1), 0);
}

TEST_F(EffectRing, FullRingOverwritesTheRecordAfterTheLastOneHandedOut) {
    const int last = start_one(1);
    for (int k = 0; k < HIT_SLOTS; k++) hit[k].time2 = mnw.elapsed_time + 50 + k;
    hit[(last + 700) % HIT_SLOTS].time2 = mnw.elapsed_time + 0.01f;  // expires soonest, still live
    EXPECT_EQ(start_one(7), (last + 1) % HIT_SLOTS);
    EXPECT_EQ(start_one(7), (last + 2) % HIT_SLOTS);
    // Still full at the same time: every further effect takes the next record in turn.
    for (int n = 3; n < 40; n++) EXPECT_EQ(start_one(1), (last + n) % HIT_SLOTS);
    // Once the clock moves past the soonest end, that record is the first free one again.
    mnw.elapsed_time += 0.02f;
    EXPECT_EQ(start_one(7), (last + 700) % HIT_SLOTS);
    // A full ring that is cleared without the clock moving is searched afresh.
    for (int k = 0; k < HIT_SLOTS; k++) hit[k].time2 = mnw.elapsed_time + 50;
    EXPECT_EQ(start_one(7), (last + 701) % HIT_SLOTS);
    std::memset(hit, 0, sizeof hit);
    EXPECT_EQ(start_one(7), (last + 702) % HIT_SLOTS);
    EXPECT_EQ(start_one(7), (last + 703) % HIT_SLOTS);
}

TEST_F(EffectRing, EachTypeStampsItsPictureSizesAndLife) {
    struct Row {
        int type;
        float size1, size2, life, s1, s2, t1, t2;
    };
    const Row fixed[] = {
        {1, 0, 3, 0.5f, 0.75f, 1, 0.75f, 1},       {2, 0, 6, 1, 0.75f, 1, 0.5f, 0.75f},
        {4, 0.5f, 4, 0.5f, 0.5f, 0.75f, 0.75f, 1}, {7, 4, 100, 2, 0.5f, 1, 0, 0.5f},
        {8, 0, 6, 1.5f, 0.75f, 1, 0.5f, 0.75f},    {13, 4, 40, 1.5f, 0.5f, 1, 0, 0.5f},
        {17, 0, 200, 3, 0, 0.5f, 0, 0.5f},         {18, 1, 4, 0.3f, 0, 0.5f, 0.5f, 1},
        {23, 6, 24, 1.8f, 0, 0.5f, 0.5f, 1},       {25, 8, 300, 3, 0.5f, 1, 0, 0.5f},
    };
    for (const Row& r : fixed) {
        SCOPED_TRACE(r.type);
        const int k = start_one(r.type);
        ASSERT_GE(k, 0);
        const hit_struct& h = hit[k];
        EXPECT_EQ(h.type, r.type);
        EXPECT_EQ(h.a_generator, -1);
        EXPECT_FLOAT_EQ(h.size1, r.size1);
        EXPECT_FLOAT_EQ(h.size2, r.size2);
        EXPECT_FLOAT_EQ(h.time1, mnw.elapsed_time);
        EXPECT_NEAR(h.time2 - h.time1, r.life, 1e-4);
        EXPECT_FLOAT_EQ(h.s1, r.s1);
        EXPECT_FLOAT_EQ(h.s2, r.s2);
        EXPECT_FLOAT_EQ(h.t1, r.t1);
        EXPECT_FLOAT_EQ(h.t2, r.t2);
        EXPECT_FLOAT_EQ(h.vxyz[0], 0);
        EXPECT_FLOAT_EQ(h.vxyz[1], 0);
        if (r.size1 == 0) {  // effects that start at size 0 sit exactly on the point
            EXPECT_FLOAT_EQ(h.xyz[0], 1000);
            EXPECT_FLOAT_EQ(h.xyz[1], 10);
            EXPECT_FLOAT_EQ(h.xyz[2], -1000);
        } else {
            EXPECT_LE(std::fabs(h.xyz[0] - 1000), 0.2f * r.size1 + 1e-3f);
        }
        EXPECT_GE(h.phi, 0);
        EXPECT_LE(h.phi, 360);
    }
    EXPECT_FLOAT_EQ(scn.torp_flash_time, mnw.elapsed_time + 3);
}

TEST_F(EffectRing, RandomTypesStayInTheirRangesAndMoveAsTheirKindDoes) {
    struct Row {
        int type;
        float s1lo, s1hi, s2lo, s2hi, llo, lhi;
        float vy_lo, vy_hi;
    };
    const Row rand_rows[] = {
        {29, 1, 4, 5, 20, 0.25f, 1, -50, 50},
        {30, 0.25f, 0.75f, 0.5f, 1.5f, 0.05f, 0.2f, 0, 0},
        {31, 0.75f, 3, 5, 20, 1, 4, -50, 50},
        {32, 1.5f, 4.5f, 10, 30, 5, 15, 0, 0},
        {35, 0.5f, 1.5f, 5, 15, 0.5f, 1.5f, -300, -300},
        {36, 0.2f, 0.6f, 0.8f, 2.4f, 0.5f, 1.5f, -5, 5},
        {38, 1, 2, 2, 4, 1.5f, 4.5f, 0, 0},
    };
    sta2.wnd_xyz[0] = 3;
    sta2.wnd_xyz[2] = 4;
    for (int rep = 0; rep < 20; rep++)
        for (const Row& r : rand_rows) {
            SCOPED_TRACE(r.type);
            const hit_struct& h = hit[start_one(r.type)];
            EXPECT_GE(h.size1, r.s1lo - 1e-4f);
            EXPECT_LE(h.size1, r.s1hi + 1e-4f);
            EXPECT_GE(h.size2, r.s2lo - 1e-4f);
            EXPECT_LE(h.size2, r.s2hi + 1e-4f);
            EXPECT_GE(h.time2 - h.time1, r.llo - 1e-3f);
            EXPECT_LE(h.time2 - h.time1, r.lhi + 1e-3f);
            EXPECT_GE(h.vxyz[1], r.vy_lo);
            EXPECT_LE(h.vxyz[1], r.vy_hi);
            EXPECT_FLOAT_EQ(h.phidot, 5);  // the wind's speed
        }
}

TEST_F(EffectRing, FlameTakesItsSizeFromTheProjectileAndUnknownTypesAreRefused) {
    wpn[7].flame_size = 8;
    hit_start_draw(-1, 7, 0, 0, 0, FX_FLAME);
    int k = -1;
    for (int i = 0; i < HIT_SLOTS; i++)
        if (hit[i].type == FX_FLAME) k = i;
    ASSERT_GE(k, 0);
    EXPECT_FLOAT_EQ(hit[k].size1, 4);
    EXPECT_FLOAT_EQ(hit[k].size2, 12);

    for (int bad : {0, 3, 9, 15, 26, 27, 28, 40, -1, 1000}) {
        SCOPED_TRACE(bad);
        WeaponAlerts::get().first_lines.clear();
        EXPECT_EQ(start_one(bad), -1);
        EXPECT_TRUE(WeaponAlerts::get().has("Invalid hit type!"));
    }
}

TEST_F(EffectRing, FlameGrowsFasterAsItAges) {
    // (age + 1) x 10..20 x step: 0.5..1 m at launch, 1..2 m at the end of its life, per 0.05 s.
    for (float age : {0.0f, 1.0f}) {
        for (int rep = 0; rep < 50; rep++) {
            wpn[3].flame_size = 0.2f;
            grow_flame(3, age);
            const float grown = wpn[3].flame_size - 0.2f;
            EXPECT_GE(grown, (age + 1) * 10 * 0.05f - 1e-5f);
            EXPECT_LE(grown, (age + 1) * 20 * 0.05f + 1e-5f);
        }
    }
    wpn[3].time = mnw.elapsed_time + 0.75f;  // halfway through its 1.5 s
    EXPECT_FLOAT_EQ(flame_age_rat(3), 0.5f);
    grow_flame(-1, 0);  // out of the table: nothing happens
    grow_flame(500, 0);
}

}  // namespace
