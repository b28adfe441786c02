/*
 * Drives the game frame by frame and owns the moment at which things are destroyed. A frame takes
 * a snapshot of the active components, delivers finished loads, routes pointers and keys, runs
 * Start, Update and LateUpdate over the snapshot, draws, and then deletes what was destroyed
 * meanwhile. Destroy only marks and queues, which keeps the snapshot's raw pointers usable until
 * ProcessDestroyed. The hierarchy version, raised by each new destruction, tells IsLive when the
 * snapshot can no longer be taken at its word.
 */
#include "Engine.h"

#include "Backend.h"
#include "Log.h"
#include "Platform.h"
#include "SceneNode.h"

#include <algorithm>
#include <cassert>

namespace kel {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(Backend& backend, EngineSettings settings)
    : m_backend(backend), m_worker(settings.loaderThreads), m_assets(settings.assetFolder, m_worker, m_mainThread),
      m_scenes(m_assets, m_mainThread) {
    assert(!g_current && "one engine at a time");
    g_current = this;
    // The sink captures this engine, so the destructor has to take it out again before the engine
    // is gone.
    SetLogSink([this](std::string_view line) { GetPlatform().Log(std::string(line)); });
    if (!m_fonts.Load(m_assets.ReadFileText("fonts.json"))) {
        DevLog("Font error: " + m_fonts.Problem());
    }
}

Engine::~Engine() {
    // Both kinds of job must end before the drain, or a completion queued after it would not be
    // delivered.
    m_worker.WaitIdle();
    GetPlatform().WaitForBackgroundJobs();
    m_mainThread.Drain(); // completions of loads that finished; scenes still exist for them
    m_scenes.DestroyAll();
    ProcessDestroyed();
    m_scenes.FreeUnloaded();
    // Cleared after the scenes are gone, because the OnDestroy calls above may still log or ask
    // for the current engine.
    SetLogSink(nullptr);
    g_current = nullptr;
}

// Both waits share one deadline: of a limit of 500 ms, workers that take 300 leave about 200 for
// the platform's jobs. If the workers run out of time, the platform's jobs are not waited for at
// all.
bool Engine::WaitForWorkers(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto left = [deadline] {
        return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()),
                        std::chrono::milliseconds(0));
    };
    return m_worker.WaitIdleFor(left()) && GetPlatform().WaitForBackgroundJobsFor(left());
}

Engine* Engine::Current() { return g_current; }

// Needs a living engine; code that may run without one asks Current, which then returns null.
Engine& Engine::Get() {
    assert(g_current);
    return *g_current;
}

Platform& Engine::GetPlatform() { return m_backend.GetPlatform(); }

// An unattended run quits with exit code 1 even when a handler is set; the handler is asked only
// in attended runs, and the log line is the fallback without one.
void Engine::ReportBrokenAsset(const std::string& asset) {
    if (GetPlatform().IsUnattended()) {
        DevLog("Run stopped: broken asset " + asset);
        GetPlatform().Quit(1);
    } else if (m_brokenAssetHandler) {
        m_brokenAssetHandler(asset);
    } else {
        DevLog("Broken asset: " + asset);
    }
}

AudioDevice& Engine::Audio() { return m_backend.Audio(); }

// Appends a node's components before those of its children, and this becomes the calling order of
// Start, Update and LateUpdate. An inactive or destroyed node cuts off its whole subtree.
void Engine::CollectActive(SceneNode& node) {
    // The walk starts at the roots, so the parents are known to be active and alive.
    if (!node.IsActiveSelf() || node.IsMarkedDestroyed()) {
        return;
    }
    for (const auto& component : node.Components()) {
        if (component->IsEnabled() && !component->m_destroyed) {
            m_frameComponents.push_back(component.get());
        }
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        CollectActive(*node.Child(i));
    }
}

void Engine::SnapshotComponents() {
    m_frameComponents.clear();
    m_snapshotVersion = SceneNode::HierarchyVersion();
    for (const auto& scene : m_scenes.Scenes()) {
        CollectActive(scene->Root());
    }
}

void Engine::FitCameras() {
    const Vec2 screen = m_backend.ScreenSize();
    for (Camera* camera : m_cameras) {
        const Vec2 reference = camera->FitReference();
        // A reference without a positive width and height leaves the camera's size as it was set.
        if (reference.x > 0.0f && reference.y > 0.0f) {
            camera->SetOrthographicSize(FitOrthographicSize(reference, screen));
        }
    }
}

