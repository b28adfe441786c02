#include "Renderer.h"

#include "../Camera.h"
#include "../Canvas.h"
#include "../Engine.h"
#include "../Fonts.h"
#include "../Log.h"
#include "../SceneNode.h"
#include "../Texture.h"
#include "../UiImage.h"
#include "../UiText.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace kel {

namespace {

constexpr int kMaxTextureSide = 4096;
// The format of every picture the renderer makes; the headless screen uses it too.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;
// Pictures not drawn for this many frames are let go.
constexpr std::uint64_t kForgetAfterFrames = 600;

std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Engine screen coordinates count y up from the bottom; SDL's count down from the top.
SDL_FPoint ToSdl(const ViewTransform& view, Vec2 world, Vec2 target) {
    const Vec2 screen = view.WorldToScreen(world);
    return {screen.x, target.y - screen.y};
}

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

bool EndsWith(const std::string& text, const char* suffix) {
    const std::size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// SVG pictures are rasterised at their size on screen, so that drawing them is a plain copy.
int PixelSide(float pixels) { return std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxTextureSide); }

// Where a text's picture is rebuilt from: everything that changes what it looks like.
std::string TextKey(const UiText& text, float pixelsPerUnit) {
    const TextSettings settings = text.Settings();
    const Color color = text.GetColor();
    std::ostringstream key;
    key << text.GetText() << '\x1f' << settings.font << '|' << settings.fontSize << '|'
        << static_cast<int>(settings.alignment) << '|' << settings.lineSpacing << '|' << settings.richText << '|'
        << settings.wrap << '|' << settings.box.x << 'x' << settings.box.y << '|' << color.r << ',' << color.g << ','
        << color.b << '|' << std::lround(pixelsPerUnit * 100.0f);
    // Not the alpha: it is applied when the picture is drawn.
    return key.str();
}

} // namespace

Renderer::Renderer(SDL_Renderer* renderer, Engine& engine) : m_renderer(renderer), m_engine(engine) {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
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
}

const Renderer::CachedTexture* Renderer::SpriteTexture(const std::string& key, int pixelWidth, int pixelHeight) {
    const auto path = m_engine.Assets().ResolveKey(key);
    if (!path) {
        return nullptr;
    }
    const bool svg = EndsWith(*path, ".svg");
    const int width = svg ? PixelSide(static_cast<float>(pixelWidth)) : 0;
    const int height = svg ? PixelSide(static_cast<float>(pixelHeight)) : 0;
    const std::string cacheKey = svg ? key + "@" + std::to_string(width) + "x" + std::to_string(height) : key;
    auto [it, inserted] = m_sprites.try_emplace(cacheKey);
    CachedTexture& cached = it->second;
    cached.lastUsed = m_frame;
    if (!inserted) {
        return cached.texture ? &cached : nullptr;
    }
    const auto bytes = m_engine.Assets().ReadFileBytes(*path);
    if (!bytes) {
        DevLog("Sprite missing: " + key);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* surface = svg ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!surface) {
        DevLog("Sprite error: " + key + ": " + IMG_GetError());
        return nullptr;
    }
    // One pixel format everywhere, so that the software renderer copies without converting.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, kPixelFormat, 0);
    SDL_FreeSurface(surface);
    if (!converted) {
        return nullptr;
    }
    cached.texture = SDL_CreateTextureFromSurface(m_renderer, converted);
    cached.width = converted->w;
    cached.height = converted->h;
    cached.opaque = IsOpaque(*converted);
    SDL_FreeSurface(converted);
    if (cached.texture) {
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
    }
    return cached.texture ? &cached : nullptr;
}

