#include "TextLayout.h"

#include "Log.h"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace kel {

namespace {

using FontId = FontLibrary::FontId;

FontLibrary::Style StyleAt(const TextStyle& style, float pixelsPerUnit) {
    return {std::max(1, static_cast<int>(std::lround(style.size * pixelsPerUnit))), style.bold, style.italic};
}

int Column(TextAnchor anchor) { return static_cast<int>(anchor) % 3; }
int Row(TextAnchor anchor) { return static_cast<int>(anchor) / 3; }

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Joiners, direction marks and variation selectors: no font needs to draw them.
bool IsIgnorable(char32_t c) {
    return c < 0x20 || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0100 && c <= 0xE01EF);
}

// Right-to-left letters and the controls that can start a right-to-left run.
bool MayHaveRightToLeft(const std::u32string& text) {
    return std::any_of(text.begin(), text.end(), [](char32_t c) {
        return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
               c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || (c >= 0x10800 && c <= 0x10FFF) ||
               (c >= 0x1E800 && c <= 0x1EFFF);
    });
}

// The visible characters between two line feeds, with where each stands in the source.
struct Paragraph {
    std::vector<std::size_t> source;
    std::u32string text;
};

// A text in UTF-16 for ICU, with the UTF-16 index of every character and one past the end.
struct Utf16 {
    std::vector<UChar> units;
    std::vector<std::int32_t> at;
    explicit Utf16(const std::u32string& text) {
        units.reserve(text.size());
        at.reserve(text.size() + 1);
        for (const char32_t c : text) {
            at.push_back(static_cast<std::int32_t>(units.size()));
            if (c < 0x10000) {
                units.push_back(static_cast<UChar>(c));
            } else {
                units.push_back(static_cast<UChar>(0xD7C0 + (c >> 10)));
                units.push_back(static_cast<UChar>(0xDC00 | (c & 0x3FF)));
            }
        }
        at.push_back(static_cast<std::int32_t>(units.size()));
    }
    std::int32_t Length() const { return static_cast<std::int32_t>(units.size()); }
};

