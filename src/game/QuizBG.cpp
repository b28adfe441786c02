/*
 * Runs the behaviour that rooms share: drawers and boxes that are tapped or open by themselves,
 * locks that collect input, and the timed sequence for using an item. Rooms pass the scene, flags
 * and nodes into the drawer and box helpers on each call, so those helpers store little more than
 * an open number, a phase and a timer. What was taken or unlocked is read from the global flags.
 * The delayed openings and the use-item sequence advance only when their Update is called, one
 * frame's time per call.
 */
#include "QuizBG.h"

#include "GameMainScene.h"
#include "ItemObjects.h"

#include "engine/AnimController.h"
#include "engine/Engine.h"
#include "engine/SceneNode.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"

namespace {

float FrameTime() { return kel::Engine::Get().DeltaTime(); }

// FLAG_ID_NON stands for "no flag" in the helpers' parameters, so it must not reach SetFlag.
void SetFlagUnlessNone(GlobalData::FLAG_ID flag) {
    if (flag != GlobalData::FLAG_ID_NON) {
        GlobalData::SetFlag(flag);
    }
}

// No flag counts as not set here, while the lock checks below treat a missing clear flag as
// unlocked.
bool FlagSet(GlobalData::FLAG_ID flag) { return flag != GlobalData::FLAG_ID_NON && GlobalData::IsFlag(flag); }

} // namespace

// --- Drawers -------------------------------------------------------------------------------------

void QuizBG::HikidashiData::Reset() {
    m_openFlag = 0;
    m_phase = 0;
    m_timer = 0.0f;
}

// Stores the drawer's number as the phase, so Update knows which one to open; 0 means idle, so
// openNo has to be non-zero.
void QuizBG::HikidashiData::SetAutoOpen(int openNo) {
    m_phase = openNo;
    m_timer = 0.0f;
}

// Takes the content out: a getItemId of ITEM_ID_NON means the content is a card, which is counted
// instead of listed. The flag is set first, so the calls that follow already find the item marked
// as taken.
void QuizBG::HikidashiData::GetItem(GameMainScene& scene, FLAG_ID getFlagId, kel::SceneNode* getItemNode,
                                    ITEM_ID detailItemId, ITEM_ID getItemId) {
    SetFlagUnlessNone(getFlagId);
    kel::SetActive(getItemNode, false);
    if (getItemId != ITEM_ID_NON) {
        scene.SetItemList(getItemId);
    } else {
        scene.AddCardNum();
    }
    scene.StartSaveData();
    scene.StartDetailWindow(detailItemId);
}

// Handles a tap on one drawer. One object can serve several drawers that are told apart by openNo,
// which must not be 0 because that marks "all closed". Returns true when the tap took an item,
// asked for the close-up window or changed the room, and false when it merely opened or closed the
// drawer or had no effect.
bool QuizBG::HikidashiData::Hikidashi(GameMainScene& scene, int openNo, FLAG_ID getFlagId, FLAG_ID clearFlagId,
                                      kel::SceneNode* getItemNode, kel::SceneNode* openItemObject,
                                      ITEM_ID detailItemId, GLOBAL_SE_DEFINE openSe, GLOBAL_SE_DEFINE closeSe,
                                      ITEM_ID getItemId, int notClearMoveBg,
                                      const std::vector<kel::SceneNode*>* otherOpenItemObject, QuizBG* resetBG,
                                      int clearMoveBg) {
    const bool holdsItem = getFlagId != GlobalData::FLAG_ID_NON;
    const bool itemTaken = FlagSet(getFlagId);
    if (m_openFlag == openNo) {
        // An open drawer without an item offers its close-up first, then its room change; with
        // neither, the tap closes it.
        if (!holdsItem) {
            if (detailItemId != ITEM_ID_NON) {
                scene.StartDetailWindow(detailItemId);
                return true;
            }
            if (clearMoveBg != 0) {
                scene.ChangeBG(clearMoveBg);
                return true;
            }
        } else if (!itemTaken) {
            if (resetBG) {
                resetBG->NumberReset();
            }
            GetItem(scene, getFlagId, getItemNode, detailItemId, getItemId);
            return true;
        }
        if (closeSe != GLOBAL_SE_NON_NO) {
            scene.SEPlay(closeSe);
        }
        m_openFlag = 0;
        kel::SetActive(openItemObject, false);
        return false;
    }
    const bool unlocked = clearFlagId == GlobalData::FLAG_ID_NON || GlobalData::IsFlag(clearFlagId);
    if (unlocked) {
        // A drawer whose item has been taken does not open again, though one still open can be
        // closed.
        if (!holdsItem || !itemTaken) {
            scene.SEPlay(openSe);
            m_openFlag = openNo;
            kel::SetActive(openItemObject, true);
            // Opening replaces the stored number, so the pictures of the other drawers have to be
            // hidden to match.
            if (otherOpenItemObject) {
                for (kel::SceneNode* other : *otherOpenItemObject) {
                    kel::SetActive(other, false);
                }
            }
        }
        return false;
    }
    // Still locked: the tap leads to the given room, if there is one.
    if (notClearMoveBg != 0) {
        scene.ChangeBG(notClearMoveBg);
        return true;
    }
    return false;
}

