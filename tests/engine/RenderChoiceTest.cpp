// Which renderer a window draws with, by the GL the machine has and what the player asks for, and
// how the changed parts of a screen are gathered into the few rectangles that are drawn again.
#include "engine/render/RenderPath.h"
#include "engine/render/ScreenRect.h"

#include <gtest/gtest.h>

namespace {

using kel::RenderPath;
using kel::ScreenRect;

// With no forced path, the renderer string alone must decide; with one, the string must not
// matter.
TEST(RenderChoice, TheGlDecidesUnlessThePlayerAsks) {
    struct Case {
        const char* glRenderer;
        RenderPath path;
    };
    // The strings are chosen to catch crude matching. The zink row wraps llvmpipe and so counts as
    // software, while the Radeon row mentions LLVM and is still a real GPU, so "LLVM" alone must
    // not decide.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", RenderPath::Software},
        {"softpipe", RenderPath::Software},
        {"Software Rasterizer", RenderPath::Software}, // Mesa's swrast
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", RenderPath::Software},
        {"GDI Generic", RenderPath::Software},
        {"Apple Software Renderer", RenderPath::Software},
        {"", RenderPath::Software}, // no GL at all
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RenderPath::Accelerated},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", RenderPath::Accelerated},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", RenderPath::Accelerated},
        {"virgl (AMD Radeon Graphics)", RenderPath::Accelerated},
    };
    for (const Case& c : cases) {
        const kel::RenderChoice choice = kel::ChooseRenderPath(std::nullopt, "", c.glRenderer);
        EXPECT_EQ(choice.path, c.path) << c.glRenderer;
        // An empty string is found in every string, so the check would prove nothing for the row
        // without a GL.
        if (*c.glRenderer) {
            EXPECT_NE(choice.reason.find(c.glRenderer), std::string::npos) << "the log names the GL: " << choice.reason;
        }
    }
    // What the player asks for wins over the machine, and the log says who asked.
    const kel::RenderChoice software = kel::ChooseRenderPath(RenderPath::Software, "--renderer", "NVIDIA GeForce GTX 1060");
    EXPECT_EQ(software.path, RenderPath::Software);
    EXPECT_EQ(kel::RenderChoiceLine(software), "Renderer: software (asked for by --renderer)");
    // The reverse conflict: a software GL with the player asking for the GPU. The second argument
    // comes back in the log line as the one who asked.
    const kel::RenderChoice gpu = kel::ChooseRenderPath(RenderPath::Accelerated, "LANTERN_RENDERER", "llvmpipe");
    EXPECT_EQ(gpu.path, RenderPath::Accelerated);
    EXPECT_EQ(kel::RenderChoiceLine(gpu), "Renderer: accelerated (asked for by LANTERN_RENDERER)");
    EXPECT_EQ(kel::RenderChoiceLine(kel::ChooseRenderPath(std::nullopt, "", "llvmpipe")),
              "Renderer: software (the GL is llvmpipe, which draws on the CPU)");
}

TEST(RenderChoice, ARequestIsSoftwareGpuOrAuto) {
    struct Case {
        const char* request;
        bool valid;
        std::optional<RenderPath> forced;
    };
    const Case cases[] = {
        {"software", true, RenderPath::Software}, {"GPU", true, RenderPath::Accelerated}, {"gpu", true, RenderPath::Accelerated},
        {"auto", true, std::nullopt},             {"", true, std::nullopt},             {"fast", false, std::nullopt},
        {"opengl", false, std::nullopt},
    };
    for (const Case& c : cases) {
        // It starts out set, so "auto", the empty request and the rejected ones pass only if the
        // call clears it to nullopt.
        std::optional<RenderPath> forced = RenderPath::Software;
        EXPECT_EQ(kel::ParseRenderRequest(c.request, forced), c.valid) << c.request;
        EXPECT_EQ(forced, c.forced) << c.request;
    }
}

TEST(DamageRects, NearChangesJoinFarOnesStayApartAndMostOfTheScreenIsAllOfIt) {
    const ScreenRect screen{0, 0, 540, 960};
    struct Case {
        const char* what;
        std::vector<ScreenRect> changed;
        std::vector<ScreenRect> drawn;
    };
    // Rectangles are x, y, width, height. The doubled box reaches from 100 to 154 across and from
    // 100 to 152 down, hence 54 by 52. The one at the edge spans -10 to 20 and 950 to 980, which
    // the screen cuts to 20 by 10. The last case covers 700 of 960 rows at full width, about 73
    // percent, and the gap between its two parts is drawn as well.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one box", {{10, 10, 20, 20}}, {{10, 10, 20, 20}}},
        {"the same box twice (a picture that moved a little)", {{100, 100, 50, 50}, {104, 102, 50, 50}}, {{100, 100, 54, 52}}},
        {"two far apart", {{0, 0, 20, 20}, {500, 900, 20, 20}}, {{0, 0, 20, 20}, {500, 900, 20, 20}}},
        {"off the screen's edge", {{-10, 950, 30, 30}}, {{0, 950, 20, 10}}},
        {"empty ones", {{5, 5, 0, 10}, {40, 40, 10, 10}}, {{40, 40, 10, 10}}},
        {"most of the screen", {{0, 0, 540, 400}, {0, 500, 540, 300}}, {screen}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kel::MergeDamage(c.changed, screen), c.drawn) << c.what;
    }
    // Many small ones far apart become at most the number asked for, and cover all of them.
    std::vector<ScreenRect> scattered;
    // Four columns 140 apart and three rows 320 apart give twelve boxes of 8 by 8, all inside the
    // screen.
    for (int i = 0; i < 12; ++i) {
        scattered.push_back({(i % 4) * 140, (i / 4) * 320, 8, 8});
    }
    const std::vector<ScreenRect> merged = kel::MergeDamage(scattered, screen, 4);
    EXPECT_LE(merged.size(), 4u);
    // Each box must lie whole within a single merged rectangle; being covered by two together
    // would not pass.
    for (const ScreenRect& rect : scattered) {
        EXPECT_TRUE(std::any_of(merged.begin(), merged.end(), [&](const ScreenRect& m) { return m.Contains(rect); }));
    }
}

} // namespace
