#include "DetailWindow.h"

#include "engine/AnimController.h"
#include "engine/SceneNode.h"

void TSDetail::Reflect(kel::TypeBuilder& type) {
    ItemObjectBase::Reflect(type);
    type.Field("m_tare", &TSDetail::m_tare);
    type.Field("m_solt", &TSDetail::m_solt);
}

void TSDetail::StartDraw() { ShowSauceAndSaltParts(m_tare, m_solt); }

void DetailWindow::Reflect(kel::TypeBuilder& type) { type.Field("m_itemParent", &DetailWindow::m_itemParent); }

void DetailWindow::Start() {
    m_anim = Node().GetComponent<kel::AnimController>();
    m_itemObject.clear();
    if (!m_itemParent) {
        return;
    }
    for (std::size_t i = 0; i < m_itemParent->ChildCount(); ++i) {
        if (auto* object = m_itemParent->Child(i)->GetComponent<ItemDetailObject>()) {
            object->Node().SetActive(false);
            object->SetId();
            m_itemObject.push_back(object);
        }
    }
}

void DetailWindow::SetScene(RoomHost* scene) {
    for (ItemDetailObject* object : m_itemObject) {
        object->SetScene(scene);
    }
}

void DetailWindow::StartWindow(int itemId) {
    m_itemId = itemId;
    for (ItemDetailObject* object : m_itemObject) {
        const bool shown = object->GetId() == itemId;
        if (shown) {
            // Parts are set up before the node becomes visible, so no outdated state is shown.
            object->StartDraw();
        }
        object->Node().SetActive(shown);
    }
    // An open window just swaps its item; the slide-in starts from the closed state alone.
    if (m_status == DETAIL_STATUS_NON) {
        m_status = DETAIL_STATUS_START_ANIM;
        if (m_anim) {
            m_anim->SetBool("WindowIn", true);
        }
    }
}

void DetailWindow::EndWindow(bool se) {
    // Requests are ignored until the slide-in has finished, and again once closing has begun.
    if (m_status != DETAIL_STATUS_WAIT) {
        return;
    }
    if (se && m_seFunc) {
        m_seFunc();
    }
    m_status = DETAIL_STATUS_END_ANIM;
    m_itemId = -1;
    if (m_anim) {
        m_anim->SetBool("WindowIn", false);
    }
}

bool DetailWindow::AnimationEnded() const { return !m_anim || m_anim->CurrentState(0).normalizedTime >= 1.0f; }

void DetailWindow::Update() {
    switch (m_status) {
    // The extra step delays the end check to the next Update, as the animator may still report the
    // finished previous state right after SetBool. Closing does the same with 10 and 11.
    case DETAIL_STATUS_START_ANIM: m_status = 2; break;
    case 2:
        if (AnimationEnded()) {
            m_status = DETAIL_STATUS_WAIT;
        }
        break;
    case DETAIL_STATUS_END_ANIM: m_status = 11; break;
    case 11:
        if (AnimationEnded()) {
            m_status = DETAIL_STATUS_NON;
            m_itemId = -1;
        }
        break;
    default: break;
    }
}

static const kel::ComponentRegistration<ItemDetailObject> g_itemDetailObject("ItemDetailObject");
static const kel::ComponentRegistration<TSDetail> g_tsDetail("TSDetail");
static const kel::ComponentRegistration<DetailWindow> g_detailWindow("DetailWindow");
