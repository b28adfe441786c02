/*
 * Connects a text element to the layout code and to scene data. Both layout calls gather the
 * element's fields through Settings and pass them to LayOutText with the engine's fonts; nothing
 * is cached, so each call reflects the current text and node size.
 */
#include "UiText.h"

#include "Engine.h"
#include "Fonts.h"
#include "Reflection.h"
#include "SceneNode.h"

#include <nlohmann/json.hpp>

namespace kel {

namespace {

// In the order of TextAnchor, because ReadValue turns an index here into the enum value:
// "MiddleCenter" is entry 4. A new anchor needs its name at the same position and a higher loop
// bound.
constexpr const char* kAnchorNames[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                        "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};

} // namespace

bool ReadValue(const nlohmann::json& value, TextAnchor& out, const BindContext&, std::string& error) {
    if (value.is_string()) {
        for (int i = 0; i < 9; ++i) {
            if (value.get<std::string>() == kAnchorNames[i]) {
                out = static_cast<TextAnchor>(i);
                return true;
            }
        }
    }
    // Reached by values that are not strings and by unknown names alike; `out` keeps its old
    // value.
    error = "expected an alignment such as \"UpperLeft\" or \"MiddleCenter\", found " + value.dump();
    return false;
}

// Off by default; the raycastTarget field bound by Graphic can still turn it on.
UiText::UiText() { SetRaycastTarget(false); }

void UiText::SetText(std::string text) { m_text = std::move(text); }

TextSettings UiText::Settings() const {
    // Filled by position, so the order must match TextSettings; swapping two fields of one type,
    // such as richText and wrap, would still compile.
    return {m_font, m_fontSize, m_alignment, m_lineSpacing, m_richText, m_wrap, Node().Size(), m_language, m_minFontSize,
            m_followDirection};
}

std::vector<PlacedChar> UiText::LayOutLine(std::string_view text) const {
    TextSettings settings = Settings();
    // Changes a local copy, so the element's own wrapping stays as it is. The box and the minimum
    // font size still apply.
    settings.wrap = false;
    return LayOutText(Engine::Get().Fonts(), settings, GetColor(), text, 1.0f).chars;
}

TextLayout UiText::LayOut(float pixelsPerUnit) const {
    return LayOutText(Engine::Get().Fonts(), Settings(), GetColor(), m_text, pixelsPerUnit);
}

void UiText::Reflect(TypeBuilder& type) {
    Graphic::Reflect(type);
    type.Field("text", &UiText::m_text);
    type.Field("font", &UiText::m_font);
    type.Field("fontSize", &UiText::m_fontSize);
    type.Field("minFontSize", &UiText::m_minFontSize);
    type.Field("alignment", &UiText::m_alignment);
    type.Field("lineSpacing", &UiText::m_lineSpacing);
    type.Field("richText", &UiText::m_richText);
    type.Field("wrap", &UiText::m_wrap);
    type.Field("language", &UiText::m_language);
    type.Field("followDirection", &UiText::m_followDirection);
}

static const ComponentRegistration<UiText> g_uiText("UiText");

} // namespace kel
