#include "GameMainScene.h"

#include "Answer.h"
#include "DetailWindow.h"
#include "ItemList.h"
#include "rooms/QuizBG.h"
#include "rooms/QuizData.h"
#include "Warp.h"
#include "rooms/BG045.h"

#include "frame/GlobalData.h"
#include "frame/KelFile.h"
#include "frame/MainSceneClass.h"
#include "frame/KelMain.h"
#include "memo/Memo.h"
#include "script/KelScript.h"
#include "ui/Menu.h"

#include "engine/AssetLoader.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneNode.h"
#include "engine/ScrollView.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"

namespace {

using FLAG = FLAG_ID;

bool Flag(FLAG flag) { return GlobalData::IsFlag(flag); }

std::string NumberedId(const char* prefix, int no) { return prefix + KelMain::KelNumberString(no, 3, 10); }

constexpr int MASK_STALL_ROOM = 5; // its second night's picture is drawn for the memo pad

std::string MemoFileName(int slot) { return "memo" + std::to_string(slot) + ".bin"; }

// The first step not yet done, in the order the answer pages follow; 0 before the first step.
int FirstMissingStep(FLAG first, std::initializer_list<FLAG> steps) {
    if (!Flag(first)) {
        return 0;
    }
    // Page 1 means the first step is done. With the next two done as well and the one after
    // missing, the count goes 1, 2, 3 and page 3 is returned. Flags set out of order further along
    // do not count, because the search stops at the first gap.
    int page = 1;
    for (FLAG step : steps) {
        if (!Flag(step)) {
            return page;
        }
        ++page;
    }
    // With everything done the result is the number of listed steps plus one, so the answer
    // content needs a page for that case too.
    return page;
}

} // namespace

void GameMainScene::Reflect(kel::TypeBuilder& type) {
    StorySceneBase::Reflect(type);
    type.Field("m_detailWindow", &GameMainScene::m_detailWindow);
    type.Field("m_itemList", &GameMainScene::m_itemList);
    type.Field("m_menu", &GameMainScene::m_menu);
    type.Field("m_leftButton", &GameMainScene::m_leftButton);
    type.Field("m_rightButton", &GameMainScene::m_rightButton);
    type.Field("m_backButton", &GameMainScene::m_backButton);
    type.Field("m_changeText", &GameMainScene::m_changeText);
    type.Field("m_memo", &GameMainScene::m_memo);
    type.Field("m_quiz", &GameMainScene::m_quiz);
    type.Field("m_clickNgObject", &GameMainScene::m_clickNgObject);
    type.Field("m_infoText", &GameMainScene::m_infoText);
    type.Field("m_card", &GameMainScene::m_card);
    type.Field("m_cardNumText", &GameMainScene::m_cardNumText);
    type.Field("m_answer", &GameMainScene::m_answer);
    type.Field("m_hintButton", &GameMainScene::m_hintButton);
    type.Field("m_warpBG", &GameMainScene::m_warpBG);
    type.Field("m_warpButtonGroup", &GameMainScene::m_warpButtonGroup);
    type.Field("m_warpContent", &GameMainScene::m_warpContent);
    type.Field("m_warpScroll", &GameMainScene::m_warpScroll);
    type.Field("m_skipImg", &GameMainScene::m_skipImg);
    type.Field("m_skipButton", &GameMainScene::m_skipButton);
    type.Handler("OnLRButtonClick", &GameMainScene::OnLRButtonClick);
    type.Handler("OnBackButtonClick", &GameMainScene::OnBackButtonClick);
    type.Handler("MenuButtonClick", &GameMainScene::MenuButtonClick);
    type.Handler("MemoButtonClick", &GameMainScene::MemoButtonClick);
    type.Handler("ToTitle", &GameMainScene::ToTitle);
    type.Handler("AnswerStart", &GameMainScene::AnswerStart);
    type.Handler("OnClickHintButton", &GameMainScene::OnClickHintButton);
    type.Handler("OnWarpButton", &GameMainScene::OnWarpButton);
    type.Handler("OnWarpOffButton", &GameMainScene::OnWarpOffButton);
    type.Handler("OnWarp", &GameMainScene::OnWarp);
    type.Handler("CloseDetailWindow", &GameMainScene::CloseDetailWindow);
    type.Handler("OnScriptSkip", &GameMainScene::OnScriptSkip);
    type.Handler("OnScriptSkipDown", &GameMainScene::OnScriptSkipDown);
    type.Handler("OnScriptSkipUp", &GameMainScene::OnScriptSkipUp);
}

