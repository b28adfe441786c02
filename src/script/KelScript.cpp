/*
 * Plays a story, a list of decoded records, from loading to its end. SetScript asks for the story
 * and its text table; Update calls LoadStep until both are read and the backgrounds and characters
 * they need exist or have failed. After that ScriptMove runs records through Execute until one has
 * to wait, PlayWaits advances movements and ends waits for fades, taps and choices, and CountWait
 * cuts off a wait that lasts too long. m_scriptNo is the place in the story, while m_wait,
 * m_bwoiFlag and m_selectWait say what holds it there. A story with a missing part is marked in
 * m_broken and ends when it would start.
 */
#include "KelScript.h"

#include "KelScriptChara.h"
#include "KelScriptSelectButton.h"
#include "KelText.h"

#include "FadeOverlay.h"
#include "text/KelJsonString.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneNode.h"
#include "engine/UiText.h"

#include <algorithm>
#include <cmath>

using namespace KelScriptData;

void KelScript::Reflect(kel::TypeBuilder& type) {
    type.Field("m_bwoiNode", &KelScript::m_bwoiNode);
    type.Field("m_charaNode", &KelScript::m_charaNode);
    type.Field("m_bgNode", &KelScript::m_bgNode);
    type.Field("m_nameText", &KelScript::m_nameText);
    type.Field("m_windowText", &KelScript::m_windowText);
    type.Field("m_selectButton", &KelScript::m_selectButton);
    type.Handler("TouchFunc", &KelScript::TouchFunc);
}

static const kel::ComponentRegistration<KelScript> g_kelScript("KelScript");

KelScript::KelScript() = default;
KelScript::~KelScript() = default;

void KelScript::Start() {
    if (m_selectButton) {
        m_selectButton->SetScript(this);
    }
}

void KelScript::OnDestroy() {
    m_scriptDataFile.reset();
    m_conditionDataFile.reset();
}

void KelScript::SetScript(const std::string& scriptFileName, const std::string& textFileName, std::vector<int>* flag) {
    m_scriptDataFile.reset();
    m_scriptInit = false;
    // Holds back the playing but not the loading: Update calls LoadStep before it looks at this
    // flag.
    m_stop = true;
    m_broken = false;
    m_tracedNo = -1;
    m_storyLabel = -1;
    m_waitKind = WAIT::NONE;
    m_waitFrames = 0;
    m_scriptName = scriptFileName;
    m_textName = textFileName;
    m_stringDataFile = std::make_unique<KelJsonString>(textFileName);
    // The callback keeps the number it was started with. If SetScript is called again before the
    // bytes arrive, the numbers differ and the late bytes cannot replace the newer story's.
    const std::uint64_t generation = ++m_loadGeneration;
    kel::Engine::Get().Assets().LoadBytes(
        scriptFileName,
        [this, generation, scriptFileName](std::optional<std::vector<std::uint8_t>> bytes) {
            if (generation != m_loadGeneration) {
                return; // another script was asked for since
            }
            if (!bytes) {
                LoadFailed("the story cannot be read");
                bytes.emplace(); // an empty story: ends as soon as it starts
            }
            m_scriptDataFile = std::move(bytes);
        },
        this);
    // The pointer is kept, not the flags, so the vector must outlive the story that sets and
    // checks them.
    m_flag = flag;
    if (m_nameText) {
        m_nameText->SetText("");
    }
    if (m_windowText) {
        m_windowText->SetText("");
    }
}

// LoadStep drops the text table object once its texts are indexed, so a null one here means that
// the texts are ready.
bool KelScript::IsScriptLoad() const { return m_scriptDataFile && !m_stringDataFile && ObjectsSettled(); }

// Every registered object exists, or has failed for good.
bool KelScript::ObjectsSettled() const {
    const auto pending = [](const auto& entry) { return entry.obj == nullptr && !entry.missing; };
    return std::none_of(m_bgData.begin(), m_bgData.end(), pending) &&
           std::none_of(m_charaData.begin(), m_charaData.end(), pending);
}

// A story that lacks a part does not play: it ends on its first frame, as if played, so that the
// scene that asked for it goes on.
void KelScript::LoadFailed(const std::string& problem) {
    kel::DevLog("Script error: " + m_scriptName + ": " + problem + "; the story ends");
    m_broken = true;
}

