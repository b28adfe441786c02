/*
 * Keeps what a run logs and opens in memory, and puts a table of injected faults in front of real
 * file access. A read or write first looks for a fault on its path and returns that error before
 * touching the disk; otherwise the whole-file functions do the work. The log and the fault table
 * each have their own mutex, so jobs started on m_threads can use both while the main thread goes
 * on.
 */
#include "HeadlessPlatform.h"

#include <algorithm>
#include <cstdio>

namespace kel {

namespace {

constexpr std::uint32_t HEADLESS_RANDOM_SEED = 12345u;

} // namespace

HeadlessPlatform::HeadlessPlatform(std::filesystem::path dataFolder, std::string systemLanguage)
    : m_dataFolder(std::move(dataFolder)), m_language(std::move(systemLanguage)) {
    SeedRandom(HEADLESS_RANDOM_SEED);
    CreatePrivateFolder(m_dataFolder); // a folder that cannot be made shows as failing saves
}

void HeadlessPlatform::OpenUrl(const std::string& url) {
    m_openedUrls.push_back(url);
    Log("OpenURL " + url);
}

void HeadlessPlatform::Log(const std::string& line) {
    std::lock_guard lock(m_logMutex);
    m_log.push_back(line);
    // Echoed while the lock is held, so standard error shows lines in the order m_log keeps them.
    if (m_echoLog) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

std::vector<std::string> HeadlessPlatform::LogLines() const {
    std::lock_guard lock(m_logMutex);
    return m_log;
}

bool HeadlessPlatform::HasLogLine(const std::string& line) const {
    std::lock_guard lock(m_logMutex);
    return std::find(m_log.begin(), m_log.end(), line) != m_log.end();
}

void HeadlessPlatform::SetFileFault(const std::filesystem::path& path, FileAccess access, int error) {
    std::filesystem::path normal = path.lexically_normal();
    // The trailing slash leaves an empty last component, which would match no file name in
    // FileFault.
    if (!normal.has_filename()) {
        normal = normal.parent_path(); // "folder/" is the folder
    }
    std::lock_guard lock(m_faultMutex);
    const auto key = std::make_pair(normal, access);
    if (error == 0) {
        // Removes this exact path only: lifting "saves/a" leaves a fault on "saves" in force.
        m_fileFaults.erase(key);
    } else {
        m_fileFaults[key] = error;
    }
}

int HeadlessPlatform::FileFault(const std::filesystem::path& path, FileAccess access) const {
    const std::filesystem::path file = path.lexically_normal();
    std::lock_guard lock(m_faultMutex);
    for (const auto& [key, error] : m_fileFaults) {
        const std::filesystem::path& faulty = key.first;
        // Compares whole path components, so a fault on "saves" covers "saves" and "saves/a" but
        // not "saves2/a".
        const bool within = std::mismatch(faulty.begin(), faulty.end(), file.begin(), file.end()).first == faulty.end();
        if (key.second == access && within) {
            return error;
        }
    }
    return 0;
}

FileRead HeadlessPlatform::ReadFile(const std::filesystem::path& path, std::size_t maxBytes) {
    if (const int error = FileFault(path, FileAccess::Read)) {
        return {std::nullopt, error};
    }
    return ReadWholeFile(path, maxBytes);
}

int HeadlessPlatform::ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> data) {
    if (const int error = FileFault(path, FileAccess::Write)) {
        return error;
    }
    return ReplaceWholeFile(path, data);
}

void HeadlessPlatform::RunInBackground(std::function<void()> job) { m_threads.Start(std::move(job)); }

void HeadlessPlatform::WaitForBackgroundJobs() { m_threads.WaitAll(); }

} // namespace kel