static const kel::ComponentRegistration<GameMainScene> g_gameMainScene("GameMainScene");

// --- Start and the frame -------------------------------------------------------------------------

void GameMainScene::Start() {
    ParentScene::Start();
    kel::ScrollView* scroll = m_warpScroll ? m_warpScroll->Node().GetComponent<kel::ScrollView>() : nullptr;
    for (kel::SceneNode* group : m_warpButtonGroup) {
        for (std::size_t i = 0; group && i < group->ChildCount(); ++i) {
            if (auto* relay = group->Child(i)->GetComponent<WarpButtonEvent>()) {
                relay->SetData(scroll);
            }
        }
    }
    InitStory();
    BGMFadePlay(GlobalData::IsFlag(FLAG_ID_CLEAR) ? BGM_NIGHT2 : BGM_NIGHT1);
    static const char* const kLabels[] = {"ST_GAME002", "ST_MENU004", "ST_MENU022", "ST_MENU024"};
    for (std::size_t i = 0; i < m_changeText.size() && i < std::size(kLabels); ++i) {
        SetText(m_changeText[i], kLabels[i]);
    }
    kel::SetActive(m_warpBG, false);
    kel::SetActive(m_hintButton, false);
    if (m_detailWindow) {
        m_detailWindow->SetCloseSePlayFunc([this] { CancelSePlay(); });
    }
    m_phase = GAME_PARENT_SCENE_INIT_PHASE;
}

