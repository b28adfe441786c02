/*
 * Answers the platform's requests through SDL and the C library. The data folder is settled once,
 * at construction, while the language is asked of SDL at each call unless an override is set.
 * Background jobs go to one thread set, and waiting for them waits on that same set.
 */
#include <atomic>
#include "SdlPlatform.h"

#include <SDL.h>

#include <cstdio>

namespace kel {

SdlPlatform::SdlPlatform(std::filesystem::path dataFolder)
    : m_dataFolder(dataFolder.empty() ? PreferenceFolder() : std::move(dataFolder)) {
    CreatePrivateFolder(m_dataFolder); // a folder that cannot be made shows as failing saves
}

std::filesystem::path SdlPlatform::PreferenceFolder() {
    if (char* path = SDL_GetPrefPath("Quillmark", "LanternNight")) {
        std::filesystem::path folder = path;
        // The path holds its own copy by now, so SDL's string can go.
        SDL_free(path);
        return folder;
    }
    return std::filesystem::current_path() / "data";
}

std::string SdlPlatform::SystemLanguage() const {
    if (!m_language.empty()) {
        return m_language;
    }
    std::string language = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            language = locales[0].language;
            // Joined as "en_US"; a locale without a country stays "en".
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

void SdlPlatform::Log(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void SdlPlatform::RunInBackground(std::function<void()> job) { m_threads.Start(std::move(job)); }

void SdlPlatform::WaitForBackgroundJobs() { m_threads.WaitAll(); }

} // namespace kel
