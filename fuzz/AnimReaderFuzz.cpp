// libFuzzer target: any text as the data of an animation controller.
#include "engine/AnimController.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    (void)kel::ParseAnimData(std::string(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
