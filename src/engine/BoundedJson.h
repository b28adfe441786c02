#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace kel {

// The deepest nesting of arrays and objects a scene, template or animation file may have: four times
// what the deepest the game ships has (17), and shallow enough that no reader that walks a document
// by recursion can run out of stack.
constexpr int JSON_DEPTH_MAX = 64;

// Whether the arrays and objects of JSON text nest deeper than `limit`, by one pass over its brackets
// outside strings: nothing is built, so nothing can recurse. Malformed text is the parser's to find.
bool JsonNestsDeeperThan(std::string_view text, int limit);

// Parses JSON text, checking its depth before it is parsed or anything walks it. None when the text
// is malformed, nested deeper than JSON_DEPTH_MAX, holds a number too large to read or needs more
// memory than is left; `error` then says which (with the byte, for malformed text). Never throws.
std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, std::string& error);

} // namespace kel
