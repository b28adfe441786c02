#include "Renderer.h"

#include "../Camera.h"
#include "../Canvas.h"
#include "../Engine.h"
#include "../Fonts.h"
#include "../Log.h"
#include "../SceneNode.h"
#include "../Tasks.h"
#include "../Texture.h"
#include "../UiImage.h"
#include "../UiText.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <sstream>
#include <string_view>

namespace kel {

namespace {

// Largest side in pixels of a rasterised SVG, a text's picture or a cached turned picture. SVG
// sizes and texts are cut to it; a turned picture beyond it is drawn without the cache.
constexpr int kMaxTextureSide = 4096;
// The format of every picture the renderer makes; the headless screen uses it too.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;
// Pictures not drawn for this many frames are let go.
constexpr std::uint64_t kForgetAfterFrames = 600;

// Clamped before the cast, so that a channel beyond 1 stays at 255 instead of wrapping; 0.5 gives
// 127.5 and rounds to 128.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Engine screen coordinates count y up from the bottom; SDL's count down from the top.
SDL_FPoint ToSdl(const ViewTransform& view, Vec2 world, Vec2 target) {
    // `target` is the size of what is drawn to, in pixels: on a height of 960, a screen y of 100
    // becomes 860.
    const Vec2 screen = view.WorldToScreen(world);
    return {screen.x, target.y - screen.y};
}

// Expects 32-bit pixels with alpha in the top byte, as kPixelFormat has them. Rows are stepped by
// the pitch, which may be more than four bytes times the width. The answer later lets DrawQuad ask
// for a copy without blending.
bool IsOpaque(const SDL_Surface& surface) {
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            if ((row[x] >> 24) != 0xFF) {
                return false;
            }
        }
    }
    return true;
}

// A box of pixels that all fully cover, grown a row at a time up and down from the middle of the
// picture (the pictures that hide others are panels and backgrounds, solid in their middle and
// rounded or shaded at their edges): of the boxes met on the way the largest, or with `minWidth`
// the tallest that is at least so wide; empty when the middle is not solid.
ScreenRect OpaqueInterior(const SDL_Surface& surface, int minWidth) {
    const int cx = surface.w / 2, cy = surface.h / 2;
    const auto solid = [&](int x, int y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch);
        return (row[x] >> 24) == 0xFF;
    };
    // The solid run of each row through the middle column.
    const auto run = [&](int y) {
        if (!solid(cx, y)) {
            return std::pair{cx, cx};
        }
        int left = cx, right = cx + 1;
        while (left > 0 && solid(left - 1, y)) {
            --left;
        }
        while (right < surface.w && solid(right, y)) {
            ++right;
        }
        return std::pair{left, right};
    };
    if (surface.w == 0 || surface.h == 0) {
        return {};
    }
    auto [left, right] = run(cy);
    int top = cy, bottom = cy + 1;
    ScreenRect best = right - left >= minWidth ? ScreenRect{left, top, right - left, 1} : ScreenRect{};
    while (right > left && (top > 0 || bottom < surface.h)) {
        // Grow towards the side whose next row keeps the box wider.
        const auto up = top > 0 ? run(top - 1) : std::pair{cx, cx};
        const auto down = bottom < surface.h ? run(bottom) : std::pair{cx, cx};
        const int upWidth = std::min(right, up.second) - std::max(left, up.first);
        const int downWidth = std::min(right, down.second) - std::max(left, down.first);
        const bool growUp = upWidth >= downWidth;
        const auto& next = growUp ? up : down;
        if (growUp) {
            --top;
        } else {
            ++bottom;
        }
        left = std::max(left, next.first);
        right = std::min(right, next.second);
        if (const ScreenRect box{left, top, right - left, bottom - top};
            minWidth > 0 ? box.w >= minWidth : box.Area() > best.Area()) {
            best = box;
        }
    }
    return best;
}

ScreenRect BoxOf(const float* coords, int corners) {
    float x0 = coords[0], y0 = coords[1], x1 = x0, y1 = y0;
    for (int i = 1; i < corners; ++i) {
        x0 = std::min(x0, coords[2 * i]);
        x1 = std::max(x1, coords[2 * i]);
        y0 = std::min(y0, coords[2 * i + 1]);
        y1 = std::max(y1, coords[2 * i + 1]);
    }
    const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    return {left, top, static_cast<int>(std::ceil(x1)) - left, static_cast<int>(std::ceil(y1)) - top};
}

SDL_Rect ToSdlRect(const ScreenRect& rect) { return {rect.x, rect.y, rect.w, rect.h}; }

// The length is tested first because compare would throw on a start position that wrapped below
// zero. Case matters: "a.SVG" does not end with ".svg".
bool EndsWith(const std::string& text, const char* suffix) {
    const std::size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// SVG pictures are rasterised at their size on screen, so that drawing them is a plain copy.
int PixelSide(float pixels) { return std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxTextureSide); }

// Everything that changes what a text's picture looks like (not the alpha: it is applied when the
// picture is drawn), compared field by field so that an unchanged text costs no string building.
bool SameLook(const TextSettings& a, const TextSettings& b) {
    // The text itself, its scale and its colour are not compared here; DrawText does that beside
    // this call.
    return a.font == b.font && a.fontSize == b.fontSize && a.alignment == b.alignment && a.lineSpacing == b.lineSpacing &&
           a.richText == b.richText && a.wrap == b.wrap && a.box.x == b.box.x && a.box.y == b.box.y &&
           a.language == b.language && a.minFontSize == b.minFontSize && a.followDirection == b.followDirection;
}

// The number in attribute `name` of an SVG start tag, if there is one.
std::optional<std::vector<float>> SvgNumbers(std::string_view tag, std::string_view name) {
    // The leading space keeps "width" from matching inside "stroke-width"; only values in double
    // quotes right after the equals sign are found.
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t start = at + key.size();
    const std::size_t end = tag.find('"', start);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string value(tag.substr(start, end - start));
    // Both separators SVG allows become one: "0,0,24 24" gives four numbers.
    std::replace(value.begin(), value.end(), ',', ' ');
    std::istringstream in(value);
    std::vector<float> numbers;
    // Reading ends at the first thing that is not a number, so "100%" gives 100. A value without a
    // number gives an empty list, which the callers turn down by its size.
    for (float number = 0.0f; in >> number;) {
        numbers.push_back(number);
    }
    return numbers;
}

} // namespace

