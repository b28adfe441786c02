/*
 * Holds pictures as RGBA bytes and turns picture files into them. Writing to a PixelTexture alters
 * its bytes only; Apply or ApplyRect then widens one pending rectangle, which TakeDirty hands over
 * and clears. PictureWorkProblem judges a file without decoding it, and RasteriseSvg and
 * DecodeTyped do not apply its limits themselves, so a caller that wants them has to ask it first.
 * DecodePicture makes its own size checks. Decoding failures come back as null with a text saying
 * why.
 */
#include "Texture.h"

#include "PngDecoder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <ctime>

#include <SDL.h>
#include <SDL_image.h>

namespace kel {

namespace {

// Clamping before scaling keeps the result within 0 to 255, so the cast cannot wrap: 1.7 gives
// 255. Rounding to the nearest turns 0.5 into 128 and brings a byte read as b / 255 back to the
// same byte.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Borrowed, not owned: it has to be set to another target or null before the one it points to is
// deleted.
RenderTarget* g_activeTarget = nullptr;

} // namespace

// A negative side counts as 0. The byte count relies on m_width and m_height being declared, and
// so initialised, before m_bytes. All zeros is transparent black, and the whole picture is marked
// so that the first TakeDirty covers it.
PixelTexture::PixelTexture(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_bytes(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4, 0) {
    Apply();
}

PixelTexture::PixelTexture(int width, int height, std::vector<std::uint8_t> bytes)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_bytes(std::move(bytes)) {
    // The pixel offsets are worked out from width and height alone, so a buffer of another size
    // would be read or written past its end.
    assert(m_bytes.size() == static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4);
    Apply();
}

Color PixelTexture::GetPixel(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height);
    // Widened before multiplying, so that a large picture cannot overflow an int. With width 10,
    // pixel (2, 1) starts at byte (1 × 10 + 2) × 4 = 48.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
    return {m_bytes[i] / 255.0f, m_bytes[i + 1] / 255.0f, m_bytes[i + 2] / 255.0f, m_bytes[i + 3] / 255.0f};
}

// Marks nothing as changed: many pixels can be set and then announced with a single Apply or
// ApplyRect.
void PixelTexture::SetPixel(int x, int y, Color color) {
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
    m_bytes[i] = ToByte(color.r);
    m_bytes[i + 1] = ToByte(color.g);
    m_bytes[i + 2] = ToByte(color.b);
    m_bytes[i + 3] = ToByte(color.a);
}

std::vector<Color> PixelTexture::GetPixels() const {
    std::vector<Color> pixels(m_bytes.size() / 4);
    for (std::size_t p = 0; p < pixels.size(); ++p) {
        const std::uint8_t* b = &m_bytes[p * 4];
        pixels[p] = {b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, b[3] / 255.0f};
    }
    return pixels;
}

void PixelTexture::SetPixels(const std::vector<Color>& pixels) {
    // A list that is too short leaves the remaining pixels as they were; surplus colours are
    // ignored.
    const std::size_t count = std::min(pixels.size(), m_bytes.size() / 4);
    for (std::size_t p = 0; p < count; ++p) {
        std::uint8_t* b = &m_bytes[p * 4];
        b[0] = ToByte(pixels[p].r);
        b[1] = ToByte(pixels[p].g);
        b[2] = ToByte(pixels[p].b);
        b[3] = ToByte(pixels[p].a);
    }
}

void PixelTexture::Apply() { ApplyRect(0, 0, m_width, m_height); }

void PixelTexture::ApplyRect(int firstColumn, int firstRow, int endColumn, int endRow) {
    const DirtyRect rect{std::clamp(firstColumn, 0, m_width), std::clamp(firstRow, 0, m_height),
                         std::clamp(endColumn, 0, m_width), std::clamp(endRow, 0, m_height)};
    // An empty rectangle must not reach the union below: (9, 9, 9, 9) would stretch a pending (0,
    // 0, 2, 2) to (0, 0, 9, 9).
    if (rect.Empty()) {
        return;
    }
    // The union is one bounding box, so (0, 0, 2, 2) and (8, 8, 10, 10) become (0, 0, 10, 10),
    // untouched pixels included. An empty pending rectangle is replaced instead, as its zeros
    // would drag the box to the corner.
    m_dirty = m_dirty.Empty() ? rect
                              : DirtyRect{std::min(m_dirty.x0, rect.x0), std::min(m_dirty.y0, rect.y0),
                                          std::max(m_dirty.x1, rect.x1), std::max(m_dirty.y1, rect.y1)};
}

// Each change is handed out once; a caller that does not use the rectangle has to mark it again.
PixelTexture::DirtyRect PixelTexture::TakeDirty() {
    const DirtyRect rect = m_dirty;
    m_dirty = {};
    return rect;
}

bool RenderTarget::ReadPixels(int x, int y, int w, int h, PixelTexture& destination, int dx, int dy) const {
    if (m_content.empty()) {
        return false;
    }
    // Only the bytes are written: the caller still has to Apply the destination. The offsets below
    // also need m_content to hold m_width × m_height pixels.
    auto& out = destination.MutableBytes();
    for (int row = 0; row < h; ++row) {
        const int sy = y + row;
        const int ty = dy + row;
        // Skipping does not shift the rest: with y = -1, row 0 is dropped and row 1 still copies
        // source row 0 to dy + 1. True is returned even when every pixel was skipped.
        if (sy < 0 || sy >= m_height || ty < 0 || ty >= destination.Height()) {
            continue;
        }
        for (int column = 0; column < w; ++column) {
            const int sx = x + column;
            const int tx = dx + column;
            if (sx < 0 || sx >= m_width || tx < 0 || tx >= destination.Width()) {
                continue;
            }
            const std::size_t from = (static_cast<std::size_t>(sy) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(sx)) * 4;
            const std::size_t to = (static_cast<std::size_t>(ty) * static_cast<std::size_t>(destination.Width()) + static_cast<std::size_t>(tx)) * 4;
            std::copy_n(&m_content[from], 4, &out[to]);
        }
    }
    return true;
}

namespace {

std::string SvgWorkProblem(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > PICTURE_SVG_BYTES_MAX) {
        return "too large: " + std::to_string(bytes.size()) + " bytes (at most " + std::to_string(PICTURE_SVG_BYTES_MAX) + ")";
    }
    const auto isDigit = [](std::uint8_t c) { return c >= '0' && c <= '9'; };
    const auto isLetter = [](std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::size_t elements = 0;
    std::size_t numbers = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t previous = i > 0 ? bytes[i - 1] : ' ';
        // A letter right after '<' opens an element, so "</g>", "<!--" and "<?xml" are not
        // counted.
        elements += previous == '<' && isLetter(bytes[i]);
        // Counts where a run of digits begins, and not after a point, so "10,20.5" is two numbers.
        // It is a tally of raw bytes, not a parse: the digit in a name like x1 counts too.
        numbers += isDigit(bytes[i]) && !isDigit(previous) && previous != '.';
    }
    if (elements > PICTURE_SVG_ELEMENTS_MAX) {
        return "too many elements: " + std::to_string(elements) + " (at most " + std::to_string(PICTURE_SVG_ELEMENTS_MAX) + ")";
    }
    if (numbers > PICTURE_SVG_NUMBERS_MAX) {
        return "too many numbers: " + std::to_string(numbers) + " (at most " + std::to_string(PICTURE_SVG_NUMBERS_MAX) + ")";
    }
    return {};
}

// A PNG's size from its header; nothing to say of a file that is no PNG, which its decoder refuses.
std::string PngWorkProblem(const std::vector<std::uint8_t>& bytes, int maxSide) {
    const std::optional<PictureSize> size = ReadPngSize(bytes);
    // A negative limit becomes 0 first; converted directly, -1 would turn into the largest
    // unsigned value and let every size through.
    const auto side = static_cast<std::uint32_t>(std::max(maxSide, 0));
    if (size && (size->width > side || size->height > side)) {
        return "too large: " + std::to_string(size->width) + " x " + std::to_string(size->height);
    }
    return {};
}

} // namespace

