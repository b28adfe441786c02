// libFuzzer target: any text as a replay file. What parses must write out and parse back to the
// same commands, and must make a player whose frame times and end can be asked for any frame.
#include "engine/InputScript.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<kel::InputCommand> commands;
    std::string error;
    if (!kel::ParseInputScript(text, commands, error)) {
        return 0;
    }
    std::vector<kel::InputCommand> again;
    if (!kel::ParseInputScript(kel::FormatInputScript(commands), again, error) || again != commands) {
        std::abort(); // a recording must read back as it was written
    }
    std::uint64_t last = 0;
    for (const kel::InputCommand& command : commands) {
        last = std::max(last, command.frame);
    }
    const kel::InputPlayer player(std::move(commands));
    (void)player.FrameTime(0);
    (void)player.FrameTime(last);
    (void)player.Finished();
    return 0;
}
