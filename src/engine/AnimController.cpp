/*
 * Animates scene nodes from state machines described in JSON. Awake parses the controller's file,
 * or takes it from a cache shared by all controllers, then looks up the node of each track and
 * poses the default states. The parsed data is never changed afterwards; a controller keeps its
 * own parameter values, layer times and bindings, which use the same indexes as the data. Each
 * LateUpdate moves the layers on, fires the events passed, and then either takes one transition or
 * writes the pose. The parser refuses unknown names and empty lists, which is why the playing code
 * indexes without checking again.
 */
#include "AnimController.h"

#include "BoundedJson.h"

#include "Engine.h"
#include "Graphic.h"
#include "Log.h"
#include "SceneNode.h"
#include "UiImage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

namespace kel {

using nlohmann::json;

// Position, Scale and Size drive two axes at once. The X and Y forms write one axis and leave the
// other as it stands, so two tracks with different key times can share a node.
enum class Property { Position, PositionX, PositionY, Rotation, Scale, ScaleX, ScaleY, Size, Alpha, Color, Active, Sprite };

// ReadKey fills `time` and the one member that suits the track's property; the others keep their
// initial values.
struct Key {
    float time;
    std::vector<float> numbers; // for numeric properties
    std::string text;           // for sprites
    bool flag = false;          // for active
};

// The parser guarantees at least one key and keys in order of time, which Interpolate and StepKey
// rely on.
struct Track {
    std::string node; // path from the controller's node; "" is the node itself
    Property property;
    std::vector<Key> keys;
};

// Events keep the order of the file and are not sorted by time, so two that fall in the same frame
// fire in file order.
struct AnimEvent {
    float time;
    std::string node;
    std::string handler;
    HandlerArgument argument;
};

// A duration of 0 makes the state count as finished from the start (its normalised time is 1). Its
// clock still runs, and its tracks then play through their keys without a clamp or a wrap.
struct AnimState {
    std::string name;
    float duration = 0.0f;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<AnimEvent> events;
};

enum class ConditionMode { True, False, Trigger, Equals, NotEquals, Greater, Less };

// `value` matters to Equals, NotEquals, Greater and Less; the other modes only ask whether the
// parameter is 0. Parameters of all types are held as int, so a bool compares as 0 or 1.
struct Condition {
    std::string parameter;
    ConditionMode mode;
    int value = 0;
};

// States are held as indexes into the layer. The exit time counts in durations and may exceed 1:
// in a looping state of 2 seconds, 1.5 is reached after 3 seconds, in the middle of the second
// pass.
struct Transition {
    int from; // -1 any state
    int to;
    std::vector<Condition> conditions;
    float exitTime = -1.0f; // normalised; < 0 none
};

struct AnimLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimState> states;
    std::vector<Transition> transitions;
};

enum class ParameterType { Trigger, Bool, Int };

// `initial` is 0 or 1 for a bool and stays 0 for a trigger, for which the parser takes no default.
struct ParameterDecl {
    std::string name;
    ParameterType type;
    int initial = 0;
};

struct AnimData {
    std::vector<ParameterDecl> parameters;
    std::vector<AnimLayer> layers;
};

// A controller's own live value of a declared parameter. The list keeps the order of the
// declarations, which is what the index given to FireTrigger refers to.
struct AnimController::Parameter {
    std::string name;
    ParameterType type;
    int value;
};

// What one track writes to, found once in Awake: a graphic added to the node later is not
// animated. The node is null when its path led nowhere, and the track is then skipped.
struct AnimController::Binding {
    SceneNode* node = nullptr;
    std::vector<Graphic*> graphics;
    UiImage* image = nullptr;
};

namespace {

// `numbers` is how many components a key of this property holds once it is read, and so the
// highest component ApplyPose may ask for, plus one.
struct PropertyName {
    const char* name;
    Property property;
    std::size_t numbers; // 0 for flags and sprites
};

constexpr PropertyName kProperties[] = {
    {"position", Property::Position, 2}, {"positionX", Property::PositionX, 1}, {"positionY", Property::PositionY, 1},
    {"rotation", Property::Rotation, 1}, {"scale", Property::Scale, 2},        {"scaleX", Property::ScaleX, 1},
    {"scaleY", Property::ScaleY, 1},     {"size", Property::Size, 2},          {"alpha", Property::Alpha, 1},
    {"color", Property::Color, 4},       {"active", Property::Active, 0},      {"sprite", Property::Sprite, 0}};

// Numbers of the file, held within the limit of scene data so that no sum or conversion overflows.
bool IsNumber(const json& value) { return value.is_number() && IsSceneNumber(value.get<double>()); }
// JSON numbers written with a fraction are not integers to the parser, so 3.0 is refused where 3
// is taken.
bool IsWholeNumber(const json& value) { return value.is_number_integer() && IsNumber(value); }

// Reads JSON by hand with messages that say where a problem is.
class Reader {
public:
    std::string error;

