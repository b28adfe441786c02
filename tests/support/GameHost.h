#pragma once

#include "frame/KelFile.h"
#include "frame/MainSceneClass.h"
#include "support/GameState.h"
#include "support/TestFolders.h"

#include "engine/SceneNode.h"
#include "engine/headless/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <memory>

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
    void LoadHost() {
        kel::Scene* scene = runner->LoadScene("MainScene");
        ASSERT_NE(scene, nullptr);
        host = scene->Root().FindPath("MainSceneCamera")->GetComponent<MainSceneClass>();
        ASSERT_NE(host, nullptr);
    }
};

} // namespace test
