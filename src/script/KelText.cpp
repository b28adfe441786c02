/*
 * Wraps and types out story text with ruby. SetText turns a UTF-8 string into code points, splits
 * it at newlines, lifts the ruby markup out, measures and breaks each source line, then gives
 * every ruby an output line and an x position. Update afterwards spends elapsed time on visible
 * characters, and uses m_drawLine for the line of the text, m_writeLine for the window row and
 * m_drawCount for the position in the line. OnClick either lets Update finish the page at once or
 * scrolls one row. Init has to succeed before SetText measures, since the window width and the
 * ruby space width come from it.
 */
#include "KelText.h"

#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "engine/RichText.h"
#include "engine/SceneNode.h"
#include "engine/UiText.h"

#include <algorithm>

namespace {

// Work is done on code points, so that one index means the same character in the text, in the
// layout's placed characters and in a ruby's start and end. UTF-8 is used only at the edges, for
// the elements and the incoming string.
std::u32string U32(const std::string& text) { return kel::DecodeUtf8(text); }
std::string U8(const std::u32string& text) { return kel::EncodeUtf8(text); }

// Marks and spaces that hang past the end of a full line rather than start the next one.
bool IsHanging(char32_t c) {
    // These marks are also in the list of characters that may not start a line, apart from the two
    // spaces. BreakLine tests for hanging first, so a full stop that runs over stays on its line
    // instead of dragging the character before it to the next.
    return c == U'。' || c == U'、' || c == U'，' || c == U'．' || c == U',' || c == U' ' || c == U'\u3000';
}

// Closing brackets, marks and small kana never start a line.
bool IsNoLineStart(char32_t c) {
    static constexpr std::u32string_view kMarks = U"」』）〕】〉》］｝、。，．！？ー・：；,.!?)]}"
                                                  U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
                                                  U"ｧｨｩｪｫｯｬｭｮ";
    return kMarks.find(c) != std::u32string_view::npos;
}

// Opening brackets never end one.
bool IsNoLineEnd(char32_t c) {
    static constexpr std::u32string_view kBrackets = U"「『（〔【〈《［｛([{";
    return kBrackets.find(c) != std::u32string_view::npos;
}

// The distance of every character's left edge from the start of the line, one past the end included;
// a cluster's width is on its first character, so this holds for either direction.
std::vector<float> Extents(const std::vector<kel::PlacedChar>& placed) {
    // Running sums: advances 10, 0, 12 give 0, 10, 10, 22. The width of characters a up to, not
    // including, b is extent[b] - extent[a]. There is at least one entry, so back() is valid for
    // an empty line too.
    std::vector<float> extent(placed.size() + 1, 0.0f);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        extent[i + 1] = extent[i] + placed[i].advance;
    }
    return extent;
}

std::u32string CloseTag(const std::u32string& tag) { return U32(KelText::GetRichEndString(U8(tag))); }

} // namespace

// Only these three fields are registered. The rest is run-time state that Init, SetText and Update
// build up.
void KelText::Reflect(kel::TypeBuilder& type) {
    type.Field("m_mainText", &KelText::m_mainText);
    type.Field("m_rubyText", &KelText::m_rubyText);
    type.Field("m_textTimer", &KelText::m_textTimer);
}

static const kel::ComponentRegistration<KelText> g_kelText("KelText");

// Builds the closing tag from an opening one by dropping the value and adding a slash:
// "<color=red>" becomes "<color>" and then "</color>", and "<b>" becomes "</b>". An empty string
// comes back empty.
std::string KelText::GetRichEndString(const std::string& tag) {
    std::string end = tag;
    if (const auto equals = end.find('='); equals != std::string::npos && !end.empty()) {
        end.erase(equals, end.size() - 1 - equals); // from the "=" up to, not including, the last character
    }
    if (!end.empty() && end[0] == '<') {
        end.replace(0, 1, "</");
    }
    return end;
}

// SetText calls Init as well, so it does not matter which of the two runs first.
void KelText::Start() { Init(); }

void KelText::Init() {
    // Measuring happens once, and only when the first main and the first ruby element both exist.
    // Until then m_measured stays false and the next call tries again.
    if (m_measured || m_mainText.empty() || m_rubyText.empty() || !m_mainText[0] || !m_rubyText[0]) {
        return;
    }
    m_measured = true;
    m_rect = &m_mainText[0]->Node();
    m_rubyRect = &m_rubyText[0]->Node();
    // The first main element stands for all rows: its width is the limit for every line, and its
    // font measures every line.
    m_width = m_rect->Size().x;
    // Two spaces are laid out so that the distance between their left edges gives the full advance
    // of one. With fewer than two placed characters the width is 0, which turns the padding in
    // DrawRuby off.
    const auto spaces = m_rubyText[0]->LayOutLine("  ");
    m_rubySpaceWidth = spaces.size() >= 2 ? spaces[1].x - spaces[0].x : 0.0f;
}