    // Keeps the first message only, which is the one nearest the cause. It returns false in every
    // case, so a check can end with `return Fail(...)`.
    bool Fail(const std::string& where, const std::string& message) {
        if (error.empty()) {
            error = where + ": " + message;
        }
        return false;
    }
    // Refuses keys outside the list, so that a misspelt optional key is reported instead of
    // quietly leaving its default in place. Run it before reading members, as it is also the check
    // that the value is an object.
    bool Keys(const json& object, const std::string& where, std::initializer_list<const char*> allowed) {
        if (!object.is_object()) {
            return Fail(where, "expected an object");
        }
        for (const auto& item : object.items()) {
            const std::string& key = item.key();
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; })) {
                return Fail(where, "unknown key \"" + key + "\"");
            }
        }
        return true;
    }
    // A missing optional string leaves `out` alone, so the caller's preset acts as the default. A
    // key that is present must be a string even when it is optional.
    bool String(const json& object, const char* key, std::string& out, const std::string& where, bool required = true) {
        if (!object.contains(key)) {
            return !required || Fail(where, std::string("missing \"") + key + "\"");
        }
        if (!object[key].is_string()) {
            return Fail(where, std::string("\"") + key + "\" must be a string");
        }
        out = object[key].get<std::string>();
        return true;
    }
    // Always optional: without the key, `out` keeps the caller's preset. Negative numbers are
    // refused, so the -1 that means "no exit time" can come only from that preset.
    bool Number(const json& object, const char* key, float& out, const std::string& where) {
        if (!object.contains(key)) {
            return true;
        }
        if (!IsNumber(object[key]) || object[key].get<float>() < 0.0f) {
            return Fail(where, std::string("\"") + key + "\" must be a number from 0 to " +
                                   std::to_string(kSceneNumberLimit));
        }
        out = object[key].get<float>();
        return true;
    }
};

// Expects a fresh Key, since components are appended to it. On success a numeric key holds exactly
// `property.numbers` components, the count Interpolate indexes without a check.
bool ReadKey(Reader& r, const json& k, const PropertyName& property, Key& key, const std::string& where) {
    if (!k.is_array() || k.size() != 2 || !IsNumber(k[0])) {
        return r.Fail(where, "a key is [time, value]");
    }
    key.time = k[0].get<float>();
    const json& value = k[1];
    if (property.property == Property::Active) {
        if (!value.is_boolean()) {
            return r.Fail(where, "an \"active\" key needs true or false");
        }
        key.flag = value.get<bool>();
    } else if (property.property == Property::Sprite) {
        if (!value.is_string()) {
            return r.Fail(where, "a \"sprite\" key needs an asset key");
        }
        key.text = value.get<std::string>();
    } else if (IsNumber(value) && (property.numbers == 1 || property.property == Property::Scale)) {
        // One bare number fills all the components: [0, 2] on "scale" becomes 2 and 2. Position
        // and size do not have this short form and need their pair.
        key.numbers.assign(property.numbers, value.get<float>());
    } else if (value.is_array() && (value.size() == property.numbers ||
                                    (property.property == Property::Color && value.size() == 3))) {
        for (const json& n : value) {
            if (!IsNumber(n)) {
                return r.Fail(where, "key values must be numbers from -" + std::to_string(kSceneNumberLimit) + " to " +
                                         std::to_string(kSceneNumberLimit));
            }
            key.numbers.push_back(n.get<float>());
        }
        // Only a colour can arrive here with three numbers, and it becomes opaque: 1, 0.5, 0 is
        // stored as 1, 0.5, 0, 1.
        if (key.numbers.size() == 3) {
            key.numbers.push_back(1.0f);
        }
    } else {
        return r.Fail(where, std::string("a \"") + property.name + "\" key needs " + std::to_string(property.numbers) +
                                 (property.numbers == 1 ? " number" : " numbers"));
    }
    return true;
}