struct BidiClose {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

// The embedding level of every character (odd: right to left) and the paragraph's own level, which
// its first letter decides; a paragraph with none (numbers, marks) reads as its language does.
std::vector<std::uint8_t> BidiLevels(const std::u32string& text, bool rightToLeftLanguage, std::uint8_t& paragraphLevel) {
    std::vector<std::uint8_t> levels(text.size(), 0);
    paragraphLevel = 0;
    if (!rightToLeftLanguage && !MayHaveRightToLeft(text)) {
        return levels;
    }
    const Utf16 utf16(text);
    UErrorCode error = U_ZERO_ERROR;
    // One bidi object for every paragraph: it keeps the room it grew to.
    static const std::unique_ptr<UBiDi, BidiClose> g_bidi(ubidi_open());
    UBiDi* bidi = g_bidi.get();
    ubidi_setPara(bidi, utf16.units.data(), utf16.Length(), rightToLeftLanguage ? UBIDI_DEFAULT_RTL : UBIDI_DEFAULT_LTR,
                  nullptr, &error);
    const UBiDiLevel* unitLevels = ubidi_getLevels(bidi, &error);
    if (U_SUCCESS(error)) {
        paragraphLevel = ubidi_getParaLevel(bidi);
        for (std::size_t k = 0; k < text.size(); ++k) {
            levels[k] = unitLevels[utf16.at[k]];
        }
    }
    return levels;
}

struct BreakIteratorClose {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
// One line-break iterator per locale: opening one loads its rules.
std::map<std::string, std::unique_ptr<UBreakIterator, BreakIteratorClose>> g_lineBreakers;

std::vector<bool> IcuBreaks(const std::u32string& text, const std::string& locale) {
    std::vector<bool> breakBefore(text.size() + 1, false);
    auto& breaker = g_lineBreakers[locale];
    UErrorCode error = U_ZERO_ERROR;
    if (!breaker) {
        breaker.reset(ubrk_open(UBRK_LINE, locale.c_str(), nullptr, 0, &error));
    }
    const Utf16 utf16(text);
    if (!breaker || (ubrk_setText(breaker.get(), utf16.units.data(), utf16.Length(), &error), U_FAILURE(error))) {
        std::fill(breakBefore.begin(), breakBefore.end(), true);
        return breakBefore;
    }
    std::vector<std::size_t> charAt(utf16.units.size() + 1, text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        charAt[static_cast<std::size_t>(utf16.at[k])] = k;
    }
    for (std::int32_t at = ubrk_first(breaker.get()); at != UBRK_DONE; at = ubrk_next(breaker.get())) {
        breakBefore[charAt[static_cast<std::size_t>(at)]] = true;
    }
    ubrk_setText(breaker.get(), nullptr, 0, &error); // the text is about to go
    return breakBefore;
}

bool IsLetterOrDigit(char32_t c) { return u_isalnum(static_cast<UChar32>(c)) != 0; }

} // namespace

std::vector<bool> LineBreakOpportunities(const std::u32string& text, const LineBreakRules& rules) {
    std::vector<bool> breakBefore = IcuBreaks(text, rules.locale);
    if (rules.keepAll) {
        for (std::size_t k = 1; k < text.size(); ++k) {
            breakBefore[k] = breakBefore[k] && !(IsLetterOrDigit(text[k - 1]) && IsLetterOrDigit(text[k]));
        }
    }
    for (const std::u32string& word : rules.keepWhole) {
        for (std::size_t at = word.empty() ? std::u32string::npos : text.find(word); at != std::u32string::npos;
             at = text.find(word, at + 1)) {
            std::fill(breakBefore.begin() + static_cast<std::ptrdiff_t>(at + 1),
                      breakBefore.begin() + static_cast<std::ptrdiff_t>(at + word.size()), false);
        }
    }
    return breakBefore;
}

namespace {

// Characters shaped together: one font, one direction, one script and one style.
struct Run {
    std::size_t first = 0;
    std::size_t end = 0;
    FontId font = -1;
    hb_script_t script = HB_SCRIPT_COMMON;
    std::uint8_t level = 0;
    bool italic = false;
    std::size_t glyphFirst = 0;
    std::size_t glyphEnd = 0;
};

struct ShapedGlyph {
    FontId font;
    unsigned glyph;
    std::size_t cluster; // the paragraph index of the cluster's first character
    float advance;
    float dx;
    float dy;
};

struct HbBufferDestroy {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};
std::unique_ptr<hb_buffer_t, HbBufferDestroy> g_shapingBuffer;

// Japanese mixes kana and Han in one run: one shaping call, not one per change of script.
hb_script_t RunScript(hb_script_t script) {
    return script == HB_SCRIPT_HIRAGANA || script == HB_SCRIPT_KATAKANA || script == HB_SCRIPT_BOPOMOFO ? HB_SCRIPT_HAN
                                                                                                           : script;
}

bool IsWeakScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Lays out the paragraphs of a text one by one: shaped, broken into lines and put in reading order.
class Shaper {
public:
    Shaper(FontLibrary& fonts, const TextSettings& settings, float pixelsPerUnit, TextLayout& layout)
        : m_fonts(fonts), m_settings(settings), m_pixelsPerUnit(pixelsPerUnit), m_layout(layout),
          m_language(hb_language_from_string(fonts.Locale(settings.language).c_str(), -1)),
          m_rightToLeftLanguage(fonts.RightToLeft(settings.language)) {
        if (!g_shapingBuffer) {
            g_shapingBuffer.reset(hb_buffer_create());
        }
    }

    struct Line {
        std::size_t first; // paragraph characters [first, end)
        std::size_t end;
        float left; // the extent of its visible characters (leading spaces included), from its pen start
        float right;
        float logicalEnd; // where what follows its last character stands
        std::size_t glyphFirst;
        std::size_t glyphEnd;
        float dx = 0.0f; // where it was placed
        float baseline = 0.0f;
    };

