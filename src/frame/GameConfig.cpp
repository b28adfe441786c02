#include "GameConfig.h"

#include "GlobalData.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

void LoadGameConfig() {
    const auto text = kel::Engine::Get().Assets().ReadFileText("config.json");
    const auto config = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!config.is_object()) {
        kel::DevLog("Config error: config.json is missing or not a JSON object");
        return;
    }
    if (auto it = config.find("reviewSite"); it != config.end() && it->is_string()) {
        GLOBAL_DATA_CONST::REVIEW_SITE = it->get<std::string>();
    }
}
