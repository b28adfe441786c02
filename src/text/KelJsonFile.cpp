/*
 * Loads a string table and answers lookups by column code and row id. The constructor asks the
 * asset loader for the text; the callback runs ParseTable, which drives TableReader once over the
 * text from front to back, and stores the result in the shared State before marking it ended. The
 * getters read that State and return copies, or nothing while no table is there. Each row adds one
 * id and one cell to each kept column, so an index found in the ids is valid in the columns too.
 */
#include "KelJsonFile.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>

namespace {

// Reads a table's JSON by hand: only arrays, strings and null can make a table, and most of its
// strings are texts of languages the game is not showing, which are checked as JSON and passed
// over, never built (a general JSON reader built the whole 42-language table in 8 ms).
class TableReader {
public:
    explicit TableReader(std::string_view text) : m_text(text) {}

    // Fills `table` as it goes, so a false return leaves it half built and the caller must drop
    // it, as ParseTable does. The first header cell is read and discarded; it may be null, while
    // the codes after it must be strings.
    bool Read(const std::vector<std::string>& columns, KelJsonFile::Table& table) {
        if (m_text.starts_with("\xEF\xBB\xBF")) {
            m_at = 3; // a byte-order mark some editors write
        }
        if (!Symbol('[') || !Symbol('[') || !(Null() || String(nullptr))) {
            return false;
        }
        while (Symbol(',')) {
            std::string& code = table.codes.emplace_back();
            if (!String(&code)) {
                return false;
            }
        }
        if (!Symbol(']')) {
            return false;
        }
        // Where each kept column's cells go (the first of a code that comes twice).
        std::vector<std::vector<std::string>*> kept;
        for (const std::string& code : table.codes) {
            // `kept` gets one entry per header code, null for a column passed over, so cells line
            // up by position. Asking for JA from a header of JA, EN, FR gives two pointers and a
            // null. The pointers stay good while more columns are added, because unordered_map
            // does not move its elements.
            const bool wanted = columns.empty() || code == "EN" || std::find(columns.begin(), columns.end(), code) != columns.end();
            kept.push_back(wanted && !table.columns.contains(code) ? &table.columns[code] : nullptr);
        }
        while (Symbol(',')) {
            if (!Symbol('[') || !String(&table.ids.emplace_back())) {
                return false;
            }
            for (std::vector<std::string>* column : kept) {
                // A row one cell short fails here, at the missing comma; a row one cell long fails
                // at the closing bracket below.
                if (!Symbol(',')) {
                    return false;
                }
                // The cell is added before it is read, so a null leaves an empty string and the
                // column stays as long as the ids.
                std::string* cell = column ? &column->emplace_back() : nullptr;
                if (!Null() && !String(cell)) {
                    return false;
                }
            }
            if (!Symbol(']')) {
                return false;
            }
        }
        // Anything but white space after the outer bracket rejects the table.
        return Symbol(']') && (SkipSpace(), m_at == m_text.size());
    }

private:
    void SkipSpace() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' || m_text[m_at] == '\t')) {
            ++m_at;
        }
    }
    bool Symbol(char symbol) {
        SkipSpace();
        if (m_at < m_text.size() && m_text[m_at] == symbol) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool Null() {
        SkipSpace();
        if (m_text.substr(m_at, 4) == "null") {
            m_at += 4;
            return true;
        }
        return false;
    }
    // Gives 0 past the end, which no caller accepts as a digit, an escape or a continuation byte,
    // so cut-off text fails there. The cast keeps bytes from 0x80 up positive where char is
    // signed.
    unsigned Byte(std::size_t at) const { return at < m_text.size() ? static_cast<unsigned char>(m_text[at]) : 0u; }
    // The length of the UTF-8 sequence at the cursor, 0 when it is not one (overlong, a surrogate,
    // past U+10FFFF or cut short).
    std::size_t Utf8Length() const {
        const unsigned lead = Byte(m_at);
        const auto follows = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
            return Byte(m_at + i) >= low && Byte(m_at + i) <= high;
        };
        if (lead >= 0xC2 && lead <= 0xDF) {
            return follows(1) ? 2 : 0;
        }
        if (lead >= 0xE0 && lead <= 0xEF) {
            // The second byte carries the limits: E0 80 80 would be an overlong zero, and ED A0 80
            // would be the surrogate U+D800, so E0 starts at A0 and ED stops at 9F.
            const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
            return follows(1, low, high) && follows(2) ? 3 : 0;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
            return follows(1, low, high) && follows(2) && follows(3) ? 4 : 0;
        }
        return 0;
    }
    // Reads four hex digits in either case and leaves the cursor after them; "00e9" gives 233. A
    // digit of 16 marks a character that is not hex.
    bool Hex4(unsigned& value) {
        value = 0;
        for (int i = 0; i < 4; ++i, ++m_at) {
            const unsigned c = Byte(m_at);
            const unsigned digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 16;
            if (digit == 16) {
                return false;
            }
            value = value * 16 + digit;
        }
        return true;
    }
    // Takes a code point that Escape has already kept clear of lone surrogates. U+00E9 is under
    // 0x800 and becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | code >> 6));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | code >> 12));
            out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | code >> 18));
            out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    // An escape after its backslash, decoded into `out` when it is given.
    bool Escape(std::string* out) {
        const char c = static_cast<char>(Byte(m_at++));
        // The two strings pair by position: n, at index 5 of kFrom, becomes the line feed at index
        // 5 of kTo.
        static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
        if (const std::size_t simple = kFrom.find(c); c != 'u' && simple != std::string_view::npos) {
            if (out) {
                out->push_back(kTo[simple]);
            }
            return true;
        }
        unsigned code = 0;
        if (c != 'u' || !Hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) {
            return false;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A high surrogate stands only before a low one.
            unsigned low = 0;
            if (Byte(m_at) != '\\' || Byte(m_at + 1) != 'u' || (m_at += 2, !Hex4(low)) || low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            // Each half gives ten bits: D83D and DE00 become 0x10000 + 0xF400 + 0x200, which is
            // U+1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (out) {
            AppendUtf8(*out, code);
        }
        return true;
    }
    // A string at the cursor, decoded into `out` when it is given and only checked otherwise.
    bool String(std::string* out) {
        if (!Symbol('"')) {
            return false;
        }
        while (true) {
            // Plain characters go over as they are, a run at a time.
            std::size_t end = m_at;
            while (end < m_text.size() && Byte(end) >= 0x20 && Byte(end) < 0x80 && m_text[end] != '"' && m_text[end] != '\\') {
                ++end;
            }
            if (out) {
                out->append(m_text.substr(m_at, end - m_at));
            }
            m_at = end;
            const unsigned c = Byte(m_at);
            if (m_at >= m_text.size() || c < 0x20) {
                return false; // cut short, or a control character JSON does not allow in a string
            }
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\') {
                ++m_at;
                if (!Escape(out)) {
                    return false;
                }
                continue;
            }
            const std::size_t length = Utf8Length();
            if (length == 0) {
                return false;
            }
            if (out) {
                out->append(m_text.substr(m_at, length));
            }
            m_at += length;
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

KelJsonFile::KelJsonFile(const std::string& assetKey, std::vector<std::string> columns) {
    // The callback holds the State weakly, so a table destroyed during the load is neither kept
    // alive nor written to.
    std::weak_ptr<State> state = m_state;
    kel::Engine::Get().Assets().LoadText(assetKey, [state, assetKey, columns = std::move(columns)](std::optional<std::string> text) {
        auto target = state.lock();
        if (!target) {
            return; // the reader went away before its table arrived
        }
        target->table = text ? ParseTable(*text, columns) : std::nullopt;
        if (!target->table) {
            kel::DevLog("String table error: " + assetKey + (text ? ": not a table of rows" : ": cannot be read"));
        }
        // Set on failure too, so a caller waiting on IsReadEnd is released and HasData tells the
        // two outcomes apart.
        target->end = true;
    });
}

std::optional<KelJsonFile::Table> KelJsonFile::ParseTable(std::string_view text, const std::vector<std::string>& columns) {
    Table table;
    if (!TableReader(text).Read(columns, table)) {
        return std::nullopt;
    }
    return table;
}

std::optional<std::vector<std::string>> KelJsonFile::GetKeyArray() const {
    if (!m_state->table) {
        return std::nullopt;
    }
    return m_state->table->codes;
}

std::optional<std::vector<std::string>> KelJsonFile::GetIdArray() const {
    if (!m_state->table) {
        return std::nullopt;
    }
    return m_state->table->ids;
}

std::optional<std::vector<std::string>> KelJsonFile::GetDataArray(const std::string& key) const {
    if (!m_state->table) {
        return std::nullopt;
    }
    const auto column = m_state->table->columns.find(key);
    if (column == m_state->table->columns.end()) {
        return std::nullopt;
    }
    return column->second;
}

std::string KelJsonFile::GetDataOne(const std::string& key, const std::string& id) const {
    const auto ids = GetIdArray();
    const auto cells = GetDataArray(key);
    if (!ids || !cells) {
        return {};
    }
    // The first row wins when an id repeats. Both arrays were copied whole for this one lookup, so
    // it is costly to call for many ids.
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
    // A missing column is replaced by the English one, which may be none itself. Without English,
    // empty cells stay empty.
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