bool KelScript::HasFadeIn() const {
    return std::any_of(m_scriptData.begin(), m_scriptData.end(), [](const RecordPtr& record) {
        const auto* fade = record->kind == ADV_DATA_KIND_BWOI ? static_cast<const KelScriptBwoi*>(record.get()) : nullptr;
        return fade && (fade->flag == ADV_BLACK_IN || fade->flag == ADV_WHITE_IN);
    });
}

std::string KelScript::GetNameString(int id) const {
    for (const StringIdData& entry : m_nameString) {
        if (entry.id == id) {
            return entry.text;
        }
    }
    return {};
}

std::string KelScript::GetTextString(int id) const {
    for (const StringIdData& entry : m_textString) {
        if (entry.id == id) {
            return entry.text;
        }
    }
    return {};
}

// An id already registered is kept as it is, so a following story that uses the same background
// does not load it twice. The entry is added before the request, since the callback looks for it
// by id; a reference to it would not survive the vector growing.
void KelScript::SetBgNode(int id, const std::string& fileName) {
    if (std::any_of(m_bgData.begin(), m_bgData.end(), [&](const ScriptBgData& b) { return b.id == id; })) {
        return;
    }
    m_bgData.push_back({id, nullptr, true});
    if (!m_bgNode) {
        m_bgData.back().missing = true;
        LoadFailed("the story window has no place for background " + fileName);
        return;
    }
    kel::Engine::Get().Assets().Instantiate(
        fileName, *m_bgNode,
        [this, id, fileName](kel::SceneNode* object) {
            if (object) {
                object->SetActive(false);
            }
            // Fills the first entry with this id that is still pending. If the list was cleared in
            // the meantime, no entry matches and nothing is stored.
            for (ScriptBgData& entry : m_bgData) {
                if (entry.id == id && entry.resLoadFlag && !entry.obj && !entry.missing) {
                    if (!object) {
                        entry.missing = true;
                        LoadFailed("the background " + fileName + " cannot be made");
                        return;
                    }
                    entry.obj = object; // set last: this is what readiness looks at
                    return;
                }
            }
        },
        this);
}

void KelScript::SetBgNode(int id, kel::SceneNode& object) {
    if (m_bgNode && object.Parent() != m_bgNode) {
        object.SetParent(*m_bgNode);
    }
    object.SetActive(false);
    // False marks an object the caller brought: Release leaves it alone when the list is cleared.
    m_bgData.push_back({id, &object, false});
}

void KelScript::SetCharaData(int id, const std::string& fileName) {
    m_charaData.push_back({id, nullptr, nullptr, true});
    m_charaLoad = true;
    if (!m_charaNode) {
        m_charaData.back().missing = true;
        LoadFailed("the story window has no place for character " + fileName);
        return;
    }
    kel::Engine::Get().Assets().Instantiate(
        fileName, *m_charaNode,
        [this, id, fileName](kel::SceneNode* object) {
            // An object without this component still counts as settled, so loading goes on, but
            // GetCharaData then gives null and the records for this character are skipped with a
            // log line.
            KelScriptChara* chara = object ? object->GetComponent<KelScriptChara>() : nullptr;
            if (chara) {
                chara->SetVisible(false);
            }
            for (ScriptCharaData& entry : m_charaData) {
                if (entry.id == id && entry.resLoadFlag && !entry.obj && !entry.missing) {
                    if (!object) {
                        entry.missing = true;
                        LoadFailed("the character " + fileName + " cannot be made");
                        return;
                    }
                    // Set before obj, because a filled obj is what makes the entry count as ready.
                    entry.chara = chara;
                    entry.obj = object;
                    return;
                }
            }
        },
        this);
}

void KelScript::SetCharaData(int id, kel::SceneNode& object) {
    if (m_charaNode && object.Parent() != m_charaNode) {
        object.SetParent(*m_charaNode);
    }
    KelScriptChara* chara = object.GetComponent<KelScriptChara>();
    if (chara) {
        chara->SetVisible(false);
    }
    m_charaData.push_back({id, &object, chara, false});
}

KelScriptChara* KelScript::GetCharaData(int id) const {
    for (const ScriptCharaData& entry : m_charaData) {
        if (entry.id == id) {
            return entry.chara;
        }
    }
    return nullptr;
}

