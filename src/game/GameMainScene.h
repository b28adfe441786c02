#pragma once

#include "ItemId.h"

#include "StorySceneBase.h"
#include "rooms/RoomHost.h"

#include "memo/MemoHost.h"

#include <array>
#include <vector>

namespace kel {
class SceneNode;
class UiImage;
class UiText;
} // namespace kel
class Answer;
class DetailWindow;
class ItemList;
class ItemListObject;
class Memo;
class Menu;
class QuizData;
class WarpScroll;

// The play scene: wires the house, the inventory, the close-up window, the answers, the warp list
// and the story engine together; restores the inventory from the flags, loads the memo pages, shows
// the saved room, runs the stories at their fixed points and writes the save and memo files.
// It is the rooms' host: they reach everything else only through its services.
class GameMainScene : public StorySceneBase, public MemoHost, public RoomHost {
public:
    // The phases; those counted on from a named one (51, 52, 310, 311, 601, 602) have names of
    // their own here too.
    enum GAME_PARENT_SCENE_PHASE {
        GAME_PARENT_SCENE_INIT_PHASE = 0,
        GAME_PARENT_SCENE_BI_WAIT_PHASE = 10,
        GAME_PARENT_SCENE_MEMO_LOAD_PHASE = 50,
        GAME_PARENT_SCENE_MEMO_READ_PHASE = 51,   // a memo file's load has ended
        GAME_PARENT_SCENE_SHOW_ROOM_PHASE = 52,   // every memo page is in: the saved room, a story
        GAME_PARENT_SCENE_WAIT_PHASE = 100,
        GAME_PARENT_SCENE_END_ANIM_WAIT_PHASE = 200,
        GAME_PARENT_SCENE_ALL_END_ANIM_WAIT_PHASE = 250,
        GAME_PARENT_SCENE_END_BO_WAIT_PHASE = 300,
        GAME_PARENT_SCENE_TO_TITLE_PHASE = 310,   // asks for the title
        GAME_PARENT_SCENE_LEAVING_PHASE = 311,    // until the scene is unloaded
        GAME_PARENT_SCENE_RETRY_BO_WAIT_PHASE = 400,
        GAME_PARENT_SCENE_NEXT_BO_WAIT_PHASE = 500,
        GAME_PARENT_SCENE_SCRIPT_WAIT_PHASE = 600,
        GAME_PARENT_SCENE_SCRIPT_LOAD_PHASE = 601, // the story loads
        GAME_PARENT_SCENE_SCRIPT_RUN_PHASE = 602,  // the story runs, or its end effects follow
    };
    static constexpr int HINT_ROOM_COUNT = 21;

    void Start() override;
    void Update() override;
    // Closing keeps the save record and every memo page drawn on since the house was entered.
    void OnApplicationQuit() override;

    // Services for the rooms, the inventory and the close-up window.
    void ChangeBG(int no) override;
    void ClickNG(bool ng) override;
    void StartScript(int no) override;
    void SetInfoText(int no, float maxTime) override;
    int GetSelectItem() const override;
    void SetItemList(ITEM_ID itemId) override;
    void UnsetItemList(ITEM_ID itemId) override;
    ItemListObject* GetItemListObject(int itemId) const;
    int GetCardNum() const { return m_cardNum; }
    void AddCardNum() override;
    bool StartDetailWindow(ITEM_ID itemId) override;
    int GetDetailWindowItemId() const override;
    void CloseDetailWindow(bool se) override;
    bool IsDetailWindow() const;
    bool IsDetailWindowOpen() const;
    void StartSaveData() override { ParentScene::StartSaveData(); }
    void StartGameSave() override { m_saveGameData = true; }
    void StartMemoSave() override;
    ParentScene& MemoScene() override { return *this; }
    // The mask stall's hidden picture, on the second night.
    bool HintPictureIn(int room) const override;
    void StartWhiteOut(float seconds) override { WhiteOut(seconds); }
    void StartBlackOut(float seconds) { BlackOut(seconds); }
    void StartBWIn(float seconds) override { BWIn(seconds); }
    bool CheckBWOIEnd() const override { return IsBWOIEnd(); }
    void StartYNWindow(const std::string& text) override { ParentScene::StartYNWindow(text); }
    int GetWindowSelectButton() const override { return ParentScene::GetWindowSelectButton(); }
    void SetLeftButtonActive(bool active) override;
    void SetRightButtonActive(bool active) override;
    void SetBackButtonActive(bool active) override;
    void SetHintBtn(int no) override;
    using ParentScene::SEPlay;
    bool SEPlay(int seNo, bool loop = false) override { return ParentScene::SEPlay(seNo, loop); }
    bool SEPlay(const kel::AssetKey& clip) override { return ParentScene::SEPlay(clip); }
    void SeAllLoopStop() override { ParentScene::SeAllLoopStop(); }
    void KetteiSePlay() override { ParentScene::KetteiSePlay(); }
    void CursorSePlay() override { ParentScene::CursorSePlay(); }
    void ClearSePlay() override { ParentScene::ClearSePlay(); }

