/*
 * Turns PNG bytes into RGBA pixels through libpng's simplified API, in two stages. The header is
 * first read by hand, and its width and height are held against the caller's limit. Only then does
 * libpng parse the data, and the pixel buffer is sized from dimensions that both readings agree
 * on. A failure comes back as an empty optional.
 */
#include "PngDecoder.h"

#include <png.h>

#include <algorithm>
#include <array>

namespace kel {

namespace {

constexpr std::array<std::uint8_t, 8> PNG_SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t PNG_HEADER_BYTES = 8 + 4 + 4 + 13; // signature, IHDR length, type and data

// Widening before the shift keeps a high first byte out of a signed int's sign bit. Bytes 0, 0, 2,
// 28 give 2 * 256 + 28 = 540.
std::uint32_t ReadBigEndian(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

} // namespace

std::optional<PictureSize> ReadPngSize(const std::vector<std::uint8_t>& bytes) {
    // The length test comes first: the comparisons and reads below use the first 24 of the 29
    // bytes it requires.
    if (bytes.size() < PNG_HEADER_BYTES ||
        !std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), bytes.begin())) {
        return std::nullopt;
    }
    const std::uint8_t* header = bytes.data() + PNG_SIGNATURE.size();
    constexpr std::array<std::uint8_t, 4> IHDR = {'I', 'H', 'D', 'R'};
    if (ReadBigEndian(header) != 13 || !std::equal(IHDR.begin(), IHDR.end(), header + 4)) {
        return std::nullopt;
    }
    return PictureSize{ReadBigEndian(header + 8), ReadBigEndian(header + 12)};
}

std::optional<RgbaPicture> DecodePng(const std::vector<std::uint8_t>& bytes, std::uint32_t maxSide,
                                     std::string& error) {
    const std::optional<PictureSize> size = ReadPngSize(bytes);
    if (!size) {
        error = "not a PNG picture";
        return std::nullopt;
    }
    const std::string pixels =
        "a picture of " + std::to_string(size->width) + " x " + std::to_string(size->height) + " pixels";
    if (size->width == 0 || size->height == 0) {
        error = pixels + ", which is empty";
        return std::nullopt;
    }
    if (size->width > maxSide || size->height > maxSide) {
        error = pixels + ", larger than " + std::to_string(maxSide) + " x " + std::to_string(maxSide);
        return std::nullopt;
    }
    // libpng's reader from memory stops with an error at the end of the data, whatever a chunk
    // claims, and its own checks see the same header again.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("undecodable PNG: ") + image.message;
        return std::nullopt;
    }
    if (image.width != size->width || image.height != size->height) {
        // The begin call allocated state inside image, so leaving before the finish call means
        // releasing it here; the finish call releases it itself.
        png_image_free(&image);
        error = "undecodable PNG: its size changed while it was read";
        return std::nullopt;
    }
    // Set after the begin call, which fills in the file's own format, and before the size and
    // stride macros, which depend on it: at 4 bytes a pixel, 2 x 3 pixels take 24.
    image.format = PNG_FORMAT_RGBA;
    RgbaPicture picture{static_cast<int>(size->width), static_cast<int>(size->height),
                        std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    // A negative stride puts the bottom row first.
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, picture.bytes.data(), stride, nullptr)) {
        error = std::string("undecodable PNG: ") + image.message;
        return std::nullopt;
    }
    return picture;
}

} // namespace kel
