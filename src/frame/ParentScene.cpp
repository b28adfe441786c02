/*
 * Gives a content scene its access to the host: fades, scene changes, the message window, music
 * and effects pass through here to shared objects found in Start. When the host is not complete
 * those pointers are null, and the calls do nothing or return a fixed answer. It also binds
 * numbered script functions to these calls, and loads and saves the game record through a KelFile
 * that is polled for its end. BaseUpdate has to be called every frame, since the delayed effect
 * and the review question move on only there.
 */
#include "ParentScene.h"

#include "BOMatScript.h"
#include "GlobalData.h"
#include "KelFile.h"
#include "net/Links.h"
#include "MainSceneClass.h"
#include "PurposeWindow.h"

#include "engine/Backend.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneNode.h"
#include "engine/UiText.h"
#include "net/MyBanner.h"
#include "script/KelScript.h"
#include "script/KelScriptChara.h"
#include "text/KelLanguage.h"

#include <algorithm>

namespace {

// Null both when no active node has the name and when the node lacks the component.
template <class T> T* FindShared(const char* nodeName) {
    kel::SceneNode* node = kel::Engine::Get().FindActiveNode(nodeName);
    return node ? node->GetComponent<T>() : nullptr;
}

} // namespace

ParentScene::ParentScene() = default;
ParentScene::~ParentScene() = default;

void ParentScene::Reflect(kel::TypeBuilder&) {}

void ParentScene::Start() {
    m_myBanner = FindShared<MyBanner>("MyBannerCanvas");
    // The banner is looked up apart from the host and is kept even when the check below drops the
    // rest.
    if (m_myBanner) {
        m_myBanner->InitPos(STANDARD_WIDTH, STANDARD_HEIGHT);
    }
    m_bo = FindShared<BOMatScript>("BOMat");
    m_main_scene = FindShared<MainSceneClass>("MainSceneCamera");
    m_purposeWindow = FindShared<PurposeWindow>("PurposeWindow");
    // The methods below each test only the pointer they use. Clearing all three together means
    // that a scene cannot, say, open the window while its sounds and fades are missing.
    if (!m_bo || !m_main_scene || !m_purposeWindow) {
        // Without all of the host, run without any of it.
        m_bo = nullptr;
        m_main_scene = nullptr;
        m_purposeWindow = nullptr;
        return;
    }
    // The window can outlive this scene and the callback captures this, so OnDestroy has to clear
    // it. The second argument is the owner that ClearSePlay is given there.
    m_purposeWindow->SetSePlay([this](int no) { PurposeWindowSePlay(no); }, this);
}

void ParentScene::OnDestroy() {
    if (m_purposeWindow) {
        m_purposeWindow->ClearSePlay(this);
    }
}

void ParentScene::BaseUpdate() {
    // There is one slot, and -1 means empty. The effect plays on the first call that takes the
    // timer below zero: 250 ms is 0.25 s, and at 0.1 s a frame that is the third call.
    if (m_scriptSeNo >= 0) {
        m_scriptSeTimer -= kel::Engine::Get().DeltaTime();
        if (m_scriptSeTimer < 0.0f) {
            SEPlay(m_scriptSeNo);
            m_scriptSeNo = -1;
        }
    }
    // m_reviewCheck is -2 before the question, -1 while it is open, 0 after yes and 1 after no.
    // Without a window GetWindowSelectButton gives 1, so the question ends as a no.
    if (m_reviewCheck == -1) {
        switch (GetWindowSelectButton()) {
        case 0:
            OpenSafeLink(GLOBAL_DATA_CONST::REVIEW_SITE);
            // Leaving -1 keeps the link from being opened again on the next frame.
            m_reviewCheck = 0;
            break;
        case 1: m_reviewCheck = 1; break;
        default: break;
        }
    }
}

// A new request replaces one that is still waiting.
void ParentScene::RequestScriptSe(int seNo, int delayMilliseconds) {
    m_scriptSeNo = seNo;
    m_scriptSeTimer = static_cast<float>(delayMilliseconds) / 1000.0f;
}

void ParentScene::AskForReview() {
    // Script function 20 calls this each time it runs, so only the first call may open the window.
    // Once answered, the question is not asked again.
    if (m_reviewCheck != -2) {
        return;
    }
    m_reviewCheck = -1;
    StartYNWindow(GlobalData::GetStringData("ST_GAME001"));
}

namespace {

// A record with too few arguments for its function is skipped.
bool HasArguments(const std::vector<int>& arguments, std::size_t count) { return arguments.size() >= count; }

} // namespace

