/*
 * Parses the arguments, then prints the help with status 0, rejects bad ones with status 2, or
 * runs the game.
 */
#include "App.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = ParseOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "lantern: %s\n\n%s", error.c_str(), UsageText().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", UsageText().c_str());
        return 0;
    }
    return RunGame(*options);
}