// Returns the rewritten SVG, or an empty string when the original should be used as it is: its
// tags or size cannot be read, the box is empty, or the shapes already agree. A viewBox of "0 0 24
// 24" for a box of 48 by 96 gives the scales 2 and 4.
std::string StretchSvgToBox(std::string_view svg, int width, int height) {
    // SDL_image keeps an SVG's aspect when it rasterises it at a size; a picture drawn into a box of
    // another shape would be stretched afterwards and come out soft. Its content is put in a group
    // scaled to the box instead, so that it is rasterised at the box's exact size.
    const std::size_t open = svg.find("<svg");
    // A missing "<svg" passes its npos on, so that the one test of openEnd below catches both a
    // missing tag and an unclosed one.
    const std::size_t openEnd = open == std::string_view::npos ? open : svg.find('>', open);
    // Searched from the end, so that the closing tag of a nested svg does not cut the content
    // short.
    const std::size_t close = svg.rfind("</svg>");
    if (openEnd == std::string_view::npos || close == std::string_view::npos || close < openEnd || width <= 0 ||
        height <= 0) {
        return {};
    }
    const std::string_view tag = svg.substr(open, openEnd - open);
    float vx = 0.0f, vy = 0.0f, vw = 0.0f, vh = 0.0f;
    // The viewBox comes first, because the content is drawn in its units; width and height stand
    // in only when it is missing or does not hold four numbers, and the origin then stays at 0.
    if (const auto box = SvgNumbers(tag, "viewBox"); box && box->size() == 4) {
        vx = (*box)[0], vy = (*box)[1], vw = (*box)[2], vh = (*box)[3];
    } else if (const auto w = SvgNumbers(tag, "width"), h = SvgNumbers(tag, "height"); w && h && w->size() == 1 && h->size() == 1) {
        vw = (*w)[0], vh = (*h)[0];
    }
    // `tag` ends just before its '>', so a self-closed element, which has no content to wrap,
    // shows here by its last '/'.
    if (vw <= 0.0f || vh <= 0.0f || tag.ends_with('/')) {
        return {};
    }
    const float sx = static_cast<float>(width) / vw, sy = static_cast<float>(height) / vh;
    // One percent of difference is let pass: 24 by 24 into 100 by 101 gives scales of about 4.167
    // and 4.208, which count as the same shape.
    if (std::fabs(sx - sy) <= 0.01f * std::max(sx, sy)) {
        return {}; // the same shape: nothing to do
    }
    std::ostringstream out;
    // The matrix scales and then shifts, so that the viewBox's corner lands on 0,0: a corner at x
    // = 10 with scale 2 needs a shift of -20. Subtracting from 0 writes an origin of zero as "0",
    // where a plain minus sign would give "-0".
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\"><g transform=\"matrix(" << sx << " 0 0 " << sy << ' '
        << 0.0f - vx * sx << ' ' << 0.0f - vy * sy << ")\">" << svg.substr(openEnd + 1, close - openEnd - 1) << "</g></svg>";
    return out.str();
}

