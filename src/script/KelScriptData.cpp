/*
 * Turns the words of a compiled story into typed records, writes such records back as lines of
 * story source, and picks a result from a table of conditions. DecodeScript walks the words once:
 * it finds a record's length, checks that it fits, and then either notes a background or character
 * to load or has Build make the record in an arena that is handed back with the records.
 * DescribeRecord goes the other way for log lines and undoes the sign change that Build makes to
 * y. CheckCondition reads a separate table through the same word reader, and TextIdNumber takes
 * the number from the end of a text id.
 */
#include "KelScriptData.h"

#include "engine/Log.h"

#include <cctype>
#include <initializer_list>
#include <new>

namespace KelScriptData {

namespace {

// Reads a byte buffer as little-endian 32-bit words. It keeps a reference and no copy, so the
// buffer must outlive it.
class Words {
public:
    // The division drops one to three odd bytes at the end, so a 10-byte buffer counts as 2 words.
    explicit Words(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes), m_count(bytes.size() / 4) {}
    std::size_t Count() const { return m_count; }
    // There is no range check here, so callers compare their index with Count() first. The bytes
    // are joined unsigned so that the top byte can be shifted into the sign bit: 01 02 00 00 gives
    // 513 and FF FF FF FF gives -1.
    int At(std::size_t w) const {
        const std::uint8_t* b = &m_bytes[w * 4];
        return static_cast<int>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
    }

private:
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_count;
};

// Record lengths in words of the kinds of fixed length; 0 for the two of variable length.
std::size_t FixedLength(int kind) {
    switch (kind) {
    case ADV_DATA_KIND_BG:
    case ADV_DATA_KIND_JUMP:
    case ADV_DATA_KIND_MOVE:
    case ADV_DATA_KIND_CHARA_OFF:
    case ADV_DATA_KIND_LOAD_BG:
    case ADV_DATA_KIND_LOAD_CHARA: return 2;
    case ADV_DATA_KIND_BWOI:
    case ADV_DATA_KIND_CHARA_SET_FACE:
    case ADV_DATA_KIND_SET_FLAG:
    case ADV_DATA_KIND_CHECK_FLAG: return 3;
    case ADV_DATA_KIND_CHARA_ROT: return 4;
    case ADV_DATA_KIND_CHARA:
    case ADV_DATA_KIND_CHARA_MOVE:
    case ADV_DATA_KIND_CHARA_SCALE: return 5;
    case ADV_DATA_KIND_TEXT:
    case ADV_DATA_KIND_FUNCTION: return 0;
    // A length of at least 1 keeps the decoder moving. An unknown kind is stepped over as a single
    // word, and the word after it is read as the next kind.
    default: return 1; // LOAD_WAIT, CHARA_MOVE_WAIT and unknown kinds
    }
}

const char* KindName(int kind) {
    // Indexed by the kind's number, with an empty entry for 0, so a new kind needs its name at the
    // matching place and the upper bound below raised with it.
    static const char* const kNames[] = {"", "BG", "CHARA", "TEXT", "JUMP", "MOVE", "BWOI", "CHARA_MOVE", "CHARA_OFF",
                                         "CHARA_SET_FACE", "SET_FLAG", "CHECK_FLAG", "LOAD_BG", "LOAD_CHARA",
                                         "LOAD_WAIT", "FUNCTION", "CHARA_MOVE_WAIT", "CHARA_ROT", "CHARA_SCALE"};
    return kind >= 1 && kind <= 18 ? kNames[kind] : "unknown";
}

// The stored y counts down; the kept one counts up. The smallest int stays itself, as negation
// wraps in the file's 32-bit arithmetic, rather than overflowing.
int NegatedY(int y) { return static_cast<int>(0u - static_cast<std::uint32_t>(y)); }

// Makes the record that starts at word w, where at(0) would be the kind and at(1) is the first
// field. The caller must have checked that the whole record lies inside the buffer, since the
// fields are read without further checks.
RecordPtr Build(const Words& words, std::size_t w, int kind, kel::Arena& arena) {
    const auto at = [&](std::size_t k) { return words.At(w + k); };
    // The pointer argument is never read; it just tells the lambda which type to make. The record
    // is constructed inside the arena's memory, so the arena has to live longer than the returned
    // pointer.
    const auto make = [&]<class T>(T*) {
        void* memory = arena.allocate(sizeof(T), alignof(T));
        return std::unique_ptr<T, RecordDelete>(new (memory) T());
    };
    switch (kind) {
    case ADV_DATA_KIND_BG: {
        auto r = make(static_cast<KelScriptBg*>(nullptr));
        r->id = at(1);
        return r;
    }
    case ADV_DATA_KIND_CHARA: {
        auto r = make(static_cast<KelScriptAdvChara*>(nullptr));
        r->id = at(1);
        r->face = at(2);
        r->x = at(3);
        r->y = NegatedY(at(4));
        return r;
    }
    case ADV_DATA_KIND_TEXT: {
        auto r = make(static_cast<KelScriptText*>(nullptr));
        r->name = at(1);
        r->text = at(2);
        r->voice = at(3);
        // Choices are pairs of text and jump from word 5 on, so the second choice is words 7 and
        // 8. A count of zero or less leaves q empty, which makes it a plain text.
        for (int k = 0; k < at(4); ++k) {
            r->q.push_back({at(5 + 2 * static_cast<std::size_t>(k)), at(6 + 2 * static_cast<std::size_t>(k))});
        }
        return r;
    }
    case ADV_DATA_KIND_JUMP: {
        auto r = make(static_cast<KelScriptJump*>(nullptr));
        r->id = at(1);
        return r;
    }
    case ADV_DATA_KIND_MOVE: {
        auto r = make(static_cast<KelScriptMove*>(nullptr));
        r->id = at(1);
        return r;
    }
    case ADV_DATA_KIND_BWOI: {
        auto r = make(static_cast<KelScriptBwoi*>(nullptr));
        r->flag = at(1);
        r->time = at(2);
        return r;
    }
    case ADV_DATA_KIND_CHARA_MOVE: {
        auto r = make(static_cast<KelScriptCharaMove*>(nullptr));
        r->id = at(1);
        r->time = at(2);
        r->x = at(3);
        r->y = NegatedY(at(4));
        return r;
    }
    case ADV_DATA_KIND_CHARA_OFF: {
        auto r = make(static_cast<KelScriptCharaOff*>(nullptr));
        r->id = at(1);
        return r;
    }
    case ADV_DATA_KIND_CHARA_SET_FACE: {
        auto r = make(static_cast<KelScriptCharaSetFace*>(nullptr));
        r->id = at(1);
        r->face = at(2);
        return r;
    }
    case ADV_DATA_KIND_SET_FLAG: {
        auto r = make(static_cast<KelScriptSetFlag*>(nullptr));
        r->id = at(1);
        r->flag = at(2);
        return r;
    }
    case ADV_DATA_KIND_CHECK_FLAG: {
        auto r = make(static_cast<KelScriptCheckFlag*>(nullptr));
        r->id = at(1);
        r->jump = at(2);
        return r;
    }
    case ADV_DATA_KIND_FUNCTION: {
        auto r = make(static_cast<KelScriptFunction*>(nullptr));
        r->funcNo = at(1);
        for (int k = 0; k < at(2); ++k) {
            r->argArray.push_back(at(3 + static_cast<std::size_t>(k)));
        }
        return r;
    }
    case ADV_DATA_KIND_CHARA_MOVE_WAIT: return make(static_cast<KelScriptCharaMoveWait*>(nullptr));
    case ADV_DATA_KIND_CHARA_ROT: {
        auto r = make(static_cast<KelScriptCharaRot*>(nullptr));
        r->id = at(1);
        r->time = at(2);
        r->r = at(3);
        return r;
    }
    case ADV_DATA_KIND_CHARA_SCALE: {
        auto r = make(static_cast<KelScriptCharaScale*>(nullptr));
        r->id = at(1);
        r->time = at(2);
        r->x = at(3);
        r->y = at(4); // scales are taken as they are
        return r;
    }
    // LOAD_WAIT and unknown kinds make no record; the caller sees the null pointer and moves on.
    default: return RecordPtr();
    }
}

} // namespace

// Decodes until the words run out or a record does not fit. On a failure the records and loads
// read so far are still returned with complete set to false, so the caller must look at that flag
// before it plays them.
DecodedScript DecodeScript(const std::vector<std::uint8_t>& bytes, const std::string& assetName) {
    DecodedScript decoded;
    const Words words(bytes);
    decoded.records.reserve(words.Count() / 3); // a record is three or four words on average
    decoded.arena = std::make_shared<kel::Arena>(words.Count() * 8 + 64);
    for (std::size_t w = 0; w < words.Count();) {
        const int kind = words.At(w);
        std::size_t length = FixedLength(kind);
        // Logs where the record starts as a byte offset, so word 12 is reported as byte 48. It
        // does not leave the loop; each use is followed by a break.
        const auto fail = [&](const std::string& problem) {
            kel::DevLog("Script error: " + assetName + ": byte " + std::to_string(w * 4) + ": " + problem);
            decoded.complete = false;
        };
        // The fixed head has to fit before the count inside it may be read: word 4 of a TEXT, word
        // 2 of a FUNCTION.
        if (length == 0) {
            // TEXT: 5 words and a pair per choice; FUNCTION: 3 words and one per argument.
            if (w + (kind == ADV_DATA_KIND_TEXT ? 5 : 3) > words.Count()) {
                fail(std::string("a ") + KindName(kind) + " record runs past the end of the file");
                break;
            }
            const int count = words.At(w + (kind == ADV_DATA_KIND_TEXT ? 4 : 2));
            if (kind == ADV_DATA_KIND_FUNCTION && count < 0) {
                fail("a FUNCTION record with a negative argument count");
                break;
            }
            // A TEXT with a negative count is taken as having no choices, in step with the loop in
            // Build. Two choices give 5 + 4 = 9 words, and three arguments give 3 + 3 = 6.
            const std::size_t extra = count > 0 ? static_cast<std::size_t>(count) : 0;
            length = kind == ADV_DATA_KIND_TEXT ? 5 + 2 * extra : 3 + extra;
        }
        if (w + length > words.Count()) {
            fail(std::string("a ") + KindName(kind) + " record runs past the end of the file");
            break;
        }
        // Loads go to a list of their own in file order, repeats included, and leave no record
        // behind. The first member is true for a character and false for a background.
        if (kind == ADV_DATA_KIND_LOAD_BG || kind == ADV_DATA_KIND_LOAD_CHARA) {
            decoded.loads.push_back({kind == ADV_DATA_KIND_LOAD_CHARA, words.At(w + 1)});
        } else if (auto record = Build(words, w, kind, *decoded.arena)) {
            decoded.records.push_back(std::move(record));
        }
        w += length;
    }
    return decoded;
}

// Picks the type to cast to from record.kind, unchecked, so the kind must match the record's real
// type. Kinds without a case come out as a line starting with #.
std::string DescribeRecord(const ADV_DATA_CLASS& record) {
    const auto words = [](const char* command, std::initializer_list<int> values) {
        std::string line = command;
        for (int value : values) {
            line += ' ' + std::to_string(value);
        }
        return line;
    };
    switch (record.kind) {
    case ADV_DATA_KIND_BG: return words("bg", {static_cast<const KelScriptBg&>(record).id});
    case ADV_DATA_KIND_CHARA: {
        const auto& r = static_cast<const KelScriptAdvChara&>(record);
        // Negating again gives back the y of the story file, so the line can be compared with the
        // source. Scales are printed unchanged because Build does not negate them.
        return words("chara", {r.id, r.face, r.x, NegatedY(r.y)});
    }
    case ADV_DATA_KIND_TEXT: {
        const auto& r = static_cast<const KelScriptText&>(record);
        std::string line = words("say", {r.name, r.text});
        for (const KelScriptTextQ& choice : r.q) {
            line += ' ' + std::to_string(choice.text) + "->" + std::to_string(choice.jump);
        }
        return line;
    }
    case ADV_DATA_KIND_JUMP: return words("label", {static_cast<const KelScriptJump&>(record).id});
    case ADV_DATA_KIND_MOVE: return words("goto", {static_cast<const KelScriptMove&>(record).id});
    case ADV_DATA_KIND_BWOI: {
        static const char* const kFades[] = {"black_out", "black_in", "white_out", "white_in"};
        const auto& r = static_cast<const KelScriptBwoi&>(record);
        // The flag indexes kFades directly, so the names must stay in the order of the fade
        // values, counted from 0. A flag outside the range is printed as its number.
        const bool known = r.flag >= ADV_BLACK_OUT && r.flag <= ADV_WHITE_IN;
        return "fade " + (known ? std::string(kFades[r.flag]) : std::to_string(r.flag)) + ' ' + std::to_string(r.time);
    }
    case ADV_DATA_KIND_CHARA_MOVE: {
        const auto& r = static_cast<const KelScriptCharaMove&>(record);
        return words("move", {r.id, r.time, r.x, NegatedY(r.y)});
    }
    case ADV_DATA_KIND_CHARA_OFF: return words("off", {static_cast<const KelScriptCharaOff&>(record).id});
    case ADV_DATA_KIND_CHARA_SET_FACE: {
        const auto& r = static_cast<const KelScriptCharaSetFace&>(record);
        return words("face", {r.id, r.face});
    }
    case ADV_DATA_KIND_SET_FLAG: {
        const auto& r = static_cast<const KelScriptSetFlag&>(record);
        return words("flag", {r.id, r.flag});
    }
    case ADV_DATA_KIND_CHECK_FLAG: {
        const auto& r = static_cast<const KelScriptCheckFlag&>(record);
        return words("if_flag", {r.id, r.jump});
    }
    case ADV_DATA_KIND_FUNCTION: {
        const auto& r = static_cast<const KelScriptFunction&>(record);
        std::string line = words("call", {r.funcNo});
        for (int argument : r.argArray) {
            line += ' ' + std::to_string(argument);
        }
        return line;
    }
    case ADV_DATA_KIND_CHARA_MOVE_WAIT: return "wait_moves";
    case ADV_DATA_KIND_CHARA_ROT: {
        const auto& r = static_cast<const KelScriptCharaRot&>(record);
        return words("rotate", {r.id, r.time, r.r});
    }
    case ADV_DATA_KIND_CHARA_SCALE: {
        const auto& r = static_cast<const KelScriptCharaScale&>(record);
        return words("scale", {r.id, r.time, r.x, r.y});
    }
    default: return "# kind " + std::to_string(record.kind);
    }
}

// Reads the last four characters as a decimal number, so "ab0123" gives 123. An id that is
// shorter, or has a non-digit among those four, gives -1, which no valid id can produce.
int TextIdNumber(const std::string& id) {
    if (id.size() < 4) {
        return -1;
    }
    int number = 0;
    for (std::size_t i = id.size() - 4; i < id.size(); ++i) {
        // The cast matters because isdigit is undefined for negative values, which a plain char
        // can hold for non-ASCII bytes.
        if (!std::isdigit(static_cast<unsigned char>(id[i]))) {
            return -1;
        }
        number = number * 10 + (id[i] - '0');
    }
    return number;
}

// Returns the result of the first record whose conditions all hold, so the order in the file is
// the priority. -1 means that none held or that a record was cut short.
int CheckCondition(const std::vector<std::uint8_t>& bytes, const std::function<bool(const ConditonFuncData&)>& test) {
    const Words words(bytes);
    for (std::size_t b = 0; b < words.Count();) {
        // A record is a count, three words per condition, and a result word. With two conditions
        // at b = 0, the tests read words 1 to 3 and 4 to 6, the result is word 7 and the next
        // record starts at word 8.
        const int count = words.At(b);
        const std::size_t conditions = count > 0 ? static_cast<std::size_t>(count) : 0;
        if (b + 3 * conditions + 1 >= words.Count()) {
            return -1; // a record that does not fit: nothing after it can be trusted
        }
        // A record with no conditions, or a negative count, holds at once and so works as a
        // default; records after it are never reached. Testing stops at the first condition that
        // fails.
        bool holds = true;
        for (std::size_t i = 0; i < conditions && holds; ++i) {
            holds = test({words.At(b + 1 + 3 * i), words.At(b + 2 + 3 * i), words.At(b + 3 + 3 * i)});
        }
        if (holds) {
            return words.At(b + 3 * conditions + 1);
        }
        b += 3 * conditions + 2;
    }
    return -1;
}

} // namespace KelScriptData
