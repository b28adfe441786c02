#pragma once

#include "../Platform.h"
#include "../Tasks.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kel {

// Platform services for headless runs: nothing leaves the process. Opened addresses, quits and log
// lines are recorded for tests; log lines also go to standard error when asked. Files are the real
// ones, except where a test has made them fail as a failing disk would. Random draws start from the
// same seed in every run.
class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform(std::filesystem::path dataFolder, std::string systemLanguage = "en");

    std::string SystemLanguage() const override { return m_language; }
    void SetSystemLanguage(std::string language) { m_language = std::move(language); }
    void OpenUrl(const std::string& url) override;
    void Log(const std::string& line) override;
    std::filesystem::path DataFolder() const override { return m_dataFolder; }
    FileRead ReadFile(const std::filesystem::path& path, std::size_t maxBytes) override;
    int ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> data) override;
    void RunInBackground(std::function<void()> job) override;
    void WaitForBackgroundJobs() override;
    bool WaitForBackgroundJobsFor(std::chrono::milliseconds limit) override { return m_threads.WaitAllFor(limit); }

    enum class FileAccess { Read, Write };
    // From now on every read (or write) of `path`, or of any file in it when it is a folder, fails
    // with the error number `error` (EIO, EACCES, ENOSPC, EROFS, ...) and leaves the disk as it is;
    // an error of 0 lifts the fault.
    void SetFileFault(const std::filesystem::path& path, FileAccess access, int error);

    void SetEchoLog(bool echo) { m_echoLog = echo; }
    std::vector<std::string> LogLines() const;
    bool HasLogLine(const std::string& line) const;
    const std::vector<std::string>& OpenedUrls() const { return m_openedUrls; }

private:
    int FileFault(const std::filesystem::path& path, FileAccess access) const;

    std::filesystem::path m_dataFolder;
    std::string m_language;
    bool m_echoLog = false;
    mutable std::mutex m_logMutex;
    std::vector<std::string> m_log;
    std::vector<std::string> m_openedUrls;
    mutable std::mutex m_faultMutex; // the file jobs ask from their worker threads
    std::map<std::pair<std::filesystem::path, FileAccess>, int> m_fileFaults;
    ThreadSet m_threads; // joined when the platform goes
};

} // namespace kel
