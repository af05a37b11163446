#pragma once
// Threads kept for short background work. Starting a thread costs a system call and a fresh
// stack, and saving an estimate needs three or four at once (writing, syncing, giving back the
// replaced file and, on closing, the working database): kept, they are started once. Work handed
// over runs on a kept thread that is idle, or on a new one when all are busy, so work that waits
// for other work never waits for a thread; a thread idle for a while ends.
#include <functional>
#include <memory>

namespace KeptThreads {
// Runs `work`, which must not throw, on a kept thread. Throws std::system_error when every kept
// thread is busy and no thread can be started; the work is then not run.
void run(std::function<void()> work);
}

// One piece of work on a kept thread, waited for by its owner: wait() returns once the work has
// ended and what it holds has been let go. The destructor waits too.
class BackgroundJob {
public:
    // Starts the work, which must not throw; throws std::system_error as KeptThreads::run does.
    explicit BackgroundJob(std::function<void()> work);
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob &) = delete;
    BackgroundJob &operator=(const BackgroundJob &) = delete;

    void wait();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
