#pragma once

#include "CacheBudget.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_face_t;
struct hb_font_t;

namespace kel {

// How a language's lines break: where ICU's line breaker for `locale` allows (a locale that may carry
// ICU's keywords: "ja@lb=strict;lw=phrase" keeps Japanese phrases whole and never breaks before small
// kana), but with `keepAll` never between two letters or digits (Korean breaks at its spaces), and
// never inside one of `keepWhole` (the game's words that ICU's dictionary splits).
struct LineBreakRules {
    std::string locale;
    bool keepAll = false;
    std::vector<std::u32string> keepWhole;
};

// The fonts of the game, from the fonts file in assets (fonts.json):
//   { "folders": [ where to look for font files ],
//     "faces": { "sans": [ files, tried in order for each character ] },
//     "languages": { "JA": { "locale": "ja", "files": [ files tried first for that language ],
//                            "breaks": { how its lines break, see LineBreakRules } } } }
// A file is named as it lies in a folder, with "#N" for face N of a collection ("X.ttc#3"). A
// character missing from one file is looked up in the next, so one face covers every script the files
// cover; the language's files come first, so that Han characters take the forms its readers expect.
// Bold uses the file's "Bold" sibling when there is one, else the outlines are thickened; italic is
// slanted. Files are read with FreeType (pictures) and shaped with HarfBuzz (glyphs and positions).
class FontLibrary {
public:
    FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

    // Reads the fonts file (none when it is missing) and opens every font file it names once, so
    // that a missing or unreadable font is known before any text is drawn. False on any problem,
    // which Problem() then names; the files that work stay usable.
    bool Load(const std::optional<std::string>& jsonText);
    const std::string& Problem() const { return m_problem; }
    bool IsLoaded() const { return !m_faces.empty(); }
    // The language whose preferred files come first (a column code such as "JA"); "" for none.
    void SetLanguage(const std::string& code) { m_language = code; }
    // The language `code` stands for: itself, or the current one for "".
    std::string Language(const std::string& code) const { return code.empty() ? m_language : code; }
    // The locale a language's texts are shaped and broken by ("ja", "th"); "" for none.
    const std::string& Locale(const std::string& code = "") const;
    // How a language's lines break ("" the current one); the locale's own rules for a language
    // that names none.
    const LineBreakRules& BreakRules(const std::string& code = "") const;
    // Whether a language ("" the current one) reads from the right, as its locale says.
    bool RightToLeft(const std::string& code = "") const;

    struct Style {
        int pixelSize = 24;
        bool bold = false;
        bool italic = false;
        friend auto operator<=>(const Style&, const Style&) = default;
    };

    // One file opened at one pixel size and weight; -1 for none.
    using FontId = int;
    // The files of a face for a language ("" the current one) at one style, tried in order for each
    // character.
    using StackId = int;
    StackId Stack(const std::string& face, const Style& style, const std::string& language = "");
    // The first font of the stack that has `code`, or -1 when none has it.
    FontId FontFor(StackId stack, char32_t code);
    // The stack's first font: what draws the missing-glyph box; -1 when no file could be opened.
    FontId FirstFont(StackId stack) const;
    bool Covers(FontId font, char32_t code) const;
    hb_font_t* Shaper(FontId font) const;

    // Ascent (above the baseline) and line height in pixels, of the stack's first font.
    float Ascent(StackId stack) const;
    float LineHeight(StackId stack) const;

    // A glyph's coverage, rows from the top; `left` and `top` place it from the pen on the baseline.
    struct GlyphImage {
        std::vector<std::uint8_t> alpha;
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
    };
    // Owned by the library; empty (no pixels) for a blank glyph.
    const GlyphImage& Glyph(FontId font, unsigned glyph, bool italic);

    // A word shaped once, kept so that a text with words seen before is not shaped again: its glyphs
    // in drawing order, each with the offset of its cluster in the word and its position in 26.6 pixels.
    struct ShapedGlyph {
        unsigned glyph = 0;
        std::uint32_t cluster = 0;
        std::int32_t advance = 0;
        std::int32_t dx = 0;
        std::int32_t dy = 0;
    };
    // The glyphs kept under `key` (the font, direction, script, language and text of the word), and
    // whether they are new: empty, for the caller to shape into. Valid until the next call.
    std::vector<ShapedGlyph>& ShapedWord(const std::string& key, bool& fresh);
    void ForgetShapedWords();

    // The bytes the glyph pictures and the shaped words hold, and the most they may hold, half for
    // each: past it the least recently used go. Words go as new ones come; glyph pictures, which a
    // caller holds while it draws a text, only in KeepWithinBudget (the renderer calls it after a frame).
    std::size_t CacheBytes() const { return m_glyphBytes + m_wordBytes; }
    void SetCacheBudget(std::size_t bytes) { m_cacheBudget = bytes; }
    void KeepWithinBudget();
    static constexpr std::size_t kDefaultCacheBudget = 8u << 20;

    // True the first time it is asked about `text`: problems with a text are logged once.
    bool FirstReport(const std::string& text) { return m_reported.insert(text).second; }

private:
    struct OpenFont;
    // A file is opened when the stack first needs it: the first at once (its metrics are the
    // stack's), each further one only for a character the ones before it lack.
    struct FontStack {
        std::vector<std::string> files;
        Style style;
        std::size_t unopened = 0; // files[unopened...] have not been tried yet
        std::vector<FontId> fonts;
        std::unordered_map<char32_t, FontId> fontOf;
    };

    std::vector<std::string> Chain(const std::string& face, const std::string& language) const;
    FontId Open(const std::string& file, const Style& style);
    // Opens the stack's next file that opens; false when none is left.
    bool OpenNext(FontStack& stack);
    std::filesystem::path Locate(const std::string& file) const;
    bool ReadConfig(const std::string& jsonText);
    bool CheckFile(const std::string& file);
    bool Fail(const std::string& problem);
    hb_face_t* ShapingFace(const std::filesystem::path& path, unsigned index);

    FT_LibraryRec_* m_library = nullptr;
    std::vector<std::filesystem::path> m_folders;
    std::map<std::string, std::vector<std::string>> m_faces;
    struct LanguageFonts {
        std::string locale;
        std::vector<std::string> files;
        LineBreakRules breaks;
    };
    std::map<std::string, LanguageFonts> m_languages;
    std::string m_language;
    std::vector<std::unique_ptr<OpenFont>> m_fonts;
    std::map<std::tuple<std::string, int, bool>, FontId> m_open;
    std::map<std::pair<std::string, unsigned>, hb_face_t*> m_shapingFaces;
    std::vector<FontStack> m_stacks;
    std::map<std::tuple<std::string, Style, std::string>, StackId> m_stackIds;
    struct KeptGlyph {
        GlyphImage image;
        CacheUse use;
    };
    struct KeptWord {
        std::vector<ShapedGlyph> glyphs;
        CacheUse use;
    };
    // Counts the bytes of the word handed out last, now shaped, and lets old words go.
    void SettleWords();
    static void RenderGlyph(const OpenFont& open, unsigned glyph, bool italic, GlyphImage& image);
    std::unordered_map<std::uint64_t, KeptGlyph> m_glyphs;
    std::unordered_set<std::string> m_reported;
    std::unordered_map<std::string, KeptWord> m_shapedWords;
    const std::string* m_freshWord = nullptr; // the key of the word handed out to be shaped
    std::uint64_t m_uses = 0;
    std::size_t m_glyphBytes = 0;
    std::size_t m_wordBytes = 0;
    std::size_t m_cacheBudget = kDefaultCacheBudget;
    std::string m_problem;
};

} // namespace kel