Renderer::Renderer(SDL_Renderer* renderer, Engine& engine, Screen screen)
    : m_renderer(renderer), m_engine(engine), m_screenKind(screen) {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    m_software = SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Renderer::~Renderer() {
    const auto destroy = [](CachedTexture& cached) {
        if (cached.texture) {
            SDL_DestroyTexture(cached.texture);
        }
    };
    for (auto& [key, cached] : m_sprites) {
        destroy(cached);
    }
    for (auto& [text, picture] : m_texts) {
        destroy(picture.picture);
    }
    for (auto& [pixels, upload] : m_pixels) {
        destroy(upload.texture);
    }
    for (auto& [camera, cached] : m_targets) {
        destroy(cached);
    }
    for (auto& [key, cached] : m_turned) {
        destroy(cached);
    }
    destroy(m_still);
}

// Turns an asset key and a size on screen into what to load and where to cache it. A key that does
// not resolve gives a request with an empty key, which the callers test for. An SVG gets one entry
// a size, such as "icon@48x96"; any other picture has one entry under its bare key and is scaled
// when drawn.
Renderer::SpriteRequest Renderer::RequestFor(const std::string& key, int pixelWidth, int pixelHeight) const {
    SpriteRequest request;
    const auto path = m_engine.Assets().ResolveKey(key);
    if (!path) {
        return request;
    }
    request.key = key;
    request.path = *path;
    request.svg = EndsWith(*path, ".svg");
    request.width = request.svg ? PixelSide(static_cast<float>(pixelWidth)) : 0;
    request.height = request.svg ? PixelSide(static_cast<float>(pixelHeight)) : 0;
    request.cacheKey = request.svg ? key + "@" + std::to_string(request.width) + "x" + std::to_string(request.height) : key;
    return request;
}

std::optional<PictureDecoder::Job> Renderer::ReadSprite(const SpriteRequest& request, std::string& error) const {
    auto bytes = m_engine.Assets().ReadFileBytes(request.path);
    if (!bytes) {
        error = "Sprite missing: " + request.key;
        return std::nullopt;
    }
    if (bytes->empty()) {
        error = "Sprite error: " + request.key + ": empty file";
        return std::nullopt;
    }
    return PictureDecoder::Job{request.cacheKey, request.key, std::move(*bytes), request.svg, request.width, request.height};
}

SDL_Surface* Renderer::DecodeSprite(const PictureDecoder::Job& job, std::string& error) {
    if (const std::string problem = PictureWorkProblem(job.bytes, job.svg, kMaxTextureSide); !problem.empty()) {
        error = "Sprite error: " + job.key + ": " + problem;
        return nullptr;
    }
    std::string stretched;
    const void* data = job.bytes.data();
    std::size_t size = job.bytes.size();
    if (job.svg) {
        stretched = StretchSvgToBox(std::string_view(reinterpret_cast<const char*>(job.bytes.data()), job.bytes.size()),
                                    job.width, job.height);
        if (!stretched.empty()) {
            data = stretched.data();
            size = stretched.size();
        }
    }
    // The type is the file's, never guessed from its bytes.
    std::string problem;
    SDL_Surface* surface = job.svg ? RasteriseSvg(data, size, job.width, job.height, problem)
                                   : DecodeTyped(data, size, "PNG", problem);
    if (!surface) {
        error = "Sprite error: " + job.key + ": " + problem;
        return nullptr;
    }
    // One pixel format everywhere, so that the software renderer copies without converting.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, kPixelFormat, 0);
    SDL_FreeSurface(surface);
    return converted;
}

const Renderer::CachedTexture* Renderer::StoreSprite(const std::string& key, const std::string& cacheKey,
                                                     SDL_Surface* surface, const std::string& error) {
    if (!surface) {
        // Said once a picture, not once a size it is asked for; it is not tried again.
        if (m_brokenSprites.insert(key).second) {
            DevLog(error);
        }
        return nullptr;
    }
    CachedTexture& cached = m_sprites[cacheKey];
    cached.lastUsed = m_frame;
    cached.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    cached.width = surface->w;
    cached.height = surface->h;
    cached.opaque = IsOpaque(*surface);
    if (cached.opaque) {
        cached.interior = {ScreenRect{0, 0, surface->w, surface->h}, ScreenRect{}};
    } else {
        // The largest box, and a tall one for what stands near the top or the bottom of a panel.
        cached.interior = {OpaqueInterior(*surface, 0), OpaqueInterior(*surface, surface->w / 2)};
    }
    cached.smooth = true;
    cached.generation = ++m_generations;
    Keep(cached);
    SDL_FreeSurface(surface);
    if (cached.texture) {
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
    }
    return cached.texture ? &cached : nullptr;
}

const Renderer::CachedTexture* Renderer::SpriteTexture(const std::string& key, int pixelWidth, int pixelHeight) {
    const SpriteRequest request = RequestFor(key, pixelWidth, pixelHeight);
    if (request.key.empty() || m_brokenSprites.contains(request.key) || m_decoding.contains(request.cacheKey)) {
        return nullptr; // a picture still being decoded is drawn once it is done
    }
    if (const auto it = m_sprites.find(request.cacheKey); it != m_sprites.end()) {
        it->second.lastUsed = m_frame;
        return it->second.texture ? &it->second : nullptr;
    }
    std::string error;
    const std::optional<PictureDecoder::Job> job = ReadSprite(request, error);
    SDL_Surface* surface = job ? DecodeSprite(*job, error) : nullptr;
    return StoreSprite(request.key, request.cacheKey, surface, error);
}

// A shortcut for a picture that stays as it is: no asset lookup and no cache key to build. It
// holds only if the image was drawn on this frame or the last, at the same size and with the same
// key. On frame 100 a record from 99 will do, one from 98 will not. The limit also keeps the
// stored pointer good, since Forget spares sprites used that lately.
const Renderer::CachedTexture* Renderer::KnownSprite(const UiImage& image, int width, int height) const {
    const auto it = m_sizes.find(&image);
    if (it == m_sizes.end() || it->second.frame + 1 < m_frame || !it->second.sprite || it->second.width != width ||
        it->second.height != height || it->second.key != image.Sprite().key) {
        return nullptr;
    }
    // The shortcut passes by SpriteTexture, so the use is stamped here; otherwise Forget would
    // drop a sprite that is still on screen.
    it->second.sprite->lastUsed = m_frame;
    return it->second.sprite;
}

// True when the size differs from the one DrawImage recorded on this frame or the last. An image
// not drawn lately is not resizing, so a picture that has just appeared is made at its exact size
// at once.
bool Renderer::IsResizing(const UiImage& image, int width, int height) const {
    const auto it = m_sizes.find(&image);
    return it != m_sizes.end() && it->second.frame + 1 >= m_frame &&
           (it->second.width != width || it->second.height != height);
}

// Picks the cached size with the smallest sum of width and height differences: for 50 by 50, 48 by
// 48 (4 away) beats 64 by 64 (28 away). A picture that is not an SVG has no "@" entry and gives
// null; DrawImage then goes on to SpriteTexture.
const Renderer::CachedTexture* Renderer::NearestSprite(const std::string& key, int width, int height) {
    CachedTexture* nearest = nullptr;
    long best = 0;
    const std::string prefix = key + "@";
    // The keys are sorted, so all sizes of one picture lie side by side and the walk ends at the
    // first key with another prefix.
    for (auto it = m_sprites.lower_bound(prefix); it != m_sprites.end() && it->first.starts_with(prefix); ++it) {
        if (!it->second.texture) {
            continue;
        }
        const long distance = std::labs(static_cast<long>(it->second.width) - width) +
                              std::labs(static_cast<long>(it->second.height) - height);
        if (!nearest || distance < best) {
            nearest = &it->second;
            best = distance;
        }
    }
    if (nearest) {
        nearest->lastUsed = m_frame;
    }
    return nearest;
}

Vec2 Renderer::SpritePixels(const Affine2D& world, Vec2 size, const ViewTransform& view) {
    // The root of the determinant is one mean scale for both axes, and turning leaves it alone: a
    // node scaled by 2 and 8 counts as 4. A mirrored node has a negative determinant, hence fabs.
    // A size of 100 by 50 at 1.5 pixels a unit gives 150 by 75.
    const float scale = std::sqrt(std::fabs(world.Determinant())) * view.PixelsPerUnit();
    return {std::round(std::fabs(size.x) * scale), std::round(std::fabs(size.y) * scale)};
}

void Renderer::PrepareSprites(const DrawOrder& order, const ViewTransform& view) {
#if !KEL_THREADS
    // Without threads each picture is decoded when it is first drawn.
    (void)order;
    (void)view;
#else
    // A new scene brings many pictures at once: they are decoded side by side, not one after another,
    // and a window waits for them only so long.
    std::vector<PictureDecoder::Job> jobs;
    for (const DrawOrder::Entry& entry : order.Entries()) {
        if (!(entry.node->ComponentTraits() & kTraitGraphic)) {
            continue;
        }
        for (const auto& component : entry.node->Components()) {
            const auto* image = dynamic_cast<const UiImage*>(component.get());
            if (!image || !image->IsEnabled() || image->GetPixelTexture() || image->Sprite().Empty() ||
                image->DrawColor().a <= 0.0f) {
                continue;
            }
            const Vec2 pixels = SpritePixels(entry.world, entry.node->Size(), view);
            if (KnownSprite(*image, static_cast<int>(pixels.x), static_cast<int>(pixels.y)) ||
                IsResizing(*image, static_cast<int>(pixels.x), static_cast<int>(pixels.y))) {
                continue;
            }
            const SpriteRequest request = RequestFor(image->Sprite().key, static_cast<int>(pixels.x), static_cast<int>(pixels.y));
            if (request.key.empty() || m_sprites.contains(request.cacheKey) || m_brokenSprites.contains(request.key) ||
                !m_decoding.insert(request.cacheKey).second) {
                continue;
            }
            std::string error;
            if (std::optional<PictureDecoder::Job> job = ReadSprite(request, error)) {
                jobs.push_back(std::move(*job));
            } else {
                m_decoding.erase(request.cacheKey);
                StoreSprite(request.key, request.cacheKey, nullptr, error);
            }
        }
    }
    m_decoder.Start(std::move(jobs));
    if (!m_decoding.empty()) {
        m_decoder.Wait(m_decodeWait);
    }
    for (PictureDecoder::Done& done : m_decoder.TakeDone()) {
        m_decoding.erase(done.job.cacheKey);
        StoreSprite(done.job.key, done.job.cacheKey, done.surface, done.error);
    }
#endif
}

const Renderer::CachedTexture* Renderer::PixelTextureFor(PixelTexture& pixels) {
    auto [it, inserted] = m_pixels.try_emplace(&pixels);
    PixelUpload& upload = it->second;
    if (!inserted && upload.owner.expired()) {
        // Another picture now lives where a deleted one did.
        Release(upload.texture);
        upload = PixelUpload{};
        inserted = true;
    }
    upload.texture.lastUsed = m_frame;
    if (inserted) {
        upload.owner = pixels.Lifetime();
        // In the screen's format, so that drawing it is a plain copy.
        upload.texture.texture = SDL_CreateTexture(m_renderer, kPixelFormat, SDL_TEXTUREACCESS_STREAMING,
                                                   pixels.Width(), pixels.Height());
        upload.texture.width = pixels.Width();
        upload.texture.height = pixels.Height();
        if (upload.texture.texture) {
            Keep(upload.texture);
            SDL_SetTextureBlendMode(upload.texture.texture, SDL_BLENDMODE_BLEND);
            // A memo page drawn at its own size is copied pixel for pixel; drawn larger (a big
            // window, a high-DPI screen) it is filtered, so that its strokes do not turn to blocks.
            SDL_SetTextureScaleMode(upload.texture.texture, SDL_ScaleModeNearest);
            upload.texture.smooth = true;
        }
        pixels.Apply();
    }
    const PixelTexture::DirtyRect dirty = pixels.TakeDirty();
    if (upload.texture.texture && !dirty.Empty()) {
        // The texture's rows run from the top, the picture's from the bottom: upload flipped, and
        // from R G B A bytes into the screen's 32-bit A R G B.
        const int width = pixels.Width();
        const int columns = dirty.x1 - dirty.x0;
        const int rows = dirty.y1 - dirty.y0;
        m_upload.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
        const auto& bytes = pixels.Bytes();
        for (int row = 0; row < rows; ++row) {
            const std::uint8_t* source =
                &bytes[(static_cast<std::size_t>(dirty.y1 - 1 - row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(dirty.x0)) * 4];
            std::uint32_t* target = &m_upload[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns)];
            for (int x = 0; x < columns; ++x, source += 4) {
                target[x] = static_cast<std::uint32_t>(source[3]) << 24 | static_cast<std::uint32_t>(source[0]) << 16 |
                            static_cast<std::uint32_t>(source[1]) << 8 | source[2];
            }
        }
        const ScreenRect rect{dirty.x0, pixels.Height() - dirty.y1, columns, rows};
        const SDL_Rect sdlRect = ToSdlRect(rect);
        SDL_UpdateTexture(upload.texture.texture, &sdlRect, m_upload.data(), columns * 4);
        upload.texture.generation = ++m_generations;
        ScreenRect& uploaded = m_uploaded[upload.texture.texture];
        uploaded = Union(uploaded, rect);
    }
    return upload.texture.texture ? &upload.texture : nullptr;
}

void Renderer::DrawQuad(const CachedTexture* picture, const Affine2D& world, Vec2 size, Vec2 offset,
                        const Color& color, const ViewTransform& view, Vec2 target) {
    // The quad spans [offset, offset + size] in the node's local units (y up).
    const Vec2 corners[4] = {{offset.x, offset.y + size.y}, {offset.x + size.x, offset.y + size.y},
                             {offset.x + size.x, offset.y}, {offset.x, offset.y}};
    DrawCommand command;
    command.texture = picture ? picture->texture : nullptr;
    command.generation = picture ? picture->generation : 0;
    command.smooth = picture && picture->smooth;
    const std::uint8_t alpha = ToByte(color.a);
    command.tint = static_cast<std::uint32_t>(ToByte(color.r)) << 24 | static_cast<std::uint32_t>(ToByte(color.g)) << 16 |
                   static_cast<std::uint32_t>(ToByte(color.b)) << 8 | alpha;
    SDL_FPoint points[4];
    for (int i = 0; i < 4; ++i) {
        points[i] = ToSdl(view, world.Apply(corners[i]), target);
    }
    const bool axisAligned = world.b == 0.0f && world.c == 0.0f && world.a > 0.0f && world.d > 0.0f;
    if (axisAligned) {
        // Whole pixels: a picture made at its size on screen is then copied without scaling.
        const float x0 = std::round(points[0].x);
        const float y0 = std::round(points[0].y);
        command.kind = picture ? DrawCommand::Kind::Copy : DrawCommand::Kind::Fill;
        command.coords[0] = x0;
        command.coords[1] = y0;
        command.coords[2] = std::round(points[2].x) - x0;
        command.coords[3] = std::round(points[2].y) - y0;
        // What covers fully is copied, not blended: much cheaper for the software renderer.
        command.covers = alpha == 255 && (!picture || picture->opaque);
        const ScreenRect box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(command.coords[2]),
                             static_cast<int>(command.coords[3])};
        command.bounds = Intersection(box, m_clip);
        if (alpha == 255 && !picture) {
            command.hides[0] = command.bounds;
        }
        for (std::size_t i = 0; alpha == 255 && picture && i < picture->interior.size(); ++i) {
            // The solid part of the picture where it lands, a pixel in from its edges (a filtered
            // copy blends them with what lies beyond).
            const ScreenRect& solid = picture->interior[i];
            const float sx = command.coords[2] / static_cast<float>(picture->width);
            const float sy = command.coords[3] / static_cast<float>(picture->height);
            const int left = static_cast<int>(std::ceil(x0 + static_cast<float>(solid.x) * sx)) + 1;
            const int top = static_cast<int>(std::ceil(y0 + static_cast<float>(solid.y) * sy)) + 1;
            const int right = static_cast<int>(std::floor(x0 + static_cast<float>(solid.Right()) * sx)) - 1;
            const int bottom = static_cast<int>(std::floor(y0 + static_cast<float>(solid.Bottom()) * sy)) - 1;
            command.hides[i] = solid.Empty() ? ScreenRect{} : Intersection({left, top, right - left, bottom - top}, m_clip);
        }
    } else {
        command.kind = DrawCommand::Kind::Geometry;
        for (int i = 0; i < 4; ++i) {
            command.coords[2 * i] = points[i].x;
            command.coords[2 * i + 1] = points[i].y;
        }
        command.bounds = Intersection(BoxOf(command.coords, 4), m_clip);
    }
    command.clip = m_clip;
    m_commands->push_back(command);
}