    // The source characters [begin, end) of one paragraph, without its line feed.
    void LayOutParagraph(std::size_t begin, std::size_t end);
    bool RightToLeft() const { return m_rightToLeft; }
    const std::vector<Line>& Lines() const { return m_lines; }
    std::size_t SourceIndex(std::size_t k) const { return m_paragraph.source[k]; }
    // Puts a line's characters and glyphs into the layout, moved right by `dx`, on `baseline`.
    void Place(const Line& line, float dx, float baseline);
    // Tags and the line feed of source characters [begin, end) stand where the next character does,
    // or at the end of their line.
    void PlaceControls(std::size_t begin, std::size_t end);
    char32_t FirstMissing() const { return m_firstMissing; }

private:
    void Itemize(const std::vector<std::uint8_t>& levels);
    void Shape();
    // Shapes paragraph characters [first, end) of `run`, or takes them as shaped before.
    void AddWord(const Run& run, std::size_t first, std::size_t end);
    // The key a word is kept under, written into m_key (which keeps its room from word to word).
    const std::string& WordKey(const Run& run, std::size_t first, std::size_t end);
    void ShapeWord(const Run& run, std::size_t first, std::size_t end, std::vector<FontLibrary::ShapedGlyph>& out);
    std::vector<std::pair<std::size_t, std::size_t>> BreakLines();
    void PlaceLine(std::size_t first, std::size_t end);

