#pragma once

#include "../Math.h"
#include "../UiText.h"
#include "PictureDecoder.h"
#include "ScreenRect.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <optional>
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

// Saves pixels (rows from the top, R G B A) as a PNG file.
bool SavePng(const std::filesystem::path& file, std::vector<std::uint8_t>& pixels, int width, int height);

// An SVG document whose content is scaled to fill a box of `width` x `height` exactly, or empty when
// it already has that shape (or cannot be read as an SVG).
std::string StretchSvgToBox(std::string_view svg, int width, int height);

// Draws the scenes with an SDL renderer: the window's in the real game, a software renderer on a
// picture in headless runs, so both draw the same frame. Pictures are loaded on first use and kept
// within a budget of bytes, the least recently drawn let go first: SVG rasterised at the size it is
// shown (in steps, so that an animated size does not rasterise every frame), PNG as it is; texts are
// drawn into a picture of their own whenever they change.
//
// A frame is first written as a list of drawing calls. What a later opaque call hides is left out,
// and the list is compared with the last frame's: an unchanged frame is not drawn at all. Where the
// screen keeps its pixels between frames (SDL's software renderer on a window's surface or on a
// picture) only the rectangles that changed are drawn again, clipped to them, and `Damage` names
// them for the present; where it does not (a GPU's swapped buffers), the calls that stay as they
// were are kept drawn in a picture of their own, so that a frame is a copy of it and what moves.
class Renderer {
public:
    enum class Screen { Kept, Swapped };
    Renderer(SDL_Renderer* renderer, Engine& engine, Screen screen = Screen::Kept);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // Draws every camera that renders into a target, then the screen through the main camera. With
    // `onlyIfChanged` the screen is left alone when it would come out as the last frame did, and a
    // kept screen is drawn only where it changed; the result says whether the screen was drawn.
    bool RenderFrame(const Color& background, bool onlyIfChanged = false);
    // The rectangles of the screen the last drawn frame changed (all of it when drawn whole).
    const std::vector<ScreenRect>& Damage() const { return m_damage; }
    // On a swapped screen, how many of the last frame's calls came from the picture of the still ones.
    std::size_t StillCalls() const { return m_stillUsed ? m_stillCommands.size() : 0; }
    // Puts a picture's changed rows into its texture (drawing does it when needed).
    void UploadPixels(PixelTexture& pixels) { PixelTextureFor(pixels); }
    // The next frame is drawn whole even if nothing changed (the window lost its content).
    void Invalidate();
    // The pixels of what was drawn last, rows from the top, R G B A.
    bool ReadScreen(std::vector<std::uint8_t>& pixels, int& width, int& height);
    bool SaveScreenshot(const std::filesystem::path& file);

    // The bytes the kept pictures (sprites, texts, turned pictures, uploaded pixels) hold, and the
    // most they may hold: past it the least recently drawn go, though never one the frame drew.
    std::size_t TextureBytes() const { return m_textureBytes; }
    void SetTextureBudget(std::size_t bytes) { m_textureBudget = bytes; }
    static constexpr std::size_t kDefaultTextureBudget = 24u << 20;

