// Work handed to helper threads: two workers, started with the first task and kept for the whole
// run, take the tasks in the order they were started.  Waiting for a task that no worker has
// begun yet runs it on the waiting thread, so a wait never queues behind other work; a busy or
// starved machine makes the work no slower than doing it in turn.  Tasks must not call OpenGL,
// raise alerts or draw from the random-number generator: whatever must happen in the game's own
// order stays with the caller.
#pragma once
#include <functional>

struct util_task;

// Queues fn; the task belongs to the caller until util_task_wait or util_task_drop.
util_task* util_task_start(std::function<void()> fn);
// Returns once the task has run (here, when no worker had begun it), and frees it.
void util_task_wait(util_task* task);
// As util_task_wait, but a task no worker has begun is not run at all.
void util_task_drop(util_task* task);
