/*
 * Runs the game's host: it switches content scenes, plays music and effects, and tells the player
 * about broken or unwritten files. A scene request only sets m_nextScene; Update sees that it
 * differs from m_scene, unloads the old scene and starts loading the new one. Music changes in a
 * similar way, with m_bgmNext waiting until the old track has faded out. The messages share one
 * window, so the file notices wait until the scene is settled and no broken asset is being dealt
 * with. Start has to run first, since it finds the channels, window and overlay that the rest
 * works with.
 */
#include "MainSceneClass.h"

#include "BOMatScript.h"
#include "GameConfig.h"
#include "GlobalData.h"
#include "KelFile.h"
#include "KelTouch.h"
#include "PurposeWindow.h"
#include "SceneNo.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SceneNode.h"
#include "engine/UiText.h"

#include <algorithm>

std::string GetSceneName(int scene) {
    static const char* const kNames[] = {"BootScene", "TitleScene", "GameMainScene", "RankingScene", "CreditScene",
                                         "HelpScene"};
    // A number outside 0 to 5 gives an empty name. When that is requested, Update unloads the
    // current scene and loads nothing in its place.
    return scene >= 0 && scene <= 5 ? kNames[scene] : "";
}

void SoundList::Reflect(kel::TypeBuilder& type) {
    type.Field("m_bgmData", &SoundList::m_bgmData);
    type.Field("m_seData", &SoundList::m_seData);
}

static const kel::ComponentRegistration<SoundList> g_soundList("SoundList");

void MainSceneClass::Reflect(kel::TypeBuilder& type) {
    type.Field("SCREEN_WIDTH", &MainSceneClass::SCREEN_WIDTH);
    type.Field("SCREEN_HEIGHT", &MainSceneClass::SCREEN_HEIGHT);
    type.Field("m_mixer", &MainSceneClass::m_mixer);
    type.Field("m_bgmData", &MainSceneClass::m_bgmData);
    type.Field("m_seData", &MainSceneClass::m_seData);
    type.Field("m_soundList", &MainSceneClass::m_soundList);
}

static const kel::ComponentRegistration<MainSceneClass> g_mainSceneClass("MainSceneClass");

namespace {
std::string g_firstScene = "BootScene";
}

// Start reads the name once, so it must be set before the host starts.
void MainSceneClass::SetFirstScene(std::string name) { g_firstScene = std::move(name); }

void MainSceneClass::Start() {
    LoadGameConfig();
    KelFile::SetPersistentDataPath(kel::Engine::Get().GetPlatform().DataFolder());
    CameraAwake::SetScreenSize(SCREEN_WIDTH, SCREEN_HEIGHT);
    // The music channel is the first routed to "BGM"; every other channel plays effects.
    for (const auto& component : Node().Components()) {
        if (auto* channel = dynamic_cast<kel::AudioChannel*>(component.get())) {
            // A second channel routed to "BGM" matches neither branch and is left alone. The order
            // in which m_se fills up is the channel numbering that the effect methods take.
            if (!m_bgm && channel->OutputGroup() == "BGM") {
                m_bgm = channel;
            } else if (channel->OutputGroup() != "BGM") {
                m_se.push_back(channel);
            }
        }
    }
    kel::Engine& engine = kel::Engine::Get();
    m_loadingAnim = engine.FindActiveNode("LoadingAnim");
    if (kel::SceneNode* debug = engine.FindActiveNode("DebugText")) {
        m_debugText = debug->GetComponent<kel::UiText>();
    }
    if (kel::SceneNode* window = engine.FindActiveNode("PurposeWindow")) {
        m_purposeWindow = window->GetComponent<PurposeWindow>();
    }
    if (kel::SceneNode* fade = engine.FindActiveNode("BOMat")) {
        m_bo = fade->GetComponent<BOMatScript>();
    }
    engine.SetBrokenAssetHandler([this](const std::string& asset) { ShowBrokenAsset(asset); });
    // m_scene is still empty here, so the first Update sees a difference and loads this scene.
    m_nextScene = g_firstScene;
    // Until the first fade-in (the title's, or a message's at boot) only the loading screen shows:
    // those frames need not wait for the display, nor be drawn.
    if (m_nextScene == GetSceneName(BOOT_SCENE_ID)) {
        engine.SetUnpaced(true);
    }
}

// The handler captures this, so it must be taken away before the host is gone.
void MainSceneClass::OnDestroy() { kel::Engine::Get().SetBrokenAssetHandler(nullptr); }

