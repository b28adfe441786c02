#pragma once

#include <string>

enum SCENE_NO {
    BOOT_SCENE_ID = 0,
    TITLE_SCENE_ID = 1,
    GAME_MAIN_SCENE_ID = 2,
    RANKING_SCENE_ID = 3,
    CREDIT_SCENE_ID = 4,
    HELP_SCENE_ID = 5,
};

// The scene name of a scene number; empty outside 0 to 5.
std::string GetSceneName(int scene);
