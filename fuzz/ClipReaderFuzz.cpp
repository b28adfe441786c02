// libFuzzer target: any bytes as a sound clip's WAV or Ogg Vorbis headers, as the game reads them
// for a clip's length.
#include "engine/Audio.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)kel::ReadClipDuration(std::vector<std::uint8_t>(data, data + size));
    return 0;
}