std::string PictureWorkProblem(const std::vector<std::uint8_t>& bytes, bool svg, int maxSide) {
    return svg ? SvgWorkProblem(bytes) : PngWorkProblem(bytes, maxSide);
}

SDL_Surface* DecodeTyped(const void* data, std::size_t size, const char* type, std::string& problem) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 hands the stream to SDL_image, which closes it on failure as well. The surface
    // returned belongs to the caller.
    SDL_Surface* surface = rw ? IMG_LoadTyped_RW(rw, 1, type) : nullptr;
    if (!surface) {
        problem = rw ? IMG_GetError() : SDL_GetError();
    }
    return surface;
}

namespace {

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now); // the work itself, however busy the machine is
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

SDL_Surface* RasteriseAt(const void* data, std::size_t size, int width, int height, std::string& problem) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    // The sized SVG loader leaves its stream open, unlike the call in DecodeTyped, so it is closed
    // here whether or not drawing worked.
    if (rw) {
        SDL_RWclose(rw);
    }
    if (!surface) {
        problem = rw ? IMG_GetError() : SDL_GetError();
    }
    return surface;
}

} // namespace

SDL_Surface* RasteriseSvg(const void* data, std::size_t size, int width, int height, std::string& problem) {
    constexpr int kProbeDivisor = 8;
    // A side under 8 would divide to 0; one pixel at least keeps the area ratio below from
    // dividing by zero.
    const int probeWidth = std::max(1, width / kProbeDivisor);
    const int probeHeight = std::max(1, height / kProbeDivisor);
    // At one pixel the time is the reading of the file alone; what the small picture takes beyond it
    // grows with the area drawn.
    double seconds[2] = {};
    const int sides[2][2] = {{1, 1}, {probeWidth, probeHeight}};
    for (int probe = 0; probe < 2; ++probe) {
        const double start = ThreadSeconds();
        SDL_Surface* small = RasteriseAt(data, size, sides[probe][0], sides[probe][1], problem);
        if (!small) {
            return nullptr;
        }
        SDL_FreeSurface(small);
        seconds[probe] = ThreadSeconds() - start;
    }
    // For 800 × 400 the probe is 100 × 50 and the ratio 64; for 12 × 12 it is 1 × 1 and the ratio
    // 144.
    const double area = static_cast<double>(width) * static_cast<double>(height) /
                        (static_cast<double>(probeWidth) * static_cast<double>(probeHeight));
    // With 0.01 s at one pixel, 0.02 s for the probe and a ratio of 64, the estimate is 0.01 +
    // 0.01 × 64 = 0.65 s, which passes; a probe of 0.03 s gives 1.29 s and is refused. Timing
    // noise can make the second reading the smaller, hence the floor of 0.
    const double whole = seconds[0] + std::max(seconds[1] - seconds[0], 0.0) * area;
    if (whole > PICTURE_SVG_DRAW_SECONDS_MAX) {
        problem = "too slow to draw at " + std::to_string(width) + " x " + std::to_string(height) + " (about " +
                  std::to_string(static_cast<long>(whole * 1000.0)) + " ms, at most " +
                  std::to_string(static_cast<long>(PICTURE_SVG_DRAW_SECONDS_MAX * 1000.0)) + ")";
        return nullptr;
    }
    return RasteriseAt(data, size, width, height, problem);
}

