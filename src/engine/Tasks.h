#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kel {

// Work to be run on the main thread at the next frame boundary. Thread safe.
class MainThreadQueue {
public:
    void Post(std::function<void()> task);
    // Runs what was posted before this call; tasks posted while draining wait for the next drain.
    void Drain();
    bool Empty() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
};

// A small pool of threads for file reads and parsing.
class BackgroundWorker {
public:
    explicit BackgroundWorker(std::size_t threadCount);
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;
    ~BackgroundWorker();

    void Submit(std::function<void()> job);
    // Blocks until every submitted job has finished.
    void WaitIdle();

private:
    void Run(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_running = 0;
    std::vector<std::jthread> m_threads;
};

} // namespace kel
