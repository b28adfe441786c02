// libFuzzer target: any bytes as the house banner's picture, through the check and the decode.
#include "net/MyBanner.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MyBanner::Picture picture =
        MyBanner::DecodeBannerPicture(std::vector<std::uint8_t>(data, data + size));
    if (picture.pixels) {
        const int width = picture.pixels->width;
        const int height = picture.pixels->height;
        // Whatever the bytes, a picture that decodes is within the limit and has all its pixels.
        if (width < 1 || height < 1 || width > MyBanner::kMaxPictureSide ||
            height > MyBanner::kMaxPictureSide ||
            picture.pixels->bytes.size() !=
                static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
            std::abort();
        }
    } else if (picture.error.empty()) {
        std::abort(); // a refusal always says why
    }
    return 0;
}