void Engine::RunFrame() {
    m_deltaTime = m_backend.BeginFrame(m_input);
    m_input.BeginFrame();
    // Only what exists and is active now takes part in this frame's Start and Update.
    SnapshotComponents();

    m_scenes.ProcessUnloads();
    if (m_backend.DeterministicLoads()) {
        // With all workers idle, the loads asked for on the last frame are in the drain below,
        // however fast the threads ran.
        m_worker.WaitIdle();
        GetPlatform().WaitForBackgroundJobs();
    }
    // Comes after the snapshot, so components created by a completion wait for the next frame to
    // start, though their nodes can already be in the draw order used for input below.
    m_mainThread.Drain();

    // Must precede the input, since View maps pointers with the size set here.
    FitCameras();
    if (m_input.HasPointerActivity()) {
        m_events.Process(m_input, CollectDrawOrder(), View());
    }
    RunKeys();

    // The list does not change during the frame; its entries may be deactivated or destroyed, which
    // IsLive sees.
    for (Component* component : m_frameComponents) {
        if (!component->m_started && IsLive(*component)) {
            component->m_started = true;
            component->Start();
        }
    }
    for (Component* component : m_frameComponents) {
        // A component deactivated before its turn to start is still unstarted here, and the flag
        // holds back its Update even if it has become active again.
        if (component->m_started && IsLive(*component)) {
            component->Update();
        }
    }
    ChooseHighlight();
    for (Component* component : m_frameComponents) {
        if (component->m_started && IsLive(*component)) {
            component->LateUpdate();
        }
    }

    m_backend.Render(*this);

    // From here on the snapshot may point to deleted components, so whoever walks it next has to
    // take a new one first, as NotifyPause does.
    ProcessDestroyed();
    m_scenes.FreeUnloaded();
    // Advanced last, so the whole frame sees the time at which it began.
    m_time += static_cast<double>(m_deltaTime);
    ++m_frame;
    m_backend.EndFrame({m_mainThread.HasPending(), m_unpaced});
}

void Engine::RunKeys() {
    m_keyboard.BeginFrame();
    for (int pointer : m_input.ActivePointerIds()) {
        if (m_input.WasPressedThisFrame(pointer)) {
            m_keyboard.ClearFocus(); // a pointer is in use: the keyboard's focus steps back
        }
    }
    for (KeyCode key : m_input.KeysPressed()) {
        if (key == KeyCode::F11) {
            m_backend.ToggleFullscreen();
        } else {
            // The order is collected anew for each key, because handling the previous one may have
            // changed the scene.
            m_keyboard.Process(key, m_events, CollectDrawOrder(), View());
        }
    }
}

void Engine::ChooseHighlight() {
    m_highlight = {};
    if (!m_keyboard.MayHighlight(m_input, m_events)) {
        return; // nothing to show, and no drawing order to collect for it
    }
    const DrawOrder& order = CollectDrawOrder();
    const Keyboard::Highlight chosen = m_keyboard.Choose(m_input, m_events, order, View(), m_deltaTime);
    if (!chosen.node) {
        return;
    }
    for (const DrawOrder::Entry& entry : order.Entries()) {
        if (entry.node != chosen.node) {
            continue;
        }
        // The bounds start inside out so that the first corner replaces them. Taking all four
        // transformed corners gives an upright box around a turned node: 100 by 40 after a quarter
        // turn becomes 40 wide and 100 high.
        Vec2 low{1e9f, 1e9f};
        Vec2 high{-1e9f, -1e9f};
        const Vec2 half = entry.node->Size() * 0.5f;
        for (const Vec2 corner : {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y}, Vec2{-half.x, half.y}}) {
            const Vec2 p = entry.world.Apply(corner);
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        // A row of a scrolled list shows only the part its list shows.
        for (int mask = entry.mask; mask >= 0; mask = order.Masks()[static_cast<std::size_t>(mask)].parent) {
            const DrawOrder::Mask& clip = order.Masks()[static_cast<std::size_t>(mask)];
            const Vec2 centre = clip.world.Apply({0.0f, 0.0f});
            const Vec2 extent = clip.size * 0.5f;
            low = {std::max(low.x, centre.x - extent.x), std::max(low.y, centre.y - extent.y)};
            high = {std::min(high.x, centre.x + extent.x), std::min(high.y, centre.y + extent.y)};
        }
        // A row scrolled out of its list ends inside out and gets no highlight: one from y 60 to
        // 100 under a list whose top is at 20 has low 60 and high 20.
        if (low.x < high.x && low.y < high.y) {
            m_highlight = {true, chosen.pressed, low, high};
        }
        return;
    }
}

