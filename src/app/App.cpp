#include "App.h"

#include "engine/Engine.h"
#include "engine/InputScript.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Storage.h"
#include "engine/Tasks.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/WebBackend.h"
#else
#include "engine/headless/HeadlessBackend.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlPlatform.h"
#endif
#include "frame/MainSceneClass.h"
#include "game/StoryScene.h"
#include "net/MyBanner.h"
#include "text/KelLanguage.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

namespace {

int g_optionLanguage = KelLanguage::KEL_LANGUAGE_NON;

// SIGINT, SIGTERM and SIGHUP close the game as its window's close button does, saving first; a
// second one ends it at once.
volatile std::sig_atomic_t g_closeSignal = 0;

#ifndef __EMSCRIPTEN__
// How long the end of a run waits for a job still reading or writing a file or fetching the banner.
constexpr std::chrono::milliseconds EXIT_WAIT{500};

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

// Pictures come and go in buffers of hundreds of kilobytes. glibc raises its threshold for handing
// such a buffer its own mapping each time one is freed, after which they come from the heap, whose
// holes stay resident: over a whole game that was some 25 MiB more at its peak. A fixed threshold
// keeps them in mappings of their own, given back as soon as they are freed.
void ReturnFreedPicturesToTheSystem() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
#endif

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

// What the run's end makes of it: the screenshot, the recording and the exit status.
int RunStatus(kel::Engine& engine, const Options& options, const LoopHooks& hooks, kel::InputRecorder& recorder) {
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

// One run of the game: the engine with its scenes, and the replay and recording around it.
class GameRun {
public:
    GameRun(kel::Backend& backend, const Options& options, const LoopHooks& hooks)
        : m_options(options), m_hooks(hooks), m_engine(backend, kel::EngineSettings{AssetFolder(options)}),
          m_watch(m_hooks, m_engine) {}

    kel::Engine& GetEngine() { return m_engine; }

    // Reads the replay and asks for the first scene; false (the reason printed) when the run cannot start.
    bool Start() {
        if (!m_options.replayFile.empty()) {
            std::string text;
            std::string error;
            std::vector<kel::InputCommand> commands;
            const kel::FileRead replay = kel::ReadWholeFile(m_options.replayFile, kel::INPUT_FILE_BYTES_MAX);
            if (!replay.data) {
                std::fprintf(stderr, "lantern: cannot read %s\n",
                             kel::FileErrorText(m_options.replayFile, replay.error, replay.size, kel::INPUT_FILE_BYTES_MAX).c_str());
                return false;
            }
            text.assign(replay.data->begin(), replay.data->end());
            if (!kel::ParseInputScript(text, commands, error)) {
                std::fprintf(stderr, "lantern: %s: %s\n", m_options.replayFile.c_str(), error.c_str());
                return false;
            }
            m_player = std::make_unique<kel::InputPlayer>(std::move(commands));
        }
        if (!m_options.recordFile.empty()) {
            StartRecording(m_engine, m_recorder);
            RecordSeeds(m_engine, m_recorder, m_player.get());
        }
        if (!m_options.story.empty() && !RequestStory(m_engine, m_options)) {
            return false;
        }
        m_engine.Scenes().LoadSceneAsync(m_options.startScene, [this](kel::Scene* scene) {
            if (!scene) {
                m_engine.GetPlatform().Quit(1); // the log says why; without it there is nothing to show
            }
        });
        return true;
    }

    // Runs one frame; false once the run is over.
    bool Step() {
        if (m_engine.GetPlatform().QuitRequested()) {
            return false;
        }
        if (g_closeSignal != 0) {
            kel::DevLog("Closing on signal " + std::to_string(g_closeSignal));
            return false;
        }
        if (m_options.frames && m_engine.FrameCount() >= *m_options.frames) {
            return false;
        }
        // A replay without a frame limit ends one frame after its last event.
        if (m_player && !m_options.frames && m_player->Finished()) {
            return false;
        }
        if (m_player) {
            m_player->BeforeFrame(m_engine);
            if (const auto frameTime = m_player->FrameTime(m_engine.FrameCount()); frameTime && m_hooks.setFrameTime) {
                m_hooks.setFrameTime(*frameTime);
            }
        }
        m_engine.RunFrame();
        if (!m_options.recordFile.empty()) {
            m_recorder.OnFrameTime(m_engine.FrameCount() - 1, m_engine.DeltaTime());
        }
        return true;
    }

    // Ends the run: what the player has is kept, then the screenshot, the recording and the exit status.
    int Finish() {
        // However the run ends, what the player has is kept before anything goes, as a phone's pause would.
        m_engine.NotifyQuit();
        return RunStatus(m_engine, m_options, m_hooks, m_recorder);
    }

private:
    const Options& m_options;
    const LoopHooks m_hooks;
    kel::Engine m_engine;
    const EngineWatch m_watch;
    std::unique_ptr<kel::InputPlayer> m_player;
    kel::InputRecorder m_recorder;
};

#ifdef __EMSCRIPTEN__
// The game in a web page: main returns at once and the browser calls the frames, so the run lives on
// the heap for as long as the page.
int RunInPage(const Options& options) {
    std::string error;
    static kel::WebBackend* backend = new kel::WebBackend(error);
    if (!backend->IsOpen()) {
        std::fprintf(stderr, "lantern: cannot draw on the page (%s)\n", error.c_str());
        return 1;
    }
    if (!options.language.empty() && !AnswerAsPlugIn(options.language)) {
        backend->Web().SetLanguageOverride(options.language);
    }
    static const Options pageOptions = options;
    LoopHooks hooks;
    hooks.setFrameTime = [](float seconds) { backend->SetFrameTime(seconds); };
    static GameRun* run = new GameRun(*backend, pageOptions, hooks);
    if (!run->Start()) {
        return 1;
    }
    backend->RunFrames([] { return run->Step() || (run->Finish(), false); });
    return 0;
}
#else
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
    GameRun run(backend, options, hooks);
    if (!run.Start()) {
        return 1;
    }
    while (run.Step()) {
    }
    const int status = run.Finish();
    if (!run.GetEngine().WaitForWorkers(EXIT_WAIT) || !kel::WaitOffFrameJobsFor(EXIT_WAIT)) {
        // A job still waits on a disk or the network: the run ends without it, as a quit must.
        std::fprintf(stderr, "lantern: a file or network job is still running; the game ends without it\n");
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
#endif

#ifndef __EMSCRIPTEN__
// A folder of its own for a headless run without --data-dir: open to the user only, under the
// user's runtime folder when there is one, and removed when the run ends, so that headless runs
// share no files with each other or with anyone else.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::error_code error;
        const std::filesystem::path base =
            runtime && *runtime && std::filesystem::is_directory(runtime, error) ? std::filesystem::path(runtime)
                                                                                 : std::filesystem::temp_directory_path(error);
        std::string name = (base / "lantern-headless-XXXXXX").string();
        if (::mkdtemp(name.data())) {
            m_path = name;
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code error;
        if (!m_path.empty()) {
            std::filesystem::remove_all(m_path, error);
        }
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The data folder, made private when it is new, and locked to this game: false, when another game
// holds it, after saying so. One game at a time keeps its files whole; a second one refuses rather
// than play on without saving, which would lose whatever the player did in it.
bool TakeDataFolder(const std::filesystem::path& folder, std::optional<kel::FolderLock>& lock) {
    if (const int error = kel::CreatePrivateFolder(folder)) {
        std::fprintf(stderr, "lantern: cannot make the data folder %s\n", kel::FileErrorText(folder, error).c_str());
    }
    lock.emplace(folder);
    switch (lock->State()) {
    case kel::FolderLock::STATE::HELD: kel::RemoveLeftoverTemporaryFiles(folder); return true;
    case kel::FolderLock::STATE::TAKEN_BY_ANOTHER:
        std::fprintf(stderr, "lantern: another game is running on the data folder %s; only one may use it at a time\n",
                     folder.c_str());
        return false;
    case kel::FolderLock::STATE::UNAVAILABLE:
        // A read-only folder, say: the saves will fail and say so.
        std::fprintf(stderr, "lantern: cannot lock the data folder: %s\n",
                     kel::FileErrorText(lock->File(), lock->Error()).c_str());
        return true;
    }
    return true;
}
#endif

} // namespace

int RunGame(const Options& options) {
    MyBanner::SetServer(options.bannerServer);
#ifdef __EMSCRIPTEN__
    return RunInPage(options);
#else
    InstallCloseSignals();
    ReturnFreedPicturesToTheSystem();
    std::optional<ScratchFolder> scratch;
    std::filesystem::path dataFolder = options.dataFolder;
    if (dataFolder.empty() && options.headless) {
        dataFolder = scratch.emplace().Path();
        if (dataFolder.empty()) {
            std::fprintf(stderr, "lantern: cannot make a data folder for the headless run\n");
            return 1;
        }
    } else if (dataFolder.empty()) {
        dataFolder = kel::SdlPlatform::PreferenceFolder();
    }
    std::optional<kel::FolderLock> lock;
    if (!TakeDataFolder(dataFolder, lock)) {
        return 1;
    }
    if (options.headless) {
        kel::HeadlessBackend backend(dataFolder);
        backend.SetFrameTime(options.frameTime);
        backend.Headless().SetEchoLog(true);
        backend.Headless().SetUnattended(true);
        if (!options.language.empty() && !AnswerAsPlugIn(options.language)) {
            // As a desktop whose one language is this locale.
            backend.Headless().SetSystemLanguage(options.language);
            backend.Headless().SetPreferredLocales({options.language});
        }
        LoopHooks hooks;
        hooks.setFrameTime = [&backend](float seconds) { backend.SetFrameTime(seconds); };
        hooks.afterLastFrame = SaveLastFrame(options.screenshotFile,
                                             [&](kel::Engine& engine) { return backend.SaveScreenshot(engine, options.screenshotFile); });
        return RunLoop(backend, options, hooks);
    }
    std::string error;
    kel::SdlBackend backend(dataFolder, {540.0f, 960.0f}, error, options.renderer);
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
            engine->GetPlatform().WaitForBackgroundJobsFor(EXIT_WAIT); // the save, unless the disk holds it up
            backend.KeepPlacement();
        });
    };
    hooks.afterLastFrame = SaveLastFrame(options.screenshotFile,
                                         [&](kel::Engine&) { return backend.SaveShownFrame(options.screenshotFile); });
    return RunLoop(backend, options, hooks);
#endif
}