// Moves a character that is already there to the end of the list, so that the list follows the
// load order of the new story: with 1, 2, 3 loaded, a request for 1 gives 2, 3, 1. Returns false
// for an unknown id, which DecodeLoaded then loads.
bool KelScript::CharaDataRepos(int id) {
    auto it = std::find_if(m_charaData.begin(), m_charaData.end(), [&](const ScriptCharaData& c) { return c.id == id; });
    if (it == m_charaData.end()) {
        return false;
    }
    // Copied first, because erasing the entry makes the iterator invalid.
    const ScriptCharaData moved = *it;
    m_charaData.erase(it);
    m_charaData.push_back(moved);
    return true;
}

// Gives back objects that this class loaded itself. One that the assets do not take back is
// destroyed directly.
void KelScript::Release(kel::SceneNode* obj, bool loaded) {
    if (!obj || !loaded) {
        return;
    }
    if (!kel::Engine::Get().Assets().Release(*obj)) {
        kel::Engine::Get().Destroy(*obj);
    }
}

void KelScript::ClearCharaNode() {
    for (const ScriptCharaData& entry : m_charaData) {
        Release(entry.obj, entry.resLoadFlag);
    }
    m_charaData.clear();
}

void KelScript::ClearBgNode() {
    for (const ScriptBgData& entry : m_bgData) {
        Release(entry.obj, entry.resLoadFlag);
    }
    m_bgData.clear();
}

void KelScript::AllClear() {
    ClearCharaNode();
    ClearBgNode();
}

// Replaces the function of an id already known, so an id has at most one entry and the FUNCTION
// record finds one match.
void KelScript::SetFunction(KelScriptFunc func, int id) {
    for (FuncEntry& entry : m_function) {
        if (entry.id == id) {
            entry.func = std::move(func);
            return;
        }
    }
    m_function.push_back({id, std::move(func)});
}

void KelScript::TouchFunc() {
    // A tap counts while a text is waiting and no choice is open; PlayWaits acts on it in the next
    // Update that gets that far.
    if (!m_scriptData.empty() && m_wait && m_selectWait <= 0) {
        m_textSkip = true;
    }
}

void KelScript::OnSelectButtonClick(int no) {
    SendSe(BUTTON_SELECT_SE, no);
    m_selectButtonNo = no;
}

void KelScript::SendSe(int kind, int value) const {
    if (m_seFunc) {
        m_seFunc(kind, value);
    }
}

// Puts the story on the first JUMP record with this id. When called from a record, the step after
// it in ScriptMove moves past the label: a label at index 10 continues with record 11. An unknown
// id changes nothing, so the story goes on with the following record.
void KelScript::SetJumpNo(int id) {
    for (std::size_t i = 0; i < m_scriptData.size(); ++i) {
        if (m_scriptData[i]->kind == ADV_DATA_KIND_JUMP && static_cast<const KelScriptJump&>(*m_scriptData[i]).id == id) {
            m_scriptNo = static_cast<int>(i);
            m_lastLabel = id;
            m_storyLabel = id;
            return;
        }
    }
}

void KelScript::SetCondition(const std::string& fileName, std::function<bool(const ConditonFuncData&)> test) {
    m_conditionFunction = std::move(test);
    m_conditionDataFile.reset();
    kel::Engine::Get().Assets().LoadBytes(
        fileName,
        [this](std::optional<std::vector<std::uint8_t>> bytes) {
            if (bytes) {
                m_conditionDataFile = std::move(bytes);
            }
        },
        this);
}

// Gives -1 until both the condition file and the test function are there, which includes the time
// the file is still loading and a load that brought no bytes.
int KelScript::CheckCondition() const {
    if (!m_conditionDataFile || !m_conditionFunction) {
        return -1;
    }
    return KelScriptData::CheckCondition(*m_conditionDataFile, m_conditionFunction);
}

void KelScript::DecodeLoaded() {
    if (m_scriptDataFile->empty() && !m_broken) {
        kel::DevLog("Script error: " + m_scriptName + ": the story is empty");
    }
    DecodedScript decoded = DecodeScript(*m_scriptDataFile, m_scriptName);
    m_scriptData = std::move(decoded.records); // the old records go before the arena they live in
    m_scriptArena = std::move(decoded.arena);
    m_charaPos.clear();
    m_charaRot.clear();
    m_charaScale.clear();
    m_bwoiFlag = false;
    // Characters left from an earlier story are reused and moved to the back, and new ones are
    // appended, so the list ends up in the order of these requests.
    for (const LoadRequest& load : decoded.loads) {
        if (!load.chara) {
            SetBgNode(load.id, "bg" + std::to_string(load.id));
        } else if (!CharaDataRepos(load.id)) {
            SetCharaData(load.id, "chara" + std::to_string(load.id));
        }
    }
}

