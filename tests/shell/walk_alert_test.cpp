// An alert box in a walk-through: the box runs a loop of its own and waits for its answer, so a
// walk that meets one it did not expect would wait with it.  The walk-throughs' harness ends such a
// walk at once with the alert's text, and one that expected the alert but never answers it at the
// walk's limit, naming the step, the screen and the alert's lines; the run after it plays anew.
#include <gtest/gtest.h>

#include <string>

#include "shell/alert_box.h"
#include "support/player_walk.h"

using namespace quicktest;

namespace {

Walk walk;
bool raised = false;
double limit_in_alert = Walk::kStepLimit;  // the walk's limit from the alert on

// On the title screen: an alert, raised from the middle of a frame as the game's own are.
void alert_on_the_title(int frame) {
    if (raised || !walk.shown(SCR_INTRO, frame)) return;
    raised = true;
    walk.next(frame);
    walk.limit = limit_in_alert;
    MACIBM_alert(0, "A planted alert", "with a second line", "", "", ALERT_NOTICE);
    walk.next(frame);  // the box closed
}

// The walk's run (expecting an alert whose first line begins so, or none) and its wall-clock time.
double run_walk(const char* expected = nullptr) {
    walk = Walk();
    if (expected) walk.expect_alert(expected);
    raised = false;
    const double start = wall_seconds();
    EXPECT_EQ(play_game(walk, alert_on_the_title), 0);
    return wall_seconds() - start;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

using WalkAlert = WalkTest;

TEST_F(WalkAlert, AnAlertTheWalkDidNotExpectEndsItAtOnceWithItsText) {
    limit_in_alert = Walk::kStepLimit;
    const double took = run_walk();
    EXPECT_TRUE(raised);
    EXPECT_EQ(walk.step, 2) << "the box was answered and the frame went on";
    ASSERT_EQ(walk.problems.size(), 1u);
    const std::string& p = walk.problems[0];
    EXPECT_TRUE(has(p, "step 1 on screen " + std::to_string(SCR_INTRO))) << p;
    EXPECT_TRUE(has(p, "did not expect: \"A planted alert\" / \"with a second line\"")) << p;
    EXPECT_LT(took, 60) << "the walk ended at once, not at its limit";
}

TEST_F(WalkAlert, AnExpectedAlertLeftUnansweredEndsTheWalkAtItsLimitWithTheAlertsLines) {
    limit_in_alert = 2;
    const double took = run_walk("A planted");
    EXPECT_TRUE(raised);
    ASSERT_EQ(walk.problems.size(), 1u);
    const std::string& p = walk.problems[0];
    EXPECT_TRUE(has(p, "step 1 on screen " + std::to_string(SCR_INTRO) +
                           " under the alert \"A planted alert\" / \"with a second line\" timed out after 2 s"))
        << p;
    EXPECT_TRUE(walk.expected_alerts.empty()) << "the alert was the one expected";
    EXPECT_LT(took, 60);

    // The close that answered the box belonged to that run: the next one in this process plays on.
    limit_in_alert = Walk::kStepLimit;
    run_walk();
    EXPECT_TRUE(raised) << "the next run reached its title screen";
    EXPECT_EQ(walk.problems.size(), 1u);
}
