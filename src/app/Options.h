#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The command line of the game.
struct Options {
    std::filesystem::path assetFolder; // empty: "assets" next to the executable
    std::filesystem::path dataFolder;  // empty: the platform's private data folder
    std::string startScene = "MainScene";
    bool headless = false;
    std::optional<std::uint64_t> frames;
    float frameTime = 1.0f / 60.0f;
    std::filesystem::path recordFile;
    std::filesystem::path replayFile;
    std::filesystem::path screenshotFile;
    std::string bannerServer; // overrides config.json's banner server
    std::string language;     // overrides the system language ("ja", "en_GB")
    std::string story;        // a story number or a compiled story file to play by itself
    std::string renderer;     // "software", "gpu", "auto"; empty: LANTERN_RENDERER or the machine decides
    bool help = false;
};

// Parses the arguments after the program name; on a bad argument returns none with `error` set.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error);
std::string UsageText();
