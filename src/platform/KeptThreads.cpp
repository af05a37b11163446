#include "KeptThreads.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

// How long a kept thread waits for work before it ends.
constexpr std::chrono::seconds IdleLife{20};

struct Pool {
    std::mutex mutex;
    std::condition_variable workArrived;
    std::deque<std::function<void()>> waiting;   // work not yet taken by a thread
    int idle = 0;                                // threads waiting for work
};

// Never destroyed: a kept thread may still be waiting on it while the program ends.
Pool *kept = nullptr;

// A child made by fork() has none of its parent's threads, so none of the parent's idle ones
// to hand work to; it starts a pool of its own (the parent's, perhaps locked mid-use, is left).
void poolOfForkedChild()
{
    kept = new Pool;
}

Pool &pool()
{
    static const bool made = [] {
        kept = new Pool;
        pthread_atfork(nullptr, nullptr, poolOfForkedChild);
        return true;
    }();
    (void)made;
    return *kept;
}

void keptThread(Pool &p)
{
    std::unique_lock lock(p.mutex);
    for (;;) {
        if (p.waiting.empty()) {
            ++p.idle;
            const bool hasWork =
                p.workArrived.wait_for(lock, IdleLife, [&p] { return !p.waiting.empty(); });
            --p.idle;
            if (!hasWork)
                return;
        }
        std::function<void()> work = std::move(p.waiting.front());
        p.waiting.pop_front();
        lock.unlock();
        work();
        work = nullptr;   // what it holds goes before the next work is looked for
        lock.lock();
    }
}

} // namespace

void KeptThreads::run(std::function<void()> work)
{
    Pool &p = pool();
    const std::lock_guard lock(p.mutex);
    p.waiting.push_back(std::move(work));
    // Each idle thread takes one piece of work; more work than that needs a thread of its own.
    if (p.idle >= int(p.waiting.size())) {
        p.workArrived.notify_one();
        return;
    }
    try {
        std::thread([&p] { keptThread(p); }).detach();
    } catch (...) {
        p.waiting.pop_back();   // no thread took it: the lock has been held since it was added
        throw;
    }
}

struct BackgroundJob::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

BackgroundJob::BackgroundJob(std::function<void()> work) : m_state(std::make_shared<State>())
{
    // The job's state is shared with the work, so that either may be the last to let it go.
    KeptThreads::run([state = m_state, work = std::move(work)]() mutable {
        work();
        work = nullptr;
        const std::lock_guard lock(state->mutex);
        state->done = true;
        state->ended.notify_all();
    });
}

BackgroundJob::~BackgroundJob()
{
    wait();
}

void BackgroundJob::wait()
{
    std::unique_lock lock(m_state->mutex);
    m_state->ended.wait(lock, [this] { return m_state->done; });
}