    // How long a frame waits for the pictures it brings to be decoded: those not done by then are
    // drawn on a later frame, so that a window never waits long. Below 0 (the default) it waits for
    // all of them, so that every headless run draws the same frames.
    void SetDecodeWait(double seconds) { m_decodeWait = seconds; }
    // Whether a picture is still being decoded.
    bool Decoding() const { return !m_decoding.empty(); }

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t generation = 0; // new with every new texture or upload of content
        int width = 0;
        int height = 0;
        mutable std::uint64_t lastUsed = 0; // bookkeeping, also for a picture reached through a const path
        bool opaque = false; // every pixel fully covering: drawn without blending when untinted
        bool smooth = false; // filtered where it is drawn scaled or turned
        std::array<ScreenRect, 2> interior; // boxes of its pixels that all fully cover, in its own pixels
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
        enum class Kind : std::uint8_t { Clear, Fill, Copy, Geometry };
        Kind kind = Kind::Fill;
        bool covers = false; // drawn without blending
        bool smooth = false; // the texture's is
        SDL_Texture* texture = nullptr;
        std::uint64_t generation = 0;
        std::uint32_t tint = 0; // R G B A
        float coords[8] = {};   // Fill, Copy: x, y, w, h; Geometry: the four corners
        ScreenRect clip;        // where it may draw: the screen, or the masks above it
        ScreenRect bounds;      // the pixels it may change (within the clip)
        std::array<ScreenRect, 2> hides; // boxes it covers fully, hiding what was drawn there before
        bool operator==(const DrawCommand&) const = default;
    };
    // How a frame's list differs from the last one's: the rectangles that may have changed, and for
    // each call of the new list whether it stands as it did.
    struct FrameChange {
        std::vector<ScreenRect> areas;
        std::vector<bool> kept;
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

    // Draws the calls that reach into `areas` (the whole target when empty), clipped to them.
    void Execute(const std::vector<DrawCommand>& commands, const std::vector<ScreenRect>& areas = {});
    void ExecuteOne(const DrawCommand& command, const ScreenRect& area, ScreenRect& clip);
    // Draws a swapped screen, from the picture of its still calls where that pays.
    void ExecuteSwapped(const FrameChange& change);
    // Gives each smooth texture of a frame its filter: none where every draw copies it at its own size.
    void ChooseFilters(const std::vector<DrawCommand>& commands);
    void DrawGeometry(const DrawCommand& command, int blendMode);
    bool DrawTurnedFromCache(const DrawCommand& command);
    // Leaves out every call that a later one hides completely.
    static void DropHidden(std::vector<DrawCommand>& commands);
    FrameChange CompareFrames(const std::vector<DrawCommand>& last, const std::vector<DrawCommand>& now) const;
    // What changed between two calls at the same place in two frames: both their rectangles, or only
    // the uploaded part of a picture the game draws itself.
    void AddChange(const DrawCommand& last, const DrawCommand& now, std::vector<ScreenRect>& areas) const;
    void PushClear(const Color& color, bool withAlpha, Vec2 target);
    void DrawScene(const DrawOrder& order, const ViewTransform& view, Vec2 target, const SceneNode* only);
    void DrawImage(const UiImage& image, const Affine2D& world, Vec2 size, const ViewTransform& view, Vec2 target);
    void DrawText(const UiText& text, const Affine2D& world, const ViewTransform& view, Vec2 target);
    // Makes a text's picture from its layout (none when it shows no ink).
    void MakeTextPicture(const UiText& text, TextPicture& picture);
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
    // Reads a picture's file (none, with `error` saying why, when it is missing or empty).
    std::optional<PictureDecoder::Job> ReadSprite(const SpriteRequest& request, std::string& error) const;
    // Decodes a picture read; safe on any thread (what went wrong comes back in `error`).
    static SDL_Surface* DecodeSprite(const PictureDecoder::Job& job, std::string& error);
    // Keeps a decoded picture as a texture (or its failure, logged once).
    const CachedTexture* StoreSprite(const std::string& key, const std::string& cacheKey, SDL_Surface* surface,
                                     const std::string& error);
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
    // The texture's bytes are counted while it is kept, and no longer once it is let go.
    void Keep(CachedTexture& cached);
    void Release(CachedTexture& cached);
    void Forget(std::uint64_t olderThan);
    // Erases the entries of `map` for which `picture` names a texture to let go, and lets it go.
    template <class Map, class Picture> void ReleaseWhere(Map& map, Picture picture) {
        for (auto it = map.begin(); it != map.end();) {
            if (CachedTexture* cached = picture(it->second)) {
                Release(*cached);
                it = map.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Lets the least recently drawn pictures go until the kept bytes are within the budget.
    void KeepWithinBudget();

    SDL_Renderer* m_renderer;
    Engine& m_engine;
    Screen m_screenKind;
    std::uint64_t m_frame = 0;
    std::uint64_t m_generations = 0;
    std::vector<DrawCommand>* m_commands = nullptr; // where drawing calls go while a frame is written
    ScreenRect m_clip;                              // the clip of the calls being written
    std::vector<DrawCommand> m_screen;
    std::vector<DrawCommand> m_lastScreen;
    std::vector<DrawCommand> m_targetCommands;
    std::vector<ScreenRect> m_damage;
    bool m_screenValid = false;
    bool m_software = false; // SDL's software renderer, which the caches of turned pictures are for
    std::size_t m_textureBytes = 0;
    std::size_t m_textureBudget = kDefaultTextureBudget;
    // A swapped screen's still calls, drawn in a picture of their own.
    CachedTexture m_still;
    std::vector<DrawCommand> m_stillCommands;
    bool m_stillUsed = false;
    std::vector<DrawCommand> m_lastStillCandidate;
    std::unordered_map<TurnedKey, CachedTexture, TurnedHash> m_turned;
    std::unordered_set<TurnedKey, TurnedHash> m_turnedSeen;      // drawn turned this frame
    std::unordered_set<TurnedKey, TurnedHash> m_turnedLastFrame; // and the frame before
    std::map<std::string, CachedTexture> m_sprites;
    PictureDecoder m_decoder{&Renderer::DecodeSprite};
    std::unordered_set<std::string> m_decoding; // the cache keys of pictures being decoded
    double m_decodeWait = -1.0;
    std::set<std::string> m_brokenSprites; // missing or undecodable: drawn as nothing, logged once
    std::unordered_map<const UiText*, TextPicture> m_texts;
    struct PixelUpload {
        CachedTexture texture;
        std::weak_ptr<void> owner;
    };
    std::unordered_map<const PixelTexture*, PixelUpload> m_pixels;
    // The parts of the game's own pictures uploaded since the last frame was compared, in their pixels.
    std::unordered_map<const SDL_Texture*, ScreenRect> m_uploaded;
    std::unordered_map<const Camera*, CachedTexture> m_targets;
    std::vector<std::uint32_t> m_upload; // pixels of a picture on their way into its texture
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
