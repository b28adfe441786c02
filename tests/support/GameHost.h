#pragma once

#include "frame/GlobalData.h"
#include "frame/KelFile.h"
#include "frame/MainSceneClass.h"
#include "frame/PurposeWindow.h"
#include "support/GameState.h"
#include "support/TestFolders.h"

#include "engine/SceneManager.h"
#include "engine/SceneNode.h"
#include "engine/UiText.h"
#include "engine/headless/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace test {

// The whole game from its host scene, in a headless engine with fresh game state and data folder.
// A fixture makes `runner` (with the screen, language and frame time it wants), then calls LoadHost.
struct GameHostTest : ::testing::Test {
    GameState state;
    TempFolder data;
    std::unique_ptr<kel::HeadlessRunner> runner;
    MainSceneClass* host = nullptr;

    void TearDown() override {
        KelFile::WaitForAllJobs();
        runner.reset();
    }
    // Ends the game that runs, so that a test can start another one afresh.
    void EndGame() {
        TearDown();
        host = nullptr;
        GameState::Reset();
    }
    void LoadHost() {
        kel::Scene* scene = runner->LoadScene("MainScene");
        ASSERT_NE(scene, nullptr);
        host = scene->Root().FindPath("MainSceneCamera")->GetComponent<MainSceneClass>();
        ASSERT_NE(host, nullptr);
    }
    // Whether some line of the log has `part` in it.
    bool Logged(const std::string& part) const {
        for (const std::string& line : runner->Platform().LogLines()) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    PurposeWindow& Window() {
        return *runner->GetEngine().Scenes().FindByPath("HostCanvas/PurposeWindow")->GetComponent<PurposeWindow>();
    }
    // Waits until the message window shows the text `textId` (and the line `named` under it, when
    // given) and takes taps; a tap closes it.
    void CloseMessage(const std::string& textId, const std::string& named = "") {
        ASSERT_TRUE(runner->RunUntil([&] { return Window().Status() == PurposeWindow::PURPOSE_STATUS_BUTTON_WAIT; }, 100)) << textId;
        const auto* text = runner->GetEngine().Scenes().FindByPath("HostCanvas/PurposeWindow/Window/WindowText");
        EXPECT_FALSE(GlobalData::GetStringData(textId).empty()) << textId;
        EXPECT_EQ(text->GetComponent<kel::UiText>()->GetText(),
                  GlobalData::GetStringData(textId) + (named.empty() ? "" : "\n" + named));
        runner->TapAt({270.0f, 480.0f});
        ASSERT_TRUE(runner->RunUntil([&] { return !Window().IsOpen(); }, 60)) << textId;
    }
};

} // namespace test
