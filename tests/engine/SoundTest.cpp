// The shipped sounds as the game's mixer hears them: SDL_mixer at the game's 48 kHz stereo decodes
// each file, and the game's own audio device plays a track into a file through SDL's disk driver.
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/sdl/SdlAudio.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Samples = std::vector<std::int16_t>; // interleaved left and right

constexpr int kRate = kel::SdlAudio::kRate;
constexpr double kCodecError = 0.01; // -40 dBFS

std::vector<fs::path> Sounds(const std::string& extension) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(test::GameAssets() / "audio")) {
        if (entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// SDL_mixer opened as the game opens it, on SDL's dummy driver: it decodes what it loads to that.
struct Mixer {
    Mixer() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0;
    }
    ~Mixer() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // The whole file, decoded (a track without its loop: the file as it is).
    static Samples Decode(const fs::path& file) {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) {
            ADD_FAILURE() << file << ": " << Mix_GetError();
            return {};
        }
        const auto* data = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        Samples samples(data, data + chunk->alen / 2);
        Mix_FreeChunk(chunk);
        return samples;
    }
    struct Loop {
        long start = 0;
        long length = 0;
    };
    static Loop LoopOf(const fs::path& file) {
        Mix_Music* music = Mix_LoadMUS(file.c_str());
        if (!music) {
            ADD_FAILURE() << file << ": " << Mix_GetError();
            return {};
        }
        const Loop loop{std::lround(Mix_GetMusicLoopStartTime(music) * kRate), std::lround(Mix_GetMusicLoopLengthTime(music) * kRate)};
        Mix_FreeMusic(music);
        return loop;
    }
    bool open = false;
};

double Rms(const Samples& samples, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, to - from))) / 32768.0;
}

double Decibels(double level) { return 20.0 * std::log10(std::max(level, 1e-9)); }

// |x[t] - 2 x[t-1] + x[t-2]| of one channel, the frames given by `at`: what a step or a kink in the
// waveform shows up in.
double Bend(const Samples& s, int channel, long a, long b, long c) {
    const auto x = [&](long frame) { return static_cast<double>(s[static_cast<std::size_t>(2 * frame + channel)]); };
    return std::abs(x(c) - 2.0 * x(b) + x(a)) / 32768.0;
}

TEST(ShippedSounds, EachTrackStartsFromSilenceAndLoopsForOverAMinuteWithoutAStep) {
    Mixer mixer;
    ASSERT_TRUE(mixer.open) << Mix_GetError();
    const auto tracks = Sounds(".ogg");
    ASSERT_EQ(tracks.size(), 4u) << "the title, the two nights and the ending";
    for (const auto& track : tracks) {
        SCOPED_TRACE(track.filename().string());
        const Samples samples = Mixer::Decode(track);
        const Mixer::Loop loop = Mixer::LoopOf(track);
        const long frames = static_cast<long>(samples.size() / 2);
        EXPECT_GE(loop.length, 60L * kRate) << "a minute at least before it comes round";
        ASSERT_EQ(loop.start + loop.length, frames) << "the loop runs to the end of the file";
        ASSERT_GT(loop.start, 2);
        EXPECT_LT(*std::max_element(samples.begin(), samples.begin() + 2 * 64, [](auto a, auto b) { return std::abs(a) < std::abs(b); }),
                  328)
            << "the first start sets out from silence";
        const long end = frames - 1;
        for (int channel = 0; channel < 2; ++channel) {
            // The bends across the jump from the loop's end back to its start, against the sharpest
            // bend of the 10 ms on either side: a step stands out of the waveform around it. Vorbis
            // codes the two sides of the seam at two places of the stream, each with an error of its
            // own, which can differ by about -45 dBFS; a click is louder than that.
            const double seam = std::max(Bend(samples, channel, end - 1, end, loop.start),
                                         Bend(samples, channel, end, loop.start, loop.start + 1));
            double around = 0.0;
            for (long t = 0; t < kRate / 100; ++t) {
                around = std::max({around, Bend(samples, channel, end - t - 2, end - t - 1, end - t),
                                   Bend(samples, channel, loop.start + t, loop.start + t + 1, loop.start + t + 2)});
            }
            EXPECT_LE(seam, around + kCodecError) << "a step at the seam, channel " << channel;
        }
    }
}

