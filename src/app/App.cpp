#include "App.h"

#include "engine/Engine.h"
#include "engine/InputScript.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Storage.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/sdl/SdlBackend.h"
#include "frame/MainSceneClass.h"
#include "game/StoryScene.h"
#include "net/MyBanner.h"
#include "text/KelLanguage.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

namespace {

int g_optionLanguage = KelLanguage::KEL_LANGUAGE_NON;

// SIGINT, SIGTERM and SIGHUP close the game as its window's close button does, saving first; a
// second one ends it at once.
volatile std::sig_atomic_t g_closeSignal = 0;

void OnCloseSignal(int signal) { g_closeSignal = signal; }

void InstallCloseSignals() {
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

// A column code ("HI", "SR", "ZH1") is answered as the phone's language plug-in answers, so that
// every language can be played on the desktop; false for a system locale ("ja", "zh_TW").
bool AnswerAsPlugIn(const std::string& code) {
    g_optionLanguage = KelLanguage::FromColumnCode(code);
    if (g_optionLanguage < 0) {
        return false;
    }
    KelLanguage::g_platformLanguage = [] { return g_optionLanguage; };
    return true;
}

// The assets beside the executable (in a build), or where an install puts them under its prefix
// (bin/lantern and share/lantern/), wherever the prefix is.
std::filesystem::path DefaultAssetFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto folder = error ? std::filesystem::current_path() : executable.parent_path();
    const auto installed = folder.parent_path() / "share" / "lantern";
    if (!std::filesystem::exists(folder / "assets" / "manifest.json", error) &&
        std::filesystem::exists(installed / "manifest.json", error)) {
        return installed;
    }
    return folder / "assets";
}

std::filesystem::path AssetFolder(const Options& options) {
    return options.assetFolder.empty() ? DefaultAssetFolder() : options.assetFolder;
}

// Turns the pointer changes the engine applies into replayable commands.
void StartRecording(kel::Engine& engine, kel::InputRecorder& recorder) {
    engine.GetInput().SetObserver([&engine, &recorder](kel::Input::PointerChange change, int pointer, kel::Vec2 screen) {
        const kel::Vec2 canvas = kel::ScreenToCanvas(engine, screen);
        const std::uint64_t frame = engine.FrameCount();
        switch (change) {
        case kel::Input::PointerChange::Press: recorder.OnPress(frame, pointer, canvas); break;
        case kel::Input::PointerChange::Move: recorder.OnMove(frame, pointer, canvas); break;
        case kel::Input::PointerChange::Release: recorder.OnRelease(frame, pointer, canvas); break;
        }
    });
    engine.GetInput().SetKeyObserver([&engine, &recorder](kel::KeyCode key) { recorder.OnKey(engine.FrameCount(), key); });
}

// A recording draws at random as the run does: from a seed of its own, written at its start, and
// from any seed its replay brings.
void RecordSeeds(kel::Engine& engine, kel::InputRecorder& recorder, const kel::InputPlayer* player) {
    if (!player || !player->Seeds().contains(0)) {
        const std::uint32_t seed = std::random_device{}();
        engine.GetPlatform().SeedRandom(seed);
        recorder.OnSeed(0, seed);
    }
    if (player) {
        for (const auto& [frame, seed] : player->Seeds()) {
            recorder.OnSeed(frame, seed);
        }
    }
}

// `--story N|FILE`: the host starts the story scene in place of the boot, with the assets "adv" + N
// and "text" + N, or the file and the text table beside it (NAME_text.json for NAME.bin). False
// when the file is not there.
bool RequestStory(kel::Engine& engine, const Options& options) {
    const std::string& story = options.story;
    // Headless, it taps through by itself, unless a replay brings the taps.
    const bool automatic = options.headless && options.replayFile.empty();
    StoryScene::Request request{"adv" + story, "text" + story, automatic, options.headless};
    if (!std::all_of(story.begin(), story.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        const std::filesystem::path file = story;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) {
            std::fprintf(stderr, "lantern: no story file %s\n", story.c_str());
            return false;
        }
        request = {"storyFile", "storyFileTexts", automatic, options.headless};
        engine.Assets().MapKey(request.script, file);
        engine.Assets().MapKey(request.texts, file.parent_path() / (file.stem().string() + "_text.json"));
    }
    StoryScene::SetRequest(request);
    MainSceneClass::SetFirstScene("StoryScene");
    return true;
}

// What a backend adds to the game loop: the frame times of a replay (headless runs keep them), a
// look at the engine once the run is over, before it goes away (false fails the run), and the
// engine while it lives (null once it is about to go).
struct LoopHooks {
    std::function<void(float)> setFrameTime;
    std::function<bool(kel::Engine&)> afterLastFrame;
    std::function<void(kel::Engine*)> watchEngine;
};

// Tells the hooks when the engine comes and goes, however the loop is left.
class EngineWatch {
public:
    EngineWatch(const LoopHooks& hooks, kel::Engine& engine) : m_hooks(hooks) {
        if (m_hooks.watchEngine) {
            m_hooks.watchEngine(&engine);
        }
    }
    ~EngineWatch() {
        if (m_hooks.watchEngine) {
            m_hooks.watchEngine(nullptr);
        }
    }
    EngineWatch(const EngineWatch&) = delete;
    EngineWatch& operator=(const EngineWatch&) = delete;

private:
    const LoopHooks& m_hooks;
};

// The look at the end of a run that saves its last frame when `file` is given.
std::function<bool(kel::Engine&)> SaveLastFrame(const std::filesystem::path& file, std::function<bool(kel::Engine&)> save) {
    return [file, save = std::move(save)](kel::Engine& engine) {
        if (file.empty() || save(engine)) {
            return true;
        }
        std::fprintf(stderr, "lantern: cannot write %s\n", file.c_str());
        return false;
    };
}

// Runs the game loop.
int RunLoop(kel::Backend& backend, const Options& options, const LoopHooks& hooks = {}) {
    kel::Engine engine(backend, kel::EngineSettings{AssetFolder(options)});
    const EngineWatch watch(hooks, engine);

    std::unique_ptr<kel::InputPlayer> player;
    if (!options.replayFile.empty()) {
        std::string text;
        std::string error;
        std::vector<kel::InputCommand> commands;
        const kel::FileRead replay = kel::ReadWholeFile(options.replayFile);
        if (!replay.data) {
            std::fprintf(stderr, "lantern: cannot read %s\n", kel::FileErrorText(options.replayFile, replay.error).c_str());
            return 1;
        }
        text.assign(replay.data->begin(), replay.data->end());
        if (!kel::ParseInputScript(text, commands, error)) {
            std::fprintf(stderr, "lantern: %s: %s\n", options.replayFile.c_str(), error.c_str());
            return 1;
        }
        player = std::make_unique<kel::InputPlayer>(std::move(commands));
    }
    kel::InputRecorder recorder;
    if (!options.recordFile.empty()) {
        StartRecording(engine, recorder);
        RecordSeeds(engine, recorder, player.get());
    }
    if (!options.story.empty() && !RequestStory(engine, options)) {
        return 1;
    }

    engine.Scenes().LoadSceneAsync(options.startScene, [&engine](kel::Scene* scene) {
        if (!scene) {
            engine.GetPlatform().Quit(1); // the log says why; without it there is nothing to show
        }
    });

    while (!engine.GetPlatform().QuitRequested()) {
        if (g_closeSignal != 0) {
            kel::DevLog("Closing on signal " + std::to_string(g_closeSignal));
            break;
        }
        if (options.frames && engine.FrameCount() >= *options.frames) {
            break;
        }
        // A replay without a frame limit ends one frame after its last event.
        if (player && !options.frames && player->Finished()) {
            break;
        }
        if (player) {
            player->BeforeFrame(engine);
            if (const auto frameTime = player->FrameTime(engine.FrameCount()); frameTime && hooks.setFrameTime) {
                hooks.setFrameTime(*frameTime);
            }
        }
        engine.RunFrame();
        if (!options.recordFile.empty()) {
            recorder.OnFrameTime(engine.FrameCount() - 1, engine.DeltaTime());
        }
    }

    // However the run ends, what the player has is kept before anything goes, as a phone's pause would.
    engine.NotifyQuit();
    if (hooks.afterLastFrame && !hooks.afterLastFrame(engine)) {
        return 1;
    }
    // A story that could not play fails the run, so that an author's script sees it.
    const kel::SceneNode* storyNode = options.story.empty() ? nullptr : engine.Scenes().FindByPath("StoryScene");
    if (const StoryScene* story = storyNode ? storyNode->GetComponent<StoryScene>() : nullptr; story && story->IsBroken()) {
        return 1;
    }
    if (!options.recordFile.empty()) {
        recorder.OnEnd(engine.FrameCount());
        std::ofstream out(options.recordFile, std::ios::binary);
        out << recorder.Text();
        if (!out) {
            std::fprintf(stderr, "lantern: cannot write %s\n", options.recordFile.c_str());
            return 1;
        }
    }
    return engine.GetPlatform().ExitStatus(); // not 0 when the game stopped on an error
}

} // namespace

