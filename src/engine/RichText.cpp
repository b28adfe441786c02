/*
 * Converts text between UTF-8 and code points, and turns marked-up text into one styled entry per
 * code point. ParseRichText decodes first, then walks the code points with a current style and a
 * stack of open tags; at a '<' it asks ReadTag, which resolves colour values through NamedColor.
 * An accepted tag changes the style and still yields its entries, marked invisible, so an index
 * into the result is also an index into the decoded text. No state is kept between calls.
 */
#include "RichText.h"

#include "Numbers.h"
#include "Reflection.h"


namespace kel {

// The top bits of the first byte give the sequence length and each following byte adds six bits:
// E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC. There are never more code points than bytes,
// so the reserve suffices.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : length == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next >> 6) == 0x2;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (!valid) {
            out.push_back(0xFFFD); // a broken byte becomes one replacement character
            // Advancing one byte, not the announced length, lets decoding resume at the very next
            // byte: E2 followed by 'a' gives one replacement character and then 'a'.
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Picks the form by the size of the value: U+00E9 becomes C3 A9, from 0xC0 | 3 and 0x80 | 0x29.
// The reserve is a lower bound of one byte per code point.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {

// Names are compared exactly, so "Red" is not found in the table and goes on to the hex parser,
// whose answer is then the result.
bool NamedColor(std::string_view name, Color& out) {
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr Named kNames[] = {
        {"black", {0, 0, 0, 1}},       {"white", {1, 1, 1, 1}},     {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},    {"blue", {0, 0, 1, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}},  {"grey", {0.5f, 0.5f, 0.5f, 1}}};
    for (const Named& named : kNames) {
        if (named.name == name) {
            out = named.color;
            return true;
        }
    }
    return ParseHexColor(name, out);
}

enum class TagKind { None, Color, Bold, Italic, Size };

struct Tag {
    TagKind kind = TagKind::None;
    bool closing = false;
    std::size_t length = 0; // code points from '<' through '>'
    Color color;
    float size = 0.0f;
};

// Reads a tag starting at text[at] == '<'; kind None when it is not one we know.
Tag ReadTag(const std::u32string& text, std::size_t at) {
    Tag tag;
    // In "a < b <b>" the first '<' pairs with the only '>' and yields " b <b", which is no known
    // tag; the caller then moves on one character at a time and finds <b> at the second '<'.
    const std::size_t close = text.find(U'>', at);
    if (close == std::u32string::npos) {
        return tag;
    }
    std::string inside;
    for (std::size_t i = at + 1; i < close; ++i) {
        // The cast below would cut a larger code point down to one byte, which could then pass for
        // an ASCII letter.
        if (text[i] > 0x7F) {
            return tag;
        }
        inside.push_back(static_cast<char>(text[i]));
    }
    tag.length = close - at + 1;
    if (!inside.empty() && inside[0] == '/') {
        tag.closing = true;
        inside.erase(0, 1);
        tag.kind = inside == "color" ? TagKind::Color : inside == "b" ? TagKind::Bold
                 : inside == "i"     ? TagKind::Italic : inside == "size" ? TagKind::Size : TagKind::None;
        return tag;
    }
    if (inside == "b") {
        tag.kind = TagKind::Bold;
    } else if (inside == "i") {
        tag.kind = TagKind::Italic;
    } else if (inside.starts_with("color=") && NamedColor(std::string_view(inside).substr(6), tag.color)) {
        tag.kind = TagKind::Color;
    } else if (inside.starts_with("size=")) {
        const std::string_view number = std::string_view(inside).substr(5);
        float value = 0.0f;
        // A size that is unreadable, zero or negative leaves kind at None, so the tag shows as
        // ordinary text.
        if (ReadFloat(number, value) && value > 0.0f) {
            tag.kind = TagKind::Size;
            tag.size = value;
        }
    }
    return tag;
}

} // namespace

std::vector<StyledChar> ParseRichText(std::string_view utf8, const TextStyle& base, bool richText) {
    const std::u32string text = DecodeUtf8(utf8);
    std::vector<StyledChar> out;
    out.reserve(text.size());
    struct Open {
        TagKind kind;
        TextStyle before;
    };
    std::vector<Open> open;
    TextStyle style = base;
    for (std::size_t i = 0; i < text.size();) {
        if (richText && text[i] == U'<') {
            const Tag tag = ReadTag(text, i);
            bool taken = false;
            if (tag.kind != TagKind::None && tag.closing) {
                // Closes the innermost open tag of its kind, and with it the tags opened inside it.
                for (std::size_t k = open.size(); k-- > 0;) {
                    if (open[k].kind == tag.kind) {
                        // With a plain base, "<b>x<i>y</b>z" gives a z that is neither bold nor
                        // italic, and a later </i> finds nothing to close.
                        style = open[k].before;
                        open.resize(k);
                        taken = true;
                        break;
                    }
                }
            } else if (tag.kind != TagKind::None) {
                open.push_back({tag.kind, style});
                switch (tag.kind) {
                case TagKind::Color: style.color = tag.color; break;
                case TagKind::Bold: style.bold = true; break;
                case TagKind::Italic: style.italic = true; break;
                case TagKind::Size: style.size = tag.size; break;
                case TagKind::None: break;
                }
                taken = true;
            }
            if (taken) {
                for (std::size_t k = 0; k < tag.length; ++k) {
                    out.push_back({text[i + k], style, false});
                }
                i += tag.length;
                continue;
            }
        }
        out.push_back({text[i], style, true});
        ++i;
    }
    return out;
}

} // namespace kel
