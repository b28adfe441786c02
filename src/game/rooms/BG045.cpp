/*
 * Ties one extra node to the menu state, and hides it at each StartDraw so an earlier visit leaves
 * nothing showing.
 */
#include "BG045.h"

#include "engine/SceneNode.h"

void BG045::Reflect(kel::TypeBuilder& type) {
    HouseRoom::Reflect(type);
    type.Field("m_menuBg", &BG045::m_menuBg);
}

void BG045::StartDraw() {
    HouseRoom::StartDraw();
    MenuDraw(false);
}

void BG045::MenuDraw(bool draw) { kel::SetActive(m_menuBg, draw); }

static const kel::ComponentRegistration<BG045> g_bg045("BG045");
