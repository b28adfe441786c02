#pragma once

#include "../Math.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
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

    // Draws every camera that renders into a target, then the screen through the main camera.
    void RenderFrame(const Color& background);
    // The pixels of what was drawn last, rows from the top, R G B A.
    bool ReadScreen(std::vector<std::uint8_t>& pixels, int& width, int& height);
    bool SaveScreenshot(const std::filesystem::path& file);

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
        bool opaque = false; // every pixel fully covering: drawn without blending when untinted
    };
    struct TextPicture {
        std::weak_ptr<void> owner;
        std::string key;
        CachedTexture picture;
        Vec2 origin; // the picture's top-left corner, in units from the text box's centre
        float pixelsPerUnit = 1.0f;
    };

    void DrawScene(const DrawOrder& order, const ViewTransform& view, Vec2 target, const SceneNode* only);
    void DrawImage(const UiImage& image, const Affine2D& world, Vec2 size, const ViewTransform& view, Vec2 target);
    void DrawText(const UiText& text, const Affine2D& world, const ViewTransform& view, Vec2 target);
    // `opaque`: the texture covers every pixel, so with full alpha it needs no blending.
    void DrawQuad(SDL_Texture* texture, bool opaque, const Affine2D& world, Vec2 size, Vec2 offset, const Color& color,
                  const ViewTransform& view, Vec2 target);
    void RenderCameraTarget(Camera& camera, const DrawOrder& order);
    const CachedTexture* SpriteTexture(const std::string& key, int pixelWidth, int pixelHeight);
    SDL_Texture* PixelTextureFor(PixelTexture& pixels);
    void Forget(std::uint64_t olderThan);

    SDL_Renderer* m_renderer;
    Engine& m_engine;
    std::uint64_t m_frame = 0;
    std::map<std::string, CachedTexture> m_sprites;
    std::unordered_map<const UiText*, TextPicture> m_texts;
    struct PixelUpload {
        CachedTexture texture;
        std::weak_ptr<void> owner;
    };
    std::unordered_map<const PixelTexture*, PixelUpload> m_pixels;
    std::unordered_map<const Camera*, CachedTexture> m_targets;
};

} // namespace kel
