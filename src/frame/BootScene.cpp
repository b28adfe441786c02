/*
 * Boots the game in steps that Update advances by at most one phase a frame: wait for the string
 * table, load the save file, tell the player of a save problem if there is one, then ask for the
 * title. The string table comes first because the save messages are looked up in it. The m_file
 * member serves the load and then the copy of a damaged save, so each phase polls whichever job
 * was started last.
 */
#include "BootScene.h"

#include "GlobalData.h"
#include "KelFile.h"
#include "MainSceneClass.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"

void BootScene::Reflect(kel::TypeBuilder& type) { ParentScene::Reflect(type); }

static const kel::ComponentRegistration<BootScene> g_bootScene("BootScene");

void BootScene::Start() {
    ParentScene::Start();
    if (m_main_scene) {
        m_main_scene->SetRelease();
    }
    GlobalData::Init();
    // Set before the font check, because StopBoot moves the phase on to ended and this line would
    // undo that.
    m_phase = BOOT_SCENE_INIT_PHASE;
    if (const std::string& problem = kel::Engine::Get().Fonts().Problem(); !problem.empty()) {
        // Every text would be invisible, this message window's too.
        StopBoot("fonts: " + problem);
    }
}

void BootScene::StopBoot(const std::string& reason) {
    kel::DevLog("Boot stopped: " + reason);
    kel::Engine::Get().GetPlatform().Quit(1);
    m_phase = BOOT_SCENE_ENDED_PHASE;
}

void BootScene::Update() {
    switch (m_phase) {
    case BOOT_SCENE_INIT_PHASE:
        if (GlobalData::IsLoad()) {
            SetText("InitText", "ST_TITLE003");
            StartLoadData();
            m_phase = BOOT_SCENE_LOAD_WAIT_PHASE;
        } else if (GlobalData::IsLoadFailed()) {
            // Without its texts the game can show nothing: end the run rather than hang.
            StopBoot("the string table is missing or broken");
        }
        break;
    case BOOT_SCENE_LOAD_WAIT_PHASE:
        switch (CheckLoadData()) {
        case LOAD_RESULT_OK:
            // The stored language can only be applied now that the record is loaded; -1 in it
            // means no choice was made, and the texts stay as they were split.
            if (GlobalData::IsLangChange()) {
                GlobalData::ChangeLanguage(GlobalData::GetLangChange());
            }
            m_phase = BOOT_SCENE_EXIT_BO_WAIT_PHASE;
            break;
        case LOAD_RESULT_BROKEN: KeepBrokenSave(); break;
        case LOAD_RESULT_UNREADABLE:
            GlobalData::LockSaveFile();
            ShowSaveMessage("ST_BOOT002");
            break;
        default: break;
        }
        break;
    case BOOT_SCENE_KEEP_BROKEN_PHASE:
        if (!m_file->IsEnd()) {
            break;
        }
        if (m_file->GetError() == 0) {
            ShowSaveMessage("ST_BOOT001");
        } else {
            // Without the copy the damaged file is all that is left of it: keep it as it is.
            kel::DevLog("Damaged save file not replaced, its copy failed: " + m_file->ErrorText());
            KelFile::TakeFirstWriteFailure(); // the message below is what the player is told of it
            GlobalData::LockSaveFile();
            ShowSaveMessage("ST_BOOT002");
        }
        break;
    case BOOT_SCENE_MESSAGE_PHASE: // the tap; a locked save file is not written
        if (GetWindowSelectButton() == 0) {
            StartSaveData();
            BlackOut(0.5f);
            m_phase = BOOT_SCENE_EXIT_BO_WAIT_PHASE;
        }
        break;
    case BOOT_SCENE_EXIT_BO_WAIT_PHASE:
        if (IsBWOIEnd()) {
            SetBGMVolume(GlobalData::GetBGM() ? 1.0f : 0.0f);
            SetSEVolume(GlobalData::GetSE() ? 1.0f : 0.0f);
            SetFps(GlobalData::GetFps());
            // The ended phase set right after this keeps later frames from asking for the title
            // again.
            NextScene(TITLE_SCENE_ID);
            m_phase = BOOT_SCENE_ENDED_PHASE;
        }
        break;
    default: break;
    }
}

void BootScene::KeepBrokenSave() {
    // Taken by value: the bytes belong to the old KelFile, which the assignment to m_file below
    // destroys.
    const std::vector<std::uint8_t> bytes = *m_file->GetData();
    kel::DevLog("Save file damaged (" + std::to_string(bytes.size()) + " bytes, a save has " +
                std::to_string(SaveData::SaveDataByteSize()) + "); keeping a copy as " + GLOBAL_DATA_CONST::BROKEN_SAVE_DATA_FILE_NAME);
    m_file = std::make_unique<KelFile>();
    m_file->SaveFileData(GLOBAL_DATA_CONST::BROKEN_SAVE_DATA_FILE_NAME, bytes);
    // The game goes on only once the copy has ended, since the tap on the message starts the save
    // that replaces the damaged file.
    m_phase = BOOT_SCENE_KEEP_BROKEN_PHASE;
}

// Looks the text up by its id, so it may run only after the string table has loaded; the message
// phase then waits for button 0.
void BootScene::ShowSaveMessage(const char* textId) {
    SetLoadingVisible(false);
    StartWindow(GlobalData::GetStringData(textId), 0);
    BWIn(0.5f);
    m_phase = BOOT_SCENE_MESSAGE_PHASE;
}
