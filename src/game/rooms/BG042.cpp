/*
 * Registers three handlers by name, each playing one fixed sound.
 */
#include "BG042.h"

void BG042::Reflect(kel::TypeBuilder& type) {
    HouseRoom::Reflect(type);
    // Animation events find a handler by this string, so renaming it breaks the link.
    type.Handler("PoyonSe", &BG042::PoyonSe);
    type.Handler("PakuSe", &BG042::PakuSe);
    type.Handler("BombSe", &BG042::BombSe);
}

void BG042::PoyonSe() { PlaySound(GLOBAL_SE_POYON_NO); }
void BG042::PakuSe() { PlaySound(GLOBAL_SE_PAKU_NO); }
void BG042::BombSe() { PlaySound(GLOBAL_SE_BOMB_NO); }

static const kel::ComponentRegistration<BG042> g_bg042("BG042");