void GameMainScene::Update() {
    BaseUpdate();
    RunFileJobs();
    switch (m_phase) {
    case GAME_PARENT_SCENE_INIT_PHASE: {
        if (m_quiz && !m_quiz->HouseError().empty()) {
            // A house whose rooms point at rooms it lacks is not played at all.
            kel::DevLog("The house cannot be played: " + m_quiz->HouseError());
            BlackOut(0.5f);
            m_phase = GAME_PARENT_SCENE_END_BO_WAIT_PHASE;
            break;
        }
        if (m_quiz) {
            m_quiz->SetScene(this);
        }
        if (m_itemList) {
            m_itemList->SetScene(this);
        }
        if (m_detailWindow) {
            m_detailWindow->SetScene(this);
        }
        if (m_answer) {
            m_answer->SetScene(this);
        }
        const std::string answerKey = Flag(FLAG_ID_CLEAR) ? "Answer2" : "Answer1";
        kel::Engine::Get().Assets().Instantiate(
            answerKey, Node(),
            [this, answerKey](kel::SceneNode* content) {
                m_answerLoadEnd = true;
                if (!content) {
                    // The house plays on without the answer pages; the player is told which are gone.
                    kel::DevLog("Answer content missing: " + answerKey);
                    kel::Engine::Get().ReportBrokenAsset(answerKey);
                    return;
                }
                if (m_answer) {
                    m_answer->SetAnswerSub(*content);
                }
                m_answerObject = content;
            },
            this);
        RestoreItemsAndCards();
        kel::SetActive(m_card, Flag(FLAG_ID_CLEAR));
        SetCardText();
        m_memoSaveNo = 0;
        m_phase = GAME_PARENT_SCENE_MEMO_LOAD_PHASE;
        break;
    }
    case GAME_PARENT_SCENE_MEMO_LOAD_PHASE:
        m_file = std::make_unique<KelFile>();
        m_file->LoadFileData(MemoFileName(m_memoSaveNo), MemoFileBytes());
        m_phase = GAME_PARENT_SCENE_MEMO_READ_PHASE;
        break;
    case GAME_PARENT_SCENE_MEMO_READ_PHASE:
        if (!m_file || !m_file->IsEnd() || !m_answerLoadEnd) {
            break;
        }
        ReadMemoFile(m_memoSaveNo);
        if (m_memoSaveNo == Memo::MEMO_MAX - 1) {
            if (m_memo) {
                m_memo->SetBuffer();
            }
            m_phase = GAME_PARENT_SCENE_SHOW_ROOM_PHASE;
        } else {
            ++m_memoSaveNo;
            m_phase = GAME_PARENT_SCENE_MEMO_LOAD_PHASE;
        }
        break;
    case GAME_PARENT_SCENE_SHOW_ROOM_PHASE: {
        SetLoadingVisible(false);
        ClickNG(false);
        int room = GlobalData::GetBgNo();
        if (m_quiz && (room < 1 || room > m_quiz->RoomCount())) {
            // A save from elsewhere may name a room this house lacks; the entrance is always there.
            kel::DevLog("Saved room " + std::to_string(room) + " does not exist; starting at room 1");
            room = 1;
        }
        if (m_quiz) {
            m_quiz->ChangeBG(room);
        }
        if (!Flag(FLAG_ID_SCRIPT_001)) {
            RunScript(1);
        } else if (Flag(FLAG_ID_CLEAR) && !Flag(FLAG_ID_SCRIPT_SP_001)) {
            RunScript(8);
        } else {
            BWIn(0.5f);
            m_phase = GAME_PARENT_SCENE_BI_WAIT_PHASE;
        }
        break;
    }
    case GAME_PARENT_SCENE_BI_WAIT_PHASE:
        if (IsBWOIEnd()) {
            m_phase = GAME_PARENT_SCENE_WAIT_PHASE;
        }
        break;
    case GAME_PARENT_SCENE_WAIT_PHASE:
        if (m_cardNum > 10 && (!m_detailWindow || m_detailWindow->Status() == DetailWindow::DETAIL_STATUS_NON) &&
            !Flag(FLAG_ID_SCRIPT_SP_002)) {
            RunScript(9);
        }
        if (m_infoMaxTime > 0.0f) {
            m_infoTimer += kel::Engine::Get().DeltaTime();
            if (m_infoTimer >= m_infoMaxTime) {
                SetInfoText(0, 0.0f);
                m_infoMaxTime = 0.0f;
            }
        }
        break;
    case GAME_PARENT_SCENE_SCRIPT_WAIT_PHASE: BeginScript(); break;
    case GAME_PARENT_SCENE_SCRIPT_LOAD_PHASE:
        if (m_script->IsScriptLoad()) {
            StartLoadedStory();
            m_phase = GAME_PARENT_SCENE_SCRIPT_RUN_PHASE;
        }
        break;
    case GAME_PARENT_SCENE_SCRIPT_RUN_PHASE:
        if (m_script && !m_script->IsStop()) {
            if (m_scriptSkip && m_reviewCheck != -1) {
                m_script->TouchFunc();
            }
            break;
        }
        EndScript();
        break;
    case GAME_PARENT_SCENE_END_BO_WAIT_PHASE:
        if (!IsBWOIEnd()) {
            break;
        }
        if (m_answerObject) {
            if (!kel::Engine::Get().Assets().Release(*m_answerObject)) {
                kel::Engine::Get().Destroy(*m_answerObject);
            }
            m_answerObject = nullptr;
        }
        SetLoadingVisible(true);
        m_phase = GAME_PARENT_SCENE_TO_TITLE_PHASE;
        break;
    case GAME_PARENT_SCENE_TO_TITLE_PHASE:
        NextScene(TITLE_SCENE_ID);
        m_phase = GAME_PARENT_SCENE_LEAVING_PHASE;
        break;
    default: break;
    }
}

// --- Files ---------------------------------------------------------------------------------------

