/*
 * Gives rooms their shared base: the item objects under the "Item" node, a few display helpers and
 * the use-item sequence. Item objects are collected once, then receive the host and each redraw.
 * StartUseItem stores a sequence, and Update advances it by one phase step per call until it
 * finishes and clears itself. Most of the work goes through m_scene, which may be null, so the
 * code here tests it before use.
 */
#include "QuizBG.h"

#include "QuizData.h"
#include "RoomHost.h"

#include "game/ItemObjects.h"

#include "engine/AnimController.h"
#include "engine/Engine.h"
#include "engine/SceneNode.h"
#include "engine/UiImage.h"

static_assert(FLAG_MAX <= GLOBAL_DATA_CONST::FLAG_MAX, "the save record has a bit for every flag of the house");

// --- The room ------------------------------------------------------------------------------------

void QuizBG::Reflect(kel::TypeBuilder& type) {
    type.Field("m_leftBg", &QuizBG::m_leftBg);
    type.Field("m_rightBg", &QuizBG::m_rightBg);
    type.Field("m_backBg", &QuizBG::m_backBg);
}

void QuizBG::Start() { SetItemData(); }

// The optional tells "not collected yet" from "collected, but none found". Start, SetScene and
// StartDraw all call this, so whichever comes first does the work and the list can be dereferenced
// afterwards. Children without an ItemMainObject leave null entries, hence the tests in the loops.
void QuizBG::SetItemData() {
    if (m_itemData) {
        return;
    }
    m_itemData.emplace();
    if (kel::SceneNode* items = Node().FindPath("Item")) {
        for (std::size_t i = 0; i < items->ChildCount(); ++i) {
            m_itemData->push_back(items->Child(i)->GetComponent<ItemMainObject>());
        }
    }
}

// Null when the room has no parent or the parent carries no QuizData.
QuizData* QuizBG::House() const {
    return Node().Parent() ? Node().Parent()->GetComponent<QuizData>() : nullptr;
}

void QuizBG::SetScene(RoomHost* scene) {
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
}

void QuizBG::SetDrawObject(kel::SceneNode* obj) {
    if (!obj) {
        return;
    }
    obj->SetActive(true);
    if (auto* image = obj->GetComponent<kel::UiImage>()) {
        // SetActive alone is not enough: an object hidden by SetAlphaOffObject is still active but
        // has alpha 0.
        image->SetAlpha(1.0f);
    }
}

void QuizBG::SetAlphaOffObject(kel::SceneNode* obj) {
    if (auto* image = obj ? obj->GetComponent<kel::UiImage>() : nullptr) {
        image->SetAlpha(0.0f);
    }
}

void QuizBG::SetInfoText(int no) {
    if (m_scene) {
        m_scene->SetInfoText(no, 2.0f);
    }
}

void QuizBG::Update() {
    if (m_useItem) {
        RunUseItem();
    }
}

// START and ANIMATING return after their step, so each phase change takes effect on the next
// Update.
void QuizBG::RunUseItem() {
    UseItem& use = *m_useItem;
    switch (use.m_phase) {
    case UseItem::START:
        if (use.m_itemId != ITEM_ID_NON && m_scene) {
            m_scene->UnsetItemList(use.m_itemId);
        }
        if (!use.m_animName.empty()) {
            if (auto* anim = Node().GetComponent<kel::AnimController>()) {
                anim->SetTrigger(use.m_animName);
            }
            use.m_phase = UseItem::ANIMATING;
        } else {
            // Without an animation name the sequence goes straight to the end time.
            use.m_phase = UseItem::ENDING;
        }
        return;
    case UseItem::ANIMATING: {
        const auto* anim = Node().GetComponent<kel::AnimController>();
        // A normalized time of 1 means the state on layer 0 has played through once. A room
        // without a controller moves on too, rather than waiting forever.
        if (!anim || anim->CurrentState(0).normalizedTime >= 1.0f) {
            use.m_phase = UseItem::ENDING;
        }
        return;
    }
    default: break;
    }
    use.m_timer += kel::Engine::Get().DeltaTime();
    // The timer runs only in ENDING and must exceed the end time: at 0.5 s with frames of 0.25 s,
    // the third frame finishes.
    if (use.m_timer <= use.m_endTime) {
        return;
    }
    // Cleared before the last steps run, so that a sequence that the room starts from its end
    // function is kept rather than dropped.
    const UseItem finished = use;
    // `use` refers into m_useItem and is invalid after this line, so the steps below work on the
    // copy.
    m_useItem.reset();
    // Set before the room change, so that a view drawn from the flags includes it.
    GlobalData::SetFlag(finished.m_flag);
    if (finished.m_bg != 0 && m_scene) {
        m_scene->ChangeBG(finished.m_bg);
    }
    if (finished.m_numberReset) {
        finished.m_numberReset->NumberReset();
    }
    // Runs even when input stays blocked. The save needs both a true result here and
    // m_endClickNgFalse.
    const bool save = UseItemEndFunc();
    if (finished.m_endClickNgFalse && m_scene) {
        m_scene->ClickNG(false);
        if (save) {
            m_scene->StartGameSave();
        }
    }
}

static const kel::ComponentRegistration<QuizBG> g_quizBG("QuizBG");