// Binds the function numbers of script records to actions. The callbacks keep pointers to the
// script and to this scene, so both must stay alive and in place for as long as the script can
// call them. The value a callback returns tells the script whether to go on or stop.
void ParentScene::ScriptInit(KelScript& script) {
    constexpr int kContinue = KelScript::ADV_FUNCTION_RETURN_CONTINUE;
    constexpr int kStop = KelScript::ADV_FUNCTION_RETURN_STOP;
    KelScript* engine = &script;
    // A character that is not there is passed over like a record that is too short, and the script
    // goes on.
    script.SetFunction([engine](const std::vector<int>& a) {
        if (HasArguments(a, 1)) {
            if (KelScriptChara* chara = engine->GetCharaData(a[0])) {
                chara->MovePos(-1);
            }
        }
        return kContinue;
    }, 1);
    script.SetFunction([engine](const std::vector<int>& a) {
        if (HasArguments(a, 2)) {
            if (KelScriptChara* chara = engine->GetCharaData(a[0])) {
                chara->SetAnim(a[1]);
            }
        }
        return kContinue;
    }, 2);
    // Holds the script for as long as CheckAnim is true. A missing character or argument must not
    // hold it, since nothing would ever release it.
    script.SetFunction([engine](const std::vector<int>& a) {
        if (HasArguments(a, 2)) {
            if (const KelScriptChara* chara = engine->GetCharaData(a[0]); chara && chara->CheckAnim(a[1])) {
                return kStop;
            }
        }
        return kContinue;
    }, 5);
    script.SetFunction([this](const std::vector<int>&) { return ScriptChangeSceneFunc(); }, 6);
    script.SetFunction([this](const std::vector<int>& a) {
        if (HasArguments(a, 1)) {
            BGMFadePlay(a[0]);
        }
        return kContinue;
    }, 14);
    script.SetFunction([this](const std::vector<int>&) {
        BGMFadeStop();
        return kContinue;
    }, 15);
    script.SetFunction([this](const std::vector<int>& a) {
        // One argument plays the effect now. With two, the second is a delay in milliseconds,
        // counted down by BaseUpdate.
        if (a.size() == 1) {
            SEPlay(a[0]);
        } else if (a.size() >= 2) {
            RequestScriptSe(a[0], a[1]);
        }
        return kContinue;
    }, 16);
    script.SetFunction([](const std::vector<int>& a) {
        // In Japanese the first argument is itself the result, so the record decides what the
        // script does next; in other languages the script goes on.
        const bool japanese = KelLanguage::GetLang() == KelLanguage::KEL_LANGUAGE_JA;
        return HasArguments(a, 1) && japanese ? a[0] : kContinue;
    }, 17);
    script.SetFunction([this](const std::vector<int>&) {
        AskForReview();
        // The script is stopped while the question is open, at -1. Both answers, 0 and 1, let it
        // go on.
        return m_reviewCheck < 0 ? kStop : kContinue;
    }, 20);
    script.SetBwoiNode(m_bo);
    script.SetSeFunc([this](int kind, int value) { ScriptSePlay(kind, value); });
    // Drops a delayed effect that an earlier script may have left waiting.
    m_scriptSeNo = -1;
}

void ParentScene::ScriptSePlay(int kind, int value) {
    if (kind == KelScript::BUTTON_SELECT_SE) {
        SEPlay(GLOBAL_SE_OK_NO);
    } else if (kind == KelScript::TEXT_SKIP_SE && value == 0 && !m_scriptSkip) {
        SEPlay(GLOBAL_SE_PAGE_NO);
    }
}

int ParentScene::CheckScriptCond(const KelScriptData::ConditonFuncData& data, KelScript* script) const {
    return _CheckScriptCond(data, script, false) ? 1 : 0;
}

// Only the scene condition is known here, and a different one is false. With checkNext set, the
// known condition is true without being compared.
bool ParentScene::_CheckScriptCond(const KelScriptData::ConditonFuncData& data, KelScript*, bool checkNext) const {
    if (data.f != SCRIPT_COND_SCENE) {
        return false;
    }
    // The left side is 0 in a play scene and -1 elsewhere, so "equal to 0" holds only in a play
    // scene and "below 0" only outside one.
    return checkNext || IsCond(IsPlayScene() ? 0 : -1, data.n, data.c);
}

bool ParentScene::IsCond(int a, int b, int cond) {
    switch (cond) {
    case KelScriptData::ADV_CONDITION_EQ: return a == b;
    case KelScriptData::ADV_CONDITION_NOT_EQ: return a != b;
    case KelScriptData::ADV_CONDITION_ABOVE: return a > b;
    case KelScriptData::ADV_CONDITION_ABOVE_EQ: return a >= b;
    case KelScriptData::ADV_CONDITION_BELOW: return a < b;
    case KelScriptData::ADV_CONDITION_BELOW_EQ: return a <= b;
    // An unlisted comparison counts as not met.
    default: return false;
    }
}

