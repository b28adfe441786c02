/*
 * Works out clip lengths from WAV and Ogg Vorbis bytes, caches clips by key, and plays them
 * through numbered voices on an audio device. SilentAudio is a device that makes no sound and only
 * tracks playback time as Advance is called. An AudioChannel takes a voice in Awake, gives it back
 * in OnDestroy, and pushes its volume times the gain of its mixer group to the device. SoundMixer
 * holds the decibel values behind those group gains.
 */
#include "Audio.h"

#include "AssetLoader.h"
#include "Engine.h"
#include "Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kel {

namespace {

// Reads four bytes, lowest first: 44 AC 00 00 in hex gives 0xAC44, or 44100. There is no bounds
// check, so callers make sure that at + 4 fits. The casts come before the shifts so that a high
// top byte does not shift into the sign bit of an int.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
bool Tag(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    return at + 4 <= b.size() && std::memcmp(&b[at], tag, 4) == 0;
}

// Walks the chunks after the 12-byte RIFF header, each an 8-byte tag and size followed by its
// body. Length is data bytes over byte rate: 352800 bytes at 176400 per second is 2 seconds. The
// fmt chunk has to come before data, otherwise there is no rate and no result.
std::optional<float> WavDuration(const std::vector<std::uint8_t>& b) {
    std::uint32_t byteRate = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::size_t size = Le32(b, at + 4);
        if (Tag(b, at, "fmt ") && at + 8 + 16 <= b.size()) {
            byteRate = Le32(b, at + 8 + 8);
        } else if (Tag(b, at, "data")) {
            if (byteRate == 0) {
                return std::nullopt;
            }
            // A data chunk may claim more than the file holds, so only the bytes present are
            // counted.
            const std::size_t available = std::min(size, b.size() - (at + 8));
            return static_cast<float>(available) / static_cast<float>(byteRate);
        }
        // Comparing with the bytes left, rather than adding size to at, cannot overflow.
        if (size >= b.size() - (at + 8)) {
            break; // a chunk that runs past the end leaves nothing after it
        }
        // Chunks are padded to an even length: a body of 5 bytes advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1u);
    }
    return std::nullopt;
}

std::optional<float> OggDuration(const std::vector<std::uint8_t>& b) {
    // The sample rate is in the Vorbis identification header of the first page; the length is the
    // granule position (samples) of the last page.
    std::uint32_t rate = 0;
    std::uint64_t samples = 0;
    for (std::size_t at = 0; at + 27 <= b.size() && Tag(b, at, "OggS");) {
        std::uint64_t granule = 0;
        // The granule position is eight bytes at offset 6, lowest first, so it is built from the
        // last byte down.
        for (int i = 7; i >= 0; --i) {
            granule = granule << 8 | b[at + 6 + static_cast<std::size_t>(i)];
        }
        const std::size_t segments = b[at + 26];
        if (at + 27 + segments > b.size()) {
            break;
        }
        // A page does not store its body length; it is the sum of the segment table that follows
        // the 27-byte header.
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s) {
            body += b[at + 27 + s];
        }
        const std::size_t payload = at + 27 + segments;
        // The rate sits at offset 12 of the identification packet, after the type byte, "vorbis",
        // a 4-byte version and the channel count. Ogg files with another codec never match, so
        // rate stays 0 and the result is empty.
        if (rate == 0 && payload + 16 <= b.size() && b[payload] == 1 && std::memcmp(&b[payload + 1], "vorbis", 6) == 0) {
            rate = Le32(b, payload + 12);
        }
        // All bits set means that no packet ends on this page, so the position of an earlier page
        // stands.
        if (granule != ~0ull) {
            samples = granule;
        }
        at = payload + body;
    }
    if (rate == 0) {
        return std::nullopt;
    }
    // The division is done in double because a float cannot hold every sample count above
    // 16777216, about 380 seconds at 44100 Hz.
    return static_cast<float>(static_cast<double>(samples) / rate);
}

} // namespace

// The format is chosen from the leading bytes, not from a file name.
std::optional<float> ReadClipDuration(const std::vector<std::uint8_t>& bytes) {
    if (Tag(bytes, 0, "RIFF") && Tag(bytes, 8, "WAVE")) {
        return WavDuration(bytes);
    }
    if (Tag(bytes, 0, "OggS")) {
        return OggDuration(bytes);
    }
    return std::nullopt;
}

