#pragma once

#include <functional>
#include <string_view>

namespace kel {

// The development log: plain text lines. The engine routes them to its platform (standard error
// in the real game, a list that tests can read in headless runs).
void DevLog(std::string_view line);

// Where DevLog lines go; null restores the default (standard error).
void SetLogSink(std::function<void(std::string_view)> sink);

} // namespace kel