void MainSceneClass::ShowBrokenAsset(const std::string& asset) {
    kel::DevLog("Broken asset: " + asset);
    if (m_brokenPhase != BROKEN_ASSET_NONE) {
        return; // the window names the first
    }
    if (!m_purposeWindow || !m_bo) {
        kel::Engine::Get().GetPlatform().Quit(1); // nothing to tell the player with
        return;
    }
    const std::string lead = GlobalData::GetStringData("ST_ASSET001");
    SetLoadingVisible(false);
    // When the text is empty, the asset's name stands alone in the window, without a blank line
    // above it.
    m_purposeWindow->StartWindow(lead.empty() ? asset : lead + "\n" + asset, 0, {});
    m_bo->In(0.5f); // the window lies under the overlay, which covers during a switch
    m_brokenPhase = BROKEN_ASSET_WINDOW_WAIT;
}

void MainSceneClass::UpdateBrokenAsset() {
    kel::Engine& engine = kel::Engine::Get();
    switch (m_brokenPhase) {
    case BROKEN_ASSET_WINDOW_WAIT:
        if (m_purposeWindow->GetWindowSelectButton() != 0) {
            break;
        }
        // m_scene is the scene last switched to, so this tells the loss of a single asset from a
        // scene that never came up.
        if (engine.Scenes().IsLoaded(m_scene)) {
            m_brokenPhase = BROKEN_ASSET_NONE; // the scene goes on without it
        } else {
            m_bo->BlackOut(0.5f);
            m_brokenPhase = BROKEN_ASSET_EXIT_BO_WAIT;
        }
        break;
    case BROKEN_ASSET_EXIT_BO_WAIT:
        if (!m_bo->IsEnd()) {
            break;
        }
        // Cleared before leaving, so that an asset that breaks in the title can open the window
        // again.
        m_brokenPhase = BROKEN_ASSET_NONE;
        if (m_scene == GetSceneName(BOOT_SCENE_ID) || m_scene == GetSceneName(TITLE_SCENE_ID)) {
            engine.GetPlatform().Quit(1); // there is nothing to go back to
        } else {
            NextScene(GetSceneName(TITLE_SCENE_ID));
        }
        break;
    case BROKEN_ASSET_NONE: break;
    }
}

void MainSceneClass::Update() {
    UpdateMusicFade();
    UpdateBrokenAsset();
    TellWriteFailure();
    TellUnusableFiles();
    if (m_scene == m_nextScene) {
        return;
    }
    SetLoadingVisible(true);
    kel::SceneManager& scenes = kel::Engine::Get().Scenes();
    if (!m_scene.empty()) {
        scenes.UnloadSceneAsync(m_scene);
    }
    // Set before the load has finished, so that the next Update does not start the same load
    // again.
    m_scene = m_nextScene;
    if (!m_scene.empty()) {
        // A scene whose files are broken is not built at all (its error is logged); rather than wait
        // on the loading screen for ever, the player is taken back to the title.
        const std::string title = GetSceneName(TITLE_SCENE_ID);
        scenes.LoadSceneAsync(m_scene, [this, title, name = m_scene](kel::Scene* loaded) {
            // The title has nothing to fall back to, and a scene requested while this one was
            // loading must not be replaced by the title. Only the request is changed here; the
            // next Update does the switch.
            if (!loaded && name != title && m_nextScene == name) {
                kel::DevLog("Scene " + name + " cannot be built; back to the title");
                m_nextScene = title;
            }
        });
    }
}

// Only while the scene is settled and in view, and the window is free: the player sees the message
// and no scene's own question is pushed aside.
bool MainSceneClass::CanTell() const {
    // A fade that has ended may have left the screen covered, so the overlay's level must be down
    // to zero as well.
    const bool settled = m_scene == m_nextScene && m_brokenPhase == BROKEN_ASSET_NONE && m_bo && m_bo->IsEnd() &&
                         m_bo->Level() <= 0.0f;
    return settled && m_purposeWindow && !m_purposeWindow->IsOpen();
}

void MainSceneClass::TellWriteFailure() {
    // CanTell must be asked first: TakeFirstWriteFailure answers true only once, and asking it at
    // a bad moment would lose the message.
    if (CanTell() && KelFile::TakeFirstWriteFailure()) {
        m_purposeWindow->StartNotice(GlobalData::GetStringData("ST_FILE001"));
    }
}

void MainSceneClass::TellUnusableFile(const std::string& fileName) {
    // A name is dropped as a duplicate only while it waits to be told. Once the list is cleared,
    // the same file can be reported again.
    if (std::find(m_unusableFiles.begin(), m_unusableFiles.end(), fileName) == m_unusableFiles.end()) {
        m_unusableFiles.push_back(fileName);
    }
}

