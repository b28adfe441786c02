/*
 * Reads JSON text in two passes: a scan over the raw characters turns away nesting beyond the
 * limit, and only then does the library build a document. The parser's exceptions end here as a
 * message in `error` and an empty result.
 */
#include "BoundedJson.h"

#include <new>

namespace kel {

bool JsonNestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (escaped) {
            escaped = false;
        } else if (inString) {
            // A backslash makes the next character literal, so an escaped quote does not end the
            // string and a bracket after it stays uncounted.
            escaped = c == '\\';
            inString = c != '"';
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Raised before it is compared: with a limit of 2, [[1]] passes and [[[1]]] returns
            // true at its third bracket.
            if (++depth > limit) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            if (depth == 0) {
                return false; // not JSON: the parser stops here, before any nesting after it
            }
            --depth;
        }
    }
    return false;
}

std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, std::string& error) {
    if (JsonNestsDeeperThan(text, JSON_DEPTH_MAX)) {
        error = "nested deeper than " + std::to_string(JSON_DEPTH_MAX) + " arrays and objects";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = "malformed JSON at byte " + std::to_string(e.byte);
    } catch (const nlohmann::json::out_of_range&) {
        // A number such as 1e999 is well-formed JSON but does not fit a double, so the library
        // throws this instead of parse_error.
        error = "a number too large to read";
    } catch (const std::bad_alloc&) {
        error = "too large to read (out of memory)";
    }
    return std::nullopt;
}

} // namespace kel
