/*
 * Turns the command line into an Options value, or into one sentence saying why it cannot. The
 * words are read from left to right: a switch sets a flag, while an option with a value also uses
 * up the word after it, and a repeated option keeps its last value. Numbers go through two strict
 * helpers that refuse trailing characters. The rules that join several options are checked after
 * the loop, so the order on the command line does not matter to them.
 */
#include "Options.h"

#include <charconv>
#include <cmath>

namespace {

// The whole text must be digits. std::from_chars takes no leading blank or plus sign, and no minus
// sign for an unsigned type; a number too large for 64 bits comes back as an error. "12x" is read
// as 12 but stops before the x, so the comparison with the end refuses it.
bool ParseUnsigned(const std::string& text, std::uint64_t& out) {
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Accepts a number above 0 and at most 1. std::stof throws when the text is no number or does not
// fit a float, which the catch turns into false. It also reads "nan" and "inf", hence the finite
// check, and stops at the first character it cannot use, hence `used`. `out` may have been
// overwritten even when the answer is false.
bool ParsePositiveFloat(const std::string& text, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(text, &used);
        return used == text.size() && std::isfinite(out) && out > 0.0f && out <= 1.0f;
    } catch (...) {
        return false;
    }
}

} // namespace

std::string UsageText() {
    // The defaults quoted here repeat the initial values in Options, and the names repeat those
    // ParseOptions compares with, so a change on either side has to be made on both.
    return "Usage: lantern [options]\n"
           "\n"
           "Lantern Night, an escape-room puzzle at a summer festival. Look at everything: every lock's\n"
           "answer is drawn somewhere in the house.\n"
           "\n"
           "How to play\n"
           "  Mouse or touch  tap a stall, a drawer or a door to look closer or use it; the arrows at the\n"
           "                  bottom turn between the views and lead back out; tap an item in the bar to\n"
           "                  choose it (tap it again for its close-up), then tap where to use it. The\n"
           "                  mouse wheel or a drag scrolls a list.\n"
           "  Keyboard        Escape (or Backspace) goes back: it closes the topmost window, the close-up,\n"
           "                  the memo pad, the answer pages or the menu, in a room takes the back arrow,\n"
           "                  and on the title asks whether to quit.\n"
           "                  Left and Right turn the views; 1 to 4 choose the item in that slot of the\n"
           "                  bar; M opens the memo pad.\n"
           "                  Tab, Shift+Tab and the arrow keys move the highlight over the buttons;\n"
           "                  Enter or Space presses the highlighted one (or turns a story's page).\n"
           "                  F11 or Alt+Enter switches between a window and the whole screen.\n"
           "  The game keeps your place when it is closed, however it is closed, and opens its window\n"
           "  where you left it.\n"
           "\n"
           "Options\n"
           "  --help               show this text\n"
           "  --assets DIR         the asset folder (default: assets next to the executable)\n"
           "  --data-dir DIR       where the save file and memos live (default: the user's data folder)\n"
           "  --scene NAME         the first scene to load (default: MainScene)\n"
           "  --headless           run without a window, on a virtual clock\n"
           "  --frames N           stop after N frames\n"
           "  --dt SECONDS         frame time in headless runs (default: 1/60)\n"
           "  --record FILE        write the pointer and key input and random seed of this run to FILE\n"
           "  --replay FILE        play the input (and seed) recorded in FILE\n"
           "  --screenshot FILE    save the last frame as a PNG (in a window: the last one shown)\n"
           "  --renderer NAME      in a window: draw with SDL's software renderer (software), the GPU\n"
           "                       (gpu) or what suits the machine (auto, the default; the variable\n"
           "                       LANTERN_RENDERER says the same)\n"
           "  --banner-server URL  the house banner's server (ends with /)\n"
           "  --lang CODE          play as if the system's one language were CODE (ja, sw_KE, sr@latin,\n"
           "                       ...), or as if the phone named the game language CODE (HI, ZH1, ...)\n"
           "  --story N|FILE       play story N (assets adv N, text N) or a compiled story file (its\n"
           "                       text table beside it: NAME_text.json) by itself; headless, it taps\n"
           "                       through and prints each record and text\n";
}

// `error` is written only on the way to returning none; a successful parse leaves it as it was.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Steps `i` onto the value, so that the loop goes on with the word after it. That word is
        // taken whatever it looks like: `--record --headless` records to a file named --headless.
        const auto value = [&]() -> const std::string* {
            if (i + 1 >= arguments.size()) {
                error = argument + " needs a value";
                return nullptr;
            }
            return &arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            // Parsing goes on after the flag is set, so a bad argument elsewhere still fails a
            // command line that asks for help.
            options.help = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--assets" || argument == "--data-dir" || argument == "--scene" ||
                   argument == "--record" || argument == "--replay" || argument == "--frames" || argument == "--dt" ||
                   argument == "--screenshot" || argument == "--banner-server" || argument == "--lang" ||
                   argument == "--story" || argument == "--renderer") {
            // Each name let in by the condition above needs its own branch below. The last branch
            // stands for --dt without comparing the name, so an option added to the condition
            // alone would have its value read as a frame time.
            const std::string* text = value();
            if (!text) {
                return std::nullopt;
            }
            if (argument == "--assets") {
                options.assetFolder = *text;
            } else if (argument == "--data-dir") {
                options.dataFolder = *text;
            } else if (argument == "--scene") {
                options.startScene = *text;
            } else if (argument == "--record") {
                options.recordFile = *text;
            } else if (argument == "--replay") {
                options.replayFile = *text;
            } else if (argument == "--lang") {
                options.language = *text;
            } else if (argument == "--story") {
                options.story = *text;
            } else if (argument == "--banner-server") {
                options.bannerServer = *text;
            } else if (argument == "--screenshot") {
                options.screenshotFile = *text;
            } else if (argument == "--renderer") {
                // An empty value is refused too, so an empty `renderer` in the result means that
                // the option was not given.
                if (*text != "software" && *text != "gpu" && *text != "auto") {
                    error = "--renderer needs software, gpu or auto";
                    return std::nullopt;
                }
                options.renderer = *text;
            } else if (argument == "--frames") {
                std::uint64_t frames = 0;
                // With a limit of 0 the run would be over before its first frame, as the game loop
                // compares the frame count with the limit before it runs a frame.
                if (!ParseUnsigned(*text, frames) || frames == 0) {
                    error = "--frames needs a whole number of 1 or more";
                    return std::nullopt;
                }
                options.frames = frames;
            } else if (!ParsePositiveFloat(*text, options.frameTime)) {
                // A fraction is not worked out: "1/60" is read as 1 up to the slash, one character
                // of four, and refused.
                error = "--dt needs a number of seconds above 0 and at most 1";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + argument;
            return std::nullopt;
        }
    }
    // Compares with the default name instead of noting whether --scene was given, so `--scene
    // MainScene` may stand beside --story.
    if (!options.story.empty() && options.startScene != Options().startScene) {
        error = "--story plays in place of the scenes: give it or --scene, not both";
        return std::nullopt;
    }
    // There is no window to close in a headless run, so something else has to end it: a frame
    // count, the end of a replay, or a story that taps through by itself.
    if (options.headless && !options.frames && options.replayFile.empty() && options.story.empty()) {
        error = "--headless needs --frames N, --replay FILE or --story to know when to stop";
        return std::nullopt;
    }
    return options;
}
