#pragma once

#include "engine/Storage.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("lantern-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    const std::filesystem::path& Path() const { return m_path; }

    void Write(const std::string& relativePath, const std::string& text) const {
        const auto path = m_path / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    std::filesystem::path m_path;
};

// The repository's own asset folder, for tests that load what the game ships.
inline std::filesystem::path GameAssets() { return std::filesystem::path(LANTERN_SOURCE_DIR) / "assets"; }

// A file's bytes; empty when it cannot be read (or holds more than a test ever writes).
inline std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    return kel::ReadWholeFile(path, std::size_t{256} << 20).data.value_or(std::vector<std::uint8_t>{});
}

// Whether a temporary file of a write (NAME.XXXXXX.tmp) is left in `folder`.
inline bool HasTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (kel::IsTemporaryFileName(entry.path().filename().string())) {
            return true;
        }
    }
    return false;
}

// A whole copy of the game's assets in a scratch folder, for tests that damage one of them.
inline void CopyGameAssets(const TempFolder& assets) {
    std::filesystem::copy(GameAssets(), assets.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// Copies a file of the game's assets into a scratch asset folder (the fonts file, most often).
inline void CopyGameAsset(const TempFolder& assets, const std::string& relativePath) {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(GameAssets() / relativePath);
    assets.Write(relativePath, std::string(bytes.begin(), bytes.end()));
}

} // namespace test
