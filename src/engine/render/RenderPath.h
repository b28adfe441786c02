#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kel {

// How a window draws: with SDL's software renderer into the window's own pixels, presenting only
// what changed, or with SDL's accelerated renderer on the GPU.
enum class RenderPath { Software, Accelerated };

struct RenderChoice {
    RenderPath path = RenderPath::Software;
    std::string reason; // for the log: what decided it
};

// Reads a renderer request ("--renderer" or LANTERN_RENDERER): "software", "gpu", or "auto" and ""
// (the machine decides: `forced` is left empty); false for anything else.
bool ParseRenderRequest(std::string_view request, std::optional<RenderPath>& forced);

// A GL renderer name (GL_RENDERER) that Mesa or a system gives to drawing on the CPU.
bool IsSoftwareGl(std::string_view glRenderer);

// The path for this machine: what `forced` asks for (from `forcedBy`, "--renderer" or
// "LANTERN_RENDERER") when it does, else by the GL the machine has (`glRenderer`, empty when no GL
// context could be made): the accelerated renderer on a GPU, the software one on a software GL,
// which draws SDL's pictures slower than SDL's own software renderer does.
RenderChoice ChooseRenderPath(std::optional<RenderPath> forced, std::string_view forcedBy, std::string_view glRenderer);

// The log line that says which path and why.
std::string RenderChoiceLine(const RenderChoice& choice);

} // namespace kel
