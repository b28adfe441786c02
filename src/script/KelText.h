#pragma once

#include "engine/Component.h"
#include "engine/TextLayout.h"

#include <string>
#include <vector>

namespace kel {
class SceneNode;
class TypeBuilder;
class UiText;
} // namespace kel

// The text window of the story scenes: breaks a text into lines that fit, places each ruby over its
// base text, types the lines out at a steady pace and draws each ruby when its base is typed; a tap
// completes the page, then scrolls line by line. Rich-text tags stay balanced on every line.
class KelText : public kel::Component {
public:
    struct RubyData {
        std::u32string text;
        int line = 0;
        int start = 0;
        int end = 0;
        float startX = 0.0f;
    };

    void Start() override;
    void Update() override;

    void SetText(const std::string& text);
    bool OnClick();
    bool IsEnd() const { return m_drawLine >= static_cast<int>(m_text.size()); }
    void ClearText();
    void SetTextTime(float seconds) { m_textTimer = seconds; }
    static std::string GetRichEndString(const std::string& tag);
    void DrawRuby(int no);

    // For tests and the window's owner: the wrapped lines and the rubies of the current text.
    const std::vector<std::u32string>& Lines() const { return m_text; }
    const std::vector<RubyData>& Rubies() const { return m_rubyData; }

    static void Reflect(kel::TypeBuilder& type);

private:
    void Init();
    void WriteLine(int windowLine, const std::u32string& text);
    std::u32string RubyLine(int windowLine) const;
    float LineWidth(kel::UiText& element, const std::u32string& text) const;
    // A source line laid out for breaking: each character's place, the distance of its left edge from
    // the line's start (one past the end included), its rubies' bases and where the language lets a line start (by ICU).
    struct SourceLine {
        std::u32string text;
        std::vector<kel::PlacedChar> placed;
        std::vector<float> extent;
        std::vector<std::pair<int, int>> bases;
        std::vector<bool> breakBefore;
    };
    SourceLine MeasureLine(const std::u32string& text, int index) const;
    // Where the output lines of a source line start. A line breaks before the character that runs
    // over, except that 。、 hang, and no line starts with a closing mark or small kana, ends with an
    // opening bracket, splits a ruby's base or a Thai word: then the break moves back.
    std::vector<std::size_t> BreakLine(const SourceLine& line) const;
    static bool MayBreakBefore(const SourceLine& line, std::size_t at);

    std::vector<kel::UiText*> m_mainText;
    std::vector<kel::UiText*> m_rubyText;
    kel::SceneNode* m_rect = nullptr;
    kel::SceneNode* m_rubyRect = nullptr;
    float m_width = 0.0f;
    std::vector<RubyData> m_rubyData;
    std::vector<std::u32string> m_text;
    std::vector<std::u32string> m_richText;
    float m_rubySpaceWidth = 0.0f;
    float m_timer = 0.0f;
    int m_drawLine = 0;
    int m_writeLine = 0;
    int m_drawCount = 0;
    int m_drawRuby = 0;
    float m_textTimer = 0.05f;
    bool m_measured = false;
};