TEST(ShippedSounds, EffectsEndAtZeroAndSitWellOverTheMusic) {
    Mixer mixer;
    ASSERT_TRUE(mixer.open) << Mix_GetError();
    double music = -200.0; // the loudest track's loop in dBFS, less the mixer's 2 dB for music
    for (const auto& track : Sounds(".ogg")) {
        const Samples samples = Mixer::Decode(track);
        const Mixer::Loop loop = Mixer::LoopOf(track);
        music = std::max(music, Decibels(Rms(samples, static_cast<std::size_t>(2 * loop.start), samples.size())) - 2.0);
    }
    const auto effects = Sounds(".wav");
    ASSERT_FALSE(effects.empty());
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.filename().string());
        const Samples samples = Mixer::Decode(effect);
        ASSERT_GT(samples.size(), 2u * kRate / 50);
        const int peak = std::abs(*std::max_element(samples.begin(), samples.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); }));
        const auto last = samples.end() - 2 * kRate / 1000;
        const int tail = std::abs(*std::max_element(last, samples.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); }));
        EXPECT_LE(std::abs(samples.back()), 2) << "it stops at zero";
        EXPECT_LE(tail, peak / 4) << "its last millisecond has faded out";
        double loudest = 0.0;
        const std::size_t window = 2 * kRate / 20;
        for (std::size_t at = 0; at + window <= samples.size(); at += window / 4) {
            loudest = std::max(loudest, Rms(samples, at, at + window));
        }
        EXPECT_GE(Decibels(loudest), music + 5.0) << "its loudest 50 ms against the music's " << music << " dBFS";
    }
}

// The game's audio device streams the title music into the file of SDL's disk driver, as fast as
// it can mix: the file holds the track from its first sample and, after its end, the loop again.
TEST(ShippedSounds, TheGamePlaysATrackThroughTheMixerAndLoopsItWithoutAGap) {
    test::TempFolder folder;
    const fs::path output = folder.Path() / "mixed.raw";
    const fs::path track = test::GameAssets() / "audio/bgm_title.ogg";
    Samples file;
    Mixer::Loop loop;
    {
        Mixer mixer;
        ASSERT_TRUE(mixer.open) << Mix_GetError();
        file = Mixer::Decode(track);
        loop = Mixer::LoopOf(track);
    }
    ASSERT_GT(loop.length, 0);
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);
    const long wanted = loop.start + loop.length + kRate; // a second past the first time round
    {
        test::TempFolder data;
        kel::HeadlessRunner runner{test::GameAssets(), data.Path()};
        kel::SdlAudio audio;
        ASSERT_TRUE(audio.IsOpen());
        const auto clip = audio.LoadClip(runner.GetEngine().Assets(), "audio/bgm_title.ogg");
        ASSERT_NE(clip, nullptr);
        const auto voice = audio.CreateVoice();
        std::error_code error;
        const auto silence = fs::file_size(output, error); // mixed before the track starts
        audio.Play(voice, *clip, true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (fs::file_size(output, error) < silence + 4 * (wanted + kRate) && std::chrono::steady_clock::now() < deadline) {
            EXPECT_TRUE(audio.IsPlaying(voice));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        audio.Stop(voice);
        EXPECT_FALSE(audio.IsPlaying(voice));
    }
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::vector<std::uint8_t> bytes = test::ReadFileBytes(output);
    Samples mixed(bytes.size() / 2);
    std::memcpy(mixed.data(), bytes.data(), mixed.size() * 2);
    // The mixer started the track at a buffer's start: the first sound in the file is the track's.
    const auto first = std::find_if(mixed.begin(), mixed.end(), [](std::int16_t s) { return s != 0; });
    const auto firstInTrack = std::find_if(file.begin(), file.end(), [](std::int16_t s) { return s != 0; });
    ASSERT_NE(first, mixed.end());
    const long offset = (first - mixed.begin()) / 2 - (firstInTrack - file.begin()) / 2;
    ASSERT_GE(offset, 0);
    ASSERT_GE(static_cast<long>(mixed.size() / 2), offset + wanted);
    const auto at = [&](long frame) { return mixed.begin() + 2 * (offset + frame); };
    EXPECT_TRUE(std::equal(file.begin(), file.end(), at(0))) << "the track plays whole, as the file holds it";
    EXPECT_TRUE(std::equal(file.begin() + 2 * loop.start, file.begin() + 2 * (loop.start + kRate), at(loop.start + loop.length)))
        << "after its last sample comes the loop's first";
}

} // namespace