void Renderer::ChooseFilters(const std::vector<DrawCommand>& commands) {
    // A copy at the texture's own size on whole pixels looks the same unfiltered, and a software
    // GL draws it at a fraction of the cost. SDL sets a texture's filter at once, not in order with
    // the draws it queues, so a texture keeps one filter for the whole frame.
    std::unordered_map<SDL_Texture*, bool> unscaled;
    for (const DrawCommand& command : commands) {
        // DrawQuad sets the flag only when there is a picture, so past this test the command has a
        // texture to ask about.
        if (!command.smooth) {
            continue;
        }
        int width = 0;
        int height = 0;
        SDL_QueryTexture(command.texture, nullptr, nullptr, &width, &height);
        const bool copy = command.kind == DrawCommand::Kind::Copy && command.coords[2] == static_cast<float>(width) &&
                          command.coords[3] == static_cast<float>(height);
        // One scaled or turned use is enough to turn this false for the frame: an icon drawn once
        // at its own size and once doubled is filtered linearly in both places.
        bool& copiesOnly = unscaled.try_emplace(command.texture, true).first->second;
        copiesOnly = copiesOnly && copy;
    }
    for (const auto& [texture, copiesOnly] : unscaled) {
        const SDL_ScaleMode wanted = copiesOnly ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
        SDL_ScaleMode current = SDL_ScaleModeLinear;
        // If SDL cannot tell the current filter, the wanted one is set anyway.
        if (SDL_GetTextureScaleMode(texture, &current) != 0 || current != wanted) {
            SDL_SetTextureScaleMode(texture, wanted);
        }
    }
}

