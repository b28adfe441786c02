#pragma once

#include "Graphic.h"
#include "TextLayout.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace kel {

struct BindContext;
class TypeBuilder;

// Scene files name an anchor by its name ("MiddleCenter").
bool ReadValue(const nlohmann::json& value, TextAnchor& out, const BindContext& ctx, std::string& error);

// A text with font, size, colour, alignment, line spacing, wrapping and rich-text tags.
class UiText : public Graphic {
public:
    UiText();

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text);
    // The layout settings, with the node's size as the box.
    TextSettings Settings() const;
    void SetFont(std::string font) { m_font = std::move(font); }
    void SetFontSize(float size) { m_fontSize = size; }
    // The smallest size the text may shrink to so as to fit its box; 0 keeps it at its size.
    void SetMinFontSize(float size) { m_minFontSize = size; }
    void SetAlignment(TextAnchor alignment) { m_alignment = alignment; }
    void SetWrap(bool wrap) { m_wrap = wrap; }
    void SetRichText(bool rich) { m_richText = rich; }
    void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }
    // A text in a language of its own ("JA"), whatever the game's is; "" follows the game's.
    void SetLanguage(std::string code) { m_language = std::move(code); }

    // The layout query: `text` laid out on one line with this element's settings, whatever its
    // wrapping; entry i is code point i of `text` (tags included, with no advance), x relative to the
    // element's centre.
    std::vector<PlacedChar> LayOutLine(std::string_view text) const;
    // This element's own text laid out in its box.
    TextLayout LayOut(float pixelsPerUnit = 1.0f) const;

    static void Reflect(TypeBuilder& type);

private:
    std::string m_text;
    std::string m_font = "sans";
    float m_fontSize = 24.0f;
    float m_minFontSize = 0.0f;
    bool m_followDirection = true;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    float m_lineSpacing = 1.0f;
    bool m_richText = true;
    bool m_wrap = true;
    std::string m_language;
};

} // namespace kel
