#pragma once

#include "frame/GlobalData.h"
#include "house/FlagId.h"
#include "frame/KelFile.h"
#include "frame/KelTouch.h"
#include "text/KelLanguage.h"
#include "ui/TitleScene.h"

namespace test {

// The game keeps its state in statics, as it does on a phone; each test that runs the game starts
// them afresh and leaves them so, after every file job has finished.
class GameState {
public:
    GameState() { Reset(); }
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;
    ~GameState() {
        KelFile::WaitForAllJobs();
        Reset();
    }

    static void Reset() {
        GlobalData::ResetForTests();
        KelFile::ResetForTests();
        CameraAwake::ResetForTests();
        TitleScene::ResetForTests();
        KelLanguage::g_platformLanguage = [] { return -1; };
    }
};

} // namespace test
