#pragma once

#include "../Math.h"
#include "../UiText.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace kel {

class Camera;
class DrawOrder;
class Engine;
class PixelTexture;
class SceneNode;
class UiImage;
class UiText;
struct ViewTransform;

// An SVG document whose content is scaled to fill a box of `width` x `height` exactly, or empty when
// it already has that shape (or cannot be read as an SVG).
std::string StretchSvgToBox(std::string_view svg, int width, int height);

// Draws the scenes with an SDL renderer: the window's in the real game, a software renderer on a
// picture in headless runs, so both draw the same frame. Pictures are loaded on first use and kept:
// SVG rasterised at the size it is shown (in steps, so that an animated size does not rasterise
// every frame), PNG as it is; texts are drawn into a picture of their own whenever they change.
class Renderer {
public:
    Renderer(SDL_Renderer* renderer, Engine& engine);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // Draws every camera that renders into a target, then the screen through the main camera. With
    // `onlyIfChanged` the screen is left alone when it would come out as the last frame did; the
    // result says whether the screen was drawn.
    bool RenderFrame(const Color& background, bool onlyIfChanged = false);
    // Puts a picture's changed rows into its texture (drawing does it when needed).
    void UploadPixels(PixelTexture& pixels) { PixelTextureFor(pixels); }
    // The next frame is drawn even if nothing changed (the window lost its content).
    void Invalidate();
    // The pixels of what was drawn last, rows from the top, R G B A.
    bool ReadScreen(std::vector<std::uint8_t>& pixels, int& width, int& height);
    bool SaveScreenshot(const std::filesystem::path& file);

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t generation = 0; // new with every new texture or upload of content
        int width = 0;
        int height = 0;
        mutable std::uint64_t lastUsed = 0; // bookkeeping, also for a picture reached through a const path
        bool opaque = false; // every pixel fully covering: drawn without blending when untinted
        bool smooth = false; // filtered where it is drawn scaled or turned
    };
    struct TextPicture {
        std::weak_ptr<void> owner;
        // What the picture was made from.
        std::string text;
        TextSettings settings;
        Color color;
        long scale = 0; // pixels per unit, in hundredths
        CachedTexture picture;
        Vec2 origin; // the picture's top-left corner, in units from the text box's centre
        float pixelsPerUnit = 1.0f;
    };

    // One drawing call as the scene asked for it: frames are first written as a list of these, which
    // is compared with the last frame's before anything is drawn.
    struct DrawCommand {
        enum class Kind : std::uint8_t { Clear, Clip, Fill, Copy, Geometry };
        Kind kind = Kind::Fill;
        bool covers = false; // drawn without blending
        bool smooth = false; // the texture's is
        SDL_Texture* texture = nullptr;
        std::uint64_t generation = 0;
        std::uint32_t tint = 0; // R G B A
        float coords[8] = {};   // Clip, Fill, Copy: x, y, w, h; Geometry: the four corners
        bool operator==(const DrawCommand&) const = default;
    };

    // A turned picture as SDL draws it, and the same kept upright in a picture of its own.
    struct TurnedKey {
        SDL_Texture* texture = nullptr;
        std::uint64_t generation = 0;
        std::uint32_t tint = 0;
        std::int32_t corners[8] = {};
        bool operator==(const TurnedKey&) const = default;
    };
    struct TurnedHash {
        std::size_t operator()(const TurnedKey& key) const {
            std::size_t hash = std::hash<const void*>{}(key.texture) ^ (key.generation * 0x9E3779B97F4A7C15ull) ^ key.tint;
            for (std::int32_t corner : key.corners) {
                hash = hash * 31 + static_cast<std::size_t>(corner);
            }
            return hash;
        }
    };

    void Execute(const std::vector<DrawCommand>& commands);
    // Gives each smooth texture of a frame its filter: none where every draw copies it at its own size.
    void ChooseFilters(const std::vector<DrawCommand>& commands);
    void DrawGeometry(const DrawCommand& command, int blendMode);
    bool DrawTurnedFromCache(const DrawCommand& command);
    void PushClear(const Color& color, bool withAlpha);
    void DrawScene(const DrawOrder& order, const ViewTransform& view, Vec2 target, const SceneNode* only);
    void DrawImage(const UiImage& image, const Affine2D& world, Vec2 size, const ViewTransform& view, Vec2 target);
    void DrawText(const UiText& text, const Affine2D& world, const ViewTransform& view, Vec2 target);
    // A picture (or, without one, a plain box of the colour) over [offset, offset + size] in the
    // node's units.
    void DrawQuad(const CachedTexture* picture, const Affine2D& world, Vec2 size, Vec2 offset, const Color& color,
                  const ViewTransform& view, Vec2 target);
    void RenderCameraTarget(Camera& camera, const DrawOrder& order);
    struct SpriteRequest {
        std::string key;
        std::string path;
        std::string cacheKey;
        bool svg = false;
        int width = 0; // SVG pictures are rasterised at this size
        int height = 0;
    };
    SpriteRequest RequestFor(const std::string& key, int pixelWidth, int pixelHeight) const;
    // Reads and decodes a picture; safe on any thread (what went wrong comes back in `error`).
    SDL_Surface* DecodeSprite(const SpriteRequest& request, std::string& error) const;
    // Keeps a decoded picture as a texture (or its failure, logged once).
    const CachedTexture* StoreSprite(const SpriteRequest& request, SDL_Surface* surface, const std::string& error);
    const CachedTexture* SpriteTexture(const std::string& key, int pixelWidth, int pixelHeight);
    // The picture an image showed on the frame before, when it is still the same one at the same size:
    // a still image needs no new look-up.
    const CachedTexture* KnownSprite(const UiImage& image, int width, int height) const;
    // Whether an image is asked for at another size than on the frame before (its size animates).
    bool IsResizing(const UiImage& image, int width, int height) const;
    // The picture of `key` made at the size closest to the one asked for, if any was made.
    const CachedTexture* NearestSprite(const std::string& key, int width, int height);
    // The size on screen, in pixels, of a picture of `size` units.
    static Vec2 SpritePixels(const Affine2D& world, Vec2 size, const ViewTransform& view);
    void PrepareSprites(const DrawOrder& order, const ViewTransform& view);
    const CachedTexture* PixelTextureFor(PixelTexture& pixels);
    void Forget(std::uint64_t olderThan);

    SDL_Renderer* m_renderer;
    Engine& m_engine;
    std::uint64_t m_frame = 0;
    std::uint64_t m_generations = 0;
    std::vector<DrawCommand>* m_commands = nullptr; // where drawing calls go while a frame is written
    std::vector<DrawCommand> m_screen;
    std::vector<DrawCommand> m_lastScreen;
    std::vector<DrawCommand> m_targetCommands;
    bool m_screenValid = false;
    bool m_software = false; // SDL's software renderer, which the caches of turned pictures are for
    std::unordered_map<TurnedKey, CachedTexture, TurnedHash> m_turned;
    std::unordered_set<TurnedKey, TurnedHash> m_turnedSeen;      // drawn turned this frame
    std::unordered_set<TurnedKey, TurnedHash> m_turnedLastFrame; // and the frame before
    std::map<std::string, CachedTexture> m_sprites;
    std::set<std::string> m_brokenSprites; // missing or undecodable: drawn as nothing, logged once
    std::unordered_map<const UiText*, TextPicture> m_texts;
    struct PixelUpload {
        CachedTexture texture;
        std::weak_ptr<void> owner;
    };
    std::unordered_map<const PixelTexture*, PixelUpload> m_pixels;
    std::unordered_map<const Camera*, CachedTexture> m_targets;
    std::vector<std::uint32_t> m_upload; // rows of a picture on their way into its texture
    struct SizeUse {
        int width = 0;
        int height = 0;
        std::uint64_t frame = 0;
        std::string key;                     // the picture it showed
        const CachedTexture* sprite = nullptr; // made at exactly that size, when it was
    };
    std::unordered_map<const UiImage*, SizeUse> m_sizes; // each image's size on screen when last drawn
};

} // namespace kel
