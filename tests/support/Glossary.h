#pragma once

#include "support/TestFolders.h"

#include "engine/RichText.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace test {

// A language's glossary (tools/translations/glossary): its words for the game's things and for the
// pictures of the locks; a discarded value when it has none. `code` is a column code ("NL " too).
inline nlohmann::json Glossary(std::string code) {
    code.erase(code.find_last_not_of(' ') + 1);
    const auto bytes =
        ReadFileBytes(std::filesystem::path(LANTERN_SOURCE_DIR) / "tools/translations/glossary" / (code + ".json"));
    return nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
}

// The language's dictionary of the game's words, which no line may break inside: its glossary's
// list of words if it has one, else every word of its terms and picture names, each piece between
// spaces and hyphens (a line may break after a hyphen).
inline std::vector<std::u32string> GlossaryWords(const std::string& code) {
    std::vector<std::u32string> words;
    const auto add = [&](const std::string& text) {
        const std::u32string all = kel::DecodeUtf8(text);
        for (std::size_t from = 0; from < all.size();) {
            const std::size_t space = std::min(all.find_first_of(U" -", from), all.size());
            if (space > from + 1) {
                words.push_back(all.substr(from, space - from));
            }
            from = space + 1;
        }
    };
    const nlohmann::json glossary = Glossary(code);
    if (!glossary.is_object()) {
        return words;
    }
    // A language written without spaces lists its words itself, as its names are phrases.
    if (glossary.contains("words")) {
        for (const auto& word : glossary["words"]) {
            add(word.get<std::string>());
        }
        return words;
    }
    for (const auto& [term, forms] : glossary["terms"].items()) {
        add(forms[0].get<std::string>());
    }
    for (const auto& [lock, names] : glossary["pictures"].items()) {
        if (names.is_array()) {
            for (const auto& name : names) {
                add(name.get<std::string>());
            }
        }
    }
    return words;
}

// The one of `words` that a line ending before character `at` of `text` breaks inside; none if none.
inline const std::u32string* WordBrokenAt(const std::u32string& text, std::size_t at, const std::vector<std::u32string>& words) {
    for (const std::u32string& word : words) {
        const std::size_t first = at >= word.size() ? at - word.size() + 1 : 0;
        for (std::size_t start = first; start < at && start + word.size() <= text.size(); ++start) {
            if (text.compare(start, word.size(), word) == 0) {
                return &word;
            }
        }
    }
    return nullptr;
}

inline bool BreaksAWordAt(const std::u32string& text, std::size_t at, const std::vector<std::u32string>& words) {
    return WordBrokenAt(text, at, words) != nullptr;
}

} // namespace test
