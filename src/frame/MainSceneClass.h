#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"

#include <optional>
#include <string>
#include <vector>

namespace kel {
class AudioChannel;
class SoundMixer;
class UiText;
} // namespace kel
class BOMatScript;
class PurposeWindow;

// Extra clip lists that continue the host's own (music and effect numbers past their ends).
class SoundList : public kel::Component {
public:
    std::vector<kel::AssetKey> m_bgmData;
    std::vector<kel::AssetKey> m_seData;
    static void Reflect(kel::TypeBuilder& type);
};

// The host: it stays for the whole run, switches the content scenes, shows the loading indicator
// and plays all music and effects, so that music goes on across scenes. When an asset the game
// needs does not load, it names it in the message window; after the tap the game goes on, or, when
// the content scene itself did not load, returns to the title (and ends if that is what broke).
// It also tells the player, once a run and over whichever scene is up, that a save could not be
// written.
class MainSceneClass : public kel::Component {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The first content scene of the next host: the boot, unless a story is to play by itself.
    static void SetFirstScene(std::string name);
    void NextScene(const std::string& name) { m_nextScene = name; }
    const std::string& CurrentScene() const { return m_scene; }
    const std::string& RequestedScene() const { return m_nextScene; }
    void SetLoadingVisible(bool visible);
    void SetDebugText(const std::string& text);
    void SetDebugTextActive(bool active);
    void SetRelease();
    // A file of the player's that is there but could not be used (a memo page): the player is told
    // of it, with any others, once the scene is settled and the message window free.
    void TellUnusableFile(const std::string& fileName);

    // Sound.
    bool IsBGMPlay() const;
    void BGMPlay(int no);
    void BGMPlay(const kel::AssetKey& clip);
    void BGMFadePlay(int no, float seconds);
    void BGMFadePlay(const kel::AssetKey& clip, float seconds);
    void BGMStop();
    void BGMFadeStop(float seconds);
    void BGMPause(bool pause);
    int GetBgmNo() const { return m_bgmNo; }
    int GetSeNo() const;
    bool SEPlay(const kel::AssetKey& clip, bool loop = false);
    bool SEPlay(int seNo, bool loop = false);
    // On channel `no`, restarting it if it is busy.
    void SEPlay(int no, const kel::AssetKey& clip, bool loop);
    void SEPlay(int no, int seNo, bool loop = false);
    void SeStop(int no);
    void SeAllLoopStop();
    bool IsSePlay(int no) const;
    bool IsAllSePlay() const;
    void SetBGMVolume(float volume);
    void SetSEVolume(float volume);
    void SetSoundList(SoundList* list) { m_soundList = list; }
    void LoadSoundList(const std::string& key);
    // The clip of a music or effect number: the host's lists first, then the sound list's.
    const kel::AssetKey* BgmClip(int no) const;
    const kel::AssetKey* SeClip(int no) const;
    kel::AudioChannel* MusicChannel() const { return m_bgm; }
    const std::vector<kel::AudioChannel*>& EffectChannels() const { return m_se; }
    kel::SoundMixer* Mixer() const { return m_mixer; }

    static void Reflect(kel::TypeBuilder& type);

    float SCREEN_WIDTH = 540.0f;
    float SCREEN_HEIGHT = 960.0f;

private:
    enum BROKEN_ASSET_PHASE { BROKEN_ASSET_NONE, BROKEN_ASSET_WINDOW_WAIT, BROKEN_ASSET_EXIT_BO_WAIT };

    // Starts the old track's fade-out when music is heard, and keeps `clip` to start after it.
    bool FadeOutBeforeNext(const kel::AssetKey& clip, int no, float seconds);
    void UpdateMusicFade();
    void ShowBrokenAsset(const std::string& asset);
    void UpdateBrokenAsset();
    bool CanTell() const;
    void TellWriteFailure();
    void TellUnusableFiles();

    std::string m_scene;
    std::string m_nextScene;
    kel::SceneNode* m_loadingAnim = nullptr;
    kel::UiText* m_debugText = nullptr;
    kel::AudioChannel* m_bgm = nullptr;
    std::vector<kel::AudioChannel*> m_se;
    kel::SoundMixer* m_mixer = nullptr;
    std::vector<kel::AssetKey> m_bgmData;
    std::vector<kel::AssetKey> m_seData;
    int m_bgmNo = -1;
    std::optional<kel::AssetKey> m_bgmNext; // the music to start once the old has faded out
    SoundList* m_soundList = nullptr;
    PurposeWindow* m_purposeWindow = nullptr;
    BOMatScript* m_bo = nullptr;
    BROKEN_ASSET_PHASE m_brokenPhase = BROKEN_ASSET_NONE;
    std::vector<std::string> m_unusableFiles; // not told yet
};