    FontLibrary& m_fonts;
    const TextSettings& m_settings;
    float m_pixelsPerUnit;
    TextLayout& m_layout;
    hb_language_t m_language;
    bool m_rightToLeftLanguage;
    char32_t m_firstMissing = 0;
    Paragraph m_paragraph;
    bool m_rightToLeft = false;
    std::vector<Run> m_runs;
    std::vector<ShapedGlyph> m_shaped;
    std::vector<float> m_advance; // per paragraph character: its cluster's advance on the first
    std::vector<bool> m_clusterStart;
    std::vector<float> m_x;       // from its line's pen start
    std::vector<std::size_t> m_lineOf;
    std::vector<PlacedGlyph> m_glyphs;
    std::vector<Line> m_lines;
    std::string m_key;
};

void Shaper::LayOutParagraph(std::size_t begin, std::size_t end) {
    m_paragraph.source.clear();
    m_paragraph.text.clear();
    for (std::size_t i = begin; i < end; ++i) {
        if (m_layout.chars[i].visible) {
            m_paragraph.source.push_back(i);
            m_paragraph.text.push_back(m_layout.chars[i].code);
        }
    }
    std::uint8_t paragraphLevel = 0;
    const std::vector<std::uint8_t> levels = BidiLevels(m_paragraph.text, m_rightToLeftLanguage, paragraphLevel);
    m_rightToLeft = (paragraphLevel & 1) != 0;
    Itemize(levels);
    Shape();
    m_x.assign(m_paragraph.text.size(), 0.0f);
    m_lineOf.assign(m_paragraph.text.size(), 0);
    m_glyphs.clear();
    m_glyphs.reserve(m_shaped.size());
    m_lines.clear();
    for (const auto& [first, last] : BreakLines()) {
        PlaceLine(first, last);
    }
}

void Shaper::Itemize(const std::vector<std::uint8_t>& levels) {
    m_runs.clear();
    const std::u32string& text = m_paragraph.text;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(text.size());
    std::vector<FontId> fonts(text.size());
    std::vector<FontLibrary::StackId> stacks(text.size());
    FontLibrary::Style lastStyle{-1};
    FontLibrary::StackId stack = -1;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char32_t c = text[k];
        const FontLibrary::Style style = StyleAt(m_layout.chars[m_paragraph.source[k]].style, m_pixelsPerUnit);
        if (style != lastStyle) {
            lastStyle = style;
            stack = m_fonts.Stack(m_settings.font, style, m_settings.language);
        }
        stacks[k] = stack;
        scripts[k] = RunScript(hb_unicode_script(unicode, c));
        // Marks, spaces and punctuation stay in the font of the letters before them where it has them.
        const bool keepsFont = k > 0 && stacks[k - 1] == stack && IsWeakScript(scripts[k]) && m_fonts.Covers(fonts[k - 1], c);
        FontId font = keepsFont ? fonts[k - 1] : m_fonts.FontFor(stack, c);
        if (font < 0) {
            if (!IsIgnorable(c) && m_layout.missing++ == 0) {
                m_firstMissing = c;
            }
            font = IsIgnorable(c) && k > 0 && stacks[k - 1] == stack ? fonts[k - 1] : m_fonts.FirstFont(stack);
        }
        fonts[k] = font;
    }
    // Characters of no script of their own take the script around them.
    hb_script_t previous = HB_SCRIPT_COMMON;
    for (auto& script : scripts) {
        script = IsWeakScript(script) ? previous : script;
        previous = script;
    }
    for (std::size_t k = scripts.size(); k-- > 0;) {
        if (IsWeakScript(scripts[k]) && k + 1 < scripts.size()) {
            scripts[k] = scripts[k + 1];
        }
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        const bool italic = m_layout.chars[m_paragraph.source[k]].style.italic;
        if (m_runs.empty() || m_runs.back().font != fonts[k] || m_runs.back().script != scripts[k] ||
            m_runs.back().level != levels[k] || m_runs.back().italic != italic) {
            m_runs.push_back({k, k, fonts[k], scripts[k], levels[k], italic});
        }
        m_runs.back().end = k + 1;
    }
}

void Shaper::Shape() {
    const std::u32string& text = m_paragraph.text;
    m_shaped.clear();
    m_shaped.reserve(text.size());
    m_advance.assign(text.size(), 0.0f);
    m_clusterStart.assign(text.size(), false);
    std::vector<std::pair<std::size_t, std::size_t>> words;
    for (Run& run : m_runs) {
        run.glyphFirst = m_shaped.size();
        if (!m_fonts.Shaper(run.font)) {
            std::fill(m_clusterStart.begin() + static_cast<std::ptrdiff_t>(run.first),
                      m_clusterStart.begin() + static_cast<std::ptrdiff_t>(run.end), true);
            run.glyphEnd = run.glyphFirst;
            continue;
        }
        // Word by word, each with the spaces after it, so that a word seen before is not shaped
        // again; right to left, the last word is drawn first.
        words.clear();
        for (std::size_t k = run.first; k < run.end;) {
            std::size_t end = k;
            while (end < run.end && text[end] != U' ') {
                ++end;
            }
            while (end < run.end && text[end] == U' ') {
                ++end;
            }
            words.emplace_back(k, end);
            k = end;
        }
        if (run.level & 1) {
            std::reverse(words.begin(), words.end());
        }
        for (const auto& [first, end] : words) {
            AddWord(run, first, end);
        }
        run.glyphEnd = m_shaped.size();
    }
}

void Shaper::AddWord(const Run& run, std::size_t first, std::size_t end) {
    const std::u32string& text = m_paragraph.text;
    // A word that a run boundary cuts (a bold letter inside it, digits against Arabic letters) is
    // shaped anew, with the letters around it that it may join; a whole word is shaped once.
    const bool whole = (first == 0 || text[first - 1] == U' ') &&
                       (end == text.size() || text[end - 1] == U' ' || text[end] == U' ');
    bool fresh = true;
    std::vector<FontLibrary::ShapedGlyph> unkept;
    std::vector<FontLibrary::ShapedGlyph>& glyphs = whole ? m_fonts.ShapedWord(WordKey(run, first, end), fresh) : unkept;
    if (fresh) {
        ShapeWord(run, first, end, glyphs);
    }
    const float scale = 1.0f / (64.0f * m_pixelsPerUnit);
    for (const FontLibrary::ShapedGlyph& glyph : glyphs) {
        const std::size_t cluster = first + glyph.cluster;
        const float advance = static_cast<float>(glyph.advance) * scale;
        m_shaped.push_back({run.font, glyph.glyph, cluster, advance, static_cast<float>(glyph.dx) * scale,
                            static_cast<float>(glyph.dy) * scale});
        m_advance[cluster] += advance;
        m_clusterStart[cluster] = true;
    }
}

const std::string& Shaper::WordKey(const Run& run, std::size_t first, std::size_t end) {
    const std::int32_t head[] = {run.font, run.level & 1, static_cast<std::int32_t>(run.script)};
    m_key.assign(reinterpret_cast<const char*>(head), sizeof head);
    if (const char* language = hb_language_to_string(m_language)) { // none for a text of no language
        m_key.append(language);
    }
    m_key.push_back('\0');
    m_key.append(reinterpret_cast<const char*>(m_paragraph.text.data() + first), (end - first) * sizeof(char32_t));
    return m_key;
}

void Shaper::ShapeWord(const Run& run, std::size_t first, std::size_t end, std::vector<FontLibrary::ShapedGlyph>& out) {
    hb_buffer_t* buffer = g_shapingBuffer.get();
    hb_buffer_clear_contents(buffer);
    // The whole paragraph goes in as context, so that letters join across runs.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(m_paragraph.text.data()),
                        static_cast<int>(m_paragraph.text.size()), static_cast<unsigned>(first), static_cast<int>(end - first));
    hb_buffer_set_direction(buffer, run.level & 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, run.script);
    hb_buffer_set_language(buffer, m_language);
    hb_shape(m_fonts.Shaper(run.font), buffer, nullptr, 0);
    unsigned glyphCount = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &glyphCount);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &glyphCount);
    out.clear();
    for (unsigned g = 0; g < glyphCount; ++g) {
        out.push_back({infos[g].codepoint, static_cast<std::uint32_t>(infos[g].cluster - first), positions[g].x_advance,
                       positions[g].x_offset, positions[g].y_offset});
    }
}

