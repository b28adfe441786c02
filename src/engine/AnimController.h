#pragma once

#include "Component.h"
#include "Reflection.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

struct AnimData;
class SceneNode;
class Graphic;

// An animation state machine read from assets/anim/NAME.json (see docs/animation-format.md):
// trigger, bool and int parameters; layers of states with a duration, a looping flag, keyframe
// tracks on node properties and events that call handlers; transitions from a state or from any
// state, on conditions or at an exit time, taken at once. It runs after every Update of the frame,
// so a parameter set in an Update shows as the new state on the next frame.
class AnimController : public Component {
public:
    AnimController();
    ~AnimController() override;

    struct StateInfo {
        std::string_view name;
        float normalizedTime = 1.0f; // time in state ÷ duration; grows past 1; 1 for no duration
        bool loop = false;
        bool IsName(std::string_view state) const { return name == state; }
    };

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    int LayerCount() const;
    // The current state of a layer; an empty name for a layer that does not exist.
    StateInfo CurrentState(int layer) const;
    // Sets the trigger that is parameter `index` of the controller: what a button or an animation
    // event calls, since handlers take numbers.
    void FireTrigger(int index);
    // Jumps to a state at its start, as a transition would.
    void Play(std::string_view state, int layer = 0);
    // Whether the data loaded (a broken file leaves the controller without layers).
    bool IsLoaded() const { return m_data != nullptr; }

    static void Reflect(TypeBuilder& type);

private:
    struct Parameter;
    struct Binding;
    struct LayerState {
        int state = -1;
        float time = 0.0f;
    };

    Parameter* FindParameter(std::string_view name);
    const Parameter* FindParameter(std::string_view name) const;
    void Enter(std::size_t layer, int state);
    void FireEvents(std::size_t layer, float from, float to, bool includeFrom);
    void ApplyPose(std::size_t layer);
    bool TryTransition(std::size_t layer);

    AssetKey m_controller;
    float m_speed = 1.0f;
    std::shared_ptr<const AnimData> m_data;
    std::vector<Parameter> m_parameters;
    std::vector<LayerState> m_layers;
    std::vector<std::vector<std::vector<Binding>>> m_bindings; // layer → state → track
};

// Parses the data of a controller; on a problem returns null with `error` naming where it is.
std::shared_ptr<const AnimData> ParseAnimData(const std::string& jsonText, std::string& error);

} // namespace kel
