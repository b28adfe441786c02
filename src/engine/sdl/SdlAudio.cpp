/*
 * Plays clips through SDL2_mixer, where a voice is simply the index of a mixer channel. The
 * constructor opens the device, Prepare decodes a clip into a mixer chunk, and Play starts that
 * chunk on a voice from CreateVoice. With no device open, m_channels stays 0 and the calls still
 * succeed without sounding.
 */
#include "SdlAudio.h"

#include "../Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

namespace kel {

SdlAudio::SdlAudio() {
    const auto open = [] {
        // The mixer runs in the format the game's clips are made in (mono, 22050 Hz, 16 bit), so a
        // clip is ready without converting it (a title loop took 35 ms to convert); SDL converts
        // the mixed stream for the device as it plays.
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudioDevice(22050, AUDIO_S16SYS, 1, 512, nullptr, 0) == 0;
    };
    m_open = open();
    if (!m_open) {
        DevLog(std::string("Audio device unavailable (") + SDL_GetError() + "); using SDL's dummy driver");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // SDL picks its driver when the audio subsystem starts, so the subsystem is shut down
        // first and the variable set before the second try.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_open = open();
    }
    if (!m_open) {
        DevLog(std::string("Audio error: ") + Mix_GetError());
    }
}

SdlAudio::~SdlAudio() {
    if (m_open) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudio::Prepare(AudioClip& clip) {
    if (!m_open) {
        return true; // kept for its timing; nothing will sound
    }
    SDL_RWops* rw = SDL_RWFromConstMem(clip.bytes.data(), static_cast<int>(clip.bytes.size()));
    // The 1 makes the mixer close the stream itself, also when loading fails.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) {
        return false;
    }
    // The chunk is freed with the last owner of backendData.
    clip.backendData = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
    return true;
}

AudioDevice::Voice SdlAudio::CreateVoice() {
    // The lowest free index is reused first: with voices 0, 1 and 2 made and 1 destroyed, the next
    // is 1 again, and no channel is added.
    for (std::size_t i = 0; i < m_used.size(); ++i) {
        if (!m_used[i]) {
            m_used[i] = true;
            return static_cast<Voice>(i);
        }
    }
    m_used.push_back(true);
    if (m_open) {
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
    if (!m_open || !clip.backendData || voice >= m_channels) {
        return;
    }
    // Loops count repeats after the first pass: -1 repeats endlessly, 0 plays once.
    Mix_PlayChannel(voice, static_cast<Mix_Chunk*>(clip.backendData.get()), loop ? -1 : 0);
}

void SdlAudio::Stop(Voice voice) {
    if (m_open && voice < m_channels) {
        Mix_HaltChannel(voice);
    }
}

void SdlAudio::SetPaused(Voice voice, bool paused) {
    if (!m_open || voice >= m_channels) {
        return;
    }
    if (paused) {
        Mix_Pause(voice);
    } else {
        Mix_Resume(voice);
    }
}

bool SdlAudio::IsPlaying(Voice voice) const {
    // Mix_Playing also counts paused channels, hence the second check.
    return m_open && voice < m_channels && Mix_Playing(voice) != 0 && Mix_Paused(voice) == 0;
}

void SdlAudio::SetGain(Voice voice, float gain) {
    if (m_open && voice < m_channels) {
        // A gain of 0.3 becomes 38 of the mixer's 128 steps.
        Mix_Volume(voice, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }
}

} // namespace kel
