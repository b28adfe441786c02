#pragma once

#include "frame/KelFile.h"
#include "support/GameState.h"
#include "support/PlayEntry.h"

#include "engine/headless/HeadlessRunner.h"

#include <benchmark/benchmark.h>

#include <memory>

// The whole game in a headless engine, continued from the title into the play scene with a save of
// the benchmark's choosing: what the play-scene benchmarks measure in.
struct PlayBench {
    test::GameState game;
    test::TempFolder data;
    std::unique_ptr<kel::HeadlessRunner> runner;

    PlayBench() = default;
    PlayBench(const PlayBench&) = delete;
    PlayBench& operator=(const PlayBench&) = delete;
    ~PlayBench() { KelFile::WaitForAllJobs(); }

    // False, with the benchmark marked as skipped, when the play scene did not start.
    bool Enter(benchmark::State& state, const SaveData& save) {
        test::WriteSave(data, save);
        runner = std::make_unique<kel::HeadlessRunner>(test::GameAssets(), data.Path());
        runner->LoadScene("MainScene");
        if (!test::ContinueIntoPlay(*runner)) {
            state.SkipWithError("the play scene did not start");
            return false;
        }
        return true;
    }
};
