#include "HeadlessPlatform.h"

#include <algorithm>
#include <cstdio>

namespace kel {

HeadlessPlatform::HeadlessPlatform(std::filesystem::path dataFolder, std::string systemLanguage)
    : m_dataFolder(std::move(dataFolder)), m_language(std::move(systemLanguage)) {
    std::error_code error;
    std::filesystem::create_directories(m_dataFolder, error);
}

HeadlessPlatform::~HeadlessPlatform() {
    std::lock_guard lock(m_threadsMutex);
    m_threads.clear(); // joins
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

void HeadlessPlatform::RunInBackground(std::function<void()> job) {
    std::lock_guard lock(m_threadsMutex);
    std::erase_if(m_threads, [](std::jthread& t) { return !t.joinable(); });
    m_threads.emplace_back(std::move(job));
}

} // namespace kel
