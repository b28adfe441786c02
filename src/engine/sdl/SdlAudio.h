#pragma once

#include "../Audio.h"

namespace kel {

// Sound through SDL2_mixer at 48 kHz stereo; SDL_mixer converts each clip to that once, as it loads.
// A WAV clip is decoded whole and plays on a mixer channel of its voice. An Ogg Vorbis clip is music:
// it streams through SDL_mixer's one music stream, which loops at the clip's LOOPSTART/LOOPLENGTH
// tags, so one music clip sounds at a time (a second one started takes the stream over). When no
// audio device opens, SDL's dummy driver is tried, so that the game still runs (silently, but with
// real timing).
class SdlAudio : public AudioDevice {
public:
    static constexpr int kRate = 48000;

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
    bool IsChannel(Voice voice) const { return m_open && voice >= 0 && voice < m_channels; }
    bool OwnsMusic(Voice voice) const { return m_open && voice >= 0 && voice == m_musicVoice; }
    static int MixerVolume(float gain);

    bool m_open = false;
    int m_channels = 0;
    Voice m_musicVoice = -1; // the voice the music stream plays for
    std::vector<bool> m_used;
    std::vector<float> m_gains;
};

} // namespace kel
