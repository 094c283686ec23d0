// The planning screen drawn offscreen: a spending slider that the economy holds back says in the
// screen's message area what holds it and what would free it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "campaign/campaign.h"
#include "campaign/campaign_turn.h"
#include "campaign_fixture.h"
#include "support/screen_fixture.h"

namespace {

using quicktest::find;
using quicktest::texts;

// The sliders' places on the screen, by code (BAR_TER .. BAR_ENR).
struct slider_place {
    float x, y;
};
slider_place place_of(int bar) {
    static const slider_place at[6] = {{280, 130}, {280, 95}, {280, 60}, {567, 130}, {567, 95}, {567, 60}};
    return at[bar - BAR_TER];
}

struct PlanningScreen : testing::Test {
    int home = -1, energy_world = -1;
    void SetUp() override {
        gfxtest::open_screen();
        fresh();
    }
    void TearDown() override {
        gfxtest::pointer(-500, -500);
        start_galaxy();
    }
    // The galaxy of the tests, the planning screen a few frames in.
    void fresh() {
        gfxtest::pointer(-500, -500);
        camptest::clear_galaxy();
        camptest::add_planet(SIDE_ALIEN, PLA_TERRAFORM, -20, 0, 110);
        // a colony at its ideal (1000 GC a turn, room to grow) and an energy-rich world of 2 EU a turn
        home = camptest::add_planet(SIDE_HUMAN, PLA_TERRAFORM, 20);
        energy_world = camptest::add_planet(SIDE_HUMAN, PLA_ENERGY, 30);
        pla[energy_world].enr = 2;
        pla[home].met = 50;
        pla[home].maxpop = 20000;  // room to colonise
        pla_sel = home;
        start_galaxy();
        done_ai = 1;  // the alien's move is not what is looked at here
        showtime = -1;
        mnw.elapsed_time = 100;
        for (int k = 0; k < 3; ++k) texts(handle_galaxy);  // the fractions settle at a sixth each
    }
    // One frame with slider bar's knob held at value.
    static std::vector<quicktest::Text> drag(int bar, float value) {
        const slider_place s = place_of(bar);
        gfxtest::pointer(s.x + 156 * value, s.y - 10, 0, 1);
        std::vector<quicktest::Text> t = texts(handle_galaxy);
        gfxtest::pointer(-500, -500);
        return t;
    }
};

}  // namespace