void GameMainScene::RunFileJobs() {
    // Replacing m_file while it is busy would drop the running job, so nothing new starts until it
    // has ended. This covers the memo loads of the start phases too.
    if (m_file && !m_file->IsEnd()) {
        return;
    }
    // Game data goes before memo pages; the return leaves the pages for a later frame.
    if (m_saveGameData) {
        StartSaveData();
        m_saveGameData = false;
        return;
    }
    if (!m_saveMemoData) {
        return;
    }
    // Pages the player has not changed keep their files, even one that could not be read.
    while (m_memoSaveNo < Memo::MEMO_MAX && !(m_memo && m_memo->IsPageChanged(m_memoSaveNo))) {
        ++m_memoSaveNo;
    }
    // At most one page is written per frame. If only page 2 changed, the loop moves the number
    // from 0 to 2, page 2 is written, and later frames search on from 3 until the request is
    // cleared.
    if (m_memoSaveNo < Memo::MEMO_MAX) {
        WriteMemoFile(m_memoSaveNo);
        ++m_memoSaveNo;
    }
    if (m_memoSaveNo >= Memo::MEMO_MAX) {
        m_saveMemoData = false;
    }
}

void GameMainScene::OnApplicationQuit() {
    StorySceneBase::OnApplicationQuit();
    for (int slot = 0; m_memo && slot < Memo::MEMO_MAX; ++slot) {
        if (m_memo->IsPageChanged(slot)) {
            WriteMemoFile(slot);
        }
    }
}

bool GameMainScene::HintPictureIn(int room) const { return Flag(FLAG_ID_CLEAR) && room == MASK_STALL_ROOM; }

void GameMainScene::StartMemoSave() {
    // Loading and saving share m_memoSaveNo, so it must be set back to 0 here. A call during a
    // save restarts the scan and so also catches pages changed behind the current position.
    m_saveMemoData = true;
    m_memoSaveNo = 0;
}

void GameMainScene::WriteMemoFile(int slot) {
    // m_memo is not null here, because RunFileJobs stops only at a page that the memo itself
    // reports as changed.
    const Memo::PixelArray& page = m_memo->GetBuffer(slot);
    if (page.empty()) {
        return; // a pad that could not start has no pages; the files on disk stay as they are
    }
    m_file = std::make_unique<KelFile>();
    m_file->SaveFileData(MemoFileName(slot), Memo::PageToFile(page));
}

// A memo file holds exactly one page, so it is read only up to that size.
std::size_t GameMainScene::MemoFileBytes() const {
    return m_memo ? Memo::PageFileBytes(m_memo->GetBuffer(0)) : 0;
}

// A page whose file is there but cannot be used stays blank, and the player is told; as it is not
// changed, the file stays.
void GameMainScene::ReadMemoFile(int slot) {
    Memo::PixelArray* page = m_memo ? &m_memo->GetBuffer(slot) : nullptr;
    const auto& data = m_file->GetData();
    if (!page || page->empty() || (!data && m_file->IsMissing())) {
        return; // no pad to fill, or nothing kept yet
    }
    if (!data) {
        kel::DevLog("Memo file unreadable, its page shown blank: " + m_file->ErrorText());
    } else if (!Memo::PageFromFile(*data, *page)) {
        kel::DevLog("Memo file " + MemoFileName(slot) + " has " + std::to_string(data->size()) + " bytes, a page " +
                    std::to_string(Memo::PageFileBytes(*page)) + "; its page shown blank");
    } else {
        return;
    }
    if (m_main_scene) {
        m_main_scene->TellUnusableFile(MemoFileName(slot));
    }
}

// --- Inventory and cards -------------------------------------------------------------------------

