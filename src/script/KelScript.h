#pragma once

#include "KelScriptData.h"

#include "engine/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kel {
class SceneNode;
class TypeBuilder;
class UiText;
} // namespace kel
class FadeOverlay;
class KelJsonString;
class KelScriptChara;
class KelScriptSelectButton;
class KelText;

// The story script engine on the story window: loads a script and its texts, the backgrounds and
// characters it names, and plays its records frame by frame until one must wait (a text, a fade, a
// choice, a game function, character movements).
class KelScript : public kel::Component {
public:
    enum KEL_SCRIPT_FUNCTION_RETURN { ADV_FUNCTION_RETURN_STOP = -1, ADV_FUNCTION_RETURN_CONTINUE = -2 };
    static constexpr int TEXT_SKIP_SE = 0;
    static constexpr int BUTTON_SELECT_SE = 1;
    // A story that runs more records than this in one frame loops without a wait: it is ended.
    static constexpr int RECORDS_PER_FRAME_MAX = 10000;
    // No wait of a story lasts for ever: after this many frames the story logs it and goes on (a
    // text as if tapped, a choice as if its first button were, a game function or a movement as if
    // it had ended, a fade as over). A text, a choice or a game function (which may be asking the
    // player) waits half an hour at 60 frames a second; a fade or a movement, whose end the clock
    // decides, two minutes.
    static constexpr int PLAYER_WAIT_FRAMES_MAX = 108000;
    static constexpr int EFFECT_WAIT_FRAMES_MAX = 7200;
    // Fades and movements last at most a minute (the story compiler refuses longer ones); a longer
    // one in a story file plays for a minute.
    static constexpr int DURATION_MS_MAX = 60000;

    // A game function: gets the record's arguments, returns a label id, -1 (call again next frame)
    // or -2 (go on).
    using KelScriptFunc = std::function<int(const std::vector<int>& arguments)>;
    using SeFunc = std::function<void(int kind, int value)>;
    // Told of each record as it starts to run (in the story source's words) and of each text shown.
    using TraceFunc = std::function<void(const std::string& line)>;

    struct StringIdData {
        int id;
        std::string text;
    };
    struct ScriptBgData {
        int id;
        kel::SceneNode* obj;
        bool resLoadFlag;
        bool missing = false; // its template could not be made: the story cannot play
    };
    struct ScriptCharaData {
        int id;
        kel::SceneNode* obj;
        KelScriptChara* chara;
        bool resLoadFlag;
        bool missing = false;
    };

    KelScript();
    ~KelScript() override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetScript(const std::string& scriptFileName, const std::string& textFileName, std::vector<int>* flag);
    bool IsScriptLoad() const;
    void StartScript() { m_stop = false; }
    bool IsStop() const { return m_stop; }
    // The last story could not be loaded, or looped without a wait; it ended without playing on.
    bool IsBroken() const { return m_broken; }
    // A choice is offered and none is taken yet.
    bool IsSelectWait() const { return m_selectWait == 1 && m_selectButtonNo < 0; }
    std::string GetNameString(int id) const;
    std::string GetTextString(int id) const;

    void SetBgNode(int id, const std::string& fileName);
    void SetBgNode(int id, kel::SceneNode& object);
    void SetCharaData(int id, const std::string& fileName);
    void SetCharaData(int id, kel::SceneNode& object);
    KelScriptChara* GetCharaData(int id) const;
    bool CharaDataRepos(int id);
    void ClearCharaNode();
    void ClearBgNode();
    void AllClear();
    const std::vector<ScriptCharaData>& Characters() const { return m_charaData; }
    const std::vector<ScriptBgData>& Backgrounds() const { return m_bgData; }

    void SetFlagArray(std::vector<int>* flag) { m_flag = flag; }
    void SetBwoiNode(FadeOverlay* node) { m_bwoiNode = node; }
    void SetFunction(KelScriptFunc func, int id);
    void SetSeFunc(SeFunc func) { m_seFunc = std::move(func); }
    void SetTraceFunc(TraceFunc func) { m_traceFunc = std::move(func); }
    // Whether the decoded story starts a fade to clear of its own.
    bool HasFadeIn() const;
    void TouchFunc();
    void OnSelectButtonClick(int no);
    void SetJumpNo(int id);