SDL_Texture* Renderer::PixelTextureFor(PixelTexture& pixels) {
    auto [it, inserted] = m_pixels.try_emplace(&pixels);
    PixelUpload& upload = it->second;
    if (!inserted && upload.owner.expired()) {
        // Another picture now lives where a deleted one did.
        SDL_DestroyTexture(upload.texture.texture);
        upload = PixelUpload{};
        inserted = true;
    }
    upload.texture.lastUsed = m_frame;
    if (inserted) {
        upload.owner = pixels.Lifetime();
        upload.texture.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                                   pixels.Width(), pixels.Height());
        upload.texture.width = pixels.Width();
        upload.texture.height = pixels.Height();
        if (upload.texture.texture) {
            SDL_SetTextureBlendMode(upload.texture.texture, SDL_BLENDMODE_BLEND);
            // Pixels stay pixels: a memo page is drawn with point filtering.
            SDL_SetTextureScaleMode(upload.texture.texture, SDL_ScaleModeNearest);
        }
        pixels.ApplyRows(0, pixels.Height());
    }
    const PixelTexture::DirtyRows rows = pixels.TakeDirtyRows();
    if (upload.texture.texture && rows.first < rows.end) {
        // The texture's rows run from the top, the picture's from the bottom: upload flipped.
        const int width = pixels.Width();
        const int count = rows.end - rows.first;
        std::vector<std::uint8_t> flipped(static_cast<std::size_t>(width) * static_cast<std::size_t>(count) * 4);
        const auto& bytes = pixels.Bytes();
        for (int row = 0; row < count; ++row) {
            const int source = rows.end - 1 - row;
            std::copy_n(&bytes[static_cast<std::size_t>(source) * static_cast<std::size_t>(width) * 4],
                        static_cast<std::size_t>(width) * 4,
                        &flipped[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4]);
        }
        const SDL_Rect rect{0, pixels.Height() - rows.end, width, count};
        SDL_UpdateTexture(upload.texture.texture, &rect, flipped.data(), width * 4);
    }
    return upload.texture.texture;
}