void Renderer::Execute(const std::vector<DrawCommand>& commands, const std::vector<ScreenRect>& areas) {
    ChooseFilters(commands);
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    const ScreenRect whole{0, 0, width, height};
    for (const ScreenRect& area : areas.empty() ? std::vector<ScreenRect>{whole} : areas) {
        ScreenRect clip{-1, -1, -1, -1}; // none set yet
        for (const DrawCommand& command : commands) {
            if (command.bounds.Overlaps(area)) {
                ExecuteOne(command, area, clip);
            }
        }
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

void Renderer::ExecuteOne(const DrawCommand& command, const ScreenRect& area, ScreenRect& clip) {
    const std::uint8_t r = command.tint >> 24, g = command.tint >> 16 & 0xFF, b = command.tint >> 8 & 0xFF,
                       a = command.tint & 0xFF;
    const SDL_Rect rect{static_cast<int>(command.coords[0]), static_cast<int>(command.coords[1]),
                        static_cast<int>(command.coords[2]), static_cast<int>(command.coords[3])};
    const SDL_BlendMode blend = command.covers ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // A call wholly inside the area is drawn as a whole frame draws it: SDL's turned and scaled
    // drawing rounds differently where it starts at a clip's edge.
    if (const ScreenRect wanted = area.Contains(command.bounds) ? command.clip : Intersection(command.clip, area); wanted != clip) {
        clip = wanted;
        const SDL_Rect sdlClip = ToSdlRect(clip);
        SDL_RenderSetClipRect(m_renderer, &sdlClip);
    }
    switch (command.kind) {
    case DrawCommand::Kind::Clear: {
        // SDL's clear ignores the clip: a part of the screen is cleared by filling it.
        const SDL_Rect sdlArea = ToSdlRect(area);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, r, g, b, a);
        SDL_RenderFillRect(m_renderer, &sdlArea);
        break;
    }
    case DrawCommand::Kind::Fill:
        SDL_SetRenderDrawBlendMode(m_renderer, blend);
        SDL_SetRenderDrawColor(m_renderer, r, g, b, a);
        SDL_RenderFillRect(m_renderer, &rect);
        break;
    case DrawCommand::Kind::Copy:
        SDL_SetTextureBlendMode(command.texture, blend);
        SDL_SetTextureColorMod(command.texture, r, g, b);
        SDL_SetTextureAlphaMod(command.texture, a);
        SDL_RenderCopy(m_renderer, command.texture, nullptr, &rect);
        break;
    case DrawCommand::Kind::Geometry:
        if (!m_software || !DrawTurnedFromCache(command)) {
            DrawGeometry(command, SDL_BLENDMODE_BLEND);
        }
        break;
    }
}

void Renderer::DrawGeometry(const DrawCommand& command, int blendMode) {
    const auto blend = static_cast<SDL_BlendMode>(blendMode);
    const std::uint8_t r = command.tint >> 24, g = command.tint >> 16 & 0xFF, b = command.tint >> 8 & 0xFF,
                       a = command.tint & 0xFF;
    if (command.texture) {
        SDL_SetTextureBlendMode(command.texture, blend);
        // The tint travels in the vertices here. The texture's own modulation goes back to
        // neutral, since an earlier copy may have left its tint there.
        SDL_SetTextureColorMod(command.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(command.texture, 255);
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, blend);
    }
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i] = {{command.coords[2 * i], command.coords[2 * i + 1]}, {r, g, b, a}, uv[i]};
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, command.texture, vertices, 4, indices, 6);
}

bool Renderer::DrawTurnedFromCache(const DrawCommand& command) {
    // SDL's software triangles are slow: a turned picture that stays as it is is drawn once into a
    // picture of its own, upright, and copied from then on.
    const ScreenRect box = BoxOf(command.coords, 4);
    const auto originX = static_cast<float>(box.x), originY = static_cast<float>(box.y);
    const int width = box.w, height = box.h;
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        return false;
    }
    TurnedKey key{command.texture, command.generation, command.tint, {}};
    for (int i = 0; i < 4; ++i) {
        // Where the corners fall inside their box, to a sixteenth of a pixel.
        key.corners[2 * i] = static_cast<std::int32_t>(std::lround((command.coords[2 * i] - originX) * 16.0f));
        key.corners[2 * i + 1] = static_cast<std::int32_t>(std::lround((command.coords[2 * i + 1] - originY) * 16.0f));
    }
    auto it = m_turned.find(key);
    if (it == m_turned.end()) {
        // Only what was drawn the same way on the last frame too: an animated turn would not pay.
        if (!m_turnedLastFrame.contains(key)) {
            m_turnedSeen.insert(key);
            return false;
        }
        CachedTexture picture;
        picture.texture = SDL_CreateTexture(m_renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!picture.texture) {
            return false;
        }
        SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
        SDL_Rect clip{};
        const bool clipped = SDL_RenderIsClipEnabled(m_renderer) == SDL_TRUE;
        SDL_RenderGetClipRect(m_renderer, &clip);
        SDL_SetRenderTarget(m_renderer, picture.texture);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
        SDL_RenderClear(m_renderer);
        DrawCommand upright = command;
        for (int i = 0; i < 4; ++i) {
            upright.coords[2 * i] = static_cast<float>(key.corners[2 * i]) / 16.0f;
            upright.coords[2 * i + 1] = static_cast<float>(key.corners[2 * i + 1]) / 16.0f;
        }
        // Written as it is, not blended onto the empty picture: the copy blends it later.
        DrawGeometry(upright, SDL_BLENDMODE_NONE);
        SDL_SetRenderTarget(m_renderer, previous);
        SDL_RenderSetClipRect(m_renderer, clipped ? &clip : nullptr);
        SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
        picture.width = width;
        picture.height = height;
        Keep(picture);
        it = m_turned.emplace(key, picture).first;
    }
    it->second.lastUsed = m_frame;
    m_turnedSeen.insert(key);
    const SDL_Rect rect{static_cast<int>(originX), static_cast<int>(originY), width, height};
    SDL_RenderCopy(m_renderer, it->second.texture, nullptr, &rect);
    return true;
}

// Draws a pixel texture if the image has one, else its sprite, else a plain coloured quad. Nothing
// is recorded for an image that is fully transparent or has no size.
void Renderer::DrawImage(const UiImage& image, const Affine2D& world, Vec2 size, const ViewTransform& view,
                         Vec2 target) {
    const Color color = image.DrawColor();
    if (color.a <= 0.0f || size.x == 0.0f || size.y == 0.0f) {
        return;
    }
    const CachedTexture* picture = nullptr;
    if (PixelTexture* pixels = image.GetPixelTexture()) {
        picture = PixelTextureFor(*pixels);
        if (!picture) {
            return;
        }
    } else if (!image.Sprite().Empty()) {
        const Vec2 onScreen = SpritePixels(world, size, view);
        const int width = static_cast<int>(onScreen.x), height = static_cast<int>(onScreen.y);
        const CachedTexture* sprite = KnownSprite(image, width, height);
        bool exact = sprite != nullptr;
        if (!sprite) {
            // While its size is animated a picture is drawn from the nearest size already made; it
            // is made at its exact size once it stays still.
            sprite = IsResizing(image, width, height) ? NearestSprite(image.Sprite().key, width, height) : nullptr;
            if (!sprite) {
                sprite = SpriteTexture(image.Sprite().key, width, height);
                exact = sprite != nullptr;
            }
        }
        SizeUse& use = m_sizes[&image];
        use.width = width;
        use.height = height;
        use.frame = m_frame;
        use.sprite = exact ? sprite : nullptr;
        // Compared first, so that an unchanged key costs no string copy on each frame.
        if (use.key != image.Sprite().key) {
            use.key = image.Sprite().key;
        }
        if (!sprite) {
            return; // a missing picture draws nothing rather than a white box
        }
        picture = sprite;
    }
    // The offset of minus half the size centres the quad on the node's origin.
    DrawQuad(picture, world, size, size * -0.5f, color, view, target);
}

