#pragma once

#include "Fonts.h"
#include "Math.h"
#include "RichText.h"

#include <string_view>
#include <vector>

namespace kel {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// The settings a text is laid out with.
struct TextSettings {
    std::string font = "sans";
    float fontSize = 24.0f; // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool richText = true;
    bool wrap = true;
    Vec2 box; // the element's size
    std::string language; // whose fonts and rules it is laid out with; "" for the current one
    // Above 0 (and below fontSize): a text that does not fit its box is laid out a unit smaller at a
    // time, down to this size at most, until it fits (see TextLayout::FitsBox).
    float minFontSize = 0.0f;
    // A left-anchored paragraph that reads from the right starts at the right edge; false keeps it
    // at the left whatever its direction (a label that must stay beside its icon).
    bool followDirection = true;
};

// One code point placed, in canvas units from the box's centre: x is the left edge of its cluster
// and y its baseline. Shaped text is measured per cluster (an Arabic ligature, a Hindi conjunct, a
// Thai letter with its marks): the cluster's first code point has its x and whole advance, the
// others the same x, no advance and `clusterStart` false.
struct PlacedChar {
    char32_t code = 0;
    TextStyle style;
    float x = 0.0f;
    float y = 0.0f;
    float advance = 0.0f;
    bool visible = true;
    bool clusterStart = true;
};

// One glyph to draw: its origin on the baseline, in canvas units from the box's centre.
struct PlacedGlyph {
    FontLibrary::FontId font = -1;
    unsigned glyph = 0;
    float x = 0.0f;
    float y = 0.0f;
    Color color;
    bool italic = false;
};

struct TextLayout {
    std::vector<PlacedChar> chars;   // one per code point of the source, tags included
    std::vector<PlacedGlyph> glyphs; // in drawing order
    float width = 0.0f;              // of the widest line
    float height = 0.0f;             // of all lines
    int missing = 0;                 // characters that no font has (drawn as the missing-glyph box)
    int lineCount = 0;
    bool splitWord = false;          // a word wider than the box was broken where the language allows no break

    // No line wider than `box`, no word broken, and the lines no taller than `box` unless there is
    // only one (a script whose lines are tall still fits a single-line box its letters fit).
    bool FitsBox(Vec2 box) const;
};

// Lays a text out in its box: shaped by HarfBuzz, in the reading order of each run (right to left
// for Arabic, with numbers and Latin inside it left to right), wrapped where the language allows a
// break, and aligned to the start of the line's direction where the anchor says left. The metrics
// come from the font size at `pixelsPerUnit`, so that a text drawn large is measured as drawn.
TextLayout LayOutText(FontLibrary& fonts, const TextSettings& settings, const Color& color, std::string_view text,
                      float pixelsPerUnit);

// Where a line may start in `text` by a language's rules (between Thai words, not before 。 in
// Japanese, at the spaces of Korean): entry k is before character k, one past the end included.
std::vector<bool> LineBreakOpportunities(const std::u32string& text, const LineBreakRules& rules);

} // namespace kel
