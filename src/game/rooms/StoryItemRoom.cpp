/*
 * Gives a house room one story that an item starts. While the story is open, a tap on one of its
 * spots is decided here: the right item is used up and the story starts, anything else shows the
 * info line. Every other tap goes on to HouseRoom.
 */
#include "StoryItemRoom.h"

#include "LockRoom.h"

#include "RoomHost.h"

void StoryItemRoom::Reflect(kel::TypeBuilder& type) {
    HouseRoom::Reflect(type);
    type.Field("m_story", &StoryItemRoom::m_story);
}

bool StoryItemRoom::CheckHouse(const QuizData& house, std::string& error) const {
    return CheckLocks(house, {m_story.reset}, error) && HouseRoom::CheckHouse(house, error);
}

void StoryItemRoom::ScriptAnim() { StartAnimTrigger("Start"); }

void StoryItemRoom::OnClick(int no) {
    if (!m_scene || IsUseItemRunning() || !house::InHalf(m_story.half) || GlobalData::IsFlag(m_story.done) ||
        !house::Contains(m_story.spots, no)) {
        HouseRoom::OnClick(no);
        return;
    }
    // An empty needs list means no condition, so the selected item alone decides.
    const bool ready = m_story.needs.empty() || house::AllSet(m_story.needs);
    if (ready && m_scene->GetSelectItem() == m_story.item) {
        if (LockRoom* lock = Lock(m_story.reset)) {
            lock->NumberReset();
        }
        m_scene->UnsetItemList(static_cast<ITEM_ID>(m_story.item));
        m_scene->StartScript(m_story.story);
        if (GlobalData::IsScriptSkip()) {
            ScriptAnim();
        }
    } else {
        SetInfoText(m_story.info);
    }
    m_scene->KetteiSePlay();
}

static const kel::ComponentRegistration<StoryItemRoom> g_storyItemRoom("StoryItemRoom");