// The files are named under the line that says a part of the game could not be loaded.
void MainSceneClass::TellUnusableFiles() {
    if (m_unusableFiles.empty() || !CanTell()) {
        return;
    }
    std::string names;
    for (const std::string& name : m_unusableFiles) {
        names += (names.empty() ? "" : ", ") + name;
    }
    m_unusableFiles.clear();
    m_purposeWindow->StartNotice(GlobalData::GetStringData("ST_ASSET001") + "\n" + names);
}

// The loading node is optional, as is the debug text below: without them these calls do nothing.
void MainSceneClass::SetLoadingVisible(bool visible) {
    if (m_loadingAnim) {
        m_loadingAnim->SetActive(visible);
    }
}

void MainSceneClass::SetDebugText(const std::string& text) {
    if (m_debugText) {
        m_debugText->SetText(text);
    }
}

void MainSceneClass::SetDebugTextActive(bool active) {
    if (m_debugText) {
        m_debugText->Node().SetActive(active);
    }
}

void MainSceneClass::SetRelease() { SetDebugTextActive(false); }

namespace {

// Number `no` of the host's own list, or past its end of the sound list's.
const kel::AssetKey* ClipAt(const std::vector<kel::AssetKey>& own, const std::vector<kel::AssetKey>* more, int no) {
    if (no < 0) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(no);
    if (index < own.size()) {
        return &own[index];
    }
    // With 10 own clips and 5 more, number 12 gives entry 2 of the second list and number 15 gives
    // null. The pointer leads into the list itself, so it holds only until that list changes.
    if (more && index - own.size() < more->size()) {
        return &(*more)[index - own.size()];
    }
    return nullptr;
}

} // namespace

// Without a sound list, a number past the host's own clips gives null.
const kel::AssetKey* MainSceneClass::BgmClip(int no) const {
    return ClipAt(m_bgmData, m_soundList ? &m_soundList->m_bgmData : nullptr, no);
}

const kel::AssetKey* MainSceneClass::SeClip(int no) const {
    return ClipAt(m_seData, m_soundList ? &m_soundList->m_seData : nullptr, no);
}

bool MainSceneClass::IsBGMPlay() const { return m_bgm && m_bgm->IsPlaying(); }

void MainSceneClass::BGMPlay(int no) {
    // A negative number leaves the music as it is; BGMStop is the way to silence it.
    if (no < 0) {
        return;
    }
    if (const kel::AssetKey* clip = BgmClip(no)) {
        BGMPlay(*clip);
    }
    // Set last, because the overload that takes a clip puts 9999 there.
    m_bgmNo = no;
}

void MainSceneClass::BGMPlay(const kel::AssetKey& clip) {
    // A direct start wins over a track still waiting for a fade-out, which UpdateMusicFade would
    // otherwise start over this one.
    m_bgmNext.reset();
    if (!m_bgm) {
        return;
    }
    m_bgm->SetClip(clip);
    // An earlier fade may have left the channel at 0.
    m_bgm->SetVolume(1.0f);
    m_bgm->Play();
    // Marks music started by its clip, which has no number to report. The value is not negative,
    // so BGMFadeStop still fades such music out.
    m_bgmNo = 9999;
}

void MainSceneClass::BGMFadePlay(int no, float seconds) {
    const kel::AssetKey* clip = no >= 0 ? BgmClip(no) : nullptr;
    // True means that the clip is waiting and UpdateMusicFade will start it. When nothing is heard
    // there is nothing to fade, and the clip starts at once.
    if (clip && FadeOutBeforeNext(*clip, no, seconds)) {
        return;
    }
    BGMPlay(no);
    if (m_bgm) {
        m_bgm->RampVolume(1.0f, seconds);
    }
}

void MainSceneClass::BGMFadePlay(const kel::AssetKey& clip, float seconds) {
    if (FadeOutBeforeNext(clip, 9999, seconds)) {
        return;
    }
    BGMPlay(clip);
    if (m_bgm) {
        m_bgm->RampVolume(1.0f, seconds);
    }
}

bool MainSceneClass::FadeOutBeforeNext(const kel::AssetKey& clip, int no, float seconds) {
    // Cutting a track that is heard clicks: it fades out first, and the next starts once it is silent.
    if (!m_bgm || seconds <= 0.0f || !m_bgm->IsPlaying() || m_bgm->Volume() <= 0.0f) {
        return false;
    }
    // A request made during the fade only replaces the waiting clip. Asking for track 3 and then
    // for track 5 within one fade plays just 5, and the fade does not start over.
    if (!m_bgmNext) {
        m_bgm->RampVolume(0.0f, seconds);
    }
    m_bgmNext = clip;
    // Recorded now and not when the track starts, so GetBgmNo names the coming track and a caller
    // that compares numbers does not ask for it twice.
    m_bgmNo = no;
    return true;
}