// Finishes an opening begun by SetAutoOpen once half a second has passed, then sets the phase back
// to 0 so it happens once. It has to be called every frame while waiting.
void QuizBG::HikidashiData::Update(GameMainScene& scene, kel::SceneNode* openObject, FLAG_ID setFlag,
                                   GLOBAL_SE_DEFINE se) {
    if (m_phase == 0) {
        return;
    }
    m_timer += FrameTime();
    if (m_timer < 0.5f) {
        return;
    }
    if (se != GLOBAL_SE_NON_NO) {
        scene.SEPlay(se);
    }
    m_openFlag = m_phase;
    kel::SetActive(openObject, true);
    SetFlagUnlessNone(setFlag);
    scene.StartSaveData();
    scene.ClickNG(false);
    m_phase = 0;
}

// --- Boxes ---------------------------------------------------------------------------------------

void QuizBG::BoxData::Reset() {
    m_phase = 0;
    m_timer = 0.0f;
}

void QuizBG::BoxData::SetAutoOpen() {
    m_phase = 1;
    m_timer = 0.0f;
}

// Checks the lock first, then the item, then the close-up or room change. Unlike a drawer, a box
// keeps no open state: once its item is taken, further taps return false. An unlocked box without
// an item returns true in any case.
bool QuizBG::BoxData::Hikidashi(GameMainScene& scene, FLAG_ID getFlagId, FLAG_ID clearFlagId,
                                kel::SceneNode* getItemNode, ITEM_ID detailItemId, ITEM_ID getItemId,
                                int notClearMoveBg, int clearMoveBg, QuizBG* resetBG) {
    if (clearFlagId != GlobalData::FLAG_ID_NON && !GlobalData::IsFlag(clearFlagId)) {
        if (notClearMoveBg != 0) {
            scene.ChangeBG(notClearMoveBg);
            return true;
        }
        return false;
    }
    if (getFlagId != GlobalData::FLAG_ID_NON) {
        if (GlobalData::IsFlag(getFlagId)) {
            return false;
        }
        if (resetBG) {
            resetBG->NumberReset();
        }
        HikidashiData::GetItem(scene, getFlagId, getItemNode, detailItemId, getItemId);
        return true;
    }
    if (detailItemId != ITEM_ID_NON) {
        scene.StartDetailWindow(detailItemId);
    } else if (clearMoveBg != 0) {
        scene.ChangeBG(clearMoveBg);
    }
    return true;
}

// Works like the drawer's delayed opening, but objActive can also hide the node instead of showing
// it.
void QuizBG::BoxData::Update(GameMainScene& scene, kel::SceneNode* openObject, FLAG_ID setFlag, bool objActive) {
    if (m_phase == 0) {
        return;
    }
    m_timer += FrameTime();
    if (m_timer < 0.5f) {
        return;
    }
    scene.KetteiSePlay();
    kel::SetActive(openObject, objActive);
    SetFlagUnlessNone(setFlag);
    scene.StartSaveData();
    scene.ClickNG(false);
    m_phase = 0;
}

// --- Wheel locks ---------------------------------------------------------------------------------

QuizBG::QuizSelectData::QuizSelectData(std::vector<kel::UiText*> text, std::optional<std::vector<std::string>> q)
    : m_text(std::move(text)), m_num(m_text.size(), 0), m_q(std::move(q)) {}

// One word list per wheel; Show and ValueCount look at these lists before the shared one. The
// values are sized from the member, since the parameter has already been moved from.
QuizBG::QuizSelectData::QuizSelectData(std::vector<kel::UiText*> text, std::vector<std::vector<std::string>> qq)
    : m_text(std::move(text)), m_num(m_text.size(), 0), m_qq(std::move(qq)) {}

