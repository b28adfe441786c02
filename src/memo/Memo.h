#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"

#include <array>
#include <cstdint>
#include <vector>

// The memo pad's ten pages, stored as files by the play scene. A page is RGBA with 8 bits a channel,
// row by row from the bottom row; the files keep red, green and blue.
class Memo : public kel::Component {
public:
    static constexpr int MEMO_MAX = 10;
    static constexpr int PAGE_WIDTH = 360;
    static constexpr int PAGE_HEIGHT = 480;
    static constexpr std::size_t PIXEL_COUNT = static_cast<std::size_t>(PAGE_WIDTH) * PAGE_HEIGHT;
    using PixelArray = std::vector<std::uint8_t>;

    Memo();

    // Page `no` (0 to 9); empty for any other number.
    PixelArray& GetBuffer(int no);

    static void Reflect(kel::TypeBuilder&) {}

private:
    std::array<PixelArray, MEMO_MAX> m_buffer;
    PixelArray m_none;
};
