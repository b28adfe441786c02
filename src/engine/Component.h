#pragma once

#include <memory>

namespace kel {

class SceneNode;
struct ComponentType;

// What the engine's hot paths need to know of a component without a cast, set once when the
// component is attached to its node.
enum ComponentTrait : unsigned {
    kTraitGraphic = 1u << 0,
    kTraitCanvas = 1u << 1,
    kTraitRectMask = 1u << 2,
    kTraitPointerReceiver = 1u << 3,
};

// The base of everything that gives a node behaviour.
//
// Lifecycle, all on the main thread, in the engine's frame order (Engine.h):
//  - Awake: once, right after the component exists with its fields bound (a loaded scene or
//    template is bound as a whole first, so references to other nodes of the same file are valid).
//  - Start: once, before the first Update, on the first frame that begins with the node active in
//    the hierarchy and the component enabled. Components created or activated during a frame
//    therefore start on the next one.
//  - Update: every frame while the node is active in the hierarchy and the component enabled.
//  - LateUpdate: after every Update of the frame; the animation controllers and volume ramps run
//    here so that a trigger set in an Update shows on the next frame.
//  - OnApplicationQuit: once, when the run ends normally (a window closed, a signal, the session's
//    end), before anything is destroyed: the place to keep what the player has. In a web page also
//    each time the page is hidden, since a hidden page may be closed without another word.
//  - OnDestroy: once, when the node or the component is destroyed. Destruction is deferred to the
//    end of the frame, so a pointer to a component stays valid for the rest of the frame in which
//    it was destroyed (IsDestroyed tells).
// Time comes from Engine::DeltaTime(), never from the wall clock.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneNode& Node() const { return *m_node; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, not destroyed, and its node active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const;
    bool HasStarted() const { return m_started; }
    const ComponentType* Type() const { return m_type; }
    unsigned Traits() const { return m_traits; }
    // Expires when the component is deleted; lets callbacks that outlive a frame check their target.
    std::weak_ptr<void> Lifetime() const { return m_lifetime; }

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    // Engine side: marks the component destroyed and calls OnDestroy once.
    void NotifyDestroyed() {
        m_destroyed = true;
        if (!m_onDestroyCalled) {
            m_onDestroyCalled = true;
            OnDestroy();
        }
    }

private:
    friend class SceneNode;
    friend class Engine;
    friend struct ComponentFactory;

    SceneNode* m_node = nullptr;
    const ComponentType* m_type = nullptr;
    unsigned m_traits = 0;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    bool m_enabled = true;
    bool m_started = false;
    bool m_destroyed = false;
    bool m_onDestroyCalled = false;
};

} // namespace kel