// Gives -1 for an unknown name. When two states share a name, the first one is found, and the
// second cannot be reached by name.
int StateIndex(const AnimLayer& layer, const std::string& name) {
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
        if (layer.states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Reads the states before the default and the transitions, because both turn state names into
// indexes; a transition may thus name any state of the layer, whatever the order in the file.
// `data` must already hold all the parameters, against which the conditions are checked. `layer`
// must come in empty.
bool ReadLayer(Reader& r, const json& l, const AnimData& data, AnimLayer& layer, const std::string& where) {
    if (!r.Keys(l, where, {"name", "default", "states", "transitions"}) || !r.String(l, "name", layer.name, where, false)) {
        return false;
    }
    // An empty list is refused because the first state serves as the default below, and a layer
    // always has a current state while it plays.
    if (!l.contains("states") || !l["states"].is_array() || l["states"].empty()) {
        return r.Fail(where, "a layer needs a list of \"states\"");
    }
    for (std::size_t s = 0; s < l["states"].size(); ++s) {
        const json& st = l["states"][s];
        const std::string at = where + ": state " + std::to_string(s);
        AnimState state;
        if (!r.Keys(st, at, {"name", "duration", "loop", "tracks", "events"}) || !r.String(st, "name", state.name, at) ||
            !r.Number(st, "duration", state.duration, at)) {
            return false;
        }
        if (st.contains("loop")) {
            if (!st["loop"].is_boolean()) {
                return r.Fail(at, "\"loop\" must be true or false");
            }
            state.loop = st["loop"].get<bool>();
        }
        for (const json& t : st.value("tracks", json::array())) {
            Track track;
            std::string property;
            if (!r.Keys(t, at, {"node", "property", "keys"}) || !r.String(t, "node", track.node, at, false) ||
                !r.String(t, "property", property, at)) {
                return false;
            }
            const auto* known = std::find_if(std::begin(kProperties), std::end(kProperties),
                                             [&](const PropertyName& p) { return property == p.name; });
            if (known == std::end(kProperties)) {
                return r.Fail(at, "unknown property \"" + property + "\"");
            }
            track.property = known->property;
            // At least one key is needed, as evaluating a track starts from its first key.
            if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
                return r.Fail(at, "a track needs \"keys\"");
            }
            for (const json& k : t["keys"]) {
                Key key;
                if (!ReadKey(r, k, *known, key, at + ": " + property)) {
                    return false;
                }
                track.keys.push_back(std::move(key));
            }
            // The sort is stable, so keys with equal times keep their file order and can make a
            // jump. With values 2 and 5 both at time 1, the track arrives at 2 at time 1 and goes
            // on from 5 just after it.
            std::stable_sort(track.keys.begin(), track.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
            state.tracks.push_back(std::move(track));
        }
        for (const json& e : st.value("events", json::array())) {
            AnimEvent event{0.0f, "", "", {}};
            if (!r.Keys(e, at, {"time", "node", "handler", "arg", "asset"}) || !r.Number(e, "time", event.time, at) ||
                !r.String(e, "handler", event.handler, at) || !r.String(e, "node", event.node, at, false) ||
                !r.String(e, "asset", event.argument.asset.key, at, false)) {
                return false;
            }
            if (e.contains("arg")) {
                if (!IsWholeNumber(e["arg"])) {
                    return r.Fail(at, "an event's \"arg\" must be a whole number");
                }
                event.argument.number = e["arg"].get<int>();
            }
            state.events.push_back(std::move(event));
        }
        layer.states.push_back(std::move(state));
    }
    // The first state's name is the preset that stays when the layer gives no "default".
    std::string defaultName = layer.states.front().name;
    if (!r.String(l, "default", defaultName, where, false)) {
        return false;
    }
    layer.defaultState = StateIndex(layer, defaultName);
    if (layer.defaultState < 0) {
        return r.Fail(where, "no state \"" + defaultName + "\" for the default");
    }
    // Without the key the size is 0 and the body does not run, so the direct lookup of
    // "transitions" inside it finds the key present.
    for (std::size_t t = 0; t < l.value("transitions", json::array()).size(); ++t) {
        const json& tr = l["transitions"][t];
        const std::string at = where + ": transition " + std::to_string(t);
        std::string from;
        std::string to;
        Transition transition{-1, -1, {}, -1.0f};
        if (!r.Keys(tr, at, {"from", "to", "conditions", "exitTime"}) || !r.String(tr, "from", from, at) ||
            !r.String(tr, "to", to, at) || !r.Number(tr, "exitTime", transition.exitTime, at)) {
            return false;
        }
        // -1 means any state here but is also StateIndex's answer for an unknown name, so the
        // check below looks at the text as well. A state that is itself named "*" cannot be given
        // as a source.
        transition.from = from == "*" ? -1 : StateIndex(layer, from);
        transition.to = StateIndex(layer, to);
        if ((from != "*" && transition.from < 0) || transition.to < 0) {
            return r.Fail(at, "no state \"" + (transition.to < 0 ? to : from) + "\"");
        }
        for (const json& c : tr.value("conditions", json::array())) {
            Condition condition{"", ConditionMode::True, 0};
            std::string mode;
            if (!r.Keys(c, at, {"parameter", "mode", "value"}) || !r.String(c, "parameter", condition.parameter, at) ||
                !r.String(c, "mode", mode, at)) {
                return false;
            }
            const auto declared = std::find_if(data.parameters.begin(), data.parameters.end(),
                                           [&](const ParameterDecl& p) { return p.name == condition.parameter; });
            // TryTransition uses the parameter it looks up without a null check, so an undeclared
            // name has to be stopped here.
            if (declared == data.parameters.end()) {
                return r.Fail(at, "no parameter \"" + condition.parameter + "\"");
            }
            static const std::map<std::string, ConditionMode> kModes = {
                {"true", ConditionMode::True},         {"false", ConditionMode::False},
                {"trigger", ConditionMode::Trigger},   {"equals", ConditionMode::Equals},
                {"notEquals", ConditionMode::NotEquals}, {"greater", ConditionMode::Greater},
                {"less", ConditionMode::Less}};
            const auto found = kModes.find(mode);
            if (found == kModes.end()) {
                return r.Fail(at, "unknown condition mode \"" + mode + "\"");
            }
            condition.mode = found->second;
            // Without a "value" the comparison is with 0.
            if (c.contains("value")) {
                if (!IsWholeNumber(c["value"])) {
                    return r.Fail(at, "a condition's \"value\" must be a whole number");
                }
                condition.value = c["value"].get<int>();
            }
            transition.conditions.push_back(std::move(condition));
        }
        layer.transitions.push_back(std::move(transition));
    }
    return true;
}

// Parsed controllers by the full path of their file, kept until the program ends. Awake adds only
// those that parsed, so a broken file is read again by the next controller that names it.
std::map<std::string, std::shared_ptr<const AnimData>>& DataCache() {
    static std::map<std::string, std::shared_ptr<const AnimData>> cache;
    return cache;
}

// Goes in a straight line between neighbouring keys and holds the first or last value outside
// them. With keys of 10 at time 0 and 30 at time 2, time 0.5 is a quarter of the way, which gives
// 15. `component` must be below the number of values per key.
float Interpolate(const std::vector<Key>& keys, float time, std::size_t component) {
    if (time <= keys.front().time) {
        return keys.front().numbers[component];
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
            return a.numbers[component] + (b.numbers[component] - a.numbers[component]) * t;
        }
    }
    return keys.back().numbers[component];
}

// For values that cannot be blended: the last key at or before `time` holds until the next one.
// Before the first key, the first key already applies. Of several keys at the same time, the last
// in the list wins.
const Key& StepKey(const std::vector<Key>& keys, float time) {
    const Key* current = &keys.front();
    for (const Key& key : keys) {
        if (key.time <= time) {
            current = &key;
        }
    }
    return *current;
}

} // namespace

