#include "WebPlatform.h"

#include "../Tasks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

extern "C" {
// library.js
std::uint8_t* kel_web_store_read(const char* name, int* size);
int kel_web_store_write(const char* name, const std::uint8_t* data, int size);
char* kel_web_language();
int kel_web_open_url(const char* url);
}

namespace kel {

namespace {

// What the store says of a write, as the system's error number.
int StoreError(int answer) {
    switch (answer) {
    case 0: return 0;
    case 2: return ENOSPC;  // the browser's quota is used up
    default: return EACCES; // the browser keeps nothing for this page (private mode, storage off)
    }
}

} // namespace

std::string WebPlatform::SystemLanguage() const {
    if (!m_language.empty()) {
        return m_language;
    }
    const std::unique_ptr<char, decltype(&std::free)> tag(kel_web_language(), &std::free);
    // "en-US" as the game's system languages are written, "en_US".
    std::string language = tag ? tag.get() : "en";
    for (char& c : language) {
        c = c == '-' ? '_' : c;
    }
    return language;
}

void WebPlatform::OpenUrl(const std::string& url) {
    Log("OpenURL " + url);
    if (!kel_web_open_url(url.c_str())) {
        Log("OpenURL failed: the browser blocked the new tab");
    }
}

void WebPlatform::Log(const std::string& line) { std::printf("%s\n", line.c_str()); }

std::string WebPlatform::StoreName(const std::filesystem::path& path) const {
    return path.parent_path() == DataFolder() ? path.filename().string() : std::string();
}

FileRead WebPlatform::ReadFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const std::string name = StoreName(path);
    if (name.empty()) {
        return ReadWholeFile(path, maxBytes);
    }
    int size = 0;
    const std::unique_ptr<std::uint8_t, decltype(&std::free)> bytes(kel_web_store_read(name.c_str(), &size), &std::free);
    FileRead read;
    if (!bytes) {
        read.error = ENOENT;
    } else if (static_cast<std::size_t>(size) > maxBytes) {
        read.error = EFBIG;
        read.size = static_cast<std::uintmax_t>(size);
    } else {
        read.data.emplace(bytes.get(), bytes.get() + size);
    }
    return read;
}

int WebPlatform::ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> data) {
    const std::string name = StoreName(path);
    if (name.empty()) {
        return ReplaceWholeFile(path, data);
    }
    // The database takes the write after this returns, so a failure of its own is told with the next.
    return StoreError(kel_web_store_write(name.c_str(), data.data(), static_cast<int>(data.size())));
}

void WebPlatform::RunInBackground(std::function<void()> job) { DeferJob(std::move(job)); }

void WebPlatform::WaitForBackgroundJobs() { RunAllDeferredJobs(); }

bool WebPlatform::WaitForBackgroundJobsFor(std::chrono::milliseconds) {
    RunAllDeferredJobs();
    return true;
}

} // namespace kel
