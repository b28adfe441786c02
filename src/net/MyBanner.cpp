#include "MyBanner.h"

#include "engine/Reflection.h"

void MyBanner::Reflect(kel::TypeBuilder&) {}

static const kel::ComponentRegistration<MyBanner> g_myBanner("MyBanner");

void MyBanner::InitPos(float width, float height) {
    m_width = width;
    m_height = height;
}

void MyBanner::BannerStart() {}

void MyBanner::BannerStop() {}
