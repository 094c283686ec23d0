// Work started ahead on the helper threads: every task runs once, a wait runs a task no worker has
// begun on the waiting thread, a drop leaves such a task unrun, and a wait for a task a worker has
// begun returns only once it has run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "util/helper_threads.h"

namespace {

TEST(Tasks, EveryTaskRunsOnceAndAWaitReturnsOnlyAfterItRan) {
    constexpr int N = 200;
    std::vector<std::atomic<int>> runs(N);
    std::vector<int> seen(N, -1);
    std::vector<util_task*> tasks;
    tasks.reserve(N);
    for (int k = 0; k < N; ++k)
        tasks.push_back(util_task_start([&runs, k] {
            if (k % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            ++runs[k];
        }));
    for (int k = 0; k < N; ++k) {
        util_task_wait(tasks[k]);
        seen[k] = runs[k].load();
    }
    for (int k = 0; k < N; ++k) {
        EXPECT_EQ(seen[k], 1) << k;  // done by the time its wait returned
        EXPECT_EQ(runs[k].load(), 1) << k;
    }
}

TEST(Tasks, AWaitRunsATaskNoWorkerHasBegunOnTheWaitingThreadAndADropLeavesItUnrun) {
    // both workers held on tasks of their own, so that the ones after them wait in the queue
    std::atomic<int> held{0};
    std::atomic<bool> release{false};
    std::vector<util_task*> holders;
    holders.reserve(2);
    for (int k = 0; k < 2; ++k)
        holders.push_back(util_task_start([&] {
            ++held;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (held < 2 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(held.load(), 2);

    std::thread::id ran_on;
    bool dropped_ran = false;
    util_task* queued = util_task_start([&] { ran_on = std::this_thread::get_id(); });
    util_task* dropped = util_task_start([&] { dropped_ran = true; });
    util_task_wait(queued);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    util_task_drop(dropped);
    release = true;
    for (util_task* t : holders) util_task_wait(t);
    EXPECT_FALSE(dropped_ran);
    util_task_wait(nullptr);
    util_task_drop(nullptr);
}

}  // namespace
