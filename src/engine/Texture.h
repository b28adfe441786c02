#pragma once

#include "Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace kel {

// An RGBA picture in memory, 8 bits a channel, rows from the bottom up (index x + y × width), that
// the game can write and the renderer shows. Apply() marks what changed since the last upload, so
// that only that rectangle goes to the screen's texture and to the screen.
class PixelTexture {
public:
    PixelTexture(int width, int height);
    // Takes over `bytes`, R G B A a pixel, rows from the bottom: width × height pixels.
    PixelTexture(int width, int height, std::vector<std::uint8_t> bytes);
    PixelTexture(const PixelTexture&) = delete;
    PixelTexture& operator=(const PixelTexture&) = delete;

    // Expires when the picture is deleted, so the renderer drops its copy.
    std::weak_ptr<void> Lifetime() const { return m_lifetime; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // All pixels as colours with channels 0 to 1, row by row from the bottom.
    std::vector<Color> GetPixels() const;
    void SetPixels(const std::vector<Color>& pixels);
    // Raw bytes, R G B A a pixel, rows from the bottom.
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::vector<std::uint8_t>& MutableBytes() { return m_bytes; }
    // Marks the whole picture as changed, or rows [firstRow, endRow), or columns [firstColumn,
    // endColumn) of those rows.
    void Apply();
    void ApplyRows(int firstRow, int endRow) { ApplyRect(0, firstRow, m_width, endRow); }
    void ApplyRect(int firstColumn, int firstRow, int endColumn, int endRow);

    // Renderer side: the rectangle changed since the last upload (empty when it has no rows or no
    // columns), in columns and rows from the bottom, then clears.
    struct DirtyRect {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
    };
    DirtyRect TakeDirty();

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_bytes;
    DirtyRect m_dirty;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

// An off-screen picture that a camera draws into. Its pixels live with the renderer.
class RenderTarget {
public:
    RenderTarget(int width, int height) : m_width(width), m_height(height) {}
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Reads the rectangle (x, y, w, h) of this target, counted from its bottom-left corner, into
    // `destination` with its lower-left corner at (dx, dy). Pixels that fall outside either picture
    // are skipped. False when nothing has been drawn into the target yet.
    bool ReadPixels(int x, int y, int w, int h, PixelTexture& destination, int dx, int dy) const;

    // The target that reads go to, as a phone engine keeps one; null is the screen.
    static RenderTarget* Active();
    static void SetActive(RenderTarget* target);

    // Renderer side: the last drawn content, rows from the bottom, R G B A.
    void StoreContent(std::vector<std::uint8_t> bytes) { m_content = std::move(bytes); }
    bool HasContent() const { return !m_content.empty(); }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_content;
};

// What a picture file may ask of its decoder, so that no picture can stall the game or fill its
// memory: an SVG of at most PICTURE_SVG_BYTES_MAX bytes, PICTURE_SVG_ELEMENTS_MAX elements and
// PICTURE_SVG_NUMBERS_MAX numbers (coordinates, most of them: a path's points), each many times what
// the largest the game ships has; a PNG at most `maxSide` pixels wide and high, as its header says,
// before anything is decoded. Empty when the file is within them, else what is too much.
constexpr std::size_t PICTURE_SVG_BYTES_MAX = 512u << 10;
constexpr std::size_t PICTURE_SVG_ELEMENTS_MAX = 1000;
constexpr std::size_t PICTURE_SVG_NUMBERS_MAX = 20000;
std::string PictureWorkProblem(const std::vector<std::uint8_t>& bytes, bool svg, int maxSide);

// The processor time an SVG may take to be rasterised at the size it is drawn at. Shapes that cover
// much of a large picture take long even within the limits above (a thousand that cover 540 × 960
// take four seconds), so each SVG is first rasterised at one pixel and at an eighth of its size, and
// refused when those, scaled to the whole, say it would take longer: it then costs no more than the
// small pictures did (the game's own are estimated at 0.1 s at most, and take a tenth of that).
constexpr double PICTURE_SVG_DRAW_SECONDS_MAX = 1.0;
// Rasterises an SVG at width × height; null, with `problem` saying why, when it does not decode or
// would take too long.
SDL_Surface* RasteriseSvg(const void* data, std::size_t size, int width, int height, std::string& problem);
// Decodes a picture of the type named ("PNG"); null, with `problem` set, when it does not decode.
SDL_Surface* DecodeTyped(const void* data, std::size_t size, const char* type, std::string& problem);

// Decodes a PNG (or another picture SDL_image reads) into a picture; null with `error` set when it
// does not decode or is wider or taller than `maxSide`.
std::unique_ptr<PixelTexture> DecodePicture(const std::vector<std::uint8_t>& bytes, int maxSide, std::string& error);

} // namespace kel