void KelScript::IndexTexts() {
    m_nameString.clear();
    m_textString.clear();
    if (!m_stringDataFile->HasData()) {
        LoadFailed("its text table " + m_textName + " cannot be read");
        return;
    }
    if (const auto ids = m_stringDataFile->GetIdArray()) {
        for (const std::string& id : *ids) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. Ids with neither prefix are passed over without a log line.
            const bool name = id.rfind("ST_NAME", 0) == 0;
            if (!name && id.rfind("ST_TEXT", 0) != 0) {
                continue;
            }
            const int number = TextIdNumber(id);
            if (number < 0) {
                kel::DevLog("Script error: " + m_textName + ": text id " + id + " does not end in four digits");
                continue;
            }
            (name ? m_nameString : m_textString).push_back({number, m_stringDataFile->GetStringData(id)});
        }
    }
}

// Does as much of the loading as is possible now and returns true when the story can play. It is
// called again on each Update, so finished steps are remembered: the text table by its null
// pointer, the decoding by m_scriptInit.
bool KelScript::LoadStep() {
    if (m_stringDataFile) {
        if (!m_stringDataFile->IsInit()) {
            return false;
        }
        IndexTexts();
        m_stringDataFile.reset();
    }
    if (!m_scriptDataFile) {
        return false;
    }
    if (!m_scriptInit) {
        // Must come before the ObjectsSettled test, because decoding is what registers the objects
        // to wait for.
        DecodeLoaded();
        m_scriptInit = true;
        m_scriptNo = 0;
    }
    if (!ObjectsSettled()) {
        return false;
    }
    // Objects may be made in another order than they were asked for, and reused characters have
    // moved in the list. Where child k is not the k-th character, that character is told its
    // place. This waits until here because it needs the objects to exist, and m_charaLoad keeps it
    // from running again until another character is loaded by name.
    if (m_charaLoad && m_charaNode) {
        for (std::size_t k = 0; k < m_charaData.size(); ++k) {
            if (m_charaNode->Child(k) != m_charaData[k].obj && m_charaData[k].chara) {
                m_charaData[k].chara->MovePos(static_cast<int>(k));
            }
        }
        m_charaLoad = false;
    }
    return true;
}