float KelText::LineWidth(kel::UiText& element, const std::u32string& text) const {
    return Extents(element.LayOutLine(U8(text))).back();
}

KelText::SourceLine KelText::MeasureLine(const std::u32string& text, int index) const {
    SourceLine line{text, {}, {}, {}, {}};
    if (!m_mainText.empty() && m_mainText[0]) {
        line.placed = m_mainText[0]->LayOutLine(U8(text));
    }
    line.extent = Extents(line.placed);
    for (const RubyData& ruby : m_rubyData) {
        if (ruby.line == index) {
            line.bases.emplace_back(ruby.start, ruby.end);
        }
    }
    // Lines break where the language allows (between words, and between Thai words, which are
    // written without spaces), as ICU finds those places; the rules below only forbid more. Only a
    // line that runs over is broken, so only such a line needs them.
    if (!line.placed.empty() && m_width > 0.0f && line.extent.back() > m_width) {
        // The break rules see only visible characters, because tag letters would be taken for
        // words. The list "at" maps each visible index back to its place in the source line: for
        // "<b>ab" it holds 3, 4 and finally 5, the end of the text.
        std::u32string visible;
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < line.placed.size(); ++i) {
            if (line.placed[i].visible) {
                visible.push_back(text[i]);
                at.push_back(i);
            }
        }
        at.push_back(text.size());
        const auto& settings = m_mainText[0]->Settings();
        const std::vector<bool> breaks =
            kel::LineBreakOpportunities(visible, kel::Engine::Get().Fonts().BreakRules(settings.language));
        line.breakBefore.assign(text.size() + 1, false);
        for (std::size_t k = 0; k < breaks.size(); ++k) {
            line.breakBefore[at[k]] = breaks[k];
        }
    }
    return line;
}

bool KelText::MayBreakBefore(const SourceLine& line, std::size_t at) {
    const auto& placed = line.placed;
    // The end of the line is always a valid break. Returning here also keeps the index below in
    // range.
    if (at >= placed.size()) {
        return true;
    }
    // A tag is treated as one unit: a break may stand before its "<", but not before its later
    // characters.
    if ((!placed[at].visible && line.text[at] != U'<') || (placed[at].visible && !placed[at].clusterStart)) {
        return false; // inside a tag or a cluster
    }
    // The rules apply to the visible neighbours of the break, so tags are skipped in both
    // directions. In "あ<b>」" a break before the tag is refused, because the next visible character
    // is a closing bracket.
    std::size_t next = at;
    while (next < placed.size() && !placed[next].visible) {
        ++next;
    }
    if (next < placed.size() && IsNoLineStart(line.text[next])) {
        return false;
    }
    std::size_t previous = at;
    while (previous > 0 && !placed[previous - 1].visible) {
        --previous;
    }
    if (previous > 0 && IsNoLineEnd(line.text[previous - 1])) {
        return false;
    }
    // breakBefore is empty for a line that fits, and then this test is passed over. It also needs
    // a visible character on both sides of the break.
    if (previous > 0 && next < placed.size() && !line.breakBefore.empty() && !line.breakBefore[next]) {
        return false; // inside a word
    }
    // Both comparisons are strict: a base from 2 to 5 refuses breaks before 3 and 4, but allows
    // them before 2 and 5, its own edges.
    return std::none_of(line.bases.begin(), line.bases.end(), [&](const std::pair<int, int>& base) {
        return static_cast<std::size_t>(base.first) < at && at < static_cast<std::size_t>(base.second); // a ruby's base stays on one line
    });
}

