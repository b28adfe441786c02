#pragma once

#include "engine/Component.h"

namespace kel {
class TypeBuilder;
}

// The house banner on "MyBannerCanvas". It shows nothing yet: the request to the maker's server and
// the picture come with the banner itself; the scenes already call it where they should.
class MyBanner : public kel::Component {
public:
    void InitPos(float width, float height);
    void BannerStart();
    void BannerStop();
    static void Reflect(kel::TypeBuilder& type);

private:
    float m_width = 540.0f;
    float m_height = 960.0f;
};
