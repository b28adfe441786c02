#pragma once

#include "engine/Arena.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The story script file formats: the binary script (a flat list of records of little-endian 32-bit
// words), the numbered texts of a script's text table, and the condition file. The interpreter that
// plays the records is built on these.
namespace KelScriptData {

enum ADV_DATA_KIND {
    ADV_DATA_KIND_BG = 1,
    ADV_DATA_KIND_CHARA = 2,
    ADV_DATA_KIND_TEXT = 3,
    ADV_DATA_KIND_JUMP = 4,
    ADV_DATA_KIND_MOVE = 5,
    ADV_DATA_KIND_BWOI = 6,
    ADV_DATA_KIND_CHARA_MOVE = 7,
    ADV_DATA_KIND_CHARA_OFF = 8,
    ADV_DATA_KIND_CHARA_SET_FACE = 9,
    ADV_DATA_KIND_SET_FLAG = 10,
    ADV_DATA_KIND_CHECK_FLAG = 11,
    ADV_DATA_KIND_LOAD_BG = 12,
    ADV_DATA_KIND_LOAD_CHARA = 13,
    ADV_DATA_KIND_LOAD_WAIT = 14,
    ADV_DATA_KIND_FUNCTION = 15,
    ADV_DATA_KIND_CHARA_MOVE_WAIT = 16,
    ADV_DATA_KIND_CHARA_ROT = 17,
    ADV_DATA_KIND_CHARA_SCALE = 18,
};

enum ADV_CONDITON {
    ADV_CONDITION_EQ = 1,
    ADV_CONDITION_NOT_EQ = 2,
    ADV_CONDITION_ABOVE = 3,
    ADV_CONDITION_ABOVE_EQ = 4,
    ADV_CONDITION_BELOW = 5,
    ADV_CONDITION_BELOW_EQ = 6,
};

enum ADV_BWOI { ADV_BLACK_OUT = 0, ADV_BLACK_IN = 1, ADV_WHITE_OUT = 2, ADV_WHITE_IN = 3 };

struct ADV_DATA_CLASS {
    explicit ADV_DATA_CLASS(ADV_DATA_KIND k) : kind(k) {}
    virtual ~ADV_DATA_CLASS() = default;
    ADV_DATA_KIND kind;
};

struct KelScriptTextQ {
    int text = 0;
    int jump = 0;
};

struct KelScriptBg : ADV_DATA_CLASS {
    KelScriptBg() : ADV_DATA_CLASS(ADV_DATA_KIND_BG) {}
    int id = 0;
};
struct KelScriptAdvChara : ADV_DATA_CLASS {
    KelScriptAdvChara() : ADV_DATA_CLASS(ADV_DATA_KIND_CHARA) {}
    int id = 0, face = 0, x = 0, y = 0;
};
struct KelScriptText : ADV_DATA_CLASS {
    KelScriptText() : ADV_DATA_CLASS(ADV_DATA_KIND_TEXT) {}
    int name = 0, text = 0, voice = 0;
    std::vector<KelScriptTextQ> q; // empty when the record offers no choices
};
struct KelScriptJump : ADV_DATA_CLASS {
    KelScriptJump() : ADV_DATA_CLASS(ADV_DATA_KIND_JUMP) {}
    int id = 0;
};
struct KelScriptMove : ADV_DATA_CLASS {
    KelScriptMove() : ADV_DATA_CLASS(ADV_DATA_KIND_MOVE) {}
    int id = 0;
};
struct KelScriptBwoi : ADV_DATA_CLASS {
    KelScriptBwoi() : ADV_DATA_CLASS(ADV_DATA_KIND_BWOI) {}
    int flag = 0, time = 0;
};
struct KelScriptCharaMove : ADV_DATA_CLASS {
    KelScriptCharaMove() : ADV_DATA_CLASS(ADV_DATA_KIND_CHARA_MOVE) {}
    int id = 0, time = 0, x = 0, y = 0;
};
struct KelScriptCharaOff : ADV_DATA_CLASS {
    KelScriptCharaOff() : ADV_DATA_CLASS(ADV_DATA_KIND_CHARA_OFF) {}
    int id = 0;
};
struct KelScriptCharaSetFace : ADV_DATA_CLASS {
    KelScriptCharaSetFace() : ADV_DATA_CLASS(ADV_DATA_KIND_CHARA_SET_FACE) {}
    int id = 0, face = 0;
};
struct KelScriptSetFlag : ADV_DATA_CLASS {
    KelScriptSetFlag() : ADV_DATA_CLASS(ADV_DATA_KIND_SET_FLAG) {}
    int id = 0, flag = 0;
};
struct KelScriptCheckFlag : ADV_DATA_CLASS {
    KelScriptCheckFlag() : ADV_DATA_CLASS(ADV_DATA_KIND_CHECK_FLAG) {}
    int id = 0, jump = 0;
};
struct KelScriptFunction : ADV_DATA_CLASS {
    KelScriptFunction() : ADV_DATA_CLASS(ADV_DATA_KIND_FUNCTION) {}
    int funcNo = 0;
    std::vector<int> argArray;
};
struct KelScriptCharaMoveWait : ADV_DATA_CLASS {
    KelScriptCharaMoveWait() : ADV_DATA_CLASS(ADV_DATA_KIND_CHARA_MOVE_WAIT) {}
};
struct KelScriptCharaRot : ADV_DATA_CLASS {
    KelScriptCharaRot() : ADV_DATA_CLASS(ADV_DATA_KIND_CHARA_ROT) {}
    int id = 0, time = 0, r = 0;
};
struct KelScriptCharaScale : ADV_DATA_CLASS {
    KelScriptCharaScale() : ADV_DATA_CLASS(ADV_DATA_KIND_CHARA_SCALE) {}
    int id = 0, time = 0, x = 0, y = 0;
};

// A background or character that a LOAD record asks for, in file order.
struct LoadRequest {
    bool chara = false;
    int id = 0;
    friend bool operator==(const LoadRequest&, const LoadRequest&) = default;
};

// Records live in one arena per decoded script, so that decoding allocates in large blocks; the
// deleter only ends a record's life, and the arena goes with the last pointer to it.
struct RecordDelete {
    void operator()(ADV_DATA_CLASS* record) const { record->~ADV_DATA_CLASS(); }
};
using RecordPtr = std::unique_ptr<ADV_DATA_CLASS, RecordDelete>;

struct DecodedScript {
    std::shared_ptr<kel::Arena> arena;
    std::vector<RecordPtr> records;
    std::vector<LoadRequest> loads;
    bool complete = true; // false when a broken record stopped the decoding
};

// Decodes a script file. A record that runs past the end of the file, or a FUNCTION with a negative
// argument count, stops the decoding at that record with a log line naming the asset and the byte
// offset; the records before it are kept. Trailing bytes after the last whole word are ignored.
DecodedScript DecodeScript(const std::vector<std::uint8_t>& bytes, const std::string& assetName);

// A kept record in the words of the story source ("say 1 2", "move 1 400 -60 60"), as the story
// compiler's dump writes it.
std::string DescribeRecord(const ADV_DATA_CLASS& record);

// The number of a text id: its last four characters as a decimal number; -1 when they are not four
// digits.
int TextIdNumber(const std::string& id);

struct ConditonFuncData {
    int f = 0;
    int c = 0;
    int n = 0;
};

// The result number of the first condition record whose every condition the test accepts; -1 when
// none holds. A record that runs past the end of the file ends the search.
int CheckCondition(const std::vector<std::uint8_t>& bytes, const std::function<bool(const ConditonFuncData&)>& test);

} // namespace KelScriptData