std::unique_ptr<PixelTexture> DecodePicture(const std::vector<std::uint8_t>& bytes, int maxSide, std::string& error) {
    if (std::string problem = PngWorkProblem(bytes, maxSide); !problem.empty()) {
        error = std::move(problem);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        error = std::string("not a picture: ") + IMG_GetError();
        return nullptr;
    }
    // The header check above speaks only for PNGs; the size of another format is known only once
    // it is decoded.
    if (loaded->w > maxSide || loaded->h > maxSide) {
        error = "too large: " + std::to_string(loaded->w) + " x " + std::to_string(loaded->h);
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    // This packed format lies in memory as R, G, B, A on a little-endian machine, the byte order
    // PixelTexture keeps.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = "cannot convert the picture";
        return nullptr;
    }
    auto picture = std::make_unique<PixelTexture>(rgba->w, rgba->h);
    auto& out = picture->MutableBytes();
    // Rows are copied singly because the surface's pitch may exceed its pixels' bytes, and because
    // their order turns over: of three rows, source row 0 lands in row 2.
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    for (int row = 0; row < rgba->h; ++row) {
        // The picture's rows run from the bottom.
        const auto* source = static_cast<const std::uint8_t*>(rgba->pixels) + row * rgba->pitch;
        std::copy_n(source, rowBytes, &out[static_cast<std::size_t>(rgba->h - 1 - row) * rowBytes]);
    }
    SDL_FreeSurface(rgba);
    picture->Apply();
    return picture;
}

RenderTarget* RenderTarget::Active() { return g_activeTarget; }
void RenderTarget::SetActive(RenderTarget* target) { g_activeTarget = target; }

} // namespace kel
