#include "UiText.h"

#include "Engine.h"
#include "Fonts.h"
#include "Reflection.h"
#include "SceneNode.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

constexpr const char* kAnchorNames[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                        "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};

int Column(TextAnchor anchor) { return static_cast<int>(anchor) % 3; }
int Row(TextAnchor anchor) { return static_cast<int>(anchor) / 3; }

bool BreaksAnywhere(char32_t c) {
    // Scripts written without spaces: lines may break between any two characters.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x0E00 && c <= 0x0E7F);
}

FontLibrary::Style StyleAt(const TextStyle& style, float pixelsPerUnit) {
    return {std::max(1, static_cast<int>(std::lround(style.size * pixelsPerUnit))), style.bold, style.italic};
}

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
    error = "expected an alignment such as \"UpperLeft\" or \"MiddleCenter\", found " + value.dump();
    return false;
}

TextLayout LayOutText(FontLibrary& fonts, const TextSettings& settings, const Color& color, std::string_view text,
                      float pixelsPerUnit) {
    TextLayout layout;
    TextStyle base;
    base.color = color;
    base.size = settings.fontSize;
    const std::vector<StyledChar> chars = ParseRichText(text, base, settings.richText);
    std::vector<PlacedChar>& placed = layout.chars;
    placed.resize(chars.size());

    // Measure and break into lines of [first, end); x is measured from the start of each line.
    struct Line {
        std::size_t first;
        std::size_t end;
    };
    std::vector<Line> lines;
    const float limit = settings.wrap && settings.box.x > 0.0f ? settings.box.x : 0.0f;
    std::size_t lineStart = 0;
    std::size_t breakAfter = std::string::npos; // the last character after which this line may break
    float x = 0.0f;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const StyledChar& c = chars[i];
        placed[i] = {c.code, c.style, x, 0.0f, 0.0f, c.visible && c.code != U'\n'};
        if (!c.visible) {
            continue;
        }
        if (c.code == U'\n') {
            lines.push_back({lineStart, i});
            lineStart = i + 1;
            breakAfter = std::string::npos;
            x = 0.0f;
            continue;
        }
        placed[i].advance = fonts.Advance(settings.font, StyleAt(c.style, pixelsPerUnit), c.code) / pixelsPerUnit;
        if (limit > 0.0f && x + placed[i].advance > limit && i > lineStart && c.code != U' ') {
            const bool wordFits = breakAfter != std::string::npos && !BreaksAnywhere(c.code);
            const std::size_t next = wordFits ? breakAfter + 1 : i;
            lines.push_back({lineStart, next});
            const float shift = placed[next].x;
            for (std::size_t k = next; k <= i; ++k) {
                placed[k].x -= shift;
            }
            x -= shift;
            lineStart = next;
            breakAfter = std::string::npos;
        }
        x += placed[i].advance;
        if (c.code == U' ' || BreaksAnywhere(c.code)) {
            breakAfter = i;
        }
    }
    lines.push_back({lineStart, chars.size()});

    // Stack the lines, each as high as its tallest character, and place them by the anchor.
    struct Metrics {
        float width = 0.0f;
        float height = 0.0f;
        float ascent = 0.0f;
    };
    std::vector<Metrics> metrics(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        TextStyle tallest = base;
        for (std::size_t i = lines[k].first; i < lines[k].end; ++i) {
            if (placed[i].visible) {
                tallest.size = std::max(tallest.size, placed[i].style.size);
                if (placed[i].code != U' ') {
                    metrics[k].width = std::max(metrics[k].width, placed[i].x + placed[i].advance);
                }
            }
        }
        const FontLibrary::Style style = StyleAt(tallest, pixelsPerUnit);
        metrics[k].height = fonts.LineHeight(settings.font, style) / pixelsPerUnit * settings.lineSpacing;
        metrics[k].ascent = fonts.Ascent(settings.font, style) / pixelsPerUnit;
        layout.height += metrics[k].height;
        layout.width = std::max(layout.width, metrics[k].width);
    }
    const Vec2 half = settings.box * 0.5f;
    const int row = Row(settings.alignment);
    float top = row == 0 ? half.y : row == 1 ? layout.height * 0.5f : -half.y + layout.height;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int column = Column(settings.alignment);
        const float left = column == 0 ? -half.x : column == 1 ? -metrics[k].width * 0.5f : half.x - metrics[k].width;
        const float baseline = top - metrics[k].ascent;
        // A line feed belongs to the line it ends.
        const std::size_t end = k + 1 < lines.size() ? lines[k + 1].first : lines[k].end;
        for (std::size_t i = lines[k].first; i < end; ++i) {
            placed[i].x += left;
            placed[i].y = baseline;
        }
        top -= metrics[k].height;
    }
    return layout;
}

UiText::UiText() { SetRaycastTarget(false); }

void UiText::SetText(std::string text) { m_text = std::move(text); }

TextSettings UiText::Settings() const {
    return {m_font, m_fontSize, m_alignment, m_lineSpacing, m_richText, m_wrap, Node().Size()};
}

std::vector<PlacedChar> UiText::LayOutLine(std::string_view text) const {
    TextSettings settings = Settings();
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
    type.Field("alignment", &UiText::m_alignment);
    type.Field("lineSpacing", &UiText::m_lineSpacing);
    type.Field("richText", &UiText::m_richText);
    type.Field("wrap", &UiText::m_wrap);
}

static const ComponentRegistration<UiText> g_uiText("UiText");

} // namespace kel