std::vector<std::size_t> KelText::BreakLine(const SourceLine& line) const {
    // The first output line starts at 0 whatever the text, so an empty source line still yields
    // one empty output line.
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < line.placed.size(); ++i) {
        const std::size_t lineStart = starts.back();
        // With characters 30 wide and a width of 100, the fourth one (i = 3) ends at 120 and is
        // the first to run over; the next line is then measured from extent[3] = 90. The test i <=
        // lineStart accepts the first character of a line however wide it is, so each break lies
        // beyond the one before and the loop ends.
        if (m_width <= 0.0f || i <= lineStart || line.extent[i + 1] - line.extent[lineStart] <= m_width) {
            continue;
        }
        const std::size_t overflow = IsHanging(line.text[i]) ? i + 1 : i;
        std::size_t first = lineStart; // a line keeps at least one character, not only tags
        while (first < i && !line.placed[first].visible) {
            ++first;
        }
        std::size_t at = overflow;
        while (at > first && !MayBreakBefore(line, at)) {
            --at; // what may not stand at the break moves on with it
        }
        // Reaching "first" means that a break there would leave no visible character on the line.
        // The rules are given up in that case, for example for one long word that fills the whole
        // width.
        if (at <= first) {
            at = overflow; // nothing better on this line: break where it ran over
        }
        // A hanging mark at the very end of the text needs no new line after it.
        if (at >= line.placed.size()) {
            break;
        }
        starts.push_back(at);
        // The loop's own increment brings i back to "at", the first character of the new line.
        i = at - 1; // the characters moved on are measured again on their new line
    }
    return starts;
}

void KelText::SetText(const std::string& utf8) {
    // Breaking needs m_width, so measuring comes before anything else.
    Init();
    m_text.clear();
    m_rubyData.clear();
    // Source lines, and the rubies taken out of them.
    std::vector<std::u32string> source;
    const std::u32string all = U32(utf8);
    // The piece after the last newline is kept even when it is empty: "a\n" gives "a" and "", and
    // an empty text gives one empty line.
    for (std::size_t from = 0;;) {
        const std::size_t feed = all.find(U'\n', from);
        source.push_back(all.substr(from, feed == std::u32string::npos ? std::u32string::npos : feed - from));
        if (feed == std::u32string::npos) {
            break;
        }
        from = feed + 1;
    }
    const std::u32string open = U"<ruby=";
    const std::u32string close = U"</ruby>";
    for (std::size_t l = 0; l < source.size(); ++l) {
        std::u32string& line = source[l];
        // For "a<ruby=bc>de</ruby>f" the marker is at 1 and its ">" at 9. Erasing the opening tag
        // leaves "ade</ruby>f", so the base runs from 1 to 3, and the line ends up as "adef". A
        // marker without ">" stays in the text and ends the search.
        while (true) {
            const std::size_t marker = line.find(open);
            const std::size_t gt = marker == std::u32string::npos ? marker : line.find(U'>', marker);
            if (marker == std::u32string::npos || gt == std::u32string::npos) {
                break;
            }
            RubyData ruby;
            ruby.text = line.substr(marker + open.size(), gt - marker - open.size());
            line.erase(marker, gt - marker + 1);
            ruby.start = static_cast<int>(marker);
            const std::size_t end = line.find(close);
            if (end != std::u32string::npos) {
                ruby.end = static_cast<int>(end);
                line.erase(end, close.size());
            } else {
                // Without a closing tag the base reaches to the end of the source line.
                ruby.end = static_cast<int>(line.size());
            }
            ruby.line = static_cast<int>(l);
            // Rubies are appended line by line and from left to right. The single cursors nextRuby
            // here and m_drawRuby in Update depend on that order.
            m_rubyData.push_back(std::move(ruby));
        }
    }
    // Line breaking, then the rubies placed over the lines their bases are on.
    std::size_t nextRuby = 0;
    for (std::size_t l = 0; l < source.size(); ++l) {
        const SourceLine measured = MeasureLine(source[l], static_cast<int>(l));
        const std::u32string& line = measured.text;
        const auto& placed = measured.placed;
        const auto& extent = measured.extent;
        const std::vector<std::size_t> starts = BreakLine(measured);
        const std::size_t firstLine = m_text.size();
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : line.size();
            m_text.push_back(line.substr(std::min(starts[k], line.size()), end - std::min(starts[k], end)));
        }
        for (; nextRuby < m_rubyData.size() && m_rubyData[nextRuby].line == static_cast<int>(l); ++nextRuby) {
            RubyData& ruby = m_rubyData[nextRuby];
            const auto start = static_cast<std::size_t>(ruby.start);
            const std::size_t k = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), start) - starts.begin()) - 1;
            const float lineStart = extent[std::min(starts[k], placed.size())];
            // From here on, line is an index into m_text, no longer a source line.
            ruby.line = static_cast<int>(firstLine + k);
            ruby.startX = extent[std::min(start, placed.size())] - lineStart;
            const std::size_t last = placed.empty() ? 0 : std::min(static_cast<std::size_t>(ruby.end), placed.size() - 1);
            float base = extent[last] - extent[std::min(start, placed.size())];
            if (base + ruby.startX > m_width) {
                base = m_width - ruby.startX;
            }
            ruby.start -= static_cast<int>(starts[k]);
            ruby.end -= static_cast<int>(starts[k]);
            const float rubyWidth = m_rubyText.empty() || !m_rubyText[0] ? 0.0f : LineWidth(*m_rubyText[0], ruby.text);
            // Centres the ruby over its base: a base at 60 that is 40 wide and a ruby 20 wide give
            // 60 + 20 - 10 = 70. A ruby wider than its base can come out negative, and DrawRuby
            // then adds no padding.
            ruby.startX = ruby.startX + base * 0.5f - rubyWidth * 0.5f;
        }
    }
    // Keep every line well-formed: tags open at a break close there and open again on the next line.
    std::vector<std::u32string> open_tags;
    // Tags broken as "<b>ab" and "cd</b>" become "<b>ab</b>" and "<b>cd</b>". open_tags is kept
    // from one line to the next, across source lines as well.
    for (std::u32string& line : m_text) {
        std::u32string prefix;
        for (const std::u32string& tag : open_tags) {
            prefix += tag;
        }
        // Scanning begins behind the reopened tags; they are in open_tags already and would
        // otherwise be counted twice.
        std::size_t scan = prefix.size();
        line = prefix + line;
        while (true) {
            const std::size_t lt = line.find(U'<', scan);
            if (lt == std::u32string::npos) {
                break;
            }
            // A closing tag ends the most recently opened one, whatever its name.
            if (lt + 1 < line.size() && line[lt + 1] == U'/') {
                if (!open_tags.empty()) {
                    open_tags.pop_back();
                }
                scan = lt + 2;
                continue;
            }
            const std::size_t gt = line.find(U'>', lt);
            if (gt == std::u32string::npos) {
                break;
            }
            open_tags.push_back(line.substr(lt, gt - lt + 1));
            scan = gt + 1;
        }
        // Closed in reverse order so that the tags nest properly. The list itself is left as it
        // is, for the next line to reopen.
        for (auto it = open_tags.rbegin(); it != open_tags.rend(); ++it) {
            line += CloseTag(*it);
        }
    }
    ClearText();
    m_richText.clear();
    m_timer = 0.0f;
    m_drawLine = 0;
    m_writeLine = 0;
    m_drawCount = 0;
    m_drawRuby = 0;
}

