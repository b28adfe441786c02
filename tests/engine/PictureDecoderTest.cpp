/*
 * Checks how PictureDecoder behaves when its caller waits for results, collects them, or destroys
 * it while a job is stuck. Each test's decode function blocks on a shared future until the test
 * sets the matching promise, so the test and not the speed of decoding decides when a job can
 * finish.
 */
#include "engine/render/PictureDecoder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A decoder whose pictures are done only when the test lets them be: a one-pixel picture, or an
// error for a job without bytes.
struct HeldDecoder {
    // The order of these members matters: the future is made from the promise, and the decoder's
    // function copies the future.
    std::shared_ptr<std::promise<void>> release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    kel::PictureDecoder decoder{[held = released](const kel::PictureDecoder::Job& job, std::string& error) -> SDL_Surface* {
        held.wait();
        if (job.bytes.empty()) {
            error = "nothing to decode";
            return nullptr;
        }
        return SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    }};
};

kel::PictureDecoder::Job JobFor(const char* key, std::size_t bytes) {
    return {key, key, std::vector<std::uint8_t>(bytes, 1), false, 0, 0};
}

TEST(PictureDecoder, AFrameWaitsOnlyAsLongAsItMayAndTakesThePicturesOnceDone) {
    HeldDecoder held;
    held.decoder.Start({JobFor("a", 4), JobFor("b", 0)});
    const auto start = Clock::now();
    held.decoder.Wait(0.05);
    EXPECT_LT(SecondsSince(start), 1.0) << "the wait has its bound while the pictures are held";
    EXPECT_TRUE(held.decoder.Busy());
    EXPECT_TRUE(held.decoder.TakeDone().empty());

    held.release->set_value();
    // Unlike the wait of 0.05 s above, this negative bound has to last until both jobs are
    // through, as the next line demands.
    held.decoder.Wait(-1.0);
    EXPECT_FALSE(held.decoder.Busy());
    std::vector<kel::PictureDecoder::Done> done = held.decoder.TakeDone();
    ASSERT_EQ(done.size(), 2u);
    // The results are told apart by key, so no order is assumed among them. Whoever takes a result
    // frees its surface; SDL_FreeSurface ignores the null of the failed job.
    for (kel::PictureDecoder::Done& each : done) {
        if (each.job.key == "a") {
            EXPECT_NE(each.surface, nullptr);
            EXPECT_TRUE(each.error.empty());
        } else {
            EXPECT_EQ(each.surface, nullptr);
            EXPECT_EQ(each.error, "nothing to decode");
        }
        SDL_FreeSurface(each.surface);
    }
    EXPECT_TRUE(held.decoder.TakeDone().empty()) << "each picture is taken once";
}

TEST(PictureDecoder, ItsEndWaitsForAStuckPictureOnlySoLong) {
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    const auto start = Clock::now();
    {
        kel::PictureDecoder decoder([released](const kel::PictureDecoder::Job&, std::string&) -> SDL_Surface* {
            released.wait();
            return SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        });
        decoder.Start({JobFor("stuck", 4), JobFor("never started", 4)});
    }
    // The inner scope has destroyed the decoder while its job was still held, so the time measured
    // includes the destructor, with a second to spare for a slow machine.
    EXPECT_LT(SecondsSince(start), kel::PictureDecoder::kStopSeconds + 1.0);
    release->set_value(); // the worker ends by itself and frees what it made
}

} // namespace
