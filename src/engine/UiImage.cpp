/*
 * Registers UiImage as a component whose bound fields are its sprite plus the colour and raycast
 * flag of Graphic.
 */
#include "UiImage.h"

namespace kel {

void Graphic::Reflect(TypeBuilder& type) {
    type.Field("color", &Graphic::m_color);
    type.Field("raycastTarget", &Graphic::m_raycastTarget);
}

void UiImage::Reflect(TypeBuilder& type) {
    Graphic::Reflect(type);
    type.Field("sprite", &UiImage::m_sprite);
}

static const ComponentRegistration<UiImage> g_uiImage("UiImage");

} // namespace kel