void Renderer::DrawText(const UiText& text, const Affine2D& world, const ViewTransform& view, Vec2 target) {
    if (text.GetText().empty() || text.DrawColor().a <= 0.0f) {
        return;
    }
    const float pixelsPerUnit = std::max(0.05f, std::sqrt(std::fabs(world.Determinant())) * view.PixelsPerUnit());
    const long scale = std::lround(pixelsPerUnit * 100.0f);
    TextSettings settings = text.Settings();
    settings.language = m_engine.Fonts().Language(settings.language); // the game's, when it names none
    const Color textColor = text.GetColor();
    auto [it, inserted] = m_texts.try_emplace(&text);
    TextPicture& picture = it->second;
    if (!inserted && picture.owner.expired()) {
        inserted = true; // a new text where a destroyed one was
    }
    picture.picture.lastUsed = m_frame;
    const bool same = !inserted && picture.text == text.GetText() && SameLook(picture.settings, settings) &&
                      picture.scale == scale && picture.color.r == textColor.r && picture.color.g == textColor.g &&
                      picture.color.b == textColor.b;
    if (!same) {
        Release(picture.picture);
        picture = TextPicture{text.Lifetime(), text.GetText(), settings, textColor, scale, {}, {}, pixelsPerUnit};
        picture.picture.lastUsed = m_frame;
        MakeTextPicture(text, picture);
    }
    if (!picture.picture.texture) {
        return;
    }
    const Vec2 size{static_cast<float>(picture.picture.width) / picture.pixelsPerUnit,
                    static_cast<float>(picture.picture.height) / picture.pixelsPerUnit};
    const Color tint = text.GetTint();
    // The picture holds the colours; the element's alpha and a button's tint apply on top.
    DrawQuad(&picture.picture, world, size, {picture.origin.x, picture.origin.y - size.y},
             {tint.r, tint.g, tint.b, tint.a * text.GetColor().a}, view, target);
}

void Renderer::MakeTextPicture(const UiText& text, TextPicture& picture) {
    FontLibrary& fonts = m_engine.Fonts();
    const TextLayout layout = text.LayOut(picture.pixelsPerUnit);
    // The picture's extent: every glyph's ink box.
    float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
    struct Placed {
        const FontLibrary::GlyphImage* image;
        float x; // the ink's top-left corner
        float top;
        Color color;
    };
    std::vector<Placed> glyphs;
    for (const PlacedGlyph& g : layout.glyphs) {
        const FontLibrary::GlyphImage& image = fonts.Glyph(g.font, g.glyph, g.italic);
        if (image.alpha.empty()) {
            continue;
        }
        const float x = g.x + static_cast<float>(image.left) / picture.pixelsPerUnit;
        const float glyphTop = g.y + static_cast<float>(image.top) / picture.pixelsPerUnit;
        left = std::min(left, x);
        right = std::max(right, x + static_cast<float>(image.width) / picture.pixelsPerUnit);
        top = std::max(top, glyphTop);
        bottom = std::min(bottom, glyphTop - static_cast<float>(image.height) / picture.pixelsPerUnit);
        glyphs.push_back({&image, x, glyphTop, g.color});
    }
    if (glyphs.empty()) {
        return;
    }
    const int width = std::min(kMaxTextureSide, static_cast<int>(std::ceil((right - left) * picture.pixelsPerUnit)) + 1);
    const int height = std::min(kMaxTextureSide, static_cast<int>(std::ceil((top - bottom) * picture.pixelsPerUnit)) + 1);
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPixelFormat);
    if (!canvas) {
        return;
    }
    SDL_FillRect(canvas, nullptr, 0);
    auto* out = static_cast<std::uint8_t*>(canvas->pixels);
    for (const Placed& p : glyphs) {
        const FontLibrary::GlyphImage& glyph = *p.image;
        const int ox = static_cast<int>(std::lround((p.x - left) * picture.pixelsPerUnit));
        const int oy = static_cast<int>(std::lround((top - p.top) * picture.pixelsPerUnit));
        const std::uint8_t r = ToByte(p.color.r), g = ToByte(p.color.g), b = ToByte(p.color.b);
        // The element's own alpha is applied when drawing, so that a fade does not rebuild the picture.
        const float alpha = std::min(1.0f, p.color.a / std::max(text.GetColor().a, 1e-6f));
        for (int y = 0; y < glyph.height; ++y) {
            const int ty = oy + y;
            if (ty < 0 || ty >= height) {
                continue;
            }
            const std::uint8_t* row = glyph.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width);
            for (int x = 0; x < glyph.width; ++x) {
                const int tx = ox + x;
                if (tx < 0 || tx >= width) {
                    continue;
                }
                const auto coverage = static_cast<std::uint8_t>(std::lround(static_cast<float>(row[x]) * alpha));
                auto* pixel = reinterpret_cast<std::uint32_t*>(out + ty * canvas->pitch + tx * 4);
                if (coverage > (*pixel >> 24)) {
                    *pixel = static_cast<std::uint32_t>(coverage) << 24 | static_cast<std::uint32_t>(r) << 16 |
                             static_cast<std::uint32_t>(g) << 8 | b;
                }
            }
        }
    }
    picture.picture.texture = SDL_CreateTextureFromSurface(m_renderer, canvas);
    picture.picture.width = width;
    picture.picture.height = height;
    picture.picture.generation = ++m_generations;
    SDL_FreeSurface(canvas);
    if (picture.picture.texture) {
        Keep(picture.picture);
        SDL_SetTextureBlendMode(picture.picture.texture, SDL_BLENDMODE_BLEND);
    }
    picture.origin = {left, top};
}

void Renderer::DrawScene(const DrawOrder& order, const ViewTransform& view, Vec2 target, const SceneNode* only) {
    const auto& masks = order.Masks();
    const ScreenRect whole{0, 0, static_cast<int>(target.x), static_cast<int>(target.y)};
    m_clip = whole;
    int currentMask = -1;
    for (const DrawOrder::Entry& entry : order.Entries()) {
        const SceneNode& node = *entry.node;
        if (!(node.ComponentTraits() & kTraitGraphic)) {
            continue;
        }
        if (only && &node != only && !node.IsDescendantOf(*only)) {
            continue;
        }
        if (entry.mask != currentMask) {
            currentMask = entry.mask;
            m_clip = whole;
            if (entry.mask >= 0) {
                // The masks are axis-aligned rectangles: clip to the overlap of all of them.
                float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
                for (int m = entry.mask; m >= 0; m = masks[static_cast<std::size_t>(m)].parent) {
                    const DrawOrder::Mask& mask = masks[static_cast<std::size_t>(m)];
                    const SDL_FPoint a = ToSdl(view, mask.world.Apply(mask.size * -0.5f), target);
                    const SDL_FPoint b = ToSdl(view, mask.world.Apply(mask.size * 0.5f), target);
                    x0 = std::max(x0, std::min(a.x, b.x));
                    x1 = std::min(x1, std::max(a.x, b.x));
                    y0 = std::max(y0, std::min(a.y, b.y));
                    y1 = std::min(y1, std::max(a.y, b.y));
                }
                const ScreenRect masked{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                                        static_cast<int>(std::max(0.0f, std::ceil(x1 - x0))),
                                        static_cast<int>(std::max(0.0f, std::ceil(y1 - y0)))};
                m_clip = Intersection(masked, whole);
            }
        }
        for (const auto& component : node.Components()) {
            if (!(component->Traits() & kTraitGraphic) || !component->IsEnabled()) {
                continue;
            }
            if (const auto* image = dynamic_cast<const UiImage*>(component.get())) {
                DrawImage(*image, entry.world, node.Size(), view, target);
            } else if (const auto* text = dynamic_cast<const UiText*>(component.get())) {
                DrawText(*text, entry.world, view, target);
            }
        }
    }
}

