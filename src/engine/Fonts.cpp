#include "Fonts.h"

#include "Log.h"
#include "RichText.h"

#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace kel {

FontLibrary::FontLibrary() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        DevLog(std::string("Font error: ") + TTF_GetError());
        return;
    }
    m_ttfStarted = true;
}

FontLibrary::~FontLibrary() {
    for (auto& [key, glyph] : m_glyphs) {
        if (glyph.surface) {
            SDL_FreeSurface(glyph.surface);
        }
    }
    for (auto& [key, font] : m_open) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
    if (m_ttfStarted) {
        TTF_Quit();
    }
}

bool FontLibrary::Fail(const std::string& problem) {
    if (m_problem.empty()) {
        m_problem = problem;
    }
    return false;
}

bool FontLibrary::Load(const std::optional<std::string>& jsonText) {
    m_problem.clear();
    if (!jsonText) {
        return Fail("fonts.json is missing");
    }
    if (!ReadConfig(*jsonText)) {
        return false;
    }
    std::set<std::string> files;
    for (const auto* section : {&m_faces, &m_languages}) {
        for (const auto& [name, list] : *section) {
            files.insert(list.begin(), list.end());
        }
    }
    bool readable = true;
    for (const auto& file : files) {
        readable = CheckFile(file) && readable;
    }
    return readable;
}

bool FontLibrary::ReadConfig(const std::string& jsonText) {
    const auto config = nlohmann::json::parse(jsonText, nullptr, false);
    const auto listOfStrings = [](const nlohmann::json& value) {
        if (!value.is_array()) {
            return false;
        }
        for (const auto& item : value) {
            if (!item.is_string()) {
                return false;
            }
        }
        return true;
    };
    if (!config.is_object() || !config.contains("folders") || !listOfStrings(config["folders"]) ||
        !config.contains("faces") || !config["faces"].is_object() || config["faces"].empty()) {
        return Fail("fonts.json needs \"folders\" (a list of paths) and \"faces\" (names to lists of files)");
    }
    for (const auto& folder : config["folders"]) {
        m_folders.emplace_back(folder.get<std::string>());
    }
    for (const char* section : {"faces", "languages"}) {
        if (!config.contains(section)) {
            continue;
        }
        for (const auto& [name, files] : config[section].items()) {
            if (!listOfStrings(files)) {
                m_faces.clear();
                return Fail(std::string("fonts.json: \"") + section + "\" entry \"" + name + "\" must be a list of files");
            }
            auto& target = std::string(section) == "faces" ? m_faces[name] : m_languages[name];
            target = files.get<std::vector<std::string>>();
        }
    }
    return true;
}

bool FontLibrary::CheckFile(const std::string& file) {
    const auto path = Locate(file);
    if (path.empty()) {
        return Fail("font file not found: " + file);
    }
    if (!m_ttfStarted) {
        return Fail("no font engine");
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), 16);
    if (!font) {
        return Fail("font file cannot be read: " + path.string() + ": " + TTF_GetError());
    }
    TTF_CloseFont(font);
    return true;
}

void FontLibrary::SetLanguage(const std::string& code) {
    if (code != m_language) {
        m_language = code;
        m_chains.clear();
        // Characters may come from other files now.
        for (auto& [key, glyph] : m_glyphs) {
            if (glyph.surface) {
                SDL_FreeSurface(glyph.surface);
            }
        }
        m_glyphs.clear();
    }
}

std::filesystem::path FontLibrary::Locate(const std::string& file) const {
    for (const auto& folder : m_folders) {
        std::error_code error;
        const auto path = folder / file;
        if (std::filesystem::is_regular_file(path, error)) {
            return path;
        }
    }
    return {};
}