// Reads the file on the calling thread the first time a key is asked for. Failures are cached as
// null too, so a missing clip is logged once and not looked for again.
std::shared_ptr<AudioClip> AudioDevice::LoadClip(const AssetLoader& assets, const std::string& key) {
    if (auto it = m_clips.find(key); it != m_clips.end()) {
        return it->second;
    }
    std::shared_ptr<AudioClip> clip;
    const auto path = assets.ResolveKey(key);
    auto bytes = path ? assets.ReadFileBytes(*path) : std::nullopt;
    const auto duration = bytes ? ReadClipDuration(*bytes) : std::nullopt;
    if (!duration) {
        DevLog("Sound clip missing or unreadable: " + key);
    } else {
        clip = std::make_shared<AudioClip>(AudioClip{key, *duration, std::move(*bytes), nullptr});
        if (!Prepare(*clip)) {
            DevLog("Sound clip cannot be played: " + key);
            clip.reset();
        }
    }
    m_clips.emplace(key, clip);
    return clip;
}

AudioDevice::Voice SilentAudio::CreateVoice() {
    m_voices.emplace(m_next, State{});
    return m_next++;
}

void SilentAudio::DestroyVoice(Voice voice) { m_voices.erase(voice); }

// Restarts from the beginning and clears a pause, but carries over the gain, which is set
// separately from playback.
void SilentAudio::Play(Voice voice, const AudioClip& clip, bool loop) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) {
        it->second = {clip.duration, 0.0f, it->second.gain, true, false, loop};
    }
}

void SilentAudio::Stop(Voice voice) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) {
        it->second.playing = false;
    }
}

void SilentAudio::SetPaused(Voice voice, bool paused) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) {
        it->second.paused = paused;
    }
}

// A paused voice counts as not playing, though it keeps its position and goes on when the pause is
// lifted.
bool SilentAudio::IsPlaying(Voice voice) const {
    auto it = m_voices.find(voice);
    return it != m_voices.end() && it->second.playing && !it->second.paused;
}

void SilentAudio::SetGain(Voice voice, float gain) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) {
        it->second.gain = gain;
    }
}

float SilentAudio::Gain(Voice voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? 0.0f : it->second.gain;
}

void SilentAudio::Advance(float seconds) {
    for (auto& [voice, state] : m_voices) {
        if (!state.playing || state.paused) {
            continue;
        }
        state.position += seconds;
        if (state.position >= state.duration) {
            // Looping keeps the overshoot: a 2-second clip at 2.4 continues from 0.4. A clip of
            // zero length stops instead, since fmod by zero gives NaN.
            if (state.loop && state.duration > 0.0f) {
                state.position = std::fmod(state.position, state.duration);
            } else {
                state.playing = false;
            }
        }
    }
}

void AudioChannel::Reflect(TypeBuilder& type) {
    type.Field("clip", &AudioChannel::m_clip);
    type.Field("loop", &AudioChannel::m_loop);
    type.Field("volume", &AudioChannel::m_volume);
    type.Field("output", &AudioChannel::m_output);
    type.Field("mixer", &AudioChannel::m_mixer);
    type.Field("playOnAwake", &AudioChannel::m_playOnAwake);
    type.Handler("Play", &AudioChannel::Play);
    type.Handler("Stop", &AudioChannel::Stop);
}

static const ComponentRegistration<AudioChannel> g_audioChannel("AudioChannel");

// The voice must exist before the gain is applied or playback starts, because both do nothing
// while m_voice is negative.
void AudioChannel::Awake() {
    m_voice = Engine::Get().Audio().CreateVoice();
    m_rampFrom = m_rampTo = m_volume;
    if (!m_clip.Empty()) {
        SetClip(m_clip);
    }
    ApplyGain();
    if (m_playOnAwake) {
        Play();
    }
}

void AudioChannel::OnDestroy() {
    if (m_voice >= 0) {
        Engine::Get().Audio().DestroyVoice(m_voice);
        // A negative voice turns later calls such as Stop or ApplyGain into no-ops on the device.
        m_voice = -1;
    }
}

// Only swaps the clip held for the next Play; what the voice is playing now is left alone.
void AudioChannel::SetClip(const AssetKey& clip) {
    m_clip = clip;
    m_loaded = clip.Empty() ? nullptr : Engine::Get().Audio().LoadClip(Engine::Get().Assets(), clip.key);
}

