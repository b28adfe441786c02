#pragma once

#include "Graphic.h"
#include "Reflection.h"

namespace kel {

// A picture (a sprite asset) or, without one, a plain rectangle of its colour.
class PixelTexture;

class UiImage : public Graphic {
public:
    const AssetKey& Sprite() const { return m_sprite; }
    void SetSprite(AssetKey sprite) { m_sprite = std::move(sprite); }
    // Shows a picture the game draws itself instead of the sprite; null goes back to the sprite.
    // The image does not own it.
    PixelTexture* GetPixelTexture() const { return m_pixels; }
    void SetPixelTexture(PixelTexture* pixels) { m_pixels = pixels; }

    static void Reflect(TypeBuilder& type);

private:
    AssetKey m_sprite;
    PixelTexture* m_pixels = nullptr;
};

} // namespace kel
