// The battle drawn: the same battle whatever the frame rate, whether it is drawn and from where.
#include "render_fixture.h"

#include <cstdint>

#include "battle/battle_frame.h"
#include "support/battle_harness.h"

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
    while (battle_clock.ticks < ticks) bh::step();
    EXPECT_EQ(battle_clock.ticks, ticks);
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
