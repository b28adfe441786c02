#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

namespace kel {
class AnimController;
class SceneNode;
class TypeBuilder;
class UiImage;
} // namespace kel

// A character of a story scene: it keeps its own position, rotation and scale (the script's
// movements start from these), switches faces, starts and watches its animations, and shows or
// hides its visual part (the node's first child).
class KelScriptChara : public kel::Component {
public:
    enum CHARA_FACE {
        CHARA_FACE_NORMAL = 1,
        CHARA_FACE_OKORI = 2,
        CHARA_FACE_KANASIMI1 = 3,
        CHARA_FACE_HOHOEMI = 4,
        CHARA_FACE_NIRAMI = 5,
        CHARA_FACE_ODOROKI = 6,
        CHARA_FACE_NAYAMI = 7,
        CHARA_FACE_MAX = 8,
    };

    KelScriptChara();

    void Start() override;
    void Update() override;

    void SetX(float x);
    void SetY(float y);
    void SetRot(float r);
    void SetScale(float x, float y);
    float GetX() const { return m_pos.x; }
    float GetY() const { return m_pos.y; }
    float GetRot() const { return m_rot.z; }
    float GetScaleX() const { return m_scale.x; }
    float GetScaleY() const { return m_scale.y; }
    void SetVisible(bool visible);
    virtual void SetFace(int no);
    void SetAnim(int no);
    bool CheckAnim(int no) const;
    void MovePos(int pos);
    virtual void TextSkip() {}
    std::size_t FaceCount() const { return m_face.size(); }

    static void Reflect(kel::TypeBuilder& type);

protected:
    void TakeNode();

    std::vector<kel::SceneNode*> m_face;
    kel::SceneNode* m_rect = nullptr;
    kel::Vec3 m_pos;
    kel::Vec3 m_rot;
    kel::Vec3 m_scale{1.0f, 1.0f, 1.0f};
    int m_animTime = 0;
};

// A character whose images can fade in and out.
class CeapChara : public KelScriptChara {
public:
    void Update() override;
    void SetAlpha(float alpha, float seconds);
    void TextSkip() override;

    static void Reflect(kel::TypeBuilder& type);

private:
    void ApplyAlpha(float alpha);

    std::vector<kel::UiImage*> m_image;
    float m_alpha = 1.0f;
    float m_cAlpha = 1.0f;
    float m_alphaTime = 0.0f;
    float m_alphaTimeMax = 0.0f;
};
