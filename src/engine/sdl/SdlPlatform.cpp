#include <atomic>
#include "SdlPlatform.h"

#include <SDL.h>

#include <cstdio>

namespace kel {

SdlPlatform::SdlPlatform(std::filesystem::path dataFolder)
    : m_dataFolder(std::move(dataFolder)), m_random(std::random_device{}()) {
    if (m_dataFolder.empty()) {
        if (char* path = SDL_GetPrefPath("Quillmark", "LanternNight")) {
            m_dataFolder = path;
            SDL_free(path);
        } else {
            m_dataFolder = std::filesystem::current_path() / "data";
        }
    }
    std::error_code error;
    std::filesystem::create_directories(m_dataFolder, error);
}

SdlPlatform::~SdlPlatform() {
    WaitForBackgroundJobs();
}

std::string SdlPlatform::SystemLanguage() const {
    std::string language = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            language = locales[0].language;
            if (locales[0].country) {
                language += std::string("_") + locales[0].country;
            }
        }
        SDL_free(locales);
    }
    return language;
}

void SdlPlatform::OpenUrl(const std::string& url) {
    Log("OpenURL " + url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log(std::string("OpenURL failed: ") + SDL_GetError());
    }
}

int SdlPlatform::RandomInt(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(m_random);
}

void SdlPlatform::Log(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void SdlPlatform::RunInBackground(std::function<void()> job) {
    std::lock_guard lock(m_threadsMutex);
    std::erase_if(m_threads, [](const Running& r) { return r.done->load(std::memory_order_acquire); });
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_threads.push_back({std::jthread([job = std::move(job), done] {
                             job();
                             done->store(true, std::memory_order_release);
                         }),
                         done});
}

void SdlPlatform::WaitForBackgroundJobs() {
    std::vector<Running> threads;
    {
        std::lock_guard lock(m_threadsMutex);
        threads.swap(m_threads);
    }
    threads.clear(); // joins
}

} // namespace kel