// Returns complete data or null with `error` set, never a part of a controller. The parameters are
// read before the layers, since the conditions in the layers refer to them.
std::shared_ptr<const AnimData> ParseAnimData(const std::string& jsonText, std::string& error) {
    const std::optional<json> parsed = ParseBoundedJson(jsonText, error);
    if (!parsed) {
        return nullptr;
    }
    const json& document = *parsed;
    Reader r;
    auto data = std::make_shared<AnimData>();
    if (!r.Keys(document, "(top)", {"parameters", "layers"})) {
        error = r.error;
        return nullptr;
    }
    for (const json& p : document.value("parameters", json::array())) {
        ParameterDecl decl{"", ParameterType::Bool, 0};
        std::string type;
        if (!r.Keys(p, "parameters", {"name", "type", "default"}) || !r.String(p, "name", decl.name, "parameters") ||
            !r.String(p, "type", type, "parameters")) {
            error = r.error;
            return nullptr;
        }
        if (type != "trigger" && type != "bool" && type != "int") {
            error = "parameters: \"" + decl.name + "\": type must be trigger, bool or int";
            return nullptr;
        }
        decl.type = type == "trigger" ? ParameterType::Trigger : type == "bool" ? ParameterType::Bool : ParameterType::Int;
        // The default must match the type: true or false for a bool, a whole number for an int. A
        // trigger fits neither branch, so any default on one is an error.
        if (p.contains("default")) {
            const json& d = p["default"];
            if (decl.type == ParameterType::Int && IsWholeNumber(d)) {
                decl.initial = d.get<int>();
            } else if (decl.type == ParameterType::Bool && d.is_boolean()) {
                decl.initial = d.get<bool>() ? 1 : 0;
            } else {
                error = "parameters: \"" + decl.name + "\": bad default";
                return nullptr;
            }
        }
        data->parameters.push_back(std::move(decl));
    }
    if (!document.contains("layers") || !document["layers"].is_array() || document["layers"].empty()) {
        error = "a controller needs a list of \"layers\"";
        return nullptr;
    }
    for (std::size_t l = 0; l < document["layers"].size(); ++l) {
        AnimLayer layer;
        if (!ReadLayer(r, document["layers"][l], *data, layer, "layer " + std::to_string(l))) {
            error = r.error;
            return nullptr;
        }
        data->layers.push_back(std::move(layer));
    }
    return data;
}

