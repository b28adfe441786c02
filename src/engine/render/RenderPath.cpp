/*
 * Settles how a window draws and words the reason for the log. A request is parsed into an
 * optional forced path, which ChooseRenderPath puts ahead of anything the GL renderer name says.
 * Names are compared in lower case.
 */
#include "RenderPath.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kel {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

bool ParseRenderRequest(std::string_view request, std::optional<RenderPath>& forced) {
    const std::string lower = Lower(request);
    // Cleared first, so a rejected request also leaves no forced path behind.
    forced.reset();
    if (lower == "software") {
        forced = RenderPath::Software;
    } else if (lower == "gpu") {
        forced = RenderPath::Accelerated;
    }
    return forced || lower.empty() || lower == "auto";
}

bool IsSoftwareGl(std::string_view glRenderer) {
    // Mesa's llvmpipe, softpipe and swrast ("Software Rasterizer"), Windows' "GDI Generic" and
    // Apple's "Apple Software Renderer".
    static constexpr std::array<std::string_view, 6> kSoftware = {"llvmpipe",       "softpipe",    "swrast",
                                                                  "software rasterizer", "gdi generic", "software renderer"};
    const std::string lower = Lower(glRenderer);
    // Matches anywhere in the name, as drivers add details around it: "llvmpipe (LLVM)" counts.
    return std::any_of(kSoftware.begin(), kSoftware.end(), [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

RenderChoice ChooseRenderPath(std::optional<RenderPath> forced, std::string_view forcedBy, std::string_view glRenderer) {
    if (forced) {
        return {*forced, "asked for by " + std::string(forcedBy)};
    }
    // Must come before the name check: an empty name matches no software renderer and would end up
    // as accelerated.
    if (glRenderer.empty()) {
        return {RenderPath::Software, "no OpenGL"};
    }
    if (IsSoftwareGl(glRenderer)) {
        return {RenderPath::Software, "the GL is " + std::string(glRenderer) + ", which draws on the CPU"};
    }
    return {RenderPath::Accelerated, "the GL is " + std::string(glRenderer)};
}

std::string RenderChoiceLine(const RenderChoice& choice) {
    return std::string("Renderer: ") + (choice.path == RenderPath::Software ? "software" : "accelerated") + " (" +
           choice.reason + ")";
}

} // namespace kel
