#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

struct _TTF_Font;
struct SDL_Surface;

namespace kel {

// The fonts of the game, from the fonts file in assets (fonts.json):
//   { "folders": [ where to look for font files ],
//     "faces": { "sans": [ files, tried in order for each character ] },
//     "languages": { "JA": [ files tried first for that language ] } }
// A character missing from one file is looked up in the next, so one face covers every script the
// files cover. Bold uses the file's "Bold" sibling when there is one; italic is slanted.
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
    void SetLanguage(const std::string& code);

    struct Style {
        int pixelSize = 24;
        bool bold = false;
        bool italic = false;
        friend auto operator<=>(const Style&, const Style&) = default;
    };

    // Advance of a character in pixels; 0 when no file has it.
    float Advance(const std::string& face, const Style& style, char32_t code);
    // Ascent (above the baseline) and line height in pixels, of the face's first file.
    float Ascent(const std::string& face, const Style& style);
    float LineHeight(const std::string& face, const Style& style);
    // A white picture of the character with alpha, as wide as its advance and as high as the line;
    // owned by the library. Null when no file has it.
    SDL_Surface* GlyphSurface(const std::string& face, const Style& style, char32_t code);

private:
    struct OpenFont;
    struct GlyphKey {
        std::string face;
        Style style;
        char32_t code;
        friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
    };
    struct GlyphKeyHash {
        std::size_t operator()(const GlyphKey& key) const;
    };
    struct Glyph {
        float advance = 0.0f;
        _TTF_Font* font = nullptr; // the file that has it
        SDL_Surface* surface = nullptr;
        bool rendered = false;
    };

    const std::vector<std::string>& Chain(const std::string& face);
    _TTF_Font* Open(const std::string& file, const Style& style);
    Glyph& FindGlyph(const std::string& face, const Style& style, char32_t code);
    std::filesystem::path Locate(const std::string& file) const;
    bool ReadConfig(const std::string& jsonText);
    bool CheckFile(const std::string& file);
    bool Fail(const std::string& problem);

    std::vector<std::filesystem::path> m_folders;
    std::map<std::string, std::vector<std::string>> m_faces;
    std::map<std::string, std::vector<std::string>> m_languages;
    std::string m_language;
    std::map<std::string, std::vector<std::string>> m_chains; // face → files for the language
    std::map<std::tuple<std::string, int, bool>, _TTF_Font*> m_open;
    std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> m_glyphs;
    bool m_ttfStarted = false;
    std::string m_problem;
};

} // namespace kel
