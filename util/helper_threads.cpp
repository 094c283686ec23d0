// Helper threads for work started ahead (see helper_threads.h).  The caller's side takes the pool's
// lock only to queue a task and to sleep on one a worker is still running: a task's state is an
// atomic, so a finished task is seen without the lock, and a worker holds the lock only to take
// a task from the queue (a worker put off the processor while holding it would hold up the
// game's thread).
#include "util/helper_threads.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

enum : int { QUEUED, RUNNING, DONE };

struct Task {
    std::function<void()> fn;
    std::atomic<int> state{QUEUED};
};

constexpr int WORKERS = 2;

struct Pool {
    std::mutex m;
    std::condition_variable work, finished;
    std::deque<std::shared_ptr<Task>> queue;  // started, in order (a task its waiter ran stays, to be skipped)
    int workers = 0;
    std::atomic<int> sleepers{0};  // callers asleep until some task is done
};

// Never destroyed: the workers wait for tasks until the process ends.
Pool& pool = *new Pool;

// Runs the task when nobody has begun it; false when somebody has.
bool run_if_queued(Task& t) {
    int queued = QUEUED;
    if (!t.state.compare_exchange_strong(queued, RUNNING)) return false;
    t.fn();
    t.fn = nullptr;
    t.state.store(DONE);
    if (pool.sleepers.load() > 0) {
        { std::lock_guard<std::mutex> lock(pool.m); }
        pool.finished.notify_all();
    }
    return true;
}

void worker() {
    for (;;) {
        std::shared_ptr<Task> t;
        {
            std::unique_lock<std::mutex> lock(pool.m);
            pool.work.wait(lock, [] { return !pool.queue.empty(); });
            t = std::move(pool.queue.front());
            pool.queue.pop_front();
        }
        run_if_queued(*t);
    }
}

}  // namespace

struct util_task {
    std::shared_ptr<Task> task;
};

util_task* util_task_start(std::function<void()> fn) {
    auto t = std::make_shared<Task>();
    t->fn = std::move(fn);
    {
        std::lock_guard<std::mutex> lock(pool.m);
        pool.queue.push_back(t);
        for (; pool.workers < WORKERS; ++pool.workers) std::thread(worker).detach();
    }
    pool.work.notify_one();
    return new util_task{std::move(t)};
}

void util_task_wait(util_task* handle) {
    if (!handle) return;
    Task& t = *handle->task;
    if (!run_if_queued(t) && t.state.load() != DONE) {
        pool.sleepers.fetch_add(1);
        {
            std::unique_lock<std::mutex> lock(pool.m);
            pool.finished.wait(lock, [&t] { return t.state.load() == DONE; });
        }
        pool.sleepers.fetch_sub(1);
    }
    delete handle;
}

void util_task_drop(util_task* handle) {
    if (!handle) return;
    Task& t = *handle->task;
    int queued = QUEUED;
    if (!t.state.compare_exchange_strong(queued, DONE)) {  // begun: wait until it is over
        if (t.state.load() != DONE) {
            pool.sleepers.fetch_add(1);
            {
                std::unique_lock<std::mutex> lock(pool.m);
                pool.finished.wait(lock, [&t] { return t.state.load() == DONE; });
            }
            pool.sleepers.fetch_sub(1);
        }
    }
    t.fn = nullptr;
    delete handle;
}
