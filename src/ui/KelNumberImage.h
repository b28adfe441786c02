#pragma once

#include "engine/Component.h"

#include <vector>

namespace kel {
class SceneNode;
class TypeBuilder;
class UiImage;
} // namespace kel

enum KelNumberImageClassDefine {
    KEL_NUMBER_IMAGE_ALIGN_LEF = 0,
    KEL_NUMBER_IMAGE_ALIGN_CENTER = 1,
    KEL_NUMBER_IMAGE_ALIGN_RIGHT = 2,
};

// A non-negative whole number drawn with one picture a digit, taken from a template node whose
// children "0" to "9" are the digit pictures.
class KelNumberImage : public kel::Component {
public:
    static constexpr int KEL_NUMBER_IMAGE_MAX_DIGITS = 9;

    void Start() override;
    void Update() override;

    void Init();
    void SetNumber(int num);
    int Number() const { return m_number; }

    static void Reflect(kel::TypeBuilder& type);

private:
    float PlaceWidth(const kel::SceneNode& place) const;

    kel::SceneNode* m_numberPrefab = nullptr;
    int m_maxDigits = 1;
    KelNumberImageClassDefine m_Align = KEL_NUMBER_IMAGE_ALIGN_LEF;
    int m_space = 0;
    bool m_Zero = false;
    bool m_widthUnify = false;
    float m_alpha = 1.0f;
    int m_number = 0;

    float m_maxWidth = 0.0f;
    int m_maxNum = 0;
    bool m_init = false;
    std::vector<kel::SceneNode*> m_numObjList;
    std::vector<kel::SceneNode*> m_numPrefabList;
};