void GameMainScene::RestoreItemsAndCards() {
    struct Restore {
        ITEM_ID item;
        FLAG found;
        FLAG used;
    };
    static const Restore kItems[] = {
        {ITEM_ID_BALL1, FLAG_ID_BG028_ITEM_LEFT_UP, FLAG_ID_BG023_SET_ITEM1},
        {ITEM_ID_BALL2, FLAG_ID_BG028_ITEM_RIGHT_UP, FLAG_ID_BG023_SET_ITEM2},
        {ITEM_ID_BALL3, FLAG_ID_BG029_ITEM_LEFT_UP, FLAG_ID_BG023_SET_ITEM3},
        {ITEM_ID_OMEN1, FLAG_ID_BG028_ITEM_CENTER, FLAG_ID_BG004_SET_ITEM1},
        {ITEM_ID_OMEN2, FLAG_ID_BG028_ITEM_UP, FLAG_ID_BG004_SET_ITEM2},
        {ITEM_ID_EGG, FLAG_ID_BG028_ITEM_DOWN, FLAG_ID_BG010_SET_ITEM},
        {ITEM_ID_PICK, FLAG_ID_BG029_ITEM_DOWN, FLAG_ID_BG020_SET_ITEM},
        {ITEM_ID_GUN, FLAG_ID_BG029_ITEM_UP, FLAG_ID_BG041_SET_ITEM1},
    };
    for (const Restore& entry : kItems) {
        if (Flag(entry.found) && !Flag(entry.used)) {
            SetItemList(entry.item);
        }
    }
    if ((Flag(FLAG_ID_BG029_ITEM_CENTER) || Flag(FLAG_ID_BG032_ITEM_LEFT_DOWN)) &&
        !Flag(FLAG_ID_SCRIPT_004)) {
        SetItemList(ITEM_ID_SOURCE_SOLT);
    }
    if (!Flag(FLAG_ID_BG041_SET_ITEM2)) {
        for (FLAG piece : {FLAG_ID_BG032_ITEM_LEFT_UP, FLAG_ID_BG032_ITEM_RIGHT_UP,
                           FLAG_ID_BG032_ITEM_RIGHT_DOWN}) {
            if (Flag(piece)) {
                SetItemList(ITEM_ID_COLK);
            }
        }
    }
    if (Flag(FLAG_ID_BG029_ITEM_RIGHT_UP) && !Flag(FLAG_ID_SCRIPT_006)) {
        SetItemList(ITEM_ID_KONA);
    }
    if (Flag(FLAG_ID_BG029_ITEM_UP2) && !Flag(FLAG_ID_BG042_SET_ITEM)) {
        SetItemList(ITEM_ID_TAIHOU);
    }
    m_cardNum = 0;
    for (FLAG card : {FLAG_ID_BG028_ITEM_UP2, FLAG_ID_BG028_ITEM_CENTER2,
                      FLAG_ID_BG028_ITEM_DOWN2, FLAG_ID_BG029_ITEM_LEFT_UP2,
                      FLAG_ID_BG029_ITEM_RIGHT_UP2, FLAG_ID_BG029_ITEM_CENTER2,
                      FLAG_ID_BG029_ITEM_DOWN2, FLAG_ID_BG032_ITEM_RIGHT_UP2,
                      FLAG_ID_BG042_ITEM, FLAG_ID_BG009_ITEM, FLAG_ID_BG051_ITEM}) {
        if (Flag(card)) {
            ++m_cardNum;
        }
    }
}

void GameMainScene::SetCardText() {
    if (m_cardNumText) {
        m_cardNumText->SetText(std::to_string(m_cardNum));
    }
}

int GameMainScene::GetSelectItem() const { return m_itemList ? m_itemList->GetSelectId() : -1; }

void GameMainScene::SetItemList(ITEM_ID itemId) {
    if (m_itemList) {
        m_itemList->AddItemList(itemId);
    }
}

void GameMainScene::UnsetItemList(ITEM_ID itemId) {
    if (m_itemList) {
        m_itemList->DeleteItemList(itemId);
    }
}

ItemListObject* GameMainScene::GetItemListObject(int itemId) const {
    return m_itemList ? m_itemList->GetItemListObject(itemId) : nullptr;
}

