#pragma once

#include "../Platform.h"

#include <string>

namespace kel {

// Platform services from the browser: the page's language, a new tab for an address, the console
// for the log, and the game's files in the page's IndexedDB store (library.js). There are no
// threads: background jobs wait on the main thread until the backend runs them between frames.
class WebPlatform : public Platform {
public:
    std::string SystemLanguage() const override;
    // Plays as if the system language were this one; empty asks the browser.
    void SetLanguageOverride(std::string language) { m_language = std::move(language); }
    void OpenUrl(const std::string& url) override;
    void Log(const std::string& line) override;
    // A name only: the files in it live in the store.
    std::filesystem::path DataFolder() const override { return "/data"; }
    FileRead ReadFile(const std::filesystem::path& path, std::size_t maxBytes) override;
    int ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> data) override;
    void RunInBackground(std::function<void()> job) override;
    void WaitForBackgroundJobs() override;
    bool WaitForBackgroundJobsFor(std::chrono::milliseconds limit) override;

private:
    // The store's name of a file in the data folder; empty for any other file.
    std::string StoreName(const std::filesystem::path& path) const;

    std::string m_language;
};

} // namespace kel
