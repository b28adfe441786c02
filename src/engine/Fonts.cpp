#include "Fonts.h"

#include "Log.h"
#include "RichText.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>
#include <nlohmann/json.hpp>
#include <unicode/uloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace kel {

namespace {

// What a kept entry costs beyond its contents: the map's node and its links.
constexpr std::size_t FONT_CACHE_NODE_BYTES = 4 * sizeof(void*);

// The slant of synthetic italics, as a 16.16 shear.
constexpr FT_Fixed FONT_ITALIC_SHEAR = 0x3800;

// "X.ttc#3" names face 3 of the collection X.ttc.
std::pair<std::string, unsigned> SplitFaceIndex(const std::string& file) {
    // The last '#' counts, and a name without one means face 0. Text after it that does not start
    // with a number also gives 0, as strtoul does.
    const auto hash = file.rfind('#');
    if (hash == std::string::npos) {
        return {file, 0};
    }
    return {file.substr(0, hash), static_cast<unsigned>(std::strtoul(file.c_str() + hash + 1, nullptr, 10))};
}

bool IsListOfStrings(const nlohmann::json& value) {
    // An empty list passes, so a face or language may name no files at all.
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const auto& item) { return item.is_string(); });
}

} // namespace

// Owns both handles, each of which may still be null when Open gives up halfway. It is held by
// unique_ptr so that they are released exactly once.
struct FontLibrary::OpenFont {
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
    bool embolden = false;
    ~OpenFont() {
        if (shaper) {
            hb_font_destroy(shaper);
        }
        if (face) {
            FT_Done_Face(face);
        }
    }
};

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&m_library) != 0) {
        DevLog("Font error: FreeType could not start");
        // The library stays usable without FreeType: CheckFile then reports a problem and Open
        // gives -1.
        m_library = nullptr;
    }
}

FontLibrary::~FontLibrary() {
    // The fonts must go before FT_Done_FreeType, which frees any faces still open. Left to the
    // member's own destruction after this body, FT_Done_Face would run on faces already freed.
    m_fonts.clear();
    for (auto& [key, face] : m_shapingFaces) {
        // The entry may be null for a file that could not be read, which HarfBuzz ignores.
        hb_face_destroy(face);
    }
    if (m_library) {
        FT_Done_FreeType(m_library);
    }
}

bool FontLibrary::Fail(const std::string& problem) {
    // Keeps the first problem only, as later ones often follow from it. The constant false lets
    // callers write "return Fail(...)".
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
    // A set, so that a file shared by several faces or languages is checked once.
    std::set<std::string> files;
    for (const auto& [name, list] : m_faces) {
        files.insert(list.begin(), list.end());
    }
    for (const auto& [code, language] : m_languages) {
        files.insert(language.files.begin(), language.files.end());
    }
    bool readable = true;
    for (const auto& file : files) {
        // CheckFile stands on the left so that it runs for every file, even after one has failed.
        readable = CheckFile(file) && readable;
    }
    return readable;
}

bool FontLibrary::ReadConfig(const std::string& jsonText) {
    const auto config = nlohmann::json::parse(jsonText, nullptr, false);
    if (!config.is_object() || !config.contains("folders") || !IsListOfStrings(config["folders"]) ||
        !config.contains("faces") || !config["faces"].is_object() || config["faces"].empty()) {
        return Fail("fonts.json needs \"folders\" (a list of paths) and \"faces\" (names to lists of files)");
    }
    for (const auto& [name, files] : config["faces"].items()) {
        if (!IsListOfStrings(files)) {
            m_faces.clear();
            return Fail("fonts.json: face \"" + name + "\" must be a list of files");
        }
        m_faces[name] = files.get<std::vector<std::string>>();
    }
    const nlohmann::json languages = config.value("languages", nlohmann::json::object());
    for (const auto& [code, language] : languages.items()) {
        const bool valid = language.is_object() && language.value("locale", nlohmann::json()).is_string() &&
                           IsListOfStrings(language.value("files", nlohmann::json::array()));
        if (!valid) {
            m_faces.clear();
            return Fail("fonts.json: language \"" + code + "\" needs a \"locale\" and may have a list of \"files\"");
        }
        LanguageFonts& fonts = m_languages[code];
        fonts = {language["locale"].get<std::string>(),
                 language.value("files", nlohmann::json::array()).get<std::vector<std::string>>(), {}};
        fonts.breaks.locale = fonts.locale;
        const nlohmann::json breaks = language.value("breaks", nlohmann::json::object());
        const bool breaksValid = breaks.is_object() && breaks.value("locale", nlohmann::json(fonts.locale)).is_string() &&
                                 breaks.value("keepAll", nlohmann::json(false)).is_boolean() &&
                                 IsListOfStrings(breaks.value("keepWhole", nlohmann::json::array()));
        if (!breaksValid) {
            m_faces.clear();
            return Fail("fonts.json: the \"breaks\" of language \"" + code +
                        "\" may have a \"locale\", \"keepAll\" (true or false) and a list of \"keepWhole\" words");
        }
        fonts.breaks.locale = breaks.value("locale", fonts.locale);
        fonts.breaks.keepAll = breaks.value("keepAll", false);
        for (const auto& word : breaks.value("keepWhole", nlohmann::json::array())) {
            fonts.breaks.keepWhole.push_back(DecodeUtf8(word.get<std::string>()));
        }
    }
    for (const auto& folder : config["folders"]) {
        m_folders.emplace_back(folder.get<std::string>());
    }
    return true;
}