void GameMainScene::AddCardNum() {
    // Only the count in memory changes. The caller has to set the card's flag as well, or the next
    // RestoreItemsAndCards will not count it.
    ++m_cardNum;
    SetCardText();
}

// --- The close-up window and the info line -------------------------------------------------------

bool GameMainScene::StartDetailWindow(ITEM_ID itemId) {
    // Refused while sliding out: StartWindow would swap the item but not reopen the window, and
    // the end of the slide would clear the id. Callers can tell from the false result that nothing
    // was shown.
    if (m_detailWindow && m_detailWindow->IsCloseAnim()) {
        return false;
    }
    SetInfoText(itemId, 0.0f);
    if (m_detailWindow) {
        m_detailWindow->StartWindow(itemId);
    }
    return true;
}

int GameMainScene::GetDetailWindowItemId() const { return m_detailWindow ? m_detailWindow->GetItemId() : -1; }

void GameMainScene::CloseDetailWindow(bool se) {
    SetInfoText(0, 0.0f);
    if (m_detailWindow) {
        m_detailWindow->EndWindow(se);
    }
}

// True only when the window is fully in, whereas IsDetailWindowOpen also covers both slides.
bool GameMainScene::IsDetailWindow() const { return m_detailWindow && m_detailWindow->IsDraw(); }

bool GameMainScene::IsDetailWindowOpen() const { return m_detailWindow && m_detailWindow->IsOpen(); }

// Number 0 clears the line. Every call replaces the earlier time limit as well as the text, so a
// limit of 0 also cancels a countdown in progress.
void GameMainScene::SetInfoText(int no, float maxTime) {
    m_infoTimer = 0.0f;
    m_infoMaxTime = maxTime;
    if (m_infoText) {
        m_infoText->SetText(no == 0 ? std::string() : GlobalData::GetStringData(NumberedId("ST_INFO_", no)));
    }
}

// --- Rooms and the view --------------------------------------------------------------------------

void GameMainScene::ChangeBG(int no) {
    if (m_quiz) {
        m_quiz->ChangeBG(no);
    }
    struct EntryStory {
        int room;
        FLAG played;
        int story;
    };
    static const EntryStory kEntryStories[] = {{12, FLAG_ID_SCRIPT_002, 2},
                                               {31, FLAG_ID_SCRIPT_003, 3},
                                               {47, FLAG_ID_SCRIPT_005, 5}};
    for (const EntryStory& entry : kEntryStories) {
        if (entry.room == no && !Flag(entry.played)) {
            RunScript(entry.story);
        }
    }
}

void GameMainScene::ClickNG(bool ng) { kel::SetActive(m_clickNgObject, ng); }

void GameMainScene::SetLeftButtonActive(bool active) { kel::SetActive(m_leftButton, active); }
void GameMainScene::SetRightButtonActive(bool active) { kel::SetActive(m_rightButton, active); }
void GameMainScene::SetBackButtonActive(bool active) { kel::SetActive(m_backButton, active); }
void GameMainScene::SetHintBtn(int) { kel::SetActive(m_hintButton, false); }

void GameMainScene::OnLRButtonClick(bool left) {
    if (m_quiz) {
        m_quiz->OnLRButtonClick(left);
    }
}

void GameMainScene::OnBackButtonClick() {
    if (m_quiz) {
        m_quiz->OnBackButtonClick();
    }
}

void GameMainScene::MenuButtonClick() {
    KetteiSePlay();
    if (m_menu) {
        m_menu->MenuStart(this, true);
    }
    DrawMenuBackdrop(true);
}

void GameMainScene::MenuEnd() { DrawMenuBackdrop(false); }

void GameMainScene::DrawMenuBackdrop(bool draw) {
    // The cast gives null for any other kind of room, so only a BG045 reacts to the menu.
    if (auto* tower = m_quiz ? dynamic_cast<BG045*>(m_quiz->GetBG()) : nullptr) {
        tower->MenuDraw(draw);
    }
}

