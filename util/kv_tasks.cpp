// Helper threads for work started ahead (see kv_tasks.h).
#include "util/kv_tasks.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct util_task {
    std::function<void()> fn;
    bool begun = false, done = false;
};

namespace {

constexpr int WORKERS = 2;

struct Pool {
    std::mutex m;
    std::condition_variable work, finished;
    std::deque<util_task*> queue;  // started, in order; a task begun by its waiter is taken out
    std::vector<std::thread> workers;
};

// Never destroyed: the workers wait for tasks until the process ends.
Pool& pool = *new Pool;

// Runs the task with the lock let go meanwhile.
void run(util_task* t, std::unique_lock<std::mutex>& lock) {
    t->begun = true;
    lock.unlock();
    t->fn();
    lock.lock();
    t->done = true;
    pool.finished.notify_all();
}

void worker() {
    std::unique_lock<std::mutex> lock(pool.m);
    for (;;) {
        pool.work.wait(lock, [] { return !pool.queue.empty(); });
        util_task* t = pool.queue.front();
        pool.queue.pop_front();
        run(t, lock);
    }
}

// Takes a task not yet begun out of the queue; false when a worker has it.
bool unqueue(util_task* t) {
    if (t->begun) return false;
    for (auto it = pool.queue.begin(); it != pool.queue.end(); ++it)
        if (*it == t) {
            pool.queue.erase(it);
            return true;
        }
    return false;
}

}  // namespace

util_task* util_task_start(std::function<void()> fn) {
    util_task* t = new util_task;
    t->fn = std::move(fn);
    std::lock_guard<std::mutex> lock(pool.m);
    pool.queue.push_back(t);
    while (pool.workers.size() < size_t(WORKERS)) {
        pool.workers.emplace_back(worker);
        pool.workers.back().detach();
    }
    pool.work.notify_one();
    return t;
}

void util_task_wait(util_task* t) {
    if (!t) return;
    std::unique_lock<std::mutex> lock(pool.m);
    if (unqueue(t)) run(t, lock);
    pool.finished.wait(lock, [t] { return t->done; });
    lock.unlock();
    delete t;
}

void util_task_drop(util_task* t) {
    if (!t) return;
    std::unique_lock<std::mutex> lock(pool.m);
    if (!unqueue(t)) pool.finished.wait(lock, [t] { return t->done; });
    lock.unlock();
    delete t;
}
