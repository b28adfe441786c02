/*
 * Turns a second-night tap into the animation trigger for that spot, unless another use is still
 * running.
 */
#include "BG048.h"

#include "RoomHost.h"

#include <string>

namespace {

constexpr float CAKE_END_SECONDS = 0.5f;

} // namespace

void BG048::Reflect(kel::TypeBuilder& type) { HouseRoom::Reflect(type); }

void BG048::OnClick(int no) {
    if (!m_scene || IsUseItemRunning() || !house::SecondNight() || no < 0) {
        return;
    }
    m_scene->ClickNG(true);
    // Spots count from 0 and triggers from 1, so spot 2 plays "Start3".
    StartUseItem(UseItem("Start" + std::to_string(no + 1), ITEM_ID_NON, FLAG_ID_NON, 0, nullptr,
                         CAKE_END_SECONDS, true));
    m_scene->KetteiSePlay();
}

static const kel::ComponentRegistration<BG048> g_bg048("BG048");
