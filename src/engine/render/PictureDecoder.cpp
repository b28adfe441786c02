#include "PictureDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace kel {

// Shared with the workers, so that one still busy when the decoder goes keeps what it needs.
struct PictureDecoder::State {
    Decode decode;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> waiting;    // guarded by the mutex, as all below
    std::vector<Done> done;
    std::size_t unfinished = 0; // waiting or being decoded
    std::size_t workers = 0;
    bool stopped = false;

    explicit State(Decode d) : decode(std::move(d)) {}
    ~State() {
        for (Done& each : done) {
            SDL_FreeSurface(each.surface);
        }
    }
};

PictureDecoder::PictureDecoder(Decode decode) : m_state(std::make_shared<State>(std::move(decode))) {}

PictureDecoder::~PictureDecoder() {
    std::unique_lock lock(m_state->mutex);
    m_state->stopped = true;
    m_state->changed.wait_for(lock, std::chrono::duration<double>(kStopSeconds), [&] { return m_state->workers == 0; });
}

void PictureDecoder::Start(std::vector<Job> jobs) {
    if (jobs.empty()) {
        return;
    }
    std::lock_guard lock(m_state->mutex);
    m_state->unfinished += jobs.size();
    for (Job& job : jobs) {
        m_state->waiting.push_back(std::move(job));
    }
    const std::size_t most = std::max(2u, std::thread::hardware_concurrency());
    while (m_state->workers < std::min(most, m_state->waiting.size())) {
        ++m_state->workers;
        // Detached: a worker holds the state and ends when there is nothing left or the decoder went.
        std::thread([state = m_state] { Work(state); }).detach();
    }
}

void PictureDecoder::Wait(double seconds) {
    std::unique_lock lock(m_state->mutex);
    const auto allDone = [&] { return m_state->unfinished == 0; };
    if (seconds < 0.0) {
        m_state->changed.wait(lock, allDone);
    } else {
        m_state->changed.wait_for(lock, std::chrono::duration<double>(seconds), allDone);
    }
}

std::vector<PictureDecoder::Done> PictureDecoder::TakeDone() {
    std::lock_guard lock(m_state->mutex);
    return std::exchange(m_state->done, {});
}

bool PictureDecoder::Busy() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->unfinished > 0;
}

void PictureDecoder::Work(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    while (!state->stopped && !state->waiting.empty()) {
        Job job = std::move(state->waiting.front());
        state->waiting.pop_front();
        lock.unlock();
        std::string error;
        SDL_Surface* surface = state->decode(job, error);
        lock.lock();
        state->done.push_back({std::move(job), surface, std::move(error)});
        --state->unfinished;
        state->changed.notify_all();
    }
    --state->workers;
    state->changed.notify_all();
    lock.unlock();
    SDL_TLSCleanup(); // a picture that failed left SDL's error text in this thread's storage
}

} // namespace kel
