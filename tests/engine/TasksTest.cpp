// The end of a run waits for the jobs still running only so long: a job stuck on a disk or the
// network never holds up a quit.
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/Tasks.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

// Runs `wait` and says whether it answered `expected` within a little more than `limit`.
template <class Wait> void AnswersWithin(Wait wait, bool expected, std::chrono::milliseconds limit) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(wait(limit), expected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, limit + 400ms);
}

TEST(Tasks, AWaitWithALimitLeavesAStuckJobAndSeesItEndOnceItHas) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    kel::ThreadSet threads;
    kel::BackgroundWorker worker(2);
    threads.Start([released] { released.wait(); });
    worker.Submit([released] { released.wait(); });
    AnswersWithin([&](auto limit) { return threads.WaitAllFor(limit); }, false, 50ms);
    AnswersWithin([&](auto limit) { return worker.WaitIdleFor(limit); }, false, 50ms);
    release.set_value();
    AnswersWithin([&](auto limit) { return threads.WaitAllFor(limit); }, true, 2000ms);
    AnswersWithin([&](auto limit) { return worker.WaitIdleFor(limit); }, true, 2000ms);
}

TEST(Tasks, TheEngineWaitsForItsFileJobsOnlyUntilItsLimit) {
    test::TempFolder assets;
    test::TempFolder data;
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    runner.Platform().RunInBackground([released] { released.wait(); });
    AnswersWithin([&](auto limit) { return runner.GetEngine().WaitForWorkers(limit); }, false, 100ms);
    release.set_value();
    AnswersWithin([&](auto limit) { return runner.GetEngine().WaitForWorkers(limit); }, true, 2000ms);
}

} // namespace
