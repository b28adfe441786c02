/*
 * Writes lines to an installed sink, or to standard error without one.
 */
#include "Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace kel {

namespace {
std::mutex g_logMutex;
std::function<void(std::string_view)> g_logSink;
} // namespace

void DevLog(std::string_view line) {
    std::lock_guard lock(g_logMutex);
    if (g_logSink) {
        // Runs with the lock held, so a sink must not call DevLog or SetLogSink itself.
        g_logSink(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void SetLogSink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(g_logMutex);
    g_logSink = std::move(sink);
}

} // namespace kel
