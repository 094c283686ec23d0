// The battle drawn: the same battle whatever the frame rate, whether it is drawn and from where.
#include "render_fixture.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_frame.h"
#include "net/net_services.h"
#include "records/net_records.h"
#include "support/battle_harness.h"
#include "util/numeric.h"

using namespace rendertest;

namespace {

// The title screen's battle of ten a side from a fixed seed, `seconds` of it in frames `fps` a
// second, drawn (the battle screen's whole frame) from the camera `view` or not drawn at all: its
// fingerprint (the slots, the projectiles, the objects' hit points) after those ticks.
uint64_t title_battle(int fps, bool draw, int view, float seconds) {
    bh::options o;
    o.frame = 1.0f / float(fps);
    o.seed = 4242;
    o.win_mode = SCR_INTRO;
    o.pilots = true;
    o.draw = draw;
    bh::begin(o);
    EXPECT_TRUE(bh::title_fleets(10, "ter_h_highland"));
    con.view_type = view;
    scn.view_ataw = 3;
    const int64_t ticks = int64_t(seconds / BATTLE_TICK + 0.5f);
    while (battle_ticks_run() < ticks) bh::step();
    EXPECT_EQ(battle_ticks_run(), ticks);
    EXPECT_EQ(bh::violations(), "");
    const uint64_t h = bh::state_hash(true);
    bh::end();
    return h;
}

}  // namespace

// Drawn at 20 frames a second from the cockpit, at 60 from the orbit, or not drawn at 30: the same
// ticks make the same battle.  The drawing draws from a random stream of its own, grows no flame,
// and what it is shown between two ticks goes back before the next.
TEST_F(RenderTest, TheBattleIsTheSameDrawnOrNotAtAnyFrameRate) {
    glFogi(GL_FOG_MODE, GL_LINEAR);  // the battle screen's state, as start-up leaves it
    glAlphaFunc(GL_GREATER, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const uint64_t headless = title_battle(30, false, 0, 4);
    EXPECT_EQ(title_battle(20, true, 0, 4), headless);
    EXPECT_EQ(title_battle(60, true, 8, 4), headless);
}

namespace {

// What the battle handed the link in a frame, in order.
struct handed {
    std::string tag;
    int index;
    std::vector<unsigned char> data;
};
std::vector<handed> g_handed;

void hand(const char* tag, int index, const void* data, int length, int) {
    const auto* d = static_cast<const unsigned char*>(data);
    g_handed.push_back({std::string(tag, 4), index, std::vector<unsigned char>(d, d + length)});
}
void no_reinit() {}
const net_call_tap k_hand_tap = {hand, no_reinit};

}  // namespace

// In a two-machine battle the own fleet's records go out ten times a second, slots 0 to 4 in turn,
// each as the battle's last tick left it (carried forward over the measured lag), never as the
// frame draws it between two ticks, and after the shots the frame's ticks fired.
TEST_F(RenderTest, TheOwnFleetsRecordsGoOutAsTheTicksLeftThem) {
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glAlphaFunc(GL_GREATER, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    bh::options o;
    o.frame = 1 / 40.0f;  // a tick and a half a frame: every other frame drawn half way between two
    o.seed = 4242;
    o.pilots = true;
    o.draw = true;
    bh::begin(o);
    ASSERT_TRUE(bh::title_fleets(10, "ter_h_highland"));
    // the other machine's first ATAW stands before the fleet, so that the fleet fires at it
    bh::place(10, ata1[0].x + 150, ata1[0].z - 150, 0, 0);
    sta2.game_type = GAME_TWO_MACHINE;
    net.lag = 0.1f;
    bh::step(40);
    net_tap = &k_hand_tap;
    int sent_frames = 0, between = 0, shots = 0;
    for (int frame = 0; frame < 160; ++frame) {
        g_handed.clear();
        bh::step();
        std::vector<int> slots;
        bool shot_after = false;
        for (size_t k = 0; k < g_handed.size(); ++k) {
            const handed& h = g_handed[k];
            if (h.tag == "FIRE") {
                ++shots;
                shot_after = shot_after || !slots.empty();
            }
            if (h.tag != "ATA1") continue;
            slots.push_back(h.index);
            const int a = h.index;
            ASSERT_TRUE(is_slot(a));
            ata1_struct want = ata1[a];
            const ata2_struct& s = ata2[a];
            want.x += net.lag * s.vx_wrl_ave;
            want.y += net.lag * s.vy_wrl_ave;
            want.z += net.lag * s.vz_wrl_ave;
            want.cycle = fltwrap(want.cycle + net.lag * s.omega, 0, 2 * con.pi);
            ASSERT_EQ(h.data.size(), sizeof want);
            EXPECT_EQ(std::memcmp(h.data.data(), &want, sizeof want), 0) << "slot " << a << ", frame " << frame;
        }
        EXPECT_FALSE(shot_after) << "a shot of the frame's ticks after the records, frame " << frame;
        if (slots.empty()) continue;
        EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4})) << "frame " << frame;
        ++sent_frames;
        between += battle_time_ahead() > 0.25 * double(BATTLE_TICK);
    }
    net_tap = nullptr;
    EXPECT_GE(sent_frames, 30);  // on the frame's tenths of a second, for four seconds
    EXPECT_GT(between, 10);
    EXPECT_GT(shots, 0);
    bh::end();
}