// Leaves the labels empty, which is how the other methods recognise a picture lock.
QuizBG::QuizSelectData::QuizSelectData(std::vector<kel::SceneNode*> qImage)
    : m_qImage(std::move(qImage)), m_num(m_qImage.size(), 0) {}

// Only the stored values go back to 0; Reset has to follow for the wheels to show it.
void QuizBG::QuizSelectData::NumberReset() { std::fill(m_num.begin(), m_num.end(), 0); }

// Redraws the wheels from their current values without changing them.
void QuizBG::QuizSelectData::Reset() {
    for (std::size_t wheel = 0; wheel < m_num.size(); ++wheel) {
        Show(wheel);
    }
}

// How many values a wheel runs through before it wraps; without word lists these are the ten
// digits. A missing picture node or word list gives 0, which holds the wheel at 0.
std::size_t QuizBG::QuizSelectData::ValueCount(std::size_t wheel) const {
    if (m_text.empty()) {
        return m_qImage[wheel] ? m_qImage[wheel]->ChildCount() : 0;
    }
    if (m_qq) {
        return wheel < m_qq->size() ? (*m_qq)[wheel].size() : 0;
    }
    return m_q ? m_q->size() : 10;
}

void QuizBG::QuizSelectData::Show(std::size_t wheel) {
    const int value = m_num[wheel];
    if (m_text.empty()) {
        if (kel::SceneNode* pictures = m_qImage[wheel]) {
            for (std::size_t child = 0; child < pictures->ChildCount(); ++child) {
                pictures->Child(child)->SetActive(static_cast<int>(child) == value);
            }
        }
        return;
    }
    kel::UiText* label = m_text[wheel];
    if (!label) {
        return;
    }
    // A value beyond the end of its list shows as empty text.
    const auto word = [value](const std::vector<std::string>& words) {
        return static_cast<std::size_t>(value) < words.size() ? words[static_cast<std::size_t>(value)] : std::string();
    };
    if (m_qq) {
        label->SetText(wheel < m_qq->size() ? word((*m_qq)[wheel]) : std::string());
    } else if (m_q) {
        label->SetText(word(*m_q));
    } else {
        label->SetText(std::to_string(value));
    }
}

void QuizBG::QuizSelectData::OnClick(int no) {
    if (no < 0 || static_cast<std::size_t>(no) >= m_num.size()) {
        return;
    }
    const auto wheel = static_cast<std::size_t>(no);
    // Steps first, then wraps: a digit wheel at 9 becomes 10, which reaches the count of 10 and
    // returns to 0.
    ++m_num[wheel];
    if (static_cast<std::size_t>(m_num[wheel]) >= ValueCount(wheel)) {
        m_num[wheel] = 0;
    }
    Show(wheel);
}

// --- Sequence locks ------------------------------------------------------------------------------

void QuizBG::QuizRenzokuData::NumberReset() { std::fill(m_num.begin(), m_num.end(), -1); }

// Puts the newest press in front and drops the oldest. With length 3, the presses 2, 5, 7, 1 leave
// 1, 7, 5.
void QuizBG::QuizRenzokuData::OnClick(int no) {
    // Without this check, size() - 1 would wrap around to a huge index.
    if (m_num.empty()) {
        return;
    }
    // Runs from the back so that each entry is copied before it is overwritten.
    for (std::size_t k = m_num.size() - 1; k > 0; --k) {
        m_num[k] = m_num[k - 1];
    }
    m_num[0] = no;
}

// --- The room ------------------------------------------------------------------------------------

void QuizBG::Reflect(kel::TypeBuilder& type) {
    type.Field("m_leftBg", &QuizBG::m_leftBg);
    type.Field("m_rightBg", &QuizBG::m_rightBg);
    type.Field("m_backBg", &QuizBG::m_backBg);
}

void QuizBG::Start() { SetItemData(); }

// Collects the item objects once. Start, SetScene and StartDraw all call it, so they work in
// whatever order they come; the optional tells "not collected yet" from "no items".
void QuizBG::SetItemData() {
    if (m_itemData) {
        return;
    }
    m_itemData.emplace();
    if (kel::SceneNode* items = Node().FindPath("Item")) {
        for (std::size_t i = 0; i < items->ChildCount(); ++i) {
            // A child without the component is stored as null, so that positions in the list match
            // the child order; users of the list have to check for null.
            m_itemData->push_back(items->Child(i)->GetComponent<ItemMainObject>());
        }
    }
}

