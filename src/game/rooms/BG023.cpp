/*
 * Runs the ending as a chain held in m_phase: ActiveAfterDraw starts the "StartEnd" animation,
 * UseItemEndFunc answers its end with a white-out, and Update waits for that fade before it
 * changes the room and fades back in.
 */
#include "BG023.h"

#include "RoomHost.h"

namespace {

constexpr int ROOM_SHRINE = 50;
constexpr float ENDING_FADE_SECONDS = 0.5f;

} // namespace

void BG023::Reflect(kel::TypeBuilder& type) {
    HouseRoom::Reflect(type);
}

void BG023::ActiveAfterDraw() {
    HouseRoom::ActiveAfterDraw();
    if (!m_scene || house::SecondNight() || !GlobalData::IsFlag(FLAG_ID_BG063_CLEAR)) {
        return;
    }
    m_scene->SEPlay(GLOBAL_SE_END_LIGHT_NO);
    StartUseItem(UseItem("StartEnd", ITEM_ID_NON, FLAG_ID_NON, 0, nullptr, ENDING_FADE_SECONDS, false));
    m_phase = LIGHT;
}

bool BG023::UseItemEndFunc() {
    if (m_phase != LIGHT) {
        return true;
    }
    m_scene->StartWhiteOut(ENDING_FADE_SECONDS);
    m_phase = WHITE_OUT;
    return false;
}

void BG023::Update() {
    if (m_phase == WHITE_OUT && m_scene && m_scene->CheckBWOIEnd()) {
        // Leaving WHITE_OUT first makes this block run once per white-out, so the room change is
        // not requested again next frame.
        m_phase = IDLE;
        m_scene->ChangeBG(ROOM_SHRINE);
        m_scene->StartBWIn(ENDING_FADE_SECONDS);
    }
    HouseRoom::Update();
}

static const kel::ComponentRegistration<BG023> g_bg023("BG023");
