/*
 * Drives the scene node of one story character: placement, face, animation and, for CeapChara, a
 * fade of its images. The placement setters change one part of a cached vector and push the whole
 * vector to the node, with TakeNode filling the cache on first use. Update has to run every frame,
 * since it counts down the delay CheckAnim depends on and moves the fade along.
 */
#include "KelScriptChara.h"

#include "engine/AnimController.h"
#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "engine/SceneNode.h"
#include "engine/UiImage.h"

#include <string>

namespace {

// The first node named "face", depth first in child order, a child before its own children.
kel::SceneNode* FindFaceNode(kel::SceneNode& node) {
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        kel::SceneNode* child = node.Child(i);
        if (child->Name() == "face") {
            return child;
        }
        if (kel::SceneNode* found = FindFaceNode(*child)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

void KelScriptChara::Reflect(kel::TypeBuilder&) {}
void CeapChara::Reflect(kel::TypeBuilder& type) {
    KelScriptChara::Reflect(type);
    type.Field("m_image", &CeapChara::m_image);
}

static const kel::ComponentRegistration<KelScriptChara> g_kelScriptChara("KelScriptChara");
static const kel::ComponentRegistration<CeapChara> g_ceapChara("CeapChara");

KelScriptChara::KelScriptChara() : m_face(7, nullptr) {}

// Copies the transform only once, so setters work before Start has run. From then on the cached
// copy rules: a change made to the node elsewhere is overwritten by the next setter of that part.
void KelScriptChara::TakeNode() {
    if (!m_rect) {
        m_rect = &Node();
        m_pos = m_rect->LocalPosition();
        m_rot = m_rect->LocalRotation();
        m_scale = m_rect->LocalScale();
    }
}

void KelScriptChara::Start() {
    TakeNode();
    if (kel::SceneNode* faces = FindFaceNode(Node())) {
        const std::size_t children = faces->ChildCount();
        // The list has one slot more than the highest face looked up, and that last slot stays
        // null. With 3 children it has 8 slots and face1 to face7 are sought; with 10 it has 11
        // and face1 to face10 are sought.
        m_face.assign(children < 8 ? 8 : children + 1, nullptr);
        for (std::size_t k = 1; k < m_face.size(); ++k) {
            m_face[k - 1] = faces->FindPath("face" + std::to_string(k));
        }
    }
    SetFace(1);
}

void KelScriptChara::Update() {
    if (m_animTime > 0) {
        --m_animTime;
    }
}

void KelScriptChara::SetX(float x) {
    TakeNode();
    m_pos.x = x;
    m_rect->SetLocalPosition(m_pos);
}

void KelScriptChara::SetY(float y) {
    TakeNode();
    m_pos.y = y;
    m_rect->SetLocalPosition(m_pos);
}

void KelScriptChara::SetRot(float r) {
    TakeNode();
    m_rot.z = r;
    m_rect->SetLocalRotation(m_rot);
}

void KelScriptChara::SetScale(float x, float y) {
    TakeNode();
    m_scale.x = x;
    m_scale.y = y;
    m_rect->SetLocalScale(m_scale);
}

void KelScriptChara::SetVisible(bool visible) {
    if (kel::SceneNode* body = Node().Child(0)) {
        body->SetActive(visible);
    }
}

void KelScriptChara::SetFace(int no) {
    // Face `no` for no ≥ 1, the first face for 0, none for a negative number.
    const int shown = no == 0 ? 1 : no;
    for (std::size_t k = 0; k < m_face.size(); ++k) {
        if (m_face[k]) {
            m_face[k]->SetActive(shown >= 1 && static_cast<int>(k) == shown - 1);
        }
    }
}

void KelScriptChara::SetAnim(int no) {
    if (auto* anim = Node().GetComponent<kel::AnimController>()) {
        anim->SetTrigger("Start" + std::to_string(no));
    }
    // Set even without a controller, so CheckAnim reports true until Update has run ten times.
    m_animTime = 10; // the controller needs a few frames to leave the state it is in
}

bool KelScriptChara::CheckAnim(int no) const {
    if (m_animTime > 0) {
        return true;
    }
    const auto* anim = Node().GetComponent<kel::AnimController>();
    if (!anim || no < 1 || no > anim->LayerCount()) {
        return false;
    }
    const auto state = anim->CurrentState(no - 1);
    // A looping state counts as finished, otherwise a caller waiting for it would never go on.
    return !state.loop && state.normalizedTime < 1.0f;
}

void KelScriptChara::MovePos(int pos) { Node().SetSiblingIndex(pos); }

void CeapChara::ApplyAlpha(float alpha) {
    for (kel::UiImage* image : m_image) {
        if (image) {
            image->SetAlpha(alpha);
        }
    }
}

void CeapChara::SetAlpha(float alpha, float seconds) {
    if (seconds != 0.0f) {
        m_alphaTimeMax = seconds;
        m_alphaTime = 0.0f;
        // Interrupting a fade from 1 to 0 halfway therefore continues from 0, not from 0.5.
        m_alpha = m_cAlpha; // a new fade starts from the previous target
        m_cAlpha = alpha;
    } else {
        m_alpha = m_cAlpha = alpha;
        ApplyAlpha(alpha);
    }
}

void CeapChara::TextSkip() {
    if (m_alpha != m_cAlpha) {
        // Making both values equal also ends the fade, as Update returns early on equality.
        m_alpha = m_cAlpha;
        ApplyAlpha(m_alpha);
    }
}

void CeapChara::Update() {
    KelScriptChara::Update();
    if (m_alpha == m_cAlpha || m_alphaTimeMax == 0.0f) {
        return;
    }
    m_alphaTime += kel::Engine::Get().DeltaTime();
    if (m_alphaTime > m_alphaTimeMax) {
        m_alphaTime = m_alphaTimeMax;
        m_alpha = m_cAlpha;
    }
    // Fading from 1 to 0 over 2 seconds gives 1 - 1 * 0.5 / 2 = 0.75 after half a second. Once the
    // time has run out m_alpha already equals the target, so the difference is zero and the exact
    // target is applied.
    ApplyAlpha(m_alpha - (m_alpha - m_cAlpha) * m_alphaTime / m_alphaTimeMax);
}
