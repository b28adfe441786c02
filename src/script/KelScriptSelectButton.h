#pragma once

#include "engine/Component.h"

#include <string>
#include <vector>

namespace kel {
class TypeBuilder;
class UiText;
} // namespace kel
class KelScript;

// The choice buttons of the story window. A tap plays the group's closing animation first; the
// choice reaches the script only when that animation has finished.
class KelScriptSelectButton : public kel::Component {
public:
    void Update() override;

    void SetScript(KelScript* script) { m_script = script; }
    void StartButton(const std::vector<std::string>& texts);
    void OnClick(int no);

    static void Reflect(kel::TypeBuilder& type);

private:
    std::vector<kel::UiText*> m_buttonText;
    KelScript* m_script = nullptr;
    int m_selectNo = -1;
    bool m_animWait = false;
};