void Renderer::RenderCameraTarget(Camera& camera, const DrawOrder& order) {
    RenderTarget& target = *camera.Target();
    CachedTexture& cached = m_targets[&camera];
    cached.lastUsed = m_frame;
    if (!cached.texture || cached.width != target.Width() || cached.height != target.Height()) {
        Release(cached);
        cached.texture = SDL_CreateTexture(m_renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, target.Width(),
                                           target.Height());
        cached.width = target.Width();
        cached.height = target.Height();
        Keep(cached);
    }
    if (!cached.texture || SDL_SetRenderTarget(m_renderer, cached.texture) != 0) {
        DevLog(std::string("Render target error: ") + SDL_GetError());
        return;
    }
    ViewTransform view;
    view.screenSize = {static_cast<float>(target.Width()), static_cast<float>(target.Height())};
    view.orthographicSize = camera.OrthographicSize();
    view.cameraPosition = camera.Node().WorldPosition();
    m_targetCommands.clear();
    m_commands = &m_targetCommands;
    PushClear(camera.Background(), true, view.screenSize);
    DrawScene(order, view, view.screenSize, camera.RenderRoot());
    Execute(m_targetCommands);
    // Keep the content where the game can read it, rows from the bottom.
    std::vector<std::uint8_t> topDown(static_cast<std::size_t>(target.Width()) * static_cast<std::size_t>(target.Height()) * 4);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, topDown.data(), target.Width() * 4) == 0) {
        std::vector<std::uint8_t> bottomUp(topDown.size());
        const std::size_t rowBytes = static_cast<std::size_t>(target.Width()) * 4;
        for (int row = 0; row < target.Height(); ++row) {
            std::copy_n(&topDown[static_cast<std::size_t>(row) * rowBytes], rowBytes,
                        &bottomUp[static_cast<std::size_t>(target.Height() - 1 - row) * rowBytes]);
        }
        target.StoreContent(std::move(bottomUp));
    }
    SDL_SetRenderTarget(m_renderer, nullptr);
}

void Renderer::PushClear(const Color& color, bool withAlpha, Vec2 target) {
    DrawCommand clear;
    clear.kind = DrawCommand::Kind::Clear;
    const std::uint8_t alpha = withAlpha ? ToByte(color.a) : 255u;
    clear.tint = static_cast<std::uint32_t>(ToByte(color.r)) << 24 | static_cast<std::uint32_t>(ToByte(color.g)) << 16 |
                 static_cast<std::uint32_t>(ToByte(color.b)) << 8 | alpha;
    clear.clip = clear.bounds = {0, 0, static_cast<int>(target.x), static_cast<int>(target.y)};
    if (alpha == 255) {
        clear.hides[0] = clear.bounds;
    }
    m_commands->push_back(clear);
}

void Renderer::DropHidden(std::vector<DrawCommand>& commands) {
    // Looked at from the top down, with the largest few rectangles the calls above cover fully: a
    // call inside one of them cannot be seen. One that draws nowhere goes too.
    std::array<ScreenRect, 6> covers{};
    for (auto it = commands.rbegin(); it != commands.rend(); ++it) {
        if (std::any_of(covers.begin(), covers.end(), [&](const ScreenRect& cover) { return cover.Contains(it->bounds); })) {
            it->bounds = {};
        }
        if (it->bounds.Empty()) {
            continue;
        }
        for (const ScreenRect& hides : it->hides) {
            auto smallest = std::min_element(covers.begin(), covers.end(),
                                             [](const ScreenRect& a, const ScreenRect& b) { return a.Area() < b.Area(); });
            if (hides.Area() > smallest->Area()) {
                *smallest = hides;
            }
        }
    }
    std::erase_if(commands, [](const DrawCommand& command) { return command.bounds.Empty(); });
}

