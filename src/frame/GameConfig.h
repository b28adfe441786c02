#pragma once

#include <array>
#include <string>

// The addresses the game opens, from config.json in the assets: store and social pages, the
// campaign and the feedback form, the other games and the credit links. Nothing here is a secret.
struct GameConfigData {
    std::string reviewSite;
    std::string socialPage;
    std::string campaignPage;
    std::string feedbackForm;
    std::string bannerServer; // the house banner's server; empty: no banner
    std::array<std::string, 11> otherGames; // entries 0 to 9 and the default for any other number
    std::array<std::string, 29> creditLinks;
};

// Reads config.json (once a run; the host calls it when it starts). A missing or broken file, or a
// missing entry, leaves that address empty and is logged.
void LoadGameConfig();
const GameConfigData& GameConfig();
