#pragma once

#include "Component.h"
#include "Reflection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kel {

class AssetLoader;
class SoundMixer;

// The length of a WAV or Ogg Vorbis file in seconds, read from its headers; none when it is neither.
std::optional<float> ReadClipDuration(const std::vector<std::uint8_t>& bytes);

// A sound file, loaded once and shared.
struct AudioClip {
    std::string key;
    float duration = 0.0f;
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<void> backendData; // what the device made of it
};

// The sound output. Voices play one clip at a time; AudioChannel components own one voice each.
class AudioDevice {
public:
    using Voice = int;
    virtual ~AudioDevice() = default;

    // The clip of an asset key, loaded on first use; null when missing or unreadable.
    std::shared_ptr<AudioClip> LoadClip(const AssetLoader& assets, const std::string& key);

    virtual Voice CreateVoice() = 0;
    virtual void DestroyVoice(Voice voice) = 0;
    // Starts the clip from its beginning.
    virtual void Play(Voice voice, const AudioClip& clip, bool loop) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual void SetPaused(Voice voice, bool paused) = 0;
    // False when stopped, paused, or a clip that does not loop has ended.
    virtual bool IsPlaying(Voice voice) const = 0;
    virtual void SetGain(Voice voice, float gain) = 0;

protected:
    // Lets the device prepare a clip for playing; false when it cannot.
    virtual bool Prepare(AudioClip&) { return true; }

private:
    std::map<std::string, std::shared_ptr<AudioClip>> m_clips;
};

// Plays nothing but keeps time: each voice's position advances with the frame time, so a clip stops
// playing when it would have ended.
class SilentAudio : public AudioDevice {
public:
    Voice CreateVoice() override;
    void DestroyVoice(Voice voice) override;
    void Play(Voice voice, const AudioClip& clip, bool loop) override;
    void Stop(Voice voice) override;
    void SetPaused(Voice voice, bool paused) override;
    bool IsPlaying(Voice voice) const override;
    void SetGain(Voice voice, float gain) override;
    float Gain(Voice voice) const;
    void Advance(float seconds);

private:
    struct State {
        float duration = 0.0f;
        float position = 0.0f;
        float gain = 1.0f;
        bool playing = false;
        bool paused = false;
        bool loop = false;
    };
    std::map<Voice, State> m_voices;
    Voice m_next = 0;
};

// One sound channel: a clip, a loop flag, a volume, an output group ("BGM" or "SE") whose mixer
// parameter scales it, and volume ramps.
class AudioChannel : public Component {
public:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void SetClip(const AssetKey& clip);
    const AssetKey& Clip() const { return m_clip; }
    bool IsLooping() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    float Volume() const { return m_volume; }
    void SetVolume(float volume);
    const std::string& OutputGroup() const { return m_output; }
    SoundMixer* Mixer() const { return m_mixer; }

    // Plays the clip from its beginning.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    // Moves the volume to `target` in a straight line over `seconds`; a newer ramp replaces an older.
    void RampVolume(float target, float seconds);
    bool IsRamping() const { return m_rampTime < m_rampDuration; }

    static void Reflect(TypeBuilder& type);

private:
    void ApplyGain();

    AssetKey m_clip;
    bool m_loop = false;
    float m_volume = 1.0f;
    std::string m_output = "SE";
    SoundMixer* m_mixer = nullptr;
    bool m_playOnAwake = false;
    std::shared_ptr<AudioClip> m_loaded;
    AudioDevice::Voice m_voice = -1;
    bool m_paused = false;
    float m_rampFrom = 1.0f;
    float m_rampTo = 1.0f;
    float m_rampTime = 0.0f;
    float m_rampDuration = 0.0f;
};

// Named volume parameters in decibels, each applied as gain to the channels of one output group.
class SoundMixer : public Component {
public:
    bool SetFloat(const std::string& parameter, float decibels);
    bool GetFloat(const std::string& parameter, float& decibels) const;
    // The gain of a group: 10^(dB / 20), and silence at -80 dB or below; 1 for a group without one.
    float GroupGain(const std::string& group) const;

    static void Reflect(TypeBuilder& type);

private:
    std::vector<std::string> m_groups;     // "BGM", "SE"
    std::vector<std::string> m_parameters; // the parameter of each group: "BGMVolume", "SEVolume"
    std::vector<float> m_decibels;         // their values
};

} // namespace kel
