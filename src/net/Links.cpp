/*
 * Compares the part before the first colon, in lower case, with the allowed schemes, and passes
 * the address on unchanged if it also holds no control characters.
 */
#include "Links.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"

#include <algorithm>
#include <cctype>

bool OpenSafeLink(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    // Without a colon the whole text lands in scheme, so a bare "http" needs the separate colon
    // test.
    const bool allowed = url.find(':') != std::string::npos && (scheme == "http" || scheme == "https" || scheme == "market");
    const bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    if (!allowed || !clean) {
        kel::DevLog("Link refused: " + url);
        return false;
    }
    kel::Engine::Get().GetPlatform().OpenUrl(url);
    return true;
}
