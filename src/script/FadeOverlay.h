#pragma once

// The full-screen fade a story plays: to black or white and back. The frame's overlay offers it.
class FadeOverlay {
public:
    virtual ~FadeOverlay() = default;
    virtual void In(float seconds) = 0;
    virtual void BlackOut(float seconds) = 0;
    virtual void WhiteOut(float seconds) = 0;
    virtual bool IsEnd() const = 0;
};
