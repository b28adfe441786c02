// libFuzzer target: any text as the main string table, loaded and split as the boot does, looked up
// and switched between languages.
#include "frame/GlobalData.h"
#include "text/KelLanguage.h"

#include "engine/headless/HeadlessRunner.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Lives for the whole process, so the asset folder and the runner are set up once and shared by
// later inputs.
struct Boot {
    std::filesystem::path assets = std::filesystem::temp_directory_path() / "lantern-fuzz-strings";
    std::unique_ptr<kel::HeadlessRunner> runner;

    Boot() {
        std::filesystem::create_directories(assets / "strings");
        // The temporary stream closes at the end of the statement, so the manifest is on disk
        // before the runner is built on the folder.
        std::ofstream(assets / "manifest.json") << R"({"string": "strings/main.json"})";
        runner = std::make_unique<kel::HeadlessRunner>(assets, assets / "data");
        runner->Platform().SetEchoLog(false);
        KelLanguage::g_platformLanguage = [] { return -1; };
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Boot boot;
    // Replaces the table of the previous input, and is closed before Init asks for it.
    std::ofstream(boot.assets / "strings/main.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                              static_cast<std::streamsize>(size));
    // The load state outlives a call; without the reset, the last input's result could end the
    // wait below at once.
    GlobalData::ResetForTests();
    GlobalData::Init();
    // A failed load is a normal outcome for arbitrary text.
    boot.runner->RunUntil([] { return GlobalData::IsLoad() || GlobalData::IsLoadFailed(); }, 5);
    if (GlobalData::IsLoad()) {
        (void)GlobalData::GetStringData("ST_BOOT001");
        (void)GlobalData::GetHelpStringData(1);
        GlobalData::ChangeLanguage(KelLanguage::KEL_LANGUAGE_JA);
        GlobalData::ChangeLanguage(KelLanguage::KEL_LANGUAGE_NON);
    }
    return 0;
}