namespace {

// Characters of every script the game writes in, spread over each script's range: a font file must
// draw each of them that it claims to have, and at least one.
constexpr char32_t FONT_PROBE[] = {
    U'A', U'M', U'Z', U'a', U'm', U'z', U'0', U'9', U'?', U'é', U'ß', U'Ł', U'Ω', U'λ', U'Ж', U'я', // Latin, Greek, Cyrillic
    U'あ', U'ん', U'ア', U'ン', U'漢', U'字', U'한', U'글',                                        // Japanese, Chinese, Korean
    U'ก', U'ฮ', U'ب', U'ي', U'क', U'ह', U'ሀ', U'ፐ',                                             // Thai, Arabic, Devanagari, Ethiopic
};

// Whether the face draws some ink for `code`.
bool DrawsInk(FT_Face face, char32_t code) {
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        if (std::any_of(row, row + std::abs(bitmap.pitch), [](unsigned char ink) { return ink != 0; })) {
            return true;
        }
    }
    return false;
}

// The problem with a face that opens: a character it has but draws nothing for (a file cut short),
// or none of the game's characters at all; empty when it draws them.
std::string ProbeProblem(FT_Face face) {
    bool any = false;
    for (const char32_t code : FONT_PROBE) {
        if (FT_Get_Char_Index(face, code) == 0) {
            continue;
        }
        if (!DrawsInk(face, code)) {
            char number[16];
            std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
            return std::string("draws nothing for ") + number;
        }
        any = true;
    }
    return any ? std::string() : std::string("has none of the game's characters");
}

} // namespace

bool FontLibrary::CheckFile(const std::string& file) {
    const auto path = Locate(file);
    if (path.empty()) {
        return Fail("font file not found: " + file);
    }
    if (!m_library) {
        return Fail("no font engine");
    }
    FT_Face face = nullptr;
    const bool opened = FT_New_Face(m_library, path.c_str(), static_cast<FT_Long>(SplitFaceIndex(file).second), &face) == 0 &&
                        FT_Set_Pixel_Sizes(face, 0, 16) == 0;
    const std::string problem = opened ? ProbeProblem(face) : std::string();
    if (face) {
        FT_Done_Face(face);
    }
    if (!opened) {
        return Fail("font file cannot be read: " + path.string());
    }
    return problem.empty() || Fail("font file " + path.string() + " " + problem);
}

const std::string& FontLibrary::Locale(const std::string& code) const {
    // Static, because a reference to it is returned.
    static const std::string none;
    const auto language = m_languages.find(Language(code));
    return language == m_languages.end() ? none : language->second.locale;
}

const LineBreakRules& FontLibrary::BreakRules(const std::string& code) const {
    static const LineBreakRules none;
    const auto language = m_languages.find(Language(code));
    return language == m_languages.end() ? none : language->second.breaks;
}

bool FontLibrary::RightToLeft(const std::string& code) const {
    const std::string& locale = Locale(code);
    return !locale.empty() && uloc_isRightToLeft(locale.c_str()) != 0;
}

std::filesystem::path FontLibrary::Locate(const std::string& file) const {
    const std::string name = SplitFaceIndex(file).first;
    for (const auto& folder : m_folders) {
        // The error code form makes a folder that cannot be read count as not having the file,
        // where the other form would throw. The first folder with the file wins.
        std::error_code error;
        const auto path = folder / name;
        if (std::filesystem::is_regular_file(path, error)) {
            return path;
        }
    }
    return {};
}

std::vector<std::string> FontLibrary::Chain(const std::string& face, const std::string& code) const {
    std::vector<std::string> chain;
    if (auto language = m_languages.find(code); language != m_languages.end()) {
        // The language's files go first and the face's follow without repeats: language files J, S
        // and face files S, T give J, S, T.
        chain = language->second.files;
    }
    auto faceFiles = m_faces.find(face);
    if (faceFiles == m_faces.end()) {
        // First means first by name, as the map is sorted: with "sans" and "mono" it is "mono".
        // With no faces at all this is still end(), hence the second test.
        faceFiles = m_faces.begin(); // an unknown face falls back to the first one
    }
    if (faceFiles != m_faces.end()) {
        for (const auto& file : faceFiles->second) {
            if (std::find(chain.begin(), chain.end(), file) == chain.end()) {
                chain.push_back(file);
            }
        }
    }
    return chain;
}

