#pragma once

#include "Storage.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <span>
#include <string>

namespace kel {

// The services of the device the game runs on. The SDL backend answers them from the real system;
// the headless backend records what the game asked for, so tests can read it.
class Platform {
public:
    virtual ~Platform() = default;

    // The system language as an ISO 639 code with an optional region ("ja", "en_US", "zh_TW").
    virtual std::string SystemLanguage() const = 0;
    virtual void OpenUrl(const std::string& url) = 0;
    // Ends the run after the current frame. A status other than 0 says that it stopped on an error,
    // and stays the run's exit status whatever quits after it.
    void Quit(int exitStatus = 0) {
        m_quit = true;
        if (m_exitStatus == 0) {
            m_exitStatus = exitStatus;
        }
    }
    bool QuitRequested() const { return m_quit; }
    int ExitStatus() const { return m_exitStatus; }
    // Nobody is there to answer a message (a headless run of the game): what would wait for the
    // player on an error ends the run instead.
    bool IsUnattended() const { return m_unattended; }
    void SetUnattended(bool unattended) { m_unattended = unattended; }
    // A uniformly distributed integer in [minInclusive, maxExclusive); minInclusive when empty. The
    // draws are the device's own randomness until seeded: a replay seeds them as its recording did.
    int RandomInt(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) {
            return minInclusive;
        }
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(m_random);
    }
    void SeedRandom(std::uint32_t seed) { m_random.seed(seed); }
    virtual void Log(const std::string& line) = 0;
    // The private folder where the game keeps its files; created if missing.
    virtual std::filesystem::path DataFolder() const = 0;
    // Whole files in the data folder, for the game's file jobs, each read at most `maxBytes` long
    // (ReadWholeFile); called on worker threads.
    virtual FileRead ReadFile(const std::filesystem::path& path, std::size_t maxBytes) = 0;
    // Replaces the file whole or not at all (ReplaceWholeFile); 0 or the system's error number.
    virtual int ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> data) = 0;
    // Runs `job` on a worker thread of its own; the platform joins it before it goes away.
    virtual void RunInBackground(std::function<void()> job) = 0;
    // Waits until every job started so far has finished. Headless runs call it at each frame
    // boundary, so that file jobs end on the same frame in every run.
    virtual void WaitForBackgroundJobs() = 0;
    // The same for at most `limit` (at the end of a run, which no job may hold up); false when some
    // job still runs.
    virtual bool WaitForBackgroundJobsFor(std::chrono::milliseconds limit) = 0;

private:
    bool m_quit = false;
    int m_exitStatus = 0;
    bool m_unattended = false;
    std::mt19937 m_random{std::random_device{}()};
};

} // namespace kel