std::vector<std::pair<std::size_t, std::size_t>> Shaper::BreakLines() {
    const std::size_t count = m_paragraph.text.size();
    const float limit = m_settings.wrap && m_settings.box.x > 0.0f ? m_settings.box.x : 0.0f;
    float total = 0.0f;
    for (const float advance : m_advance) {
        total += advance;
    }
    if (limit <= 0.0f || total <= limit) {
        return {{0, count}};
    }
    const std::vector<bool> breakBefore = LineBreakOpportunities(m_paragraph.text, m_fonts.BreakRules(m_settings.language));
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t first = 0;
    std::size_t lastBreak = std::string::npos;
    float width = 0.0f;
    for (std::size_t k = 0; k < count; ++k) {
        if (!m_clusterStart[k]) {
            continue;
        }
        if (k > first && breakBefore[k]) {
            lastBreak = k;
        }
        if (width + m_advance[k] > limit && k > first && !IsSpace(m_paragraph.text[k])) {
            // Break where the language allows; a word longer than the line breaks where it must.
            const std::size_t at = lastBreak != std::string::npos ? lastBreak : k;
            m_layout.splitWord = m_layout.splitWord || lastBreak == std::string::npos;
            lines.emplace_back(first, at);
            width = 0.0f;
            for (std::size_t j = at; j < k; ++j) {
                width += m_advance[j];
            }
            first = at;
            lastBreak = std::string::npos;
        }
        width += m_advance[k];
    }
    lines.emplace_back(first, count);
    return lines;
}