void QuizBG::SetScene(GameMainScene* scene) {
    m_scene = scene;
    SetItemData();
    for (ItemMainObject* item : *m_itemData) {
        if (item) {
            item->SetScene(scene);
        }
    }
}

void QuizBG::StartDraw() {
    SetItemData();
    for (ItemMainObject* item : *m_itemData) {
        if (item) {
            item->StartDraw();
        }
    }
}

void QuizBG::StartAnimTrigger(const std::string& trig) {
    if (auto* anim = Node().GetComponent<kel::AnimController>()) {
        anim->SetTrigger(trig);
    }
    // Makes the next IsAnim call report a running animation.
    m_animTime = 0;
}

// The first call after a trigger returns true without asking the controller, so a finished state
// left from before the trigger cannot end the wait at once. Later calls compare the state's
// progress with 1; without a controller they return false.
bool QuizBG::IsAnim(int no) {
    if (m_animTime == 0) {
        m_animTime = 1;
        return true;
    }
    const auto* anim = Node().GetComponent<kel::AnimController>();
    return anim && anim->CurrentState(no).normalizedTime < 1.0f;
}

// Also restores full opacity, which undoes SetAlphaOffObject; that one leaves the node active and
// only makes its image transparent.
void QuizBG::SetDrawObject(kel::SceneNode* obj) {
    if (!obj) {
        return;
    }
    obj->SetActive(true);
    if (auto* image = obj->GetComponent<kel::UiImage>()) {
        image->SetAlpha(1.0f);
    }
}

void QuizBG::SetAlphaOffObject(kel::SceneNode* obj) {
    if (auto* image = obj ? obj->GetComponent<kel::UiImage>() : nullptr) {
        image->SetAlpha(0.0f);
    }
}

void QuizBG::StartSaveData() {
    if (m_scene) {
        m_scene->StartGameSave();
    }
}

void QuizBG::SetInfoText(int no) {
    if (m_scene) {
        m_scene->SetInfoText(no, 2.0f);
    }
}

// The sequence advances only from here, so a room that overrides Update has to call this one as
// well.
void QuizBG::Update() {
    if (m_useItem) {
        RunUseItem();
    }
}

// Phase 0 removes the item and fires the trigger, phase 1 waits for the animation, phase 2 lets
// the end time pass. Without an animation name phase 1 is skipped.
void QuizBG::RunUseItem() {
    UseItem& use = *m_useItem;
    switch (use.m_phase) {
    case 0:
        if (use.m_itemId != ITEM_ID_NON && m_scene) {
            m_scene->UnsetItemList(use.m_itemId);
        }
        if (!use.m_animName.empty()) {
            if (auto* anim = Node().GetComponent<kel::AnimController>()) {
                anim->SetTrigger(use.m_animName);
            }
            use.m_phase = 1;
        } else {
            use.m_phase = 2;
        }
        // Returning here means the animation state is first checked on a later call, not right
        // after the trigger was set.
        return;
    case 1: {
        const auto* anim = Node().GetComponent<kel::AnimController>();
        if (!anim || anim->CurrentState(0).normalizedTime >= 1.0f) {
            use.m_phase = 2;
        }
        return;
    }
    default: break;
    }
    // Reached only in phase 2, so the end time counts from the end of the animation, not from the
    // tap.
    use.m_timer += FrameTime();
    if (use.m_timer <= use.m_endTime) {
        return;
    }
    // Cleared before the last steps run, so that a sequence that the room starts from its end
    // function is kept rather than dropped.
    const UseItem finished = use;
    m_useItem.reset();
    // The flag comes before the room change, so anything the change reads from the flags sees the
    // item as used.
    SetFlagUnlessNone(finished.m_flag);
    if (finished.m_bg != 0 && m_scene) {
        m_scene->ChangeBG(finished.m_bg);
    }
    if (finished.m_numberReset) {
        finished.m_numberReset->NumberReset();
    }
    // Runs even when nothing will be saved, as a room may do its own last steps in it. The save
    // needs both its true result and m_endClickNgFalse.
    const bool save = UseItemEndFunc();
    if (finished.m_endClickNgFalse && m_scene) {
        m_scene->ClickNG(false);
        if (save) {
            m_scene->StartGameSave();
        }
    }
}

static const kel::ComponentRegistration<QuizBG> g_quizBG("QuizBG");
