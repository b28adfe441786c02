/*
 * Runs jobs away from the code that asks for them and brings tasks back to one draining thread in
 * a fixed order. MainThreadQueue hands out tickets and runs tasks strictly by ticket, whatever
 * order they become ready in. With KEL_THREADS, ThreadSet gives each job its own thread and
 * BackgroundWorker shares one queue among a fixed number. Without it, both put their jobs in a
 * single deferred queue, which runs on whichever thread calls RunDeferredJobs or one of the waits.
 */
#include "Tasks.h"

#include <algorithm>

namespace kel {

// Holds a place in the order before the task exists. Each ticket must be fulfilled in the end,
// since Drain does not pass a gap.
MainThreadQueue::Ticket MainThreadQueue::Reserve() {
    std::lock_guard lock(m_mutex);
    return m_nextTicket++;
}

void MainThreadQueue::Fulfil(Ticket ticket, std::function<void()> task) {
    std::lock_guard lock(m_mutex);
    m_ready.emplace(ticket, std::move(task));
}

void MainThreadQueue::Post(std::function<void()> task) {
    std::lock_guard lock(m_mutex);
    m_ready.emplace(m_nextTicket++, std::move(task));
}

bool MainThreadQueue::HasPending() const {
    std::lock_guard lock(m_mutex);
    // Also true for a ticket that is reserved but has no task yet.
    return m_nextToRun < m_nextTicket;
}

void MainThreadQueue::Drain() {
    Ticket end = 0;
    {
        std::lock_guard lock(m_mutex);
        // Tasks posted from here on wait for the next call, so a task that posts itself again
        // cannot keep this loop going.
        end = m_nextTicket;
    }
    while (true) {
        std::function<void()> task;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_ready.find(m_nextToRun);
            // With tickets 0, 1 and 2 issued and 1 not yet fulfilled, 0 runs and 2 stays until a
            // later call finds 1 ready.
            if (m_nextToRun >= end || it == m_ready.end()) {
                return;
            }
            task = std::move(it->second);
            m_ready.erase(it);
            ++m_nextToRun;
        }
        // Runs without the lock, so the task may itself call Post or Reserve.
        task();
    }
}

#if KEL_THREADS
void ThreadSet::Start(std::function<void()> job) {
    std::lock_guard lock(m_mutex);
    // Erasing joins the thread. That is brief even under the lock: a thread marked done has
    // already let go of the mutex and needs it no more.
    std::erase_if(m_threads, [](const Running& r) { return r.done->load(std::memory_order_acquire); });
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_threads.push_back({std::jthread([this, job = std::move(job), done] {
                             job();
                             {
                                 // Setting the flag under the mutex keeps WaitAllFor from missing
                                 // the wake-up between testing the flags and going to sleep.
                                 std::lock_guard finished(m_mutex);
                                 done->store(true, std::memory_order_release);
                             }
                             m_finished.notify_all();
                         }),
                         done});
}

void ThreadSet::WaitAll() {
    std::vector<Running> threads;
    {
        std::lock_guard lock(m_mutex);
        // The threads are joined outside the lock, because each one needs the mutex to mark itself
        // done; joining under it would deadlock.
        threads.swap(m_threads);
    }
    threads.clear(); // joins
}

bool ThreadSet::WaitAllFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    const bool finished = m_finished.wait_for(lock, limit, [this] {
        return std::all_of(m_threads.begin(), m_threads.end(),
                           [](const Running& r) { return r.done->load(std::memory_order_acquire); });
    });
    if (!finished) {
        // Unfinished threads stay in the set, so a later wait still covers them.
        return false;
    }
    std::vector<Running> threads;
    threads.swap(m_threads);
    lock.unlock();
    threads.clear(); // each has finished: joining is at once
    return true;
}

namespace {

ThreadSet& OffFrameThreads() {
    static ThreadSet threads;
    return threads;
}

} // namespace

void RunOffFrame(std::function<void()> job) { OffFrameThreads().Start(std::move(job)); }

bool WaitOffFrameJobsFor(std::chrono::milliseconds limit) { return OffFrameThreads().WaitAllFor(limit); }

