#pragma once

#include "engine/Component.h"
#include "script/FadeOverlay.h"

namespace kel {
class TypeBuilder;
class UiImage;
} // namespace kel

// The full-screen fade overlay: its alpha ramps linearly to fade the view to black or white and
// back. While it covers, or is on its way to covering, it swallows taps.
class BOMatScript : public kel::Component, public FadeOverlay {
public:
    void Start() override;
    void Update() override;

    void In(float seconds) override;
    void BlackOut(float seconds) override { Out(seconds, 0.0f, 0.0f, 0.0f); }
    void WhiteOut(float seconds) override { Out(seconds, 1.0f, 1.0f, 1.0f); }
    void Out(float seconds, float r, float g, float b);
    bool IsEnd() const override;
    float Level() const { return m_alpha; }

    static void Reflect(kel::TypeBuilder& type);

private:
    kel::UiImage* Sprite();

    kel::UiImage* m_sprite = nullptr;
    float m_timeMax = 0.0f;
    float m_timer = 0.0f;
    float m_alpha = 1.0f;
    bool m_in = false;
};