void KelText::ClearText() {
    for (kel::UiText* text : m_mainText) {
        if (text) {
            text->SetText("");
        }
    }
    for (kel::UiText* text : m_rubyText) {
        if (text) {
            text->SetText("");
        }
    }
}

void KelText::WriteLine(int windowLine, const std::u32string& text) {
    if (windowLine >= 0 && static_cast<std::size_t>(windowLine) < m_mainText.size() && m_mainText[static_cast<std::size_t>(windowLine)]) {
        m_mainText[static_cast<std::size_t>(windowLine)]->SetText(U8(text));
    }
}

// A negative row turns into a huge index and so gives an empty string, as a missing element does.
std::u32string KelText::RubyLine(int windowLine) const {
    const auto index = static_cast<std::size_t>(windowLine);
    return index < m_rubyText.size() && m_rubyText[index] ? U32(m_rubyText[index]->GetText()) : std::u32string();
}

void KelText::DrawRuby(int no) {
    const auto index = static_cast<std::size_t>(m_writeLine);
    if (no < 0 || static_cast<std::size_t>(no) >= m_rubyData.size() || index >= m_rubyText.size() || !m_rubyText[index]) {
        return;
    }
    std::u32string line = RubyLine(m_writeLine);
    const float width = line.empty() ? 0.0f : LineWidth(*m_rubyText[index], line);
    if (m_rubySpaceWidth > 0.0f) {
        // A ruby row is one string, so a ruby is moved into place with spaces. For startX 70, a
        // row already 30 wide and spaces of 12, 40 / 12 is cut to 3 spaces, and the ruby starts at
        // 66. One that would overlap its predecessor follows it directly. Rubies must therefore be
        // drawn from left to right.
        const int pad = static_cast<int>((m_rubyData[static_cast<std::size_t>(no)].startX - width) / m_rubySpaceWidth);
        if (pad >= 1) {
            line.append(static_cast<std::size_t>(pad), U' ');
        }
    }
    line += m_rubyData[static_cast<std::size_t>(no)].text;
    m_rubyText[index]->SetText(U8(line));
}