void Shaper::PlaceLine(std::size_t first, std::size_t end) {
    const std::size_t line = m_lines.size();
    const std::size_t glyphFirst = m_glyphs.size();
    // The runs of the line in reading order from the left.
    std::vector<std::size_t> runs;
    std::vector<UBiDiLevel> levels;
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        if (m_runs[r].first < end && m_runs[r].end > first) {
            runs.push_back(r);
            levels.push_back(m_runs[r].level);
        }
    }
    std::vector<std::int32_t> visual(runs.size());
    for (std::size_t v = 0; v < visual.size(); ++v) {
        visual[v] = static_cast<std::int32_t>(v);
    }
    if (std::any_of(levels.begin(), levels.end(), [](UBiDiLevel level) { return level != 0; })) {
        ubidi_reorderVisual(levels.data(), static_cast<std::int32_t>(levels.size()), visual.data());
    }
    float pen = 0.0f;
    std::vector<bool> placed(end - first, false);
    for (const std::int32_t v : visual) {
        const Run& run = m_runs[runs[static_cast<std::size_t>(v)]];
        for (std::size_t g = run.glyphFirst; g < run.glyphEnd; ++g) {
            const ShapedGlyph& glyph = m_shaped[g];
            if (glyph.cluster < first || glyph.cluster >= end) {
                continue;
            }
            if (!placed[glyph.cluster - first]) {
                placed[glyph.cluster - first] = true;
                m_x[glyph.cluster] = pen; // a cluster's left edge is where its leftmost glyph starts
            }
            const PlacedChar& source = m_layout.chars[m_paragraph.source[glyph.cluster]];
            if (glyph.glyph != 0 || !IsIgnorable(source.code)) { // a tab is room, not a missing-glyph box
                m_glyphs.push_back({glyph.font, glyph.glyph, pen + glyph.dx, glyph.dy, source.style.color, run.italic});
            }
            pen += glyph.advance;
        }
    }
    Line extent{first, end, pen, 0.0f, m_rightToLeft ? 0.0f : pen, glyphFirst, m_glyphs.size()};
    for (std::size_t k = first; k < end; ++k) {
        m_lineOf[k] = line;
        if (!m_clusterStart[k] && k > first) {
            m_x[k] = m_x[k - 1]; // inside a cluster: where the cluster stands
        }
        if (!IsSpace(m_paragraph.text[k]) && m_advance[k] > 0.0f) {
            extent.left = std::min(extent.left, m_x[k]);
            extent.right = std::max(extent.right, m_x[k] + m_advance[k]);
        }
    }
    if (!m_rightToLeft) {
        extent.left = 0.0f; // leading spaces keep their room
    } else {
        extent.right = pen;
    }
    m_lines.push_back(extent);
}

void Shaper::Place(const Line& line, float dx, float baseline) {
    Line& placed = m_lines[static_cast<std::size_t>(&line - m_lines.data())];
    placed.dx = dx;
    placed.baseline = baseline;
    for (std::size_t k = line.first; k < line.end; ++k) {
        PlacedChar& c = m_layout.chars[m_paragraph.source[k]];
        c.x = m_x[k] + dx;
        c.y = baseline;
        c.advance = m_advance[k];
        c.clusterStart = m_clusterStart[k];
    }
    for (std::size_t g = line.glyphFirst; g < line.glyphEnd; ++g) {
        PlacedGlyph glyph = m_glyphs[g];
        glyph.x += dx;
        glyph.y += baseline;
        m_layout.glyphs.push_back(glyph);
    }
}

void Shaper::PlaceControls(std::size_t begin, std::size_t end) {
    std::size_t k = m_paragraph.source.size();
    const Line* line = &m_lines.back();
    float nextX = line->logicalEnd + line->dx;
    for (std::size_t i = end; i-- > begin;) {
        PlacedChar& c = m_layout.chars[i];
        if (k > 0 && m_paragraph.source[k - 1] == i) {
            --k;
            line = &m_lines[m_lineOf[k]];
            nextX = c.x;
        } else {
            c.x = nextX;
            c.y = line->baseline;
        }
    }
}

} // namespace

