#include "Texture.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <SDL.h>
#include <SDL_image.h>

namespace kel {

namespace {

std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

RenderTarget* g_activeTarget = nullptr;

} // namespace

PixelTexture::PixelTexture(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_bytes(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4, 0) {
    Apply();
}

PixelTexture::PixelTexture(int width, int height, std::vector<std::uint8_t> bytes)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_bytes(std::move(bytes)) {
    assert(m_bytes.size() == static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4);
    Apply();
}

Color PixelTexture::GetPixel(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
    return {m_bytes[i] / 255.0f, m_bytes[i + 1] / 255.0f, m_bytes[i + 2] / 255.0f, m_bytes[i + 3] / 255.0f};
}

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
    if (rect.Empty()) {
        return;
    }
    m_dirty = m_dirty.Empty() ? rect
                              : DirtyRect{std::min(m_dirty.x0, rect.x0), std::min(m_dirty.y0, rect.y0),
                                          std::max(m_dirty.x1, rect.x1), std::max(m_dirty.y1, rect.y1)};
}

PixelTexture::DirtyRect PixelTexture::TakeDirty() {
    const DirtyRect rect = m_dirty;
    m_dirty = {};
    return rect;
}

bool RenderTarget::ReadPixels(int x, int y, int w, int h, PixelTexture& destination, int dx, int dy) const {
    if (m_content.empty()) {
        return false;
    }
    auto& out = destination.MutableBytes();
    for (int row = 0; row < h; ++row) {
        const int sy = y + row;
        const int ty = dy + row;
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

std::unique_ptr<PixelTexture> DecodePicture(const std::vector<std::uint8_t>& bytes, int maxSide, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        error = std::string("not a picture: ") + IMG_GetError();
        return nullptr;
    }
    if (loaded->w > maxSide || loaded->h > maxSide) {
        error = "too large: " + std::to_string(loaded->w) + " x " + std::to_string(loaded->h);
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = "cannot convert the picture";
        return nullptr;
    }
    auto picture = std::make_unique<PixelTexture>(rgba->w, rgba->h);
    auto& out = picture->MutableBytes();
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
