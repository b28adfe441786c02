#pragma once

#include "AssetLoader.h"
#include "Camera.h"
#include "Canvas.h"
#include "EventSystem.h"
#include "Fonts.h"
#include "Input.h"
#include "Keyboard.h"
#include "SceneManager.h"
#include "Tasks.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace kel {

class AudioDevice;
class Backend;
class Component;
class Platform;
class SceneNode;

struct EngineSettings {
    std::filesystem::path assetFolder;
    std::size_t loaderThreads = 2;
};

// The engine: scenes, assets, input, pointer events and the frame loop. One exists at a time; game
// code reaches it through Engine::Get(), as it would reach a phone engine's services.
//
// Each frame runs, in this fixed order:
//   input → main-thread callbacks (scene unloads, asset and scene loads) → pointer events → keys →
//   Start of new components → Update → the highlight → LateUpdate (animation, volume ramps) →
//   render → end of frame (deferred destruction) → pacing.
// Nothing in the game may rely on the order of Update between components, but the order is fixed
// (depth first, scenes in load order) so that runs with the same input repeat exactly.
class Engine {
public:
    Engine(Backend& backend, EngineSettings settings);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine* Current();
    static Engine& Get();

    Backend& GetBackend() { return m_backend; }
    Platform& GetPlatform();
    Input& GetInput() { return m_input; }
    AssetLoader& Assets() { return m_assets; }
    SceneManager& Scenes() { return m_scenes; }
    EventSystem& Events() { return m_events; }
    Keyboard& Keys() { return m_keyboard; }
    // What shows that a press would do something: the box of the pressed, focused or hovered
    // button in world units (clipped to its masks), chosen each frame after Update.
    struct HighlightBox {
        bool shown = false;
        bool pressed = false;
        Vec2 min;
        Vec2 max;
    };
    const HighlightBox& Highlight() const { return m_highlight; }
    MainThreadQueue& MainThread() { return m_mainThread; }
    FontLibrary& Fonts() { return m_fonts; }
    AudioDevice& Audio();

    // Seconds of the current frame; the only clock game code uses.
    float DeltaTime() const { return m_deltaTime; }
    // Sum of the frame times of the frames run so far.
    double Time() const { return m_time; }
    // The index of the current frame, counting from 0; during frame n it is n.
    std::uint64_t FrameCount() const { return m_frame; }

    void RunFrame();
    // The run is ending (the window closed, a signal, the session's end): every live component is
    // told once (Component::OnApplicationQuit), so that what the player has is kept.
    void NotifyQuit();
    // The run may end now without another word (a browser hides or closes the page, as a phone
    // pauses an app): every live component is told again (OnApplicationQuit), so that what the
    // player has is kept whenever the run ends.
    void NotifyPause();
    // At the end of a run: waits at most `limit` for the asset loads and file jobs still running.
    // False when some still runs; the run must then end without destroying the engine (the process
    // ends, leaving the job), as no quit may be held up by a disk or a network.
    bool WaitForWorkers(std::chrono::milliseconds limit);
    // Unpaced frames follow each other at once, whatever the frame rate, and a window draws them
    // only until it first shows something: the frames of the boot, which show only the loading screen.
    void SetUnpaced(bool unpaced) { m_unpaced = unpaced; }
    bool IsUnpaced() const { return m_unpaced; }

    // Marks for destruction: the node leaves the hierarchy's active set at once and is freed, after
    // OnDestroy of all its components, at the end of the frame.
    void Destroy(SceneNode& node);
    void Destroy(Component& component);

    SceneNode* FindActiveNode(std::string_view name) const { return m_scenes.FindActiveNode(name); }

    // What cannot go on without an asset (a scene, template or animation that did not load) reports
    // it here, after logging why. With nobody to tell (an unattended run) the run ends with status 1;
    // otherwise the handler, the game's host, tells the player.
    using BrokenAssetHandler = std::function<void(const std::string& asset)>;
    void SetBrokenAssetHandler(BrokenAssetHandler handler) { m_brokenAssetHandler = std::move(handler); }
    void ReportBrokenAsset(const std::string& asset);

    // Cameras register themselves; the first that draws to the screen is the main camera.
    void RegisterCamera(Camera& camera);
    void UnregisterCamera(Camera& camera);
    Camera* MainCamera() const;
    const std::vector<Camera*>& Cameras() const { return m_cameras; }
    // The mapping between the world and the screen through the main camera.
    ViewTransform View() const;
    // Collects the nodes in drawing order as they stand now (the renderer calls it once a frame).
    const DrawOrder& CollectDrawOrder();

private:
    void SnapshotComponents();
    void CollectActive(SceneNode& node);
    void FitCameras();
    void RunKeys();
    void ChooseHighlight();
    void ProcessDestroyed();
    bool IsLive(const Component& component) const;

    Backend& m_backend;
    MainThreadQueue m_mainThread;
    BackgroundWorker m_worker;
    AssetLoader m_assets;
    SceneManager m_scenes;
    Input m_input;
    EventSystem m_events;
    Keyboard m_keyboard;
    HighlightBox m_highlight;
    bool m_quitNotified = false;
    FontLibrary m_fonts;
    DrawOrder m_drawOrder;
    std::vector<Component*> m_frameComponents;
    std::uint64_t m_snapshotVersion = 0; // the hierarchy version when the snapshot was taken
    std::vector<Camera*> m_cameras;
    std::vector<NodeRef> m_destroyedNodes;
    std::vector<Component*> m_destroyedComponents;
    BrokenAssetHandler m_brokenAssetHandler;
    float m_deltaTime = 0.0f;
    double m_time = 0.0;
    std::uint64_t m_frame = 0;
    bool m_unpaced = false;
};

} // namespace kel