bool TextLayout::FitsBox(Vec2 box) const {
    constexpr float TEXT_FIT_SLACK = 0.5f; // canvas units of rounding
    return !splitWord && width <= box.x + TEXT_FIT_SLACK && (lineCount <= 1 || height <= box.y + TEXT_FIT_SLACK);
}

namespace {

TextLayout LayOutAtSize(FontLibrary& fonts, const TextSettings& settings, const Color& color, std::string_view text,
                        float pixelsPerUnit) {
    TextLayout layout;
    TextStyle base;
    base.color = color;
    base.size = settings.fontSize;
    const std::vector<StyledChar> chars = ParseRichText(text, base, settings.richText);
    layout.chars.reserve(chars.size());
    layout.glyphs.reserve(chars.size());
    for (const StyledChar& c : chars) {
        layout.chars.push_back({c.code, c.style, 0.0f, 0.0f, 0.0f, c.visible && c.code != U'\n'});
    }
    if (!fonts.IsLoaded()) {
        return layout;
    }
    // Paragraph by paragraph, each line's baseline measured down from the top of the text; the whole
    // text is moved to its anchor once its height is known.
    Shaper shaper(fonts, settings, pixelsPerUnit, layout);
    const Vec2 half = settings.box * 0.5f;
    const int column = Column(settings.alignment);
    float baseline = 0.0f;
    for (std::size_t begin = 0; begin <= layout.chars.size();) {
        std::size_t end = begin;
        while (end < layout.chars.size() && !(chars[end].visible && chars[end].code == U'\n')) {
            ++end;
        }
        shaper.LayOutParagraph(begin, end);
        // Text aligned to the left starts at the right when its paragraph reads from the right.
        const int lineColumn = column == 0 && settings.followDirection && shaper.RightToLeft() ? 2 : column;
        for (const Shaper::Line& line : shaper.Lines()) {
            TextStyle tallest = base;
            for (std::size_t k = line.first; k < line.end; ++k) {
                tallest.size = std::max(tallest.size, layout.chars[shaper.SourceIndex(k)].style.size);
            }
            const FontLibrary::StackId stack = fonts.Stack(settings.font, StyleAt(tallest, pixelsPerUnit), settings.language);
            const float height = fonts.LineHeight(stack) / pixelsPerUnit * settings.lineSpacing;
            const float width = line.right - line.left;
            const float left = lineColumn == 0 ? -half.x : lineColumn == 1 ? -width * 0.5f : half.x - width;
            shaper.Place(line, left - line.left, baseline - fonts.Ascent(stack) / pixelsPerUnit);
            baseline -= height;
            ++layout.lineCount;
            layout.height += height;
            layout.width = std::max(layout.width, width);
        }
        shaper.PlaceControls(begin, std::min(end + 1, layout.chars.size()));
        begin = end + 1;
    }
    const int row = Row(settings.alignment);
    const float top = row == 0 ? half.y : row == 1 ? layout.height * 0.5f : -half.y + layout.height;
    for (PlacedChar& c : layout.chars) {
        c.y += top;
    }
    for (PlacedGlyph& glyph : layout.glyphs) {
        glyph.y += top;
    }
    if (layout.missing > 0 && fonts.FirstReport(std::string(text))) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(shaper.FirstMissing()));
        DevLog("Text has characters no font draws (first " + std::string(code) + "): " + std::string(text));
    }
    return layout;
}

} // namespace

TextLayout LayOutText(FontLibrary& fonts, const TextSettings& settings, const Color& color, std::string_view text,
                      float pixelsPerUnit) {
    TextLayout layout = LayOutAtSize(fonts, settings, color, text, pixelsPerUnit);
    TextSettings smaller = settings;
    while (smaller.fontSize > smaller.minFontSize && smaller.minFontSize > 0.0f && !layout.FitsBox(settings.box)) {
        smaller.fontSize = std::max(smaller.minFontSize, smaller.fontSize - 1.0f);
        layout = LayOutAtSize(fonts, smaller, color, text, pixelsPerUnit);
    }
    return layout;
}

} // namespace kel
