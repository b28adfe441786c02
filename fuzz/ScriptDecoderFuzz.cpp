// libFuzzer target: any bytes as a story script and as a condition file.
#include "script/KelScriptData.h"

#include "engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        kel::SetLogSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::vector<std::uint8_t> bytes(data, data + size);
    (void)KelScriptData::DecodeScript(bytes, "fuzz");
    (void)KelScriptData::CheckCondition(bytes, [](const KelScriptData::ConditonFuncData& c) { return c.f % 2 == 0; });
    return 0;
}