// Defaulted here, where Parameter and Binding are complete types, because the lists of them are
// built and destroyed with the controller.
AnimController::AnimController() = default;
AnimController::~AnimController() = default;

void AnimController::Reflect(TypeBuilder& type) {
    type.Field("controller", &AnimController::m_controller);
    type.Field("speed", &AnimController::m_speed);
    type.Handler("FireTrigger", &AnimController::FireTrigger);
}

static const ComponentRegistration<AnimController> g_animController("AnimController");

// When no controller is named or its file fails, m_data stays null and the layer and parameter
// lists stay empty. The setters then find no parameter, Play sees no layer and LateUpdate returns
// at once, so the component idles without further checks.
void AnimController::Awake() {
    if (m_controller.Empty()) {
        return;
    }
    auto& cache = DataCache();
    const AssetLoader& assets = Engine::Get().Assets();
    const auto path = assets.ResolveKey(m_controller.key);
    // The key includes the asset root and the resolved path, so two asset keys that resolve to the
    // same file share one parsed copy. A key that does not resolve stands in for its own path.
    const std::string cacheKey = (assets.Root() / path.value_or(m_controller.key)).string();
    if (auto it = cache.find(cacheKey); it != cache.end()) {
        m_data = it->second;
    } else {
        const auto text = path ? assets.ReadFileText(*path) : std::nullopt;
        // This text stays when the file has no readable content; otherwise the parser puts its own
        // message there.
        std::string error = "cannot be read";
        m_data = text ? ParseAnimData(*text, error) : nullptr;
        if (!m_data) {
            DevLog("Animation error: " + path.value_or(m_controller.key) + ": " + error);
            Engine::Get().ReportBrokenAsset(m_controller.key);
            return;
        }
        cache.emplace(cacheKey, m_data);
    }
    for (const ParameterDecl& decl : m_data->parameters) {
        // The values are copied, so setting a parameter changes this controller and not the others
        // that share the data.
        m_parameters.push_back({decl.name, decl.type, decl.initial});
    }
    m_layers.assign(m_data->layers.size(), {});
    m_bindings.resize(m_data->layers.size());
    for (std::size_t l = 0; l < m_data->layers.size(); ++l) {
        const AnimLayer& layer = m_data->layers[l];
        m_bindings[l].resize(layer.states.size());
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            for (const Track& track : layer.states[s].tracks) {
                Binding binding;
                binding.node = Node().FindPath(track.node);
                if (!binding.node) {
                    DevLog("Animation error: " + m_controller.key + ": no node \"" + track.node + "\" under " +
                           Node().PathForMessages());
                } else {
                    binding.graphics = {};
                    // Looks at the node's own components, not at those of its children, so an
                    // alpha or colour track does not reach down the tree.
                    for (const auto& component : binding.node->Components()) {
                        if (auto* graphic = dynamic_cast<Graphic*>(component.get())) {
                            binding.graphics.push_back(graphic);
                        }
                    }
                    binding.image = binding.node->GetComponent<UiImage>();
                }
                // Added even when the node was not found, because ApplyPose pairs tracks and
                // bindings by index; leaving one out would shift those after it onto the wrong
                // tracks.
                m_bindings[l][s].push_back(std::move(binding));
            }
        }
        // Sets the state directly instead of calling Enter, which would fire events while other
        // components may not be awake yet. The pose needs this layer's bindings, so it comes after
        // the loop that fills them.
        m_layers[l] = {layer.defaultState, 0.0f};
        ApplyPose(l);
    }
}

