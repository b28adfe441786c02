/*
 * Reads config.json into one file-wide record that GameConfig hands out by reference. Problems are
 * logged and leave addresses empty, so loading always runs to its end. LoadGameConfig then passes
 * two of the values on to the code that keeps its own copy or setting of them.
 */
#include "GameConfig.h"

#include "GlobalData.h"

#include "net/MyBanner.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

namespace {

GameConfigData g_config;

std::string Text(const nlohmann::json& config, const char* key) {
    auto it = config.find(key);
    if (it == config.end() || !it->is_string()) {
        kel::DevLog(std::string("Config error: config.json has no address \"") + key + "\"");
        return {};
    }
    return it->get<std::string>();
}

// N comes from the array passed in, so the list must match it exactly: otherGames with 10 entries
// instead of 11 is logged and left untouched.
template <std::size_t N> void List(const nlohmann::json& config, const char* key, std::array<std::string, N>& out) {
    auto it = config.find(key);
    if (it == config.end() || !it->is_array() || it->size() != N) {
        kel::DevLog(std::string("Config error: config.json needs ") + std::to_string(N) + " addresses in \"" + key + "\"");
        return;
    }
    for (std::size_t i = 0; i < N; ++i) {
        // An entry that is not a string becomes empty in its place, so the others keep their
        // index.
        out[i] = (*it)[i].is_string() ? (*it)[i].get<std::string>() : std::string();
    }
}

void ReadGameConfig() {
    const auto text = kel::Engine::Get().Assets().ReadFileText("config.json");
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception; that and the null of a missing file both fail the object check.
    const auto config = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!config.is_object()) {
        kel::DevLog("Config error: config.json is missing or not a JSON object");
        return;
    }
    g_config.reviewSite = Text(config, "reviewSite");
    g_config.socialPage = Text(config, "socialPage");
    g_config.campaignPage = Text(config, "campaignPage");
    g_config.feedbackForm = Text(config, "feedbackForm");
    if (auto it = config.find("bannerServer"); it != config.end() && it->is_string()) {
        g_config.bannerServer = it->get<std::string>(); // may be empty: the title then shows no banner
    }
    List(config, "otherGames", g_config.otherGames);
    List(config, "creditLinks", g_config.creditLinks);
}

} // namespace

void LoadGameConfig() {
    // Cleared first, so an early return from the read leaves empty addresses and no old ones.
    g_config = {};
    ReadGameConfig();
    GLOBAL_DATA_CONST::REVIEW_SITE = g_config.reviewSite;
    MyBanner::SetConfiguredServer(g_config.bannerServer);
}

const GameConfigData& GameConfig() { return g_config; }
