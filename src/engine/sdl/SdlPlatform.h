#pragma once

#include "../Platform.h"
#include "../Tasks.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kel {

// Platform services from SDL: preferred locales, the system's URL opener, the preference folder.
class SdlPlatform : public Platform {
public:
    // An empty `dataFolder` means SDL's preference path for the game.
    explicit SdlPlatform(std::filesystem::path dataFolder);
    // SDL's preference path for the game (created, open to the user only), or "data" in the working
    // folder when SDL has none.
    static std::filesystem::path PreferenceFolder();

    std::string SystemLanguage() const override;
    // Plays as if the system language were this one; empty asks the system.
    void SetLanguageOverride(std::string language) { m_language = std::move(language); }
    void OpenUrl(const std::string& url) override;
    void Log(const std::string& line) override;
    std::filesystem::path DataFolder() const override { return m_dataFolder; }
    FileRead ReadFile(const std::filesystem::path& path, std::size_t maxBytes) override {
        return ReadWholeFile(path, maxBytes);
    }
    int ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> data) override {
        return ReplaceWholeFile(path, data);
    }
    void RunInBackground(std::function<void()> job) override;
    void WaitForBackgroundJobs() override;
    bool WaitForBackgroundJobsFor(std::chrono::milliseconds limit) override { return m_threads.WaitAllFor(limit); }

private:
    std::filesystem::path m_dataFolder;
    std::string m_language;
    ThreadSet m_threads; // joined when the platform goes
};

} // namespace kel