Renderer::FrameChange Renderer::CompareFrames(const std::vector<DrawCommand>& last, const std::vector<DrawCommand>& now) const {
    FrameChange change;
    change.kept.assign(now.size(), true);
    // The calls that stand as they were at the start and at the end; of those between, the changed
    // pairs when the lists are as long, or all of them (a call came or went).
    const std::size_t shorter = std::min(last.size(), now.size());
    std::size_t first = 0;
    while (first < shorter && last[first] == now[first]) {
        ++first;
    }
    std::size_t tail = 0;
    while (tail < shorter - first && last[last.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        ++tail;
    }
    if (last.size() == now.size()) {
        for (std::size_t i = first; i < now.size() - tail; ++i) {
            if (!(last[i] == now[i])) {
                change.kept[i] = false;
                AddChange(last[i], now[i], change.areas);
            }
        }
        return change;
    }
    for (std::size_t i = first; i < last.size() - tail; ++i) {
        change.areas.push_back(last[i].bounds);
    }
    for (std::size_t i = first; i < now.size() - tail; ++i) {
        change.kept[i] = false;
        change.areas.push_back(now[i].bounds);
    }
    return change;
}

void Renderer::AddChange(const DrawCommand& last, const DrawCommand& now, std::vector<ScreenRect>& areas) const {
    const auto uploaded = now.kind == DrawCommand::Kind::Copy ? m_uploaded.find(now.texture) : m_uploaded.end();
    DrawCommand before = now;
    before.generation = last.generation;
    int width = 0;
    int height = 0;
    if (uploaded != m_uploaded.end() && before == last && SDL_QueryTexture(now.texture, nullptr, nullptr, &width, &height) == 0 &&
        width > 0 && height > 0) {
        // The same copy of a picture the game draws: only its uploaded part, where it lands, with a
        // pixel round it for the scaling.
        const ScreenRect& part = uploaded->second;
        const float sx = now.coords[2] / static_cast<float>(width), sy = now.coords[3] / static_cast<float>(height);
        const float corners[4] = {now.coords[0] + static_cast<float>(part.x) * sx, now.coords[1] + static_cast<float>(part.y) * sy,
                                  now.coords[0] + static_cast<float>(part.Right()) * sx,
                                  now.coords[1] + static_cast<float>(part.Bottom()) * sy};
        const ScreenRect box = BoxOf(corners, 2);
        areas.push_back(Intersection({box.x - 1, box.y - 1, box.w + 2, box.h + 2}, now.bounds));
        return;
    }
    areas.push_back(last.bounds);
    areas.push_back(now.bounds);
}

bool Renderer::RenderFrame(const Color& background, bool onlyIfChanged) {
    ++m_frame;
    const DrawOrder& order = m_engine.CollectDrawOrder();
    // A camera that went lets its target go.
    const auto& cameras = m_engine.Cameras();
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        if (std::find(cameras.begin(), cameras.end(), it->first) != cameras.end()) {
            ++it;
        } else {
            Release(it->second);
            it = m_targets.erase(it);
        }
    }
    for (Camera* camera : m_engine.Cameras()) {
        if (camera->Target() && camera->IsActiveAndEnabled()) {
            RenderCameraTarget(*camera, order);
        }
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    const Vec2 target{static_cast<float>(width), static_cast<float>(height)};
    const Camera* main = m_engine.MainCamera();
    std::swap(m_screen, m_lastScreen);
    std::swap(m_turnedSeen, m_turnedLastFrame);
    m_turnedSeen.clear();
    m_screen.clear();
    m_commands = &m_screen;
    PrepareSprites(order, m_engine.View());
    PushClear(main ? main->Background() : background, false, target);
    DrawScene(order, m_engine.View(), target, nullptr);
    m_commands = nullptr;
    DropHidden(m_screen);
    if (m_frame % 120 == 0) {
        Forget(m_frame > kForgetAfterFrames ? m_frame - kForgetAfterFrames : 0);
    }
    const bool whole = !onlyIfChanged || !m_screenValid;
    FrameChange change = whole ? FrameChange{} : CompareFrames(m_lastScreen, m_screen);
    m_uploaded.clear();
    if (!whole && change.areas.empty()) {
        return false;
    }
    const ScreenRect screen{0, 0, width, height};
    if (m_screenKind == Screen::Kept) {
        m_damage = whole ? std::vector<ScreenRect>{screen} : MergeDamage(std::move(change.areas), screen);
        Execute(m_screen, m_damage);
    } else {
        m_damage.assign(1, screen);
        ExecuteSwapped(change);
    }
    m_screenValid = true;
    KeepWithinBudget();
    m_engine.Fonts().KeepWithinBudget();
    return true;
}

void Renderer::ExecuteSwapped(const FrameChange& change) {
    // The calls that can be drawn before all others: each stands as it did, and none lies over a call
    // that changed (a few of those at most: beyond them it does not pay).
    constexpr std::size_t kMostMoving = 16;
    std::vector<DrawCommand> still;
    std::vector<DrawCommand> moving;
    std::vector<ScreenRect> movingBounds;
    for (std::size_t i = 0; i < change.kept.size(); ++i) {
        const DrawCommand& command = m_screen[i];
        const bool under = change.kept[i] && movingBounds.size() <= kMostMoving &&
                           std::none_of(movingBounds.begin(), movingBounds.end(),
                                        [&](const ScreenRect& bounds) { return bounds.Overlaps(command.bounds); });
        (under ? still : moving).push_back(command);
        if (!under) {
            movingBounds.push_back(command.bounds);
        }
    }
    // The picture of the still calls starts with the clear, so it covers the screen; it is made once
    // the same calls stood still on two frames, and is worth it while it holds most of the calls.
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    const bool worth = !still.empty() && still.front().kind == DrawCommand::Kind::Clear && still.size() > moving.size();
    m_stillUsed = false;
    if (!worth || (still != m_stillCommands && still != m_lastStillCandidate)) {
        m_lastStillCandidate = worth ? std::move(still) : std::vector<DrawCommand>{};
        Execute(m_screen);
        return;
    }
    if (still != m_stillCommands || m_still.width != width || m_still.height != height) {
        Release(m_still);
        m_still.texture = SDL_CreateTexture(m_renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, width, height);
        m_still.width = width;
        m_still.height = height;
        Keep(m_still);
        if (!m_still.texture || SDL_SetRenderTarget(m_renderer, m_still.texture) != 0) {
            Release(m_still);
            Execute(m_screen);
            return;
        }
        Execute(still);
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_SetTextureBlendMode(m_still.texture, SDL_BLENDMODE_NONE);
        m_stillCommands = std::move(still);
    }
    SDL_RenderCopy(m_renderer, m_still.texture, nullptr, nullptr);
    Execute(moving);
    m_stillUsed = true;
}

void Renderer::Invalidate() {
    m_screenValid = false;
    m_stillCommands.clear(); // a GPU may have lost the pictures it drew into
}

void Renderer::Keep(CachedTexture& cached) {
    if (cached.texture) {
        m_textureBytes += static_cast<std::size_t>(cached.width) * static_cast<std::size_t>(cached.height) * 4;
    }
}

void Renderer::Release(CachedTexture& cached) {
    if (cached.texture) {
        SDL_DestroyTexture(cached.texture);
        m_textureBytes -= static_cast<std::size_t>(cached.width) * static_cast<std::size_t>(cached.height) * 4;
        cached.texture = nullptr;
    }
}

void Renderer::Forget(std::uint64_t olderThan) {
    const auto old = [&](const CachedTexture& cached) { return cached.lastUsed < olderThan; };
    ReleaseWhere(m_sprites, [&](CachedTexture& cached) { return old(cached) ? &cached : nullptr; });
    std::erase_if(m_sizes, [&](const auto& item) { return item.second.frame + 2 < m_frame; });
    ReleaseWhere(m_turned, [&](CachedTexture& cached) { return old(cached) ? &cached : nullptr; });
    ReleaseWhere(m_texts, [&](TextPicture& text) { return old(text.picture) || text.owner.expired() ? &text.picture : nullptr; });
    ReleaseWhere(m_pixels, [&](PixelUpload& upload) {
        return old(upload.texture) || upload.owner.expired() ? &upload.texture : nullptr;
    });
}

void Renderer::KeepWithinBudget() {
    if (m_textureBytes <= m_textureBudget) {
        return;
    }
    // Every picture this frame did not draw, the least recently drawn first.
    std::vector<CachedTexture*> pictures;
    const auto offer = [&](CachedTexture& cached) {
        if (cached.texture && cached.lastUsed < m_frame) {
            pictures.push_back(&cached);
        }
    };
    for (auto& [key, cached] : m_sprites) {
        offer(cached);
    }
    for (auto& [key, cached] : m_turned) {
        offer(cached);
    }
    for (auto& [text, picture] : m_texts) {
        offer(picture.picture);
    }
    for (auto& [pixels, upload] : m_pixels) {
        offer(upload.texture);
    }
    std::sort(pictures.begin(), pictures.end(), [](const CachedTexture* a, const CachedTexture* b) { return a->lastUsed < b->lastUsed; });
    // Down to seven eighths of the budget, so that the next new picture does not start this again.
    std::unordered_set<const CachedTexture*> gone;
    for (CachedTexture* picture : pictures) {
        if (m_textureBytes <= m_textureBudget / 8 * 7) {
            break;
        }
        Release(*picture);
        gone.insert(picture);
    }
    const auto ifGone = [&](CachedTexture& cached) { return gone.contains(&cached) ? &cached : nullptr; };
    ReleaseWhere(m_sprites, ifGone);
    ReleaseWhere(m_turned, ifGone);
    ReleaseWhere(m_texts, [&](TextPicture& text) { return ifGone(text.picture); });
    ReleaseWhere(m_pixels, [&](PixelUpload& upload) { return ifGone(upload.texture); });
    std::erase_if(m_sizes, [&](const auto& item) { return gone.contains(item.second.sprite); });
}

// Fills `pixels` with rows from the top, four bytes a pixel, and sets the size. SDL leaves the
// back buffer undefined after presenting, so the call belongs before that.
bool Renderer::ReadScreen(std::vector<std::uint8_t>& pixels, int& width, int& height) {
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), width * 4) == 0;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file) {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    return ReadScreen(pixels, width, height) && SavePng(file, pixels, width, height);
}

bool SavePng(const std::filesystem::path& file, std::vector<std::uint8_t>& pixels, int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ABGR8888);
    const bool saved = surface && IMG_SavePNG(surface, file.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

} // namespace kel
