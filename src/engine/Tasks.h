#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kel {

// Whether this build can start threads. A web page can only with cross-origin isolation, which a
// plain static server does not give; there the work meant for other threads waits in one queue on
// the main thread, and the backend runs it between frames (RunDeferredJobs).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define KEL_THREADS 0
#else
#define KEL_THREADS 1
#endif

#if !KEL_THREADS
// Without threads: queues a job to run on the main thread between frames, in the order asked for.
void DeferJob(std::function<void()> job);
// Runs deferred jobs, oldest first, until none is left or `budget` has been spent (at least one runs
// when any waits); returns whether some are still waiting.
bool RunDeferredJobs(std::chrono::steady_clock::duration budget);
// Runs every deferred job, those queued while they run included.
void RunAllDeferredJobs();
bool HasDeferredJobs();
#endif

// Work to be run on the main thread at a frame boundary, in the order it was asked for: a task
// whose place was reserved first runs first, even when another finished its preparation sooner.
// Thread safe.
class MainThreadQueue {
public:
    using Ticket = std::uint64_t;

    // Reserves the next place in the order (on the thread that asks for the work).
    Ticket Reserve();
    // Fills a reserved place with the task to run (on any thread).
    void Fulfil(Ticket ticket, std::function<void()> task);
    // Reserves and fills at once.
    void Post(std::function<void()> task);
    // Runs, in order, the tasks reserved before this call whose places are filled, up to the first
    // that is not; tasks reserved while draining wait for the next drain.
    void Drain();
    // Whether work was asked for that has not run yet (a load in flight, say).
    bool HasPending() const;

private:
    mutable std::mutex m_mutex;
    std::map<Ticket, std::function<void()>> m_ready;
    Ticket m_nextTicket = 0;
    Ticket m_nextToRun = 0;
};

// Threads started one per job, each joined once it is done or when the set is waited on. Without
// threads the jobs are deferred, and waiting runs them.
class ThreadSet {
public:
    ThreadSet() = default;
    ThreadSet(const ThreadSet&) = delete;
    ThreadSet& operator=(const ThreadSet&) = delete;
    ~ThreadSet() { WaitAll(); }

    void Start(std::function<void()> job);
    // Waits until every job started so far has finished.
    void WaitAll();
    // The same for at most `limit`; false, with the jobs left running, when some have not finished.
    bool WaitAllFor(std::chrono::milliseconds limit);

private:
#if KEL_THREADS
    struct Running {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::vector<Running> m_threads;
#endif
};

// Runs `job` on a thread of its own that no frame boundary waits for, headless runs included; the
// thread is joined when the process ends.
void RunOffFrame(std::function<void()> job);
// Waits at most `limit` for the jobs of RunOffFrame (a network request, say); false when some still run.
bool WaitOffFrameJobsFor(std::chrono::milliseconds limit);

// One job off the main thread whose result the main thread takes when it polls, once a frame. It is
// meant for work on what came from the network, whose timing no run repeats anyway, so unlike an
// asset load it never holds a frame up, not even headless. Dropped before it ends, the job still
// runs out and its result is thrown away.
template <class Result> class BackgroundJob {
public:
    explicit BackgroundJob(std::function<Result()> job) {
        RunOffFrame([state = m_state, job = std::move(job)] {
            state->result = job();
            state->done.store(true, std::memory_order_release); // the result is published before
        });
    }
    bool IsDone() const { return m_state->done.load(std::memory_order_acquire); }
    // Once IsDone: the result, moved out.
    Result Take() { return std::move(*m_state->result); }

private:
    struct State {
        std::atomic<bool> done = false;
        std::optional<Result> result;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A small pool of threads for file reads and parsing; without threads its jobs are deferred, and
// waiting runs them.
class BackgroundWorker {
public:
    explicit BackgroundWorker(std::size_t threadCount);
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;
    ~BackgroundWorker();

    void Submit(std::function<void()> job);
    // Blocks until every submitted job has finished.
    void WaitIdle();
    // The same for at most `limit`; false when some job has not finished.
    bool WaitIdleFor(std::chrono::milliseconds limit);

private:
#if KEL_THREADS
    void Run(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_running = 0;
    std::vector<std::jthread> m_threads;
#endif
};

} // namespace kel