void Renderer::DrawQuad(SDL_Texture* texture, bool opaque, const Affine2D& world, Vec2 size, Vec2 offset,
                        const Color& color, const ViewTransform& view, Vec2 target) {
    // The quad spans [offset, offset + size] in the node's local units (y up).
    const Vec2 corners[4] = {{offset.x, offset.y + size.y}, {offset.x + size.x, offset.y + size.y},
                             {offset.x + size.x, offset.y}, {offset.x, offset.y}};
    SDL_Vertex vertices[4];
    const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        vertices[i] = {ToSdl(view, world.Apply(corners[i]), target), tint, uv[i]};
    }
    const bool axisAligned = world.b == 0.0f && world.c == 0.0f && world.a > 0.0f && world.d > 0.0f;
    if (axisAligned) {
        // Whole pixels: a picture made at its size on screen is then copied without scaling.
        const int x0 = static_cast<int>(std::lround(vertices[0].position.x));
        const int y0 = static_cast<int>(std::lround(vertices[0].position.y));
        const SDL_Rect rect{x0, y0, static_cast<int>(std::lround(vertices[2].position.x)) - x0,
                            static_cast<int>(std::lround(vertices[2].position.y)) - y0};
        // What covers fully is copied, not blended: much cheaper for the software renderer.
        const bool covers = tint.a == 255 && (opaque || !texture);
        if (!texture) {
            SDL_SetRenderDrawBlendMode(m_renderer, covers ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(m_renderer, tint.r, tint.g, tint.b, tint.a);
            SDL_RenderFillRect(m_renderer, &rect);
            return;
        }
        SDL_SetTextureBlendMode(texture, covers ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
        SDL_RenderCopy(m_renderer, texture, nullptr, &rect);
        return;
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, texture, vertices, 4, indices, 6);
}

void Renderer::DrawImage(const UiImage& image, const Affine2D& world, Vec2 size, const ViewTransform& view,
                         Vec2 target) {
    const Color color = image.DrawColor();
    if (color.a <= 0.0f || size.x == 0.0f || size.y == 0.0f) {
        return;
    }
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    if (PixelTexture* pixels = image.GetPixelTexture()) {
        texture = PixelTextureFor(*pixels);
    } else if (!image.Sprite().Empty()) {
        const float scale = std::sqrt(std::fabs(world.Determinant())) * view.PixelsPerUnit();
        const CachedTexture* sprite =
            SpriteTexture(image.Sprite().key, static_cast<int>(std::lround(std::fabs(size.x) * scale)),
                          static_cast<int>(std::lround(std::fabs(size.y) * scale)));
        if (!sprite) {
            return; // a missing picture draws nothing rather than a white box
        }
        texture = sprite->texture;
        opaque = sprite->opaque;
    }
    DrawQuad(texture, opaque, world, size, size * -0.5f, color, view, target);
}

void Renderer::DrawText(const UiText& text, const Affine2D& world, const ViewTransform& view, Vec2 target) {
    if (text.GetText().empty() || text.DrawColor().a <= 0.0f) {
        return;
    }
    const float pixelsPerUnit = std::max(0.05f, std::sqrt(std::fabs(world.Determinant())) * view.PixelsPerUnit());
    const std::string key = TextKey(text, pixelsPerUnit);
    auto [it, inserted] = m_texts.try_emplace(&text);
    TextPicture& picture = it->second;
    if (!inserted && picture.owner.expired()) {
        inserted = true; // a new text where a destroyed one was
    }
    picture.picture.lastUsed = m_frame;
    if (inserted || picture.key != key) {
        if (picture.picture.texture) {
            SDL_DestroyTexture(picture.picture.texture);
        }
        picture = TextPicture{text.Lifetime(), key, {}, {}, pixelsPerUnit};
        picture.picture.lastUsed = m_frame;
        FontLibrary& fonts = m_engine.Fonts();
        const TextLayout layout = text.LayOut(pixelsPerUnit);
        const TextSettings settings = text.Settings();
        // The picture's extent: every glyph's box, its top at baseline + ascent.
        float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
        struct Placed {
            SDL_Surface* glyph;
            float x;
            float top;
            Color color;
        };
        std::vector<Placed> glyphs;
        for (const PlacedChar& c : layout.chars) {
            if (!c.visible) {
                continue;
            }
            const FontLibrary::Style style{std::max(1, static_cast<int>(std::lround(c.style.size * pixelsPerUnit))),
                                           c.style.bold, c.style.italic};
            SDL_Surface* glyph = fonts.GlyphSurface(settings.font, style, c.code);
            if (!glyph) {
                continue;
            }
            const float glyphTop = c.y + fonts.Ascent(settings.font, style) / pixelsPerUnit;
            left = std::min(left, c.x);
            right = std::max(right, c.x + static_cast<float>(glyph->w) / pixelsPerUnit);
            top = std::max(top, glyphTop);
            bottom = std::min(bottom, glyphTop - static_cast<float>(glyph->h) / pixelsPerUnit);
            glyphs.push_back({glyph, c.x, glyphTop, c.style.color});
        }
        if (glyphs.empty()) {
            return;
        }
        const int width = std::min(kMaxTextureSide, static_cast<int>(std::ceil((right - left) * pixelsPerUnit)) + 1);
        const int height = std::min(kMaxTextureSide, static_cast<int>(std::ceil((top - bottom) * pixelsPerUnit)) + 1);
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPixelFormat);
        if (!canvas) {
            return;
        }
        SDL_FillRect(canvas, nullptr, 0);
        auto* out = static_cast<std::uint8_t*>(canvas->pixels);
        for (const Placed& p : glyphs) {
            SDL_Surface* glyph = p.glyph->format->format == SDL_PIXELFORMAT_ARGB8888
                                     ? p.glyph
                                     : SDL_ConvertSurfaceFormat(p.glyph, SDL_PIXELFORMAT_ARGB8888, 0);
            if (!glyph) {
                continue;
            }
            const int ox = static_cast<int>(std::lround((p.x - left) * pixelsPerUnit));
            const int oy = static_cast<int>(std::lround((top - p.top) * pixelsPerUnit));
            const std::uint8_t r = ToByte(p.color.r), g = ToByte(p.color.g), b = ToByte(p.color.b);
            // The element's own alpha is applied when drawing, so that a fade does not rebuild the picture.
            const float alpha = std::min(1.0f, p.color.a / std::max(text.GetColor().a, 1e-6f));
            for (int y = 0; y < glyph->h; ++y) {
                const int ty = oy + y;
                if (ty < 0 || ty >= height) {
                    continue;
                }
                const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(glyph->pixels) +
                                                                        y * glyph->pitch);
                for (int x = 0; x < glyph->w; ++x) {
                    const int tx = ox + x;
                    if (tx < 0 || tx >= width) {
                        continue;
                    }
                    const auto coverage = static_cast<std::uint8_t>(std::lround(static_cast<float>(row[x] >> 24) * alpha));
                    auto* pixel = reinterpret_cast<std::uint32_t*>(out + ty * canvas->pitch + tx * 4);
                    if (coverage > (*pixel >> 24)) {
                        *pixel = static_cast<std::uint32_t>(coverage) << 24 | static_cast<std::uint32_t>(r) << 16 |
                                 static_cast<std::uint32_t>(g) << 8 | b;
                    }
                }
            }
            if (glyph != p.glyph) {
                SDL_FreeSurface(glyph);
            }
        }
        picture.picture.texture = SDL_CreateTextureFromSurface(m_renderer, canvas);
        picture.picture.width = width;
        picture.picture.height = height;
        SDL_FreeSurface(canvas);
        if (picture.picture.texture) {
            SDL_SetTextureBlendMode(picture.picture.texture, SDL_BLENDMODE_BLEND);
        }
        picture.origin = {left, top};
    }
    if (!picture.picture.texture) {
        return;
    }
    const Vec2 size{static_cast<float>(picture.picture.width) / picture.pixelsPerUnit,
                    static_cast<float>(picture.picture.height) / picture.pixelsPerUnit};
    const Color tint = text.GetTint();
    // The picture holds the colours; the element's alpha and a button's tint apply on top.
    DrawQuad(picture.picture.texture, false, world, size, {picture.origin.x, picture.origin.y - size.y},
             {tint.r, tint.g, tint.b, tint.a * text.GetColor().a}, view, target);
}

