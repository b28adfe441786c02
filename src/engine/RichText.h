#pragma once

#include "Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace kel {

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

struct TextStyle {
    Color color;
    float size = 24.0f;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// One code point of a text with the style it is drawn in. With rich text on, the characters of the
// tags <color=…>, <b>, <i>, <size=…> and their closing tags stay in the list as invisible entries,
// so that entry i is code point i of the source; they take no room.
struct StyledChar {
    char32_t code = 0;
    TextStyle style;
    bool visible = true;
};

// Splits a UTF-8 text into styled code points. Tags are case-sensitive; a tag that is not one of
// the above, or a closing tag that closes nothing open of its kind, is ordinary text. Colours are
// "#RRGGBB", "#RRGGBBAA" or a name (black, white, red, green, blue, yellow, orange, grey).
std::vector<StyledChar> ParseRichText(std::string_view text, const TextStyle& base, bool richText);

} // namespace kel
