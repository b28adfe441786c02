// Every asset the game ships is loaded here, so a broken one fails the tests and not a player.
#include "engine/AnimController.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <fstream>
#include <iterator>

namespace {

// Searches subfolders too and compares the extension exactly, with its dot. The order of the
// result is unspecified.
std::vector<std::filesystem::path> FilesUnder(const std::string& folder, const std::string& extension) {
    std::vector<std::filesystem::path> files;
    const auto root = test::GameAssets() / folder;
    // Without this check the iterator would throw for a missing folder. Callers get an empty list
    // instead, so a test that needs files has to check for that itself.
    if (!std::filesystem::exists(root)) {
        return files;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    return files;
}

// Gives the form the engine's calls below take: a path from the asset folder with forward slashes
// on every platform.
std::string Relative(const std::filesystem::path& file) {
    return std::filesystem::relative(file, test::GameAssets()).generic_string();
}

// The folder is declared before the runner that uses it, so it is made first and removed last.
struct ShippedAssets : ::testing::Test {
    test::TempFolder data;
    kel::HeadlessRunner runner{test::GameAssets(), data.Path()};
};

TEST_F(ShippedAssets, EveryManifestKeyNamesAFile) {
    const auto keys = runner.GetEngine().Assets().ManifestKeys();
    EXPECT_FALSE(keys.empty());
    for (const auto& key : keys) {
        EXPECT_TRUE(runner.GetEngine().Assets().HasAsset(key)) << key;
    }
}

TEST_F(ShippedAssets, EverySceneLoads) {
    const auto scenes = FilesUnder("scenes", ".json");
    EXPECT_FALSE(scenes.empty());
    for (const auto& file : scenes) {
        // Scenes are loaded by bare name: scenes/EngineSample.json becomes EngineSample.
        const std::string name = file.stem().string();
        EXPECT_NE(runner.GetEngine().Scenes().LoadSceneNow(name), nullptr)
            << name << ": " << (runner.Platform().LogLines().empty() ? "" : runner.Platform().LogLines().back());
    }
}

TEST_F(ShippedAssets, EveryTemplateLoads) {
    // A scene without game logic holds them, so nothing unloads it while the frames run.
    kel::Scene* holder = runner.GetEngine().Scenes().LoadSceneNow("EngineSample");
    ASSERT_NE(holder, nullptr);
    for (const auto& file : FilesUnder("prefabs", ".json")) {
        kel::SceneNode* made = nullptr;
        bool done = false;
        // The result arrives through the callback, so frames are run until it has been called or
        // the bound is reached. A separate flag is kept because a null node is also an answer and
        // should end the wait; made stays null in both failures.
        runner.GetEngine().Assets().Instantiate(Relative(file), holder->Root(), [&](kel::SceneNode* node) {
            made = node;
            done = true;
        });
        runner.RunUntil([&] { return done; }, 5);
        EXPECT_NE(made, nullptr) << Relative(file);
    }
}

TEST_F(ShippedAssets, EveryAnimationParses) {
    for (const auto& file : FilesUnder("anim", ".json")) {
        std::ifstream in(file);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        EXPECT_NE(kel::ParseAnimData(text, error), nullptr) << Relative(file) << ": " << error;
    }
}

TEST_F(ShippedAssets, EverySoundHasALength) {
    auto sounds = FilesUnder("audio", ".wav");
    const auto music = FilesUnder("audio", ".ogg");
    EXPECT_FALSE(sounds.empty());
    EXPECT_FALSE(music.empty());
    sounds.insert(sounds.end(), music.begin(), music.end());
    for (const auto& file : sounds) {
        const auto clip = runner.GetEngine().Audio().LoadClip(runner.GetEngine().Assets(), Relative(file));
        // Stops the test here, since the next line reads through the pointer.
        ASSERT_NE(clip, nullptr) << Relative(file);
        EXPECT_GT(clip->duration, 0.0f) << Relative(file);
    }
}

TEST_F(ShippedAssets, EveryPictureDecodes) {
    auto pictures = FilesUnder("art", ".svg");
    const auto pngs = FilesUnder("art", ".png");
    pictures.insert(pictures.end(), pngs.begin(), pngs.end());
    EXPECT_FALSE(pictures.empty());
    for (const auto& file : pictures) {
        SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
        ASSERT_NE(rw, nullptr) << Relative(file);
        // An SVG is drawn at 64 by 64, other pictures at their own size. Neither call closes the
        // stream (the 0 says so for the second), so it is closed once below, whether or not
        // decoding worked.
        SDL_Surface* surface = file.extension() == ".svg" ? IMG_LoadSizedSVG_RW(rw, 64, 64) : IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
        EXPECT_NE(surface, nullptr) << Relative(file);
        SDL_FreeSurface(surface);
    }
}

} // namespace
