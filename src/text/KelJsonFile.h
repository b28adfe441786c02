#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A string table read from a JSON text asset: an array of rows, row 0 the header of language codes,
// every later row an id followed by its texts (strings, or null for none). Loading goes through the
// asset loader and completes on a later frame. A table may keep the texts of a few columns only
// (and of "EN", which fills their empty cells): the others are read past, not built.
class KelJsonFile {
public:
    // `columns`: the language codes whose texts are kept; none keeps every column.
    explicit KelJsonFile(const std::string& assetKey, std::vector<std::string> columns = {});
    virtual ~KelJsonFile() = default;
    KelJsonFile(const KelJsonFile&) = delete;
    KelJsonFile& operator=(const KelJsonFile&) = delete;

    bool IsReadEnd() const { return m_state->end; }
    // Whether the table parsed (valid once IsReadEnd is true).
    bool HasData() const { return m_state->table.has_value(); }

    // Every column's code, kept or not.
    std::optional<std::vector<std::string>> GetKeyArray() const;
    std::optional<std::vector<std::string>> GetIdArray() const;
    // The cells of column `key` after the header; a null cell reads as empty. None for a column
    // the table does not have or did not keep.
    std::optional<std::vector<std::string>> GetDataArray(const std::string& key) const;
    std::string GetDataOne(const std::string& key, const std::string& id) const;
    // The texts of column `key`, with empty cells filled from the "EN" column: what the game shows.
    std::optional<std::vector<std::string>> GetTextColumn(const std::string& key) const;

    struct Table {
        std::vector<std::string> codes; // the header after its first cell
        std::vector<std::string> ids;
        std::unordered_map<std::string, std::vector<std::string>> columns; // the kept ones
    };
    // Reads a table's text, keeping the cells of `columns` (and "EN"; every column when empty);
    // none when it is not a JSON array of rows with a header of strings and rows of its length, each
    // a string id and cells that are strings or null.
    static std::optional<Table> ParseTable(std::string_view text, const std::vector<std::string>& columns = {});

private:
    struct State {
        bool end = false;
        std::optional<Table> table;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