    void SetCondition(const std::string& fileName, std::function<bool(const KelScriptData::ConditonFuncData&)> test);
    bool ConditionIsLoad() const { return m_conditionDataFile.has_value(); }
    int CheckCondition() const;

    static void Reflect(kel::TypeBuilder& type);

private:
    struct Interpolation {
        int id;
        int time;
        int sx, sy, ex, ey;
        float deltaTime = 0.0f;
    };
    bool LoadStep();
    void DecodeLoaded();
    void IndexTexts();
    bool ObjectsSettled() const;
    void LoadFailed(const std::string& problem);
    void EndScript();
    void ScriptMove();
    void PlayWaits();
    void Trace(const std::string& line) const;
    enum class Step { Next, Block, Return };
    Step Execute(const KelScriptData::ADV_DATA_CLASS& record);
    enum class WAIT { NONE, TEXT, CHOICE, FADE, MOVES, FUNCTION };
    WAIT CurrentWait() const;
    void CountWait();
    void EndWait(WAIT wait);
    std::string WhereText() const;
    int Duration(int milliseconds) const;
    void AdvanceInterpolations(std::vector<Interpolation>& list, int which, float dt);
    void SendSe(int kind, int value) const;
    void Release(kel::SceneNode* obj, bool loaded);

    FadeOverlay* m_bwoiNode = nullptr;
    kel::SceneNode* m_charaNode = nullptr;
    kel::SceneNode* m_bgNode = nullptr;
    kel::UiText* m_nameText = nullptr;
    KelText* m_windowText = nullptr;
    int m_selectButtonNo = -1;
    KelScriptSelectButton* m_selectButton = nullptr;
    bool m_wait = false;
    bool m_stop = true;
    bool m_textSkip = false;
    bool m_bwoiFlag = false;
    bool m_charaLoad = false;
    bool m_broken = false;
    int m_scriptNo = 0;
    int m_lastLabel = -1; // the id of the last label the records ran through, for the loop log
    int m_storyLabel = -1; // the last label the story has passed, for its log lines
    bool m_recordWaits = false; // the record at m_scriptNo asked to be run again next frame
    WAIT m_waitKind = WAIT::NONE;
    int m_waitRecord = -1;
    int m_waitFrames = 0;
    int m_tracedNo = -1;  // the record last reported to the trace, so a waiting one is told once
    int m_selectWait = 0;
    std::vector<int>* m_flag = nullptr;
    std::shared_ptr<kel::Arena> m_scriptArena; // holds the records below
    std::vector<KelScriptData::RecordPtr> m_scriptData;
    struct FuncEntry {
        int id;
        KelScriptFunc func;
    };
    std::vector<FuncEntry> m_function;
    std::unique_ptr<KelJsonString> m_stringDataFile;
    std::vector<StringIdData> m_nameString;
    std::vector<StringIdData> m_textString;
    std::optional<std::vector<std::uint8_t>> m_conditionDataFile;
    std::optional<std::vector<std::uint8_t>> m_scriptDataFile;
    std::string m_scriptName;
    std::string m_textName;
    bool m_scriptInit = false;
    std::function<bool(const KelScriptData::ConditonFuncData&)> m_conditionFunction;
    std::vector<ScriptCharaData> m_charaData;
    std::vector<ScriptBgData> m_bgData;
    SeFunc m_seFunc;
    TraceFunc m_traceFunc;
    std::vector<Interpolation> m_charaPos;
    std::vector<Interpolation> m_charaRot;
    std::vector<Interpolation> m_charaScale;
    std::vector<KelScriptData::KelScriptTextQ> m_q;
    std::uint64_t m_loadGeneration = 0; // drops deliveries of a script that was replaced
};
