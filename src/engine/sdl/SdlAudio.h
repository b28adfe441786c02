#pragma once

#include "../Audio.h"

namespace kel {

// Sound through SDL2_mixer: one mixer channel a voice. When no audio device opens, SDL's dummy
// driver is tried, so that the game still runs (silently, but with real timing).
class SdlAudio : public AudioDevice {
public:
    SdlAudio();
    ~SdlAudio() override;
    bool IsOpen() const { return m_open; }

    Voice CreateVoice() override;
    void DestroyVoice(Voice voice) override;
    void Play(Voice voice, const AudioClip& clip, bool loop) override;
    void Stop(Voice voice) override;
    void SetPaused(Voice voice, bool paused) override;
    bool IsPlaying(Voice voice) const override;
    void SetGain(Voice voice, float gain) override;

protected:
    bool Prepare(AudioClip& clip) override;

private:
    bool m_open = false;
    int m_channels = 0;
    std::vector<bool> m_used;
};

} // namespace kel