void KelText::Update() {
    const int lines = static_cast<int>(m_text.size());
    const int windowLines = static_cast<int>(m_mainText.size());
    // Nothing is typed, and no time is gathered, while the text is finished or the window is full.
    // In the second case OnClick makes room.
    if (lines == 0 || m_drawLine >= lines || m_writeLine >= windowLines) {
        return;
    }
    m_timer += kel::Engine::Get().DeltaTime();
    if (m_timer <= m_textTimer) {
        return;
    }
    bool typedSinceLineChange = false;
    while (m_timer > m_textTimer) {
        const std::u32string& line = m_text[static_cast<std::size_t>(m_drawLine)];
        // The finished line is written whole, with the closing tags that SetText added. m_richText
        // can be emptied because the next line carries its reopened tags in its own text.
        if (m_drawCount >= static_cast<int>(line.size())) {
            WriteLine(m_writeLine, line);
            m_richText.clear();
            // Draws whatever rubies of this line have not been drawn while typing.
            while (m_drawRuby < static_cast<int>(m_rubyData.size()) && m_rubyData[static_cast<std::size_t>(m_drawRuby)].line == m_drawLine) {
                DrawRuby(m_drawRuby++);
            }
            ++m_drawLine;
            ++m_writeLine;
            typedSinceLineChange = false;
            if (m_drawLine >= lines || m_writeLine >= windowLines) {
                return; // finishing a line takes no time, and there is nothing more to type for now
            }
            m_drawCount = 0;
            continue;
        }
        const auto at = static_cast<std::size_t>(m_drawCount);
        const std::size_t gt = line[at] == U'<' ? line.find(U'>', at) : std::u32string::npos;
        if (gt != std::u32string::npos) {
            const bool closing = at + 1 < line.size() && line[at + 1] == U'/';
            // A closing tag with nothing open falls through and is typed as ordinary characters,
            // as is a "<" that has no ">".
            if (!closing || !m_richText.empty()) {
                if (closing) {
                    m_richText.pop_back();
                } else {
                    m_richText.push_back(line.substr(at, gt - at + 1));
                }
                m_drawCount = static_cast<int>(gt) + 1; // tags take no time
                continue;
            }
        }
        ++m_drawCount;
        typedSinceLineChange = true;
        while (m_drawRuby < static_cast<int>(m_rubyData.size()) &&
               m_rubyData[static_cast<std::size_t>(m_drawRuby)].line == m_drawLine &&
               m_rubyData[static_cast<std::size_t>(m_drawRuby)].end <= m_drawCount) {
            DrawRuby(m_drawRuby++);
        }
        // Each typed character costs one interval and the remainder is kept, so the pace does not
        // depend on the frame rate; a long frame types several characters.
        m_timer -= m_textTimer;
    }
    if (typedSinceLineChange) {
        // The part typed so far may end inside open tags, so they are closed for display only: one
        // character into "<b>ab</b>" the element receives "<b>a</b>".
        std::u32string shown = m_text[static_cast<std::size_t>(m_drawLine)].substr(0, static_cast<std::size_t>(m_drawCount));
        for (auto it = m_richText.rbegin(); it != m_richText.rend(); ++it) {
            shown += CloseTag(*it);
        }
        WriteLine(m_writeLine, shown);
    }
}

bool KelText::OnClick() {
    // True tells the caller that the whole text has been typed out; false means that the tap was
    // used up here.
    if (IsEnd()) {
        return true;
    }
    const int windowLines = static_cast<int>(m_mainText.size());
    if (m_writeLine < windowLines) {
        // Far more time than a page needs at the usual pace, so the next Update types on until the
        // window is full or the text ends.
        m_timer = 10000.0f;
        return false;
    }
    // The window is full and lines remain: scroll up by one.
    for (int k = 0; k + 1 < windowLines; ++k) {
        // Rows are copied from top to bottom, so each one is read before it is overwritten. The
        // ruby rows move along with their main rows.
        const auto index = static_cast<std::size_t>(k);
        if (m_mainText[index] && m_mainText[index + 1]) {
            m_mainText[index]->SetText(m_mainText[index + 1]->GetText());
        }
        if (index + 1 < m_rubyText.size() && m_rubyText[index] && m_rubyText[index + 1]) {
            m_rubyText[index]->SetText(m_rubyText[index + 1]->GetText());
        }
    }
    WriteLine(windowLines - 1, U"");
    if (static_cast<std::size_t>(windowLines - 1) < m_rubyText.size() && m_rubyText[static_cast<std::size_t>(windowLines - 1)]) {
        m_rubyText[static_cast<std::size_t>(windowLines - 1)]->SetText("");
    }
    // Drops what is left of the time granted by an earlier tap, which would otherwise complete the
    // new line at once. With m_writeLine back on the last row and m_drawCount at 0, Update types
    // the next line from its start.
    m_timer = 0.0f;
    --m_writeLine;
    m_drawCount = 0;
    return false;
}
