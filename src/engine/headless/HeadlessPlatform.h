#pragma once

#include "../Platform.h"
#include "../Tasks.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace kel {

// Platform services for headless runs: nothing leaves the process. Opened addresses, quits and log
// lines are recorded for tests; log lines also go to standard error when asked.
class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform(std::filesystem::path dataFolder, std::string systemLanguage = "en");

    std::string SystemLanguage() const override { return m_language; }
    void SetSystemLanguage(std::string language) { m_language = std::move(language); }
    void OpenUrl(const std::string& url) override;
    int RandomInt(int minInclusive, int maxExclusive) override;
    void SeedRandom(unsigned seed) { m_random.seed(seed); }
    void Log(const std::string& line) override;
    std::filesystem::path DataFolder() const override { return m_dataFolder; }
    void RunInBackground(std::function<void()> job) override;
    void WaitForBackgroundJobs() override;

    void SetEchoLog(bool echo) { m_echoLog = echo; }
    std::vector<std::string> LogLines() const;
    bool HasLogLine(const std::string& line) const;
    const std::vector<std::string>& OpenedUrls() const { return m_openedUrls; }

private:
    std::filesystem::path m_dataFolder;
    std::string m_language;
    bool m_echoLog = false;
    std::mt19937 m_random{12345u};
    mutable std::mutex m_logMutex;
    std::vector<std::string> m_log;
    std::vector<std::string> m_openedUrls;
    ThreadSet m_threads; // joined when the platform goes
};

} // namespace kel
