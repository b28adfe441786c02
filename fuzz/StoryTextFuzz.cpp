// libFuzzer target: any text through the story window (ruby markup, rich-text tags, line breaking,
// typing, taps) and the rich-text reader.
#include "script/KelText.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RichText.h"
#include "engine/SceneNode.h"
#include "engine/headless/HeadlessRunner.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Keeps one engine with the StoryDemo scene alive for the whole run, since building it for each
// input would be slow. Every input goes through ParseRichText alone, then into the shared KelText,
// where frames and taps alternate. No result is checked, so only a crash, a hang or a sanitizer
// report counts as a finding.
struct Window {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "lantern-fuzz-data";
    std::unique_ptr<kel::HeadlessRunner> runner;
    KelText* text = nullptr;

    Window() {
        runner = std::make_unique<kel::HeadlessRunner>(std::filesystem::path(LANTERN_SOURCE_DIR) / "assets", data);
        runner->Platform().SetEchoLog(false);
        kel::Scene* scene = runner->GetEngine().Scenes().LoadSceneNow("StoryDemo");
        runner->RunFrames(1);
        text = scene->Root().FindPath("Story/Panel")->GetComponent<KelText>();
        runner->SetFrameTime(0.2f);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Window window;
    const std::string input(reinterpret_cast<const char*>(data), size);
    (void)kel::ParseRichText(input, kel::TextStyle{}, true);
    window.text->SetText(input);
    // At 0.2 s a frame, the four rounds cover 0.8 s, each tap coming after a frame has run.
    for (int i = 0; i < 4; ++i) {
        window.runner->RunFrames(1);
        window.text->OnClick();
    }
    return 0;
}
