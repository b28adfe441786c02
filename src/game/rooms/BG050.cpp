/*
 * Steps through the ending with m_clear and keeps the winning cup in m_no, which room 51 reads
 * through GetNo. On the first night StartDraw begins the fade-in, Update starts the animation when
 * the fade is over, and UseItemEndFunc starts the story. On the second night OnClick opens a
 * yes/no window and Update polls its answer. A nonzero m_clear makes OnClick ignore taps, so a tap
 * cannot disturb a running step.
 */
#include "BG050.h"

#include "RoomHost.h"

#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/SceneNode.h"

#include <algorithm>

namespace {

constexpr int STORY_ENDING = 7;
constexpr int INFO_SHRINE_FIRST_NIGHT = 109;
constexpr float ENDING_FADE_SECONDS = 0.5f;
constexpr int CLEAR_FADING = 1;
constexpr int CLEAR_ANIMATION = 2;
constexpr int CLEAR_ASKING = 10;

// The cup draws; null: the platform's random draws, which a replay seeds as its recording did.
BG050::RandomSource g_randomSource;

int Draw(int count) {
    if (g_randomSource) {
        return g_randomSource(count);
    }
    return kel::Engine::Get().GetPlatform().RandomInt(0, count);
}

} // namespace

void BG050::SetRandomSource(RandomSource source) { g_randomSource = std::move(source); }

void BG050::Reflect(kel::TypeBuilder& type) {
    HouseRoom::Reflect(type);
    type.Field("m_randomJin", &BG050::m_randomJin);
}

// A negative m_no means that no cup is drawn, so room 51 gets a valid answer even before this room
// has been entered.
int BG050::GetNo() {
    if (m_no < 0) {
        ResetNo();
    }
    return m_no;
}

// Clamping keeps m_no a valid index whatever the source returns: 5 with three cups becomes 2. The
// inner max keeps the upper bound from dropping below the lower one when there are no cups.
void BG050::ResetNo() { m_no = std::clamp(Draw(CupCount()), 0, std::max(0, CupCount() - 1)); }

void BG050::StartDraw() {
    HouseRoom::StartDraw();
    if (house::SecondNight()) {
        if (GlobalData::IsFlag(FLAG_ID_BG051_ITEM)) {
            // -1 equals no index, so the loop below hides all the statues.
            m_no = -1;
        } else if (m_no < 0) {
            ResetNo();
        }
        for (int i = 0; i < CupCount(); ++i) {
            kel::SetActive(m_randomJin[static_cast<std::size_t>(i)], i == m_no);
        }
    }
    if (m_scene && !house::SecondNight() && GlobalData::IsFlag(FLAG_ID_BG063_CLEAR)) {
        m_scene->StartBWIn(ENDING_FADE_SECONDS);
        m_clear = CLEAR_FADING;
    }
}

void BG050::Update() {
    HouseRoom::Update();
    if (!m_scene) {
        return;
    }
    if (m_clear == CLEAR_FADING && m_scene->CheckBWOIEnd()) {
        StartUseItem(UseItem("Start", ITEM_ID_NON, FLAG_ID_NON, 0, nullptr, ENDING_FADE_SECONDS, true));
        m_clear = CLEAR_ANIMATION;
    } else if (m_clear == CLEAR_ASKING) {
        // Any answer but 0 or 1 leaves the question open, to be polled again next frame.
        switch (m_scene->GetWindowSelectButton()) {
        case 0:
            m_clear = 0;
            m_scene->StartScript(STORY_ENDING);
            break;
        case 1: m_clear = 0; break;
        default: break;
        }
    }
}

bool BG050::UseItemEndFunc() {
    if (m_clear == CLEAR_ANIMATION) {
        m_clear = 0;
        m_scene->StartScript(STORY_ENDING);
    }
    return true;
}

void BG050::OnClick(int) {
    if (!m_scene || IsUseItemRunning() || m_clear != 0) {
        return;
    }
    if (house::SecondNight()) {
        m_clear = CLEAR_ASKING;
        m_scene->StartYNWindow(GlobalData::GetStringData("ST_GAME003"));
    } else {
        SetInfoText(INFO_SHRINE_FIRST_NIGHT);
    }
    m_scene->KetteiSePlay();
}

static const kel::ComponentRegistration<BG050> g_bg050("BG050");