// Each limit of the economy, met by a drag: the slider stays where the economy holds it, and the
// message area names the limit and the way round it.  A drag that the slider follows says nothing.
TEST_F(PlanningScreen, ASliderHeldBackSaysWhatHoldsItAndWhatWouldFreeIt) {
    struct held_case {
        const char* what;
        void (*set_up)(int home);
        int bar;
        float dragged_to, stays_at;
        const char* notice;  // "" when the slider follows
    };
    static const held_case cases[] = {
        {"energy capped by the planets' energy", [](int) {}, BAR_ENR, 0.5f, 0.02f,
         "ENERGY PRODUCTION is capped at 2%: a turn's new energy may come to no more than the energy of all your "
         "planets, 2 EU. Owning energy-rich planets would raise the cap."},
        {"mining capped by the planets' metal", [](int) {}, BAR_MET, 0.5f, 0.1f,
         "MINING FOR FLEET is capped at 10%: a turn's new metal may come to no more than the metal of all your "
         "planets, 50 MU. Owning metal-rich planets would raise the cap."},
        {"mining in a deficit", [](int h) { pla[h].env = 130; }, BAR_MET, 0.3f, 0,
         "MINING FOR FLEET stays at 0%: with a net income of -260 GC a turn, all of it goes to savings for the "
         "fleet. New colonies cost less as they settle in (ten turns); abandoning a planet that loses money raises "
         "the income at once."},
        {"savings in a deficit", [](int h) { pla[h].env = 130; }, BAR_CRE, 0.3f, 1,
         "SAVINGS FOR FLEET stays at 100%: with a net income of -260 GC a turn"},
        {"terraforming with every colony at its ideal", [](int) {}, BAR_TER, 0.4f, 0,
         "TERRAFORMING stays at 0%: every colony of yours is at its ideal environment."},
        {"colonising with every colony full", [](int h) { pla[h].maxpop = pla[h].pop; }, BAR_COL, 0.4f, 0,
         "COLONIZATION stays at 0%: every colony of yours is at its full population. Taking another terraformable "
         "planet would give it room."},
        {"research at the top level", [](int) { ast[SIDE_HUMAN].tech_wpn = TOP_RESEARCH_LEVEL; }, BAR_WPN, 0.4f, 0,
         "TECH RESEARCH stays at 0%: weapons technology is at its top level, 17, and can go no higher."},
        {"savings, free to move", [](int) {}, BAR_CRE, 0.5f, 0.5f, ""},
        {"energy within its cap", [](int) {}, BAR_ENR, 0.01f, 0.01f, ""},
    };
    for (const held_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        c.set_up(home);
        texts(handle_galaxy);
        const std::vector<quicktest::Text> t = drag(c.bar, c.dragged_to);
        float* fraction[6] = {&ast[SIDE_HUMAN].spenrat_ter, &ast[SIDE_HUMAN].spenrat_col, &ast[SIDE_HUMAN].spenrat_wpn,
                              &ast[SIDE_HUMAN].spenrat_cre, &ast[SIDE_HUMAN].spenrat_met, &ast[SIDE_HUMAN].spenrat_enr};
        EXPECT_NEAR(*fraction[c.bar - BAR_TER], c.stays_at, 0.001f);
        const std::string notice = c.notice;
        if (notice.empty()) {
            EXPECT_GT(mnw.elapsed_time, slider_notice_until);
            continue;
        }
        EXPECT_EQ(std::string(slider_notice).substr(0, notice.size()), notice);
        // drawn in the message area, in the help lines' colour and below them while they show
        const quicktest::Text* shown = find(t, notice.substr(0, notice.find(':') + 1));
        ASSERT_NE(shown, nullptr) << quicktest::dump(t);
        const quicktest::Text* help = find(t, "Hold the mouse over a planet or other number");
        ASSERT_NE(help, nullptr);
        EXPECT_NEAR(shown->x, help->x, 0.5f);
        EXPECT_LE(shown->y, help->y - 10);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(shown->rgb[k], help->rgb[k]);
        // every row of it inside the map's frame (which ends at 721)
        for (const quicktest::Text& row : t) {
            if (std::abs(row.x - shown->x) < 0.5f && row.y <= shown->y && row.y > shown->y - 40) {
                EXPECT_LE(row.x + 6 * float(row.s.size()), 721) << row.s;
            }
        }
    }
}

// The notice stays a while after the drag that raised it (the knob let go), then goes; a drag
// that the slider follows takes it away at once.
TEST_F(PlanningScreen, TheNoticeStaysAWhileAndGoesWhenASliderFollows) {
    drag(BAR_ENR, 0.5f);
    ASSERT_NE(slider_notice[0], 0);
    mnw.elapsed_time += 5;
    EXPECT_NE(find(texts(handle_galaxy), "ENERGY PRODUCTION is capped at 2%"), nullptr);
    mnw.elapsed_time += 6;
    EXPECT_EQ(find(texts(handle_galaxy), "ENERGY PRODUCTION is capped"), nullptr);

    drag(BAR_ENR, 0.5f);
    EXPECT_NE(find(texts(handle_galaxy), "ENERGY PRODUCTION is capped"), nullptr);
    drag(BAR_CRE, 0.4f);
    EXPECT_EQ(find(texts(handle_galaxy), "ENERGY PRODUCTION is capped"), nullptr);

    // with the help lines gone, the notice takes the message area's first line
    mnw.elapsed_time = showtime + 1;
    const std::vector<quicktest::Text> t = drag(BAR_ENR, 0.5f);
    const quicktest::Text* shown = find(t, "ENERGY PRODUCTION is capped");
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(shown->y, 682 - 2, 1.5f);
}