void Renderer::DrawScene(const DrawOrder& order, const ViewTransform& view, Vec2 target, const SceneNode* only) {
    const auto& masks = order.Masks();
    int currentMask = -2;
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
            if (entry.mask < 0) {
                SDL_RenderSetClipRect(m_renderer, nullptr);
            } else {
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
                const SDL_Rect clip{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                                    std::max(0, static_cast<int>(std::ceil(x1 - x0))),
                                    std::max(0, static_cast<int>(std::ceil(y1 - y0)))};
                SDL_RenderSetClipRect(m_renderer, &clip);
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
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

void Renderer::RenderCameraTarget(Camera& camera, const DrawOrder& order) {
    RenderTarget& target = *camera.Target();
    CachedTexture& cached = m_targets[&camera];
    cached.lastUsed = m_frame;
    if (!cached.texture || cached.width != target.Width() || cached.height != target.Height()) {
        if (cached.texture) {
            SDL_DestroyTexture(cached.texture);
        }
        cached.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                           target.Width(), target.Height());
        cached.width = target.Width();
        cached.height = target.Height();
    }
    if (!cached.texture || SDL_SetRenderTarget(m_renderer, cached.texture) != 0) {
        DevLog(std::string("Render target error: ") + SDL_GetError());
        return;
    }
    const Color background = camera.Background();
    SDL_SetRenderDrawColor(m_renderer, ToByte(background.r), ToByte(background.g), ToByte(background.b),
                           ToByte(background.a));
    SDL_RenderClear(m_renderer);
    ViewTransform view;
    view.screenSize = {static_cast<float>(target.Width()), static_cast<float>(target.Height())};
    view.orthographicSize = camera.OrthographicSize();
    view.cameraPosition = camera.Node().WorldPosition();
    DrawScene(order, view, view.screenSize, camera.RenderRoot());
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

void Renderer::RenderFrame(const Color& background) {
    ++m_frame;
    const DrawOrder& order = m_engine.CollectDrawOrder();
    for (Camera* camera : m_engine.Cameras()) {
        if (camera->Target() && camera->IsActiveAndEnabled()) {
            RenderCameraTarget(*camera, order);
        }
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    const Camera* main = m_engine.MainCamera();
    const Color clear = main ? main->Background() : background;
    SDL_SetRenderDrawColor(m_renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255);
    SDL_RenderClear(m_renderer);
    DrawScene(order, m_engine.View(), {static_cast<float>(width), static_cast<float>(height)}, nullptr);
    if (m_frame % 120 == 0) {
        Forget(m_frame > kForgetAfterFrames ? m_frame - kForgetAfterFrames : 0);
    }
}

void Renderer::Forget(std::uint64_t olderThan) {
    const auto old = [&](const CachedTexture& cached) { return cached.lastUsed < olderThan; };
    for (auto it = m_sprites.begin(); it != m_sprites.end();) {
        if (old(it->second)) {
            SDL_DestroyTexture(it->second.texture);
            it = m_sprites.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(m_texts, [&](auto& item) {
        if (old(item.second.picture) || item.second.owner.expired()) {
            SDL_DestroyTexture(item.second.picture.texture);
            return true;
        }
        return false;
    });
    std::erase_if(m_pixels, [&](auto& item) {
        if (old(item.second.texture) || item.second.owner.expired()) {
            SDL_DestroyTexture(item.second.texture.texture);
            return true;
        }
        return false;
    });
}

bool Renderer::ReadScreen(std::vector<std::uint8_t>& pixels, int& width, int& height) {
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), width * 4) == 0;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file) {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    if (!ReadScreen(pixels, width, height)) {
        return false;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ABGR8888);
    const bool saved = surface && IMG_SavePNG(surface, file.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

} // namespace kel