int RunGame(const Options& options) {
    InstallCloseSignals();
    MyBanner::SetServer(options.bannerServer);
    if (options.headless) {
        kel::HeadlessBackend backend(options.dataFolder.empty() ? std::filesystem::temp_directory_path() / "lantern-headless"
                                                                : options.dataFolder);
        backend.SetFrameTime(options.frameTime);
        backend.Headless().SetEchoLog(true);
        backend.Headless().SetUnattended(true);
        if (!options.language.empty() && !AnswerAsPlugIn(options.language)) {
            backend.Headless().SetSystemLanguage(options.language);
        }
        LoopHooks hooks;
        hooks.setFrameTime = [&backend](float seconds) { backend.SetFrameTime(seconds); };
        hooks.afterLastFrame = SaveLastFrame(options.screenshotFile,
                                             [&](kel::Engine& engine) { return backend.SaveScreenshot(engine, options.screenshotFile); });
        return RunLoop(backend, options, hooks);
    }
    std::string error;
    kel::SdlBackend backend(options.dataFolder, {540.0f, 960.0f}, error, options.renderer);
    if (!backend.IsOpen()) {
        std::fprintf(stderr,
                     "lantern: cannot open a window (%s).\n"
                     "Is there a display? Without one, run headless: lantern --headless --frames N (see --help).\n",
                     error.c_str());
        return 1;
    }
    backend.SetWindowIcon(AssetFolder(options) / "art" / "icon.svg");
    if (!options.language.empty() && !AnswerAsPlugIn(options.language)) {
        backend.Sdl().SetLanguageOverride(options.language);
    }
    // A recorded session loads as a headless run does, each load on the frame after it was asked
    // for, so that its replay sees every load on the same frame.
    backend.SetDeterministicLoads(!options.recordFile.empty());
    backend.SetKeepShownFrames(!options.screenshotFile.empty());
    LoopHooks hooks;
    hooks.watchEngine = [&backend](kel::Engine* engine) {
        if (!engine) {
            backend.SetDisplayLostHandler(nullptr);
            return;
        }
        // The session ended under the game: it closes as from its close button, then the process ends.
        backend.SetDisplayLostHandler([engine, &backend] {
            engine->NotifyQuit();
            engine->GetPlatform().WaitForBackgroundJobs();
            backend.KeepPlacement();
        });
    };
    hooks.afterLastFrame = SaveLastFrame(options.screenshotFile,
                                         [&](kel::Engine&) { return backend.SaveShownFrame(options.screenshotFile); });
    return RunLoop(backend, options, hooks);
}
