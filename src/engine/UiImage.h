#pragma once

#include "Graphic.h"
#include "Reflection.h"

namespace kel {

// A picture (a sprite asset) or, without one, a plain rectangle of its colour.
class UiImage : public Graphic {
public:
    const AssetKey& Sprite() const { return m_sprite; }
    void SetSprite(AssetKey sprite) { m_sprite = std::move(sprite); }

    static void Reflect(TypeBuilder& type);

private:
    AssetKey m_sprite;
};

} // namespace kel