void ParentScene::BWIn(float seconds) {
    if (m_bo) {
        m_bo->In(seconds);
    }
}
void ParentScene::BlackOut(float seconds) {
    if (m_bo) {
        m_bo->BlackOut(seconds);
    }
}
void ParentScene::WhiteOut(float seconds) {
    if (m_bo) {
        m_bo->WhiteOut(seconds);
    }
}
// Without an overlay a fade counts as over, so a scene that waits for its end is not held up.
bool ParentScene::IsBWOIEnd() const { return !m_bo || m_bo->IsEnd(); }

void ParentScene::NextScene(int scene) {
    if (m_main_scene) {
        // This only leaves a request; the host does the switch in its own Update.
        m_main_scene->NextScene(GetSceneString(scene));
    }
}

void ParentScene::SetLoadingVisible(bool visible) {
    if (m_main_scene) {
        m_main_scene->SetLoadingVisible(visible);
    }
}

void ParentScene::SetDebugText(const std::string& text) {
    if (m_main_scene) {
        m_main_scene->SetDebugText(text);
    }
}

void ParentScene::SetText(const std::string& nodeName, const std::string& textId) {
    // Only an active node is found by name. Text on a hidden one has to be set through the
    // overload that takes the UiText.
    if (kel::SceneNode* node = kel::Engine::Get().FindActiveNode(nodeName)) {
        SetText(node->GetComponent<kel::UiText>(), textId);
    }
}

void ParentScene::SetText(kel::UiText* text, const std::string& textId) {
    if (text) {
        text->SetText(GlobalData::GetStringData(textId));
    }
}

void ParentScene::StartWindow(const std::string& text, int buttonNum, const std::array<std::string, 2>& buttonText) {
    if (m_purposeWindow) {
        m_purposeWindow->StartWindow(text, buttonNum, buttonText);
    }
}

void ParentScene::StartYNWindow(const std::string& text) {
    // The order fixes the answers: button 0 is yes and button 1 is no, as BaseUpdate reads them.
    StartWindow(text, 2, {GlobalData::GetStringData("ST_YES"), GlobalData::GetStringData("ST_NO")});
}

// Without a window the answer is 1, the no of StartYNWindow, so a caller that polls for a button
// does not wait for ever.
int ParentScene::GetWindowSelectButton() const { return m_purposeWindow ? m_purposeWindow->GetWindowSelectButton() : 1; }

bool ParentScene::IsBGMPlay() const { return m_main_scene && m_main_scene->IsBGMPlay(); }
void ParentScene::BGMPlay(int no) {
    if (m_main_scene) {
        m_main_scene->BGMPlay(no);
    }
}
void ParentScene::BGMPlay(const kel::AssetKey& clip) {
    if (m_main_scene) {
        m_main_scene->BGMPlay(clip);
    }
}
void ParentScene::BGMStop() {
    if (m_main_scene) {
        m_main_scene->BGMStop();
    }
}
void ParentScene::BGMPause(bool pause) {
    if (m_main_scene) {
        m_main_scene->BGMPause(pause);
    }
}
void ParentScene::BGMFadePlay(int no) {
    // A track that is playing or waiting to start is not started over, so the music carries on
    // when the next scene asks for the same number. After a stop the host's number is -1, and the
    // same track can start again.
    if (m_main_scene && no != m_main_scene->GetBgmNo()) {
        m_main_scene->BGMFadePlay(no, 0.5f);
    }
}
void ParentScene::BGMFadeStop() {
    if (m_main_scene) {
        m_main_scene->BGMFadeStop(0.5f);
    }
}
void ParentScene::SetBGMVolume(float volume) {
    if (m_main_scene) {
        m_main_scene->SetBGMVolume(volume);
    }
}
void ParentScene::SetSEVolume(float volume) {
    if (m_main_scene) {
        m_main_scene->SetSEVolume(volume);
    }
}
bool ParentScene::IsSePlay(int no) const { return m_main_scene && m_main_scene->IsSePlay(no); }
bool ParentScene::IsAllSePlay() const { return m_main_scene && m_main_scene->IsAllSePlay(); }
// A missing host looks the same as one whose channels are all busy.
int ParentScene::GetSeNo() const { return m_main_scene ? m_main_scene->GetSeNo() : -1; }
void ParentScene::SeAllLoopStop() {
    if (m_main_scene) {
        m_main_scene->SeAllLoopStop();
    }
}
void ParentScene::SEPlay(int no, const kel::AssetKey& clip) {
    if (m_main_scene) {
        m_main_scene->SEPlay(no, clip, false);
    }
}
// The first number is a channel, which is taken even if busy. The overloads without a channel look
// for an idle one and return false when nothing was played.
void ParentScene::SEPlay(int no, int seNo) {
    if (m_main_scene) {
        m_main_scene->SEPlay(no, seNo, false);
    }
}
bool ParentScene::SEPlay(const kel::AssetKey& clip) { return m_main_scene && m_main_scene->SEPlay(clip, false); }
bool ParentScene::SEPlay(int seNo, bool loop) { return m_main_scene && m_main_scene->SEPlay(seNo, loop); }
void ParentScene::KetteiSePlay() { SEPlay(GLOBAL_SE_OK_NO); }
void ParentScene::CancelSePlay() { SEPlay(GLOBAL_SE_CANCEL_NO); }
void ParentScene::CursorSePlay() { SEPlay(GLOBAL_SE_CURSOR_NO); }
void ParentScene::ClearSePlay() { SEPlay(GLOBAL_SE_CLEAR_NO); }
void ParentScene::PurposeWindowSePlay(int no) { SEPlay(no == 0 ? GLOBAL_SE_OK_NO : GLOBAL_SE_CANCEL_NO); }

