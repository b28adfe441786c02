#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kel {

class PixelTexture;

struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The width and height of a PNG as its header chunk gives them, read without decoding anything;
// nothing when the bytes do not begin with the PNG signature and a well-formed IHDR chunk.
std::optional<PictureSize> ReadPngSize(const std::vector<std::uint8_t>& bytes);

// Decodes a PNG, and nothing but a PNG, into a picture. The size in the header is checked against
// `maxSide` before anything is decoded, and the decode writes into a picture of exactly that size,
// so neither its rows nor its memory can outgrow the check; data that runs out or lies about its
// length is an error. Null with `error` set when the bytes are not such a PNG. Safe on any thread.
std::unique_ptr<PixelTexture> DecodePng(const std::vector<std::uint8_t>& bytes, std::uint32_t maxSide, std::string& error);

} // namespace kel
