/*
 * Shows a number as a row of digit pictures. Init collects the ten pictures under the prefab and
 * creates one child node per place, ones first. SetNumber copies the fitting picture to each
 * place, hides leading zeros and lays the places out from right to left, and Update carries later
 * changes of m_alpha to the places shown. Init runs once, from Start or from a SetNumber that
 * comes earlier.
 */
#include "KelNumberImage.h"

#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "engine/SceneNode.h"
#include "engine/UiImage.h"

#include <algorithm>

void KelNumberImage::Reflect(kel::TypeBuilder& type) {
    type.Field("m_numberPrefab", &KelNumberImage::m_numberPrefab);
    type.Field("m_maxDigits", &KelNumberImage::m_maxDigits);
    type.Field("m_Align", &KelNumberImage::m_Align);
    type.Field("m_space", &KelNumberImage::m_space);
    type.Field("m_Zero", &KelNumberImage::m_Zero);
    type.Field("m_widthUnify", &KelNumberImage::m_widthUnify);
    type.Field("m_alpha", &KelNumberImage::m_alpha);
    type.Field("m_number", &KelNumberImage::m_number);
}

static const kel::ComponentRegistration<KelNumberImage> g_kelNumberImage("KelNumberImage");

void KelNumberImage::Start() {
    if (!m_init) {
        Init();
    }
}

void KelNumberImage::Init() {
    // Set first because Init ends in SetNumber, which would otherwise call Init again without end.
    m_init = true;
    if (!m_numberPrefab) {
        return;
    }
    for (int d = 0; d <= 9; ++d) {
        kel::SceneNode* digit = m_numberPrefab->FindPath(std::to_string(d));
        // A missing digit is stored as null, so the list index stays equal to the digit.
        m_numPrefabList.push_back(digit);
        if (digit) {
            m_maxWidth = std::max(m_maxWidth, digit->Size().x);
        }
    }
    // Nine places: the largest number shown, all nines, must fit an int.
    m_maxDigits = std::clamp(m_maxDigits, 0, KEL_NUMBER_IMAGE_MAX_DIGITS);
    for (int p = 0; p < m_maxDigits; ++p) {
        m_maxNum = m_maxNum * 10 + 9;
        // A place is a copy of digit 0's picture, at the origin of this node and unturned.
        kel::SceneNode& place = Node().CreateChild("Digit" + std::to_string(p));
        place.SetActive(false);
        auto& image = place.AddComponent<kel::UiImage>();
        image.SetRaycastTarget(false);
        if (kel::SceneNode* zero = m_numPrefabList[0]) {
            place.SetSize(zero->Size());
            if (const auto* picture = zero->GetComponent<kel::UiImage>()) {
                image.SetSprite(picture->Sprite());
                image.SetColor(picture->GetColor());
            }
        }
        m_numObjList.push_back(&place);
    }
    SetNumber(m_number);
}

// SetNumber both sums the total and steps between places with this width; if the two differed, the
// alignment would be off.
float KelNumberImage::PlaceWidth(const kel::SceneNode& place) const {
    return m_widthUnify ? m_maxWidth : place.Size().x;
}

void KelNumberImage::SetNumber(int num) {
    if (!m_init) {
        Init();
    }
    // A negative number shows as 0, one too large as nines.
    int n = std::clamp(num, 0, m_maxNum);
    m_number = n;
    float total = 0.0f;
    for (std::size_t p = 0; p < m_numObjList.size(); ++p) {
        kel::SceneNode& place = *m_numObjList[p];
        const int digit = n % 10;
        // n has lost the places below p by now. With 40 in three places, the ones show 0 because n
        // is still 40, and the hundreds are hidden because n is 0; m_Zero would give 040. The test
        // p > 0 keeps a plain 0 visible.
        const bool leadingZero = n < 1 && digit == 0 && p > 0 && !m_Zero;
        const kel::SceneNode* picture = m_numPrefabList[static_cast<std::size_t>(digit)];
        if (leadingZero || !picture) {
            place.SetActive(false);
        } else {
            auto* image = place.GetComponent<kel::UiImage>();
            if (const auto* source = picture->GetComponent<kel::UiImage>()) {
                image->SetSprite(source->Sprite());
                image->SetColor(source->GetColor().WithAlpha(m_alpha));
            }
            place.SetSize(picture->Size());
            total += PlaceWidth(place) + (p > 0 ? static_cast<float>(m_space) : 0.0f);
            place.SetActive(true);
        }
        n /= 10;
    }
    // A number aligned to the start of its line starts at the right where the language reads so.
    KelNumberImageClassDefine align = m_Align;
    if (align != KEL_NUMBER_IMAGE_ALIGN_CENTER && kel::Engine::Get().Fonts().RightToLeft()) {
        align = align == KEL_NUMBER_IMAGE_ALIGN_LEF ? KEL_NUMBER_IMAGE_ALIGN_RIGHT : KEL_NUMBER_IMAGE_ALIGN_LEF;
    }
    // x is the right edge of the ones place. Three places 10 wide with a space of 2 total 34:
    // aligned LEF, x starts at 34 and the centres fall at 29, 17 and 5, so the number begins at 0.
    float x = align == KEL_NUMBER_IMAGE_ALIGN_LEF ? total : align == KEL_NUMBER_IMAGE_ALIGN_CENTER ? total * 0.5f : 0.0f;
    for (kel::SceneNode* place : m_numObjList) {
        // Hidden leading zeros lie together above the top digit, so the walk can end at the first
        // of them.
        if (!place->IsActiveSelf()) {
            break;
        }
        const float w = PlaceWidth(*place);
        const kel::Vec3 position = place->LocalPosition();
        place->SetLocalPosition(kel::Vec3{x - w * 0.5f, 0.0f, position.z});
        x -= w + static_cast<float>(m_space);
    }
}

void KelNumberImage::Update() {
    for (kel::SceneNode* place : m_numObjList) {
        if (!place->IsActiveSelf()) {
            break;
        }
        auto* image = place->GetComponent<kel::UiImage>();
        // m_alpha can change without a call to SetNumber, so it is compared here and written just
        // where it differs.
        if (image->GetAlpha() != m_alpha) {
            image->SetAlpha(m_alpha);
        }
    }
}