const std::vector<std::string>& FontLibrary::Chain(const std::string& face) {
    auto it = m_chains.find(face);
    if (it != m_chains.end()) {
        return it->second;
    }
    std::vector<std::string> chain;
    if (auto preferred = m_languages.find(m_language); preferred != m_languages.end()) {
        chain = preferred->second;
    }
    auto faceFiles = m_faces.find(face);
    if (faceFiles == m_faces.end()) {
        faceFiles = m_faces.begin(); // an unknown face falls back to the first one
    }
    for (const auto& file : faceFiles->second) {
        if (std::find(chain.begin(), chain.end(), file) == chain.end()) {
            chain.push_back(file);
        }
    }
    return m_chains.emplace(face, std::move(chain)).first->second;
}

_TTF_Font* FontLibrary::Open(const std::string& file, const Style& style) {
    const auto key = std::make_tuple(file, style.pixelSize, style.bold);
    if (auto it = m_open.find(key); it != m_open.end()) {
        return it->second;
    }
    TTF_Font* font = nullptr;
    bool syntheticBold = style.bold;
    if (style.bold) {
        std::string boldFile = file;
        if (const auto at = boldFile.find("Regular"); at != std::string::npos) {
            boldFile.replace(at, 7, "Bold");
            if (const auto path = Locate(boldFile); !path.empty()) {
                font = TTF_OpenFont(path.c_str(), style.pixelSize);
                syntheticBold = font == nullptr;
            }
        }
    }
    if (!font) {
        if (const auto path = Locate(file); !path.empty()) {
            font = TTF_OpenFont(path.c_str(), style.pixelSize);
        }
    }
    if (font && syntheticBold) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    m_open.emplace(key, font);
    return font;
}

std::size_t FontLibrary::GlyphKeyHash::operator()(const GlyphKey& key) const {
    std::size_t hash = std::hash<std::string>()(key.face);
    const auto mix = [&](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2); };
    mix(static_cast<std::size_t>(key.style.pixelSize));
    mix(static_cast<std::size_t>(key.style.bold) * 2 + static_cast<std::size_t>(key.style.italic));
    mix(key.code);
    return hash;
}

FontLibrary::Glyph& FontLibrary::FindGlyph(const std::string& face, const Style& style, char32_t code) {
    GlyphKey key{face, style, code};
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) {
        return it->second;
    }
    Glyph glyph;
    for (const auto& file : Chain(face)) {
        TTF_Font* font = Open(file, style);
        if (font && TTF_GlyphIsProvided32(font, code)) {
            int advance = 0;
            if (TTF_GlyphMetrics32(font, code, nullptr, nullptr, nullptr, nullptr, &advance) == 0) {
                glyph.advance = static_cast<float>(advance);
                glyph.font = font;
                break;
            }
        }
    }
    return m_glyphs.emplace(std::move(key), glyph).first->second;
}

float FontLibrary::Advance(const std::string& face, const Style& style, char32_t code) {
    return FindGlyph(face, style, code).advance;
}

float FontLibrary::Ascent(const std::string& face, const Style& style) {
    for (const auto& file : Chain(face)) {
        if (TTF_Font* font = Open(file, style)) {
            return static_cast<float>(TTF_FontAscent(font));
        }
    }
    return static_cast<float>(style.pixelSize) * 0.8f;
}

float FontLibrary::LineHeight(const std::string& face, const Style& style) {
    for (const auto& file : Chain(face)) {
        if (TTF_Font* font = Open(file, style)) {
            return static_cast<float>(TTF_FontHeight(font));
        }
    }
    return static_cast<float>(style.pixelSize) * 1.2f;
}

SDL_Surface* FontLibrary::GlyphSurface(const std::string& face, const Style& style, char32_t code) {
    Glyph& glyph = FindGlyph(face, style, code);
    if (!glyph.rendered) {
        glyph.rendered = true;
        if (glyph.font && code != U' ' && code != U'\t') {
            TTF_SetFontStyle(glyph.font, (TTF_GetFontStyle(glyph.font) & TTF_STYLE_BOLD) |
                                             (style.italic ? TTF_STYLE_ITALIC : 0));
            glyph.surface = TTF_RenderGlyph32_Blended(glyph.font, code, SDL_Color{255, 255, 255, 255});
        }
    }
    return glyph.surface;
}

} // namespace kel
