#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A string table read from a JSON text asset: an array of rows, row 0 the header of language codes,
// every later row an id followed by its texts. Loading goes through the asset loader and completes
// on a later frame.
class KelJsonFile {
public:
    explicit KelJsonFile(const std::string& assetKey);
    virtual ~KelJsonFile() = default;
    KelJsonFile(const KelJsonFile&) = delete;
    KelJsonFile& operator=(const KelJsonFile&) = delete;

    bool IsReadEnd() const { return m_state->end; }
    // Whether the table parsed (valid once IsReadEnd is true).
    bool HasData() const { return m_state->data.has_value(); }

    std::optional<std::vector<std::string>> GetKeyArray() const;
    std::optional<std::vector<std::string>> GetIdArray() const;
    // The cells of column `key` after the header; a null cell reads as empty.
    std::optional<std::vector<std::string>> GetDataArray(const std::string& key) const;
    std::string GetDataOne(const std::string& key, const std::string& id) const;
    // The texts of column `key`, with empty cells filled from the "EN" column: what the game shows.
    std::optional<std::vector<std::string>> GetTextColumn(const std::string& key) const;

    // Parses a table's text; none when it is not a JSON array of rows with a header of strings.
    static std::optional<nlohmann::json> ParseTable(const std::string& text);

private:
    struct State {
        bool end = false;
        std::optional<nlohmann::json> data;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
