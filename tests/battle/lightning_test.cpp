// A thunderstorm's lightning, made in the battle's step: the strike's shape, when one may start,
// and the strikes the ticks make.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "battle/battle_frame.h"
#include "battle/battle_services.h"
#include "records/ataw_records.h"
#include "records/catalogue.h"
#include "records/game_records.h"
#include "records/shell_records.h"
#include "support/battle_harness.h"
#include "util/random.h"

TEST(Lightning, StrikesDropFromTheCloudsNearThePlayer) {
    bh::begin();
    ata1[0].x = 8000, ata1[0].z = -9000;
    sta1.a = 0;
    sta2.cloud_y = 900;
    for (int n = 0; n < 20; ++n) {
        mnw.elapsed_time = 50.0f + float(n);
        lightning_strike(700);
        EXPECT_GE(sta2.strike_stop_time, mnw.elapsed_time + 0.4f - 1e-4f);
        EXPECT_LE(sta2.strike_stop_time, mnw.elapsed_time + 0.8f + 1e-4f);
        EXPECT_EQ(sta2.strikeXYZ[0][0][1], 900);
        EXPECT_LE(std::fabs(sta2.strikeXYZ[0][0][0] - 8000), 700);
        EXPECT_LE(std::fabs(sta2.strikeXYZ[0][0][2] + 9000), 700);
        for (int b = 0; b < 4; ++b) {
            if (b > 0) {
                for (int c = 0; c < 3; ++c) EXPECT_EQ(sta2.strikeXYZ[b][0][c], sta2.strikeXYZ[b - 1][13][c]);
            }
            const float d = 0.05f * sta2.strikeXYZ[b][0][1];
            for (int k = 1; k < 20; ++k) {
                const float* p = sta2.strikeXYZ[b][k - 1];
                const float* q = sta2.strikeXYZ[b][k];
                EXPECT_LE(std::fabs(q[0] - p[0]), 0.5f * d + 1e-3f);
                EXPECT_LE(std::fabs(q[2] - p[2]), 0.5f * d + 1e-3f);
                EXPECT_GE(p[1] - q[1], 0.5f * d - 1e-3f);
                EXPECT_LE(p[1] - q[1], 1.5f * d + 1e-3f);
            }
        }
    }
    // a strike starts only in a storm under the planet's clouds, only once the last one has ended,
    // and within the fog's far end of the player
    struct Case {
        int tstorm, cumulus, cirrus;
        float stop;
        bool starts;
    };
    const Case cases[] = {
        {0, 1, 1, 0, false}, {1, 1, 0, 0, true}, {1, 0, 1, 0, true}, {1, 0, 0, 0, false}, {1, 1, 1, 1e6f, false}};
    for (const Case& c : cases) {
        sta2.tstorm = c.tstorm, sta2.has_cumulus = char(c.cumulus), sta2.has_cirrus = char(c.cirrus);
        sta2.density = 0.75f;  // the fog's far end 1100 m off
        mnw.elapsed_time = 200;
        sta2.strike_stop_time = c.stop;
        lightning_step(100);  // a strike is certain when one may start
        EXPECT_EQ(sta2.strike_stop_time != c.stop, c.starts) << c.tstorm << c.cumulus << c.cirrus << " " << c.stop;
        if (!c.starts) continue;
        EXPECT_LE(std::fabs(sta2.strikeXYZ[0][0][0] - 8000), 1100);
        EXPECT_LE(std::fabs(sta2.strikeXYZ[0][0][2] + 9000), 1100);
    }
    EXPECT_EQ(fog_far_distance(0.75f), 1100);
    EXPECT_EQ(fog_far_distance(0.2f), 2000);
    EXPECT_EQ(fog_far_distance(1.5f), 200);
    bh::end();
}

namespace {

struct strike_seen {
    int64_t tick;
    float x, z;
};
std::vector<strike_seen> g_strikes;
float g_last_stop = 0;

void watch_strikes() {
    if (sta2.strike_stop_time == g_last_stop) return;
    g_last_stop = sta2.strike_stop_time;
    g_strikes.push_back({battle_ticks_run(), sta2.strikeXYZ[0][0][0], sta2.strikeXYZ[0][0][2]});
}

}  // namespace

// Headless, with no drawing at all, the battle's ticks make a storm's strikes: at every frame rate,
// about one in ten seconds of battle, each within the fog's far end of the player as the tick left
// it, and none while the game is paused.
TEST(Lightning, TheBattlesTicksMakeTheStrikes) {
    size_t strikes = 0;
    for (float fps : {20.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        bh::options o;
        o.frame = 1 / fps;
        bh::begin(o);
        look_rand_set_state(7);
        bh::flat_ground(100);
        bh::build(0, CLASS_ATLANTIC, 0, {WPN_VULCAN, WPN_VULCAN});
        bh::place(0, 5000, -5000, 0);
        msc.otto = 1;
        ata1[0].thrott_cha_req_RAT = 1;
        sta2.tstorm = 1, sta2.has_cumulus = 1, sta2.cloud_y = 800, sta2.density = 0.75f;  // the fog's end 1100 m off
        sta2.strike_stop_time = 0;
        g_strikes.clear();
        g_last_stop = 0;
        battle_tick_hook = [] {
            const size_t n = g_strikes.size();
            watch_strikes();
            if (g_strikes.size() > n) {
                EXPECT_LE(std::fabs(g_strikes.back().x - ata1[0].x), 1100);
                EXPECT_LE(std::fabs(g_strikes.back().z - ata1[0].z), 1100);
                EXPECT_EQ(sta2.strikeXYZ[0][0][1], 800);
            }
        };
        bh::step(int(120 * fps));
        EXPECT_GE(g_strikes.size(), 1u);
        strikes += g_strikes.size();
        // paused for half a minute: no strike, and the last one's end stands
        mnw.paused = 1;
        const size_t before = g_strikes.size();
        const float stop = sta2.strike_stop_time;
        bh::step(int(30 * fps));
        EXPECT_EQ(g_strikes.size(), before);
        EXPECT_EQ(sta2.strike_stop_time, stop);
        mnw.paused = 0;
        bh::end();
    }
    // six minutes of battle in all: one in ten seconds is about 36, less the strikes' own time
    EXPECT_GE(strikes, 15u);
    EXPECT_LE(strikes, 60u);
}