    // The scene's buttons.
    void OnLRButtonClick(bool left);
    void OnBackButtonClick();
    void MenuButtonClick();
    void MenuEnd() override;
    void MemoButtonClick();
    void ToTitle();
    void AnswerStart();
    void OnClickHintButton();
    void OnWarpButton();
    void OnWarpOffButton();
    void OnWarp(int no);
    bool IsPlayScene() const override { return true; }
    void OnScriptSkip();
    void OnScriptSkipDown();
    void OnScriptSkipUp();

    // The answer page for the progress so far.
    static int AnswerPage();

    int Phase() const { return m_phase; }
    int ScriptNo() const { return m_scriptNo; }
    bool IsMemoSaving() const { return m_saveMemoData; }
    QuizData* Quiz() const { return m_quiz; }
    ItemList* Items() const { return m_itemList; }
    DetailWindow* Window() const { return m_detailWindow; }
    Memo* MemoPad() const { return m_memo; }

    static void Reflect(kel::TypeBuilder& type);

private:
    void RunFileJobs();
    void WriteMemoFile(int slot);
    void ReadMemoFile(int slot);
    std::size_t MemoFileBytes() const;
    void RestoreItemsAndCards();
    void SetCardText();
    void RunScript(int no);
    void BeginScript();
    void EndScript();
    void StoryChangeRoom(int room) override;
    void TintSkipButton(float red, float blue);
    // The tower top shows the lanterns behind the menu while it is open there.
    void DrawMenuBackdrop(bool draw);

    int m_phase = GAME_PARENT_SCENE_INIT_PHASE;
    DetailWindow* m_detailWindow = nullptr;
    ItemList* m_itemList = nullptr;
    Menu* m_menu = nullptr;
    kel::SceneNode* m_leftButton = nullptr;
    kel::SceneNode* m_rightButton = nullptr;
    kel::SceneNode* m_backButton = nullptr;
    std::vector<kel::UiText*> m_changeText;
    Memo* m_memo = nullptr;
    QuizData* m_quiz = nullptr;
    kel::SceneNode* m_clickNgObject = nullptr;
    kel::UiText* m_infoText = nullptr;
    kel::SceneNode* m_card = nullptr;
    kel::UiText* m_cardNumText = nullptr;
    Answer* m_answer = nullptr;
    kel::SceneNode* m_hintButton = nullptr;
    kel::SceneNode* m_warpBG = nullptr;
    std::vector<kel::SceneNode*> m_warpButtonGroup;
    kel::SceneNode* m_warpContent = nullptr;
    WarpScroll* m_warpScroll = nullptr;
    std::vector<kel::UiImage*> m_skipImg;
    kel::SceneNode* m_skipButton = nullptr; // shown with the story layer
    kel::SceneNode* m_answerObject = nullptr;
    bool m_answerLoadEnd = false; // the answer template has loaded, or failed to
    int m_cardNum = 0;
    bool m_saveGameData = false;
    bool m_saveMemoData = false;
    int m_scriptNo = -1;
    int m_memoSaveNo = 0;
    std::array<int, HINT_ROOM_COUNT> m_hintBGNo{8, 12, 13, 14, 26, 27, 28, 29, 39, 42, 36,
                                                49, 50, 51, 52, 53, 55, 56, 57, 58, 20};
    float m_infoTimer = 0.0f;
    float m_infoMaxTime = 0.0f;
};