void AnimController::Start() {
    // The default states were entered when the controller woke; their events at 0 fire now, when
    // every component of the scene is awake.
    for (std::size_t l = 0; l < m_layers.size(); ++l) {
        if (m_layers[l].time == 0.0f) {
            // The range from 0 to 0 with its start included picks the events at exactly 0. The
            // first LateUpdate leaves its starting time out, so it does not fire them again.
            FireEvents(l, 0.0f, 0.0f, true);
        }
    }
}

// Null for an unknown name. The pointer leads into m_parameters, which is not resized after Awake.
AnimController::Parameter* AnimController::FindParameter(std::string_view name) {
    for (Parameter& p : m_parameters) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

// Shares the search above; the cast changes nothing, as that search only reads and the result is
// const again.
const AnimController::Parameter* AnimController::FindParameter(std::string_view name) const {
    return const_cast<AnimController*>(this)->FindParameter(name);
}

// The trigger stays set until a transition takes it or ResetTrigger clears it, so it may be set
// well before the state that waits for it. Setting it twice before then counts once. An unknown
// name or a parameter of another type is ignored, as in the other setters.
void AnimController::SetTrigger(std::string_view name) {
    if (Parameter* p = FindParameter(name); p && p->type == ParameterType::Trigger) {
        p->value = 1;
    }
}
// The index counts all the declared parameters, not just the triggers. With a bool declared first
// and a trigger second, 1 fires the trigger and 0 does nothing.
void AnimController::FireTrigger(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < m_parameters.size() &&
        m_parameters[static_cast<std::size_t>(index)].type == ParameterType::Trigger) {
        m_parameters[static_cast<std::size_t>(index)].value = 1;
    }
}

void AnimController::ResetTrigger(std::string_view name) {
    if (Parameter* p = FindParameter(name); p && p->type == ParameterType::Trigger) {
        p->value = 0;
    }
}
void AnimController::SetBool(std::string_view name, bool value) {
    if (Parameter* p = FindParameter(name); p && p->type == ParameterType::Bool) {
        p->value = value ? 1 : 0;
    }
}
// False also stands for an unknown name or another type; HasParameter tells whether the name is
// declared.
bool AnimController::GetBool(std::string_view name) const {
    const Parameter* p = FindParameter(name);
    return p && p->type == ParameterType::Bool && p->value != 0;
}
void AnimController::SetInteger(std::string_view name, int value) {
    if (Parameter* p = FindParameter(name); p && p->type == ParameterType::Int) {
        p->value = value;
    }
}
int AnimController::GetInteger(std::string_view name) const {
    const Parameter* p = FindParameter(name);
    return p && p->type == ParameterType::Int ? p->value : 0;
}
bool AnimController::HasParameter(std::string_view name) const { return FindParameter(name) != nullptr; }

int AnimController::LayerCount() const { return static_cast<int>(m_layers.size()); }

// A layer that does not exist reads as a nameless state that has finished and does not loop, so
// code waiting for an animation to end does not wait for ever. The time counts in durations and is
// not wrapped: 5 seconds into a 2-second loop gives 2.5.
AnimController::StateInfo AnimController::CurrentState(int layer) const {
    if (layer < 0 || layer >= LayerCount() || m_layers[static_cast<std::size_t>(layer)].state < 0) {
        return {"", 1.0f, false};
    }
    const LayerState& current = m_layers[static_cast<std::size_t>(layer)];
    const AnimState& state = m_data->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(current.state)];
    return {state.name, state.duration > 0.0f ? current.time / state.duration : 1.0f, state.loop};
}

// Enters the state at once, whatever the transitions say, and leaves the parameters and set
// triggers alone. Naming the current state restarts it from 0. An unknown state or layer is
// ignored.
void AnimController::Play(std::string_view state, int layer) {
    if (layer < 0 || layer >= LayerCount()) {
        return;
    }
    const int index = StateIndex(m_data->layers[static_cast<std::size_t>(layer)], std::string(state));
    if (index >= 0) {
        Enter(static_cast<std::size_t>(layer), index);
    }
}