// One HarfBuzz face serves every size and weight of a file, since size is set on the fonts made
// from it. A null result is stored too, so a bad file is not read again.
hb_face_t* FontLibrary::ShapingFace(const std::filesystem::path& path, unsigned index) {
    const auto key = std::make_pair(path.string(), index);
    if (auto it = m_shapingFaces.find(key); it != m_shapingFaces.end()) {
        return it->second;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    hb_face_t* face = blob ? hb_face_create(blob, index) : nullptr;
    // The face holds its own reference to the blob, so only ours is dropped here; a null blob is
    // ignored.
    hb_blob_destroy(blob);
    m_shapingFaces.emplace(key, face);
    return face;
}

FontLibrary::FontId FontLibrary::Open(const std::string& file, const Style& style) {
    // Italic is left out of the key because Glyph slants at drawing time, so upright and italic
    // text share one open font.
    const auto key = std::make_tuple(file, style.pixelSize, style.bold);
    if (auto it = m_open.find(key); it != m_open.end()) {
        return it->second;
    }
    const auto [name, index] = SplitFaceIndex(file);
    std::filesystem::path path;
    bool embolden = style.bold;
    if (style.bold) {
        if (const auto at = name.find("Regular"); at != std::string::npos) {
            std::string boldName = name;
            // The 7 is the length of "Regular": "X-Regular.ttf" becomes "X-Bold.ttf". If that is
            // found, nothing is thickened; if not, or if the name has no "Regular", the plain file
            // is opened and thickened in Glyph.
            boldName.replace(at, 7, "Bold");
            path = Locate(boldName);
            embolden = path.empty();
        }
    }
    if (path.empty()) {
        path = Locate(file);
    }
    FontId id = -1;
    auto font = std::make_unique<OpenFont>();
    hb_face_t* shapingFace = path.empty() || !m_library ? nullptr : ShapingFace(path, index);
    if (shapingFace && FT_New_Face(m_library, path.c_str(), static_cast<FT_Long>(index), &font->face) == 0 &&
        FT_Set_Pixel_Sizes(font->face, 0, static_cast<FT_UInt>(style.pixelSize)) == 0) {
        font->shaper = hb_font_create(shapingFace);
        // Positions come out in 26.6 pixels, like FreeType's.
        hb_font_set_scale(font->shaper, style.pixelSize * 64, style.pixelSize * 64);
        font->embolden = embolden;
        id = static_cast<FontId>(m_fonts.size());
        m_fonts.push_back(std::move(font));
    } else if (!path.empty()) {
        // A file found in none of the folders gets -1 without a log line. On failure the
        // unique_ptr releases whatever was opened.
        DevLog("Font error: cannot open " + file);
    }
    m_open.emplace(key, id);
    return id;
}

FontLibrary::StackId FontLibrary::Stack(const std::string& face, const Style& style, const std::string& language) {
    // The language is resolved before the lookup, so "" and the current code share a stack, and
    // after SetLanguage "" leads to another one.
    const auto key = std::make_tuple(face, style, Language(language));
    if (auto it = m_stackIds.find(key); it != m_stackIds.end()) {
        return it->second;
    }
    FontStack stack;
    stack.files = Chain(face, std::get<2>(key));
    stack.style = style;
    // The first font is opened now because Ascent and LineHeight read it without opening anything.
    OpenNext(stack);
    const auto id = static_cast<StackId>(m_stacks.size());
    m_stacks.push_back(std::move(stack));
    m_stackIds.emplace(key, id);
    return id;
}

bool FontLibrary::Covers(FontId font, char32_t code) const {
    // Glyph index 0 is the font's missing glyph, so it means the character is not covered.
    return font >= 0 && FT_Get_Char_Index(m_fonts[static_cast<std::size_t>(font)]->face, code) != 0;
}

bool FontLibrary::OpenNext(FontStack& stack) {
    while (stack.unopened < stack.files.size()) {
        // The index moves on even when a file fails, so each file is tried once per stack.
        if (const FontId font = Open(stack.files[stack.unopened++], stack.style); font >= 0) {
            stack.fonts.push_back(font);
            return true;
        }
    }
    return false;
}

FontLibrary::FontId FontLibrary::FontFor(StackId stack, char32_t code) {
    FontStack& entry = m_stacks[static_cast<std::size_t>(stack)];
    if (auto it = entry.fontOf.find(code); it != entry.fontOf.end()) {
        return it->second;
    }
    FontId found = -1;
    // When i reaches the end of the open fonts, OpenNext adds exactly one, so fonts[i] exists.
    // With one font open that lacks the character, i = 1 opens a second and tests it.
    for (std::size_t i = 0; found < 0 && (i < entry.fonts.size() || OpenNext(entry)); ++i) {
        if (Covers(entry.fonts[i], code)) {
            found = entry.fonts[i];
        }
    }
    // The answer can be kept for good, even -1, because later fonts are only added behind those
    // already tested.
    entry.fontOf.emplace(code, found);
    return found;
}

FontLibrary::FontId FontLibrary::FirstFont(StackId stack) const {
    const auto& fonts = m_stacks[static_cast<std::size_t>(stack)].fonts;
    return fonts.empty() ? -1 : fonts.front();
}

hb_font_t* FontLibrary::Shaper(FontId font) const {
    return font < 0 ? nullptr : m_fonts[static_cast<std::size_t>(font)]->shaper;
}

float FontLibrary::Ascent(StackId stack) const {
    const FontId font = FirstFont(stack);
    // FreeType's metrics are in 26.6 pixels, so 1490 becomes 23.28 and is rounded up to 24.
    return font < 0 ? 0.0f : std::ceil(static_cast<float>(m_fonts[static_cast<std::size_t>(font)]->face->size->metrics.ascender) / 64.0f);
}

float FontLibrary::LineHeight(StackId stack) const {
    const FontId font = FirstFont(stack);
    return font < 0 ? 0.0f : std::ceil(static_cast<float>(m_fonts[static_cast<std::size_t>(font)]->face->size->metrics.height) / 64.0f);
}

const FontLibrary::GlyphImage& FontLibrary::Glyph(FontId font, unsigned glyph, bool italic) {
    const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(font)) << 33 |
                              static_cast<std::uint64_t>(glyph) << 1 | (italic ? 1u : 0u);
    auto [it, inserted] = m_glyphs.try_emplace(key);
    it->second.use.lastUsed = ++m_uses;
    GlyphImage& image = it->second.image;
    if (!inserted || font < 0) {
        return image;
    }
    RenderGlyph(*m_fonts[static_cast<std::size_t>(font)], glyph, italic, image);
    it->second.use.bytes = sizeof(KeptGlyph) + FONT_CACHE_NODE_BYTES + image.alpha.capacity();
    m_glyphBytes += it->second.use.bytes;
    return image;
}

