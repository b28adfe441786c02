/*
 * Runs a lock from the player's taps to the moment it opens. A tap changes either the wheel state
 * or the press history, and Solved then compares Values with Solution. A match sets m_ok, which
 * makes further taps do nothing and lets Update count up to Open. Open sets the flag, leaves for
 * the return room and clears whatever has to be cleared. One of m_qsData and m_sequence holds the
 * input, chosen by m_history and created on first use.
 */
#include "LockRoom.h"

#include "HouseRoom.h"
#include "HouseRules.h"

#include "RoomHost.h"
#include "QuizData.h"

#include "engine/Engine.h"
#include "engine/SceneNode.h"
#include "engine/UiText.h"

#include <algorithm>

namespace {

// How long the opened lock stays on screen before the player is taken back.
constexpr float LOCK_OPEN_SECONDS = 1.0f;

} // namespace

// The base fields go first so that the room keeps its neighbours. Runtime state such as m_ok,
// m_timer and the two input objects is not bound.
void LockRoom::Reflect(kel::TypeBuilder& type) {
    QuizBG::Reflect(type);
    type.Field("m_kind", &LockRoom::m_kind);
    type.Field("m_wheels", &LockRoom::m_wheels);
    type.Field("m_letters", &LockRoom::m_letters);
    type.Field("m_solution", &LockRoom::m_solution);
    type.Field("m_gate", &LockRoom::m_gate);
    type.Field("m_sets", &LockRoom::m_sets);
    type.Field("m_returnBg", &LockRoom::m_returnBg);
    type.Field("m_history", &LockRoom::m_history);
    type.Field("m_unblock", &LockRoom::m_unblock);
    type.Field("m_resetBg", &LockRoom::m_resetBg);
    type.Field("m_settings", &LockRoom::m_settings);
    type.Field("m_labels", &LockRoom::m_labels);
    type.Field("m_labelIds", &LockRoom::m_labelIds);
    type.Handler("OnClick", &LockRoom::OnClick);
}

// Called by QuizData once its room list is built, since the return room is compared with
// RoomCount. For the settings lock Solution() yields eight values whatever the settings are, so
// such a lock needs eight wheels unless it uses a history.
bool LockRoom::CheckHouse(const QuizData& house, std::string& error) const {
    const auto fail = [&](std::string what) {
        error = std::move(what);
        return false;
    };
    if (m_returnBg < 1 || m_returnBg > house.RoomCount()) {
        return fail("it returns to room " + std::to_string(m_returnBg) + ", which the house does not have");
    }
    if (Solution().empty()) {
        return fail("it has no solution");
    }
    if (m_labels.size() != m_labelIds.size()) {
        return fail("its labels and their texts differ in number");
    }
    // A history lock takes button numbers instead of wheels, so neither the wheel count nor the
    // kind is tested for it.
    if (m_history == 0 && m_wheels.size() < Solution().size()) {
        return fail("it has fewer wheels than its solution");
    }
    if (m_history == 0 && m_kind != "pictures" && m_kind != "digits" && m_kind != "letters") {
        return fail("no wheel kind \"" + m_kind + "\"");
    }
    return house::CheckFlag(m_sets, error) && house::CheckFlags(m_gate, error) && CheckLocks(house, {m_resetBg}, error);
}

// Does nothing once either object exists, so coming back to the room keeps the earlier input.
// OnClick calls it too, so a tap does not depend on an earlier StartDraw.
void LockRoom::CreateState() {
    if (m_qsData || m_sequence) {
        return;
    }
    if (m_history > 0) {
        m_sequence = std::make_unique<QuizRenzokuData>(static_cast<std::size_t>(m_history));
        return;
    }
    if (m_kind == "pictures") {
        m_qsData = std::make_unique<QuizSelectData>(m_wheels);
        return;
    }
    std::vector<kel::UiText*> labels;
    for (kel::SceneNode* wheel : m_wheels) {
        // A null wheel still adds an entry, so label positions stay in step with wheel positions.
        labels.push_back(wheel ? wheel->GetComponent<kel::UiText>() : nullptr);
    }
    // Only "letters" passes a character list; "digits" passes nullopt.
    m_qsData = std::make_unique<QuizSelectData>(
        labels, m_kind == "letters" ? std::optional<std::vector<std::string>>(m_letters) : std::nullopt);
}