void MainSceneClass::UpdateMusicFade() {
    if (m_bgmNext && m_bgm && !m_bgm->IsRamping()) {
        // Both values are copied first: BGMPlay resets m_bgmNext, which would leave a reference
        // into it dangling, and overwrites m_bgmNo with 9999.
        const kel::AssetKey clip = *m_bgmNext;
        const int no = m_bgmNo;
        BGMPlay(clip);
        m_bgmNo = no;
    }
}

void MainSceneClass::BGMStop() {
    m_bgmNext.reset();
    if (m_bgm) {
        m_bgm->Stop();
    }
    // -1 means no music, so the same number counts as a change when it is next asked for.
    m_bgmNo = -1;
}

void MainSceneClass::BGMFadeStop(float seconds) {
    // The channel goes on playing silently; the next BGMPlay brings the volume back.
    if (m_bgmNo >= 0 && m_bgm && !m_bgmNext) {
        m_bgm->RampVolume(0.0f, seconds);
    }
    m_bgmNext.reset();
    m_bgmNo = -1;
}

void MainSceneClass::BGMPause(bool pause) {
    if (!m_bgm) {
        return;
    }
    if (pause) {
        m_bgm->Pause();
    } else {
        m_bgm->UnPause();
    }
}

// Gives the lowest idle channel, or -1 when all are busy or there are none.
int MainSceneClass::GetSeNo() const {
    for (std::size_t i = 0; i < m_se.size(); ++i) {
        if (!m_se[i]->IsPlaying()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Uses an idle channel only: when none is free the new effect is dropped, and no sound is cut off
// for it.
bool MainSceneClass::SEPlay(const kel::AssetKey& clip, bool loop) {
    const int channel = GetSeNo();
    if (channel < 0) {
        return false;
    }
    SEPlay(channel, clip, loop);
    return true;
}

// False covers both a number without a clip and the lack of an idle channel.
bool MainSceneClass::SEPlay(int seNo, bool loop) {
    const kel::AssetKey* clip = SeClip(seNo);
    return clip && SEPlay(*clip, loop);
}

void MainSceneClass::SEPlay(int no, const kel::AssetKey& clip, bool loop) {
    if (no < 0 || static_cast<std::size_t>(no) >= m_se.size()) {
        return;
    }
    kel::AudioChannel& channel = *m_se[static_cast<std::size_t>(no)];
    // Set on every play, since the channel may last have been used for a looping effect.
    channel.SetLoop(loop);
    channel.SetClip(clip);
    channel.Play();
}

// The first number is the channel and the second the effect. Two ints pick this overload, while a
// single int leaves the choice of channel to GetSeNo.
void MainSceneClass::SEPlay(int no, int seNo, bool loop) {
    if (const kel::AssetKey* clip = SeClip(seNo)) {
        SEPlay(no, *clip, loop);
    }
}

void MainSceneClass::SeStop(int no) {
    if (no >= 0 && static_cast<std::size_t>(no) < m_se.size()) {
        m_se[static_cast<std::size_t>(no)]->Stop();
    }
}

// Effects that do not loop are left to play out.
void MainSceneClass::SeAllLoopStop() {
    for (kel::AudioChannel* channel : m_se) {
        if (channel->IsPlaying() && channel->IsLooping()) {
            channel->SetLoop(false);
            channel->Stop();
        }
    }
}

// The number is a channel's, as GetSeNo gives it, and not an effect's.
bool MainSceneClass::IsSePlay(int no) const {
    return no >= 0 && static_cast<std::size_t>(no) < m_se.size() && m_se[static_cast<std::size_t>(no)]->IsPlaying();
}

bool MainSceneClass::IsAllSePlay() const {
    for (const kel::AudioChannel* channel : m_se) {
        if (channel->IsPlaying()) {
            return true;
        }
    }
    return false;
}

void MainSceneClass::SetBGMVolume(float volume) {
    if (m_mixer) {
        // Maps 1 to -2, 0.5 to -41 and 0 to -80, so music at full volume is set 2 lower than
        // effects are.
        m_mixer->SetFloat("BGMVolume", (1.0f - volume) * -78.0f - 2.0f);
    }
}

void MainSceneClass::SetSEVolume(float volume) {
    if (m_mixer) {
        // Maps 1 to 0, 0.5 to -40 and 0 to -80.
        m_mixer->SetFloat("SEVolume", (1.0f - volume) * -80.0f);
    }
}

void MainSceneClass::LoadSoundList(const std::string& key) {
    kel::Engine::Get().Assets().Instantiate(
        key, Node(),
        [this](kel::SceneNode* node) {
            // The new numbers work only once this callback has run. If the node could not be made,
            // the earlier list stays in use; a node without a SoundList leaves none.
            if (node) {
                m_soundList = node->GetComponent<SoundList>();
            }
        },
        this);
}