void GameMainScene::MemoButtonClick() {
    KetteiSePlay();
    if (m_memo && m_quiz) {
        m_memo->MemoStart(m_quiz->GetBgNo());
    }
}

void GameMainScene::ToTitle() {
    // Ignored during loading, fades and stories, which also makes a second press harmless once the
    // black-out has begun.
    if (m_phase != GAME_PARENT_SCENE_WAIT_PHASE && m_phase != GAME_PARENT_SCENE_END_ANIM_WAIT_PHASE) {
        return;
    }
    SeAllLoopStop();
    KetteiSePlay();
    BlackOut(0.5f);
    m_phase = GAME_PARENT_SCENE_END_BO_WAIT_PHASE;
}

// --- Answers, hints and warp ---------------------------------------------------------------------

int GameMainScene::AnswerPage() {
    if (!Flag(FLAG_ID_CLEAR)) {
        return FirstMissingStep(
            FLAG_ID_BG028_ITEM_DOWN,
            {FLAG_ID_BG028_ITEM_CENTER, FLAG_ID_BG028_ITEM_UP, FLAG_ID_BG023_SET_ITEM1,
             FLAG_ID_BG029_ITEM_DOWN, FLAG_ID_BG052_CLEAR, FLAG_ID_BG023_SET_ITEM2,
             FLAG_ID_BG029_ITEM_UP, FLAG_ID_BG032_ITEM_LEFT_DOWN,
             FLAG_ID_BG029_ITEM_CENTER, FLAG_ID_BG023_SET_ITEM3,
             FLAG_ID_BG029_ITEM_RIGHT_UP, FLAG_ID_BG032_ITEM_RIGHT_UP,
             FLAG_ID_BG032_ITEM_LEFT_UP, FLAG_ID_BG032_ITEM_RIGHT_DOWN});
    }
    return FirstMissingStep(
        FLAG_ID_BG028_ITEM_DOWN2,
        {FLAG_ID_BG028_ITEM_UP2, FLAG_ID_BG029_ITEM_DOWN2, FLAG_ID_BG028_ITEM_CENTER2,
         FLAG_ID_BG051_ITEM, FLAG_ID_BG029_ITEM_LEFT_UP2, FLAG_ID_BG029_ITEM_CENTER2,
         FLAG_ID_BG029_ITEM_RIGHT_UP2, FLAG_ID_BG032_ITEM_RIGHT_UP2, FLAG_ID_BG042_ITEM});
}

void GameMainScene::AnswerStart() {
    if (m_answer) {
        // The page is worked out at each opening, so it follows progress made since the last one.
        m_answer->DrawStart(AnswerPage());
    }
}

void GameMainScene::OnClickHintButton() {
    KetteiSePlay();
    const int room = m_quiz ? m_quiz->GetBgNo() : 0;
    for (std::size_t i = 0; i < m_hintBGNo.size(); ++i) {
        // The position in m_hintBGNo, not the room number, selects the text: a match at index 2
        // uses number 3.
        if (m_hintBGNo[i] == room) {
            StartWindow(GlobalData::GetStringData(NumberedId("ST_HINT_", static_cast<int>(i) + 1)), 0);
        }
    }
}

void GameMainScene::OnWarpButton() {
    KetteiSePlay();
    // Opens on the first group again, whichever was showing when the warp view was last closed.
    for (std::size_t i = 0; i < m_warpButtonGroup.size(); ++i) {
        kel::SetActive(m_warpButtonGroup[i], i == 0);
    }
    if (m_warpContent) {
        m_warpContent->SetSize({m_warpContent->Size().x, 340.0f});
    }
    kel::SetActive(m_warpBG, true);
}

void GameMainScene::OnWarpOffButton() {
    CancelSePlay();
    kel::SetActive(m_warpBG, false);
}

void GameMainScene::OnWarp(int no) {
    KetteiSePlay();
    // Goes through ChangeBG and not straight to the quiz, so a room reached by warp still triggers
    // its entry story.
    ChangeBG(no);
    kel::SetActive(m_warpBG, false);
}

