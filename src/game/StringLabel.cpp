#include "StringLabel.h"

#include "frame/GlobalData.h"

#include "engine/SceneNode.h"
#include "engine/UiText.h"

void StringLabel::Reflect(kel::TypeBuilder& type) { type.Field("m_textId", &StringLabel::m_textId); }

void StringLabel::Start() {
    m_text = Node().GetComponent<kel::UiText>();
    Refresh();
}

void StringLabel::Update() { Refresh(); }

void StringLabel::Refresh() {
    if (!m_text) {
        return;
    }
    // The lookup is cheap and the text is only set when it changed, so a new language shows at once.
    std::string text = GlobalData::GetStringData(m_textId);
    if (text != m_shown) {
        m_shown = std::move(text);
        m_text->SetText(m_shown);
    }
}

static const kel::ComponentRegistration<StringLabel> g_stringLabel("StringLabel");