// Moves the listed changes on by dt seconds and drops those that have ended; which selects
// position (0), rotation (1) or scale (anything else). For 2000 ms from 100 to 300, after 0.5 s p
// is 0.25 and the value is 0.75 * 100 + 0.25 * 300 = 150. An entry whose character is gone still
// runs out, so it cannot hold up a wait for movements.
void KelScript::AdvanceInterpolations(std::vector<Interpolation>& list, int which, float dt) {
    for (std::size_t i = 0; i < list.size();) {
        Interpolation& move = list[i];
        move.deltaTime += dt;
        // A time of zero or less counts as one second, which also keeps the division below away
        // from zero.
        const float total = move.time <= 0 ? 1.0f : static_cast<float>(move.time) / 1000.0f;
        // Setting the elapsed time to the exact total makes p 1, so the last step lands on the end
        // value. A skip takes the same way at once.
        if (move.deltaTime >= total || m_textSkip) {
            move.deltaTime = total;
        }
        const float p = move.deltaTime / total;
        const auto mix = [p](int start, int end) { return (1.0f - p) * static_cast<float>(start) + p * static_cast<float>(end); };
        if (KelScriptChara* chara = GetCharaData(move.id)) {
            if (which == 0) {
                chara->SetX(mix(move.sx, move.ex));
                chara->SetY(mix(move.sy, move.ey));
            } else if (which == 1) {
                chara->SetRot(mix(move.sx, move.ex));
            } else {
                chara->SetScale(mix(move.sx, move.ex), mix(move.sy, move.ey));
            }
        }
        if (move.deltaTime >= total) {
            // The next entry slides into this index, so i stays where it is.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void KelScript::Update() {
    if (!LoadStep() || m_stop) {
        return;
    }
    if (m_broken) {
        EndScript();
        return;
    }
    // Cleared before ScriptMove, so that CurrentWait sees whether a record held the story in this
    // frame and not in an earlier one.
    m_recordWaits = false;
    if (!m_wait && !m_bwoiFlag) {
        ScriptMove();
        // ScriptMove may have ended the story and cleared the characters, so there is nothing left
        // to wait for.
        if (m_stop) {
            return;
        }
    }
    PlayWaits();
    CountWait();
}

// What the story waits for this frame: movements, the fade, a tap, a choice.
void KelScript::PlayWaits() {
    const float dt = kel::Engine::Get().DeltaTime();
    // The characters and the movements below must see the skip before the text handling further
    // down clears it.
    if (m_textSkip) {
        for (const ScriptCharaData& entry : m_charaData) {
            if (entry.chara) {
                entry.chara->TextSkip();
            }
        }
    }
    AdvanceInterpolations(m_charaPos, 0, dt);
    AdvanceInterpolations(m_charaRot, 1, dt);
    AdvanceInterpolations(m_charaScale, 2, dt);
    // Without a fade node the fade is over in the same Update that began it.
    if (m_bwoiFlag && (!m_bwoiNode || m_bwoiNode->IsEnd())) {
        m_bwoiFlag = false;
    }
    if (m_selectWait <= 0) {
        if (!m_textSkip) {
            return;
        }
        // Without a window there is nothing to complete: the text counts as shown.
        const bool shown = !m_windowText || m_windowText->OnClick();
        SendSe(TEXT_SKIP_SE, shown ? 0 : 1);
        // A tap the window does not report as shown leaves m_wait set, so the text stays and needs
        // another tap.
        if (shown) {
            m_wait = false;
        }
        m_textSkip = false;
        return;
    }
    // m_selectButtonNo is -1 until a button is taken. The range test keeps a number that fits no
    // choice from being used as an index; the choice then stays open.
    if (m_selectWait == 1 && m_selectButtonNo >= 0 && static_cast<std::size_t>(m_selectButtonNo) < m_q.size()) {
        m_selectWait = 0;
        SetJumpNo(m_q[static_cast<std::size_t>(m_selectButtonNo)].jump);
        // Stays set into the next frame. A text reached there clears it before it can skip
        // anything; otherwise running movements jump to their ends.
        m_textSkip = true;
        m_wait = false;
    }
}

// The order of the tests matters: an open choice also has m_wait set by its question, so it has to
// be recognised before a plain text.
KelScript::WAIT KelScript::CurrentWait() const {
    if (m_selectWait == 1) {
        return WAIT::CHOICE;
    }
    if (m_wait) {
        return WAIT::TEXT;
    }
    if (m_bwoiFlag) {
        return WAIT::FADE;
    }
    if (m_recordWaits && m_scriptNo < static_cast<int>(m_scriptData.size())) {
        return m_scriptData[static_cast<std::size_t>(m_scriptNo)]->kind == ADV_DATA_KIND_FUNCTION ? WAIT::FUNCTION : WAIT::MOVES;
    }
    return WAIT::NONE;
}

// Counts the frames the story has waited in one place, and ends a wait that has gone on too long.
void KelScript::CountWait() {
    const WAIT wait = CurrentWait();
    // A new kind of wait or a new record starts the count again, which keeps two texts in a row
    // apart. The first frame counts as 0, so a limit of 3 would end the wait on its fourth frame.
    if (wait == WAIT::NONE || wait != m_waitKind || m_scriptNo != m_waitRecord) {
        m_waitKind = wait;
        m_waitRecord = m_scriptNo;
        m_waitFrames = 0;
        return;
    }
    const bool player = wait == WAIT::TEXT || wait == WAIT::CHOICE || wait == WAIT::FUNCTION;
    const int limit = player ? PLAYER_WAIT_FRAMES_MAX : EFFECT_WAIT_FRAMES_MAX;
    if (++m_waitFrames < limit) {
        return;
    }
    // Indexed by the value of WAIT, so the names must stay in the order of that enum.
    static const char* const kWaits[] = {"", "a text", "a choice", "a fade", "movements", "a game function"};
    kel::DevLog("Script error: " + m_scriptName + ": " + kWaits[static_cast<int>(wait)] + " " + WhereText() +
                " waited " + std::to_string(limit) + " frames; the story goes on");
    EndWait(wait);
    m_waitKind = WAIT::NONE;
    m_waitFrames = 0;
}

void KelScript::EndWait(WAIT wait) {
    switch (wait) {
    case WAIT::TEXT: m_wait = false; break;
    case WAIT::CHOICE:
        // As if the player took the first button: the buttons close, and the choice comes back.
        if (m_selectButton) {
            // This only gives the answer; the jump follows when PlayWaits reads m_selectButtonNo
            // in the next frame.
            m_selectButton->OnClick(0);
        } else {
            OnSelectButtonClick(0);
        }
        break;
    case WAIT::FADE: m_bwoiFlag = false; break;
    case WAIT::MOVES: {
        // The millisecond limit is used as a number of seconds, a thousand times the longest
        // movement Duration lets through, so one step empties the lists.
        const float beyondAnyEnd = static_cast<float>(DURATION_MS_MAX); // seconds
        AdvanceInterpolations(m_charaPos, 0, beyondAnyEnd);
        AdvanceInterpolations(m_charaRot, 1, beyondAnyEnd);
        AdvanceInterpolations(m_charaScale, 2, beyondAnyEnd);
        // A record that waits for movements or a function keeps m_scriptNo on itself, so it has to
        // be stepped over here. A text or a fade was already passed when it began to wait.
        ++m_scriptNo;
        break;
    }
    case WAIT::FUNCTION: ++m_scriptNo; break;
    case WAIT::NONE: break;
    }
}

std::string KelScript::WhereText() const {
    return m_storyLabel >= 0 ? "after label " + std::to_string(m_storyLabel) : std::string("before any label");
}

// A fade's or movement's time as it plays: at most a minute, whatever the file says.
int KelScript::Duration(int milliseconds) const {
    if (milliseconds <= DURATION_MS_MAX) {
        return milliseconds;
    }
    kel::DevLog("Script error: " + m_scriptName + ": " + std::to_string(milliseconds) + " ms " + WhereText() +
                " is played as " + std::to_string(DURATION_MS_MAX) + " ms");
    return DURATION_MS_MAX;
}

// Removes the loaded objects from the scene; those the caller brought stay there and are just
// dropped from the lists. The records are kept.
void KelScript::EndScript() {
    m_stop = true;
    ClearCharaNode();
    ClearBgNode();
}

void KelScript::Trace(const std::string& line) const {
    if (m_traceFunc) {
        m_traceFunc(line);
    }
}

// Runs records until one makes the story wait. Next goes straight on to the following record,
// Block moves past the record and then stops for this frame, and Return stops on the record so
// that it runs again in the next frame. After the last record the story ends on the following
// call, which leaves that record's own wait time to play out.
void KelScript::ScriptMove() {
    if (m_scriptNo >= static_cast<int>(m_scriptData.size())) {
        EndScript();
        return;
    }
    // Names a label passed in this call alone, for the message about a run without a wait;
    // m_storyLabel keeps the last label across frames.
    m_lastLabel = -1;
    for (int budget = RECORDS_PER_FRAME_MAX; m_scriptNo < static_cast<int>(m_scriptData.size()); --budget) {
        // Jumps can form a circle, such as a label followed by a move back to it, which would hold
        // the frame forever. The loop tests for the end of the story first, so one that finishes
        // on its last allowed record is not reported.
        if (budget == 0) {
            kel::DevLog("Script error: " + m_scriptName + ": " +
                        (m_lastLabel >= 0 ? "the records after label " + std::to_string(m_lastLabel) : std::string("the records")) +
                        " run on for " + std::to_string(RECORDS_PER_FRAME_MAX) +
                        " records without a wait or a text; the story ends");
            m_broken = true;
            EndScript();
            return;
        }
        const ADV_DATA_CLASS& record = *m_scriptData[static_cast<std::size_t>(m_scriptNo)];
        if (record.kind == ADV_DATA_KIND_JUMP) {
            m_lastLabel = static_cast<const KelScriptJump&>(record).id;
            m_storyLabel = m_lastLabel;
        }
        if (m_tracedNo != m_scriptNo) {
            m_tracedNo = m_scriptNo; // a record that waits and runs again is told once
            Trace(DescribeRecord(record));
        }
        const Step step = Execute(record);
        if (step == Step::Return) {
            // Execute also returns Return after it has ended the story itself, and that is not a
            // wait.
            m_recordWaits = !m_stop;
            return;
        }
        ++m_scriptNo;
        if (step == Step::Block) {
            return;
        }
    }
}

KelScript::Step KelScript::Execute(const ADV_DATA_CLASS& record) {
    const auto chara = [this](int id) -> KelScriptChara* {
        KelScriptChara* found = GetCharaData(id);
        if (!found) {
            kel::DevLog("Script error: " + m_scriptName + ": no character " + std::to_string(id) + "; record skipped");
        }
        return found;
    };
    // Movements hold whole numbers, so one that starts at 12.9 begins from 12.
    const auto truncated = [](float value) { return static_cast<int>(value); };
    switch (record.kind) {
    case ADV_DATA_KIND_BG: {
        const int id = static_cast<const KelScriptBg&>(record).id;
        // Showing one background hides the others; an id that is not in the list hides them all.
        for (const ScriptBgData& entry : m_bgData) {
            if (entry.obj) {
                entry.obj->SetActive(entry.id == id);
            }
        }
        return Step::Next;
    }
    case ADV_DATA_KIND_CHARA: {
        const auto& r = static_cast<const KelScriptAdvChara&>(record);
        if (KelScriptChara* c = chara(r.id)) {
            c->SetX(static_cast<float>(r.x));
            c->SetY(static_cast<float>(r.y));
            c->SetFace(r.face);
            c->SetVisible(true);
        }
        return Step::Next;
    }
    case ADV_DATA_KIND_TEXT: {
        const auto& r = static_cast<const KelScriptText&>(record);
        if (m_nameText) {
            m_nameText->SetText(r.name <= 0 ? std::string() : GetNameString(r.name));
        }
        if (m_windowText) {
            m_windowText->SetText(r.text <= 0 ? std::string() : GetTextString(r.text));
        }
        if (r.text >= 1) {
            Trace("text: " + (r.name <= 0 ? std::string() : GetNameString(r.name) + ": ") + GetTextString(r.text));
        }
        if (!r.q.empty() && r.text <= 0) {
            // Nothing would wait for the choice, and the next text would take its place for good.
            kel::DevLog("Script error: " + m_scriptName + ": the choice " + WhereText() + " has no question (text " +
                        std::to_string(r.text) + "); the story ends");
            m_broken = true;
            EndScript();
            return Step::Return;
        }
        // A text without choices empties the list too, so no answers from an earlier question
        // remain.
        m_q = r.q;
        if (!m_q.empty()) {
            m_selectWait = 1;
            m_selectButtonNo = -1;
            std::vector<std::string> texts;
            for (const KelScriptTextQ& choice : m_q) {
                texts.push_back(GetTextString(choice.text));
                Trace("choice " + std::to_string(texts.size()) + ": " + texts.back());
            }
            if (m_selectButton) {
                m_selectButton->StartButton(texts);
            }
            // PlayWaits takes no taps for the text while a choice is open, so the window gets its
            // click here.
            if (m_windowText) {
                m_windowText->OnClick();
            }
        }
        if (r.text >= 1) {
            // Drops a skip left from before, so that it does not run through the new text.
            m_textSkip = false;
            m_wait = true;
            return Step::Block;
        }
        return Step::Next;
    }
    case ADV_DATA_KIND_JUMP: return Step::Next;
    case ADV_DATA_KIND_MOVE: SetJumpNo(static_cast<const KelScriptMove&>(record).id); return Step::Next;
    case ADV_DATA_KIND_BWOI: {
        const auto& r = static_cast<const KelScriptBwoi&>(record);
        if (m_bwoiNode) {
            const float t = static_cast<float>(Duration(r.time)) / 1000.0f;
            if (r.flag == ADV_BLACK_OUT) {
                m_bwoiNode->BlackOut(t);
            } else if (r.flag == ADV_WHITE_OUT) {
                m_bwoiNode->WhiteOut(t);
            } else if (r.flag == ADV_BLACK_IN || r.flag == ADV_WHITE_IN) {
                m_bwoiNode->In(t);
            }
        }
        // Set even without a fade node, so the story still breaks off here for this frame.
        m_bwoiFlag = true;
        return Step::Block;
    }
    case ADV_DATA_KIND_CHARA_MOVE: {
        const auto& r = static_cast<const KelScriptCharaMove&>(record);
        if (KelScriptChara* c = chara(r.id)) {
            // The start is where the character stands when the record runs, not where an earlier
            // movement will end. The story goes on at once; a CHARA_MOVE_WAIT record is what holds
            // it until the movement is over.
            m_charaPos.push_back({r.id, Duration(r.time), truncated(c->GetX()), truncated(c->GetY()), r.x, r.y});
        }
        return Step::Next;
    }
    case ADV_DATA_KIND_CHARA_OFF:
        if (KelScriptChara* c = chara(static_cast<const KelScriptCharaOff&>(record).id)) {
            c->SetVisible(false);
        }
        return Step::Next;
    case ADV_DATA_KIND_CHARA_SET_FACE: {
        const auto& r = static_cast<const KelScriptCharaSetFace&>(record);
        if (KelScriptChara* c = chara(r.id)) {
            c->SetFace(r.face);
        }
        return Step::Next;
    }
    case ADV_DATA_KIND_SET_FLAG:
    case ADV_DATA_KIND_CHECK_FLAG: {
        const bool set = record.kind == ADV_DATA_KIND_SET_FLAG;
        const int id = set ? static_cast<const KelScriptSetFlag&>(record).id : static_cast<const KelScriptCheckFlag&>(record).id;
        if (!m_flag) {
            kel::DevLog("エラー FLAG USED");
            return Step::Next;
        }
        // The flags are packed 32 to a word, so two words hold 0 to 63. The test for negative ids
        // is needed as well, since -5 / 32 is 0 and would pass the size test.
        if (id < 0 || static_cast<std::size_t>(id / 32) >= m_flag->size()) {
            kel::DevLog("Script error: " + m_scriptName + ": flag " + std::to_string(id) + " is outside the flags; record skipped");
            return Step::Next;
        }
        auto& word = (*m_flag)[static_cast<std::size_t>(id / 32)];
        // Flag 37 is bit 5 of word 1, the mask 32. The work is done on unsigned values because bit
        // 31 is the sign bit of an int.
        const auto bit = 1u << (id % 32);
        if (set) {
            word = static_cast<int>(static_cast<const KelScriptSetFlag&>(record).flag != 0 ? static_cast<unsigned>(word) | bit
                                                                                            : static_cast<unsigned>(word) & ~bit);
        } else if (static_cast<unsigned>(word) & bit) {
            // A flag that is not set lets the story run on into the next record.
            SetJumpNo(static_cast<const KelScriptCheckFlag&>(record).jump);
        }
        return Step::Next;
    }
    case ADV_DATA_KIND_FUNCTION: {
        const auto& r = static_cast<const KelScriptFunction&>(record);
        for (const FuncEntry& entry : m_function) {
            if (entry.id != r.funcNo) {
                continue;
            }
            // A result of zero or more is the label to jump to. STOP keeps the story on this
            // record, so the function is called again in the next frame until it answers otherwise
            // or CountWait steps past it.
            const int result = entry.func(r.argArray);
            if (result >= 0) {
                SetJumpNo(result);
            } else if (result == ADV_FUNCTION_RETURN_STOP) {
                return Step::Return;
            } else if (result == ADV_FUNCTION_RETURN_CONTINUE) {
                break;
            }
        }
        return Step::Next;
    }
    case ADV_DATA_KIND_CHARA_MOVE_WAIT:
        // Checked again each frame: PlayWaits removes finished movements from the three lists, and
        // the story goes on once they are empty.
        return m_charaPos.empty() && m_charaRot.empty() && m_charaScale.empty() ? Step::Next : Step::Return;
    case ADV_DATA_KIND_CHARA_ROT: {
        const auto& r = static_cast<const KelScriptCharaRot&>(record);
        if (KelScriptChara* c = chara(r.id)) {
            // A rotation has one value, so it uses the first start and end of the entry and leaves
            // the second pair at 0.
            m_charaRot.push_back({r.id, Duration(r.time), truncated(c->GetRot()), 0, r.r, 0});
        }
        return Step::Next;
    }
    case ADV_DATA_KIND_CHARA_SCALE: {
        const auto& r = static_cast<const KelScriptCharaScale&>(record);
        if (KelScriptChara* c = chara(r.id)) {
            m_charaScale.push_back({r.id, Duration(r.time), truncated(c->GetScaleX()), truncated(c->GetScaleY()), r.x, r.y});
        }
        return Step::Next;
    }
    default: return Step::Next;
    }
}
