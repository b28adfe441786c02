#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kel {

struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The width and height of a PNG as its header chunk gives them, read without decoding anything;
// nothing when the bytes do not begin with the PNG signature and a well-formed IHDR chunk.
std::optional<PictureSize> ReadPngSize(const std::vector<std::uint8_t>& bytes);

// Decoded pixels, R G B A 8 bits a channel, rows from the bottom as a PixelTexture keeps them.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
};

// Decodes a PNG, and nothing but a PNG. The size in the header is checked against `maxSide` before
// anything is decoded, and the decode writes into pixels of exactly that size, so neither its rows
// nor its memory can outgrow the check; data that runs out or lies about its length is an error.
// Nothing, with `error` set, when the bytes are not such a PNG. Safe on any thread.
std::optional<RgbaPicture> DecodePng(const std::vector<std::uint8_t>& bytes, std::uint32_t maxSide,
                                     std::string& error);

} // namespace kel
