#include "BoundedJson.h"

#include <new>

namespace kel {

namespace {

// Whether the arrays and objects of `text` nest deeper than `limit`, by one pass over its brackets
// outside strings: nothing is built, so nothing can recurse. Malformed text is the parser's to find.
bool NestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i; // the escaped character, a quote perhaps
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, std::string& error) {
    if (NestsDeeperThan(text, JSON_DEPTH_MAX)) {
        error = "nested deeper than " + std::to_string(JSON_DEPTH_MAX) + " arrays and objects";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = "malformed JSON at byte " + std::to_string(e.byte);
    } catch (const nlohmann::json::out_of_range&) {
        error = "a number too large to read";
    } catch (const std::bad_alloc&) {
        error = "too large to read (out of memory)";
    }
    return std::nullopt;
}

} // namespace kel
