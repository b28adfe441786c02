/*
 * Requests a text asset, checks its shape once when it arrives, and then answers lookups straight
 * from the parsed JSON. The load callback and the reader meet in a shared state: the callback
 * fills it, and the getters return nothing until data is there or if the table was refused.
 * Because the parser has already checked row lengths and cell types, the getters index cells
 * without checking again.
 */
#include "KelJsonFile.h"

#include "engine/Engine.h"
#include "engine/Log.h"

KelJsonFile::KelJsonFile(const std::string& assetKey) {
    // The callback holds only a weak reference and not the object itself, so a reader destroyed
    // during the load is neither kept alive nor written to.
    std::weak_ptr<State> state = m_state;
    kel::Engine::Get().Assets().LoadText(assetKey, [state, assetKey](std::optional<std::string> text) {
        auto target = state.lock();
        if (!target) {
            return; // the reader went away before its table arrived
        }
        target->data = text ? ParseTable(*text) : std::nullopt;
        if (!target->data) {
            kel::DevLog("String table error: " + assetKey + (text ? ": not a table of rows" : ": cannot be read"));
        }
        // Set on failure too, otherwise anyone polling IsReadEnd would wait forever for a table
        // that cannot be read.
        target->end = true;
    });
}

std::optional<nlohmann::json> KelJsonFile::ParseTable(const std::string& text) {
    // The last argument turns off exceptions: malformed text yields a discarded value, which is
    // not an array and so fails the next test.
    auto document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_array() || document.empty()) {
        return std::nullopt;
    }
    const auto& header = document[0];
    if (!header.is_array() || header.empty()) {
        return std::nullopt;
    }
    // Column 0 heads the ids and no getter reads its header cell, so its type is not checked.
    for (std::size_t c = 1; c < header.size(); ++c) {
        if (!header[c].is_string()) {
            return std::nullopt;
        }
    }
    for (std::size_t r = 1; r < document.size(); ++r) {
        const auto& row = document[r];
        // Every row: a string id and as many cells as the header, each a string or null.
        if (!row.is_array() || row.size() != header.size() || !row[0].is_string()) {
            return std::nullopt;
        }
        for (std::size_t c = 1; c < row.size(); ++c) {
            if (!row[c].is_string() && !row[c].is_null()) {
                return std::nullopt;
            }
        }
    }
    return document;
}

std::optional<std::vector<std::string>> KelJsonFile::GetKeyArray() const {
    if (!m_state->data) {
        return std::nullopt;
    }
    std::vector<std::string> keys;
    const auto& header = (*m_state->data)[0];
    for (std::size_t c = 1; c < header.size(); ++c) {
        keys.push_back(header[c].get<std::string>());
    }
    return keys;
}

std::optional<std::vector<std::string>> KelJsonFile::GetIdArray() const {
    if (!m_state->data) {
        return std::nullopt;
    }
    std::vector<std::string> ids;
    for (std::size_t r = 1; r < m_state->data->size(); ++r) {
        ids.push_back((*m_state->data)[r][0].get<std::string>());
    }
    return ids;
}

std::optional<std::vector<std::string>> KelJsonFile::GetDataArray(const std::string& key) const {
    if (!m_state->data) {
        return std::nullopt;
    }
    const auto& table = *m_state->data;
    const auto& header = table[0];
    // If two columns share a code, the leftmost one wins.
    for (std::size_t c = 1; c < header.size(); ++c) {
        if (header[c].get<std::string>() != key) {
            continue;
        }
        std::vector<std::string> cells;
        for (std::size_t r = 1; r < table.size(); ++r) {
            cells.push_back(table[r][c].is_string() ? table[r][c].get<std::string>() : std::string());
        }
        return cells;
    }
    return std::nullopt;
}

std::string KelJsonFile::GetDataOne(const std::string& key, const std::string& id) const {
    const auto ids = GetIdArray();
    const auto cells = GetDataArray(key);
    if (!ids || !cells) {
        return {};
    }
    // Both lists leave out the header, so index i means the same row in each: table row 1 is entry
    // 0. The first of any duplicate ids is used, and an unknown id gives the same empty string as
    // an empty cell.
    for (std::size_t i = 0; i < ids->size(); ++i) {
        if ((*ids)[i] == id) {
            return (*cells)[i];
        }
    }
    return {};
}

std::optional<std::vector<std::string>> KelJsonFile::GetTextColumn(const std::string& key) const {
    auto column = GetDataArray(key);
    const auto english = GetDataArray("EN");
    // A missing column is replaced whole by the English one, or by nothing if that is missing too.
    // Otherwise only gaps are filled: {"Oui", ""} over {"Yes", "No"} becomes {"Oui", "No"}.
    if (!column) {
        return english;
    }
    if (english) {
        for (std::size_t i = 0; i < column->size(); ++i) {
            if ((*column)[i].empty()) {
                (*column)[i] = (*english)[i];
            }
        }
    }
    return column;
}
