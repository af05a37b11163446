#pragma once
// Batches handed from one thread to another through a few buffers that take turns: one side
// fills a batch while the other works through the one before, so that reading a large file and
// storing it (or reading stored rows and writing them) go on side by side. Batches arrive in the
// order they were passed. Either side may end the relay early with stop() (after a failure); the
// other side then sees it at its next call.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/KeptThreads.h"

template <class Batch>
class BatchRelay {
public:
    explicit BatchRelay(int buffers = 3) : m_store(std::size_t(buffers))
    {
        for (Batch &batch : m_store)
            m_empty.push_back(&batch);
    }
    BatchRelay(const BatchRelay &) = delete;
    BatchRelay &operator=(const BatchRelay &) = delete;

    // Filling side: a batch to fill (as it was given back, to be cleared by the filler), waiting
    // for one to come back; nullptr once the relay is stopped.
    Batch *toFill()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || !m_empty.empty(); });
        if (m_stopped)
            return nullptr;
        Batch *batch = m_empty.back();
        m_empty.pop_back();
        return batch;
    }
    void pass(Batch *filled) { change([&] { m_filled.push_back(filled); }); }
    // Filling side: no batch follows.
    void finish() { change([this] { m_finished = true; }); }

    // Using side: the next filled batch; nullptr when every batch passed before finish() has been
    // taken, or once the relay is stopped.
    Batch *toUse()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || !m_filled.empty() || m_finished; });
        if (m_stopped || m_filled.empty())
            return nullptr;
        Batch *batch = m_filled.front();
        m_filled.pop_front();
        return batch;
    }
    void giveBack(Batch *used) { change([&] { m_empty.push_back(used); }); }

    void stop() { change([this] { m_stopped = true; }); }

private:
    template <class Change>
    void change(const Change &apply)
    {
        {
            const std::lock_guard lock(m_mutex);
            apply();
        }
        m_changed.notify_all();
    }

    std::vector<Batch> m_store;
    std::vector<Batch *> m_empty;
    std::deque<Batch *> m_filled;
    bool m_finished = false;
    bool m_stopped = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// Runs one side of a relay on a kept thread. The exception the work ends with is kept and
// thrown again by join(); whatever way the owner leaves, `stopRelay` is called before waiting for
// the work, so that a side left waiting on the relay returns.
class RelayWorker {
public:
    RelayWorker(std::function<void()> work, std::function<void()> stopRelay)
        : m_stopRelay(std::move(stopRelay)), m_job([this, work = std::move(work)] {
              try {
                  work();
              } catch (...) {
                  m_error = std::current_exception();
                  m_stopRelay();
              }
          })
    {
    }
    ~RelayWorker()
    {
        if (!m_joined) {
            m_stopRelay();
            m_job.wait();
        }
    }
    RelayWorker(const RelayWorker &) = delete;
    RelayWorker &operator=(const RelayWorker &) = delete;

    // Waits for the work to end; throws what it ended with.
    void join()
    {
        m_job.wait();
        m_joined = true;
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    std::function<void()> m_stopRelay;
    std::exception_ptr m_error;
    bool m_joined = false;
    BackgroundJob m_job;   // last: it starts running as it is made
};
