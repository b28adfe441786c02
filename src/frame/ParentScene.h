#pragma once

#include "SceneNo.h"
#include "SoundDefine.h"

#include "engine/Component.h"
#include "engine/Reflection.h"
#include "script/KelScriptData.h"

#include <array>
#include <memory>
#include <string>

namespace kel {
class UiText;
}
class BOMatScript;
class KelFile;
class KelScript;
class MainSceneClass;
class MyBanner;
class PurposeWindow;

enum KEL_PLATFORM {
    KEL_PLATFORM_UNKNOWN = 0,
    KEL_PLATFORM_WINDOWS = 1,
    KEL_PLATFORM_ANDROID = 2,
    KEL_PLATFORM_IOS = 3,
};

// The base of every scene controller. Its start step finds the host's shared nodes; it then offers
// fades, scene requests, texts, the message window, sound and the save file as plain calls, each of
// which does nothing (and reports itself finished) when its target was not found.
class ParentScene : public kel::Component {
public:
    enum BGM_NO { BGM_TITLE = 0, BGM_NIGHT1 = 1, BGM_NIGHT2 = 2, BGM_ENDING = 3 };
    // The one kind of condition that condition files may ask: which scene plays the story.
    static constexpr int SCRIPT_COND_SCENE = 1000;

    static constexpr KEL_PLATFORM g_Platform = KEL_PLATFORM_ANDROID;
    static constexpr const char* HTML_ID = "Vornix042";
    static constexpr bool m_debug = false;
    static constexpr bool m_google = true;
    static constexpr bool m_review = true;

    ParentScene();
    ~ParentScene() override;

    // Derived controllers run this first in their own Start.
    void Start() override;
    void OnDestroy() override;
    // Only the play scene runs this, from its own Update.
    void BaseUpdate();
    // Closing the game (its window, a quit, a signal, the session's end) keeps the player's place as
    // a phone's pause would: the save record is written. The boot, which has not read the save yet,
    // and a story played by itself keep nothing.
    void OnApplicationQuit() override { StartSaveData(); }

    // Fades.
    void BWIn(float seconds);
    void BlackOut(float seconds);
    void WhiteOut(float seconds);
    bool IsBWOIEnd() const;

    // Scenes and the host.
    void NextScene(int scene);
    static std::string GetSceneString(int scene) { return GetSceneName(scene); }
    void SetLoadingVisible(bool visible);
    void SetDebugText(const std::string& text);
    static void SetText(const std::string& nodeName, const std::string& textId);
    static void SetText(kel::UiText* text, const std::string& textId);
    virtual void MenuEnd() {}
    virtual int ScriptChangeSceneFunc() { return -2; }
    // Whether this controller is the play scene (the scene condition of condition files).
    virtual bool IsPlayScene() const { return false; }
    bool IsReview() const { return m_review; }

    // The message window.
    void StartWindow(const std::string& text, int buttonNum, const std::array<std::string, 2>& buttonText = {});
    void StartYNWindow(const std::string& text);
    int GetWindowSelectButton() const;

    // Sound.
    bool IsBGMPlay() const;
    void BGMPlay(int no);
    void BGMPlay(const kel::AssetKey& clip);
    void BGMStop();
    void BGMPause(bool pause);
    void BGMFadePlay(int no);
    void BGMFadeStop();
    void SetBGMVolume(float volume);
    void SetSEVolume(float volume);
    bool IsSePlay(int no) const;
    bool IsAllSePlay() const;
    int GetSeNo() const;
    void SeAllLoopStop();
    void SEPlay(int no, const kel::AssetKey& clip);
    void SEPlay(int no, int seNo);
    bool SEPlay(const kel::AssetKey& clip);
    bool SEPlay(int seNo, bool loop = false);
    void KetteiSePlay();
    void CancelSePlay();
    void CursorSePlay();
    void ClearSePlay();
    void PurposeWindowSePlay(int no);
    void SetFps(int fps);

    // The save file.
    enum LOAD_RESULT {
        LOAD_RESULT_WAIT = 0,
        LOAD_RESULT_OK = 1,          // read and decoded, or no file yet (the first run)
        LOAD_RESULT_BROKEN = -1,     // read, but not a save
        LOAD_RESULT_UNREADABLE = -2, // there, but it could not be read (logged)
    };
    void StartLoadData();
    // Does nothing once the save file is locked (GlobalData::LockSaveFile).
    void StartSaveData();
    int CheckLoadData();

    // The house banner.
    void MyBannerStart();
    void MyBannerStop();

    // A delayed effect and the review prompt (the script functions set these).
    void RequestScriptSe(int seNo, int delayMilliseconds);
    void AskForReview();
    int ReviewCheck() const { return m_reviewCheck; }

    // Gives a story script the scene's general functions, its fade overlay and its sounds.
    void ScriptInit(KelScript& script);
    // A sound request of a running script: [kind, value].
    void ScriptSePlay(int kind, int value);
    // The condition test for condition files: 1 when the condition holds, else 0.
    int CheckScriptCond(const KelScriptData::ConditonFuncData& data, KelScript* script) const;
    // With `checkNext` a scene condition holds without comparing.
    bool _CheckScriptCond(const KelScriptData::ConditonFuncData& data, KelScript* script, bool checkNext) const;
    // Compares a with b as the condition kind `cond` (ADV_CONDITON) says; any other kind fails.
    static bool IsCond(int a, int b, int cond);

    static void Reflect(kel::TypeBuilder& type);

protected:
    float m_scriptSeTimer = 0.0f;
    int m_scriptSeNo = -1;
    bool m_scriptSkip = false;
    int m_reviewCheck = -2;
    BOMatScript* m_bo = nullptr;
    MainSceneClass* m_main_scene = nullptr;
    PurposeWindow* m_purposeWindow = nullptr;
    std::unique_ptr<KelFile> m_file;
    MyBanner* m_myBanner = nullptr;
};