// Starts the state at time 0; time left over from the previous state is not carried on. The layer
// is switched before the events fire, so a handler already sees the new state. If a handler calls
// Play on this layer, the pose below is that of the state it chose, since ApplyPose reads the
// layer afresh.
void AnimController::Enter(std::size_t layer, int state) {
    m_layers[layer] = {state, 0.0f};
    FireEvents(layer, 0.0f, 0.0f, true);
    ApplyPose(layer);
}

// Fires the events after `from` up to and including `to`. As the next call starts where this one
// ended, an event on the border between two frames fires once: at 0.5 it belongs to the step from
// 0 to 0.5, not to the one from 0.5 to 1. `includeFrom` is for entering a state, when no earlier
// step has covered its first moment.
void AnimController::FireEvents(std::size_t layer, float from, float to, bool includeFrom) {
    const AnimState& state = m_data->layers[layer].states[static_cast<std::size_t>(m_layers[layer].state)];
    if (state.events.empty()) {
        return;
    }
    // Remembered because a handler may call Play: `from`, `to` and the events left in the list
    // belong to the old state and mean nothing in the new one.
    const int stateNow = m_layers[layer].state;
    // In a looping state the times wrap; each pass over an event fires it once.
    const float length = state.loop && state.duration > 0.0f ? state.duration : 0.0f;
    for (const AnimEvent& event : state.events) {
        bool fires = includeFrom ? (event.time >= from && event.time <= to) : (event.time > from && event.time <= to);
        if (!fires && length > 0.0f) {
            // The last pass over the event up to `to`, worked out rather than counted up to, so that
            // a very short state cannot stall the frame.
            const double loop = static_cast<double>(length);
            const double time = static_cast<double>(event.time);
            // In a 2-second loop, take an event at 0.5 and a step from 3.9 to 4.6. (4.6 - 0.5) / 2
            // is 2.05, rounded down to 2, so the last pass over the event was at 2 * 2 + 0.5 =
            // 4.5. That lies within the step, and the event fires. An event fires at most once per
            // call.
            const double at = std::floor((static_cast<double>(to) - time) / loop) * loop + time;
            fires = at > static_cast<double>(from) && at <= static_cast<double>(to);
        }
        if (fires) {
            // Looked up when the event fires, not in Awake, so the target may be a node added
            // since. When there is none, the event passes silently.
            SceneNode* target = Node().FindPath(event.node);
            if (target) {
                InvokeHandler(*target, event.handler, event.argument);
            }
            if (m_layers[layer].state != stateNow) {
                return; // a handler moved the layer on
            }
        }
    }
}

// Writes the current state's tracks and nothing else. A property that only the previous state
// animated keeps the value it had when that state was left, so a state that needs it elsewhere has
// to have its own track for it.
void AnimController::ApplyPose(std::size_t layer) {
    const int stateIndex = m_layers[layer].state;
    const AnimState& state = m_data->layers[layer].states[static_cast<std::size_t>(stateIndex)];
    float time = m_layers[layer].time;
    if (state.loop && state.duration > 0.0f) {
        // A loop wraps, so at exactly its duration it shows time 0 again: with a duration of 2,
        // time 5 gives 1 and time 2 gives 0. A state that does not loop holds its end pose, and
        // keys later than its duration are never reached.
        time = std::fmod(time, state.duration);
    } else if (state.duration > 0.0f) {
        time = std::min(time, state.duration);
    }
    const auto& bindings = m_bindings[layer][static_cast<std::size_t>(stateIndex)];
    for (std::size_t t = 0; t < state.tracks.size(); ++t) {
        const Track& track = state.tracks[t];
        const Binding& binding = bindings[t];
        SceneNode* node = binding.node;
        if (!node) {
            continue;
        }
        const auto value = [&](std::size_t c) { return Interpolate(track.keys, time, c); };
        // Read again for each track, so a "positionX" and a "positionY" track of the same node
        // build on each other's result instead of undoing it.
        Vec3 position = node->LocalPosition();
        Vec3 scale = node->LocalScale();
        switch (track.property) {
        case Property::Position: node->SetLocalPosition(Vec3{value(0), value(1), position.z}); break;
        case Property::PositionX: node->SetLocalPosition(Vec3{value(0), position.y, position.z}); break;
        case Property::PositionY: node->SetLocalPosition(Vec3{position.x, value(0), position.z}); break;
        case Property::Rotation: {
            // Only z is animated; the other two angles are written back as they were.
            Vec3 rotation = node->LocalRotation();
            rotation.z = value(0);
            node->SetLocalRotation(rotation);
            break;
        }
        case Property::Scale: node->SetLocalScale(Vec3{value(0), value(1), scale.z}); break;
        case Property::ScaleX: node->SetLocalScale(Vec3{value(0), scale.y, scale.z}); break;
        case Property::ScaleY: node->SetLocalScale(Vec3{scale.x, value(0), scale.z}); break;
        case Property::Size: node->SetSize({value(0), value(1)}); break;
        case Property::Alpha:
            for (Graphic* graphic : binding.graphics) {
                graphic->SetAlpha(value(0));
            }
            break;
        case Property::Color:
            for (Graphic* graphic : binding.graphics) {
                graphic->SetColor({value(0), value(1), value(2), value(3)});
            }
            break;
        case Property::Active: node->SetActive(StepKey(track.keys, time).flag); break;
        case Property::Sprite:
            // A sprite track on a node without a UiImage has no effect.
            if (binding.image) {
                binding.image->SetSprite({StepKey(track.keys, time).text});
            }
            break;
        }
    }
}