BackgroundWorker::BackgroundWorker(std::size_t threadCount) {
    for (std::size_t i = 0; i < threadCount; ++i) {
        m_threads.emplace_back([this](std::stop_token stop) { Run(stop); });
    }
}

BackgroundWorker::~BackgroundWorker() {
    // All are told to stop before the first join, so they wind down side by side.
    for (auto& thread : m_threads) {
        thread.request_stop();
    }
    m_wake.notify_all();
    m_threads.clear();
}

void BackgroundWorker::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

// Must not be called from a job of this worker: that job counts as running, so the wait would
// never end.
void BackgroundWorker::WaitIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && m_running == 0; });
}

bool BackgroundWorker::WaitIdleFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, limit, [this] { return m_jobs.empty() && m_running == 0; });
}

void BackgroundWorker::Run(std::stop_token stop) {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            // After a stop request this still returns true while jobs are queued, so the
            // destructor lets the queue run empty before the threads end.
            if (!m_wake.wait(lock, stop, [this] { return !m_jobs.empty(); })) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Counted in the same locked step as the removal; otherwise WaitIdle could see an
            // empty queue and nothing running while a job is in hand.
            ++m_running;
        }
        job();
        {
            std::lock_guard lock(m_mutex);
            --m_running;
        }
        m_idle.notify_all();
    }
}
#else
namespace {

struct DeferredJobs {
    std::mutex mutex; // only the main thread runs them, but any thread may ask
    std::deque<std::function<void()>> jobs;
};
DeferredJobs& Deferred() {
    static DeferredJobs deferred;
    return deferred;
}

// Only takes the job; the caller runs it after the lock is released, so a job may defer others. An
// empty function means the queue is empty.
std::function<void()> TakeDeferredJob() {
    std::lock_guard lock(Deferred().mutex);
    if (Deferred().jobs.empty()) {
        return {};
    }
    std::function<void()> job = std::move(Deferred().jobs.front());
    Deferred().jobs.pop_front();
    return job;
}

} // namespace

void DeferJob(std::function<void()> job) {
    std::lock_guard lock(Deferred().mutex);
    Deferred().jobs.push_back(std::move(job));
}

bool RunDeferredJobs(std::chrono::steady_clock::duration budget) {
    const auto end = std::chrono::steady_clock::now() + budget;
    // The time is checked between jobs only, and at least one runs even on a zero budget. With 4
    // ms and jobs of 3 ms, two run and the call takes about 6 ms.
    do {
        std::function<void()> job = TakeDeferredJob();
        if (!job) {
            return false;
        }
        job();
    } while (std::chrono::steady_clock::now() < end);
    return HasDeferredJobs();
}

void RunAllDeferredJobs() {
    // Jobs that are deferred by the jobs run here are run too.
    while (std::function<void()> job = TakeDeferredJob()) {
        job();
    }
}

bool HasDeferredJobs() {
    std::lock_guard lock(Deferred().mutex);
    return !Deferred().jobs.empty();
}

void ThreadSet::Start(std::function<void()> job) { DeferJob(std::move(job)); }

// The queue is shared, so this also runs jobs from other sets, workers and RunOffFrame.
void ThreadSet::WaitAll() { RunAllDeferredJobs(); }

// On the main thread a job cannot be left running: waiting runs them all.
bool ThreadSet::WaitAllFor(std::chrono::milliseconds) {
    RunAllDeferredJobs();
    return true;
}

void RunOffFrame(std::function<void()> job) { DeferJob(std::move(job)); }

bool WaitOffFrameJobsFor(std::chrono::milliseconds) {
    RunAllDeferredJobs();
    return true;
}

BackgroundWorker::BackgroundWorker(std::size_t) {}

// Jobs still queued are not run here; they stay in the shared queue, so what they refer to must
// outlive this worker.
BackgroundWorker::~BackgroundWorker() = default;

void BackgroundWorker::Submit(std::function<void()> job) { DeferJob(std::move(job)); }

void BackgroundWorker::WaitIdle() { RunAllDeferredJobs(); }

bool BackgroundWorker::WaitIdleFor(std::chrono::milliseconds) {
    RunAllDeferredJobs();
    return true;
}
#endif

} // namespace kel
