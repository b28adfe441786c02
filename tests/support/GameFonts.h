#pragma once

#include "support/TestFolders.h"

#include "engine/Engine.h"
#include "engine/Fonts.h"
#include "engine/headless/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <memory>

namespace test {

// The game's fonts (its fonts file over an otherwise empty asset folder) in a headless engine.
struct GameFontsTest : ::testing::Test {
    TempFolder assets;
    TempFolder data;
    std::unique_ptr<kel::HeadlessRunner> runner;

    void SetUp() override {
        CopyGameAsset(assets, "fonts.json");
        runner = std::make_unique<kel::HeadlessRunner>(assets.Path(), data.Path());
        ASSERT_TRUE(Fonts().IsLoaded());
    }
    kel::FontLibrary& Fonts() { return runner->GetEngine().Fonts(); }
};

} // namespace test