void ParentScene::SetFps(int fps) {
    // Settings 0 to 3 become a wait of 1 to 4 display refreshes: at 60 Hz that is 60, 30, 20 or 15
    // frames a second. Clamping comes first, so the stored setting is in range too.
    fps = std::clamp(fps, 0, 3);
    GlobalData::SetFps(fps);
    kel::Engine::Get().GetBackend().SetVBlankWait(fps + 1);
}

void ParentScene::StartLoadData() {
    // CheckLoadData takes its answer from m_file, so it must be polled to its end before a save
    // puts another job there.
    m_file = std::make_unique<KelFile>();
    m_file->LoadFileData(GLOBAL_DATA_CONST::SAVE_DATA_FILE_NAME, SaveData::SAVE_FILE_BYTES_MAX);
}

void ParentScene::StartSaveData() {
    // While the file is locked nothing is written, and m_file keeps the job it had.
    if (GlobalData::IsSaveFileLocked()) {
        return;
    }
    // Replacing the handle does not cancel a save that is still running: that one finishes, and
    // this one is written after it.
    m_file = std::make_unique<KelFile>();
    m_file->SaveFileData(GLOBAL_DATA_CONST::SAVE_DATA_FILE_NAME, GlobalData::GetSaveBin());
}

int ParentScene::CheckLoadData() {
    // The answer is also "wait" when no load was ever started, so StartLoadData has to come first.
    if (!m_file || !m_file->IsEnd()) {
        return LOAD_RESULT_WAIT;
    }
    const auto& data = m_file->GetData();
    if (!data) {
        // No file is the normal case on a first start: it counts as OK and leaves the save data in
        // memory as it is. Other failures are kept apart from it, because there a file may exist
        // that a new game must not replace.
        if (m_file->IsMissing()) {
            return LOAD_RESULT_OK;
        }
        kel::DevLog("Save file unreadable: " + m_file->ErrorText());
        return LOAD_RESULT_UNREADABLE;
    }
    const auto record = SaveData::SaveDataFromByte(*data);
    // The bytes were read but do not form a record, which is a different result from a file that
    // could not be read.
    if (!record) {
        return LOAD_RESULT_BROKEN;
    }
    if (record->version > SaveData::VERSION) {
        // A later version of the game wrote it: this one cannot know what it holds.
        kel::DevLog("Save file unreadable: " + std::string(GLOBAL_DATA_CONST::SAVE_DATA_FILE_NAME) + " is of version " +
                    std::to_string(record->version) + ", newer than this game's " + std::to_string(SaveData::VERSION));
        return LOAD_RESULT_UNREADABLE;
    }
    record->version = SaveData::VERSION; // an older record is carried on in this version's format
    // Only a record that passed each check above gets here, so a failed load leaves the data in
    // memory untouched.
    GlobalData::SetSaveData(*record);
    return LOAD_RESULT_OK;
}

void ParentScene::MyBannerStart() {
    // Needs only the banner, so it works even where Start dropped the rest of the host.
    if (m_myBanner) {
        m_myBanner->BannerStart(HTML_ID, m_google, m_debug);
    }
}

void ParentScene::MyBannerStop() {
    if (m_myBanner) {
        m_myBanner->BannerStop();
    }
}
