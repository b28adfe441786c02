#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"

#include <string>

namespace kel {
class UiText;
}

// Shows the string-table text `m_textId` in the node's UiText, and follows a change of language.
class StringLabel : public kel::Component {
public:
    void Start() override;
    void Update() override;

    static void Reflect(kel::TypeBuilder& type);

private:
    void Refresh();

    std::string m_textId;
    std::string m_shown;
    kel::UiText* m_text = nullptr;
};