void LockRoom::StartDraw() {
    QuizBG::StartDraw();
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        if (m_labels[i]) {
            m_labels[i]->SetText(GlobalData::GetStringData(m_labelIds[i]));
        }
    }
    CreateState();
    // Redrawing touches only the wheels; a press history is left as it was.
    if (m_qsData) {
        m_qsData->Reset();
    }
}

// Empty before CreateState has run, which Solved treats as not solved because a checked lock has a
// solution.
std::vector<int> LockRoom::Values() const {
    if (m_sequence) {
        return m_sequence->Values();
    }
    return m_qsData ? m_qsData->Values() : std::vector<int>{};
}

void LockRoom::NumberReset() {
    if (m_qsData) {
        m_qsData->NumberReset();
    }
    if (m_sequence) {
        m_sequence->NumberReset();
    }
}

std::vector<int> LockRoom::Solution() const {
    if (!m_settings) {
        return m_solution;
    }
    const int skip = GlobalData::IsScriptSkip() ? 1 : 0;
    const int se = GlobalData::GetSE() ? 1 : 0;
    // Switches become 1 or 0, while the frame rate goes in as its own number. With skip off, sound
    // on, music off and rate f the result is {0, 1, 0, 0, f, 0, f, 1}.
    const int bgm = GlobalData::GetBGM() ? 1 : 0;
    const int fps = GlobalData::GetFps();
    return {skip, se, bgm, bgm, fps, bgm, fps, se};
}

bool LockRoom::Solved() const {
    // The emptiness test is needed because AllSet is false for an empty list; without it a lock
    // with no gate could never open.
    if (!m_gate.empty() && !house::AllSet(m_gate)) {
        return false;
    }
    const std::vector<int> solution = Solution();
    const std::vector<int> values = Values();
    // Keeps std::equal from reading past the end of `values`. Extra values are allowed: surplus
    // wheels at the end, or older presses, are ignored.
    if (values.size() < solution.size()) {
        return false;
    }
    if (m_sequence) {
        // The history holds the most recent press first; the solution lists the presses in order.
        return std::equal(solution.rbegin(), solution.rend(), values.begin());
    }
    return std::equal(solution.begin(), solution.end(), values.begin());
}

void LockRoom::OnClick(int no) {
    // While m_ok is set the lock is already opening, so a tap can neither change the input nor
    // restart the timer.
    if (!m_scene || m_ok) {
        return;
    }
    CreateState();
    m_scene->CursorSePlay();
    if (m_sequence) {
        m_sequence->OnClick(no);
    } else if (m_qsData) {
        m_qsData->OnClick(no);
    }
    if (Solved()) {
        m_scene->ClearSePlay();
        m_ok = true;
        m_timer = 0.0f;
        m_scene->ClickNG(true);
    }
}

void LockRoom::Update() {
    QuizBG::Update();
    if (!m_ok) {
        return;
    }
    m_timer += kel::Engine::Get().DeltaTime();
    // Frame times add up from 0, so with frames of 0.25 s the fourth one opens the lock.
    if (m_timer >= LOCK_OPEN_SECONDS) {
        Open();
    }
}

void LockRoom::Open() {
    // Cleared first so that the next Update does not open the lock again.
    m_ok = false;
    // The flag is set before the room change, so a room that draws itself from the flags during
    // the change already sees the lock as open.
    GlobalData::SetFlag(m_sets);
    m_scene->ChangeBG(m_returnBg);
    if (m_resetBg != 0) {
        House()->GetRoom(m_resetBg)->NumberReset();
    }
    // The save is requested last, after the flag, the move and the reset.
    if (m_unblock) {
        m_scene->ClickNG(false);
        m_scene->StartGameSave();
    }
}

static const kel::ComponentRegistration<LockRoom> g_lockRoom("LockRoom");