// Works once, however many ways lead to the end of the run. NotifyPause does not set the flag, so
// an earlier pause does not use up this call.
void Engine::NotifyQuit() {
    if (m_quitNotified) {
        return;
    }
    m_quitNotified = true;
    NotifyPause();
}

void Engine::NotifyPause() {
    SnapshotComponents();
    for (Component* component : m_frameComponents) {
        if (component->m_started && IsLive(*component)) {
            component->OnApplicationQuit();
        }
    }
}

// Costs one comparison while nothing has changed; after a Destroy, the remaining checks of the
// frame take the slower path.
bool Engine::IsLive(const Component& component) const {
    // Everything in the snapshot was active at its start; only a change since needs the full check.
    return m_snapshotVersion == SceneNode::HierarchyVersion() || component.IsActiveAndEnabled();
}

// Returns the one shared buffer, which the next call overwrites, so references into it must not be
// kept across calls.
const DrawOrder& Engine::CollectDrawOrder() {
    m_drawOrder.Collect(m_scenes);
    return m_drawOrder;
}

// Flags only this node, not its descendants; walks from the root miss them because they stop here.
// A second call does nothing, so a node is queued once.
void Engine::Destroy(SceneNode& node) {
    if (node.m_destroyed) {
        return;
    }
    ++SceneNode::g_hierarchyVersion;
    node.m_destroyed = true;
    m_destroyedNodes.emplace_back(&node);
}

void Engine::Destroy(Component& component) {
    if (component.m_destroyed) {
        return;
    }
    ++SceneNode::g_hierarchyVersion;
    component.m_destroyed = true;
    // A raw pointer, valid only while its node exists; ProcessDestroyed therefore drops such
    // entries before it deletes a node.
    m_destroyedComponents.push_back(&component);
}

namespace {

// Parents hear before their children. NotifyDestroyed calls OnDestroy only once, so a child that
// was also queued by itself is not told twice.
void CallOnDestroy(SceneNode& node) {
    for (const auto& component : node.Components()) {
        component->NotifyDestroyed();
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        CallOnDestroy(*node.Child(i));
    }
}

} // namespace

void Engine::ProcessDestroyed() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!m_destroyedNodes.empty() || !m_destroyedComponents.empty()) {
        // Moved out before the loop because OnDestroy may append to the member; those entries wait
        // for the next round. Components go before nodes, while the nodes they sit on still exist.
        auto components = std::move(m_destroyedComponents);
        m_destroyedComponents.clear();
        for (Component* component : components) {
            component->NotifyDestroyed();
            component->m_node->RemoveComponent(*component);
        }
        auto nodes = std::move(m_destroyedNodes);
        m_destroyedNodes.clear();
        for (const NodeRef& ref : nodes) {
            SceneNode* node = ref.GetEvenIfDestroyed(); // null when an ancestor was freed first
            if (!node) {
                continue;
            }
            CallOnDestroy(*node);
            // Their OnDestroy has run and they go with the node.
            std::erase_if(m_destroyedComponents, [&](Component* c) {
                return &c->Node() == node || c->Node().IsDescendantOf(*node);
            });
            if (SceneNode* parent = node->Parent()) {
                // Takes over the node, which is deleted with its subtree at the end of this block.
                // A node without a parent only gets its OnDestroy calls here.
                std::unique_ptr<SceneNode> owned;
                parent->DetachChild(*node, owned);
            }
        }
    }
}

void Engine::RegisterCamera(Camera& camera) { m_cameras.push_back(&camera); }

void Engine::UnregisterCamera(Camera& camera) { std::erase(m_cameras, &camera); }

// Among several candidates the one registered first wins. The choice is made on each call, so
// deactivating that camera hands over to the next.
Camera* Engine::MainCamera() const {
    for (Camera* camera : m_cameras) {
        if (!camera->Target() && camera->IsActiveAndEnabled()) {
            return camera;
        }
    }
    return nullptr;
}

ViewTransform Engine::View() const {
    ViewTransform view;
    view.screenSize = m_backend.ScreenSize();
    if (const Camera* camera = MainCamera()) {
        view.orthographicSize = camera->OrthographicSize();
        view.cameraPosition = camera->Node().WorldPosition();
    } else {
        // Without a main camera pointers still need a mapping, so the view keeps a 540 by 960 area
        // whole.
        view.orthographicSize = FitOrthographicSize({540.0f, 960.0f}, view.screenSize);
    }
    return view;
}

} // namespace kel
