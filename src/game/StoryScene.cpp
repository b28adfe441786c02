#include "StoryScene.h"

#include "frame/GlobalData.h"
#include "frame/MainSceneClass.h"
#include "frame/PurposeWindow.h"
#include "script/KelScript.h"

#include "engine/Engine.h"
#include "engine/Platform.h"

#include <cstdio>

namespace {

// Read in Start and again in later updates, so it has to stay unchanged while a story plays.
StoryScene::Request g_request;

// One record a line: a text's own line breaks are written as in the story source, "\n".
void Print(const std::string& record) {
    std::string line;
    for (char c : record) {
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    std::fputs((line + "\n").c_str(), stdout);
    // Flushed per record, so a reader on a pipe sees it at once and an abrupt exit loses none
    // already printed.
    std::fflush(stdout);
}

} // namespace

void StoryScene::Reflect(kel::TypeBuilder& type) { StorySceneBase::Reflect(type); }

static const kel::ComponentRegistration<StoryScene> g_storyScene("StoryScene");

void StoryScene::SetRequest(Request request) { g_request = std::move(request); }

bool StoryScene::IsBroken() const { return !m_script || m_script->IsBroken(); }

void StoryScene::Start() {
    StorySceneBase::Start();
    if (m_main_scene) {
        m_main_scene->SetRelease();
    }
    InitStory();
    // Set before the script starts, so that the first record is traced too.
    if (m_script && g_request.trace) {
        m_script->SetTraceFunc(Print);
    }
    GlobalData::Init(); // the review prompt's text is in the main string table
    m_phase = PHASE_TEXTS;
}

void StoryScene::Update() {
    BaseUpdate();
    switch (m_phase) {
    case PHASE_TEXTS:
        if (!m_script) {
            m_phase = PHASE_ENDED;
        } else if (GlobalData::IsLoad() || GlobalData::IsLoadFailed()) {
            PrepareStage();
            SetStoryLayer(true);
            m_script->SetScript(g_request.script, g_request.texts, nullptr);
            m_phase = PHASE_LOAD;
        }
        break;
    case PHASE_LOAD:
        if (m_script->IsScriptLoad()) {
            StartLoadedStory();
            m_phase = PHASE_PLAY;
        }
        break;
    case PHASE_PLAY:
        if (!m_script->IsStop()) {
            if (g_request.automatic) {
                PlayByItself();
            }
            break;
        }
        SetStoryLayer(false);
        if (g_request.trace) {
            Print(m_script->IsBroken() ? "story broken" : "story end");
        }
        kel::Engine::Get().GetPlatform().Quit();
        m_phase = PHASE_ENDED;
        break;
    default: break;
    }
}

// What a player tapping through would do: move on from every text, take the first choice and
// decline the review prompt.
void StoryScene::PlayByItself() {
    if (m_script->IsSelectWait()) {
        // The printed choice counts from 1, the button index from 0.
        Print("choose 1");
        m_script->OnSelectButtonClick(0);
    } else {
        m_script->TouchFunc();
    }
    // Looked at after the tap, so a prompt which that tap opened can be answered in the same
    // update.
    if (m_reviewCheck == -1 && m_purposeWindow) {
        m_purposeWindow->OnClickButton(2);
    }
}
