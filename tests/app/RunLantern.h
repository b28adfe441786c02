#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

// Runs the game's program with `arguments`, its standard output into `output` (discarded when
// empty) and its log into `log` next to it; returns the exit status.
inline int RunLantern(const std::vector<std::string>& arguments, const std::filesystem::path& output = {}) {
    std::string command = LANTERN_BINARY;
    for (const std::string& argument : arguments) {
        command += " '" + argument + "'";
    }
    const std::string out = output.empty() ? std::string("/dev/null") : output.string();
    const std::string log = output.empty() ? std::string("/dev/null") : output.string() + ".log";
    command += " > '" + out + "' 2> '" + log + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace test
