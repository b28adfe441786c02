/*
 * Plays clips through SDL_mixer, with a voice's number doubling as its mixer channel's number.
 * Prepare turns a clip's bytes into a stream or a decoded chunk and hangs it on the clip; Play
 * later picks the path by which of the two it finds. All music shares one stream, so m_musicVoice
 * records whose it is, and Stop, SetPaused, IsPlaying and SetGain ask that before they turn to the
 * channel.
 */
#include "SdlAudio.h"

#include "../Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kel {

namespace {

// What SDL_mixer made of a clip: a decoded chunk, or a music stream over the clip's bytes.
struct MixerClip {
    // Prepare sets just one of the two.
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    ~MixerClip() {
        if (chunk) {
            Mix_FreeChunk(chunk);
        }
        if (music) {
            Mix_FreeMusic(music);
        }
    }
};

const MixerClip* Mixed(const AudioClip& clip) { return static_cast<const MixerClip*>(clip.backendData.get()); }

bool IsOgg(const std::vector<std::uint8_t>& bytes) { return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0; }

} // namespace

SdlAudio::SdlAudio() {
    const auto open = [] {
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0;
    };
    m_open = open();
    if (!m_open) {
        DevLog(std::string("Audio device unavailable (") + SDL_GetError() + "); using SDL's dummy driver");
        // SDL picks its audio driver as the subsystem starts, so it is shut down and the variable
        // set before the second try.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_open = open();
    }
    if (!m_open) {
        DevLog(std::string("Audio error: ") + Mix_GetError());
    }
}

SdlAudio::~SdlAudio() {
    if (m_open) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudio::Prepare(AudioClip& clip) {
    if (!m_open) {
        return true; // kept for its timing; nothing will sound
    }
    auto made = std::make_shared<MixerClip>();
    // The stream reads the clip's bytes as it plays; they live as long as the clip.
    SDL_RWops* rw = SDL_RWFromConstMem(clip.bytes.data(), static_cast<int>(clip.bytes.size()));
    if (IsOgg(clip.bytes)) {
        made->music = Mix_LoadMUSType_RW(rw, MUS_OGG, 1);
    } else {
        // The final 1 hands rw to SDL_mixer to close, here and for the music.
        made->chunk = Mix_LoadWAV_RW(rw, 1);
    }
    if (!made->chunk && !made->music) {
        return false;
    }
    clip.backendData = std::move(made);
    return true;
}

AudioDevice::Voice SdlAudio::CreateVoice() {
    // The lowest free number is reused: with voices 0, 1 and 2 and 1 destroyed, the next is 1,
    // then 3.
    for (std::size_t i = 0; i < m_used.size(); ++i) {
        if (!m_used[i]) {
            m_used[i] = true;
            m_gains[i] = 1.0f;
            return static_cast<Voice>(i);
        }
    }
    m_used.push_back(true);
    m_gains.push_back(1.0f);
    if (m_open) {
        // Without a device m_channels stays 0, so IsChannel refuses every voice.
        m_channels = Mix_AllocateChannels(static_cast<int>(m_used.size()));
    }
    return static_cast<Voice>(m_used.size() - 1);
}

void SdlAudio::DestroyVoice(Voice voice) {
    Stop(voice);
    if (voice >= 0 && static_cast<std::size_t>(voice) < m_used.size()) {
        m_used[static_cast<std::size_t>(voice)] = false;
    }
}

void SdlAudio::Play(Voice voice, const AudioClip& clip, bool loop) {
    const MixerClip* mixed = Mixed(clip);
    if (!IsChannel(voice) || !mixed) {
        return;
    }
    // Must precede the claim below, since Stop clears m_musicVoice when this voice holds the
    // stream.
    Stop(voice);
    if (mixed->music) {
        m_musicVoice = voice;
        Mix_VolumeMusic(MixerVolume(m_gains[static_cast<std::size_t>(voice)]));
        // Music counts plays, a channel counts repeats after the first: once is 1 here and 0
        // below.
        Mix_PlayMusic(mixed->music, loop ? -1 : 1);
    } else {
        Mix_PlayChannel(voice, mixed->chunk, loop ? -1 : 0);
    }
}

void SdlAudio::Stop(Voice voice) {
    if (OwnsMusic(voice)) {
        Mix_HaltMusic();
        m_musicVoice = -1;
    }
    if (IsChannel(voice)) {
        Mix_HaltChannel(voice);
    }
}

void SdlAudio::SetPaused(Voice voice, bool paused) {
    if (OwnsMusic(voice)) {
        paused ? Mix_PauseMusic() : Mix_ResumeMusic();
    } else if (IsChannel(voice)) {
        paused ? Mix_Pause(voice) : Mix_Resume(voice);
    }
}

bool SdlAudio::IsPlaying(Voice voice) const {
    if (OwnsMusic(voice)) {
        // SDL_mixer reports paused sound as playing, so both are asked.
        return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
    }
    return IsChannel(voice) && Mix_Playing(voice) != 0 && Mix_Paused(voice) == 0;
}

void SdlAudio::SetGain(Voice voice, float gain) {
    if (voice < 0 || static_cast<std::size_t>(voice) >= m_gains.size()) {
        return;
    }
    // Kept even when nothing can sound; Play applies it when this voice takes the music stream.
    m_gains[static_cast<std::size_t>(voice)] = gain;
    if (OwnsMusic(voice)) {
        Mix_VolumeMusic(MixerVolume(gain));
    } else if (IsChannel(voice)) {
        Mix_Volume(voice, MixerVolume(gain));
    }
}

int SdlAudio::MixerVolume(float gain) {
    // Out-of-range gains are clamped; 0.3 gives 38.4, so 38 of 128.
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace kel