// Takes at most one transition per call: the first in file order whose exit time and conditions
// are met. True means that Enter has already set the new state, fired its events at 0 and posed
// it.
bool AnimController::TryTransition(std::size_t layer) {
    const AnimLayer& data = m_data->layers[layer];
    const LayerState& current = m_layers[layer];
    const AnimState& state = data.states[static_cast<std::size_t>(current.state)];
    // Not wrapped in a loop, so that an exit time above 1 can be reached. A state without a
    // duration counts as 1 and so passes exit times up to 1 at once.
    const float normalized = state.duration > 0.0f ? current.time / state.duration : 1.0f;
    // Transitions from any state are looked at first, then those of the current state.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Transition& transition : data.transitions) {
            const bool fromAny = transition.from < 0;
            // A transition from any state does not lead back into the state already playing;
            // otherwise a bool that stays true would restart that state every frame. A transition
            // that names the current state as both source and target is allowed and does restart
            // it.
            if ((pass == 0) != fromAny || (!fromAny && transition.from != current.state) ||
                (fromAny && transition.to == current.state)) {
                continue;
            }
            if (transition.exitTime >= 0.0f && normalized < transition.exitTime) {
                continue;
            }
            // An empty list of conditions holds, so such a transition is taken as soon as its exit
            // time is reached, or immediately when it has none.
            const bool holds = std::all_of(transition.conditions.begin(), transition.conditions.end(), [&](const Condition& c) {
                const Parameter* p = FindParameter(c.parameter);
                switch (c.mode) {
                case ConditionMode::True:
                case ConditionMode::Trigger: return p->value != 0;
                case ConditionMode::False: return p->value == 0;
                case ConditionMode::Equals: return p->value == c.value;
                case ConditionMode::NotEquals: return p->value != c.value;
                case ConditionMode::Greater: return p->value > c.value;
                case ConditionMode::Less: return p->value < c.value;
                }
                return false;
            });
            if (!holds) {
                continue;
            }
            // Cleared before Enter, because the new state's events may set the same trigger again,
            // and clearing it afterwards would lose that. The layers share the parameters, so a
            // trigger taken by one layer is gone for the layers after it in the same frame.
            for (const Condition& c : transition.conditions) {
                if (Parameter* p = FindParameter(c.parameter); p->type == ParameterType::Trigger) {
                    p->value = 0; // a trigger is used up by the transition that takes it
                }
            }
            Enter(layer, transition.to);
            return true;
        }
    }
    return false;
}

void AnimController::LateUpdate() {
    if (!m_data) {
        return;
    }
    // A speed of 0 stops the clocks, but transitions are still tried and the pose is still
    // written.
    const float step = Engine::Get().DeltaTime() * m_speed;
    for (std::size_t l = 0; l < m_layers.size(); ++l) {
        const float before = m_layers[l].time;
        // The layer's time runs on without wrapping, even in a loop: exit times and the event
        // search both need the full time, and ApplyPose wraps a copy of its own.
        m_layers[l].time += step;
        const int state = m_layers[l].state;
        FireEvents(l, before, m_layers[l].time, false);
        // If a handler moved the layer to another state, Enter has already posed that state, and
        // it keeps at least this frame before a transition is tried. A transition taken here poses
        // through Enter too, so ApplyPose is needed only when the layer stays where it was.
        if (m_layers[l].state == state && !TryTransition(l)) {
            ApplyPose(l);
        }
    }
}

} // namespace kel