void AudioChannel::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    // LateUpdate computes the volume from the ramp fields while a ramp runs, so they are reset to
    // let the new value stand.
    m_rampDuration = 0.0f;
    m_rampTime = 0.0f;
    ApplyGain();
}

void AudioChannel::Play() {
    m_paused = false;
    if (m_voice < 0) {
        return;
    }
    if (!m_loaded) {
        // Without a usable clip the voice is stopped, so that an earlier clip does not play on.
        Engine::Get().Audio().Stop(m_voice);
        return;
    }
    // Set before playback so the clip starts at the current volume and group gain.
    ApplyGain();
    Engine::Get().Audio().Play(m_voice, *m_loaded, m_loop);
}

void AudioChannel::Stop() {
    m_paused = false;
    if (m_voice >= 0) {
        Engine::Get().Audio().Stop(m_voice);
    }
}

void AudioChannel::Pause() {
    m_paused = true;
    if (m_voice >= 0) {
        Engine::Get().Audio().SetPaused(m_voice, true);
    }
}

void AudioChannel::UnPause() {
    m_paused = false;
    if (m_voice >= 0) {
        Engine::Get().Audio().SetPaused(m_voice, false);
    }
}

bool AudioChannel::IsPlaying() const { return m_voice >= 0 && Engine::Get().Audio().IsPlaying(m_voice); }

void AudioChannel::RampVolume(float target, float seconds) {
    // Starting from the current volume lets a new ramp take over from an unfinished one without a
    // jump. Zero or negative seconds set the target at once.
    m_rampFrom = m_volume;
    m_rampTo = std::clamp(target, 0.0f, 1.0f);
    m_rampTime = 0.0f;
    m_rampDuration = std::max(seconds, 0.0f);
    if (m_rampDuration == 0.0f) {
        m_volume = m_rampTo;
    }
    ApplyGain();
}

void AudioChannel::LateUpdate() {
    if (IsRamping()) {
        // Capping the time ends the ramp at its target even after a long frame. From 1 to 0 over 2
        // seconds, the volume is 0.75 after 0.5 seconds.
        m_rampTime = std::min(m_rampTime + Engine::Get().DeltaTime(), m_rampDuration);
        m_volume = m_rampFrom + (m_rampTo - m_rampFrom) * (m_rampTime / m_rampDuration);
    }
    // Applied even without a ramp, so that a change made through the mixer's SetFloat reaches the
    // voice.
    ApplyGain();
}

void AudioChannel::ApplyGain() {
    if (m_voice >= 0) {
        const float group = m_mixer ? m_mixer->GroupGain(m_output) : 1.0f;
        Engine::Get().Audio().SetGain(m_voice, m_volume * group);
    }
}

void SoundMixer::Reflect(TypeBuilder& type) {
    type.Field("groups", &SoundMixer::m_groups);
    type.Field("parameters", &SoundMixer::m_parameters);
    type.Field("decibels", &SoundMixer::m_decibels);
}

static const ComponentRegistration<SoundMixer> g_soundMixer("SoundMixer");

bool SoundMixer::SetFloat(const std::string& parameter, float decibels) {
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i] == parameter) {
            // The three lists are matched by index and the decibels may be shorter, so they are
            // filled up with 0 dB, which is a gain of 1.
            m_decibels.resize(m_parameters.size(), 0.0f);
            m_decibels[i] = decibels;
            return true;
        }
    }
    return false;
}

// An unknown parameter returns false and leaves the caller's value untouched.
bool SoundMixer::GetFloat(const std::string& parameter, float& decibels) const {
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i] == parameter) {
            decibels = i < m_decibels.size() ? m_decibels[i] : 0.0f;
            return true;
        }
    }
    return false;
}

// Converts decibels to a linear factor: 0 gives 1, -20 gives 0.1, and -80 or less is full silence.
// A group that is unknown or has no parameter at its index plays at 1.
float SoundMixer::GroupGain(const std::string& group) const {
    for (std::size_t i = 0; i < m_groups.size() && i < m_parameters.size(); ++i) {
        if (m_groups[i] == group) {
            const float decibels = i < m_decibels.size() ? m_decibels[i] : 0.0f;
            return decibels <= -80.0f ? 0.0f : std::pow(10.0f, decibels / 20.0f);
        }
    }
    return 1.0f;
}

} // namespace kel
