#include "platform/KeptThreads.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// A gate that work can wait at until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    bool open = false;

    void arriveAndWait()
    {
        std::unique_lock lock(mutex);
        ++arrived;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    // Waits until `count` pieces of work wait at the gate; false after ten seconds.
    bool waitForArrivals(int count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return arrived >= count; });
    }
    void openGate()
    {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

} // namespace

// Work that waits for other work gets a thread of its own however many are busy: eight jobs held
// at a gate all arrive there together, and all end once it opens.
TEST(KeptThreads, WorkNeverWaitsForAThreadHeldByOtherWork)
{
    Gate gate;
    std::atomic<int> ended{0};
    {
        std::vector<std::unique_ptr<BackgroundJob>> jobs;
        for (int i = 0; i < 8; ++i)
            jobs.push_back(std::make_unique<BackgroundJob>([&] {
                gate.arriveAndWait();
                ++ended;
            }));
        ASSERT_TRUE(gate.waitForArrivals(8)) << "work waited for a thread that other work held";
        EXPECT_EQ(ended.load(), 0);
        gate.openGate();
    }   // each job's destructor waits for it
    EXPECT_EQ(ended.load(), 8);
}

// The point of keeping threads: work handed over one piece after another runs on the same thread
// rather than on a new one each time.
TEST(KeptThreads, WorkOneAfterAnotherRunsOnAKeptThread)
{
    std::set<std::thread::id> used;
    for (int i = 0; i < 20; ++i) {
        std::thread::id ran;
        BackgroundJob job([&ran] { ran = std::this_thread::get_id(); });
        job.wait();
        used.insert(ran);
    }
    EXPECT_LT(used.size(), 20u);
    EXPECT_EQ(used.count(std::this_thread::get_id()), 0u);
}

// wait() returns only once the work has ended and let go of what it holds, and may be called
// again; KeptThreads::run alone runs the work too.
TEST(KeptThreads, WaitingSeesTheWorkEndedAndWhatItHeldLetGo)
{
    auto held = std::make_shared<int>(7);
    std::atomic<bool> done{false};
    BackgroundJob job([held, &done] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        done = *held == 7;
    });
    job.wait();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(held.use_count(), 1);
    job.wait();

    std::mutex mutex;
    std::condition_variable ran;
    bool runAlone = false;
    KeptThreads::run([&] {
        const std::lock_guard lock(mutex);
        runAlone = true;
        ran.notify_all();
    });
    std::unique_lock lock(mutex);
    EXPECT_TRUE(ran.wait_for(lock, std::chrono::seconds(10), [&] { return runAlone; }));
}

// A child made by fork() has none of the parent's kept threads: work it hands over still runs,
// on a thread of the child's own, even when the parent had a thread idle at the fork.
TEST(KeptThreads, WorkInAForkedChildRuns)
{
    BackgroundJob([] {}).wait();   // leaves a kept thread idle in this process
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(10);   // a child waiting for a thread that is not there dies instead
        bool ran = false;
        BackgroundJob([&ran] { ran = true; }).wait();
        _exit(ran ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child's work never ran";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
