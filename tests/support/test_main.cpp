// The test programs' main: GoogleTest's, with a watch on each test's time.  A test that runs past
// its limit (QUARRANT_TEST_LIMIT seconds, 600 by default, 0 for none) ends the program at once with
// a line that names it, instead of holding the whole run up until an outer limit kills it without
// a word.  The walk-throughs stop far sooner, at their own limit on a step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

unsigned test_limit = 600;
char late_line[700];
size_t late_line_length = 0;

void on_alarm(int) {
    // only what a signal handler may do: the line was written out before the test began
    if (late_line_length > 0 && write(STDERR_FILENO, late_line, late_line_length) < 0) _exit(124);
    _exit(124);
}

class TestWatch : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override {
        const int n = std::snprintf(late_line, sizeof late_line,
                                    "\n[ TIMEOUT  ] %s.%s ran past its limit of %u s (QUARRANT_TEST_LIMIT): the "
                                    "program stops here\n",
                                    test.test_suite_name(), test.name(), test_limit);
        late_line_length = n > 0 ? std::min(size_t(n), sizeof late_line - 1) : 0;
        alarm(test_limit);
    }
    void OnTestEnd(const testing::TestInfo&) override { alarm(0); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (const char* limit = std::getenv("QUARRANT_TEST_LIMIT"); limit && *limit)
        test_limit = unsigned(std::strtoul(limit, nullptr, 10));
    if (test_limit > 0) {
        struct sigaction act = {};
        act.sa_handler = on_alarm;
        sigemptyset(&act.sa_mask);
        sigaction(SIGALRM, &act, nullptr);
        testing::UnitTest::GetInstance()->listeners().Append(new TestWatch);
    }
    return RUN_ALL_TESTS();
}
