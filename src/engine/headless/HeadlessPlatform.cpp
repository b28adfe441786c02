#include <atomic>
#include "HeadlessPlatform.h"

#include <algorithm>
#include <cstdio>

namespace kel {

HeadlessPlatform::HeadlessPlatform(std::filesystem::path dataFolder, std::string systemLanguage)
    : m_dataFolder(std::move(dataFolder)), m_language(std::move(systemLanguage)) {
    std::error_code error;
    std::filesystem::create_directories(m_dataFolder, error);
}

void HeadlessPlatform::OpenUrl(const std::string& url) {
    m_openedUrls.push_back(url);
    Log("OpenURL " + url);
}

int HeadlessPlatform::RandomInt(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(m_random);
}

void HeadlessPlatform::Log(const std::string& line) {
    std::lock_guard lock(m_logMutex);
    m_log.push_back(line);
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

void HeadlessPlatform::RunInBackground(std::function<void()> job) { m_threads.Start(std::move(job)); }

void HeadlessPlatform::WaitForBackgroundJobs() { m_threads.WaitAll(); }

} // namespace kel