// --- Stories -------------------------------------------------------------------------------------

void GameMainScene::StartScript(int no) { RunScript(no); }

// Only notes the request; BeginScript picks it up when Update next sees the phase. A second call
// before then replaces the first.
void GameMainScene::RunScript(int no) {
    m_scriptNo = no;
    m_phase = GAME_PARENT_SCENE_SCRIPT_WAIT_PHASE;
}

void GameMainScene::BeginScript() {
    if (GlobalData::IsScriptSkip() || !m_script) {
        m_phase = GAME_PARENT_SCENE_SCRIPT_RUN_PHASE;
        return;
    }
    m_scriptSkip = false;
    m_reviewCheck = -2;
    PrepareStage();
    SetStoryLayer(true);
    kel::SetActive(m_skipButton, true);
    m_script->SetScript("adv" + std::to_string(m_scriptNo), "text" + std::to_string(m_scriptNo), nullptr);
    m_phase = GAME_PARENT_SCENE_SCRIPT_LOAD_PHASE;
}

void GameMainScene::EndScript() {
    if (!GlobalData::IsScriptSkip() && m_script) {
        SetStoryLayer(false);
        kel::SetActive(m_skipButton, false);
    }
    m_phase = GAME_PARENT_SCENE_WAIT_PHASE;
    switch (m_scriptNo) {
    case 1:
        GlobalData::SetFlag(FLAG_ID_SCRIPT_001);
        if (m_menu) {
            m_menu->InfoStart(this);
        }
        BWIn(0.5f);
        break;
    case 2: GlobalData::SetFlag(FLAG_ID_SCRIPT_002); break;
    case 3: GlobalData::SetFlag(FLAG_ID_SCRIPT_003); break;
    case 4: GlobalData::SetFlag(FLAG_ID_SCRIPT_004); break;
    case 5: GlobalData::SetFlag(FLAG_ID_SCRIPT_005); break;
    case 6: GlobalData::SetFlag(FLAG_ID_SCRIPT_006); break;
    case 7:
        if (GlobalData::IsScriptSkip()) {
            BlackOut(0.5f);
        }
        GlobalData::SetFlag(FLAG_ID_CLEAR);
        m_phase = GAME_PARENT_SCENE_END_BO_WAIT_PHASE;
        break;
    case 8:
        GlobalData::SetFlag(FLAG_ID_SCRIPT_SP_001);
        BWIn(0.5f);
        break;
    case 9: GlobalData::SetFlag(FLAG_ID_SCRIPT_SP_002); break;
    default: break;
    }
    m_saveGameData = true;
}

void GameMainScene::StoryChangeRoom(int room) {
    // Room numbers run from 1 to RoomCount; a request outside that range leaves the view as it is.
    if (m_quiz && room >= 1 && room <= m_quiz->RoomCount()) {
        ChangeBG(room);
    }
}

void GameMainScene::OnScriptSkip() {
    // A toggle, read by phase 602 on each frame, so a second press returns to normal reading.
    m_scriptSkip = !m_scriptSkip;
    KetteiSePlay();
}

void GameMainScene::TintSkipButton(float red, float blue) {
    const auto tint = [red, blue](kel::Graphic* graphic) {
        if (graphic) {
            // Green stays full and the current alpha is kept, so tinting does not disturb a fade.
            graphic->SetColor({red, 1.0f, blue, graphic->GetColor().a});
        }
    };
    // Entry 0 is the label that belongs with the skip images; the other labels keep their colour.
    if (!m_changeText.empty()) {
        tint(m_changeText[0]);
    }
    for (kel::UiImage* image : m_skipImg) {
        tint(image);
    }
}

void GameMainScene::OnScriptSkipDown() { TintSkipButton(207.0f / 255.0f, 247.0f / 255.0f); }

// Red and blue at 1 undo the pressed tint and give plain white.
void GameMainScene::OnScriptSkipUp() { TintSkipButton(1.0f, 1.0f); }