void FontLibrary::RenderGlyph(const OpenFont& open, unsigned glyph, bool italic, GlyphImage& image) {
    const bool reshaped = open.embolden || italic;
    if (FT_Load_Glyph(open.face, glyph, FT_LOAD_TARGET_LIGHT | (reshaped ? FT_LOAD_NO_BITMAP : 0)) != 0) {
        return;
    }
    FT_GlyphSlot slot = open.face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (open.embolden) {
            FT_Outline_Embolden(&slot->outline, open.face->size->metrics.x_ppem * 4);
        }
        if (italic) {
            FT_Matrix shear{0x10000, FONT_ITALIC_SHEAR, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        return;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    image.width = static_cast<int>(bitmap.width);
    image.height = static_cast<int>(bitmap.rows);
    image.left = slot->bitmap_left;
    image.top = slot->bitmap_top;
    image.alpha.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width),
                    bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, static_cast<std::size_t>(image.width));
    }
}

std::vector<FontLibrary::ShapedGlyph>& FontLibrary::ShapedWord(const std::string& key, bool& fresh) {
    SettleWords();
    auto [it, inserted] = m_shapedWords.try_emplace(key);
    it->second.use.lastUsed = ++m_uses;
    fresh = inserted;
    if (inserted) {
        m_freshWord = &it->first;
    }
    return it->second.glyphs;
}

void FontLibrary::SettleWords() {
    if (m_freshWord) {
        KeptWord& word = m_shapedWords.at(*m_freshWord);
        word.use.bytes = sizeof(KeptWord) + FONT_CACHE_NODE_BYTES + m_freshWord->capacity() +
                         word.glyphs.capacity() * sizeof(ShapedGlyph);
        m_wordBytes += word.use.bytes;
        m_freshWord = nullptr;
    }
    // Down to three quarters of their half, so that the next new words do not start this again.
    if (m_wordBytes > m_cacheBudget / 2) {
        EvictLeastRecentlyUsed(m_shapedWords, m_wordBytes, m_cacheBudget / 8 * 3);
    }
}

void FontLibrary::ForgetShapedWords() {
    m_shapedWords.clear();
    m_freshWord = nullptr;
    m_wordBytes = 0;
}

void FontLibrary::KeepWithinBudget() {
    SettleWords();
    if (m_glyphBytes > m_cacheBudget / 2) {
        EvictLeastRecentlyUsed(m_glyphs, m_glyphBytes, m_cacheBudget / 8 * 3);
    }
}

} // namespace kel
