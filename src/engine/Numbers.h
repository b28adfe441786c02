#pragma once

#include <string>
#include <string_view>

namespace kel {

// Reads `text` whole as a decimal number, whatever the C locale: false when it is not one.
bool ReadFloat(std::string_view text, float& value);
// The shortest text that reads back as exactly `value`.
std::string ShortestText(float value);

} // namespace kel
